/*
 * Keeps the set of objects a controller serves and numbers controllers in construction order; the
 * base attach and detach change only that set, not the object.
 */
#include "world/GameObjectController.h"

#include <vector>

namespace {
// Incremented before use, so the first controller gets serial 1.
uint64_t controllersMade = 0;
} // namespace

GameObjectController::GameObjectController(GameDirector* director_) : serial(++controllersMade), director(director_) {}

GameObjectController::~GameObjectController()
{
    for (auto it = attached.begin(); it != attached.end();) {
        // Steps on first: detach erases this element, which invalidates its iterator.
        GameObject* object = *it++;
        GameObjectController::detach(object);
    }
}

void GameObjectController::attach(GameObject* object) { attached.insert(object); }

void GameObjectController::detach(GameObject* object) { attached.erase(object); }

bool GameObjectController::isAttached(GameObject* object) { return attached.count(object) != 0; }

void GameObjectController::detachAll()
{
    // An overriding detach may drop other objects too: walk a snapshot.
    std::vector<GameObject*> snapshot(attached.begin(), attached.end());
    for (GameObject* object : snapshot) {
        // Compares addresses only, so an object an earlier detach dropped is skipped without being
        // touched.
        if (attached.count(object))
            detach(object);
    }
}
