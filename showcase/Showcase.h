#pragma once

#include "Scene.h"
#include "Sprite.h"

namespace showcase {

// A scene that exercises the engine: a scrolling tiled backdrop, a ring of
// tinted sprites turning and pulsing under actions, a drifting microbe,
// a polygon, a particle fountain, a title label, and (when `crossFades` is set) a cross-fade to
// the other colour variant every few seconds. Its centre always holds a
// white marker disc. Images are made in code, so it needs no data files;
// the title shows when the menu font can be found.
class ShowcaseScene : public cocos2d::Scene {
public:
    static ShowcaseScene* create(int variant = 0, bool crossFades = true);

    bool initShowcase(int variant, bool crossFades);
    void update(float dt) override;

    int getVariant() const { return _variant; }

    // Seconds each variant stays before fading to the other.
    static constexpr float kStaySeconds = 4.0f;
    static constexpr float kFadeSeconds = 1.0f;

private:
    int _variant = 0;
    bool _crossFades = true;
    float _shown = 0.0f;
    bool _leaving = false;
    cocos2d::SpriteExt* _backdrop = nullptr;
    cocos2d::Vec2 _scroll;
};

// The background colour of a variant (also what a corner of the frame shows
// apart from the faint backdrop).
cocos2d::Color4B backgroundColor(int variant);

} // namespace showcase
