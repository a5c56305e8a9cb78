/*
 * Gives drawing code small value types for colours, blend factors and text alignment. Colours come
 * as bytes in 0..255 or as floats where 1 is full. Going from bytes to floats divides by 255;
 * going back passes through detail::toByte, which clamps and rounds. Conversions that drop alpha
 * or change the number format are explicit, so neither happens unnoticed in a call.
 */
#pragma once

#include <cstdint>

#include "Geometry.h"

namespace cocos2d {

// Color3B's constructors take these types by reference before they are defined, so the names must
// be declared first.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Alpha is dropped, not multiplied in: (200, 100, 0, 128) becomes (200, 100, 0).
    explicit Color3B(const Color4B& c);
    explicit Color3B(const Color4F& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

struct Color4B {
    // Alpha starts at 0 too, so a default colour is fully transparent and differs from BLACK,
    // whose alpha is 255.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    constexpr Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Only the bytes are scaled; aa is already a float and is stored without clamping.
    Color4F(const Color3B& c, float aa) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(aa) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Compares floats exactly, so colours reached by different arithmetic may differ in the last
    // bit.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

namespace detail {
// Clamps before the cast, since converting an out-of-range float to a byte is undefined. Adding
// 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
constexpr uint8_t toByte(float f) { return f <= 0.0f ? 0 : f >= 1.0f ? 255 : static_cast<uint8_t>(f * 255.0f + 0.5f); }
} // namespace detail

// These bodies read members of the other colour types, so they have to follow all three
// definitions.
inline Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
inline Color3B::Color3B(const Color4F& c) : r(detail::toByte(c.r)), g(detail::toByte(c.g)), b(detail::toByte(c.b)) {}
inline Color4B::Color4B(const Color4F& c)
    : r(detail::toByte(c.r)), g(detail::toByte(c.g)), b(detail::toByte(c.b)), a(detail::toByte(c.a)) {}

// A class can't hold a constexpr member of its own type while it is incomplete, so the constants
// are declared inside and defined here; inline lets many sources include them.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
inline constexpr Color4B Color4B::RED{255, 0, 0, 255};
inline constexpr Color4B Color4B::GREEN{0, 255, 0, 255};
inline constexpr Color4B Color4B::BLUE{0, 0, 255, 255};
inline constexpr Color4B Color4B::YELLOW{255, 255, 0, 255};
inline constexpr Color4B Color4B::MAGENTA{255, 0, 255, 255};
inline constexpr Color4B Color4B::ORANGE{255, 127, 0, 255};
inline constexpr Color4B Color4B::GRAY{166, 166, 166, 255};
inline constexpr Color4F Color4F::WHITE{1, 1, 1, 1};
inline constexpr Color4F Color4F::BLACK{0, 0, 0, 1};
inline constexpr Color4F Color4F::RED{1, 0, 0, 1};
inline constexpr Color4F Color4F::GREEN{0, 1, 0, 1};
inline constexpr Color4F Color4F::BLUE{0, 0, 1, 1};
inline constexpr Color4F Color4F::YELLOW{1, 1, 0, 1};
inline constexpr Color4F Color4F::MAGENTA{1, 0, 1, 1};
// Converting this to bytes gives green 128, while the byte ORANGE constants use 127, so the two
// don't compare equal.
inline constexpr Color4F Color4F::ORANGE{1, 0.5f, 0, 1};
// This one does match its byte form: 0.65 * 255 + 0.5 = 166.25, which truncates to 166.
inline constexpr Color4F Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};

// Blend factors, numbered as in OpenGL.
namespace backend {
// The enum is unscoped so that its values convert to BlendFunc's unsigned int fields without a
// cast.
enum BlendFactor : unsigned int {
    ZERO = 0,
    ONE = 1,
    SRC_COLOR = 0x0300,
    ONE_MINUS_SRC_COLOR = 0x0301,
    SRC_ALPHA = 0x0302,            // 770
    ONE_MINUS_SRC_ALPHA = 0x0303,  // 771
    DST_ALPHA = 0x0304,
    ONE_MINUS_DST_ALPHA = 0x0305,
    DST_COLOR = 0x0306,
    ONE_MINUS_DST_COLOR = 0x0307,
};
} // namespace backend

// How a drawn pixel combines with what is below: result = src*src + dst*dst.
// Textures are premultiplied by alpha on load, so ALPHA_PREMULTIPLIED is
// the normal blend.
struct BlendFunc {
    // The defaults equal ALPHA_PREMULTIPLIED, so a BlendFunc nobody sets blends premultiplied
    // colour.
    unsigned int src = backend::ONE;
    unsigned int dst = backend::ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};
// The source replaces what is below, whatever its alpha.
inline constexpr BlendFunc BlendFunc::DISABLE{backend::ONE, backend::ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{backend::ONE, backend::ONE_MINUS_SRC_ALPHA};
// Multiplies the source by its alpha while blending; on premultiplied colour that would apply
// alpha twice and darken it.
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{backend::SRC_ALPHA, backend::ONE_MINUS_SRC_ALPHA};
// What is below keeps its full weight, so drawing can only brighten it.
inline constexpr BlendFunc BlendFunc::ADDITIVE{backend::SRC_ALPHA, backend::ONE};

// Text alignment inside a label's box.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

} // namespace cocos2d
