#include "world/GameObjectManager.h"

#include <algorithm>

#include "Log.h"

namespace {
// What the world is left listening to once the manager has gone.
b2ContactListener quietListener;

// Where two bodies touch and how fast each one's point moves against the
// other's. Worked out from the contact's manifold the first time someone
// who hears the contact wants it; zero vectors until then.
class ContactPoint {
public:
    explicit ContactPoint(b2Contact* contact_) : contact(contact_) {}

    void prepare(bool wanted)
    {
        if (wanted && !ready)
            compute();
    }
    // Asks only while the point is still to be worked out.
    template <class Asker>
    void prepareFor(const Asker& asker)
    {
        if (!ready && asker.wantsContactPoint())
            compute();
    }

    cocos2d::Vec2 point;
    cocos2d::Vec2 velocityOfA; // relative to B
    cocos2d::Vec2 velocityOfB; // relative to A

private:
    void compute()
    {
        ready = true;
        b2Body* bodyA = contact->GetFixtureA()->GetBody();
        b2Body* bodyB = contact->GetFixtureB()->GetBody();
        b2Vec2 at;
        if (contact->GetManifold()->pointCount > 0) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            at = manifold.points[0];
        } else {
            // An overlap with a sensor has no manifold point: take the middle
            // of the two bodies.
            at = 0.5f * (bodyA->GetWorldCenter() + bodyB->GetWorldCenter());
        }
        const b2Vec2 relative =
            bodyA->GetLinearVelocityFromWorldPoint(at) - bodyB->GetLinearVelocityFromWorldPoint(at);
        point.set(at.x, at.y);
        velocityOfA.set(relative.x, relative.y);
        velocityOfB = -velocityOfA;
    }

    b2Contact* contact;
    bool ready = false;
};

// gameObjectOfBody for a body looked up again and again: while the body
// still holds the remembered node, the node that object and the object is
// of the same kind, the answer is the remembered one and no lookup is
// made. The node holds the remembered object, so it is alive; the same
// kind means it is still a game object and not another at the same address.
inline GameObject* objectOfBody(b2Body* body, BodyObjectMemo& memo)
{
    const auto* node = reinterpret_cast<const cocos2d::Node*>(body->GetUserData().pointer);
    if (node && node == memo.node && memo.object && node->getUserObject() == memo.object
        && &typeid(*memo.object) == memo.kind)
        return memo.object;
    memo.node = node;
    memo.object = gameObjectOfBody(body);
    memo.kind = memo.object ? &typeid(*memo.object) : nullptr;
    return memo.object;
}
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

void GameObjectManager::file(GameObject* object)
{
    const unsigned int id = object->getId();
    objects[id] = object;
    admitNewBody(object);
    if (walkOrder.empty() || walkOrder.back().id < id) {
        walkOrder.push_back({id, object});
        return;
    }
    // An object filed out of turn (one kind's constructor filed another
    // first) goes to its place by id; walks under way at or past that
    // place move on with the objects they stand on.
    auto place = std::upper_bound(walkOrder.begin(), walkOrder.end(), id,
                                  [](unsigned int value, const Filed& filed) { return value < filed.id; });
    const size_t index = static_cast<size_t>(place - walkOrder.begin());
    walkOrder.insert(place, {id, object});
    for (size_t* position : walks) {
        if (index <= *position)
            ++*position;
    }
}

void GameObjectManager::unfile(GameObject* object)
{
    auto place = std::lower_bound(walkOrder.begin(), walkOrder.end(), object->getId(),
                                  [](const Filed& filed, unsigned int value) { return filed.id < value; });
    if (place == walkOrder.end() || place->object != object)
        return;
    place->object = nullptr;
    ++holes;
    // Many removals at once (clear) close the holes now and then, not each time.
    if (holes * 2 > walkOrder.size())
        closeHoles();
}

void GameObjectManager::closeHoles()
{
    if (holes == 0 || !walks.empty())
        return;
    walkOrder.erase(std::remove_if(walkOrder.begin(), walkOrder.end(), [](const Filed& filed) { return !filed.object; }),
                    walkOrder.end());
    holes = 0;
}

void GameObjectManager::addActionListener(GameObjectActionListener* listener)
{
    if (actionListeners.insert(listener).second)
        ++listenerChanges;
}

void GameObjectManager::removeActionListener(GameObjectActionListener* listener)
{
    if (actionListeners.erase(listener) != 0)
        ++listenerChanges;
}

void GameObjectManager::relistListeners()
{
    listedListeners.clear();
    for (GameObjectActionListener* listener : actionListeners)
        listedListeners.push_back({listener, listener->getSerial(), listener->wantsContactPoint()});
    listedAt = listenerChanges;
}

// ---- commands ----

bool GameObjectManager::removeObject(int id)
{
    GameObject* object = getObject(id);
    if (!object)
        return false;
    // Bodies can't go while the world steps; the next update takes it.
    if (updating || (world && world->IsLocked())) {
        removalQueue.emplace(object->getId(), object);
        return true;
    }
    runRemovalSteps(object);
    return true;
}

void GameObjectManager::runRemovalSteps(GameObject* object)
{
    // Queued once more meanwhile (a hook asked again): this is its removal.
    removalQueue.erase(object->getId());
    destroyedIds.erase(object->getId());
    // Held until the end, whatever the hooks and the layer let go of.
    object->retain();
    object->onRemovedFromWorld();
    auto it = objects.find(object->getId());
    if (it != objects.end() && it->second == object) {
        objects.erase(it);
        unfile(object);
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
    if (removalQueue.count(object->getId()) || !destroyedIds.insert(object->getId()).second)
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
    if (!object || !object->hasTrait(ObjectTrait::SWITCHABLE))
        return false;
    if (object->isEnabled() == enabled && !(enabled && object->isSwitchingOn()))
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

void GameObjectManager::setCollisionMask(GameObject* object, uint16_t maskBits)
{
    if (!object)
        return;
    auto wanted = wantedMasks.find(object);
    if (wanted != wantedMasks.end()) {
        wanted->second = maskBits; // asked for already: the last one counts
        return;
    }
    wantedMasks.emplace(object, maskBits);
    queueChange(object, false);
}

void GameObjectManager::queueChange(GameObject* object, bool newBody)
{
    object->retain();
    const bool byScript = askedByScript();
    (byScript ? scriptChanges : gameChanges).push_back({object, newBody, byScript});
}

bool GameObjectManager::largerThanAnyStep(const PhysicsWork& work) const
{
    return work.contacts > stepBounds.newContactsPerStep || work.contacts > stepBounds.contacts
           || work.pairs > stepBounds.pairWorkPerStep;
}

bool GameObjectManager::letIn(const PhysicsWork& work, bool byScript)
{
    if (work.none())
        return true;
    // The game's own change (a wall, a spawn the arena's limits have judged)
    // is never refused: larger than a step takes, it comes into a step of
    // its own.
    if (!byScript && largerThanAnyStep(work)) {
        if (newContactsThisStep > 0 || pairWorkThisStep > 0)
            return false;
        newContactsThisStep = work.contacts;
        pairWorkThisStep = work.pairs;
        return true;
    }
    const size_t inWorld = world ? static_cast<size_t>(world->GetContactCount()) : 0;
    if (byScript && work.contacts > 0 && inWorld + newContactsThisStep + work.contacts > stepBounds.contacts)
        return false;
    if (newContactsThisStep + work.contacts > stepBounds.newContactsPerStep)
        return false;
    if (pairWorkThisStep + work.pairs > stepBounds.pairWorkPerStep)
        return false;
    newContactsThisStep += work.contacts;
    pairWorkThisStep += work.pairs;
    if (byScript && contactCharge.charge)
        contactCharge.charge(work);
    return true;
}

size_t GameObjectManager::countStepWork() const
{
    if (!world)
        return 0;
    // Every contact whose bodies move is met again by the broad phase now
    // and then, and each time the list of one of its bodies is walked to
    // find it: a body holding n contacts makes up to n * n entries walked.
    size_t walks = 0;
    for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        size_t length = 0;
        for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
            ++length;
        walks += length * length;
    }
    const size_t held = static_cast<size_t>(world->GetContactCount());
    return held + 2 * newContactsLetIn + (pairWorkLetIn + walks) / 32;
}

void GameObjectManager::admitNewBody(GameObject* object)
{
    b2Body* body = object->getBody();
    if (!body || !world || world->IsLocked())
        return;
    const bool byScript = askedByScript();
    ContactListLengths fresh; // the lists may have changed since the last settle
    const PhysicsWork work = countBroadPhaseWork(world, body, nullptr, fresh);
    // Behind a change of its own side (or, for the script's, of the game's)
    // that waits, one that brings work waits too.
    const bool behind = work.contacts > 0 && (gameWaits || (byScript && scriptWaits));
    if (work.none() || (!behind && !refused(work, byScript) && letIn(work, byScript)))
        return;
    (byScript ? scriptWaits : gameWaits) = true;
    body->SetEnabled(false);
    queueChange(object, true);
}

PhysicsWork GameObjectManager::countChange(const Change& change)
{
    b2Body* body = change.object->getBody();
    if (!body)
        return {};
    if (change.newBody)
        return body->IsEnabled() ? PhysicsWork() : countBroadPhaseWork(world, body, nullptr, lists);
    const uint16_t mask = wantedMasks[change.object];
    return countBroadPhaseWork(world, body, &mask, lists);
}

void GameObjectManager::applyChange(const Change& change)
{
    GameObject* object = change.object;
    b2Body* body = object->getBody();
    if (change.newBody) {
        // Gone meanwhile, or in already: nothing to let in.
        if (body && !body->IsEnabled())
            body->SetEnabled(true);
    } else {
        const uint16_t mask = wantedMasks[object];
        wantedMasks.erase(object);
        // Dropped when the object has no body any more.
        for (b2Fixture* fixture = body ? body->GetFixtureList() : nullptr; fixture; fixture = fixture->GetNext()) {
            b2Filter filter = fixture->GetFilterData();
            if (filter.maskBits == mask)
                continue;
            filter.maskBits = mask;
            fixture->SetFilterData(filter);
        }
    }
    object->release();
}

void GameObjectManager::refuseChange(const Change& change, const PhysicsWork& work)
{
    GameObject* object = change.object;
    ++refusedChanges;
    if (change.byScript && contactCharge.charge)
        contactCharge.charge(work);
    if (change.byScript && contactCharge.refused)
        contactCharge.refused(work, stepBounds);
    else
        cocos2d::log("A body was left out of play: it would bring %zu contacts and %zu pairs into one physics step",
                     work.contacts, work.pairs);
    if (change.newBody) {
        // It never comes into the world: it leaves the run.
        if (objects.count(object->getId()) && objects.at(object->getId()) == object)
            removeObject(static_cast<int>(object->getId()));
    } else {
        wantedMasks.erase(object);
    }
    object->release();
}

void GameObjectManager::settleQueue(std::vector<Change>& queue, bool& blocked)
{
    // Settling may ask for more (an object's hook): those come in the next settle.
    std::vector<Change> pending;
    pending.swap(queue);
    std::vector<Change> waiting;
    for (const Change& change : pending) {
        const PhysicsWork work = countChange(change);
        // Only changes that start contacts keep their turn: one that ends
        // them or only meets pairs comes in as soon as the step has room.
        const bool behind = blocked && work.contacts > 0;
        if (work.none() || (!behind && !refused(work, change.byScript) && letIn(work, change.byScript))) {
            applyChange(change);
            continue;
        }
        if (refused(work, change.byScript)) {
            refuseChange(change, work);
            continue;
        }
        blocked = blocked || work.contacts > 0;
        waiting.push_back(change);
    }
    // What waits goes before anything asked for meanwhile.
    waiting.insert(waiting.end(), queue.begin(), queue.end());
    queue.swap(waiting);
}

void GameObjectManager::settle()
{
    if (gameChanges.empty() && scriptChanges.empty()) {
        gameWaits = scriptWaits = false;
        return;
    }
    lists.clear();
    // The game's changes go first: a script's never hold them up.
    bool blocked = false;
    settleQueue(gameChanges, blocked);
    gameWaits = blocked;
    settleQueue(scriptChanges, blocked);
    scriptWaits = blocked;
    lists.clear();
}

void GameObjectManager::update(float dt)
{
    updating = true;
    settle();
    // Objects filed during the walk have larger ids and are updated in it;
    // those whose removal is asked for stay in the map until the end.
    walk([dt](GameObject* object) { object->update(dt); });
    processContacts();
    runQueuedRemovals();
    // The removed objects' bodies ended their contacts just now.
    dropEndedPairs();
    closeHoles();
    settle();
    updating = false;
    // The step comes next: what is asked for from now on goes to the one after.
    newContactsLetIn = newContactsThisStep;
    newContactsThisStep = 0;
    pairWorkLetIn = pairWorkThisStep;
    pairWorkThisStep = 0;
}

void GameObjectManager::clear()
{
    for (auto& entry : namedControllers)
        entry.second->release();
    namedControllers.clear();
    contacts.clear();
    endedPairs = 0;
    for (std::vector<Change>* queue : {&gameChanges, &scriptChanges}) {
        std::vector<Change> gone;
        gone.swap(*queue);
        for (const Change& change : gone)
            change.object->release();
    }
    wantedMasks.clear();
    gameWaits = scriptWaits = false;
    removalQueue.insert(objects.begin(), objects.end());
    runQueuedRemovals();
    closeHoles();
}

void GameObjectManager::runQueuedRemovals()
{
    // In id order, so bodies leave the physics world in the same order in
    // every run whatever addresses the objects got (the world hands a
    // freed body's place in its tree to the next body made). Removals may
    // queue more removals (a hook removing another object): each is taken
    // from the queue as it comes up, so one a hook removed at once is
    // never met again.
    while (!removalQueue.empty())
        runRemovalSteps(removalQueue.begin()->second);
}

// ---- contacts ----

void GameObjectManager::joinBodies(const std::vector<b2Body*>& bodies)
{
    if (bodies.size() < 2)
        return;
    for (b2Body* body : bodies)
        joinedBodies[body] = bodies.front();
}

void GameObjectManager::forgetBodies(const std::vector<b2Body*>& bodies)
{
    for (b2Body* body : bodies)
        joinedBodies.erase(body);
}

b2Contact* GameObjectManager::otherTouchingContact(b2Body* a, b2Body* b, b2Contact* ending) const
{
    // Through the contacts of A, unless A is a piece of a joined wall (its
    // first piece too): then through those of B, which touches the wall
    // whichever of its pieces it touches. Two joined walls never touch.
    const bool aJoined = joinedBodies.count(a) != 0;
    b2Body* const own = aJoined ? b : a;
    b2Body* const other = reportedBody(aJoined ? a : b);
    for (b2ContactEdge* edge = own->GetContactList(); edge; edge = edge->next) {
        if (reportedBody(edge->other) == other && edge->contact != ending && edge->contact->IsTouching())
            return edge->contact;
    }
    return nullptr;
}

void GameObjectManager::BeginContact(b2Contact* contact)
{
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    GameObject* objectA = gameObjectOfBody(bodyA);
    GameObject* objectB = gameObjectOfBody(bodyB);
    if (!objectA || !objectB)
        return;
    if (!objectA->hasTrait(ObjectTrait::COLLIDABLE) && !objectB->hasTrait(ObjectTrait::COLLIDABLE))
        return;
    b2Body* a = reportedBody(bodyA);
    b2Body* b = reportedBody(bodyB);
    const size_t at = contacts.find(a, b);
    if (at == TouchingPairs::npos) {
        reportThrough(contacts.insert(a, b, contact), contact);
        return;
    }
    TouchingPairs::Pair& pair = contacts[at];
    // Touching again before the ended pair was worked off: keep the pair.
    if (pair.ended) {
        pair.ended = false;
        --endedPairs;
    }
    reportThrough(pair, contact);
}

void GameObjectManager::reportThrough(TouchingPairs::Pair& pair, b2Contact* contact) const
{
    pair.contact = contact;
    pair.fixtureA = contact->GetFixtureA();
    pair.fixtureB = contact->GetFixtureB();
    pair.firstIsA = reportedBody(pair.fixtureA->GetBody()) == pair.first;
    pair.objectA = BodyObjectMemo();
    pair.objectB = BodyObjectMemo();
}

void GameObjectManager::EndContact(b2Contact* contact)
{
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    const size_t at = contacts.find(reportedBody(a), reportedBody(b));
    if (at == TouchingPairs::npos)
        return;
    TouchingPairs::Pair& pair = contacts[at];
    // The pair's contact still touches while another one ends.
    if (pair.ended || pair.contact != contact)
        return;
    // One fixture pair of several may end: the pair goes when none touches.
    if (b2Contact* other = otherTouchingContact(a, b, contact)) {
        reportThrough(pair, other);
        return;
    }
    if (updating) {
        pair.ended = true;
        ++endedPairs;
    } else {
        contacts.erase(at);
    }
}

void GameObjectManager::processContacts()
{
    // Reports only mark pairs ended (a hook destroying a body), so the
    // positions hold during the walk.
    // A few pairs ahead, the lines a report reads are asked for early:
    // the bodies' user data and the objects they led to last time.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (i + kAhead < contacts.size()) {
            const TouchingPairs::Pair& ahead = contacts[i + kAhead];
            __builtin_prefetch(&ahead.first->GetUserData());
            __builtin_prefetch(&ahead.second->GetUserData());
            __builtin_prefetch(ahead.objectA.object);
            __builtin_prefetch(ahead.objectB.object);
        }
        if (!contacts[i].ended)
            dispatchContact(contacts[i]);
    }
    dropEndedPairs();
}

void GameObjectManager::dropEndedPairs()
{
    for (size_t i = 0; endedPairs > 0 && i < contacts.size();) {
        if (contacts[i].ended) {
            contacts.erase(i); // the last entry moves here: look again
            --endedPairs;
        } else {
            ++i;
        }
    }
    endedPairs = 0;
}

void GameObjectManager::dispatchContact(TouchingPairs::Pair& pair)
{
    // The hooks may mark pairs ended but add or move none: the entry holds
    // until they are called, and is not looked at after that.
    b2Fixture* fixtureA = pair.fixtureA;
    b2Fixture* fixtureB = pair.fixtureB;
    GameObject* objectA = objectOfBody(pair.firstIsA ? pair.first : pair.second, pair.objectA);
    GameObject* objectB = objectOfBody(pair.firstIsA ? pair.second : pair.first, pair.objectB);
    if (!objectA || !objectB)
        return;

    ContactPoint at(pair.contact);
    // The manager's listeners, the object's own, then its hook; each is
    // handed the point once it wants it.
    auto report = [this, &at](GameObject* self, b2Fixture* ownFixture, GameObject* other,
                              const cocos2d::Vec2& velocity) {
        const int id = static_cast<int>(self->getId());
        const int otherId = static_cast<int>(other->getId());
        const int otherType = other->getType();
        forEachManagerListener([&](GameObjectActionListener* listener, bool wantsPoint) {
            at.prepare(wantsPoint);
            listener->onCollision(id, otherId, otherType, velocity, at.point);
        });
        self->forEachActionListener([&](GameObjectActionListener* listener) {
            at.prepareFor(*listener);
            listener->onCollision(id, otherId, otherType, velocity, at.point);
        });
        at.prepareFor(*self);
        self->onContact(ownFixture, otherId, otherType, velocity, at.point);
    };
    if (objectA->hasTrait(ObjectTrait::COLLIDABLE))
        report(objectA, fixtureA, objectB, at.velocityOfA);
    if (objectB->hasTrait(ObjectTrait::COLLIDABLE))
        report(objectB, fixtureB, objectA, at.velocityOfB);
}
