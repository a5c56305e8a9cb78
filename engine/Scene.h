#pragma once

#include "Node.h"

namespace cocos2d {

// The root of what the director shows. init() sizes it to the window; a
// scene made without init still runs and draws.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    bool init() override;
    bool initWithSize(const Size& size);

    // Whether the device may turn the screen with this scene shown.
    virtual bool isAutorotateAllowed() { return true; }

    Scene();
    ~Scene() override;
};

} // namespace cocos2d
