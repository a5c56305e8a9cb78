#include "world/GameObjectManager.h"

namespace {
// What the world is left listening to once the manager has gone.
b2ContactListener quietListener;
} // namespace

GameObjectManager::GameObjectManager(GameDirector* director_)
    : director(director_), worldLayer(director_ ? director_->getWorldLayer() : nullptr),
      world(director_ ? director_->getWorld() : nullptr)
{
    cocos2d::safeRetain(worldLayer);
    if (world)
        world->SetContactListener(this);
}

GameObjectManager::~GameObjectManager()
{
    clear();
    // The world outlives the manager: it must not call into a freed listener.
    if (world && world->GetContactManager().m_contactListener == this)
        world->SetContactListener(&quietListener);
    cocos2d::safeRelease(worldLayer);
}

GameObject* GameObjectManager::getObject(int id) const
{
    if (id <= 0)
        return nullptr;
    auto it = objects.find(static_cast<unsigned int>(id));
    return it == objects.end() ? nullptr : it->second;
}

void GameObjectManager::forEachObject(const std::function<void(GameObject*)>& fn)
{
    for (auto it = objects.begin(); it != objects.end();) {
        const unsigned int id = it->first;
        fn(it->second);
        it = objects.upper_bound(id);
    }
}

void GameObjectManager::addActionListener(GameObjectActionListener* listener) { actionListeners.insert(listener); }

void GameObjectManager::removeActionListener(GameObjectActionListener* listener) { actionListeners.erase(listener); }

// ---- commands ----

bool GameObjectManager::removeObject(int id)
{
    GameObject* object = getObject(id);
    if (!object)
        return false;
    // Bodies can't go while the world steps; the next update takes it.
    if (updating || (world && world->IsLocked())) {
        removalQueue.insert(object);
        return true;
    }
    runRemovalSteps(object);
    return true;
}

void GameObjectManager::runRemovalSteps(GameObject* object)
{
    // Queued once more meanwhile (a hook asked again): this is its removal.
    removalQueue.erase(object);
    destroyedIds.erase(object->getId());
    // Held until the end, whatever the hooks and the layer let go of.
    object->retain();
    object->onRemovedFromWorld();
    auto it = objects.find(object->getId());
    if (it != objects.end() && it->second == object) {
        objects.erase(it);
        object->release();
    }
    if (object->getParent())
        object->getParent()->removeChild(object, true);
    object->release();
}

bool GameObjectManager::destroyObject(int id)
{
    GameObject* object = getObject(id);
    if (!object || !object->hasTrait(ObjectTrait::DESTROYABLE))
        return false;
    // An object dies once: listeners count kills and live drones by it.
    if (removalQueue.count(object) || !destroyedIds.insert(object->getId()).second)
        return false;
    object->retain(); // a listener or the hook may remove it
    notifyActionListeners(&GameObjectActionListener::onDestroyed, id);
    object->notifyActionListeners(&GameObjectActionListener::onDestroyed);
    object->onDestroy();
    object->release();
    return true;
}

bool GameObjectManager::splitObject(int id)
{
    GameObject* object = getObject(id);
    if (!object || !object->hasTrait(ObjectTrait::SPLITTABLE))
        return false;
    object->retain();
    notifyActionListeners(&GameObjectActionListener::onSplit, id);
    object->notifyActionListeners(&GameObjectActionListener::onSplit);
    object->onSplit();
    object->release();
    return true;
}

bool GameObjectManager::setObjectEnabled(int id, bool enabled)
{
    GameObject* object = getObject(id);
    if (!object || !object->hasTrait(ObjectTrait::SWITCHABLE) || object->isEnabled() == enabled)
        return false;
    object->retain();
    object->setEnabled(enabled);
    object->notifyActionListeners(&GameObjectActionListener::onEnabledChanged, enabled);
    notifyActionListeners(&GameObjectActionListener::onEnabledChanged, id, enabled);
    object->release();
    return true;
}

bool GameObjectManager::setObjectVisible(int id, bool visible)
{
    GameObject* object = getObject(id);
    if (!object || !object->hasTrait(ObjectTrait::HIDEABLE) || object->isHidden() != visible)
        return false;
    object->retain();
    object->setHidden(!visible);
    object->notifyActionListeners(&GameObjectActionListener::onVisibilityChanged, visible);
    notifyActionListeners(&GameObjectActionListener::onVisibilityChanged, id, visible);
    object->release();
    return true;
}

// ---- per step ----

void GameObjectManager::update(float dt)
{
    updating = true;
    // Objects filed during the walk have larger ids and are updated in it;
    // those whose removal is asked for stay in the map until the end.
    forEachObject([dt](GameObject* object) { object->update(dt); });
    processContacts();
    // Removals may queue more removals (a hook removing another object).
    while (!removalQueue.empty()) {
        std::set<GameObject*> queue;
        queue.swap(removalQueue);
        for (GameObject* object : queue)
            runRemovalSteps(object);
    }
    updating = false;
}

void GameObjectManager::clear()
{
    for (auto& entry : namedControllers)
        entry.second->release();
    namedControllers.clear();
    endedContacts.clear();
    contacts.clear();
    for (auto& entry : objects)
        removalQueue.insert(entry.second);
    while (!removalQueue.empty()) {
        std::set<GameObject*> queue;
        queue.swap(removalQueue);
        for (GameObject* object : queue)
            runRemovalSteps(object);
    }
}

// ---- contacts ----

GameObjectManager::BodyPair GameObjectManager::makePair(b2Body* a, b2Body* b)
{
    return std::less<b2Body*>()(a, b) ? BodyPair(a, b) : BodyPair(b, a);
}

void GameObjectManager::BeginContact(b2Contact* contact)
{
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    GameObject* objectA = gameObjectOfBody(a);
    GameObject* objectB = gameObjectOfBody(b);
    if (!objectA || !objectB)
        return;
    if (!objectA->hasTrait(ObjectTrait::COLLIDABLE) && !objectB->hasTrait(ObjectTrait::COLLIDABLE))
        return;
    const BodyPair key = makePair(a, b);
    // Touching again before the queued end was worked off: keep the pair.
    endedContacts.erase(key);
    contacts[key].push_back(contact);
}

void GameObjectManager::EndContact(b2Contact* contact)
{
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    auto it = contacts.find(makePair(a, b));
    if (it == contacts.end())
        return;
    // One fixture pair of several may end: the pair goes when none touches.
    ContactList& list = it->second;
    for (auto c = list.begin(); c != list.end(); ++c) {
        if (*c == contact) {
            list.erase(c);
            break;
        }
    }
    if (list.empty())
        dropContact(a, b);
}

void GameObjectManager::dropContact(b2Body* a, b2Body* b)
{
    const BodyPair key = makePair(a, b);
    if (updating)
        endedContacts.insert(key);
    else
        contacts.erase(key);
}

void GameObjectManager::processContacts()
{
    for (auto& entry : contacts) {
        if (endedContacts.count(entry.first) || entry.second.empty())
            continue;
        dispatchContact(entry.second.back());
    }
    for (const BodyPair& key : endedContacts) {
        auto it = contacts.find(key);
        if (it != contacts.end() && it->second.empty())
            contacts.erase(it);
    }
    endedContacts.clear();
}

void GameObjectManager::dispatchContact(b2Contact* contact)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    GameObject* objectA = gameObjectOfBody(bodyA);
    GameObject* objectB = gameObjectOfBody(bodyB);
    if (!objectA || !objectB)
        return;

    b2Vec2 point;
    if (contact->GetManifold()->pointCount > 0) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        point = manifold.points[0];
    } else {
        // An overlap with a sensor has no manifold point: take the middle
        // of the two bodies.
        point = 0.5f * (bodyA->GetWorldCenter() + bodyB->GetWorldCenter());
    }
    const b2Vec2 relative = bodyA->GetLinearVelocityFromWorldPoint(point) - bodyB->GetLinearVelocityFromWorldPoint(point);
    const cocos2d::Vec2 at(point.x, point.y);
    const cocos2d::Vec2 velocity(relative.x, relative.y);
    const int idA = static_cast<int>(objectA->getId());
    const int idB = static_cast<int>(objectB->getId());
    const int typeA = objectA->getType();
    const int typeB = objectB->getType();

    if (objectA->hasTrait(ObjectTrait::COLLIDABLE)) {
        notifyActionListeners(&GameObjectActionListener::onCollision, idA, idB, typeB, velocity, at);
        objectA->notifyActionListeners(&GameObjectActionListener::onCollision, idB, typeB, velocity, at);
        objectA->onContact(fixtureA, idB, typeB, velocity, at);
    }
    if (objectB->hasTrait(ObjectTrait::COLLIDABLE)) {
        notifyActionListeners(&GameObjectActionListener::onCollision, idB, idA, typeA, -velocity, at);
        objectB->notifyActionListeners(&GameObjectActionListener::onCollision, idA, typeA, -velocity, at);
        objectB->onContact(fixtureB, idA, typeA, -velocity, at);
    }
}
