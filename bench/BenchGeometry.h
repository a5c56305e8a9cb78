#pragma once

// What a program draws into the window, seen where it reaches SDL: every
// SDL_RenderGeometry call of the program (the engine's and the bare
// loops' alike) passes through here on its way to SDL's own. While the
// watch is on, the triangles drawn into the window from images and flat
// colour are added up: their count, the area of their parts inside the
// window (only that part is filled) in window pixels and, on request,
// their corners. Triangles drawn into offscreen pictures, and those that
// show such a picture (a texture SDL renders into), are left out of those
// and added up apart: what is left is what a screen draws over its cached
// background. Include it in
// one source file of a program only (it defines the call).

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace bench {

struct GeometryWatch {
    bool on = false;
    bool keepCorners = false;
    long triangles = 0;
    double area = 0.0; // window pixels
    double offscreenArea = 0.0; // pixels of offscreen pictures drawn into
    double pictureArea = 0.0;   // window pixels showing offscreen pictures
    std::vector<SDL_FPoint> corners; // in drawing order, when keepCorners

    void start(bool corners_ = false)
    {
        on = true;
        keepCorners = corners_;
        triangles = 0;
        area = 0.0;
        offscreenArea = 0.0;
        pictureArea = 0.0;
        corners.clear();
    }
    void stop() { on = false; }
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
        const bool picture = target || bench::isRenderTarget(texture);
        int width = 0, height = 0;
        if (target)
            SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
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
                watch.corners.insert(watch.corners.end(), {p, q, r});
        }
    }
    return sdl(renderer, texture, vertices, vertexCount, indices, indexCount);
}
