#include "screens/RunScreens.h"

#include <cstdlib>

#include "AudioEngine.h"
#include "Director.h"
#include "Scheduler.h"
#include "app/ScreenUtils.h"
#include "app/AudioManager.h"
#include "app/SettingsStore.h"
#include "Label.h"
#include "gameplay/MasterControlScheme.h"
#include "menu/BioMenu.h"
#include "menu/BioNotificationManager.h"
#include "menu/MenuText.h"
#include "gameplay/RunScenes.h"
#include "gameplay/TessivarScene.h"
#include "screens/GameOverScene.h"
#include "screens/PauseMenuScene.h"
#include "screens/TessivarMenuScene.h"
#include "world/Arena.h"

namespace {

// The notice waits under this key until a menu screen can show it.
int saveNoticeWaiter;
const char* const kSaveNoticeKey = "save_failure_notice";
// Longer than other toasts: the player must read where.
constexpr float kSaveNoticeSeconds = 6.0f;

// A folder in the player's home as "~/...".
std::string folderForPlayer(const std::string& folder)
{
    const char* home = std::getenv("HOME");
    std::string prefix = home && home[0] == '/' ? std::string(home) : std::string();
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    if (!prefix.empty() && folder.compare(0, prefix.size(), prefix) == 0)
        return "~/" + folder.substr(prefix.size());
    return folder;
}

// Tells the player that their progress is not being kept: a toast on the
// first menu screen that is ready for one, once whatever toast it plays is
// over. A failure during the launch waits for the main menu, one while the
// results are built for the results screen.
void showSaveFailureNotice(const std::string& folder)
{
    const std::string text = folder.empty()
        ? "Progress can't be saved: there is no folder to keep it in."
        : "Progress can't be saved: " + folderForPlayer(folder) + " can't be written.";
    cocos2d::Director::getInstance()->getScheduler()->schedule(
        [text](float) {
            auto* scene = dynamic_cast<TessivarMenuScene*>(cocos2d::Director::getInstance()->getRunningScene());
            BioNotificationManager* toasts = scene ? scene->notificationManager : nullptr;
            if (!toasts || toasts->paused || toasts->current || !toasts->queue.empty())
                return;
            scene->showNotification(text, nullptr);
            if (!toasts->queue.empty())
                toasts->queue.front()->showDuration = kSaveNoticeSeconds;
            cocos2d::Director::getInstance()->getScheduler()->unschedule(kSaveNoticeKey, &saveNoticeWaiter);
        },
        &saveNoticeWaiter, 0.0f, false, kSaveNoticeKey);
}

} // namespace

void installRunScenes()
{
    runScenes.makePauseScene = [](TessivarScene* run) -> cocos2d::Scene* { return PauseMenuScene::create(run); };
    runScenes.makeResultsScene = [](TessivarScene* run) -> cocos2d::Scene* { return GameOverScene::create(run); };
    SettingsStore::setWriteFailureHandler(showSaveFailureNotice);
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
