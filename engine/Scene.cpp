#include "Scene.h"

#include "Director.h"

namespace cocos2d {

Scene::Scene()
{
    // The scene's lower-left corner sits at the window's origin.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scene::~Scene() = default;

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene* Scene::createWithSize(const Size& size)
{
    Scene* scene = new Scene();
    return autoreleaseIfInitialised(scene, scene->initWithSize(size));
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    return true;
}

} // namespace cocos2d
