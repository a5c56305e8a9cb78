#include "objects/BurstBehaviour.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "app/AudioManager.h"
#include "effects/BurstChargeEffect.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/Scoreboard.h"
#include "objects/Player.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

using cocos2d::Vec2;

namespace {
// The charge sound is heard this far from the player.
constexpr float kSoundDistance = 150.0f;

void decay(BurstChargeEffect* effect)
{
    if (effect)
        effect->charge = effect->charge > 0.0f ? effect->charge * 0.9f : 0.0f;
}
} // namespace

void BurstBehaviour::AvoidanceBonusListener::onCollision(int, int, int otherType, const Vec2&, const Vec2&)
{
    if (otherType == ObjectType::PLAYER)
        touchedPlayer = true;
}

void BurstBehaviour::AvoidanceBonusListener::onDestroyed(int)
{
    if (touchedPlayer || !director)
        return;
    if (Scoreboard* scoreboard = director->getScoreboard())
        scoreboard->addScore(ScoreCategory::AVOID_DRONE_BURST, kDodgePoints, nullptr);
}

BurstBehaviour::State::~State()
{
    if (!avoidanceListener)
        return;
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (GameObject* drone = manager ? manager->getObject(droneId) : nullptr)
        drone->removeActionListener(avoidanceListener);
    delete avoidanceListener;
}

bool BurstBehaviour::update(GameObject* drone, DroneState& droneState, float dt)
{
    Player* player = findPlayer(drone);
    GameDirector* director = drone->getDirector();
    if (!player || !director)
        return true;
    State& state = stateOf<State>(droneState);
    if (!state.started) {
        state.started = true;
        state.director = director;
        state.droneId = static_cast<int>(drone->getId());
        if (SpecialEffectsManager* effects = director->getEffectsManager())
            state.chargeEffect = std::dynamic_pointer_cast<BurstChargeEffect>(
                effects->get(effects->create<BurstChargeEffect>(drone)));
        state.chargeTimer = spec.chargeTime;
        state.releaseTimer = spec.releaseDelay;
        state.lifeTimer = 0.0f;
    }
    const bool oneShot = spec.avoidanceTime > 0.0f;
    const Vec2 toPlayer = player->getPosition() - drone->getPosition();

    if (toPlayer.length() >= spec.triggerDistance) {
        state.chargeTimer = spec.chargeTime;
        state.releaseTimer = spec.releaseDelay;
        decay(state.chargeEffect.get());
    } else {
        const float old = state.chargeTimer;
        state.chargeTimer -= dt;
        if (BurstChargeEffect* effect = state.chargeEffect.get()) {
            const float target = 1.0f - std::max(state.chargeTimer / spec.chargeTime, 0.0f);
            if (effect->charge <= target)
                effect->charge = std::clamp(target, 0.0f, 1.0f); // rises at once
            else
                effect->charge = 0.9f * effect->charge + 0.1f * target; // falls smoothly
        }
        bool charged = true;
        if (old > 0.0f) {
            if (state.chargeTimer > 0.0f) {
                charged = false;
            } else {
                state.releaseTimer = spec.releaseDelay;
                playEffectAt(player->getPosition(), drone->getPosition(), oneShot ? &GAME_DRONE_BOOST : &GAME_DRONE_HOP,
                             1.0f, kSoundDistance);
            }
        }
        if (charged && state.chargeTimer <= 0.0f && (!oneShot || state.lifeTimer <= 0.0f)) {
            if (state.releaseTimer > 0.0f) {
                state.releaseTimer -= dt;
            } else {
                Vec2 direction = toPlayer;
                if (spec.aimAlongMotion && !droneState.force.isZero())
                    direction = droneState.force;
                b2Vec2 impulse(direction.x, direction.y);
                impulse.Normalize();
                impulse *= spec.burstImpulse;
                if (b2Body* body = drone->getBody())
                    body->ApplyLinearImpulse(impulse, body->GetWorldCenter(), true);
                state.chargeTimer = spec.chargeTime;
                if (!oneShot) {
                    if (state.chargeEffect)
                        state.chargeEffect->release(false);
                } else {
                    state.lifeTimer = spec.avoidanceTime;
                    if (state.chargeEffect)
                        state.chargeEffect->release(true);
                    state.chargeEffect.reset();
                    if (!state.avoidanceListener) {
                        state.avoidanceListener = new AvoidanceBonusListener(director);
                        drone->addActionListener(state.avoidanceListener);
                    }
                }
            }
        }
    }

    if (oneShot && state.lifeTimer > 0.0f) {
        state.lifeTimer -= dt;
        if (state.lifeTimer <= 0.0f) {
            if (GameObjectManager* manager = director->getObjectManager())
                manager->destroyObject(static_cast<int>(drone->getId()));
        }
    }
    return true;
}

void BurstBehaviour::skip(GameObject*, DroneState& droneState)
{
    if (auto* state = dynamic_cast<State*>(droneState.getBehaviourState(this)))
        decay(state->chargeEffect.get());
}
