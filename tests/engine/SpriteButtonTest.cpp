#include "EngineFixture.h"

#include <SDL_image.h>

#include "EventDispatcher.h"
#include "EventListenerMouse.h"
#include "EventMouse.h"
#include "SpriteButton.h"

using namespace cocos2d;

class SpriteButtonTest : public EngineFixture {
protected:
    // A small image file for the button.
    std::string imageFile()
    {
        std::string path = tempDir() + "/button.png";
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        return path;
    }

    // A left-button event at a point of the scene (the mouse's y runs
    // down from the top edge, negative).
    void mouse(EventMouse::MouseEventType type, const Vec2& at, EventMouse::MouseButton button = EventMouse::BUTTON_LEFT)
    {
        EventMouse event(type);
        event.setCursorPosition(at.x, at.y - windowSize().height, windowSize().height);
        event.setMouseButton(button);
        director()->getEventDispatcher()->dispatchEvent(&event);
    }
};

TEST_F(SpriteButtonTest, ClicksInsideCallBackAndStopThere)
{
    using T = EventMouse::MouseEventType;
    struct Case {
        const char* name;
        Vec2 down, up;
        EventMouse::MouseButton button;
        bool visible;
        uint8_t opacity;
        int clicks;
        int heardBelow; // button events that reached the node beneath
    };
    const Vec2 inside(30, 25), inside2(45, 35), outside(100, 100);
    const Case cases[] = {
        {"press and release inside", inside, inside2, EventMouse::BUTTON_LEFT, true, 255, 1, 0},
        {"released outside", inside, outside, EventMouse::BUTTON_LEFT, true, 255, 0, 0},
        {"pressed outside", outside, inside, EventMouse::BUTTON_LEFT, true, 255, 0, 2},
        {"right button", inside, inside, EventMouse::BUTTON_RIGHT, true, 255, 0, 2},
        {"faded out still answers", inside, inside, EventMouse::BUTTON_LEFT, true, 0, 1, 0},
        {"hidden lets clicks through", inside, inside, EventMouse::BUTTON_LEFT, false, 255, 0, 2},
    };
    const std::string file = imageFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0, heardBelow = 0;
        SpriteButton* button = SpriteButton::create(file, [&clicks] { ++clicks; });
        ASSERT_NE(button, nullptr);
        button->setAnchorPoint(Vec2::ZERO);
        button->setPosition(10, 10);
        button->setContentSize(Size(40, 30)); // 10..50 x 10..40
        button->setVisible(c.visible);
        button->setOpacity(c.opacity);

        Scene* scene = Scene::create();
        Node* below = Node::create();
        scene->addChild(below, 0);
        scene->addChild(button, 30);
        auto* listener = EventListenerMouse::create();
        listener->onMouseDown = [&heardBelow](EventMouse*) { ++heardBelow; };
        listener->onMouseUp = [&heardBelow](EventMouse*) { ++heardBelow; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
        runScene(scene);

        mouse(T::MOUSE_DOWN, c.down, c.button);
        mouse(T::MOUSE_UP, c.up, c.button);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(heardBelow, c.heardBelow);
        EXPECT_FALSE(button->isPressed());
    }
}

TEST_F(SpriteButtonTest, CallbackMayRemoveTheButton)
{
    Scene* scene = Scene::create();
    SpriteButton* button = SpriteButton::create(imageFile());
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->setCallback([&] {
        ++clicks;
        button->removeFromParent();
    });
    button->setAnchorPoint(Vec2::ZERO);
    scene->addChild(button);
    runScene(scene);
    mouse(EventMouse::MouseEventType::MOUSE_DOWN, Vec2(5, 5));
    mouse(EventMouse::MouseEventType::MOUSE_UP, Vec2(5, 5));
    EXPECT_EQ(clicks, 1);
    advance(1);
    EXPECT_EQ(SpriteButton::create(tempDir() + "/missing.png"), nullptr);
}
