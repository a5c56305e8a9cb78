/*
 * Implements a tagged variant: _type says which storage is live, scalars share the union _field,
 * and strings and containers have members of their own. When _type is VECTOR or MAP the matching
 * pointer is non-null, and the readers and operator== dereference it on that promise. Copies are
 * deep, moves leave the source as NONE, and mutable container readers may change the kind. Text is
 * converted by parseNumber and shortestText, and toInteger narrows floating-point numbers.
 */
#include "Value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cocos2d {

const Value Value::Null;

namespace {
// The const container readers return references to these when the kind doesn't match, so nothing
// is allocated and the reference stays valid after the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Text to a number without depending on the C locale; leading blanks and a
// '+' are allowed, trailing text is ignored, anything else reads 0.
double parseNumber(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r'))
        ++first;
    // std::from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    auto result = std::from_chars(first, last, value);
    // "12px" gives 12, while "px" and a number too large for a double such as "1e999" report an
    // error and give 0.
    return result.ec == std::errc() ? value : 0.0;
}

// Float to integer without undefined behaviour: truncation toward zero,
// clamped to the range, NaN reads 0.
template <class Int>
Int toInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    // The limits are returned before the cast because casting a value outside Int's range is
    // undefined. For int, 3e9 gives 2147483647 and -2.9 gives -2; for unsigned int, -5 gives 0.
    if (value <= lo)
        return std::numeric_limits<Int>::min();
    if (value >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

template <class Number>
std::string shortestText(Number value)
{
    // The shortest form of a float or double fits well within 64 characters, so the error code
    // isn't checked.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero; result.ptr marks the end. A float keeps its own
    // overload, so 0.1f reads "0.1" and not the longer digits of its double value.
    return std::string(buffer, result.ptr);
}
} // namespace

// A null pointer becomes an empty STRING, not NONE, so isNull is false for it.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _string(v) {}
Value::Value(std::string&& v) : _type(Type::STRING), _string(std::move(v)) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : _type(other._type), _field(other._field), _string(std::move(other._string)),
      _vector(std::move(other._vector)), _map(std::move(other._map))
{
    // Moving empties the pointers but not _type. Without this the source could still claim to be a
    // VECTOR while its pointer is null.
    other.reset();
}

Value::~Value() = default;

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // Copy first: `other` may live inside this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        _type = other._type;
        _field = other._field;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        other.reset();
    }
    return *this;
}

void Value::reset()
{
    _type = Type::NONE;
    // Clears the widest union member so that no bits of an old scalar remain.
    _field.doubleVal = 0.0;
    _string.clear();
    _vector.reset();
    _map.reset();
}

void Value::copyFrom(const Value& other)
{
    _type = other._type;
    _field = other._field;
    _string = other._string;
    // Copying the vector runs Value's copy constructor on each element, so nested containers are
    // duplicated all the way down and share nothing.
    _vector = other._vector ? std::make_unique<ValueVector>(*other._vector) : nullptr;
    _map = other._map ? std::make_unique<ValueMap>(*other._map) : nullptr;
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal;
    case Type::INTEGER: return _field.intVal != 0;
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    // Just these three texts are false; "0.0" and "no" are true. Containers and NONE read false,
    // even a container with elements.
    case Type::STRING: return !(_string.empty() || _string == "0" || _string == "false");
    default: return false;
    }
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return toInteger<int>(_field.floatVal);
    case Type::DOUBLE: return toInteger<int>(_field.doubleVal);
    // Goes through a double, so "3.9" gives 3; "true" is no number and gives 0, although asBool
    // reads it as true.
    case Type::STRING: return toInteger<int>(parseNumber(_string));
    default: return 0;
    }
}

unsigned int Value::asUnsignedInt() const
{
    switch (_type) {
    // Undoes the cast in the unsigned constructor: 4294967295 is held as -1 and comes back whole.
    // A negative FLOAT or DOUBLE clamps to 0 instead.
    case Type::INTEGER: return static_cast<unsigned int>(_field.intVal);
    case Type::FLOAT: return toInteger<unsigned int>(_field.floatVal);
    case Type::DOUBLE: return toInteger<unsigned int>(_field.doubleVal);
    case Type::STRING: return toInteger<unsigned int>(parseNumber(_string));
    default: return static_cast<unsigned int>(asInt());
    }
}

// A float survives the trip through double unchanged, but a large int may be rounded: 16777217
// becomes 16777216.
float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const
{
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::STRING: return parseNumber(_string);
    default: return 0.0;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    // asBool reads both words back to the same value.
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    case Type::INTEGER: return std::to_string(_field.intVal);
    case Type::FLOAT: return shortestText(_field.floatVal);
    case Type::DOUBLE: return shortestText(_field.doubleVal);
    case Type::STRING: return _string;
    default: return std::string();
    }
}

ValueVector& Value::asValueVector()
{
    if (_type != Type::VECTOR) {
        // Discards the old content, so calling this on a scalar, string or map loses it; a caller
        // who only wants to look should use the const overload.
        reset();
        _type = Type::VECTOR;
        _vector = std::make_unique<ValueVector>();
    }
    return *_vector;
}

const ValueVector& Value::asValueVector() const { return _type == Type::VECTOR ? *_vector : kEmptyVector; }

ValueMap& Value::asValueMap()
{
    if (_type != Type::MAP) {
        reset();
        _type = Type::MAP;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_map : kEmptyMap; }

bool Value::operator==(const Value& other) const
{
    // Kinds are not converted for comparison: Value(1) and Value(1.0) differ.
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::FLOAT: return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
    case Type::STRING: return _string == other._string;
    // Compares the elements, not the pointers, and recurses through nested values.
    case Type::VECTOR: return *_vector == *other._vector;
    case Type::MAP: return *_map == *other._map;
    }
    return false;
}

} // namespace cocos2d
