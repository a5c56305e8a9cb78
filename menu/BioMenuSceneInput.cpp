// The input side of the menu scene: mouse, keyboard and gamepad listeners,
// the selection of the top page's buttons and the rules that pick them.

#include <cmath>

#include "Controller.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "EventKeyboard.h"
#include "EventListenerController.h"
#include "EventListenerKeyboard.h"
#include "EventListenerMouse.h"
#include "GLView.h"
#include "Transition.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/BioMenuScene.h"

namespace {

constexpr double pi = 3.141592653589793;
// How far from a direction a button may lie and still be reached.
constexpr double coneDegrees = 75.0;
// One window diagonal of distance weighs as much as this many radians.
constexpr double distanceWeight = 2.0 * pi * 0.85;

using KeyCode = cocos2d::EventKeyboard::KeyCode;

// The mouse shows the pointer; keys and the gamepad hide it.
void showCursor(bool visible)
{
    // There may be no view yet or any more; then there is no cursor to change and the call does
    // nothing.
    if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
        if (visible)
            view->showCursor();
        else
            view->hideCursor();
    }
}

// Worked out in double precision, handed on in single.
float arcTangent(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), x)); }

// Calls f for every button of a page, in list order.
template <typename F>
void forEachButton(const BioMenu* menu, F&& f)
{
    // Callers hand in getTopMenu() unchecked, so a null page counts as a page without buttons.
    if (!menu)
        return;
    // The walk cannot be stopped from inside f: a caller that wants the first match has to keep it
    // and ignore the rest. As this is a plain range loop, f must not add or remove items of the
    // page.
    for (BioMenuItem* item : menu->items) {
        if (auto* button = dynamic_cast<BioMenuButton*>(item))
            f(button);
    }
}

} // namespace

// Ties the listeners to rootNode, which must therefore exist before the call. The handlers hold a
// bare this, so they must not outlive the scene. Presses only mark a button as down; the action
// follows on release, through press().
void BioMenuScene::installListeners()
{
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    // The cursor's y is counted from the top edge, downwards.
    const float windowHeight = cocos2d::Director::getInstance()->getWinSize().height;

    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseMove = [this, windowHeight](cocos2d::EventMouse* event) {
        // The pointer leaving the window is nobody's move: the selection
        // (perhaps the keys') and the pointer stay as they were.
        if (event && event->isLeavingView())
            return;
        showCursor(true);
        if (!event)
            return select(nullptr, false);
        // Adding the height turns the cursor's y into a scene y counted from the bottom: in a
        // window 720 high, -200 becomes 520.
        const cocos2d::Vec2 point(event->getCursorX(), event->getCursorY() + windowHeight);
        // Over empty ground pickAt gives null, which clears the selection and any press with it:
        // dragging off a held button cancels it. Moving about within the selected button changes
        // nothing, so its press survives.
        select(pickAt(point), false);
        event->stopPropagation();
    };
    mouse->onMouseDown = [this, windowHeight](cocos2d::EventMouse* event) {
        showCursor(true);
        if (!event || isSceneChanging())
            return;
        if (BioMenuButton* button = pickAt(cocos2d::Vec2(event->getCursorX(), event->getCursorY() + windowHeight)))
            button->setPressed(true);
        event->stopPropagation();
    };
    mouse->onMouseUp = [this, windowHeight](cocos2d::EventMouse* event) {
        showCursor(true);
        if (!event)
            return;
        // Stopped first: the press may change scenes.
        event->stopPropagation();
        if (isSceneChanging())
            return releasePresses();
        BioMenuButton* button = pickAt(cocos2d::Vec2(event->getCursorX(), event->getCursorY() + windowHeight));
        // Only the button that took the press acts, so a press begun elsewhere and released here
        // does nothing. It is drawn up before press() runs, since that may change scenes.
        if (button && button->pressed) {
            button->setPressed(false);
            button->press(BioInputSource::Mouse);
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(mouse, rootNode);

    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](KeyCode code, cocos2d::Event*) {
        showCursor(false);
        if (isSceneChanging())
            return;
        if (code == KeyCode::KEY_ENTER || code == KeyCode::KEY_SPACE) {
            if (BioMenuButton* selected = getSelectedButton())
                selected->setPressed(true);
        }
    };
    keyboard->onKeyReleased = [this](KeyCode code, cocos2d::Event*) {
        showCursor(false);
        if (isSceneChanging())
            return releasePresses();
        onKeyReleased(static_cast<int>(code));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keyboard, rootNode);

    auto* gamepad = cocos2d::EventListenerController::create();
    gamepad->onConnected = [this](cocos2d::Controller* controller, cocos2d::Event*) {
        onGamepadConnected(controller);
    };
    gamepad->onDisconnected = [this](cocos2d::Controller* controller, cocos2d::Event*) {
        onGamepadDisconnected(controller);
    };
    gamepad->onKeyDown = [this](cocos2d::Controller*, int key, cocos2d::Event*) {
        showCursor(false);
        if (key == cocos2d::Controller::BUTTON_A && !isSceneChanging()) {
            if (BioMenuButton* selected = getSelectedButton())
                selected->setPressed(true);
        }
    };
    gamepad->onKeyUp = [this](cocos2d::Controller*, int key, cocos2d::Event*) {
        showCursor(false);
        if (isSceneChanging())
            return releasePresses();
        onGamepadButtonReleased(key);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(gamepad, rootNode);
    // Discovery starts last, when the gamepad listener is already registered to hear of
    // connections.
    cocos2d::Controller::startDiscoveryController();
}

// Walks all the pages the scene owns, not just the top one, so a held button is found whichever
// page it is on.
void BioMenuScene::releasePresses()
{
    // A release the scene change took: the press acts on nothing, and its
    // button is drawn up again.
    for (BioMenu* menu : menus)
        forEachButton(menu, [](BioMenuButton* button) {
            if (button->pressed)
                button->setPressed(false);
        });
}

void BioMenuScene::requestBack()
{
    // With a single page, goBack ends in onBackAtRoot, so that is reached from here only if
    // another scene lies under this one. On the last page of the last scene, Escape and B do
    // nothing.
    if (menuStack.size() > 1 || cocos2d::Director::getInstance()->getSceneCount() > 1)
        goBack(nullptr, BioInputSource::None, nullptr);
}

void BioMenuScene::pressSelected(BioInputSource source, bool needsPressed)
{
    BioMenuButton* selected = getSelectedButton();
    // needsPressed ties the release to a press on the same button: select() clears the pressed
    // flags whenever the selection moves, so Enter held down while an arrow moves the selection
    // triggers nothing.
    if (!selected || (needsPressed && !selected->pressed))
        return;
    selected->setPressed(false);
    selected->press(source);
}

void BioMenuScene::onKeyReleased(int keyCode)
{
    // The code travels as an int because the header only forward-declares EventKeyboard, whose
    // nested KeyCode cannot be named there.
    switch (static_cast<KeyCode>(keyCode)) {
    case KeyCode::KEY_ESCAPE: requestBack(); break;
    // Arrows act on release, so a held key moves the selection one step, not many.
    case KeyCode::KEY_UP_ARROW: navigate(Up); break;
    case KeyCode::KEY_DOWN_ARROW: navigate(Down); break;
    case KeyCode::KEY_LEFT_ARROW: navigate(Left); break;
    case KeyCode::KEY_RIGHT_ARROW: navigate(Right); break;
    case KeyCode::KEY_ENTER:
    case KeyCode::KEY_SPACE: pressSelected(BioInputSource::Keyboard, true); break;
    default: break;
    }
}

void BioMenuScene::onGamepadButtonReleased(int keyCode)
{
    switch (keyCode) {
    case cocos2d::Controller::BUTTON_B: requestBack(); break;
    case cocos2d::Controller::BUTTON_DPAD_UP: navigate(Up); break;
    case cocos2d::Controller::BUTTON_DPAD_DOWN: navigate(Down); break;
    case cocos2d::Controller::BUTTON_DPAD_LEFT: navigate(Left); break;
    case cocos2d::Controller::BUTTON_DPAD_RIGHT: navigate(Right); break;
    // Unlike Enter, A needs no press seen first.
    case cocos2d::Controller::BUTTON_A: pressSelected(BioInputSource::Gamepad, false); break;
    default: break;
    }
}

void BioMenuScene::select(BioMenuButton* button, bool rememberPosition)
{
    BioMenu* top = getTopMenu();
    if (getStateId() != BioMenuStateId::Idle || !top)
        return;
    BioMenuButton* selected = getSelectedButton();
    // Leaves before the navigation point and the pressed flags are touched, so selecting the same
    // button again cannot cancel a press in progress.
    if (button && button == selected)
        return;
    if (!rememberPosition) {
        // The flag says whether the point counts, as zero is also a valid position. When
        // remembering is asked for but nothing is selected, the earlier point stays.
        navigationPoint = cocos2d::Vec2::ZERO;
        hasNavigationPoint = false;
    } else if (selected) {
        navigationPoint = selected->getPosition();
        hasNavigationPoint = true;
    }
    // Clearing every button first keeps at most one selected, and leaves none selected when button
    // is null.
    forEachButton(top, [](BioMenuButton* each) {
        each->setSelected(false);
        each->setPressed(false);
    });
    if (button)
        button->setSelected(true);
}

// The buttons' own selected flags are the only record of the selection. Unlike the picking
// methods, this checks neither the scene's state nor whether the button is eligible.
BioMenuButton* BioMenuScene::getSelectedButton() const
{
    BioMenuButton* found = nullptr;
    forEachButton(getTopMenu(), [&found](BioMenuButton* button) {
        if (!found && button->selected)
            found = button;
    });
    return found;
}

bool BioMenuScene::isEligible(const BioMenuButton* button) const
{
    // hasNode() has to come first, as the node is used right after it. During a scene change no
    // button is eligible, which makes all the picking methods return null.
    return button->hasNode() && button->node->isVisible() && button->enabled && !isSceneChanging();
}

bool BioMenuScene::isSceneChanging()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // While a transition runs, the director's running scene is the TransitionScene itself. With no
    // running scene the cast gives null, which counts as no change.
    return director->isNextScenePending() ||
           dynamic_cast<cocos2d::TransitionScene*>(director->getRunningScene()) != nullptr;
}

BioMenuButton* BioMenuScene::pickAt(const cocos2d::Vec2& point) const
{
    if (getStateId() != BioMenuStateId::Idle)
        return nullptr;
    BioMenuButton* picked = nullptr;
    forEachButton(getTopMenu(), [&](BioMenuButton* button) {
        if (picked || !isEligible(button))
            return;
        // The caption hangs below the button; a negative offset widens the
        // area down and to the left by as much.
        const float margin = button->size * button->labelOffset * windowDiagonal();
        // In node space the box starts at zero and the node's scale and rotation are undone, so
        // the plain content size can be compared.
        const cocos2d::Vec2 local = button->node->convertToNodeSpace(point);
        const cocos2d::Size& box = button->node->getContentSize();
        if (local.x >= margin && local.x <= box.width && local.y >= margin && local.y <= box.height)
            picked = button;
    });
    return picked;
}

BioMenuButton* BioMenuScene::nearestButton(const cocos2d::Vec2& point) const
{
    if (getStateId() != BioMenuStateId::Idle)
        return nullptr;
    float best = windowDiagonal();
    BioMenuButton* nearest = nullptr;
    forEachButton(getTopMenu(), [&](BioMenuButton* button) {
        const float d = point.distance(button->getPosition());
        // The strict comparison leaves a tie with the earlier button.
        if (d < best && isEligible(button) && !button->noDefaultSelection) {
            best = d;
            nearest = button;
        }
    });
    return nearest;
}

BioMenuButton* BioMenuScene::findInDirection(BioMenuButton* current, int direction) const
{
    if (getStateId() != BioMenuStateId::Idle || !current)
        return nullptr;
    // Both tables are indexed by Direction, so their order must stay up, right, down, left. Angles
    // run counterclockwise from the right, with y upwards.
    static const double referenceDegrees[] = {90.0, 0.0, -90.0, 180.0};
    static const double referenceRadians[] = {pi / 2.0, 0.0, -pi / 2.0, pi};
    if (direction < Up || direction > Left)
        return nullptr;
    double best = 10000.0;
    BioMenuButton* found = nullptr;
    forEachButton(getTopMenu(), [&](BioMenuButton* candidate) {
        if (candidate == current || !isEligible(candidate))
            return;
        const cocos2d::Vec2 v = candidate->getPosition() - current->getPosition();
        double degrees = static_cast<double>(arcTangent(v.y, v.x) * 180.0f) / pi;
        // Angles jump from 180 to -180 just where left lies. A button at -170 degrees becomes 190,
        // which is 10 off instead of 350.
        if (direction == Left && degrees < 0.0)
            degrees += 360.0;
        // The cones of neighbouring directions overlap: a button at 30 degrees can be reached by
        // right (30 off) and by up (60 off).
        if (std::fabs(referenceDegrees[direction] - degrees) > coneDegrees)
            return;
        double offAxis = referenceRadians[direction] - v.getAngle();
        // Brings the difference back to the short way round: for left and a button at -170
        // degrees, 6.11 becomes -0.17 radians.
        if (offAxis > pi)
            offAxis -= 2.0 * pi;
        else if (offAxis < -pi)
            offAxis += 2.0 * pi;
        // Lowest score wins. The weight is about 5.34, so a button 0.2 away straight ahead scores
        // 1.07, while one 0.1 away and 20 degrees off scores 0.53 + 0.35 = 0.88 and is taken.
        const double score = v.length() * distanceWeight + std::fabs(offAxis);
        if (score < best) {
            best = score;
            found = candidate;
        }
    });
    return found;
}

void BioMenuScene::navigate(int direction)
{
    BioMenuButton* target = nullptr;
    if (BioMenuButton* selected = getSelectedButton()) {
        target = findInDirection(selected, direction);
    } else {
        // Far beyond every button: the outermost one that way is nearest.
        const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
        static const cocos2d::Vec2 ways[] = {{0.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, -0.5f}, {-0.5f, 0.0f}};
        // Must precede the lookup in ways, which is indexed by direction.
        if (direction < Up || direction > Left)
            return;
        // Item units are fractions of the diagonal, so these points lie hundreds of units out: at
        // 1280 by 720, right asks from (640, 0), where a button at x 0.3 beats one at -0.2.
        // Buttons flagged noDefaultSelection are skipped here but can still be reached from a
        // selected neighbour.
        target = nearestButton(cocos2d::Vec2(ways[direction].x * win.width, ways[direction].y * win.height));
    }
    // Without a target the selection stays where it is; there is no wrapping round to the other
    // side.
    if (target)
        select(target, true);
}
