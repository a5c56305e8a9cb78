#pragma once

#include <string>

#include <rapidjson/document.h>

// Type-checked reading of arena documents. RapidJSON's typed getters
// assert on a value of another type, and an arena file is data we don't
// trust: every read here checks the type first, and a value of the wrong
// type counts as missing ("x": "3" is no number, 1.5 is no integer).
namespace arenajson {

// The member `key` of `object`, or null when `object` is no object or has
// no such member.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key);

// Optional keys: true and `out` set when the key holds a value of the
// type; otherwise false and `out` untouched. A number is any JSON number
// that fits a float; an integer must be written as one and fit an int.
bool readNumber(const rapidjson::Value& object, const char* key, float& out);
bool readInt(const rapidjson::Value& object, const char* key, int& out);
bool readFlag(const rapidjson::Value& object, const char* key, bool& out);
bool readString(const rapidjson::Value& object, const char* key, std::string& out);

// Required keys: a missing value (or one of another type) reads as 0, 0,
// false or the empty text.
float number(const rapidjson::Value& object, const char* key);
int integer(const rapidjson::Value& object, const char* key);
// True only for the JSON value true.
bool flag(const rapidjson::Value& object, const char* key);
std::string string(const rapidjson::Value& object, const char* key);

} // namespace arenajson
