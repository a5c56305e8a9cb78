// The booster page's cells as worked out from the room a window gives them,
// without a window: apart, inside the window and clear of the plasma
// counter, their buttons inside them, taller where the texts need it, and
// the grid in the middle of the room the counter leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "screens/BoosterGrid.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr float cellAspect = 480.0f / 720.0f; // the frame as drawn
constexpr float gap = 0.01f;
// The plasma counter's plate: a diagonal of a quarter of the window's.
const Size counterPlate(0.231f, 0.094f);

// The room of a window of `width` x `height`, the counter's plate (window
// diagonals) in its top-right corner, and the texts of every booster
// `texts` points tall.
BoosterGridRoom roomOf(float width, float height, bool fullscreen, Size plate, float texts)
{
    BoosterGridRoom room;
    room.window = Size(width, height);
    room.box = Size(std::min(width, height * 16.0f / 9.0f), height);
    const float d = std::hypot(room.box.width, room.box.height);
    if (plate.width > 0.0f)
        room.counter = Rect(0.5f * width / d - plate.width, 0.5f * height / d - plate.height, plate.width,
                            plate.height);
    room.counterGap = gap;
    room.cellAspect = cellAspect;
    room.fullscreen = fullscreen;
    room.tallestTexts = [texts](float, float) { return texts; };
    return room;
}

// A cell's frame (window diagonals from the window's middle).
Rect frameOf(const BoosterGrid& grid, int i, float d)
{
    const Size size(grid.cellWidth / d, grid.cellHeight / d);
    return Rect(grid.cells[i].x - 0.5f * size.width, grid.cells[i].y - 0.5f * size.height, size.width,
                size.height);
}

// Overlapping by more than rounding (cells may touch).
bool overlap(const Rect& a, const Rect& b)
{
    constexpr float rounding = 1e-5f;
    return a.getMinX() + rounding < b.getMaxX() && b.getMinX() + rounding < a.getMaxX() &&
           a.getMinY() + rounding < b.getMaxY() && b.getMinY() + rounding < a.getMaxY();
}

struct Shape {
    const char* name;
    float width, height;
    bool fullscreen;
};

const Shape shapes[] = {
    {"window 640 x 480", 640, 480, false},      {"window 800 x 600", 800, 600, false},
    {"window 1024 x 768", 1024, 768, false},    {"full 1280 x 1024", 1280, 1024, true},
    {"full 1024 x 768", 1024, 768, true},       {"full 1920 x 1080", 1920, 1080, true},
    {"full 2560 x 1080", 2560, 1080, true},     {"full 584 x 438", 584, 438, true},
};

} // namespace

// At every shape, with and without room for the texts: four cells of one
// size, apart, inside the window and a gap clear of the counter; the buy
// buttons inside their cell and apart; and the grid as far from the box's
// left edge as from the counter beside it (or the box's right edge, below
// the counter).
TEST(BoosterGridTest, TheCellsStandApartClearOfTheCounterInTheMiddleOfTheirRoom)
{
    for (const Shape& shape : shapes)
        for (float texts : {0.0f, 1000.0f}) {
            SCOPED_TRACE(std::string(shape.name) + (texts > 0.0f ? ", tall texts" : ""));
            const BoosterGridRoom room = roomOf(shape.width, shape.height, shape.fullscreen, counterPlate, texts);
            const BoosterGrid grid = layOutBoosterGrid(room);
            const float d = std::hypot(room.box.width, room.box.height);
            ASSERT_GT(grid.cellWidth, 0.0f);
            const Rect window(-0.5f * shape.width / d, -0.5f * shape.height / d, shape.width / d, shape.height / d);
            Rect all = frameOf(grid, 0, d);
            for (int i = 0; i < 4; ++i) {
                const Rect frame = frameOf(grid, i, d);
                all.merge(frame);
                EXPECT_TRUE(window.containsPoint(frame.origin) &&
                            window.containsPoint(Vec2(frame.getMaxX(), frame.getMaxY())))
                    << "cell " << i;
                EXPECT_FALSE(overlap(frame, Rect(room.counter.origin.x - gap, room.counter.origin.y - gap,
                                                 room.counter.size.width + 2 * gap, room.counter.size.height + 2 * gap)))
                    << "cell " << i << " under the counter";
                for (int j = i + 1; j < 4; ++j)
                    EXPECT_FALSE(overlap(frame, frameOf(grid, j, d))) << "cells " << i << " and " << j;
                // The buttons: inside the frame, their tops where the grid says.
                const float side = grid.buttonSize;
                std::vector<Rect> buttons;
                for (const Vec2& at : {grid.leftButton, grid.middleButton, grid.rightButton}) {
                    const Vec2 middle = grid.cells[i] + at;
                    buttons.emplace_back(middle.x - 0.5f * side, middle.y - 0.5f * side, side, side);
                    EXPECT_TRUE(frame.containsPoint(buttons.back().origin) &&
                                frame.containsPoint(Vec2(buttons.back().getMaxX(), buttons.back().getMaxY())));
                    EXPECT_NEAR(at.y * d + 0.5f * side * d, grid.buttonsTop, 0.01f);
                }
                EXPECT_FALSE(overlap(buttons[0], buttons[2]));
            }
            // The room the counter leaves.
            const float left = -0.5f * room.box.width / d;
            float right = 0.5f * room.box.width / d;
            if (all.getMaxY() > room.counter.getMinY())
                right = std::min(right, room.counter.getMinX());
            EXPECT_NEAR((all.getMinX() - left) * d, (right - all.getMaxX()) * d, 0.5f)
                << "margins left and right, in points";

            // The texts are given room up to where the rows keep the columns' gap.
            const float rowGap = frameOf(grid, 0, d).getMinY() - frameOf(grid, 2, d).getMaxY();
            const float columnGap = frameOf(grid, 1, d).getMinX() - frameOf(grid, 0, d).getMaxX();
            if (texts > 0.0f) {
                EXPECT_GT(grid.grow, 0.0f);
                EXPECT_NEAR(rowGap, columnGap, 1e-4f);
            } else {
                EXPECT_EQ(grid.grow, 0.0f);
                EXPECT_NEAR(grid.cellHeight, cellAspect * grid.cellWidth, 1e-3f);
            }
            EXPECT_GT(grid.textCeiling, grid.nameAt);
            EXPECT_LT(grid.buttonsTop, grid.nameAt);
        }
}

// A window gives its cells more of the width than a full screen of the same
// shape, with larger text; without a counter the grid stands in the middle
// of the box; a window of no size lays out nothing.
TEST(BoosterGridTest, WindowsGetWiderCellsAndNoCounterLeavesTheWholeBox)
{
    const BoosterGrid windowed = layOutBoosterGrid(roomOf(1024, 768, false, counterPlate, 0.0f));
    const BoosterGrid full = layOutBoosterGrid(roomOf(1024, 768, true, counterPlate, 0.0f));
    EXPECT_GT(windowed.cellWidth, full.cellWidth);
    EXPECT_GT(windowed.textFactor, full.textFactor);

    const BoosterGrid alone = layOutBoosterGrid(roomOf(1920, 1080, true, Size(0.0f, 0.0f), 0.0f));
    EXPECT_NEAR(alone.cells[0].x + alone.cells[1].x, 0.0f, 1e-5f);
    EXPECT_NEAR(alone.cells[0].y + alone.cells[2].y, 0.0f, 1e-5f);

    const BoosterGrid none = layOutBoosterGrid(roomOf(0, 0, true, counterPlate, 100.0f));
    EXPECT_EQ(none.cellWidth, 0.0f);
    EXPECT_EQ(none.cellHeight, 0.0f);
}

// A wide full screen tall enough for the cells below the counter takes them
// there, in the middle of the whole box, so no side of the window stands
// empty under the counter; where a taller counter leaves too little room
// below it, the cells stay beside it.
TEST(BoosterGridTest, CellsGoBelowTheCounterWhereTheWindowIsTallEnough)
{
    struct Row {
        Shape shape;
        Size plate;
        bool below;
    };
    const Size tallPlate(counterPlate.width, 0.25f);
    for (const Row& row : {Row{{"full 1920 x 1080", 1920, 1080, true}, counterPlate, true},
                           Row{{"full 2560 x 1080", 2560, 1080, true}, counterPlate, true},
                           Row{{"window 1024 x 768", 1024, 768, false}, counterPlate, true},
                           Row{{"full 1920 x 1080, a tall counter", 1920, 1080, true}, tallPlate, false}}) {
        SCOPED_TRACE(row.shape.name);
        const BoosterGridRoom room = roomOf(row.shape.width, row.shape.height, row.shape.fullscreen, row.plate, 0.0f);
        const BoosterGrid grid = layOutBoosterGrid(room);
        const float d = std::hypot(room.box.width, room.box.height);
        Rect all = frameOf(grid, 0, d);
        for (int i = 1; i < 4; ++i)
            all.merge(frameOf(grid, i, d));
        EXPECT_EQ(all.getMaxY() <= room.counter.getMinY() - gap + 1e-5f, row.below) << "cells below the counter";
        const float middle = row.below ? 0.0f : 0.5f * (-0.5f * room.box.width / d + room.counter.getMinX());
        EXPECT_NEAR(all.getMidX(), middle, 0.5f / d) << "in the middle of their room";
    }
}
