// SDL's keyboard, mouse and finger events through the one translation
// point: the key numbers, the button numbers and the cursor's coordinates.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <vector>

#include "Director.h"
#include "EngineFixture.h"
#include "EventDispatcher.h"
#include "EventKeyboard.h"
#include "EventListenerKeyboard.h"
#include "EventListenerMouse.h"
#include "EventListenerTouch.h"
#include "EventMouse.h"
#include "GLView.h"
#include "InputTranslator.h"
#include "Node.h"
#include "Scene.h"
#include "Touch.h"

using namespace cocos2d;

namespace {

using KeyCode = EventKeyboard::KeyCode;

// Each test gets a bare dispatcher with no window or director behind it. The helpers build an
// SDL_Event by hand and send() passes it straight to the translator, so SDL's queue plays no part
// and an event is heard before send() returns.
class EventTranslationTest : public ::testing::Test {
protected:
    void SetUp() override { dispatcher = new EventDispatcher(); }
    void TearDown() override
    {
        // release() gives up the reference that new created. The listeners from create() are
        // autoreleased and no director loop runs here to drain the pool, so it is cleared by hand.
        dispatcher->release();
        AutoreleasePool::getCurrentPool()->clear();
    }

    static SDL_Event key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = scancode;
        // sym follows the keyboard layout in force while scancode names the physical key. Both are
        // filled in, as SDL does for a real key press.
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        return e;
    }

    // x and y are as SDL reports them, y growing downwards from the top. SDL gives no window the
    // id 0, so the default ties the event to no real window.
    static SDL_Event motion(int x, int y, Uint32 windowId = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    static SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 windowId = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // The view's height is what turns y over for the scene: with 320, an SDL y of 20 becomes 320 -
    // 20 = 300.
    void send(const SDL_Event& e, const Size& view = Size(480, 320)) { dispatchSDLEvent(e, dispatcher, view); }

    EventDispatcher* dispatcher = nullptr;
};

TEST_F(EventTranslationTest, KeysArriveAtTheGameNumbers)
{
    // Presses and releases go into one list, so comparing it checks their order and number as well
    // as the codes.
    std::vector<std::pair<int, bool>> heard;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode code, Event*) { heard.emplace_back(static_cast<int>(code), true); };
    listener->onKeyReleased = [&](KeyCode code, Event*) { heard.emplace_back(static_cast<int>(code), false); };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    // The codes are written out as numbers instead of KeyCode names, so renumbering the enum fails
    // here. Return and the keypad's Enter share 35, which makes fourteen rows but thirteen codes.
    const struct {
        SDL_Scancode scancode;
        int code;
    } table[] = {
        {SDL_SCANCODE_ESCAPE, 6}, {SDL_SCANCODE_LSHIFT, 12}, {SDL_SCANCODE_LCTRL, 14},
        {SDL_SCANCODE_LEFT, 26},  {SDL_SCANCODE_RIGHT, 27},  {SDL_SCANCODE_UP, 28},
        {SDL_SCANCODE_DOWN, 29},  {SDL_SCANCODE_KP_ENTER, 35}, {SDL_SCANCODE_RETURN, 35},
        {SDL_SCANCODE_SPACE, 59}, {SDL_SCANCODE_A, 124},     {SDL_SCANCODE_D, 127},
        {SDL_SCANCODE_S, 142},    {SDL_SCANCODE_W, 146},
    };
    for (const auto& row : table) {
        heard.clear();
        send(key(SDL_KEYDOWN, row.scancode));
        send(key(SDL_KEYDOWN, row.scancode, /*repeat=*/1)); // held: no second press
        send(key(SDL_KEYUP, row.scancode));
        EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{row.code, true}, {row.code, false}}))
            << SDL_GetScancodeName(row.scancode);
    }

    // Every other key, the right-hand Shift and Ctrl included, gets a number
    // of its own that none of the game's keys uses.
    const std::set<int> gameKeys{6, 12, 14, 26, 27, 28, 29, 35, 59, 124, 127, 142, 146};
    std::set<int> seen;
    // The loop walks the whole scancode range, including values no key is named for. Each press
    // must be heard exactly once, the unknown scancode's too.
    for (int sc = SDL_SCANCODE_UNKNOWN; sc < SDL_NUM_SCANCODES; ++sc) {
        bool isGameKey = false;
        for (const auto& row : table)
            isGameKey = isGameKey || row.scancode == sc;
        heard.clear();
        send(key(SDL_KEYDOWN, static_cast<SDL_Scancode>(sc)));
        ASSERT_EQ(heard.size(), 1u);
        const int code = heard[0].first;
        // Game keys only have to be heard here. They stay out of the uniqueness check because the
        // two Enter keys give the same number and the second insert would fail.
        if (isGameKey)
            continue;
        EXPECT_EQ(gameKeys.count(code), 0u) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc)) << " -> " << code;
        EXPECT_TRUE(seen.insert(code).second) << "two keys share " << code;
    }
}

TEST_F(EventTranslationTest, MouseButtonsPositionsAndWheel)
{
    // The values are copied out inside the callback, so the checks after the last send don't rely
    // on the event object still being there.
    struct Heard {
        EventMouse::MouseEventType type;
        int button;
        float x, y;
        Vec2 location;
        float scrollY;
    };
    std::vector<Heard> heard;
    auto* listener = EventListenerMouse::create();
    // One recorder serves all four callbacks, so heard keeps the events in the order they were
    // sent, and an event reported as the wrong kind shows up in type.
    auto record = [&](EventMouse* e) {
        heard.push_back({e->getMouseEventType(), e->getMouseButton(), e->getCursorX(), e->getCursorY(),
                         e->getLocation(), e->getScrollY()});
    };
    listener->onMouseDown = record;
    listener->onMouseUp = record;
    listener->onMouseMove = record;
    listener->onMouseScroll = record;
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    send(motion(100, 20));
    send(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20));
    // The bottom left corner of the 480 x 320 view: the cursor's y is -320, and adding the height
    // gives 0 in the scene.
    send(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 320));
    // This is also the last position before the wheel turns, so the scroll event below has to
    // report x as 480.
    send(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 480, 0));
    // No position is set on the wheel event, so the translator must remember the cursor from
    // earlier events. The same single step is given both as a whole number and as a float.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    send(wheel);

    using T = EventMouse::MouseEventType;
    // The checks below index up to heard[4], so a wrong count has to stop the test here.
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[0].type, T::MOUSE_MOVE);
    // y is 0 at the top of the view and negative downwards.
    EXPECT_FLOAT_EQ(heard[0].x, 100);
    EXPECT_FLOAT_EQ(heard[0].y, -20);
    EXPECT_FLOAT_EQ(heard[0].location.y, 300); // in the scene, y up
    EXPECT_EQ(heard[1].type, T::MOUSE_DOWN);
    // SDL numbers the buttons left 1, middle 2, right 3, while the game expects left 0, right 1,
    // middle 2. Subtracting one would swap right and middle, which the checks on heard[2] and
    // heard[1] and heard[3] together rule out.
    EXPECT_EQ(heard[1].button, 0);
    EXPECT_EQ(heard[2].type, T::MOUSE_UP);
    EXPECT_EQ(heard[2].button, 1);
    EXPECT_FLOAT_EQ(heard[2].y, -320); // the bottom edge
    EXPECT_FLOAT_EQ(heard[2].location.y, 0);
    EXPECT_EQ(heard[3].button, 2);
    EXPECT_FLOAT_EQ(heard[3].x, 480);
    EXPECT_EQ(heard[4].type, T::MOUSE_SCROLL);
    EXPECT_FLOAT_EQ(heard[4].x, 480); // where the cursor last was
    EXPECT_FLOAT_EQ(heard[4].scrollY, -1); // wheel turned away from the user
}

TEST_F(EventTranslationTest, FingersBecomeTouchesInScenePoints)
{
    std::vector<std::string> log;
    std::vector<Vec2> where;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("began " + std::to_string(t->getID()));
        where.push_back(t->getLocation());
        // Returning true claims the touch. A one-by-one listener hears the moves and the end only
        // of touches it has claimed.
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { log.push_back("moved " + std::to_string(t->getID())); };
    listener->onTouchEnded = [&](Touch* t, Event*) {
        log.push_back("ended " + std::to_string(t->getID()));
        where.push_back(t->getLocation());
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    // SDL gives finger positions as shares of the window from 0 to 1, y downwards. They are scaled
    // by the 400 x 200 view passed here, not by the default size of send().
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e, Size(400, 200));
    };
    // SDL's finger ids can be any number; the game sees small ones, so 501 is expected as touch 0
    // and 502 as touch 1.
    finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 501, 0.5f, 1.0f);
    // The first finger lifts while the second is still down, and the second must keep its number 1
    // until its own end.
    finger(SDL_FINGERUP, 501, 0.5f, 1.0f);
    finger(SDL_FINGERUP, 502, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 503, 0.5f, 0.5f); // never went down: ignored

    EXPECT_EQ(log, (std::vector<std::string>{"began 0", "began 1", "moved 0", "ended 0", "ended 1"}));
    ASSERT_EQ(where.size(), 4u);
    // 0.25 * 400 = 100 across, and 200 - 0.25 * 200 = 150 up from the bottom.
    EXPECT_EQ(where[0], Vec2(100, 150));
    // where holds both begins and then both ends, so index 2 is finger 501 lifting at (0.5, 1.0):
    // x is 200 and y is 0, the bottom edge.
    EXPECT_EQ(where[2], Vec2(200, 0));
}

// The director's path: a window drawn at twice the size of its points.
TEST(EventTranslationWindowTest, CursorInPointsOfAZoomedWindow)
{
    // This test has no fixture and works on the shared director, so whatever it sets there has to
    // be undone at the end.
    Director* director = Director::getInstance();
    GLView* view = GLViewImpl::createWithRect("input", Rect(0, 0, 200, 100), 2.0f);
    ASSERT_NE(view, nullptr);
    director->setOpenGLView(view);
    std::vector<Vec2> heard;
    auto* listener = EventListenerMouse::create();
    listener->onMouseMove = [&](EventMouse* e) { heard.emplace_back(e->getCursorX(), e->getCursorY()); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(view->getSDLWindow());
    e.motion.x = 300;
    e.motion.y = 50;
    // Without a dispatcher and a view size the director's own are used. The position is divided by
    // the zoom of 2: 300 becomes 150, and 50 becomes 25, then negative as y runs downwards.
    dispatchSDLEvent(e);

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Vec2(150, -25));
    // The listener's lambda refers to the local heard and the director outlives this test, so the
    // listener goes first. The director then lets go of the view before end() closes it, so it is
    // not left holding a closed window.
    director->getEventDispatcher()->removeEventListener(listener);
    director->setOpenGLView(nullptr);
    view->end();
}

// The whole road: SDL's queue, the window's event pump, a node's listener.
class EventPumpTest : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(200, 100); }
};

TEST_F(EventPumpTest, ClickAndKeyReachANodeOfTheRunningScene)
{
    Scene* scene = Scene::create();
    Node* button = Node::create();
    scene->addChild(button);
    // Listeners tied to a node hear events only while the node is in the running scene, so the
    // scene is started with the button already in it.
    runScene(scene);

    std::vector<Vec2> clicks;
    std::vector<KeyCode> keys;
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseDown = [&](EventMouse* e) {
        // What the menus do: the scene point is (x, y + window height).
        clicks.emplace_back(e->getCursorX(), e->getCursorY() + director()->getWinSize().height);
        e->stopPropagation();
    };
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&](KeyCode code, Event*) { keys.push_back(code); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, button);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, button);

    const Uint32 windowId = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 50;
    e.button.y = 25;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // SDL_PushEvent copies the event, so the variable can be used again. SDL_Event is a union, and
    // the button's fields would otherwise be read as the key's.
    e = SDL_Event{};
    e.type = SDL_KEYUP;
    e.key.windowID = windowId;
    // keysym.sym is not filled in, so Escape has to be recognised by its scancode.
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Nothing is heard until the queue is pumped, and this one call has to deliver both events.
    director()->getOpenGLView()->pollEvents();

    EXPECT_EQ(clicks, std::vector<Vec2>{Vec2(50, 75)});
    EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::KEY_ESCAPE});
}

// Where the desktop can't say where the pointer went (here, headless), it is
// heard just past the edge it left by.
TEST_F(EventPumpTest, ThePointerLeavingTheWindowIsAMoveOutsideTheView)
{
    Scene* scene = Scene::create();
    runScene(scene);
    std::vector<std::pair<EventMouse::MouseEventType, Vec2>> heard;
    auto* mouse = EventListenerMouse::create();
    auto record = [&heard](EventMouse* e) {
        heard.emplace_back(e->getMouseEventType(), Vec2(e->getCursorX(), e->getCursorY()));
    };
    // A press, release or scroll made up on leaving would be recorded too and break the count of
    // two below.
    mouse->onMouseDown = record;
    mouse->onMouseUp = record;
    mouse->onMouseMove = record;
    mouse->onMouseScroll = record;
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, 1);

    const Uint32 windowId = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
    auto windowEvent = [](Uint32 id, Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    struct Exit {
        int x, y;  // SDL's last report inside, at the edge (window 200 x 100)
        Vec2 heard; // y 0 at the top, negative downwards
    };
    // Each start point touches just one edge, which tells the side the pointer left by. The result
    // lies one point beyond that edge: 200 + 1 on the right, -1 on the left, 1 above the top,
    // -(100 + 1) below the bottom. The other coordinate is kept.
    const Exit exits[] = {
        {199, 50, Vec2(201, -50)}, // right
        {0, 40, Vec2(-1, -40)},    // left
        {120, 0, Vec2(120, 1)},    // top
        {30, 99, Vec2(30, -101)},  // bottom
    };
    for (const Exit& exit : exits) {
        SCOPED_TRACE(testing::Message() << exit.x << "," << exit.y);
        heard.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        e.motion.x = exit.x;
        e.motion.y = exit.y;
        SDL_PushEvent(&e);
        // If the window id were not checked, this would add a third entry to heard, or put the
        // exit down to the wrong event.
        windowEvent(windowId + 1000, SDL_WINDOWEVENT_LEAVE); // another window's: not ours
        windowEvent(windowId, SDL_WINDOWEVENT_LEAVE);
        director()->getOpenGLView()->pollEvents();
        ASSERT_EQ(heard.size(), 2u) << "a move in, a move out; nothing pressed";
        EXPECT_EQ(heard[0].first, EventMouse::MouseEventType::MOUSE_MOVE);
        EXPECT_EQ(heard[1].first, EventMouse::MouseEventType::MOUSE_MOVE);
        EXPECT_EQ(heard[1].second, exit.heard);
    }
    // A listener with fixed priority belongs to no node, so it is removed by hand before the
    // locals its lambda refers to are gone.
    director()->getEventDispatcher()->removeEventListener(mouse);
}

} // namespace
