#pragma once

// What a program draws into the window, seen where it reaches SDL: every
// SDL_RenderGeometry call of the program (the engine's and the bare
// loops' alike) passes through here on its way to SDL's own. While the
// watch is on, the triangles drawn into the window from images and flat
// colour are added up: their count, the area of their parts inside the
// window (only that part is filled) in window pixels and, on request,
// their corners (place, colour and texture coordinates). Triangles drawn
// into offscreen pictures, and those that show such a picture (a texture
// SDL renders into), are left out of those and added up apart: what is
// left is what a screen draws over its cached background. On request the calls themselves are kept too (clears
// included): those of the last frame into the window, and those of the
// last frame that drew into a picture, to be played again by a bare loop.
// Include it in one source file of a program only (it defines the calls).

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace bench {

// A texture as it was when a call used it: the pointer only names it (it
// may be gone by the time the call is looked at).
struct KeptTexture {
    SDL_Texture* id = nullptr;
    int width = 0, height = 0;
    bool target = false; // SDL renders into it
    SDL_ScaleMode scale = SDL_ScaleModeLinear;

    static KeptTexture of(SDL_Texture* texture)
    {
        KeptTexture kept;
        int access = 0;
        if (texture && SDL_QueryTexture(texture, nullptr, &access, &kept.width, &kept.height) == 0) {
            kept.id = texture;
            kept.target = access == SDL_TEXTUREACCESS_TARGET;
            SDL_GetTextureScaleMode(texture, &kept.scale);
        }
        return kept;
    }
};

// One call as it reached SDL: a clear, or triangles with the blend they
// were drawn with, and the picture it drew into (none for the window).
struct KeptCall {
    bool clear = false;
    SDL_Color colour{0, 0, 0, 0}; // of a clear
    KeptTexture texture, into;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

struct GeometryWatch {
    bool on = false;
    bool keepCorners = false;
    long triangles = 0;
    double area = 0.0; // window pixels
    double offscreenArea = 0.0; // pixels of offscreen pictures drawn into
    double pictureArea = 0.0;   // window pixels showing offscreen pictures
    std::vector<SDL_Vertex> corners; // in drawing order, when keepCorners
    bool keepCalls = false;
    std::vector<KeptCall> windowCalls;  // this frame's, into the window
    std::vector<KeptCall> pictureCalls; // the last frame's that drew into a picture
    bool pictureDrawn = false;          // this frame drew into a picture
    // A target whose draws count as the window's (a part of the frame
    // drawn again on its own), or null.
    SDL_Texture* asWindow = nullptr;

    // Once a frame, before it is drawn.
    void start(bool corners_ = false, bool calls = false)
    {
        on = true;
        keepCorners = corners_;
        keepCalls = calls;
        windowCalls.clear();
        pictureDrawn = false;
        triangles = 0;
        area = 0.0;
        offscreenArea = 0.0;
        pictureArea = 0.0;
        corners.clear();
    }
    void stop() { on = false; }

    // Where a call into the current target is kept, or null.
    std::vector<KeptCall>* keptFor(SDL_Renderer* renderer)
    {
        if (!on || !keepCalls)
            return nullptr;
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        if (!target || target == asWindow)
            return &windowCalls;
        if (!pictureDrawn) {
            pictureCalls.clear(); // a new picture: the last one's calls go
            pictureDrawn = true;
        }
        return &pictureCalls;
    }
};

inline GeometryWatch& geometryWatch()
{
    static GeometryWatch watch;
    return watch;
}

// The area of the triangle's part inside the window (0..width, 0..height):
// only that part is filled.
inline double areaInside(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, float width, float height)
{
    std::vector<SDL_FPoint> polygon{a, b, c}, clipped;
    // Each edge of the window in turn: x >= 0, x <= width, y >= 0, y <= height.
    for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
        auto inside = [&](SDL_FPoint p) {
            switch (edge) {
            case 0: return p.x >= 0.0f;
            case 1: return p.x <= width;
            case 2: return p.y >= 0.0f;
            default: return p.y <= height;
            }
        };
        auto cross = [&](SDL_FPoint p, SDL_FPoint q) {
            const float bound = edge == 1 ? width : edge == 3 ? height : 0.0f;
            const float t = edge < 2 ? (bound - p.x) / (q.x - p.x) : (bound - p.y) / (q.y - p.y);
            return SDL_FPoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        clipped.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const SDL_FPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            if (inside(p)) {
                clipped.push_back(p);
                if (!inside(q))
                    clipped.push_back(cross(p, q));
            } else if (inside(q)) {
                clipped.push_back(cross(p, q));
            }
        }
        polygon.swap(clipped);
    }
    double twice = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const SDL_FPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        twice += double(p.x) * double(q.y) - double(q.x) * double(p.y);
    }
    return 0.5 * std::fabs(twice);
}

inline bool isRenderTarget(SDL_Texture* texture)
{
    int access = 0;
    return texture && SDL_QueryTexture(texture, nullptr, &access, nullptr, nullptr) == 0 &&
           access == SDL_TEXTUREACCESS_TARGET;
}

} // namespace bench

extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                  int vertexCount, const int* indices, int indexCount)
{
    using Call = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
    static const Call sdl = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "SDL_RenderGeometry"));
    if (!sdl)
        return SDL_SetError("SDL_RenderGeometry not found");
    bench::GeometryWatch& watch = bench::geometryWatch();
    if (watch.on && vertices) {
        // Drawn into a picture, or a picture shown, is counted apart.
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        if (target && target == watch.asWindow)
            target = nullptr;
        const bool picture = target || bench::isRenderTarget(texture);
        int width = 0, height = 0;
        if (target || watch.asWindow)
            SDL_QueryTexture(target ? target : watch.asWindow, nullptr, nullptr, &width, &height);
        else
            SDL_GetRendererOutputSize(renderer, &width, &height);
        const int corners = indices ? indexCount : vertexCount;
        for (int i = 0; i + 2 < corners; i += 3) {
            const int a = indices ? indices[i] : i, b = indices ? indices[i + 1] : i + 1,
                      c = indices ? indices[i + 2] : i + 2;
            if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            const SDL_FPoint p = vertices[a].position, q = vertices[b].position, r = vertices[c].position;
            // Wholly outside the window: nothing is filled.
            const double area = bench::areaInside(p, q, r, float(width), float(height));
            if (area <= 0.0)
                continue;
            if (picture) {
                (target ? watch.offscreenArea : watch.pictureArea) += area;
                continue;
            }
            watch.area += area;
            ++watch.triangles;
            if (watch.keepCorners)
                watch.corners.insert(watch.corners.end(), {vertices[a], vertices[b], vertices[c]});
        }
    }
    if (std::vector<bench::KeptCall>* kept = watch.keptFor(renderer); kept && vertices && vertexCount > 0) {
        bench::KeptCall call;
        call.texture = bench::KeptTexture::of(texture);
        call.into = bench::KeptTexture::of(SDL_GetRenderTarget(renderer));
        if (texture)
            SDL_GetTextureBlendMode(texture, &call.blend);
        else
            SDL_GetRenderDrawBlendMode(renderer, &call.blend);
        call.vertices.assign(vertices, vertices + vertexCount);
        if (indices)
            call.indices.assign(indices, indices + indexCount);
        kept->push_back(std::move(call));
    }
    return sdl(renderer, texture, vertices, vertexCount, indices, indexCount);
}

extern "C" int SDL_RenderClear(SDL_Renderer* renderer)
{
    using Call = int (*)(SDL_Renderer*);
    static const Call sdl = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "SDL_RenderClear"));
    if (!sdl)
        return SDL_SetError("SDL_RenderClear not found");
    if (std::vector<bench::KeptCall>* kept = bench::geometryWatch().keptFor(renderer)) {
        bench::KeptCall call;
        call.clear = true;
        call.into = bench::KeptTexture::of(SDL_GetRenderTarget(renderer));
        SDL_GetRenderDrawColor(renderer, &call.colour.r, &call.colour.g, &call.colour.b, &call.colour.a);
        SDL_GetRenderDrawBlendMode(renderer, &call.blend);
        kept->push_back(std::move(call));
    }
    return sdl(renderer);
}
