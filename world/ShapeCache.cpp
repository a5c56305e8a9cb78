#include "world/ShapeCache.h"

#include <cfloat>
#include <string>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "FileUtils.h"
#include "Log.h"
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

// Builds the document as the parser reads it, but stops at the first array
// or object nested deeper than the shape format ever goes.
class DepthBoundHandler {
public:
    explicit DepthBoundHandler(rapidjson::Document& document) : document(document) {}

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
    {
        return document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
    bool StartObject() { return enter() && document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return leave() && document.EndObject(members); }
    bool StartArray() { return enter() && document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return leave() && document.EndArray(elements); }

    bool tooDeep() const { return depth > ShapeCache::kMaxDepth; }

private:
    bool enter() { return ++depth <= ShapeCache::kMaxDepth; }
    bool leave()
    {
        --depth;
        return true;
    }

    rapidjson::Document& document;
    int depth = 0;
};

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

    const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(shape->getName());
    std::string problem;
    if (!readShapeText(text, params, entry, &problem))
        cocos2d::log("The shape file %s is %s; its objects get no outline", shape->getName().c_str(),
                     text.empty() ? "missing or empty" : problem.c_str());
}

bool ShapeCache::readShapeText(const std::string& text, const FixtureParams& params, PhysicsGameObject::Spec& out,
                               std::string* problem)
{
    // Parsed without recursion, and no deeper than a shape file goes, so
    // no file can run the stack out or build a document of a million
    // nested arrays.
    rapidjson::Document document;
    DepthBoundHandler handler(document);
    rapidjson::ParseResult result;
    auto parse = [&](rapidjson::Document&) {
        // As the document's own parse reads text: a byte-order mark is skipped.
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        return !result.IsError();
    };
    document.Populate(parse);
    const bool read = !result.IsError();
    if (!read) {
        if (problem) {
            *problem = handler.tooDeep()
                ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                : std::string("not valid JSON: ") + rapidjson::GetParseError_En(result.Code()) + " at offset "
                    + std::to_string(result.Offset());
        }
        document.SetObject();
    }
    out.readShape(document, params);
    return read;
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
