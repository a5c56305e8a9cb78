#include "app/ScreenUtils.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Transition.h"

std::string toUpper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

namespace {

// The widest shape the menus were laid out for, width to height.
constexpr float widestLayoutWidth = 16.0f;
constexpr float widestLayoutHeight = 9.0f;

} // namespace

cocos2d::Size layoutBox()
{
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    return cocos2d::Size(std::min(win.width, win.height * widestLayoutWidth / widestLayoutHeight), win.height);
}

float windowDiagonal()
{
    // A window wider than 16:9 (21:9 and beyond) measures the menus by the
    // 16:9 box that fits in it: the pages keep their size against the
    // height and stand centred with room at either side, instead of running
    // past the top and the foot. Shapes up to 16:9 keep their own diagonal.
    const cocos2d::Size box = layoutBox();
    return std::sqrt(box.width * box.width + box.height * box.height);
}

cocos2d::Vec2 fractionToDiagonalUnits(const cocos2d::Vec2& fraction)
{
    cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    float d = windowDiagonal();
    if (d <= 0.0f)
        return cocos2d::Vec2::ZERO; // no window yet
    return cocos2d::Vec2(fraction.x * win.width / d, fraction.y * win.height / d);
}

cocos2d::Size pointsToDiagonalUnits(const cocos2d::Size& size)
{
    float d = windowDiagonal();
    if (d <= 0.0f)
        return cocos2d::Size::ZERO;
    return cocos2d::Size(size.width / d, size.height / d);
}

void popSceneWithCrossFade(cocos2d::Director* director, float duration)
{
    if (!director)
        return;
    director->popSceneWithTransition([duration](cocos2d::Scene* below) -> cocos2d::Scene* {
        return cocos2d::TransitionCrossFade::create(duration, below);
    });
}
