#pragma once

// What a program draws into the window, seen where it reaches SDL: every
// SDL_RenderGeometry call of the program (the engine's and the bare
// loops' alike) passes through here on its way to SDL's own. While the
// watch is on, the triangles drawn into the window from images and flat
// colour are added up: their count, their area in window pixels and, on
// request, their corners. Triangles drawn into offscreen pictures, and
// those that show such a picture (a texture SDL renders into), are left
// out: what is left is what a screen draws over its cached background.
// Include it in one source file of a program only (it defines the call).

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
    std::vector<SDL_FPoint> corners; // in drawing order, when keepCorners

    void start(bool corners_ = false)
    {
        on = true;
        keepCorners = corners_;
        triangles = 0;
        area = 0.0;
        corners.clear();
    }
    void stop() { on = false; }
};

inline GeometryWatch& geometryWatch()
{
    static GeometryWatch watch;
    return watch;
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
    if (watch.on && vertices && SDL_GetRenderTarget(renderer) == nullptr && !bench::isRenderTarget(texture)) {
        const int corners = indices ? indexCount : vertexCount;
        for (int i = 0; i + 2 < corners; i += 3) {
            const int a = indices ? indices[i] : i, b = indices ? indices[i + 1] : i + 1,
                      c = indices ? indices[i + 2] : i + 2;
            if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            const SDL_FPoint p = vertices[a].position, q = vertices[b].position, r = vertices[c].position;
            watch.area += 0.5 * std::fabs(double(q.x - p.x) * double(r.y - p.y) - double(r.x - p.x) * double(q.y - p.y));
            ++watch.triangles;
            if (watch.keepCorners)
                watch.corners.insert(watch.corners.end(), {p, q, r});
        }
    }
    return sdl(renderer, texture, vertices, vertexCount, indices, indexCount);
}
