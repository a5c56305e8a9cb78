#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "Layer.h"
#include "Sprite.h"

class GameDirector;
class HealthBarLayer;

// One health pip of the row: a full point, or a partial one shown smaller
// and dimmer (fills go in thirds). Odd pips hang a little lower and are
// mirrored, so the row zig-zags.
class HealthPointNode : public cocos2d::SpriteExt {
public:
    using Callback = std::function<void()>;

    // Null when the image cannot be loaded.
    static HealthPointNode* create(HealthBarLayer* parent, int index);
    // A pip earned above the row (plasma), with its fill.
    static HealthPointNode* createBonus(HealthBarLayer* parent, int index, float fill);

    // Joins the bar and shows its fill at once.
    virtual void appear();
    // Without a callback it goes at once; with one it shrinks and fades,
    // leaves the bar, then calls back.
    virtual void disappear(Callback callback);
    // Shows `fill`: at once without a callback, animated with one (a bump,
    // or a flourish with a sound when the pip becomes full).
    virtual void animateChange(float fill, Callback callback);

    // The pip's scale for a fill: full, or 0.25 / 0.5 / 0.75 by thirds;
    // mirrored vertically on odd pips.
    cocos2d::Vec2 scaleForFill(float fill) const;
    // 160 full, else 64..160 across the current third.
    static uint8_t opacityForFill(float fill);

    int getIndex() const { return index; }
    float getFill() const { return fill; }

    HealthPointNode() = default;

protected:
    bool initWithIndex(HealthBarLayer* parent, int index, const std::string& image, float fill);

    int index = 0;
    float fill = 1.0f;
    int fillSteps = 3;
    HealthBarLayer* parent = nullptr; // not owned: the bar owns its pips
};

// The row of health pips in the HUD's top-left corner: one per point of
// the player's starting health, plus pips earned with plasma. Each new
// health value becomes a short chain of pip animations that run one after
// another.
class HealthBarLayer : public cocos2d::Layer {
public:
    using Step = std::function<void()>;

    static HealthBarLayer* create(GameDirector* director);
    bool init() override;

    // The player's health (health + extra health + plasma fraction); the
    // same value twice does nothing.
    void setHealth(float health);
    float getHealth() const { return health; }

    // Shows every pip's share of the stored health at once.
    void refreshPips();
    // Starts the next waiting step (the chain goes idle when none waits).
    void runNextStep();

    const std::vector<HealthPointNode*>& getPips() const { return pips; }
    // A step is running or waiting.
    bool isAnimating() const { return running || !steps.empty(); }

    explicit HealthBarLayer(GameDirector* director);
    ~HealthBarLayer() override;

private:
    // The steps; `health` is the stored health when they run.
    void dropLast();
    void dropFraction(float h);
    void reAddFraction();
    void addPip();
    void growLast();
    void updateLast();
    void finishStep();
    // Takes the last pip off the row (it stays on screen while it fades).
    HealthPointNode* takeLast();

    float health = 0.0f;
    GameDirector* director;
    std::vector<HealthPointNode*> pips; // retained, in row order
    std::deque<Step> steps;
    bool running = false;
};
