#pragma once

#include "objects/Sensor.h"

class Scoreboard;
namespace cocos2d {
class SpriteExt;
}

// A lymph node: a sensor area with a charge (its health) that the player
// drains by staying inside. While the player is inside and the zone is
// awake, health runs down and points build up, paid as "special zone bonus"
// about once a second; drained, it pays its "special zone finish" bonus,
// switches itself off and fades away. Empty, it regains health and falls
// back asleep. A zone of health 0 never finishes and only pays bonuses.
// Its decorations shrink and fade with the health left.
//
// Its description belongs to the arena and must outlive the zone.
class SpecialZone : public Sensor {
public:
    using Spec = SpecialZoneSpec;

    // Tags of the decoration layers.
    static constexpr int kOuterRingTag = 100;
    static constexpr int kInnerRingTag = 101;
    static constexpr int kCoreTag = 102;

    SpecialZone(GameDirector* director, const Spec& spec);
    ~SpecialZone() override;

    float getRadius() override;
    void setEnabled(bool enabled) override;
    void setHidden(bool hidden) override;
    void onDestroy() override;
    void reset() override;
    void update(float dt) override;

    void onObjectEntered(int objectId) override;
    void onObjectInside(int objectId) override;
    void onObjectLeft(int objectId) override;

    virtual void updateVisuals();
    virtual void objectEntered(GameObject* object);
    virtual void objectInside(GameObject* object);
    // `object` may be gone already (null): the zone still lets go of it.
    virtual void objectLeft(GameObject* object);

    // The share of health left: 0 for a zone that never finishes.
    float getFillFraction() const;
    float getHealth() const { return health; }
    float getWakeTimer() const { return wakeTimer; }
    float getBonusTimer() const { return bonusTimer; }
    float getPendingPoints() const { return pendingPoints; }
    bool isLoopSoundPlaying() const { return loopSoundPlaying; }
    bool isSoundEnabled() const { return soundEnabled; }
    bool isObjectInside() const { return insideFlag; }
    bool isInTransition() const { return inTransition; }
    int getDrainEffectId() const { return drainEffectId; }
    cocos2d::Node* getDecoration() const { return decoration; }
    cocos2d::SpriteExt* getWakeGlow() const { return wakeGlow; }

private:
    void startDrainEffect(GameObject* object);
    // The loop sound stops and the drain particles run out.
    void stopDraining();
    void dispatchToZone(int objectId, void (SpecialZone::*handler)(GameObject*));

    const Spec& spec;
    cocos2d::Node* decoration = nullptr;       // retained
    cocos2d::SpriteExt* bodySprite = nullptr;  // retained
    cocos2d::SpriteExt* wakeGlow = nullptr;
    float glowStrength = 0.7f;
    float health;
    float wakeTimer;
    float bonusTimer = 1.0f;
    float pendingPoints = 0.0f;
    int loopSoundId = 0;
    bool loopSoundPlaying = false;
    bool insideFlag = false;
    // By id: the object may go while it is inside.
    int insideObjectId = 0;
    int drainEffectId = 0;
    bool inTransition = false;
    Scoreboard* scoreboard;
    bool soundEnabled;
};
