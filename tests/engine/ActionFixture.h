#pragma once

// Actions on plain nodes, stepped by a manager of the test's own with
// ActionManager::update(dt): no window needed.

#include <gtest/gtest.h>

#include "Action.h"
#include "ActionManager.h"
#include "Node.h"

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::AutoreleasePool::push();
        manager = new cocos2d::ActionManager();
    }
    void TearDown() override
    {
        // Endless actions hold their nodes, which hold the manager.
        manager->removeAllActions();
        cocos2d::AutoreleasePool::pop();
        manager->release();
    }

    template <class T = cocos2d::Node>
    T* makeNode()
    {
        T* node = cocos2d::createAutoreleased<T>();
        node->setActionManager(manager);
        return node;
    }
    // Runs the action unpaused (a node that is not in a running scene would
    // start its actions paused).
    void run(cocos2d::Node* node, cocos2d::Action* action) { manager->addAction(action, node, false); }
    // Advances in whole frames of dt.
    void advance(float seconds, float dt)
    {
        for (float t = 0; t + dt / 2 < seconds; t += dt)
            manager->update(dt);
    }
    // Hands the pool's references over: only the scene graph and the
    // manager keep things alive from here on.
    static void drainPool() { cocos2d::AutoreleasePool::getCurrentPool()->clear(); }

    cocos2d::ActionManager* manager = nullptr;
};
