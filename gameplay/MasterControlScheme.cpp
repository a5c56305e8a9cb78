#include "gameplay/MasterControlScheme.h"

#include <set>

#include "gameplay/JoypadControlScheme.h"
#include "gameplay/KeyboardControlScheme.h"
#include "gameplay/MouseControlScheme.h"
#include "objects/PlayerController.h"
#include "resources/Popups.h"

namespace {

// Every master alive, for the hints that name the device in use.
std::set<MasterControlScheme*>& liveMasters()
{
    static std::set<MasterControlScheme*> masters;
    return masters;
}

// The device in control of the director's player: the master whose target
// belongs to that director.
int schemeInUse(GameDirector* director)
{
    for (MasterControlScheme* master : liveMasters()) {
        PlayerController* target = master->getTarget();
        if (target && target->getDirector() == director)
            return master->getActiveSourceId();
    }
    return 0;
}

} // namespace

MasterControlScheme::MasterControlScheme(MasterControlSchemeListener* listener_)
    : ControlScheme(ControlSchemeId::NONE, nullptr), listener(listener_)
{
    for (ControlScheme* scheme : {static_cast<ControlScheme*>(new KeyboardControlScheme(this)),
                                  static_cast<ControlScheme*>(new MouseControlScheme(this)),
                                  static_cast<ControlScheme*>(new JoypadControlScheme(this))})
        schemes[scheme->getSourceId()] = scheme;
    liveMasters().insert(this);
    controlSchemeInUse = schemeInUse;
}

MasterControlScheme::~MasterControlScheme()
{
    liveMasters().erase(this);
    for (auto& entry : schemes)
        entry.second->release();
    schemes.clear();
}

void MasterControlScheme::setTarget(PlayerController* target_)
{
    if (target_ != target) {
        target = target_;
        reset();
    }
    if (activeScheme)
        activeScheme->setTarget(target);
}

void MasterControlScheme::reset() { locked = false; }

void MasterControlScheme::setEnabled(bool enabled_)
{
    enabled = enabled_;
    for (auto& entry : schemes)
        entry.second->setEnabled(enabled_);
}

void MasterControlScheme::update(float dt)
{
    if (running && activeScheme)
        activeScheme->update(dt);
}

void MasterControlScheme::pause()
{
    if (!running)
        return;
    unscheduleUpdate();
    cocos2d::Node::pause();
    running = false;
}

void MasterControlScheme::resume()
{
    if (running)
        return;
    scheduleUpdateWithPriority(100);
    cocos2d::Node::resume();
    running = true;
}

void MasterControlScheme::switchTo(ControlScheme* scheme)
{
    if (scheme == activeScheme)
        return;
    if (activeScheme)
        activeScheme->setTarget(nullptr);
    activeScheme = lastScheme = scheme;
    if (!scheme)
        return;
    locked = false;
    if (listener)
        listener->onSchemeActivated(scheme->getSourceId());
    scheme->setTarget(target);
}

void MasterControlScheme::switchToSource(int sourceId) { switchTo(getScheme(sourceId)); }

ControlScheme* MasterControlScheme::getScheme(int sourceId) const
{
    auto it = schemes.find(sourceId);
    return it == schemes.end() ? nullptr : it->second;
}

int MasterControlScheme::getActiveSourceId() const { return activeScheme ? activeScheme->getSourceId() : 0; }

void MasterControlScheme::onActivity(ControlScheme* scheme)
{
    if (locked || !scheme || scheme->getTarget() || scheme == lastScheme)
        return;
    lastScheme = scheme;
    if (listener)
        listener->onSchemeAvailable(scheme->getSourceId());
}

void MasterControlScheme::onPress(ControlScheme* scheme)
{
    if (locked) {
        switchTo(scheme);
        locked = false;
        return;
    }
    if (!scheme || scheme->getTarget())
        return;
    if (scheme == lastScheme)
        switchTo(scheme);
    else
        onActivity(scheme);
}

void MasterControlScheme::onLost(ControlScheme* scheme)
{
    if (!scheme || scheme != activeScheme)
        return;
    locked = true;
    switchTo(nullptr);
    if (listener)
        listener->onSchemeLost(scheme->getSourceId());
}
