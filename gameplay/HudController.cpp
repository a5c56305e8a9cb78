#include "gameplay/HudController.h"

#include <cmath>

#include "Node.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HealthBarLayer.h"
#include "world/GameObjectManager.h"

namespace {
// Notification states the popup callbacks hear.
constexpr int kSlideIn = 1;
constexpr int kSlideOut = 3;
} // namespace

HudController::HudController(GameDirector* director_) : director(director_) {}

HudController::~HudController()
{
    clear();
    cocos2d::safeRelease(worldLayer);
}

void HudController::setManager(GameObjectManager* newManager)
{
    if (manager == newManager)
        return;
    if (manager) {
        manager->removeActionListener(this);
        manager->release();
    }
    manager = newManager;
    if (manager) {
        manager->retain();
        manager->addActionListener(this);
    }
}

void HudController::setWorldLayer(GameWorldLayer* newLayer)
{
    cocos2d::safeRetain(newLayer);
    cocos2d::safeRelease(worldLayer);
    worldLayer = newLayer;
}

void HudController::init(cocos2d::Node* newLayer, const cocos2d::Size& newSize)
{
    cocos2d::safeRetain(newLayer);
    cocos2d::safeRelease(layer);
    layer = newLayer;
    size = newSize;
    if (!healthBar) {
        healthBar = HealthBarLayer::create(director);
        if (healthBar) {
            healthBar->retain();
            const float unit = std::sqrt(size.width * size.width + size.height * size.height) * 0.005f;
            healthBar->setPosition(cocos2d::Vec2(unit, size.height - unit));
            if (layer)
                layer->addChild(healthBar, 10);
        }
    }
}

void HudController::update(float) {}

void HudController::clear()
{
    // Leaving the manager's listeners keeps a cleared HUD from hearing a
    // run it no longer shows.
    if (manager) {
        manager->removeActionListener(this);
        manager->release();
        manager = nullptr;
    }
    indicators.clear();
    if (layer)
        layer->removeAllChildren();
    cocos2d::safeRelease(layer);
    cocos2d::safeRelease(healthBar);
    shownTotal = 0;
}

void HudController::onScore(long total, long, const cocos2d::Vec2*) { shownTotal = total; }

void HudController::flashDamage() { ++damageFlashes; }

void HudController::showPopup(Popup*, NotificationStateCallback first, NotificationStateCallback second, bool)
{
    // No notification is shown yet: the popup slides in and out at once, so
    // slow motion is started and its way back is queued straight away.
    if (first)
        first(nullptr, kSlideIn);
    if (second)
        second(nullptr, kSlideOut);
}

bool HudController::addIndicator(int id, bool)
{
    if (!manager || !manager->getObject(id))
        return false;
    indicators.insert(id);
    return true;
}

void HudController::removeIndicator(int id) { indicators.erase(id); }

void HudController::setNotificationsHeld(bool held) { notificationsHeld = held; }

void HudController::onSchemeAvailable(int schemeId) { offeredScheme = schemeId; }

void HudController::onSchemeActivated(int schemeId)
{
    activatedScheme = schemeId;
    offeredScheme = 0;
}

void HudController::onSchemeLost(int schemeId)
{
    // The master scheme locks control until any device is pressed; the
    // notice that pauses the run and hands control back comes with the HUD.
    lostScheme = schemeId;
}

void HudController::onDestroyed(int id) { removeIndicator(id); }
