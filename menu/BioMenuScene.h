#pragma once

#include <functional>
#include <list>
#include <map>
#include <set>

#include "Scene.h"
#include "app/StateMachine.h"
#include "menu/BioInputSource.h"

namespace cocos2d {
class Controller;
class EventKeyboard;
}

class BioMenu;
class BioMenuButton;
class BioMenuObject;

// The phases of a menu scene. Opening a page runs OpenerOut, MenuIn,
// ZoomIn; going back ZoomOut, MenuOut, OpenerIn; overlay pages fade in
// (OverlayIn) and out (OverlayOut). Idle is the resting state, the only
// one in which the top page is live.
enum class BioMenuStateId : int {
    Idle = 0,
    OpenerIn = 1,
    OpenerOut = 2,
    MenuIn = 3,
    MenuOut = 4,
    ZoomIn = 5,
    ZoomOut = 6,
    OverlayIn = 7,
    OverlayOut = 8,
};

// The scene that hosts menus: it owns the pages built for it, keeps a stack
// of the open ones and moves between them, zooming from the button that
// opens a page into the page and back out of it, or fading overlay pages in
// and out over the current one. Mouse, keyboard and gamepad select and
// press the buttons of the top page while the scene rests. All pages hang
// under one root node at the centre of the window.
class BioMenuScene : public cocos2d::Scene, public StateMachine<BioMenuStateId>::Listener {
public:
    using MenuState = StateMachine<BioMenuStateId>::State;
    using BackCallback = std::function<void(BioMenuButton*, BioInputSource)>;

    static BioMenuScene* create();

    BioMenuScene();
    ~BioMenuScene() override;

    // Seconds of a zoom, and of an overlay fade for a page without a
    // transition of its own. Read once, when the scene is made.
    virtual float getTransitionDuration();
    // 1.0, plus 0.4 for every plain (not overlay) page on the stack, rising
    // smoothly during a zoom: subclasses scale their backgrounds with it.
    virtual float getZoomScale();
    // How far the root node stands from the window centre.
    virtual cocos2d::Vec2 getRootOffset();
    virtual void onGamepadConnected(cocos2d::Controller* controller);
    virtual void onGamepadDisconnected(cocos2d::Controller* controller);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Advances the transitions, once the scene's own entrance has finished.
    void update(float dt) override;

    void onStateEnter(BioMenuStateId id) override {}
    void onStateExit(BioMenuStateId id) override {}
    void onStateUpdate(BioMenuStateId id, float dt) override {}

    // Opens `menu` over the stack, zooming out of `opener` (which may be
    // null: the page then grows from the centre). Without animation the
    // page is up and live when the call returns.
    void showMenu(BioMenu* menu, BioMenuObject* opener, bool animate, BioInputSource source);
    // Closes the top page back into its opener (or into `opener` when one
    // is given); with one page or none open, hands over to onBackAtRoot.
    // Asked for while a transition runs or a scene change waits for the
    // next frame, it does nothing.
    void goBack(BioMenuButton* button, BioInputSource source, BioMenuObject* opener);
    // The scene owns the page from now on.
    void addMenu(BioMenu* menu);
    BioMenu* getTopMenu() const;
    BioMenuStateId getStateId() const;

    // ---- selection and picking (the top page's buttons, only at rest) ----
    // Makes `button` (or none) the only selected button; with
    // rememberPosition the place of the button selected so far is kept as
    // the navigation point, otherwise the navigation point is forgotten.
    void select(BioMenuButton* button, bool rememberPosition);
    BioMenuButton* getSelectedButton() const;
    // The first eligible button under a scene point, in list order.
    BioMenuButton* pickAt(const cocos2d::Vec2& point) const;
    // The eligible button nearest to a point in item units, ties to the
    // earlier one; buttons flagged noDefaultSelection are passed over.
    BioMenuButton* nearestButton(const cocos2d::Vec2& point) const;
    // The best eligible button within 75 degrees of a direction (0 up,
    // 1 right, 2 down, 3 left) from `current`: nearness counts for more
    // than alignment.
    BioMenuButton* findInDirection(BioMenuButton* current, int direction) const;
    // One arrow or d-pad step; with nothing selected, the outermost button
    // in that direction.
    void navigate(int direction);
    static float windowDiagonal();
    // A scene change waits for the next frame, or a scene transition runs:
    // no press, key, gamepad button or back counts until it is over (the
    // first of two presses read in one batch already changes scenes).
    static bool isSceneChanging();

    StateMachine<BioMenuStateId> stateMachine;
    cocos2d::Node* rootNode = nullptr; // retained
    cocos2d::Vec2 rootRestPosition;
    std::set<BioMenu*> menus; // owned
    std::list<BioMenu*> menuStack; // bottom first
    std::map<BioMenu*, BioMenuObject*> menuOpeners;
    BioMenu* pendingMenu = nullptr;
    cocos2d::Vec2 navigationPoint;
    bool hasNavigationPoint = false;
    float zoomRatio = 1.0f;
    float inverseZoomRatio = 1.0f;
    cocos2d::Vec2 openerPosition;
    cocos2d::Vec2 rootStartPosition;
    bool animateTransitions = true;
    // Back with no page to go back to; by default the game ends.
    BackCallback onBackAtRoot;
    // From the end of the scene's entrance until it is entered again.
    bool ready = false;

    // Directions of navigate and findInDirection.
    enum Direction { Up = 0, Right = 1, Down = 2, Left = 3 };

private:
    void buildStates();
    void installListeners();
    BioMenuObject* openerOf(BioMenu* menu) const;
    // The page being opened goes on the stack; the top page becomes the
    // one being closed; the closed page's node goes.
    void pushPendingMenu();
    void popPendingMenu();
    void dropPendingNode();
    void prepareZoom();
    void zoomFrame(float progress, bool zoomingIn);
    void overlayFade(float progress, bool fadingIn);
    bool isEligible(const BioMenuButton* button) const;
    // Escape, gamepad B: back when there is somewhere to go back to.
    void requestBack();
    // Draws every pressed button up again, without acting: for a press
    // whose release a scene change took.
    void releasePresses();
    void onKeyReleased(int keyCode);
    void onGamepadButtonReleased(int keyCode);
    void pressSelected(BioInputSource source, bool needsPressed);
};
