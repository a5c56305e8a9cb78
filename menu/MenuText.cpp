#include "menu/MenuText.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Label.h"
#include "app/NumberText.h"
#include "app/ScreenUtils.h"
#include "menu/TessivarStyle.h"

namespace {

const char* const menuFont = "Asap-Bold.ttf";

// Moves [low, low + length] inside [0, limit]; a span as long as the
// limit or longer is laid over it exactly, wherever it was.
void keepInside(float& low, float& length, float limit)
{
    const float high = low + length;
    if (length >= limit || (low <= 0.0f && high >= limit)) {
        low = 0.0f;
        length = limit;
    } else if (low <= 0.0f) {
        low = 0.0f;
    } else if (high >= limit) {
        low -= high - limit;
    }
}

// The outline, and the spacing of the letters that makes room for it.
void setOutline(cocos2d::Label* label, const cocos2d::Color4B& color, int width)
{
    label->enableOutline(color, width);
    label->setAdditionalKerning(static_cast<float>(width));
}

} // namespace

cocos2d::Label* makeLabel(std::string text, float sizeFactor, cocos2d::TextHAlignment alignment,
                          const cocos2d::Size& dimensions)
{
    const float fontSize = std::max(windowDiagonal() * 0.02f * sizeFactor, smallestMenuFontSize());
    const int outline = menuOutlineWidth(fontSize);
    cocos2d::Label* label = cocos2d::Label::createWithTTF(text, menuFont, fontSize, dimensions, alignment,
                                                          cocos2d::TextVAlignment::TOP);
    if (!label)
        return nullptr;
    label->setTextColor(menuTextColor);
    setOutline(label, menuOutlineColor, outline);
    if (alignment == cocos2d::TextHAlignment::LEFT)
        label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
    else if (alignment == cocos2d::TextHAlignment::RIGHT)
        label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_RIGHT);
    return label;
}

float smallestMenuFontSize()
{
    // From 16 points at a diagonal of 800 (640 x 480) to 18.5 at 1000
    // (800 x 600), and no further.
    const float diagonal = windowDiagonal();
    return 16.0f + 2.5f * std::clamp((diagonal - 800.0f) / 200.0f, 0.0f, 1.0f);
}

int menuOutlineWidth(float drawnSize)
{
    return drawnSize > 10.0f ? static_cast<int>((drawnSize - 10.0f) * 0.05f) : 0;
}

void shrinkMenuText(cocos2d::Label* label, const std::function<float(cocos2d::Label*)>& fit)
{
    const cocos2d::Color4B color = label->getOutlineColor();
    setOutline(label, color, menuOutlineWidth(label->getFontSize()));
    label->setScale(1.0f);
    float scale = std::min(fit(label), 1.0f);
    // Each outline fitted is narrower than the last: this ends.
    for (int outline = menuOutlineWidth(label->getFontSize() * scale); outline < label->getOutlineSize();
         outline = menuOutlineWidth(label->getFontSize() * scale)) {
        setOutline(label, color, outline);
        label->setScale(1.0f);
        scale = std::min(fit(label), 1.0f);
    }
    label->setScale(std::max(scale, 0.0f));
}

cocos2d::Vec2 polarOffset(float degrees, float radius)
{
    const float a = static_cast<float>(degrees * 3.141592653589793 / 180.0);
    return cocos2d::Vec2(std::cos(a) * radius, std::sin(a) * radius);
}

std::string sizeText(const int& width, const int& height) { return toString(width) + " x " + toString(height); }

std::string countText(int value) { return value > 9999 ? std::string("9999+") : toString(value); }

void ringSlotOffsets(std::vector<cocos2d::Vec2>& out, int count, float baseAngle, float radius)
{
    struct Slot {
        float angle;
        float radiusFactor;
    };
    static const Slot slots[] = {{20.0f, 1.0f}, {60.0f, 1.0f}, {100.0f, 1.0f},
                                 {60.0f, 0.3f}, {-20.0f, 0.7f}, {140.0f, 0.7f}};
    const int places = std::min(count, static_cast<int>(sizeof(slots) / sizeof(slots[0])));
    for (int i = 0; i < places; ++i)
        out.push_back(polarOffset(baseAngle + slots[i].angle, radius * slots[i].radiusFactor));
}

cocos2d::Vec2 placeInWindow(const cocos2d::Vec2& anchor, const cocos2d::Size& size, const cocos2d::Size& margin,
                            const cocos2d::Vec2& offset)
{
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    const cocos2d::Size m(margin.width * window.width, margin.height * window.height);
    const cocos2d::Vec2 centre(anchor.x * window.width, anchor.y * window.height);
    float x = centre.x - size.width / 2.0f - m.width;
    float y = centre.y - size.height / 2.0f - m.height;
    float w = size.width + 2.0f * m.width;
    float h = size.height + 2.0f * m.height;
    keepInside(x, w, window.width);
    keepInside(y, h, window.height);
    return cocos2d::Vec2(x + w / 2.0f, y + h / 2.0f) + offset;
}

cocos2d::Rect keepClearOfCorner(cocos2d::Rect box, const cocos2d::Rect& corner, float foot, float gap, float drift)
{
    if (corner.size.width <= 0.0f || corner.size.height <= 0.0f || box.size.height <= 0.0f)
        return box;
    const float ceiling = corner.getMinY() - gap;
    // How far from its middle the box reaches.
    const float reachX = 0.5f * box.size.width + drift;
    const float reachY = 0.5f * box.size.height + drift;
    const cocos2d::Vec2 middle(box.getMidX(), box.getMidY());
    const bool beside =
        middle.x + reachX + gap <= corner.getMinX() || middle.x - reachX - gap >= corner.getMaxX();
    if (beside || middle.y + reachY <= ceiling)
        return box;
    const float lowest = std::min(foot, middle.y - reachY);
    if (ceiling - 2.0f * reachY >= lowest) {
        box.origin.y = ceiling - reachY - 0.5f * box.size.height;
        return box;
    }
    // Shrunk about its middle, keeping its proportions.
    const float height = std::max(ceiling - lowest - 2.0f * drift, 0.0f);
    const float width = box.size.width * height / box.size.height;
    const float y = 0.5f * (ceiling + lowest);
    return cocos2d::Rect(middle.x - 0.5f * width, y - 0.5f * height, width, height);
}
