#include "effects/ParticleVisibilityController.h"

#include "ParticleSystem.h"
#include "gameplay/GameWorldLayer.h"

ParticleVisibilityController::ParticleVisibilityController(cocos2d::ParticleSystem* particleSystem_,
                                                           GameWorldLayer* worldLayer_, float activeRadius_,
                                                           float visibleRadius_)
    : worldLayer(worldLayer_), particleSystem(particleSystem_),
      visible(particleSystem_ && particleSystem_->isVisible()), active(particleSystem_ && particleSystem_->isActive()),
      visibleRadius(visibleRadius_), activeRadius(activeRadius_),
      activeRect(0.0f, 0.0f, 2.0f * activeRadius_, 2.0f * activeRadius_),
      visibleRect(0.0f, 0.0f, 2.0f * visibleRadius_, 2.0f * visibleRadius_)
{
    cocos2d::safeRetain(particleSystem);
}

ParticleVisibilityController::~ParticleVisibilityController() { cocos2d::safeRelease(particleSystem); }

void ParticleVisibilityController::update()
{
    if (!particleSystem || !worldLayer)
        return;
    const cocos2d::Vec2 position = particleSystem->getPosition();
    activeRect.origin.set(position.x - activeRadius, position.y - activeRadius);
    const cocos2d::Rect view = worldLayer->getVisibleWorldRect();
    const bool near = activeRect.intersectsRect(view);
    if (!active && near) {
        // Back in reach: start over rather than where it stopped.
        particleSystem->resetSystem();
        active = true;
    } else if (active && !near) {
        particleSystem->stopSystem();
        active = false;
    }
    if (active || activeRadius <= visibleRadius) {
        visibleRect.origin.set(position.x - visibleRadius, position.y - visibleRadius);
        const bool seen = visibleRect.intersectsRect(view);
        if (!visible && seen) {
            particleSystem->setVisible(true);
            visible = true;
        } else if (visible && !seen) {
            particleSystem->setVisible(false);
            visible = false;
        }
    }
}
