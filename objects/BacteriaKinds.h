#pragma once

#include "app/BacteriaType.h"
#include "objects/Player.h"

class ChainBuilder;

// The three microbes the user plays: each sets its own numbers, body and
// pictures, grows its chains of linked bodies when it enters the world,
// loses parts of them when hit and animates its pictures every step.

// A long body with a tail and two side tails.
class BacteriaNormal : public Player {
public:
    class Spec : public Player::Spec {
    public:
        Spec(GravityBurstController::Spec contactBurst, SpecialActionController::Spec* specialActionSpec);
    };
    BacteriaNormal(GameDirector* director, const Player::Spec& spec);
    ~BacteriaNormal() override;
    void update(float dt) override;
    void onAddedToWorld() override;
    void takeDamage(int points) override;

    cocos2d::SpriteExt* bodyMain = nullptr; // retained, like the three below
    cocos2d::SpriteExt* frontEnd = nullptr;
    cocos2d::SpriteExt* rearEnd = nullptr;
    cocos2d::SpriteExt* specialIndicator = nullptr;
};

// A slim body with one long tail.
class BacteriaFast : public Player {
public:
    class Spec : public Player::Spec {
    public:
        Spec(GravityBurstController::Spec contactBurst, SpecialActionController::Spec* specialActionSpec);
    };
    BacteriaFast(GameDirector* director, const Player::Spec& spec);
    ~BacteriaFast() override;
    void update(float dt) override;
    void onAddedToWorld() override;
    void takeDamage(int points) override;

    cocos2d::SpriteExt* specialIndicator = nullptr; // retained
};

// A round body with nine tentacles.
class BacteriaSlow : public Player {
public:
    class Spec : public Player::Spec {
    public:
        Spec(GravityBurstController::Spec contactBurst, SpecialActionController::Spec* specialActionSpec);
    };
    BacteriaSlow(GameDirector* director, const Player::Spec& spec);
    ~BacteriaSlow() override;
    void update(float dt) override;
    void onAddedToWorld() override;
    void takeDamage(int points) override;

    cocos2d::SpriteExt* specialIndicator = nullptr; // retained
};
