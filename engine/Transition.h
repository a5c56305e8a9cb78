#pragma once

#include "Scene.h"

namespace cocos2d {

class Texture2D;

// A scene that shows the change from the running scene to another over a
// duration, then hands over to it. While it runs no input is dispatched.
// The scene it fades out gets onExit at the end; the scene it brings in
// gets onEnter at the start and onEnterTransitionDidFinish at the end.
class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

    TransitionScene();
    ~TransitionScene() override;

protected:
    // Hands the stack's place over to the incoming scene.
    virtual void finish();

    Scene* _inScene = nullptr;  // retained
    Scene* _outScene = nullptr; // retained
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    bool _finished = false;
    bool _sendCleanupToScene = false;
};

// Both scenes are drawn offscreen and blended: the incoming one fades in
// over the outgoing one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    TransitionCrossFade();
    ~TransitionCrossFade() override;

private:
    bool ensureTargets(Renderer* renderer);
    void drawScene(Renderer* renderer, Scene* scene, Texture2D* target, const AffineTransform& transform,
                   uint32_t flags);

    Texture2D* _outTarget = nullptr; // retained
    Texture2D* _inTarget = nullptr;  // retained
    unsigned _targetEpoch = 0;      // the renderer's, when they were made
};

} // namespace cocos2d
