#pragma once

#include <string>

#include "Geometry.h"
#include "Types.h"
#include "effects/GameObjectEffect.h"

namespace cocos2d {
class SpriteExt;
}

// One sprite circling a game object, as the parts that circle the player's
// microbe. Animators (the player's special move) change radiusFactor and
// speedFactor; the orbit reads them after the animators have run.
class OrbitingEffect : public GameObjectEffect {
public:
    // One orbiting sprite.
    class Spec {
    public:
        Spec() = default;
        Spec(float radius, std::string textureFileName, const cocos2d::Size& size, float angularSpeed,
             const cocos2d::Color3B& tint);
        Spec(const Spec&) = default;
        Spec& operator=(const Spec&) = default;
        virtual ~Spec() = default;

        float radius = 5.0f;        // world units
        float angularSpeed = 80.0f; // degrees per second; the sign gives the direction
        cocos2d::Size size{2.6f, 1.0f};
        std::string textureFileName;
        // Black leaves the sprite's own colours.
        cocos2d::Color3B tint = cocos2d::Color3B::BLACK;
    };

    // The sprite joins the node that holds `target`.
    OrbitingEffect(GameDirector* director, GameObject* target, Spec spec);
    ~OrbitingEffect() override;

    // Runs the animators, then moves the sprite on along its orbit.
    void update(float dt) override;
    void cleanup() override;

    const Spec& getSpec() const { return spec; }
    cocos2d::SpriteExt* getSprite() const { return sprite; }
    float getAngle() const { return angle; }
    float getAngularSpeed() const { return angularSpeed; }

    // Multiply the orbit radius and the angular speed; 1 at rest.
    float radiusFactor = 1.0f;
    float speedFactor = 1.0f;

private:
    Spec spec;
    float radius;
    float angularSpeed;                   // radians per second
    cocos2d::SpriteExt* sprite = nullptr; // retained
    float angle;                          // radians, where on the orbit the sprite is
};
