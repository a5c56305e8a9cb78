#pragma once

// Small pieces every benchmark may use (none replaces operator new).

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// Reads one pixel of the window: the frame's queued GPU work has to finish.
inline void readBackPixel(SDL_Renderer* renderer)
{
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// A texture of straight-alpha RGBA pixels, premultiplied and blended as the
// engine blends its images (premultiplied alpha), sampled linearly.
inline SDL_Texture* premultipliedTexture(SDL_Renderer* renderer, std::vector<unsigned char> px, int width, int height)
{
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            px[i + c] = static_cast<unsigned char>((px[i + c] * px[i + 3] + 127) / 255);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, px.data(), width * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_ComposeCustomBlendMode(
                                         SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                         SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    return texture;
}

// The machine's load average (1, 5 and 15 minutes), to print beside figures.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The value below which a share `q` (0..1) of the values lie, taken
// between the two nearest.
inline double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(at);
    const size_t above = std::min(values.size() - 1, below + 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

// One pair of an interleaved measurement: both sides in turn, the order
// turning with each pair, so drift on the machine hits both alike.
template <class A, class B> void inTurn(int pair, A&& one, B&& other)
{
    if (pair % 2 == 0) {
        one();
        other();
    } else {
        other();
        one();
    }
}

} // namespace bench
