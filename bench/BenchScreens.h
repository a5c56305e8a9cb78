#pragma once

// The game's screens as a player goes through them: which scene runs,
// whether a menu scene rests with its page live, and its buttons pressed
// from the keyboard by their captions.

#include <algorithm>
#include <cctype>
#include <string>

#include "Director.h"
#include "Scene.h"
#include "gameplay/TessivarScene.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/BioMenuScene.h"

namespace bench {

inline BioMenuScene* menuScene()
{
    return dynamic_cast<BioMenuScene*>(cocos2d::Director::getInstance()->getRunningScene());
}

inline TessivarScene* runningRun()
{
    return dynamic_cast<TessivarScene*>(cocos2d::Director::getInstance()->getRunningScene());
}

// The running scene is at rest: a menu scene's page is live (any other
// scene has no entrance to wait for).
inline bool atRest()
{
    cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
    BioMenuScene* scene = menuScene();
    if (!scene)
        return running != nullptr;
    return scene->ready && scene->getStateId() == BioMenuStateId::Idle && !BioMenuScene::isSceneChanging();
}

// The button of the top page whose caption reads `caption` (any case).
inline BioMenuButton* buttonCaptioned(const std::string& caption)
{
    BioMenuScene* scene = menuScene();
    BioMenu* page = scene ? scene->getTopMenu() : nullptr;
    if (!page)
        return nullptr;
    for (BioMenuItem* item : page->items)
        if (auto* button = dynamic_cast<BioMenuButton*>(item)) {
            const std::string& text = button->text;
            if (text.size() == caption.size() &&
                std::equal(text.begin(), text.end(), caption.begin(),
                           [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
                return button;
        }
    return nullptr;
}

// Presses that button of the top page from the keyboard; false when the
// page has none.
inline bool pressCaptioned(const std::string& caption)
{
    BioMenuButton* button = buttonCaptioned(caption);
    if (button)
        button->press(BioInputSource::Keyboard);
    return button != nullptr;
}

} // namespace bench
