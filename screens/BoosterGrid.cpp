#include "screens/BoosterGrid.h"

#include <algorithm>
#include <cmath>

#include "menu/MenuText.h"

namespace {

// A cell's buy buttons, in cell widths: their size, and where the right one
// stands from the cell's middle (the left one mirrors it; a single one
// stands in the middle). At 16:9 these are the proportions the cells were
// drawn with, but for the buttons standing further apart, so their price
// tags keep apart when a small window makes them larger.
constexpr float cellButtonSize = 0.287f;
const cocos2d::Vec2 cellButtonsLower(0.2f, -0.1125f);

} // namespace

BoosterGrid layOutBoosterGrid(const BoosterGridRoom& room)
{
    BoosterGrid grid;
    // Full screen windows are wide: narrower cells with a wider margin.
    const float a = room.fullscreen ? 0.75f : 0.96f;
    const float b = room.fullscreen ? 0.2f : 0.04f;
    const float c = room.fullscreen ? 0.8f : 1.0f;
    grid.textFactor = c;
    const float d = std::hypot(room.box.width, room.box.height);
    const float boxW = room.box.width;
    if (d <= 0.0f || boxW <= 0.0f)
        return grid;

    // The cells fill the box beside the counter; inside a cell, the buttons
    // are sized and placed by the cell's width, so every shape shows the
    // same cell.
    const float counterWidth = 0.8f * room.counter.size.width * d;
    float m = std::max(boxW - counterWidth, 0.0f) * 0.5f * a;
    const float u = m / boxW;
    const float w = u * b;
    // Fractions of the box, from its middle, in window diagonals.
    auto inBox = [&](const cocos2d::Vec2& f) { return cocos2d::Vec2(f.x * boxW / d, f.y * room.window.height / d); };
    cocos2d::Vec2* cellAt = grid.cells;
    cellAt[0] = inBox({0.5f * u - 0.5f + w, 0.25f - w});
    cellAt[1] = inBox({1.5f * u - 0.5f + w, 0.25f - w});
    cellAt[2] = inBox({0.5f * u - 0.5f + w, w - 0.25f});
    cellAt[3] = inBox({1.5f * u - 0.5f + w, w - 0.25f});

    // The counter's corner of the window reaches down into the top-right
    // cell in a 4:3 window: the four cells come down together (or, in a
    // window too short for that, grow smaller) until they clear it.
    const float aspect = room.cellAspect;
    auto cellsBox = [&] {
        const cocos2d::Size half(0.5f * m / d, 0.5f * (m * aspect + grid.grow) / d);
        return cocos2d::Rect(cellAt[2].x - half.width, cellAt[2].y - half.height,
                             cellAt[1].x - cellAt[2].x + 2.0f * half.width,
                             cellAt[1].y - cellAt[2].y + 2.0f * half.height);
    };
    if (aspect > 0.0f) {
        const cocos2d::Rect cells = cellsBox();
        const float foot = -0.5f * room.window.height / d + room.counterGap;
        const cocos2d::Rect clear = keepClearOfCorner(cells, room.counter, foot, room.counterGap, 0.0f);
        const float k = cells.size.width > 0.0f ? clear.size.width / cells.size.width : 1.0f;
        const cocos2d::Vec2 from(cells.getMidX(), cells.getMidY()), to(clear.getMidX(), clear.getMidY());
        for (int i = 0; i < 4; ++i)
            cellAt[i] = to + (cellAt[i] - from) * k;
        m *= k;
    }
    grid.cellWidth = m;
    grid.buttonSize = cellButtonSize * m / d;
    grid.buttonsTop = (cellButtonsLower.y + 0.5f * cellButtonSize) * m;
    const float cellHeight = aspect * m;

    // Where a booster's name and description would have to shrink to stand
    // between the frame's top and the buy buttons (small text becomes hard
    // to read), the cells grow taller into the gap between the rows, which
    // keep at least the columns' gap: the texts go up with the frame's
    // top, the buttons down with its foot.
    if (room.tallestTexts) {
        const float rowGap = (cellAt[0].y - cellAt[2].y) * d - cellHeight;
        const float columnGap = (cellAt[1].x - cellAt[0].x) * d - m;
        const float free = 0.4f * cellHeight - grid.buttonsTop - boosterCellTextGap * d;
        const float need = room.tallestTexts(m, c);
        grid.grow = std::clamp(need - free, 0.0f, std::max(0.5f * (rowGap - columnGap), 0.0f));
        for (int i = 0; i < 4; ++i)
            cellAt[i].y += (i < 2 ? -0.5f : 0.5f) * grid.grow / d;
    }
    grid.cellHeight = cellHeight + grid.grow;
    grid.nameAt = 0.2f * cellHeight + 0.5f * grid.grow;
    grid.textCeiling = 0.4f * cellHeight + 0.5f * grid.grow;
    grid.buttonsTop -= 0.5f * grid.grow;

    // In the middle of the room the counter leaves. Where the cells reach up
    // by the counter but the window is tall enough for them below it (a wide
    // full screen), they come down, halfway between the counter and the
    // window's foot, and stand in the middle of the whole box: beside the
    // counter they would leave the window's right side empty below it.
    // Otherwise the middle of the box beside the counter.
    const cocos2d::Rect cells = cellsBox();
    float left = -0.5f * boxW / d, right = 0.5f * boxW / d;
    float lift = 0.0f;
    if (room.counter.size.width > 0.0f && cells.getMaxY() > room.counter.getMinY()) {
        const float ceiling = room.counter.getMinY() - room.counterGap;
        const float foot = -0.5f * room.window.height / d + room.counterGap;
        if (cells.size.height <= ceiling - foot)
            lift = 0.5f * (ceiling + foot) - cells.getMidY();
        else
            right = std::min(right, room.counter.getMinX());
    }
    const float shift = 0.5f * (left + right) - cells.getMidX();
    for (int i = 0; i < 4; ++i)
        cellAt[i] += cocos2d::Vec2(shift, lift);

    // Places inside a cell, in cell widths from its middle; the buttons go
    // down with the frame's foot.
    const cocos2d::Vec2 drop(0.0f, -0.5f * grid.grow / d);
    auto inCell = [&](const cocos2d::Vec2& f) { return f * (m / d) + drop; };
    grid.leftButton = inCell(cocos2d::Vec2(-cellButtonsLower.x, cellButtonsLower.y));
    grid.middleButton = inCell(cocos2d::Vec2(0.0f, cellButtonsLower.y));
    grid.rightButton = inCell(cellButtonsLower);
    return grid;
}
