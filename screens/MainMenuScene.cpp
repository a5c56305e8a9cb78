#include "screens/MainMenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Director.h"
#include "Label.h"
#include "Sprite.h"
#include "app/AppDelegate.h"
#include "app/AudioManager.h"
#include "app/NumberText.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarItemBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "resources/Sounds.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/ScreenFlow.h"

namespace {

constexpr double pi = 3.141592653589793;
// The four big buttons stand on this ring around the logo; each arena
// page keeps its back button where "Exit" is.
constexpr float ringRadius = 0.22f;
constexpr float backAngle = 215.0f;
// The logo's height. The logo leans 10 degrees each way and floats: at the
// height it was drawn for (0.28) the ends of its lettering swung under
// Settings and Infect, and the microbe and the drone at its corners lay
// under Survival and Exit even at rest. At this height none of it reaches
// a button, whatever the window's shape.
constexpr float logoHeight = 0.17f;

const std::vector<ArenaSlotLayout> infectLayout = {
    {cocos2d::Vec2(-0.2f, 0.1f), 0.25f},
    {cocos2d::Vec2(0.075f, 0.1f), 0.25f},
    {cocos2d::Vec2(0.22f, -0.1f), 0.25f},
};
const std::vector<ArenaSlotLayout> survivalLayout = {
    {cocos2d::Vec2(-0.15f, 0.1f), 0.26f},
    {cocos2d::Vec2(0.15f, 0.02f), 0.35f},
};


// The logo floats, sways and leans slowly.
BioMenuItem::Animation makeLogoAnimation()
{
    BioMenuItem::Animation floating = makeFloatingAnimation(0.015f, 30.0f);
    return [floating](BioMenuItem* item, float dt, float t) {
        floating(item, dt, t);
        if (!item->node)
            return;
        item->node->setRotation(static_cast<float>(10.0 * std::sin(2.0 * pi * t / 60.0)));
        item->node->setSkewX(static_cast<float>(4.0 * std::sin(2.0 * pi * t / 15.0)));
        item->node->setSkewY(static_cast<float>(4.0 * std::cos(2.0 * pi * t / 20.0)));
    };
}

// One of the big buttons around the logo.
BioMenuButton* addRingButton(BioMenuScene* scene, BioMenu* menu, const Gfx& icon, const std::string& text,
                             float angle)
{
    const cocos2d::Vec2 at = polarOffset(angle, ringRadius);
    TessivarButtonBuilder builder(scene);
    builder.setIcon(icon).setText(text).setPosition(at.x, at.y);
    // The upper buttons carry their captions above them, mirrored: below,
    // the ends of the logo's wobble reached over them.
    if (at.y > 0.0f)
        builder.addOnCreate([](BioMenuObject* object) {
            auto* button = static_cast<BioMenuButton*>(object);
            if (!button->label)
                return;
            const float side = button->size * windowDiagonal();
            button->label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_BOTTOM);
            button->label->setPosition(0.5f * side, side * (1.0f + button->labelOffset));
        });
    return builder.addTo(menu);
}

} // namespace

std::string gameModeName(int mode)
{
    switch (mode) {
    case MainMenuScene::infectMode:
        return "Infect";
    case MainMenuScene::survivalMode:
        return "Survival";
    default:
        return "";
    }
}

MainMenuScene::MainMenuScene()
    : TessivarMenuScene(true)
{
    modeWorlds[infectMode] = {&WORLD_TUTORIAL, &WORLD_FUYAMATA, &WORLD_HIZURAKU};
    modeWorlds[survivalMode] = {&WORLD_SOLUMERI, &WORLD_OPTIBERI};
}

MainMenuScene::~MainMenuScene()
{
    delete bacteriaSection;
    bacteriaSection = nullptr;
}

void MainMenuScene::buildMenu()
{
    buildBackground();
    BioMenu* menu = TessivarMenuBuilder(this).build(nullptr);

    BioMenuItemBuilder(this)
        .setPosition(0.0f, 0.0f)
        .setOnCreate([](BioMenuObject* item) {
            cocos2d::SpriteExt* logo = cocos2d::SpriteExt::create(GFX_MENU_LOGO.getName());
            if (!logo)
                return;
            logo->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
            const float height = logo->getContentSize().height;
            if (height > 0.0f)
                logo->setScale(logoHeight * windowDiagonal() / height);
            item->node->addChild(logo);
        })
        .setAnimation(makeLogoAnimation())
        .addTo(menu);

    const cocos2d::Vec2 social = polarOffset(270.0f, 0.176f);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_FACEBOOK)
        .setPosition(social.x, social.y)
        .setAnimation(makeFloatingAnimation(0.01f, 15.0f))
        .setSize(0.06f)
        .setOnPress(openSocialPage)
        .addTo(menu);

    BioMenuButton* survival = addRingButton(this, menu, GFX_MENU_SURVIVAL, gameModeName(survivalMode), 35.0f);
    survivalArenaMenu = buildSurvivalArenaMenu(survival);
    BioMenuButton* infect = addRingButton(this, menu, GFX_MENU_INFECT, gameModeName(infectMode), 325.0f);
    infectArenaMenu = buildInfectArenaMenu(infect);
    BioMenuButton* settings = addRingButton(this, menu, GFX_MENU_SETTINGS_BUTTON, "Settings", 145.0f);
    settingsMenu = buildSettingsMenu(settings);
    bacteriaSection = createBacteriaSection();

    // Back at the root ends the game.
    const cocos2d::Vec2 exitAt = polarOffset(backAngle, ringRadius);
    TessivarButtonBuilder(this)
        .makeBackButton()
        .setIcon(GFX_MENU_EXIT)
        .setText("Exit")
        .setPosition(exitAt.x, exitAt.y)
        .addTo(menu);

    mainMenu = menu;
    handleStartupFlags();
}

BioMenu* MainMenuScene::buildInfectArenaMenu(BioMenuButton* opener)
{
    return buildArenaMenu(opener, infectMode, modeWorlds[infectMode], infectLayout, true);
}

BioMenu* MainMenuScene::buildSurvivalArenaMenu(BioMenuButton* opener)
{
    // The plasma counter shows over this page; the rings keep still.
    std::vector<ArenaSlotLayout> layout = survivalLayout;
    for (ArenaSlotLayout& slot : layout)
        slot = clearOfPlasmaCounter(slot, 0.0f);
    return buildArenaMenu(opener, survivalMode, modeWorlds[survivalMode], layout, false);
}

BioMenu* MainMenuScene::buildArenaMenu(BioMenuButton* opener, int mode, const std::list<World*>& worlds,
                                       std::vector<ArenaSlotLayout> layouts, bool drawConnectors)
{
    BioMenu* menu = TessivarMenuBuilder(this)
                        .setOnShow([this](BioMenuObject*) { refreshPlasmaCounter(); })
                        .setSize(1.2f)
                        .build(opener);

    const cocos2d::Vec2 back = polarOffset(backAngle, ringRadius);
    TessivarButtonBuilder(this).makeBackButton().setPosition(back.x, back.y).addTo(menu);

    size_t i = 0;
    for (World* world : worlds) {
        // More worlds than places: the rest are not shown.
        if (i >= layouts.size())
            break;
        if (drawConnectors && i + 1 < layouts.size()) {
            const ArenaSlotLayout& a = layouts[i];
            const ArenaSlotLayout& b = layouts[i + 1];
            const cocos2d::Vec2 d = (b.position - a.position).getNormalized();
            const cocos2d::Vec2 from = a.position + d * a.size * 0.32f;
            const cocos2d::Vec2 to = b.position - d * b.size * 0.32f;
            TessivarItemBuilder(this)
                .setAnimation(nullptr)
                .setOnCreate([from, to](BioMenuObject* item) {
                    if (cocos2d::SpriteExt* link = makeLinkSprite(GFX_MENU_LINK, from, to))
                        item->node->addChild(link);
                })
                .addTo(menu);
        }
        buildLevelRing(menu, mode, world, layouts[i].position, layouts[i].size);
        ++i;
    }
    return menu;
}

cocos2d::Rect MainMenuScene::plasmaCounterPlace() const
{
    if (!plasmaCounter || plasmaCounter->getChildren().empty())
        return cocos2d::Rect();
    const cocos2d::Node* plate = plasmaCounter->getChildren().front();
    const cocos2d::Rect box =
        plate->getNodeToWorldTransform().apply(cocos2d::Rect(cocos2d::Vec2::ZERO, plate->getContentSize()));
    const float d = windowDiagonal();
    if (d <= 0.0f)
        return cocos2d::Rect();
    const cocos2d::Vec2 centre = cocos2d::Vec2(cocos2d::Director::getInstance()->getWinSize()) / 2.0f;
    return cocos2d::Rect((box.origin - centre) / d, cocos2d::Size(box.size.width / d, box.size.height / d));
}

ArenaSlotLayout MainMenuScene::clearOfPlasmaCounter(ArenaSlotLayout slot, float drift) const
{
    const cocos2d::Rect box = clearOfPlasmaCounter(
        cocos2d::Rect(slot.position.x - 0.5f * slot.size, slot.position.y - 0.5f * slot.size, slot.size, slot.size),
        drift);
    return {cocos2d::Vec2(box.getMidX(), box.getMidY()), box.size.width};
}

cocos2d::Rect MainMenuScene::clearOfPlasmaCounter(cocos2d::Rect box, float drift) const
{
    const float d = windowDiagonal();
    if (d <= 0.0f)
        return box;
    const float foot = -0.5f * cocos2d::Director::getInstance()->getWinSize().height / d + plasmaCounterGap;
    return keepClearOfCorner(box, plasmaCounterPlace(), foot, plasmaCounterGap, drift);
}

BioMenuObject* MainMenuScene::findLevelButton(Level* level) const
{
    auto found = levelButtons.find(level);
    return found == levelButtons.end() ? nullptr : found->second;
}

std::string MainMenuScene::unlockQuestion(const Level* level)
{
    return "Unlock " + level->getTitle() + " arena for " + toString(level->unlockRequirement) + " plasma?";
}

void MainMenuScene::pickArena(BioMenuButton* button, BioInputSource source, int mode, World* world, Level* level)
{
    if (mode == infectMode) {
        // A locked Infect level says nothing.
        if (world->arePrerequisitesCompleted() && level->arePredecessorsCompleted())
            openShopFor(this, level, button, source);
        return;
    }
    if (level->isUnlocked()) {
        openShopFor(this, level, button, source);
        return;
    }
    if (SettingsStore::getInt("plasma_count", 0) < level->unlockRequirement) {
        showNotification("Not enough plasma to unlock this level.", &GFX_PLASMA_CORE);
        return;
    }
    // One question page, asked about whichever level was pressed last.
    unlockCandidate = level;
    if (!unlockMenu) {
        unlockMenu = makeYesNoMenu(
            this,
            [this](std::string& text) {
                if (unlockCandidate)
                    text = unlockQuestion(unlockCandidate);
            },
            [this](bool yes) {
                if (yes && unlockCandidate)
                    unlockLevel(unlockCandidate);
            });
    }
    showMenu(unlockMenu, button, true, source);
}

void MainMenuScene::unlockLevel(Level* level)
{
    // The plasma may have changed since the question was asked: it is read
    // again, and the level is bought only once the payment is written.
    switch (payPlasma(level->unlockRequirement)) {
    case Payment::TooLittle:
        showNotification("Not enough plasma to unlock this level.", &GFX_PLASMA_CORE);
        return;
    case Payment::NotSaved:
        return;
    case Payment::Paid:
        break;
    }
    level->unlock();
    showNotification(" Level unlocked", &level->thumbnail);
    refreshPlasmaCounter();
}

MainMenuScene::Payment MainMenuScene::payPlasma(int price)
{
    if (price <= 0)
        return Payment::Paid;
    const int plasma = SettingsStore::getInt("plasma_count", 0);
    const int64_t left = static_cast<int64_t>(plasma) - price;
    if (left < 0)
        return Payment::TooLittle;
    if (!SettingsStore::setInt("plasma_count", static_cast<int>(left))) {
        // The store keeps a failed value for a later write to save: the
        // unpaid purchase must not reach the disk that way.
        SettingsStore::setInt("plasma_count", plasma);
        showNotification(" Progress could not be saved!", &GFX_PLASMA_CORE);
        return Payment::NotSaved;
    }
    return Payment::Paid;
}

void MainMenuScene::onEnter()
{
    TessivarMenuScene::onEnter();
    playMusic(&MUSIC_MAIN_MENU);
    if (bacteriaSection && bacteriaSection->bacteriaPage && getTopMenu() == bacteriaSection->bacteriaPage)
        bacteriaSection->showBestScore();
}

void MainMenuScene::onStateEnter(BioMenuStateId id)
{
    TessivarMenuScene::onStateEnter(id);
    if (!zoomSoundsEnabled)
        return;
    if (id == BioMenuStateId::ZoomIn)
        playEffect(&MENU_ZOOM_IN, false, 1.0f);
    else if (id == BioMenuStateId::ZoomOut)
        playEffect(&MENU_ZOOM_OUT, false, 1.0f);
}
