#pragma once

#include "Layer.h"

class GameDirector;

// The row of health pips in the HUD's top-left corner. For now it only keeps
// the player's health (health + extra health + fraction, as the player
// reports it); the HUD fills in the pips and their animations later.
class HealthBarLayer : public cocos2d::Layer {
public:
    static HealthBarLayer* create(GameDirector* director);
    bool init() override;

    // The player's health as a float; the same value twice does nothing.
    void setHealth(float health);
    float getHealth() const { return health; }

    explicit HealthBarLayer(GameDirector* director);

private:
    GameDirector* director;
    float health = 0.0f;
};
