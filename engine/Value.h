#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// A small variant: nothing, a bool, an int, a float, a double, a string, a
// vector of values or a string-keyed map of values. The as...() readers
// convert between the scalar kinds (a string is parsed; text that is not a
// number reads 0); reading a container from any other kind gives an empty
// one.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    static const Value Null;

    Value() = default;
    Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
    Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
    // Stored as an int (blend factors and the like fit).
    Value(unsigned int v) : _type(Type::INTEGER) { _field.intVal = static_cast<int>(v); }
    Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
    Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
    Value(const char* v);
    Value(const std::string& v);
    Value(std::string&& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);
    Value(const ValueMap& v);
    Value(ValueMap&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Containers: the mutable readers turn a value of another kind into an
    // empty container of the asked kind.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void reset();
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union {
        bool boolVal;
        int intVal;
        float floatVal;
        double doubleVal;
    } _field{};
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

} // namespace cocos2d
