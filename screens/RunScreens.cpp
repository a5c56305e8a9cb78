#include "screens/RunScreens.h"

#include "AudioEngine.h"
#include "Director.h"
#include "app/ScreenUtils.h"
#include "app/AudioManager.h"
#include "Label.h"
#include "gameplay/MasterControlScheme.h"
#include "menu/BioMenu.h"
#include "menu/MenuText.h"
#include "gameplay/RunScenes.h"
#include "gameplay/TessivarScene.h"
#include "screens/GameOverScene.h"
#include "screens/PauseMenuScene.h"
#include "screens/SaveNotices.h"
#include "screens/TessivarMenuScene.h"
#include "world/Arena.h"

void installRunScenes()
{
    runScenes.makePauseScene = [](TessivarScene* run) -> cocos2d::Scene* { return PauseMenuScene::create(run); };
    runScenes.makeResultsScene = [](TessivarScene* run) -> cocos2d::Scene* { return GameOverScene::create(run); };
    installSaveNotices();
}

int controlSchemeForSource(BioInputSource source)
{
    switch (source) {
    case BioInputSource::Mouse:
        return 1;
    case BioInputSource::Gamepad:
        return 4;
    default:
        return 2;
    }
}

void switchRunControl(TessivarScene* run, BioInputSource source)
{
    if (!run)
        return;
    const int id = controlSchemeForSource(source);
    if (run->controlSchemeId == id)
        return;
    if (MasterControlScheme* scheme = run->getControlScheme())
        scheme->switchToSource(0);
    run->controlSchemeId = id;
}

void stopAllAudio()
{
    cocos2d::experimental::AudioEngine::stopAll();
    clearLoopingEffects();
    musicId = -1;
}

Level* levelOf(TessivarScene* run)
{
    Arena* arena = run ? run->getArena() : nullptr;
    return arena ? arena->level : nullptr;
}

void restartRun(TessivarScene* run, BioInputSource source)
{
    stopAllAudio();
    popSceneWithCrossFade(cocos2d::Director::getInstance(), 0.25f);
    if (!run)
        return;
    switchRunControl(run, source);
    run->restartLevel();
}

void leaveRun(TessivarScene* run)
{
    cocos2d::Director::getInstance()->popScene();
    if (run)
        run->leaveLevel();
}

void addTextItem(BioMenuScene* scene, BioMenu* page, const cocos2d::Vec2& at, std::string text, float sizeFactor,
                 const BioMenuItem::Animation& animation)
{
    BioMenuItemBuilder(scene)
        .setPosition(at.x, at.y)
        .setAnimation(animation)
        .setOnCreate([text, sizeFactor](BioMenuObject* item) {
            if (cocos2d::Label* label = makeLabel(text, sizeFactor))
                item->node->addChild(label);
        })
        .addTo(page);
}
