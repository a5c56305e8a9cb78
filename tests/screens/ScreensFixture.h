#pragma once

// The game's screens on the real engine, headless (see MenuFixture), with a
// fresh player profile per test: the settings store and the best-score
// files live in a temporary writable directory, removed afterwards.

#include "MenuFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Label.h"
#include "UserDefault.h"
#include "app/AudioManager.h"
#include "app/ScoreRecords.h"
#include "app/SettingsStore.h"
#include "menu/BioNotificationManager.h"
#include "screens/DesktopMainMenuScene.h"
#include "screens/ScreenFlow.h"

class ScreensFixture : public MenuFixture {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/screens-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        profile = made;
        setenv("TESSIVAR_WRITABLE_PATH", profile.c_str(), 1);
        cocos2d::UserDefault::destroyInstance();
        // The best scores an earlier test read or set are not this profile's,
        // nor is the level it chose.
        ScoreRecords::forgetAll();
        selectedLevel = nullptr;
        // No failure to save of an earlier test is told in this one.
        SettingsStore::setWriteFailureHandler(nullptr);
        MenuFixture::SetUp();
        effectsLevel = 3;
        musicLevel = 3;
        musicId = -1;
        loopingEffects.clear();
    }

    void TearDown() override
    {
        MenuFixture::TearDown();
        cocos2d::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
    }

    // The main menu as the splash screen opens it, with its first menu up.
    DesktopMainMenuScene* runMainMenu()
    {
        DesktopMainMenuScene* scene = DesktopMainMenuScene::create();
        runScene(scene);
        settle(scene);
        return scene;
    }

    // Frames until the scene's transitions are over.
    void settle(BioMenuScene* scene)
    {
        for (int i = 0; i < 600 && scene->getStateId() != BioMenuStateId::Idle; ++i)
            advance(1);
        advance(2);
    }

    // A mouse click on the button, as a player makes it.
    void click(BioMenuButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->hasNode());
        const cocos2d::Vec2 at = centreOf(button);
        sendMouse(SDL_MOUSEMOTION, at);
        sendMouse(SDL_MOUSEBUTTONDOWN, at);
        sendMouse(SDL_MOUSEBUTTONUP, at);
    }

    // The button of a page whose caption (upper case) is `text`.
    static BioMenuButton* buttonTitled(BioMenu* menu, const std::string& text)
    {
        for (BioMenuItem* item : menu->items) {
            auto* button = dynamic_cast<BioMenuButton*>(item);
            if (button && button->text == text)
                return button;
        }
        return nullptr;
    }

    // The first label's text under a node, depth first; "" without one.
    static std::string firstText(cocos2d::Node* node)
    {
        if (!node)
            return "";
        if (auto* label = dynamic_cast<cocos2d::Label*>(node))
            return label->getString();
        for (cocos2d::Node* child : node->getChildren()) {
            std::string text = firstText(child);
            if (!text.empty())
                return text;
        }
        return "";
    }

    // The text of the toast playing or first in line; "" when none.
    static std::string toastText(TessivarMenuScene* scene)
    {
        BioNotificationManager* manager = scene->notificationManager;
        if (!manager)
            return "";
        if (manager->current)
            return firstText(manager->current->node);
        if (!manager->queue.empty())
            return firstText(manager->queue.front()->node);
        return "";
    }

    std::string profile;
};
