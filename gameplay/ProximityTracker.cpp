#include "gameplay/ProximityTracker.h"

#include <cfloat>
#include <cmath>

#include "effects/NearMissEffect.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/Scoreboard.h"
#include "world/BodyGeometry.h"
#include "world/GameObjectManager.h"
#include "world/WorldQuery.h"

ProximityTracker::ProximityTracker(Scoreboard* scoreboard_, const Config& config_)
    : config(config_), scoreboard(scoreboard_)
{
    reset();
}

ProximityTracker::~ProximityTracker()
{
    records.clear();
    cocos2d::safeRelease(objectManager);
    cocos2d::safeRelease(worldLayer);
}

void ProximityTracker::setObjectManager(GameObjectManager* manager)
{
    cocos2d::safeRetain(manager);
    cocos2d::safeRelease(objectManager);
    objectManager = manager;
}

void ProximityTracker::setWorldLayer(GameWorldLayer* layer)
{
    cocos2d::safeRetain(layer);
    cocos2d::safeRelease(worldLayer);
    worldLayer = layer;
}

void ProximityTracker::reset()
{
    comboMultiplier = 1.0f;
    comboTimer = 0.0f;
    accumulator = 0.0f;
    pointsAwarded = 0;
    records.clear();
    query.reset();
}

void ProximityTracker::trackPlayer(int playerId)
{
    GameObject* player = objectManager ? objectManager->getObject(playerId) : nullptr;
    if (!player || player->getType() != ObjectType::PLAYER)
        return;
    query = std::make_unique<WorldQuery>(player->getBody());
    query->typeFilter = ObjectType::DRONE;
    query->size.set(2.0f * config.proximityHalfExtent, 2.0f * config.proximityHalfExtent);
    playerRadius = player->getBody() ? getBodyRadius(player->getBody()) : 0.0f;
}

void ProximityTracker::update(float dt)
{
    if (!query || !query->selfBody || !objectManager)
        return;
    if (comboTimer > 0.0f) {
        comboTimer -= dt;
        if (comboTimer < 0.0f)
            comboMultiplier = 1.0f;
    }
    b2Body* playerBody = query->selfBody;
    query->clearResults();
    query->getCenter();
    query->run(playerBody->GetWorld());

    // Proximity points: the square of the drones around, stunned ones too.
    const double n = static_cast<double>(query->bodies.size());
    accumulator = static_cast<float>(accumulator + n * n * 0.05);
    if (accumulator > static_cast<float>(pointsAwarded + 1)) {
        const int delta = static_cast<int>(accumulator - static_cast<float>(pointsAwarded));
        pointsAwarded += delta;
        scoreboard->addScore(ScoreCategory::PROXIMITY, delta, nullptr);
    }

    std::map<int, std::shared_ptr<TrackingData>> kept;
    const b2Vec2 playerOrigin = playerBody->GetPosition();
    // The drones in the order they were made (ids count up), not by where
    // their bodies lie in memory: the near misses of one frame are scored,
    // and their marks made, in the same order in every run. A drone is
    // followed by its own body.
    for (unsigned int droneId : query->objectIds) {
        const int id = static_cast<int>(droneId);
        GameObject* object = objectManager->getObject(id);
        b2Body* body = object ? object->getBody() : nullptr;
        // A stunned drone earns proximity but neither keeps nor starts a record.
        if (!body || !query->bodies.count(body) || object->isStunned())
            continue;
        std::shared_ptr<TrackingData> record;
        auto it = records.find(id);
        if (it != records.end()) {
            record = it->second;
            records.erase(it);
        } else {
            record = std::make_shared<TrackingData>();
            record->minSurfaceDistance = FLT_MAX;
            record->droneRadius = getBodyRadius(body);
        }

        const b2Vec2 origin = body->GetPosition();
        const float d = b2Distance(playerOrigin, origin);
        if (record->centreRuns.empty()) {
            record->lastCentreDistance = record->runStartDistance = d;
            record->nearMissPoint.set(origin.x, origin.y);
            record->centreRuns.push_back(0.0f);
        } else {
            auto sign = [](float x) { return x > 0.0f ? 1 : -1; };
            const float last = record->lastCentreDistance;
            if (sign(d - last) == sign(last - record->runStartDistance)) {
                record->centreRuns.back() = d - record->runStartDistance;
            } else {
                record->centreRuns.push_back(d - last);
                record->runStartDistance = last;
            }
            record->lastCentreDistance = d;
        }

        if (d - playerRadius - record->droneRadius < config.surfaceCheckDistance) {
            const b2DistanceOutput out = computeBodyDistance(playerBody, body);
            if (out.distance >= 0.0f && out.distance < record->minSurfaceDistance) {
                record->minSurfaceDistance = out.distance;
                const b2Vec2 mid = 0.5f * (out.pointA + out.pointB);
                record->nearMissPoint.set(mid.x, mid.y);
                const b2Vec2 away = out.pointA - out.pointB;
                record->nearMissAngle = std::atan2(away.y, away.x) + b2_pi;
            }
        }

        const float runLength = config.nearMissRunLength;
        bool approached = false, retreated = false;
        for (float run : record->centreRuns) {
            approached = approached || run < -runLength;
            retreated = retreated || run > runLength;
        }
        if (record->minSurfaceDistance < config.nearMissDistance && !record->nearMissAwarded &&
            record->lastCentreDistance - record->runStartDistance > runLength && record->centreRuns.size() > 1 &&
            approached && retreated) {
            scoreboard->addScore(ScoreCategory::NEAR_MISSES, static_cast<int>(comboMultiplier * 50.0f), nullptr);
            scoreboard->addStat(ScoreStat::NEAR_MISSES, 1.0f);
            comboTimer = config.comboDuration;
            comboMultiplier += 1.0f;
            if (effectsManager)
                effectsManager->create<NearMissEffect>(record->nearMissPoint, record->nearMissAngle);
            record->nearMissAwarded = true;
        }
        kept[id] = record;
    }
    records.swap(kept);
}

void ProximityTracker::onDestroyed(int id)
{
    scoreboard->addStat(ScoreStat::KILLS, 1.0f);
    scoreboard->addScore(ScoreCategory::KILLS, 1, nullptr);
    GameObject* object = objectManager ? objectManager->getObject(id) : nullptr;
    if (object && object->isStunned()) {
        scoreboard->addStat(ScoreStat::STUN_KILLS, 1.0f);
        scoreboard->addScore(ScoreCategory::STUN_KILLS, 1, nullptr);
    }
}

void ProximityTracker::onSpawned(int, int objectId, const GameObject::Spec*)
{
    if (GameObject* object = objectManager ? objectManager->getObject(objectId) : nullptr)
        object->addActionListener(this);
}
