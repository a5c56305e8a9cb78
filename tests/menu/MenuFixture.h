#pragma once

// Menus on the real engine, headless: an offscreen 640 x 480 window (a
// diagonal of exactly 800 points), the built data tree on the search paths
// (images, the menu font, sounds), a recording audio backend, and input
// pushed as SDL events through the engine's one translation point.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "../GameDataSetUp.h"
#include "AudioEngine.h"
#include "Controller.h"
#include "EngineFixture.h"
#include "InputTranslator.h"
#include "app/AudioManager.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuBuilder.h"
#include "menu/BioMenuButton.h"
#include "menu/BioMenuScene.h"

class MenuFixture : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(640, 480); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        recorder = gamedata::useBuiltData(TESSIVAR_TEST_DATA_DIR);
        // The sounds' clock stands still unless a test moves it.
        recorder->setTime(10.0);
        effectsLevel = 3;
        std::srand(7);
    }

    void TearDown() override
    {
        detachGamepad();
        EngineFixture::TearDown();
        gamedata::leaveBuiltData();
    }

    // A plain menu scene, running, its entrance over.
    BioMenuScene* runMenuScene()
    {
        BioMenuScene* scene = BioMenuScene::create();
        runScene(scene);
        return scene;
    }

    // A page of `size` without a background.
    static BioMenu* page(BioMenuScene* scene, float size = 0.5f, bool overlay = false)
    {
        return BioMenuBuilder(scene).setSize(size).setOverlay(overlay).build(nullptr);
    }

    // A still button (no floating) of `size` at an item position.
    static BioMenuButton* button(BioMenuScene* scene, BioMenu* menu, float x, float y, float size = 0.1f)
    {
        return BioMenuButtonBuilder(scene).setSize(size).setPosition(x, y).setAnimation(nullptr).addTo(menu);
    }

    // ---- input, as SDL delivers it ----
    void sendKey(SDL_Scancode scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        cocos2d::dispatchSDLEvent(e);
    }
    void tapKey(SDL_Scancode scancode)
    {
        sendKey(scancode, true);
        sendKey(scancode, false);
    }

    // Mouse events at a scene point (y up); SDL counts y down from the top.
    void sendMouse(Uint32 type, const cocos2d::Vec2& scenePoint)
    {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(scenePoint.x);
        const int y = static_cast<int>(windowSize().height - scenePoint.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        cocos2d::dispatchSDLEvent(e);
    }
    // The scene point of a button's centre.
    static cocos2d::Vec2 centreOf(BioMenuButton* b)
    {
        const cocos2d::Size box = b->node->getContentSize();
        return b->node->convertToWorldSpace(cocos2d::Vec2(box.width / 2, box.height / 2));
    }

    // A virtual gamepad, announced through the engine like a real one.
    cocos2d::Controller* attachGamepad()
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        cocos2d::Controller::startDiscoveryController();
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        gamepadIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (gamepadIndex < 0)
            return nullptr;
        for (int tries = 0; tries < 50 && !gamepad; ++tries) {
            pumpControllerEvents();
            const auto& all = cocos2d::Controller::getAllController();
            if (!all.empty())
                gamepad = all.back();
            if (!gamepad)
                SDL_Delay(5);
        }
        return gamepad;
    }
    void detachGamepad()
    {
        if (gamepadIndex < 0)
            return;
        SDL_JoystickDetachVirtual(gamepadIndex);
        gamepadIndex = -1;
        pumpControllerEvents();
        gamepad = nullptr;
    }
    void pumpControllerEvents()
    {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
            cocos2d::dispatchSDLEvent(e);
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    }
    void sendPad(SDL_GameControllerButton padButton, bool down)
    {
        ASSERT_NE(gamepad, nullptr);
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = gamepad->getDeviceId();
        e.cbutton.button = static_cast<Uint8>(padButton);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        cocos2d::dispatchSDLEvent(e);
    }

    // How often a sound was started.
    int timesPlayed(const std::string& file) const
    {
        return static_cast<int>(std::count_if(recorder->calls().begin(), recorder->calls().end(), [&](const auto& c) {
            return c.what == "play" && c.file.find(file) != std::string::npos;
        }));
    }

    cocos2d::experimental::SilentAudioBackend* recorder = nullptr;
    cocos2d::Controller* gamepad = nullptr;
    int gamepadIndex = -1;
};
