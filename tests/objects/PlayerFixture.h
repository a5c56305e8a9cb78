#pragma once

// A run in play with the player microbe of a kind the shop built (with the
// boosters given), and the sounds played so far by name.

#include <memory>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "gameplay/HudController.h"
#include "objects/SpecialAbilitySets.h"

class PlayerFixture : public ObjectsFixture {
protected:
    void SetUp() override
    {
        ObjectsFixture::SetUp();
        gameDirector->getHud()->init(layer, cocos2d::Size(200, 200));
        gameDirector->setState(GameState::PLAYING, true);
    }
    void TearDown() override
    {
        objects()->clear();
        spec.reset();
        ObjectsFixture::TearDown();
    }

    // The player at (0, 0), made the director's player.
    Player* makePlayer(int kind, const std::vector<const Booster*>& boosters = {})
    {
        spec.reset(makeSpecialAbilitySpecs(kind, boosters));
        spec->position = cocos2d::Vec2(0, 0);
        const int id = spec->create(gameDirector.get());
        gameDirector->setPlayer(static_cast<unsigned int>(id));
        return dynamic_cast<Player*>(objects()->getObject(id));
    }
    int sounds(const std::string& name) const
    {
        int n = 0;
        for (const auto& sound : played())
            n += sound.first == name;
        return n;
    }

    std::unique_ptr<Player::Spec> spec;
};
