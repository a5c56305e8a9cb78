#include "Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "FileUtils.h"
#include "Log.h"
#include "Texture2D.h"

namespace cocos2d {

namespace detail {

// A glyph's coverage, cropped to its ink. left/top place the ink relative
// to the pen position and the top of the line (y down).
struct GlyphMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

struct Glyph {
    int advance = 0;
    int minX = 0, maxY = 0;
    bool hasFill = false;
    GlyphMask fill;
    std::map<int, GlyphMask> outlines; // by outline width
};

// One opened font at one size, with the glyphs rendered so far. Shared by
// every label of that font and size; glyphs are rendered once.
struct LabelFont {
    TTF_Font* font = nullptr;
    int ascent = 0;
    int lineSkip = 0;
    std::unordered_map<char32_t, Glyph> glyphs;

    ~LabelFont()
    {
        if (font)
            TTF_CloseFont(font);
    }

    Glyph& glyph(char32_t cp)
    {
        auto it = glyphs.find(cp);
        if (it != glyphs.end())
            return it->second;
        Glyph& g = glyphs[cp];
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) {
            g.advance = advance;
            g.minX = minx;
            g.maxY = maxy;
        }
        return g;
    }

    int kerning(char32_t a, char32_t b) const { return TTF_GetFontKerningSizeGlyphs32(font, Uint32(a), Uint32(b)); }

    // Renders the glyph (with an outline of `outline` pixels, or plain) and
    // crops it to its ink.
    bool render(char32_t cp, int outline, GlyphMask& mask)
    {
        TTF_SetFontOutline(font, outline);
        SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(font, 0);
        if (!surface)
            return false;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb)
            return false;
        SDL_LockSurface(argb);
        int left = argb->w, top = argb->h, right = -1, bottom = -1;
        auto alphaAt = [argb](int x, int y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            return static_cast<uint8_t>(row[x] >> 24);
        };
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alphaAt(x, y)) {
                    left = std::min(left, x); right = std::max(right, x);
                    top = std::min(top, y); bottom = std::max(bottom, y);
                }
        if (right >= left) {
            mask.width = right - left + 1;
            mask.height = bottom - top + 1;
            mask.alpha.resize(size_t(mask.width) * mask.height);
            for (int y = 0; y < mask.height; ++y)
                for (int x = 0; x < mask.width; ++x)
                    mask.alpha[size_t(y) * mask.width + x] = alphaAt(left + x, top + y);
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return true;
    }

    const GlyphMask& fillMask(char32_t cp)
    {
        Glyph& g = glyph(cp);
        if (!g.hasFill) {
            g.hasFill = true;
            render(cp, 0, g.fill);
            // The ink sits where the metrics say: bearing right of the pen,
            // its top maxY above the baseline.
            g.fill.left = g.minX;
            g.fill.top = ascent - g.maxY;
        }
        return g.fill;
    }

    const GlyphMask& outlineMask(char32_t cp, int width)
    {
        const GlyphMask& fill = fillMask(cp);
        Glyph& g = glyph(cp);
        auto it = g.outlines.find(width);
        if (it != g.outlines.end())
            return it->second;
        GlyphMask& mask = g.outlines[width];
        render(cp, width, mask);
        // The stroke grows the ink evenly on every side: centre it on the fill.
        mask.left = fill.left - (mask.width - fill.width) / 2;
        mask.top = fill.top - (mask.height - fill.height) / 2;
        if (fill.width == 0) {
            mask.left = g.minX - width;
            mask.top = ascent - g.maxY - width;
        }
        return mask;
    }
};

} // namespace detail

namespace {

using detail::LabelFont;

constexpr int kMaxTextureSide = 8192;

struct FontKey {
    std::string path;
    int ptsize;
    unsigned int dpi;
    bool operator<(const FontKey& o) const
    {
        if (path != o.path)
            return path < o.path;
        if (ptsize != o.ptsize)
            return ptsize < o.ptsize;
        return dpi < o.dpi;
    }
};

std::map<FontKey, std::shared_ptr<LabelFont>>& fontCache()
{
    // Never destroyed: fonts must not be closed after the font library is
    // shut down at exit.
    static auto* cache = new std::map<FontKey, std::shared_ptr<LabelFont>>();
    return *cache;
}

std::shared_ptr<LabelFont> openFont(const std::string& name, float size)
{
    if (!(size > 0.0f) || !std::isfinite(size) || name.empty())
        return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        log("Label: font %s not found", name.c_str());
        return nullptr;
    }
    // A fractional pixel size: whole points at a matching resolution.
    int ptsize = std::max(1, int(std::floor(size)));
    unsigned int dpi = static_cast<unsigned int>(std::lround(72.0 * size / ptsize));
    FontKey key{path, ptsize, dpi};
    auto& cache = fontCache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    // Our own reference on the font library (it counts them), so nobody
    // else's shutdown pulls it from under the cached fonts.
    static const bool ready = [] {
        if (TTF_Init() == 0)
            return true;
        log("Label: can't start the font library: %s", TTF_GetError());
        return false;
    }();
    if (!ready)
        return nullptr;
    TTF_Font* font = TTF_OpenFontDPI(path.c_str(), ptsize, dpi, dpi);
    if (!font) {
        log("Label: can't open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontKerning(font, 1);
    auto entry = std::make_shared<LabelFont>();
    entry->font = font;
    entry->ascent = TTF_FontAscent(font);
    entry->lineSkip = std::max(1, TTF_FontLineSkip(font));
    cache[key] = entry;
    return entry;
}

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::vector<char32_t> decodeUTF8(const std::string& text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok && extra > 0) {
            static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
            if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp == '\r')
            continue; // Windows line ends: the '\n' breaks the line
        out.push_back(cp == '\t' ? char32_t(' ') : cp);
    }
    return out;
}

bool isSpace(char32_t cp) { return cp == ' '; }

// "Over" composition of a coverage mask in one colour into a premultiplied
// float buffer.
void compose(std::vector<float>& buffer, int width, int height, const detail::GlyphMask& mask, int x0, int y0,
             const Color4B& color)
{
    const float a = color.a / 255.0f;
    const float r = color.r / 255.0f * a, g = color.g / 255.0f * a, b = color.b / 255.0f * a;
    for (int y = 0; y < mask.height; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= height)
            continue;
        for (int x = 0; x < mask.width; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= width)
                continue;
            float c = mask.alpha[size_t(y) * mask.width + x] / 255.0f;
            if (c <= 0.0f)
                continue;
            float* p = &buffer[(size_t(ty) * width + tx) * 4];
            float keep = 1.0f - a * c;
            p[0] = r * c + p[0] * keep;
            p[1] = g * c + p[1] * keep;
            p[2] = b * c + p[2] * keep;
            p[3] = a * c + p[3] * keep;
        }
    }
}

} // namespace

Label::Label() = default;

Label::~Label() { safeRelease(_texture); }

Label* Label::createWithTTF(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return createAutoreleased<Label>(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    _font = openFont(font, fontSize);
    if (!_font)
        return false;
    _fontSize = fontSize;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _text = text;
    _codepoints = decodeUTF8(text);
    relayout();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text == _text)
        return;
    _text = text;
    _codepoints = decodeUTF8(text);
    relayout();
}

void Label::setTextColor(const Color4B& color)
{
    if (color == _textColor)
        return;
    _textColor = color;
    _textureDirty = true;
}

void Label::enableOutline(const Color4B& color, int width)
{
    width = std::max(0, width);
    if (color == _outlineColor && width == _outlineWidth)
        return;
    _outlineColor = color;
    _outlineWidth = width;
    relayout();
}

void Label::disableEffect() { enableOutline(_outlineColor, 0); }

void Label::setAdditionalKerning(float space)
{
    if (space == _additionalKerning || !std::isfinite(space))
        return;
    _additionalKerning = space;
    relayout();
}

void Label::setMaxLineWidth(float width)
{
    width = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    if (width == _maxLineWidth)
        return;
    _maxLineWidth = width;
    relayout();
}

void Label::setDimensions(float width, float height)
{
    Size size(std::isfinite(width) ? std::max(0.0f, width) : 0.0f, std::isfinite(height) ? std::max(0.0f, height) : 0.0f);
    if (size == _dimensions)
        return;
    _dimensions = size;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment)
        return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
}

float Label::getLineHeight() const { return _font ? float(_font->lineSkip) : 0.0f; }

void Label::purgeFontCache()
{
    auto& cache = fontCache();
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
}

void Label::relayout()
{
    _lines.clear();
    _textureDirty = true;
    LabelFont& font = *_font;
    const size_t n = _codepoints.size();
    const float wrap = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    const float avail = wrap > 0.0f ? std::max(0.0f, wrap - 2.0f * _outlineWidth) : std::numeric_limits<float>::infinity();

    // Width of [lineStart, to) given the width of [lineStart, from).
    auto extend = [&](size_t lineStart, size_t from, size_t to, float width) {
        for (size_t k = from; k < to; ++k) {
            char32_t cp = _codepoints[k];
            if (k > lineStart)
                width += _additionalKerning + float(font.kerning(_codepoints[k - 1], cp));
            width += float(font.glyph(cp).advance);
        }
        return width;
    };

    size_t paragraph = 0;
    while (n > 0 && paragraph <= n) {
        size_t end = paragraph;
        while (end < n && _codepoints[end] != '\n')
            ++end;
        if (end == paragraph) {
            _lines.push_back({paragraph, paragraph, 0.0f});
        } else if (!std::isfinite(avail)) {
            _lines.push_back({paragraph, end, extend(paragraph, paragraph, end, 0.0f)});
        } else {
            size_t i = paragraph;
            while (i < end) {
                size_t start = i;
                if (start != paragraph)
                    while (start < end && isSpace(_codepoints[start]))
                        ++start; // a wrapped line doesn't start with the break's spaces
                if (start >= end)
                    break;
                size_t lineEnd = start;
                float lineWidth = 0.0f;
                while (lineEnd < end) {
                    size_t wordEnd = lineEnd;
                    while (wordEnd < end && isSpace(_codepoints[wordEnd]))
                        ++wordEnd;
                    while (wordEnd < end && !isSpace(_codepoints[wordEnd]))
                        ++wordEnd;
                    float width = extend(start, lineEnd, wordEnd, lineWidth);
                    if (lineEnd != start && width > avail)
                        break;
                    lineEnd = wordEnd;
                    lineWidth = width;
                }
                // Spaces that end a line take no room.
                size_t trimmed = lineEnd;
                while (trimmed > start && isSpace(_codepoints[trimmed - 1]))
                    --trimmed;
                if (trimmed != lineEnd)
                    lineWidth = extend(start, start, trimmed, 0.0f);
                _lines.push_back({start, trimmed, lineWidth});
                i = lineEnd;
            }
        }
        paragraph = end + 1;
    }

    float textWidth = 0.0f;
    for (const Line& line : _lines)
        textWidth = std::max(textWidth, line.width);
    float blockW = _lines.empty() ? 0.0f : std::ceil(textWidth) + 2.0f * _outlineWidth;
    float blockH = _lines.empty() ? 0.0f : float(_lines.size()) * font.lineSkip + 2.0f * _outlineWidth;

    Size box(_dimensions.width > 0.0f ? _dimensions.width : blockW,
             _dimensions.height > 0.0f ? _dimensions.height : blockH);
    float x = 0.0f, y = 0.0f;
    if (_hAlignment == TextHAlignment::CENTER)
        x = (box.width - blockW) * 0.5f;
    else if (_hAlignment == TextHAlignment::RIGHT)
        x = box.width - blockW;
    if (_vAlignment == TextVAlignment::TOP)
        y = box.height - blockH;
    else if (_vAlignment == TextVAlignment::CENTER)
        y = (box.height - blockH) * 0.5f;
    _textRect = Rect(std::round(x), std::round(y), blockW, blockH);
    _pad = std::max(2, font.lineSkip / 6);
    Node::setContentSize(box);
}

void Label::rasterize()
{
    _textureDirty = false;
    safeRelease(_texture);
    const int blockW = int(_textRect.size.width), blockH = int(_textRect.size.height);
    if (_lines.empty() || blockW <= 0 || blockH <= 0)
        return;
    const int width = blockW + 2 * _pad, height = blockH + 2 * _pad;
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        log("Label: text too large to draw (%d x %d)", width, height);
        return;
    }
    LabelFont& font = *_font;
    const int o = _outlineWidth;
    const float inner = float(blockW - 2 * o);

    // Pen positions of every glyph, shared by the outline and fill passes.
    struct Placed {
        char32_t cp;
        int x, y;
    };
    std::vector<Placed> placed;
    placed.reserve(_codepoints.size());
    for (size_t j = 0; j < _lines.size(); ++j) {
        const Line& line = _lines[j];
        float pen = float(_pad + o);
        if (_hAlignment == TextHAlignment::CENTER)
            pen += (inner - line.width) * 0.5f;
        else if (_hAlignment == TextHAlignment::RIGHT)
            pen += inner - line.width;
        const int top = _pad + o + int(j) * font.lineSkip;
        for (size_t k = line.begin; k < line.end; ++k) {
            char32_t cp = _codepoints[k];
            if (k > line.begin)
                pen += _additionalKerning + float(font.kerning(_codepoints[k - 1], cp));
            if (!isSpace(cp))
                placed.push_back({cp, int(std::lround(pen)), top});
            pen += float(font.glyph(cp).advance);
        }
    }

    std::vector<float> buffer(size_t(width) * height * 4, 0.0f);
    if (o > 0) {
        for (const Placed& p : placed) {
            const detail::GlyphMask& m = font.outlineMask(p.cp, o);
            compose(buffer, width, height, m, p.x + m.left, p.y + m.top, _outlineColor);
        }
    }
    for (const Placed& p : placed) {
        const detail::GlyphMask& m = font.fillMask(p.cp);
        compose(buffer, width, height, m, p.x + m.left, p.y + m.top, _textColor);
    }

    // Straight alpha for the upload, which premultiplies again.
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const float* p = &buffer[i * 4];
        float a = std::min(1.0f, p[3]);
        unsigned char* q = &rgba[i * 4];
        q[3] = static_cast<unsigned char>(std::lround(a * 255.0f));
        for (int c = 0; c < 3; ++c)
            q[c] = a > 0.0f ? static_cast<unsigned char>(std::lround(std::min(1.0f, p[c] / a) * 255.0f)) : 0;
    }
    _texture = Texture2D::createWithRGBAData(rgba.data(), width, height);
    safeRetain(_texture);
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!renderer || _lines.empty())
        return;
    // A new renderer (the window was remade) drops every GPU texture.
    if (_textureDirty || (_texture && !_texture->getSDLTexture()))
        rasterize();
    if (!_texture)
        return;
    const float pad = float(_pad);
    const float x0 = _textRect.getMinX() - pad, y0 = _textRect.getMinY() - pad;
    const float x1 = _textRect.getMaxX() + pad, y1 = _textRect.getMaxY() + pad;
    const uint8_t o = _displayedOpacity;
    const Color4B color(uint8_t(_displayedColor.r * o / 255), uint8_t(_displayedColor.g * o / 255),
                        uint8_t(_displayedColor.b * o / 255), o);
    V2F_C4B_T2F quad[4] = {
        {transform.apply(Vec2(x0, y0)), color, Vec2(0.0f, 1.0f)},
        {transform.apply(Vec2(x1, y0)), color, Vec2(1.0f, 1.0f)},
        {transform.apply(Vec2(x0, y1)), color, Vec2(0.0f, 0.0f)},
        {transform.apply(Vec2(x1, y1)), color, Vec2(1.0f, 0.0f)},
    };
    renderer->drawQuad(_texture, quad, _blendFunc);
}

} // namespace cocos2d
