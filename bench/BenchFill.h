#pragma once

// What the calls a geometry watch kept fill, pixel by pixel: each triangle
// is scanned at the pixel centres inside the window, as the renderer fills
// it, and each pixel's source colour is worked out as the renderer would
// (the picture's texel, sampled as the texture is, times the corners'
// colour, rounded to bytes). A pixel whose source is zero in every channel,
// under a blend that keeps the pixel then (premultiplied, straight alpha
// or additive), was filled for nothing: it leaves the pixel as it was.
// Include after BenchGeometry.h, in one source file of a program.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "BenchGeometry.h"

namespace bench {

struct Fill {
    double pixels = 0.0; // pixels filled (each time a triangle covers one)
    double clear = 0.0;  // of those, filled with a source that changes nothing
    double triangles = 0.0, filling = 0.0; // triangles sent, and those that fill a pixel

    Fill& operator+=(const Fill& other)
    {
        pixels += other.pixels;
        clear += other.clear;
        triangles += other.triangles;
        filling += other.filling;
        return *this;
    }
};

// The texels of the textures the calls drew from, read back once each
// (render targets every time: what they show changes).
class TexelCache {
public:
    struct Texels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba; // premultiplied, as the texture holds them
    };

    explicit TexelCache(SDL_Renderer* renderer_) : renderer(renderer_) {}
    TexelCache(const TexelCache&) = delete;
    TexelCache& operator=(const TexelCache&) = delete;

    // Call between frames: it draws into a target of its own.
    const Texels* of(const KeptTexture& texture)
    {
        if (!texture.id)
            return nullptr;
        auto found = cache.find(texture.id);
        if (found != cache.end() && !texture.target)
            return &found->second;
        Texels& texels = cache[texture.id];
        if (!read(texture, texels))
            texels.rgba.clear();
        return texels.rgba.empty() ? nullptr : &texels;
    }

    // Textures may be made where others were: forget them all.
    void forget() { cache.clear(); }

private:
    bool read(const KeptTexture& texture, Texels& texels)
    {
        texels.width = texture.width;
        texels.height = texture.height;
        texels.rgba.assign(size_t(texture.width) * texture.height * 4, 0);
        SDL_Texture* before = SDL_GetRenderTarget(renderer);
        bool ok = false;
        if (texture.target) {
            ok = SDL_SetRenderTarget(renderer, texture.id) == 0 &&
                 SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, texels.rgba.data(),
                                      texture.width * 4) == 0;
        } else {
            // Copied texel for texel into a target of the same size, then read.
            SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                                  texture.width, texture.height);
            SDL_BlendMode blend = SDL_BLENDMODE_NONE;
            SDL_ScaleMode scale = SDL_ScaleModeLinear;
            SDL_GetTextureBlendMode(texture.id, &blend);
            SDL_GetTextureScaleMode(texture.id, &scale);
            if (copy && SDL_SetRenderTarget(renderer, copy) == 0) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
                SDL_RenderClear(renderer);
                SDL_SetTextureBlendMode(texture.id, SDL_BLENDMODE_NONE);
                SDL_SetTextureScaleMode(texture.id, SDL_ScaleModeNearest);
                ok = SDL_RenderCopy(renderer, texture.id, nullptr, nullptr) == 0 &&
                     SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, texels.rgba.data(),
                                          texture.width * 4) == 0;
                SDL_SetTextureBlendMode(texture.id, blend);
                SDL_SetTextureScaleMode(texture.id, scale);
            }
            if (copy)
                SDL_DestroyTexture(copy);
        }
        SDL_SetRenderTarget(renderer, before);
        return ok;
    }

    SDL_Renderer* renderer;
    std::map<SDL_Texture*, Texels> cache;
};

// Whether a source of zero leaves the pixel as it was under `blend`: the
// destination keeps all of itself (its factor is one, or one minus the
// source's alpha or colour).
inline bool zeroSourceKeepsThePixel(SDL_BlendMode blend)
{
    if (blend == SDL_BLENDMODE_NONE)
        return false;
    if (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD)
        return true;
    if (blend == SDL_BLENDMODE_MOD || blend == SDL_BLENDMODE_MUL)
        return false;
    // A composed mode keeps its destination colour factor in bits 8-11
    // (checked against one composed here).
    static const bool layoutKnown =
        ((unsigned(SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO,
                                              SDL_BLENDOPERATION_ADD)) >>
          8) &
         0xF) == SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    if (!layoutKnown)
        return false;
    const unsigned dst = (unsigned(blend) >> 8) & 0xF;
    return dst == SDL_BLENDFACTOR_ONE || dst == SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA ||
           dst == SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
}

// The texel at (u, v), sampled as the texture is (nearest, or linear with
// the edges clamped), 0..1 premultiplied.
inline void sampleTexel(const TexelCache::Texels& t, bool linear, float u, float v, float out[4])
{
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, t.width - 1);
        y = std::clamp(y, 0, t.height - 1);
        return &t.rgba[(size_t(y) * t.width + x) * 4];
    };
    const float x = u * float(t.width), y = v * float(t.height);
    if (!linear) {
        const uint8_t* p = texel(int(std::floor(x)), int(std::floor(y)));
        for (int c = 0; c < 4; ++c)
            out[c] = p[c] / 255.0f;
        return;
    }
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    const uint8_t *p00 = texel(x0, y0), *p10 = texel(x0 + 1, y0), *p01 = texel(x0, y0 + 1),
                  *p11 = texel(x0 + 1, y0 + 1);
    for (int c = 0; c < 4; ++c)
        out[c] = ((p00[c] * (1.0f - ax) + p10[c] * ax) * (1.0f - ay) + (p01[c] * (1.0f - ax) + p11[c] * ax) * ay) /
                 255.0f;
}

// The pixels the calls fill inside a window of width x height, and how
// many of them change nothing.
inline Fill fillOf(const std::vector<KeptCall>& calls, int width, int height, TexelCache& texels)
{
    Fill fill;
    for (const KeptCall& call : calls) {
        if (call.clear) {
            fill.pixels += double(width) * height;
            continue;
        }
        const bool canKeep = zeroSourceKeepsThePixel(call.blend);
        const TexelCache::Texels* picture = canKeep && call.texture.id ? texels.of(call.texture) : nullptr;
        const bool linear = call.texture.scale != SDL_ScaleModeNearest;
        const size_t corners = call.indices.empty() ? call.vertices.size() : call.indices.size();
        for (size_t i = 0; i + 2 < corners; i += 3) {
            const SDL_Vertex* v[3];
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const size_t index = call.indices.empty() ? i + size_t(k) : size_t(call.indices[i + size_t(k)]);
                valid = valid && index < call.vertices.size();
                v[k] = valid ? &call.vertices[index] : nullptr;
            }
            if (!valid)
                continue;
            fill.triangles += 1.0;
            const double pixelsBefore = fill.pixels;
            const float x0 = v[0]->position.x, y0 = v[0]->position.y;
            const float e1x = v[1]->position.x - x0, e1y = v[1]->position.y - y0;
            const float e2x = v[2]->position.x - x0, e2y = v[2]->position.y - y0;
            const float det = e1x * e2y - e2x * e1y;
            if (!(std::fabs(det) > 1e-9f))
                continue;
            const float minX = std::min({v[0]->position.x, v[1]->position.x, v[2]->position.x});
            const float maxX = std::max({v[0]->position.x, v[1]->position.x, v[2]->position.x});
            const float minY = std::min({v[0]->position.y, v[1]->position.y, v[2]->position.y});
            const float maxY = std::max({v[0]->position.y, v[1]->position.y, v[2]->position.y});
            const int px0 = std::max(0, int(std::ceil(minX - 0.5f))), px1 = std::min(width - 1, int(std::floor(maxX - 0.5f)));
            const int py0 = std::max(0, int(std::ceil(minY - 0.5f))), py1 = std::min(height - 1, int(std::floor(maxY - 0.5f)));
            for (int py = py0; py <= py1; ++py)
                for (int px = px0; px <= px1; ++px) {
                    // Barycentric weights of the pixel's centre.
                    const float dx = float(px) + 0.5f - x0, dy = float(py) + 0.5f - y0;
                    const float b1 = (dx * e2y - e2x * dy) / det, b2 = (e1x * dy - dx * e1y) / det;
                    const float b0 = 1.0f - b1 - b2;
                    if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f)
                        continue;
                    fill.pixels += 1.0;
                    if (!canKeep)
                        continue;
                    float colour[4];
                    for (int c = 0; c < 4; ++c) {
                        auto channel = [c](const SDL_Vertex* vertex) {
                            const SDL_Color& k = vertex->color;
                            return float(c == 0 ? k.r : c == 1 ? k.g : c == 2 ? k.b : k.a) / 255.0f;
                        };
                        colour[c] = b0 * channel(v[0]) + b1 * channel(v[1]) + b2 * channel(v[2]);
                    }
                    if (picture) {
                        const float u = b0 * v[0]->tex_coord.x + b1 * v[1]->tex_coord.x + b2 * v[2]->tex_coord.x;
                        const float w = b0 * v[0]->tex_coord.y + b1 * v[1]->tex_coord.y + b2 * v[2]->tex_coord.y;
                        float texel[4];
                        sampleTexel(*picture, linear, u, w, texel);
                        for (int c = 0; c < 4; ++c)
                            colour[c] *= texel[c];
                    }
                    bool nothing = true;
                    for (int c = 0; c < 4 && nothing; ++c)
                        nothing = std::lround(colour[c] * 255.0f) == 0;
                    fill.clear += nothing ? 1.0 : 0.0;
                }
            fill.filling += fill.pixels > pixelsBefore ? 1.0 : 0.0;
        }
    }
    return fill;
}

} // namespace bench
