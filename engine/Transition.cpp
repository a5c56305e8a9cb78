#include "Transition.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "EventDispatcher.h"
#include "Renderer.h"
#include "Texture2D.h"

namespace cocos2d {

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene()
{
    safeRelease(_inScene);
    safeRelease(_outScene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene || !Scene::init())
        return false;
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    _inScene->retain();
    // Fades out what is shown now, or an empty scene at the start of the run.
    _outScene = Director::getInstance()->getRunningScene();
    if (!_outScene || _outScene == _inScene) {
        _outScene = Scene::create();
        _outScene->init();
    }
    _outScene->retain();
    return true;
}

float TransitionScene::getProgress() const
{
    if (_duration <= 0.0f)
        return 1.0f;
    return std::min(1.0f, _elapsed / _duration);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    _eventDispatcher->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    if (!_inScene->isRunning())
        _inScene->onEnter();
    _elapsed = 0.0f;
    _finished = false;
    scheduleUpdate();
}

void TransitionScene::update(float dt)
{
    if (_finished)
        return;
    _elapsed += dt;
    if (_elapsed >= _duration)
        finish();
}

void TransitionScene::finish()
{
    _finished = true;
    unscheduleUpdate();
    Director* director = Director::getInstance();
    // The faded-out scene leaves for good unless it stays on the stack,
    // covered (a push).
    _sendCleanupToScene = !director->isSceneInStack(_outScene);
    director->replaceScene(_inScene);
}

void TransitionScene::onExit()
{
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    if (_outScene->isRunning())
        _outScene->onExit();
    if (_finished) {
        _inScene->onEnterTransitionDidFinish();
    } else if (_inScene->isRunning()) {
        // Cut short by another scene change: the incoming scene never
        // got the screen.
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_sendCleanupToScene)
        _outScene->cleanup();
}

// ---------------------------------------------------------------- cross-fade

TransitionCrossFade::TransitionCrossFade() = default;

TransitionCrossFade::~TransitionCrossFade()
{
    safeRelease(_outTarget);
    safeRelease(_inTarget);
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene)
{
    auto* transition = new TransitionCrossFade();
    return autoreleaseIfInitialised(transition, transition->initWithDuration(duration, scene));
}

bool TransitionCrossFade::ensureTargets(Renderer* renderer)
{
    Size size = Director::getInstance()->getWinSize();
    int w = int(size.width), h = int(size.height);
    // Targets whose pixels the renderer lost are made again.
    if (_outTarget && _inTarget && _outTarget->getSDLTexture() && _inTarget->getSDLTexture() &&
        _outTarget->getPixelsWide() == w && _outTarget->getPixelsHigh() == h &&
        _targetEpoch == renderer->getRenderTargetEpoch())
        return true;
    _targetEpoch = renderer->getRenderTargetEpoch();
    safeRelease(_outTarget);
    safeRelease(_inTarget);
    SDL_Renderer* sdl = renderer->getSDLRenderer();
    if (!sdl || w <= 0 || h <= 0)
        return false;
    for (Texture2D** slot : {&_outTarget, &_inTarget}) {
        SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        *slot = Texture2D::createWithSDLTexture(texture, w, h);
        if (!*slot) {
            if (texture)
                SDL_DestroyTexture(texture);
            return false;
        }
        (*slot)->retain();
    }
    return true;
}

void TransitionCrossFade::drawScene(Renderer* renderer, Scene* scene, Texture2D* target,
                                    const AffineTransform& transform, uint32_t flags)
{
    renderer->pushTarget(target);
    renderer->clear(Color4B(0, 0, 0, 255));
    scene->visit(renderer, transform, flags);
    renderer->popTarget();
}

void TransitionCrossFade::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!renderer || !_visible)
        return;
    if (!ensureTargets(renderer)) {
        // No offscreen targets: show the incoming scene as it is.
        _inScene->visit(renderer, parentTransform, parentFlags);
        return;
    }
    drawScene(renderer, _outScene, _outTarget, parentTransform, parentFlags);
    drawScene(renderer, _inScene, _inTarget, parentTransform, parentFlags);

    const float w = float(_outTarget->getPixelsWide()), h = float(_outTarget->getPixelsHigh());
    auto quad = [&](Texture2D* texture, uint8_t alpha) {
        Color4B c(alpha, alpha, alpha, alpha); // premultiplied fade
        V2F_C4B_T2F q[4] = {
            {Vec2(0, 0), c, Vec2(0, 1)},
            {Vec2(w, 0), c, Vec2(1, 1)},
            {Vec2(0, h), c, Vec2(0, 0)},
            {Vec2(w, h), c, Vec2(1, 0)},
        };
        renderer->drawQuad(texture, q, BlendFunc::ALPHA_PREMULTIPLIED);
    };
    const uint8_t in = uint8_t(std::lround(getProgress() * 255.0f));
    quad(_outTarget, 255);
    quad(_inTarget, in);
}

} // namespace cocos2d
