#include "world/GameObject.h"

#include <array>

#include <box2d/box2d.h>

namespace {
// Ids are never reused, not between arenas nor after a restart.
unsigned int nextObjectId = 1;
uint64_t listenersMade = 0;
} // namespace

uint64_t GameObjectActionListener::nextSerial() { return ++listenersMade; }

GameObject::GameObject(GameDirector* director_, int type_, int traits_)
    : director(director_), id(nextObjectId++), traits(traits_), type(type_)
{
}

GameObject::~GameObject()
{
    // The controllers were released by onRemovedFromWorld; an object that
    // never was in the world still lets go of what it holds.
    for (GameObjectController* controller : controllers) {
        controller->detach(this);
        controller->release();
    }
}

bool GameObject::insertController(GameObjectController* controller)
{
    if (!controller || !controllers.insert(controller).second)
        return false;
    controller->retain();
    return true;
}

void GameObject::updateControllers(float dt)
{
    // Steps to the next one made later, so a controller that leaves the
    // set meanwhile does not upset the walk.
    for (auto it = controllers.begin(); it != controllers.end();) {
        GameObjectController* controller = *it;
        const uint64_t serial = controller->getSerial();
        controller->update(this, dt);
        it = controllers.upper_bound(serial);
    }
}

void GameObject::addActionListener(GameObjectActionListener* listener)
{
    if (!actionListeners)
        actionListeners = std::make_unique<ListenerSet>();
    actionListeners->insert(listener);
}

void GameObject::removeActionListener(GameObjectActionListener* listener)
{
    if (actionListeners)
        actionListeners->erase(listener);
}

bool GameObject::hasActionListener(GameObjectActionListener* listener) const
{
    return actionListeners && actionListeners->count(listener) != 0;
}

float GameObject::getRadius() { return 0.0f; }
bool GameObject::isStunned() { return false; }
bool GameObject::isEnabled() { return true; }
bool GameObject::isHidden() { return hasTrait(ObjectTrait::HIDEABLE) && hidden; }
int GameObject::getContactDamage(int) { return 0; }
void GameObject::interpolate(float) {}

void GameObject::updateVisibility(const cocos2d::Rect& view)
{
    if (isHidden())
        return;
    const float r = getRadius();
    if (!(r > 0.0f))
        return;
    const cocos2d::Rect square(getPositionX() - r, getPositionY() - r, 2.0f * r, 2.0f * r);
    setVisible(view.intersectsRect(square));
}

void GameObject::onRemovedFromWorld()
{
    // Take the set first: a controller's detach must not see a half-walked set.
    ControllerSet held;
    held.swap(controllers);
    for (GameObjectController* controller : held) {
        controller->detach(this);
        controller->release();
    }
}

void GameObject::onAddedToWorld() {}
void GameObject::onDestroy() {}
void GameObject::onSplit() {}
void GameObject::onStun(float) {}
void GameObject::setEnabled(bool) {}
void GameObject::onChildSpawned(int, bool) {}

void GameObject::setHidden(bool hide)
{
    hidden = hide;
    setVisible(!hide);
}

void GameObject::onContact(b2Fixture*, int, int, const cocos2d::Vec2&, const cocos2d::Vec2&) {}
bool GameObject::wantsContactPoint() const { return true; }
void GameObject::reset() {}

void GameObject::fireContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                             const cocos2d::Vec2& point)
{
    notifyActionListeners(&GameObjectActionListener::onCollision, otherId, otherType, relativeVelocity, point);
    onContact(ownFixture, otherId, otherType, relativeVelocity, point);
}

void GameObject::fireDestroy()
{
    notifyActionListeners(&GameObjectActionListener::onDestroyed);
    onDestroy();
}

void GameObject::fireStun(float duration)
{
    notifyActionListeners(&GameObjectActionListener::onStunned, duration);
    onStun(duration);
}

void GameObject::fireEnabled(bool enabled)
{
    setEnabled(enabled);
    notifyActionListeners(&GameObjectActionListener::onEnabledChanged, enabled);
}

void GameObject::fireHidden(bool hide)
{
    setHidden(hide);
    notifyActionListeners(&GameObjectActionListener::onVisibilityChanged, !hide);
}

void GameObject::fireSplit()
{
    notifyActionListeners(&GameObjectActionListener::onSplit);
    onSplit();
}

void GameObject::fireSpawned(int childId, const Spec* spec)
{
    onChildSpawned(childId, true);
    notifyActionListeners(&GameObjectActionListener::onSpawned, childId, spec);
}

int GameObject::Spec::createSpawned(GameDirector*, int) const { return 0; }

bool GameObject::Spec::bodyReach(BodyReach&) const { return false; }
int GameObject::Spec::create(GameDirector*) const { return 0; }

namespace {

// The game object `ref` is, or null. Whether a kind of engine object is a
// game object never changes, so each kind's answer is kept in a small
// direct-mapped table keyed by its type; a dynamic_cast settles a kind
// when it is first seen (or has been pushed out by another kind).
// Main thread only, as are the bodies.
GameObject* asGameObject(cocos2d::Ref* ref)
{
    if (!ref)
        return nullptr;
    struct Kind {
        const std::type_info* type = nullptr;
        bool isGameObject = false;
    };
    static std::array<Kind, 64> kinds;
    const std::type_info* type = &typeid(*ref);
    Kind& kind = kinds[(reinterpret_cast<uintptr_t>(type) >> 4) % kinds.size()];
    if (kind.type != type) {
        kind.type = type;
        kind.isGameObject = dynamic_cast<GameObject*>(ref) != nullptr;
    }
    return kind.isGameObject ? static_cast<GameObject*>(ref) : nullptr;
}

} // namespace

GameObject* gameObjectOfBody(b2Body* body)
{
    if (!body)
        return nullptr;
    auto* node = reinterpret_cast<cocos2d::Node*>(body->GetUserData().pointer);
    if (!node)
        return nullptr;
    return asGameObject(node->getUserObject());
}

void interpolateNodeTransform(cocos2d::Node* node, b2Body* body, const cocos2d::Vec2& previousPosition, float alpha,
                              float previousRotation)
{
    if (!node || !body || body->GetType() != b2_dynamicBody)
        return;
    const float beta = 1.0f - alpha;
    const b2Vec2& p = body->GetPosition();
    node->setPosition(previousPosition.x * alpha + p.x * beta, previousPosition.y * alpha + p.y * beta);
    node->setRotation(previousRotation * alpha + (-body->GetAngle() * kDegreesPerRadian) * beta);
}
