#include "menu/BioMenuPopup.h"

#include <utility>

#include "Controller.h"
#include "Director.h"
#include "DrawNode.h"
#include "EventDispatcher.h"
#include "EventKeyboard.h"
#include "EventListenerController.h"
#include "EventListenerKeyboard.h"
#include "EventListenerMouse.h"
#include "EventListenerTouch.h"
#include "ProxyNode.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

namespace {

using StateId = BioMenuPopupStateId;
using KeyCode = cocos2d::EventKeyboard::KeyCode;

const char* const scheduleKey = "biomenupoopup";

// The keys whose release closes the popup: Escape, the left Shift and
// Ctrl, Space. Enter and the arrows only reach the popup, never past it.
bool closesPopup(KeyCode code)
{
    return code == KeyCode::KEY_ESCAPE || code == KeyCode::KEY_SHIFT || code == KeyCode::KEY_CTRL ||
           code == KeyCode::KEY_SPACE;
}

bool isDirectionalPad(int key)
{
    return key >= cocos2d::Controller::BUTTON_DPAD_UP && key <= cocos2d::Controller::BUTTON_DPAD_RIGHT;
}

} // namespace

BioMenuPopup* BioMenuPopup::create(float timeout, float sizeFactor)
{
    const float diagonal = windowDiagonal();
    cocos2d::ProxyNode* panel = cocos2d::ProxyNode::create();
    cocos2d::DrawNode* disc = cocos2d::DrawNode::create();
    disc->drawSolidCircle(cocos2d::Vec2::ZERO, diagonal * sizeFactor * 0.5f * 0.75f, 360.0f, 32,
                          cocos2d::Color4F(0.878f, 0.858f, 0.874f, 0.8f));
    panel->addChild(disc, 0);
    if (cocos2d::Node* outer = cocos2d::SpriteExt::create(GFX_MENU_BACKGROUND_OUTER.getName()))
        panel->addChild(outer, 1);
    if (cocos2d::Node* inner = cocos2d::SpriteExt::create(GFX_MENU_BACKGROUND_INNER.getName()))
        panel->addChild(inner, 2);
    return new BioMenuPopup(sizeFactor, timeout, panel);
}

BioMenuPopup::BioMenuPopup(float sizeFactor, float seconds, cocos2d::Node* panel)
    : timeout(seconds)
{
    size = sizeFactor;
    setBackground(panel);
    buildStates();
    machine.setListener(this);
    machine.setState(StateId::Hidden);
    makeListeners();
}

BioMenuPopup::~BioMenuPopup()
{
    // No event may reach a popup that is gone, whatever state it was in.
    removeListeners();
    takeNodeAway();
    for (cocos2d::EventListener* listener :
         std::initializer_list<cocos2d::EventListener*>{mouseListener, touchListener, keyboardListener,
                                                         controllerListener})
        listener->release();
    onClosed = nullptr;
}

void BioMenuPopup::update(float dt)
{
    BioMenuObject::update(dt);
    machine.update(dt);
    if (!closedPending)
        return;
    // Last thing: the callback may delete the popup or show it again.
    closedPending = false;
    ClosedCallback callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback)
        callback(this, source);
}

cocos2d::Node* BioMenuPopup::createNode()
{
    cocos2d::Node* panel = cocos2d::Node::create();
    panel->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    panel->setContentSize(cocos2d::Size::ZERO);
    if (background) {
        const float side = size * windowDiagonal();
        background->setContentSize(cocos2d::Size(side, side));
        background->setTag(menu_layer::backgroundTag);
        panel->addChild(background, menu_layer::backgroundZ);
        // node is not set yet: hearers of the value see the panel through
        // the background's parent.
        setValue(0.0);
    }
    return panel;
}

void BioMenuPopup::onStateEnter(BioMenuPopupStateId id)
{
    if (id == StateId::Opening)
        playEffect(&MENU_ZOOM_IN, false, 1.0f);
    else if (id == StateId::Closing)
        playEffect(&MENU_ZOOM_OUT, false, 1.0f);
}

void BioMenuPopup::show(cocos2d::Node* parent)
{
    if (getStateId() != StateId::Hidden || !parent)
        return;
    cocos2d::Node* panel = getNode();
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    panel->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    parent->addChild(panel, popupZ);
    panel->schedule([this](float dt) { update(dt); }, scheduleKey);
    source = BioInputSource::None;
    machine.setState(StateId::Opening);
}

BioMenuPopupStateId BioMenuPopup::getStateId() const
{
    PopupState* state = machine.getCurrentState();
    return state ? state->id : StateId::Hidden;
}

void BioMenuPopup::buildStates()
{
    // A phase shows its first frame the moment it starts.
    auto firstFrame = [](PopupState& state) { state.onUpdate(state, 0.0f, 0.0f); };

    auto* hidden = new PopupState(StateId::Hidden, StateId::Hidden);

    auto* opening = new PopupState(StateId::Opening, StateId::Shown);
    opening->setDuration(growSeconds)
        ->setOnEnter([this, firstFrame](PopupState& state) {
            node->setScale(0.0f);
            node->setVisible(true);
            firstFrame(state);
        })
        ->setOnUpdate([this](PopupState&, float, float progress) { node->setScale(progress); })
        ->setIsFinished([](PopupState&, float progress) { return progress >= 1.0f; })
        ->setOnExit([this](PopupState&) { node->setScale(1.0f); });

    auto* shown = new PopupState(StateId::Shown, StateId::Closing);
    shown->setDuration(timeout > 0.0f ? timeout : 1.0f)
        ->setOnEnter([this, firstFrame](PopupState& state) {
            firstFrame(state);
            source = BioInputSource::None;
            addListeners();
        })
        ->setOnUpdate([this](PopupState&, float, float progress) { setValue(progress); })
        ->setIsFinished([this](PopupState&, float progress) {
            return source != BioInputSource::None || (timeout > 0.0f && progress >= 1.0f);
        });

    auto* closing = new PopupState(StateId::Closing, StateId::Hidden);
    closing->setDuration(growSeconds)
        ->setOnEnter([this, firstFrame](PopupState& state) {
            removeListeners();
            firstFrame(state);
        })
        ->setOnUpdate([this](PopupState&, float, float progress) { node->setScale(1.0f - progress); })
        ->setIsFinished([](PopupState&, float progress) { return progress >= 1.0f; })
        ->setOnExit([this](PopupState&) { finish(); });

    machine.addState(hidden);
    machine.addState(opening);
    machine.addState(shown);
    machine.addState(closing);
}

void BioMenuPopup::makeListeners()
{
    mouseListener = cocos2d::EventListenerMouse::create();
    mouseListener->retain();
    mouseListener->onMouseDown = [](cocos2d::EventMouse* event) { event->stopPropagation(); };
    mouseListener->onMouseUp = [this](cocos2d::EventMouse* event) {
        source = BioInputSource::Mouse;
        event->stopPropagation();
    };

    keyboardListener = cocos2d::EventListenerKeyboard::create();
    keyboardListener->retain();
    keyboardListener->onKeyPressed = [](KeyCode, cocos2d::Event* event) { event->stopPropagation(); };
    keyboardListener->onKeyReleased = [this](KeyCode code, cocos2d::Event* event) {
        if (closesPopup(code))
            source = BioInputSource::Keyboard;
        event->stopPropagation();
    };

    controllerListener = cocos2d::EventListenerController::create();
    controllerListener->retain();
    controllerListener->onKeyDown = [](cocos2d::Controller*, int, cocos2d::Event* event) { event->stopPropagation(); };
    controllerListener->onKeyUp = [this](cocos2d::Controller*, int key, cocos2d::Event* event) {
        if (!isDirectionalPad(key))
            source = BioInputSource::Gamepad;
        event->stopPropagation();
    };

    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event* event) {
        event->stopPropagation();
        return true;
    };
    touchListener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event* event) {
        source = BioInputSource::Touch;
        event->stopPropagation();
    };
}

void BioMenuPopup::addListeners()
{
    // Heard before the nodes beneath: the popup is drawn over them.
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    for (cocos2d::EventListener* listener : std::initializer_list<cocos2d::EventListener*>{
             touchListener, keyboardListener, controllerListener, mouseListener})
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
}

void BioMenuPopup::removeListeners()
{
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    for (cocos2d::EventListener* listener : std::initializer_list<cocos2d::EventListener*>{
             touchListener, keyboardListener, controllerListener, mouseListener}) {
        if (listener && listener->isRegistered())
            dispatcher->removeEventListener(listener);
    }
}

void BioMenuPopup::finish()
{
    takeNodeAway();
    closedPending = true;
}

void BioMenuPopup::takeNodeAway()
{
    if (!node)
        return;
    node->unschedule(scheduleKey);
    node->removeFromParentAndCleanup(true);
    destroyNode();
}
