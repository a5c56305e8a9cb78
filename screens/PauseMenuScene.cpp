#include "screens/PauseMenuScene.h"

#include "AudioEngine.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerController.h"
#include "Label.h"
#include "app/AudioManager.h"
#include "app/NumberText.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "resources/Sounds.h"
#include "screens/RunScreens.h"
#include "screens/SettingsItems.h"
#include "world/Arena.h"

namespace {

// The controller's Start, Select and Pause buttons.
constexpr int controllerStart = 1021;
constexpr int controllerSelect = 1022;
constexpr int controllerPause = 1023;
constexpr float ringRadius = 0.22f;

} // namespace

PauseMenuScene* PauseMenuScene::create(TessivarScene* run)
{
    auto* scene = new PauseMenuScene(run);
    scene->autorelease();
    return scene;
}

PauseMenuScene::PauseMenuScene(TessivarScene* run)
    : TessivarMenuScene(false), gameScene(run)
{
    onBackAtRoot = [this](BioMenuButton*, BioInputSource source) { resume(source); };
    buildMenu();

    // Start, Select and Pause resume as the gamepad; with the volumes page
    // open they are left to the menus.
    auto* controller = cocos2d::EventListenerController::create();
    controller->onKeyUp = [this](cocos2d::Controller*, int key, cocos2d::Event*) {
        if (key != controllerStart && key != controllerSelect && key != controllerPause)
            return;
        if (menuStack.size() == 1)
            goBack(nullptr, BioInputSource::Gamepad, nullptr);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(controller, this);
}

void PauseMenuScene::buildMenu()
{
    buildBackground();
    BioMenu* page = TessivarMenuBuilder(this).build(nullptr);
    const BioMenuItem::Animation anim = makeFloatingAnimation(0.005f, 10.0f);

    Level* level = levelOf(gameScene);
    addTextItem(this, page, cocos2d::Vec2(0.0f, 0.2f), toUpper(level ? level->getTitle() : std::string()), 1.6f,
                anim);
    const int32_t best = level ? ScoreRecords::get(level->getStorageKey()) : 0;
    if (best > 0)
        addTextItem(this, page, cocos2d::Vec2(0.0f, 0.16f), "Personal Best: " + toString(best), 1.35f, anim);

    const cocos2d::Vec2 settingsAt = polarOffset(175.0f, ringRadius);
    BioMenuButton* settings = TessivarButtonBuilder(this)
                                  .setIcon(GFX_MENU_SETTINGS_BUTTON)
                                  .setText("Settings")
                                  .setPosition(settingsAt.x, settingsAt.y)
                                  .addTo(page);
    buildSettingsMenu(settings);

    const cocos2d::Vec2 mainMenuAt = polarOffset(215.0f, ringRadius);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_EXIT)
        .setText("Main menu")
        .setPosition(mainMenuAt.x, mainMenuAt.y)
        .setOnPress([this](BioMenuButton*, BioInputSource) { leave(); })
        .addTo(page);

    const cocos2d::Vec2 restartAt = polarOffset(5.0f, ringRadius);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_RESTART)
        .setText("Restart")
        .setPosition(restartAt.x, restartAt.y)
        .setOnPress([this](BioMenuButton*, BioInputSource source) { restart(source); })
        .addTo(page);

    // Going back from the pause page resumes.
    const cocos2d::Vec2 resumeAt = polarOffset(325.0f, ringRadius);
    TessivarButtonBuilder(this)
        .makeBackButton()
        .setIcon(GFX_MENU_CONTINUE)
        .setText("Resume")
        .setPosition(resumeAt.x, resumeAt.y)
        .addTo(page);

    showMenu(page, nullptr, false, BioInputSource::None);
}

BioMenu* PauseMenuScene::buildSettingsMenu(BioMenuButton* opener)
{
    // No music plays while paused: switching it back on starts none.
    std::list<OptionItemFactory> items = {
        addSfxVolumeItem,
        [](BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int) {
            addMusicVolumeItem(scene, menu, position, nullptr);
        },
    };
    return buildOptionsMenu(this, opener, "SETTINGS", 4, items);
}

void PauseMenuScene::onStateEnter(BioMenuStateId id)
{
    if (id == BioMenuStateId::ZoomIn && !menuStack.empty())
        playEffect(&MENU_ZOOM_IN, false, 1.0f);
    else if (id == BioMenuStateId::ZoomOut)
        playEffect(&MENU_ZOOM_OUT, false, 1.0f);
}

void PauseMenuScene::resume(BioInputSource source)
{
    popSceneWithCrossFade(cocos2d::Director::getInstance(), 0.25f);
    cocos2d::experimental::AudioEngine::resumeAll();
    if (!gameScene)
        return;
    switchRunControl(gameScene, source);
    gameScene->getDirector().setState(GameState::WARM_UP, true);
}

void PauseMenuScene::restart(BioInputSource source) { restartRun(gameScene, source); }

void PauseMenuScene::leave() { leaveRun(gameScene); }
