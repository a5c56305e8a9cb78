#pragma once

// Text as it was drawn, read back from the screen: how much of each pixel
// its ink covers, and what that says of the letters (how tall they stand,
// whether their holes stay open).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct LetterInk {
    int width = 0, height = 0;
    std::vector<float> coverage; // 0 (clear) to 1 (covered), row by row

    // A pixel the ink covers at least half of.
    bool inked(int x, int y) const { return coverage[size_t(y) * width + x] >= 0.5f; }
};

// The ink of black text drawn once over white and once over black (two
// RGBA frames of width x height, rows in the same order): its share of
// each pixel.
inline LetterInk inkOf(const std::vector<uint8_t>& overWhite, const std::vector<uint8_t>& overBlack, int width,
                       int height)
{
    LetterInk ink;
    ink.width = width;
    ink.height = height;
    ink.coverage.resize(size_t(width) * height);
    for (size_t at = 0; at < ink.coverage.size(); ++at)
        ink.coverage[at] = 1.0f - (overWhite[at * 4] - overBlack[at * 4]) / 255.0f;
    return ink;
}

// How many rows hold ink, from the highest to the lowest (0 without any).
inline int inkHeight(const LetterInk& ink)
{
    int low = ink.height, high = -1;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.inked(x, y)) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    return high < low ? 0 : high - low + 1;
}

// The letters from left to right (runs of columns with ink, set apart by
// clear columns: write them with spaces between), each with how many
// pixels its holes keep clear, that is clear pixels that can't be reached
// from the picture's edge without crossing ink.
inline std::vector<int> openHolesPerLetter(const LetterInk& ink)
{
    const int w = ink.width, h = ink.height;
    std::vector<char> outside(size_t(w) * h, 0);
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !ink.inked(x, y)) {
                outside[size_t(y) * w + x] = 1;
                todo.emplace_back(x, y);
            }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            char& seen = outside[size_t(ny) * w + nx];
            if (!seen && !ink.inked(nx, ny)) {
                seen = 1;
                todo.emplace_back(nx, ny);
            }
        }
    }
    std::vector<int> letters;
    bool inLetter = false;
    for (int x = 0; x < w; ++x) {
        int column = 0, holes = 0;
        for (int y = 0; y < h; ++y) {
            column += ink.inked(x, y);
            holes += !ink.inked(x, y) && !outside[size_t(y) * w + x];
        }
        if (column > 0 && !inLetter)
            letters.push_back(0);
        inLetter = column > 0;
        if (!letters.empty())
            letters.back() += holes;
    }
    return letters;
}
