#include "app/ScreenUtils.h"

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

float windowDiagonal()
{
    cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    return std::sqrt(win.width * win.width + win.height * win.height);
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
