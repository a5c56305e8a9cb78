#include "menu/BioMenuScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Director.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr int menuZ = 10;
constexpr int rootZ = 5;

using MenuState = BioMenuScene::MenuState;

// A state that plays an element's own transition runs for its time and
// shows its first frame at once.
void takeOver(MenuState& state, const BioMenuObject* element)
{
    state.duration = element->transitionDuration;
    state.elapsedTime = 0.0f;
    state.onUpdate(state, 0.0f, 0.0f);
}

// A state runs for the element's own transition when it has one, else for
// its fallback time.
void takeOverOr(MenuState& state, const BioMenuObject* element, float fallbackSeconds)
{
    if (element && element->hasTransition())
        takeOver(state, element);
    else
        state.duration = fallbackSeconds;
}

// Shows the last frame of a state cut short.
void complete(MenuState& state)
{
    state.elapsedTime = state.duration;
    state.onUpdate(state, 0.0f, 1.0f);
}

// 0 to 1, slow at both ends.
float ease(float progress)
{
    return static_cast<float>(0.5 * std::cos((std::min(progress, 1.0f) + 1.0f) * pi) + 0.5);
}

} // namespace

BioMenuScene* BioMenuScene::create()
{
    auto* scene = new BioMenuScene();
    scene->autorelease();
    return scene;
}

BioMenuScene::BioMenuScene()
{
    cocos2d::Scene::init();
    animateTransitions = true;
    rootRestPosition = cocos2d::Vec2(cocos2d::Director::getInstance()->getWinSize()) / 2.0f;
    rootNode = cocos2d::Node::create();
    rootNode->retain();
    rootNode->setPosition(rootRestPosition);
    addChild(rootNode, rootZ);
    scheduleUpdate();
    installListeners();
    buildStates();
    stateMachine.setListener(this);
    stateMachine.setState(BioMenuStateId::Idle);
    onBackAtRoot = [](BioMenuButton*, BioInputSource) { cocos2d::Director::getInstance()->end(); };
}

BioMenuScene::~BioMenuScene()
{
    unscheduleUpdate();
    rootNode->release();
    for (BioMenu* menu : menus)
        delete menu;
    menus.clear();
}

float BioMenuScene::getTransitionDuration() { return 0.5f; }

float BioMenuScene::getZoomScale()
{
    const float n = static_cast<float>(menuStack.size());
    const float step = (0.4f * (n + 1.0f) + 0.6f) - (0.4f * n + 0.6f);
    const auto plain = std::count_if(menuStack.begin(), menuStack.end(), [](BioMenu* m) { return !m->overlay; });
    const float base = 1.0f + step * static_cast<float>(plain);
    MenuState* state = stateMachine.getCurrentState();
    if (!state)
        return base;
    const float t = state->elapsedTime / getTransitionDuration();
    if (state->id == BioMenuStateId::ZoomIn)
        return base + step * t;
    if (state->id == BioMenuStateId::ZoomOut)
        return base + step * (1.0f - t);
    return base;
}

cocos2d::Vec2 BioMenuScene::getRootOffset() { return rootNode->getPosition() - rootRestPosition; }

void BioMenuScene::onGamepadConnected(cocos2d::Controller*) {}

void BioMenuScene::onGamepadDisconnected(cocos2d::Controller*) {}

void BioMenuScene::onEnter()
{
    cocos2d::Scene::onEnter();
    ready = false;
    // Back at the front: releases made while it was away never reached it.
    releasePresses();
    if (BioMenu* top = getTopMenu())
        top->notifyShown();
}

void BioMenuScene::onEnterTransitionDidFinish()
{
    cocos2d::Scene::onEnterTransitionDidFinish();
    ready = true;
}

void BioMenuScene::update(float dt)
{
    if (ready)
        stateMachine.update(dt);
}

BioMenu* BioMenuScene::getTopMenu() const { return menuStack.empty() ? nullptr : menuStack.back(); }

BioMenuStateId BioMenuScene::getStateId() const
{
    MenuState* state = stateMachine.getCurrentState();
    return state ? state->id : BioMenuStateId::Idle;
}

void BioMenuScene::addMenu(BioMenu* menu) { menus.insert(menu); }

float BioMenuScene::windowDiagonal() { return ::windowDiagonal(); }

BioMenuObject* BioMenuScene::openerOf(BioMenu* menu) const
{
    auto found = menuOpeners.find(menu);
    return found == menuOpeners.end() ? nullptr : found->second;
}

void BioMenuScene::showMenu(BioMenu* menu, BioMenuObject* opener, bool animate, BioInputSource source)
{
    if (!menu)
        return;
    if (source == BioInputSource::Mouse || source == BioInputSource::Touch)
        select(nullptr, false);
    menuOpeners[menu] = opener;
    pendingMenu = menu;
    animateTransitions = animate;
    stateMachine.setState(menu->overlay ? BioMenuStateId::OverlayIn : BioMenuStateId::OpenerOut);
    animateTransitions = true;
}

void BioMenuScene::goBack(BioMenuButton* button, BioInputSource source, BioMenuObject* opener)
{
    // A step back in the middle of a transition would pop the page below
    // the one still opening and leave that one's node behind; one while
    // the scene is being left would leave a second time (two pops: the
    // run below gone, or the last scene and with it the game).
    if (getStateId() != BioMenuStateId::Idle || isSceneChanging())
        return;
    if (menuStack.size() < 2) {
        if (onBackAtRoot)
            onBackAtRoot(button, source);
        return;
    }
    BioMenuButton* selected = getSelectedButton();
    BioMenu* top = menuStack.back();
    BioMenuObject* recorded = openerOf(top);
    if (opener && opener != recorded) {
        if (recorded) {
            recorded->getNode()->setVisible(true);
            if (recorded->hasTransition())
                recorded->onTransition(recorded, 1.0f);
        }
        opener->getNode()->setVisible(false);
        if (opener->hasTransition())
            opener->onTransition(opener, 0.0f);
        menuOpeners[top] = opener;
        recorded = opener;
    }
    if (selected && recorded) {
        select(nullptr, true);
        if (source == BioInputSource::Mouse || source == BioInputSource::Touch) {
            navigationPoint = cocos2d::Vec2::ZERO;
            hasNavigationPoint = false;
        } else if (auto* item = dynamic_cast<BioMenuItem*>(recorded)) {
            navigationPoint = item->getPosition();
            hasNavigationPoint = true;
        }
    }
    animateTransitions = true;
    stateMachine.setState(top->overlay ? BioMenuStateId::OverlayOut : BioMenuStateId::ZoomOut);
    animateTransitions = true;
}

void BioMenuScene::prepareZoom()
{
    rootStartPosition = rootNode->getPosition();
    float openerSize = 0.01f;
    openerPosition = cocos2d::Vec2::ZERO;
    if (BioMenuObject* opener = openerOf(pendingMenu)) {
        openerPosition = opener->getNode()->getPosition();
        openerSize = opener->size;
    }
    // A page without a size has nothing to zoom to: it simply appears
    // (an infinite ratio would leave it at a scale of NaN).
    zoomRatio = pendingMenu->size > 0.0f ? openerSize / pendingMenu->size : 1.0f;
    inverseZoomRatio = 1.0f / zoomRatio;
}

void BioMenuScene::zoomFrame(float progress, bool zoomingIn)
{
    const float e = ease(progress);
    rootNode->setPosition(rootStartPosition + (rootRestPosition - rootStartPosition) * e);
    const float u = zoomingIn ? 1.0f - e : e;
    cocos2d::Node* opening = pendingMenu->getNode();
    opening->setPosition(openerPosition * u);
    opening->setScale((zoomRatio - 1.0f) * u + 1.0f);
    if (BioMenu* top = getTopMenu()) {
        cocos2d::Node* below = top->getNode();
        below->setPosition((-openerPosition * inverseZoomRatio) * (1.0f - u));
        below->setScale((1.0f - inverseZoomRatio) * u + inverseZoomRatio);
    }
}

void BioMenuScene::overlayFade(float progress, bool fadingIn)
{
    const float e = ease(progress);
    const float f = fadingIn ? e : 1.0f - e;
    // The children may change under the opacity calls: walk a kept copy.
    std::vector<cocos2d::Node*> children = pendingMenu->getNode()->getChildren().toVector();
    for (cocos2d::Node* child : children)
        child->retain();
    for (cocos2d::Node* child : children) {
        // The background is whole after the first third of the fade in and
        // until the last third of the fade out.
        const float g = child->getTag() == menu_layer::backgroundTag ? std::min(3.0f * f, 1.0f) : f;
        child->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f * g)));
    }
    for (cocos2d::Node* child : children)
        child->release();
}

void BioMenuScene::pushPendingMenu()
{
    menuStack.push_back(pendingMenu);
    pendingMenu = nullptr;
}

void BioMenuScene::popPendingMenu()
{
    pendingMenu = menuStack.back();
    menuStack.pop_back();
}

void BioMenuScene::dropPendingNode()
{
    if (pendingMenu->hasNode())
        rootNode->removeChild(pendingMenu->node, true);
    pendingMenu->destroyNode();
}

void BioMenuScene::buildStates()
{
    const float zoomSeconds = getTransitionDuration();
    // Every transition state ends when its time is up, or at once when the
    // scene is asked not to animate.
    auto ends = [this](std::function<bool()> extra) {
        return [this, extra](MenuState&, float progress) {
            return progress >= 1.0f || !animateTransitions || (extra && extra());
        };
    };
    auto openerWithoutTransition = [this] {
        BioMenuObject* opener = openerOf(pendingMenu);
        return !opener || !opener->hasTransition();
    };
    auto menuWithoutTransition = [this] { return !pendingMenu->hasTransition(); };

    auto* idle = new MenuState(BioMenuStateId::Idle, BioMenuStateId::Idle);
    idle->setOnEnter([this](MenuState&) {
            if (hasNavigationPoint)
                select(nearestButton(navigationPoint), true);
        })
        ->setOnUpdate([this](MenuState&, float dt, float) {
            if (BioMenu* top = getTopMenu())
                top->update(dt);
        })
        ->setOnExit([this](MenuState&) { select(nullptr, true); });
    stateMachine.addState(idle);

    auto* openerOut = new MenuState(BioMenuStateId::OpenerOut, BioMenuStateId::MenuIn);
    openerOut
        ->setOnEnter([this](MenuState& state) {
            if (BioMenu* top = getTopMenu())
                top->setEnabled(false);
            pendingMenu->setEnabled(false);
            takeOverOr(state, openerOf(pendingMenu), 1.0f);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) {
            BioMenuObject* opener = openerOf(pendingMenu);
            if (opener && opener->hasTransition())
                opener->getOnTransition()(opener, 1.0f - std::min(progress, 1.0f));
        })
        ->setOnExit([this](MenuState& state) {
            BioMenuObject* opener = openerOf(pendingMenu);
            if (!opener)
                return;
            if (opener->hasTransition())
                complete(state);
            opener->getNode()->setVisible(false);
        })
        ->setIsFinished(ends(openerWithoutTransition));
    stateMachine.addState(openerOut);

    auto* menuIn = new MenuState(BioMenuStateId::MenuIn, BioMenuStateId::ZoomIn);
    menuIn
        ->setOnEnter([this](MenuState& state) {
            if (BioMenuObject* opener = openerOf(pendingMenu))
                pendingMenu->setValue(opener->getValue());
            cocos2d::Node* page = pendingMenu->getNode();
            rootNode->addChild(page, menuZ);
            prepareZoom();
            page->setPosition(openerPosition);
            page->setScale(zoomRatio);
            takeOverOr(state, pendingMenu, 1.0f);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) {
            if (pendingMenu->hasTransition())
                pendingMenu->getOnTransition()(pendingMenu, std::min(progress, 1.0f));
        })
        ->setOnExit([this](MenuState& state) {
            if (pendingMenu->hasTransition())
                complete(state);
        })
        ->setIsFinished(ends(menuWithoutTransition));
    stateMachine.addState(menuIn);

    auto* zoomIn = new MenuState(BioMenuStateId::ZoomIn, BioMenuStateId::Idle);
    zoomIn->setDuration(zoomSeconds)
        ->setOnEnter([](MenuState& state) {
            state.elapsedTime = 0.0f;
            state.onUpdate(state, 0.0f, 0.0f);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) { zoomFrame(progress, true); })
        ->setOnExit([this](MenuState& state) {
            if (BioMenu* below = getTopMenu())
                below->getNode()->setVisible(false);
            pendingMenu->setEnabled(true);
            complete(state);
            pushPendingMenu();
        })
        ->setIsFinished(ends(nullptr));
    stateMachine.addState(zoomIn);

    auto* zoomOut = new MenuState(BioMenuStateId::ZoomOut, BioMenuStateId::MenuOut);
    zoomOut->setDuration(zoomSeconds)
        ->setOnEnter([this](MenuState& state) {
            popPendingMenu();
            pendingMenu->setEnabled(false);
            if (BioMenu* top = getTopMenu()) {
                top->setEnabled(false);
                top->getNode()->setVisible(true);
            }
            prepareZoom();
            state.elapsedTime = 0.0f;
            state.onUpdate(state, 0.0f, 0.0f);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) { zoomFrame(progress, false); })
        ->setOnExit([](MenuState& state) { complete(state); })
        ->setIsFinished(ends(nullptr));
    stateMachine.addState(zoomOut);

    auto* menuOut = new MenuState(BioMenuStateId::MenuOut, BioMenuStateId::OpenerIn);
    menuOut->setOnEnter([this](MenuState& state) { takeOverOr(state, pendingMenu, 1.0f); })
        ->setOnUpdate([this](MenuState&, float, float progress) {
            if (pendingMenu->hasTransition())
                pendingMenu->getOnTransition()(pendingMenu, 1.0f - std::min(progress, 1.0f));
        })
        ->setOnExit([this](MenuState& state) {
            if (pendingMenu->hasTransition())
                complete(state);
            dropPendingNode();
        })
        ->setIsFinished(ends(menuWithoutTransition));
    stateMachine.addState(menuOut);

    auto* openerIn = new MenuState(BioMenuStateId::OpenerIn, BioMenuStateId::Idle);
    openerIn
        ->setOnEnter([this](MenuState& state) {
            BioMenuObject* opener = openerOf(pendingMenu);
            if (opener)
                opener->getNode()->setVisible(true);
            takeOverOr(state, opener, 1.0f);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) {
            BioMenuObject* opener = openerOf(pendingMenu);
            if (opener && opener->hasTransition())
                opener->getOnTransition()(opener, std::min(progress, 1.0f));
        })
        ->setOnExit([this](MenuState& state) {
            if (BioMenuObject* opener = openerOf(pendingMenu)) {
                opener->getNode()->setVisible(true);
                if (opener->hasTransition())
                    complete(state);
            }
            if (BioMenu* top = getTopMenu()) {
                top->setEnabled(true);
                top->notifyShown();
            }
            menuOpeners.erase(pendingMenu);
            pendingMenu = nullptr;
        })
        ->setIsFinished(ends(openerWithoutTransition));
    stateMachine.addState(openerIn);

    auto* overlayIn = new MenuState(BioMenuStateId::OverlayIn, BioMenuStateId::Idle);
    overlayIn->setDuration(zoomSeconds)
        ->setOnEnter([this, zoomSeconds](MenuState& state) {
            rootNode->addChild(pendingMenu->getNode(), menuZ);
            takeOverOr(state, pendingMenu, zoomSeconds);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) { overlayFade(progress, true); })
        ->setOnExit([this](MenuState& state) {
            complete(state);
            pushPendingMenu();
        })
        ->setIsFinished(ends(nullptr));
    stateMachine.addState(overlayIn);

    auto* overlayOut = new MenuState(BioMenuStateId::OverlayOut, BioMenuStateId::Idle);
    overlayOut->setDuration(zoomSeconds)
        ->setOnEnter([this, zoomSeconds](MenuState& state) {
            popPendingMenu();
            takeOverOr(state, pendingMenu, zoomSeconds);
        })
        ->setOnUpdate([this](MenuState&, float, float progress) { overlayFade(progress, false); })
        ->setOnExit([this](MenuState& state) {
            complete(state);
            if (BioMenu* top = getTopMenu())
                top->notifyShown();
            dropPendingNode();
            pendingMenu = nullptr;
        })
        ->setIsFinished(ends(nullptr));
    stateMachine.addState(overlayOut);
}
