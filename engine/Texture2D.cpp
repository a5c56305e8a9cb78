#include "Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "Log.h"
#include "Renderer.h"

namespace cocos2d {

namespace {
SDL_Renderer* s_renderer = nullptr;
// A 1x1 texture of s_renderer, only ever uploaded to (see applyScaleMode).
SDL_Texture* s_scratch = nullptr;
uint64_t s_generation = 0;

std::unordered_set<Texture2D*>& liveTextures()
{
    static std::unordered_set<Texture2D*> live;
    return live;
}

// Multiplies colour by alpha in place; RGBA32 rows of `pitch` bytes. SDL
// premultiplies 32-bit ARGB only; on a little-endian machine that format
// keeps alpha in the fourth byte, as RGBA32 does, and the three colour
// bytes get the same treatment whatever their order.
void premultiply(void* pixels, int width, int height, int pitch)
{
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN &&
        SDL_PremultiplyAlpha(width, height, SDL_PIXELFORMAT_ARGB8888, pixels, pitch, SDL_PIXELFORMAT_ARGB8888, pixels,
                             pitch) == 0)
        return;
    for (int y = 0; y < height; ++y) {
        unsigned char* p = static_cast<unsigned char*>(pixels) + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(p[c] * a / 255);
        }
    }
}

SDL_Texture* uploadRGBA(const unsigned char* pixels, int width, int height, int pitch)
{
    if (!s_renderer || width <= 0 || height <= 0)
        return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}
} // namespace

Texture2D::Texture2D() { liveTextures().insert(this); }

Texture2D::~Texture2D()
{
    liveTextures().erase(this);
    if (_texture) {
        Renderer::textureWillBeDestroyed(_texture);
        SDL_DestroyTexture(_texture);
    }
}

void Texture2D::setSDLRenderer(SDL_Renderer* renderer)
{
    if (renderer == s_renderer)
        return;
    // Textures of the old renderer die with it.
    for (Texture2D* texture : liveTextures())
        texture->_texture = nullptr;
    s_scratch = nullptr;
    s_renderer = renderer;
}

SDL_Renderer* Texture2D::getSDLRenderer() { return s_renderer; }

uint64_t Texture2D::nextVersion() { return ++s_generation; }

bool Texture2D::initWithSDLTexture(SDL_Texture* texture, int width, int height)
{
    if (!texture)
        return false;
    _version = nextVersion();
    _texture = texture;
    _width = width;
    _height = height;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture, &mode);
    _sampledNearest = mode == SDL_ScaleModeNearest;
    return true;
}

Texture2D* Texture2D::createWithSDLTexture(SDL_Texture* texture, int width, int height)
{
    auto* object = new Texture2D();
    return autoreleaseIfInitialised(object, object->initWithSDLTexture(texture, width, height));
}

Texture2D* Texture2D::createRenderTarget(int width, int height)
{
    if (!s_renderer || width <= 0 || height <= 0)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture)
        return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Texture2D* result = createWithSDLTexture(texture, width, height);
    if (!result) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // Its picture is drawn scaled: the renderer never switches it to nearest.
    result->_filterByEngine = false;
    return result;
}

Texture2D* Texture2D::createWithRGBAData(const unsigned char* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;
    std::vector<unsigned char> pixels(rgba, rgba + static_cast<size_t>(width) * height * 4);
    premultiply(pixels.data(), width, height, width * 4);
    SDL_Texture* texture = uploadRGBA(pixels.data(), width, height, width * 4);
    Texture2D* result = createWithSDLTexture(texture, width, height);
    if (result)
        result->measureShownParts(pixels.data(), width, height, width * 4);
    if (!result && texture)
        SDL_DestroyTexture(texture);
    return result;
}

namespace {
// A premultiplied RGBA32 copy of any surface, or null.
SDL_Surface* premultipliedCopy(SDL_Surface* surface)
{
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return nullptr;
    SDL_LockSurface(rgba);
    premultiply(rgba->pixels, rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    return rgba;
}
} // namespace

Texture2D* Texture2D::createWithDecodedSurface(SDL_Surface* rgba)
{
    if (!rgba || !s_renderer)
        return nullptr;
    SDL_LockSurface(rgba);
    SDL_Texture* texture = uploadRGBA(static_cast<unsigned char*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    Texture2D* result = createWithSDLTexture(texture, rgba->w, rgba->h);
    if (result)
        result->measureShownParts(static_cast<const unsigned char*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    if (!result && texture)
        SDL_DestroyTexture(texture);
    return result;
}

void Texture2D::measureShownParts(const unsigned char* rgba, int width, int height, int pitch)
{
    measureCoverage(rgba, width, height, pitch);
    measureOutline(rgba, width, height, pitch);
}

void Texture2D::measureCoverage(const unsigned char* rgba, int width, int height, int pitch)
{
    _shownParts.clear();
    _coverageShare = 1.0f;
    // Only large pictures are worth drawing in pieces.
    constexpr int bands = kCoverageBands;
    if (!rgba || width < 256 || height < 256)
        return;
    // Most large pictures show something in every cell of a coarse grid
    // (opaque backgrounds, say): those are drawn whole without looking at
    // each of their texels.
    bool clearCell = false;
    for (int cy = 0; cy < bands && !clearCell; ++cy) {
        const int y0 = std::max(0, cy * height / bands - 1), y1 = std::min(height, (cy + 1) * height / bands + 1);
        for (int cx = 0; cx < bands && !clearCell; ++cx) {
            const int x0 = std::max(0, cx * width / bands - 1), x1 = std::min(width, (cx + 1) * width / bands + 1);
            bool shows = false;
            for (int y = y0; y < y1 && !shows; ++y) {
                const unsigned char* p = rgba + size_t(y) * pitch + size_t(x0) * 4 + 3;
                for (int x = x0; x < x1 && !shows; ++x, p += 4)
                    shows = *p != 0;
            }
            clearCell = !shows;
        }
    }
    if (!clearCell)
        return;
    // The texels that show and those next to them (linear sampling reads a
    // texel's neighbours): a pixel whose centre lies outside every such
    // texel's square reads only clear texels, so it is left as it was.
    // Widened along the rows first, then across them band by band.
    std::vector<uint8_t> wide(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* alpha = rgba + size_t(y) * pitch + 3;
        uint8_t* out = &wide[size_t(y) * width];
        uint8_t before = 0, here = alpha[0] != 0;
        for (int x = 0; x < width; ++x) {
            const uint8_t after = x + 1 < width && alpha[size_t(x + 1) * 4] != 0;
            out[x] = before | here | after;
            before = here;
            here = after;
        }
    }
    auto isRectangle = [](const ShownPart& part) {
        return part.left0 == part.left1 && part.right0 == part.right1;
    };
    std::vector<ShownPart> parts, open, stillOpen;
    std::vector<uint8_t> columns(static_cast<size_t>(width), 0), near;
    for (int band = 0; band < bands; ++band) {
        const int top = band * height / bands, bottom = (band + 1) * height / bands;
        // The band's rows of texels that show or lie next to one.
        near.assign(size_t(bottom - top) * width, 0);
        std::fill(columns.begin(), columns.end(), uint8_t(0));
        for (int y = top; y < bottom; ++y) {
            uint8_t* out = &near[size_t(y - top) * width];
            for (int from = std::max(0, y - 1); from <= std::min(height - 1, y + 1); ++from) {
                const uint8_t* in = &wide[size_t(from) * width];
                for (int x = 0; x < width; ++x)
                    out[x] |= in[x];
            }
            for (int x = 0; x < width; ++x)
                columns[size_t(x)] |= out[x];
        }
        stillOpen.clear();
        for (int x = 0; x < width;) {
            if (!columns[size_t(x)]) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < width && columns[size_t(end)])
                ++end;
            // The sides lean with what shows: each is a line from the band's
            // top to its bottom, moved out until every square of the run's
            // texels lies inside.
            struct Limit {
                int y;
                float x;
            };
            std::vector<Limit> firsts, lasts;
            for (int y = top; y < bottom; ++y) {
                const uint8_t* r = &near[size_t(y - top) * width];
                int first = x;
                while (first < end && !r[first])
                    ++first;
                if (first == end)
                    continue;
                int last = end - 1;
                while (!r[last])
                    --last;
                firsts.push_back({y, float(first)});
                lasts.push_back({y, float(last + 1)});
            }
            auto side = [&](const std::vector<Limit>& limits, bool left, float& atTop, float& atBottom) {
                atTop = limits.front().x;
                atBottom = limits.back().x;
                const float span = float(bottom - top);
                float worst = 0.0f;
                for (const Limit& limit : limits)
                    for (int y : {limit.y, limit.y + 1}) {
                        const float at = atTop + (atBottom - atTop) * float(y - top) / span;
                        worst = std::max(worst, left ? at - limit.x : limit.x - at);
                    }
                const float shift = left ? -worst : worst;
                atTop = std::clamp(atTop + shift, float(x), float(end));
                atBottom = std::clamp(atBottom + shift, float(x), float(end));
            };
            ShownPart part{float(top), float(bottom), float(x), float(end), float(x), float(end)};
            side(firsts, true, part.left0, part.left1);
            side(lasts, false, part.right0, part.right1);
            if (!(part.left0 <= part.right0 && part.left1 <= part.right1)) {
                part.left0 = part.left1 = float(x);
                part.right0 = part.right1 = float(end);
            }
            // A rectangle the band above had too goes on down.
            const auto same = std::find_if(open.begin(), open.end(), [&](const ShownPart& above) {
                return isRectangle(part) && isRectangle(above) && above.left0 == part.left0 &&
                       above.right0 == part.right0;
            });
            if (same != open.end()) {
                part.y0 = same->y0;
                same->y1 = -1.0f; // taken on
            }
            stillOpen.push_back(part);
            x = end;
        }
        for (const ShownPart& part : open)
            if (part.y1 >= 0.0f)
                parts.push_back(part);
        open.swap(stillOpen);
    }
    parts.insert(parts.end(), open.begin(), open.end());
    // A picture of many thin stripes would make a draw of thousands of
    // triangles: past kMostShownParts it is drawn whole.
    if (parts.size() > size_t(kMostShownParts))
        return;
    double area = 0.0;
    for (const ShownPart& part : parts)
        area += 0.5 * double(part.right0 - part.left0 + part.right1 - part.left1) * double(part.y1 - part.y0);
    const double whole = double(width) * height;
    if (area < whole) {
        _coverageShare = float(area / whole);
        _shownParts = std::move(parts);
    }
}

void Texture2D::measureOutline(const unsigned char* rgba, int width, int height, int pitch)
{
    _outline.clear();
    _outlineShare = 1.0f;
    if (!rgba || width < 16 || height < 16)
        return;
    // The outline's sides lie along eight directions: the rows, the columns
    // and both diagonals. For each, the farthest texel centre that shows
    // (any byte set: the pixels are premultiplied, so a texel whose bytes
    // are all zero adds nothing under the blends drawn with an outline).
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    float minSum = 1e30f, maxSum = -1e30f, minDiff = 1e30f, maxDiff = -1e30f;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba + size_t(y) * size_t(pitch);
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + size_t(x) * 4;
            if (p[0] | p[1] | p[2] | p[3]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        const float cy = float(y) + 0.5f, x0 = float(first) + 0.5f, x1 = float(last) + 0.5f;
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minY = std::min(minY, cy);
        maxY = std::max(maxY, cy);
        minSum = std::min(minSum, x0 + cy);
        maxSum = std::max(maxSum, x1 + cy);
        minDiff = std::min(minDiff, x0 - cy);
        maxDiff = std::max(maxDiff, x1 - cy);
    }
    if (minX > maxX)
        return; // nothing shows: the plain rectangle costs as little
    // Linear sampling reads a texel only at points less than a texel from
    // its centre in x and in y: the sides stand that far out (two in x + y
    // along a diagonal), and a quarter more to spare.
    const float m = 1.25f, md = 2.5f;
    // Each side as a half-plane a*x + b*y <= c, cut from the rectangle.
    const float sides[8][3] = {
        {-1, 0, -(minX - m)}, {1, 0, maxX + m}, {0, -1, -(minY - m)}, {0, 1, maxY + m},
        {-1, -1, -(minSum - md)}, {1, 1, maxSum + md}, {-1, 1, -(minDiff - md)}, {1, -1, maxDiff + md},
    };
    std::vector<Vec2> polygon{Vec2(0, 0), Vec2(float(width), 0), Vec2(float(width), float(height)),
                              Vec2(0, float(height))};
    std::vector<Vec2> cut;
    for (const auto& side : sides) {
        cut.clear();
        auto inside = [&](const Vec2& p) { return side[0] * p.x + side[1] * p.y <= side[2]; };
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            const bool pIn = inside(p), qIn = inside(q);
            if (pIn)
                cut.push_back(p);
            if (pIn != qIn) {
                const float dp = side[0] * p.x + side[1] * p.y - side[2];
                const float dq = side[0] * q.x + side[1] * q.y - side[2];
                const float t = dp / (dp - dq);
                cut.push_back(Vec2(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t));
            }
        }
        polygon.swap(cut);
        if (polygon.size() < 3)
            return;
    }
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    // Worth its extra triangles only when it leaves a tenth or more out.
    if (std::fabs(twice) * 0.5 > double(width) * height * 0.9)
        return;
    for (Vec2& p : polygon)
        p = Vec2(p.x / float(width), p.y / float(height));
    _outline = std::move(polygon);
    _outlineShare = float(std::fabs(twice) * 0.5 / (double(width) * height));
}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface)
{
    if (!surface || !s_renderer)
        return nullptr;
    SDL_Surface* rgba = premultipliedCopy(surface);
    Texture2D* result = createWithDecodedSurface(rgba);
    SDL_FreeSurface(rgba);
    return result;
}

SDL_Surface* Texture2D::decodeFile(const std::string& fullPath)
{
    if (fullPath.empty())
        return nullptr;
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        log("Texture2D: can't read image %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = premultipliedCopy(surface);
    SDL_FreeSurface(surface);
    return rgba;
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath)
{
    if (fullPath.empty() || !s_renderer)
        return nullptr;
    SDL_Surface* rgba = decodeFile(fullPath);
    Texture2D* texture = createWithDecodedSurface(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

void Texture2D::applyScaleMode(bool nearest)
{
    _sampledNearest = nearest;
    if (!_texture)
        return;
    _version = nextVersion();
    SDL_SetTextureScaleMode(_texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // SDL's OpenGL renderers bind this texture to change its sampling yet
    // keep taking the texture of their last draw as bound, so the next draw
    // of that one would sample this one. An upload makes them forget what
    // is bound: one texel into a texture that is never drawn.
    if (!s_scratch && s_renderer)
        s_scratch = SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (s_scratch) {
        const Uint32 texel = 0;
        SDL_UpdateTexture(s_scratch, nullptr, &texel, 4);
    }
}

void Texture2D::setTexParameters(const TexParams& params)
{
    _texParams = params;
    _filterByEngine = false;
    applyScaleMode(params.magFilter == 0x2600);
}

void Texture2D::setAntiAliasTexParameters()
{
    _texParams.minFilter = _texParams.magFilter = 0x2601;
    _filterByEngine = false;
    applyScaleMode(false);
}

void Texture2D::setAliasTexParameters()
{
    _texParams.minFilter = _texParams.magFilter = 0x2600; // GL_NEAREST
    _filterByEngine = false;
    applyScaleMode(true);
}

} // namespace cocos2d
