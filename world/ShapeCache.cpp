#include "world/ShapeCache.h"

#include <cfloat>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "FileUtils.h"
#include "resources/Resource.h"

namespace {

// Outline colour of shape-file fixtures when drawn for debugging.
const cocos2d::Color4B kShapeDebugColor(100, 100, 100, 255);

// A number key as float; absent or not a number reads 0. Values beyond
// float's range are held at its limits rather than narrowed blindly.
float readNumber(const rapidjson::Value& object, const char* key)
{
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber())
        return 0.0f;
    const double value = member->value.GetDouble();
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

cocos2d::Vec2 readPoint(const rapidjson::Value& object)
{
    return cocos2d::Vec2(readNumber(object, "x"), readNumber(object, "y"));
}

} // namespace

void PhysicsGameObject::Spec::readShape(const rapidjson::Value& document, FixtureParams params)
{
    // A root that is not an object reads like a file without keys.
    static const rapidjson::Value kEmpty(rapidjson::kObjectType);
    const rapidjson::Value& root = document.IsObject() ? document : kEmpty;

    auto polygons = root.FindMember("polygons");
    if (polygons != root.MemberEnd() && polygons->value.IsArray()) {
        for (const rapidjson::Value& polygon : polygons->value.GetArray()) {
            if (!polygon.IsArray())
                continue;
            std::vector<cocos2d::Vec2> vertices;
            vertices.reserve(polygon.Size());
            for (const rapidjson::Value& point : polygon.GetArray()) {
                if (point.IsObject())
                    vertices.push_back(readPoint(point));
            }
            // Whether Box2D can take the outline is decided when the body is
            // made; here every corner counts for the bounds.
            addPolygonFixture(std::move(vertices), kShapeDebugColor, params);
        }
    }

    const cocos2d::Size size(readNumber(root, "width"), readNumber(root, "height"));
    cocos2d::Vec2 origin;
    auto originMember = root.FindMember("origin");
    if (originMember != root.MemberEnd() && originMember->value.IsObject())
        origin = readPoint(originMember->value);
    std::string textureName;
    auto textureMember = root.FindMember("texture");
    if (textureMember != root.MemberEnd() && textureMember->value.IsString())
        textureName.assign(textureMember->value.GetString(), textureMember->value.GetStringLength());

    // The file measures the origin from the image's top edge, the sprite
    // anchor from its bottom edge. The corners are already y up.
    setTexture(std::move(textureName), size, cocos2d::Vec2(origin.x, 1.0f - origin.y));
}

ShapeCache* ShapeCache::getInstance()
{
    static ShapeCache instance;
    return &instance;
}

ShapeCache::~ShapeCache() = default;

void ShapeCache::load(Shape* shape, const FixtureParams& params)
{
    if (!shape || entries.count(shape))
        return;
    // Filed before reading, so a file that fails is not read again.
    PhysicsGameObject::Spec& entry = entries[shape];

    readShapeText(cocos2d::FileUtils::getInstance()->getStringFromFile(shape->getName()), params, entry);
}

void ShapeCache::readShapeText(const std::string& text, const FixtureParams& params, PhysicsGameObject::Spec& out)
{
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError())
        document.SetObject();
    out.readShape(document, params);
}

bool ShapeCache::applyShape(Shape* shape, PhysicsGameObject::Spec& out) const
{
    auto found = entries.find(shape);
    if (found == entries.end())
        return false;
    const PhysicsGameObject::Spec& entry = found->second;
    out.fixtures = entry.fixtures;
    out.bounds = entry.bounds;
    out.texture = entry.texture;
    out.anchorPoint = entry.anchorPoint;
    out.contentSize = entry.contentSize;
    return true;
}
