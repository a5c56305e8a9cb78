/*
 * Looks up keys in a JSON object and hands out values only when their type fits. The readers go
 * through member(), test the type, then call the typed getter; the by-value functions wrap them
 * and supply a default.
 */
#include "world/ArenaJson.h"

#include <cfloat>
#include <cmath>

namespace arenajson {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    // Points into the document itself, so it is good only while that document lives unchanged.
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readNumber(const rapidjson::Value& object, const char* key, float& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsNumber())
        return false;
    const double d = value->GetDouble();
    // A float can't hold it: as good as missing.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
        return false;
    // Needs the range check first: casting a double beyond float's range, such as 1e39, is
    // undefined.
    out = static_cast<float>(d);
    return true;
}

bool readInt(const rapidjson::Value& object, const char* key, int& out)
{
    const rapidjson::Value* value = member(object, key);
    // 3.0 fails here too, and so does 2147483648, one past the largest int.
    if (!value || !value->IsInt())
        return false;
    out = value->GetInt();
    return true;
}

bool readFlag(const rapidjson::Value& object, const char* key, bool& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsBool())
        return false;
    out = value->GetBool();
    return true;
}

bool readString(const rapidjson::Value& object, const char* key, std::string& out)
{
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsString())
        return false;
    // Passing the length keeps text after an embedded null character.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

float number(const rapidjson::Value& object, const char* key)
{
    float value = 0.0f;
    // The result can be ignored: on failure the 0 above stays.
    readNumber(object, key, value);
    return value;
}

int integer(const rapidjson::Value& object, const char* key)
{
    int value = 0;
    readInt(object, key, value);
    return value;
}

bool flag(const rapidjson::Value& object, const char* key)
{
    bool value = false;
    readFlag(object, key, value);
    return value;
}

std::string string(const rapidjson::Value& object, const char* key)
{
    std::string value;
    readString(object, key, value);
    return value;
}

} // namespace arenajson
