#include "screens/DesktopMainMenuScene.h"

#include <cmath>
#include <functional>
#include <vector>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "resources/Sounds.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/SettingsItems.h"

namespace {

constexpr double pi = 3.141592653589793;

// Trophy badges by tier: bronze, silver, gold.
const Gfx* const trophyBadges[] = {
    &GFX_MENU_ICON_TROPHY_BRONZE_BADGE,
    &GFX_MENU_ICON_TROPHY_SILVER_BADGE,
    &GFX_MENU_ICON_TROPHY_GOLD_BADGE,
};

// Calls fn(point, angle, index, count) for `count` points evenly spread on
// a circle of `radius` around the origin, from `startAngle` (radians)
// counter-clockwise.
void forEachRingPoint(int count, float radius, float startAngle,
                      const std::function<void(const cocos2d::Vec2&, float, int, int)>& fn)
{
    const float step = static_cast<float>(2.0 * pi / count);
    float angle = startAngle;
    for (int i = 0; i < count; ++i) {
        fn(cocos2d::Vec2(radius * std::cos(angle), radius * std::sin(angle)), angle, i, count);
        angle += step;
    }
}

// Where a level's price tag hangs from its button's middle, in button sizes.
constexpr float priceTagDrop = 0.4f;

// The radius of the circle of `count` level buttons of `cardSize` on a ring
// of `ringSize` (window diagonals), the first at angle 0. Where the levels
// marked in `tagged` carry a price tag of `tag`, hanging at their feet, and
// a tag reaches another level's button or tag (in a small window the tags,
// keeping their digits readable, are wider than the buttons), the circle
// widens, as far as the ring has room, until none does.
float levelCircleRadius(int count, float ringSize, float cardSize, const std::vector<bool>& tagged,
                        const cocos2d::Size& tag)
{
    const float own = static_cast<float>(static_cast<double>(ringSize) * 0.175);
    const float widest = 0.4f * ringSize - 0.5f * cardSize;
    auto box = [](const cocos2d::Vec2& middle, const cocos2d::Size& size) {
        return cocos2d::Rect(middle.x - 0.5f * size.width, middle.y - 0.5f * size.height, size.width, size.height);
    };
    auto overlap = [](const cocos2d::Rect& a, const cocos2d::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
               b.getMinY() < a.getMaxY();
    };
    auto clear = [&](float radius) {
        std::vector<cocos2d::Rect> buttons, tags;
        forEachRingPoint(count, radius, 0.0f, [&](const cocos2d::Vec2& p, float, int i, int) {
            buttons.push_back(box(p, cocos2d::Size(cardSize, cardSize)));
            tags.push_back(static_cast<size_t>(i) < tagged.size() && tagged[static_cast<size_t>(i)]
                               ? box(p - cocos2d::Vec2(0.0f, priceTagDrop * cardSize), tag)
                               : cocos2d::Rect());
        });
        for (size_t i = 0; i < tags.size(); ++i)
            for (size_t j = 0; j < buttons.size(); ++j)
                if (i != j && tags[i].size.width > 0.0f &&
                    (overlap(tags[i], buttons[j]) || (tags[j].size.width > 0.0f && overlap(tags[i], tags[j]))))
                    return false;
        return true;
    };
    const float step = 0.002f * ringSize;
    float radius = own;
    while (radius + step <= widest && !clear(radius))
        radius += step;
    return radius;
}

} // namespace

struct DesktopMainMenuScene::Ring {
    int mode;
    World* world;
    float cardSize; // a level button's size
    bool infect() const { return mode == infectMode; }
};

void fitContentHeight(cocos2d::Node* node, float height)
{
    const cocos2d::Size own = node->getContentSize();
    if (own.height <= 0.0f)
        return;
    const float f = height / own.height;
    node->setContentSize(cocos2d::Size(own.width * f, own.height * f));
}

DesktopMainMenuScene* DesktopMainMenuScene::create()
{
    // The menu scene initialises the engine scene itself.
    auto* scene = new DesktopMainMenuScene();
    scene->buildMenu();
    scene->autorelease();
    return scene;
}

BioMenu* DesktopMainMenuScene::buildSettingsMenu(BioMenuButton* opener)
{
    settingsOpener = opener;
    std::list<OptionItemFactory> items = {
        addSfxVolumeItem,
        [](BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int) {
            addMusicVolumeItem(scene, menu, position, &MUSIC_MAIN_MENU);
        },
        addFullscreenToggle,
    };
    if (!SettingsStore::getBool("fullscreen_enabled", true)) {
        items.push_back([this](BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int index) {
            addResolutionItem(scene, menu, position, index);
        });
    }
    return buildOptionsMenu(this, opener, "SETTINGS", 2, items);
}

void DesktopMainMenuScene::addResolutionItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int)
{
    resolutionItem = TessivarButtonBuilder(scene)
                         .setIcon(GFX_MENU_CHANGE_RESOLUTION)
                         .setText("Resolution")
                         .setPosition(position.x, position.y)
                         .addTo(menu);
    resolutionMenu = buildResolutionMenu(scene, resolutionItem);
}

BacteriaMenuSection* DesktopMainMenuScene::createBacteriaSection() { return new BacteriaMenuSection(this); }

void DesktopMainMenuScene::handleStartupFlags()
{
    auto jumpTo = [this](bool withResolution) {
        zoomSoundsEnabled = false;
        showMenu(mainMenu, nullptr, false, BioInputSource::None);
        showMenu(settingsMenu, settingsOpener, false, BioInputSource::None);
        if (withResolution && !SettingsStore::getBool("fullscreen_enabled", true))
            showMenu(resolutionMenu, resolutionItem, false, BioInputSource::None);
        zoomSoundsEnabled = true;
    };
    if (SettingsStore::getBool("enter_settings_screen", false)) {
        SettingsStore::setBool("enter_settings_screen", false);
        jumpTo(false);
    } else if (SettingsStore::getBool("enter_resolution_screen", false)) {
        SettingsStore::setBool("enter_resolution_screen", false);
        jumpTo(true);
    } else {
        showMenu(mainMenu, nullptr, true, BioInputSource::None);
    }
}

void DesktopMainMenuScene::onStateEnter(BioMenuStateId id)
{
    TessivarMenuScene::onStateEnter(id);
    if (zoomSoundsEnabled) {
        if (id == BioMenuStateId::ZoomIn) {
            playEffect(&MENU_ZOOM_IN, false, 1.0f);
            return;
        }
        if (id == BioMenuStateId::ZoomOut)
            playEffect(&MENU_ZOOM_OUT, false, 1.0f);
    }
    BioMenu* top = getTopMenu();
    BioMenu* shop = bacteriaSection ? bacteriaSection->bacteriaPage : nullptr;
    if (id == BioMenuStateId::Idle && top && (top == survivalArenaMenu || top == shop))
        showPlasmaCounter();
    if (id == BioMenuStateId::ZoomOut && top && (top == mainMenu || top == infectArenaMenu))
        hidePlasmaCounter();
}

void DesktopMainMenuScene::buildLevelRing(BioMenu* menu, int gameMode, World* world, const cocos2d::Vec2& position,
                                          float size)
{
    const std::vector<Level*> levels = world->getLevels();
    const int n = static_cast<int>(levels.size());
    const Ring ring{gameMode, world,
                    static_cast<float>(static_cast<double>(size) * (n <= 4 ? 0.23 : 0.19))};

    BioMenuItem* ringItem =
        BioMenuItemBuilder(this)
            .setSize(size)
            .setPosition(position.x, position.y)
            .setOnCreate(createRingBackground)
            .setOnShow([ring](BioMenuObject* item) {
                // A world whose previous worlds are not done is out of the picking.
                if (ring.infect())
                    item->noDefaultSelection = !ring.world->arePrerequisitesCompleted();
            })
            .setAnimation(nullptr)
            .addTo(menu);

    // The Survival levels still to buy carry their price.
    std::vector<bool> tagged;
    for (const Level* level : levels)
        tagged.push_back(!ring.infect() && level->unlockRequirement > 0);
    const cocos2d::Size tag = pointsToDiagonalUnits(counterPlateSize(ring.cardSize * 0.9f, 1.4f));
    const float radius = levelCircleRadius(n, size, ring.cardSize, tagged, tag);
    forEachRingPoint(n, radius, 0.0f, [&](const cocos2d::Vec2& p, float, int i, int) {
        addLevelButton(ring, menu, position + p, levels[static_cast<size_t>(i)]);
    });

    addLockMarker(ringItem, static_cast<float>(static_cast<double>(size) * 1.1),
                  [world] { return world->arePrerequisitesCompleted(); });
}

void DesktopMainMenuScene::createRingBackground(BioMenuObject* ring)
{
    cocos2d::Node* background = TessivarMenuBuilder::makeBackground();
    const float s = ring->size * windowDiagonal();
    background->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    background->setContentSize(cocos2d::Size(s, s));
    ring->node->addChild(background, menu_layer::backgroundZ);
}

void DesktopMainMenuScene::addLevelButton(const Ring& ring, BioMenu* menu, const cocos2d::Vec2& position, Level* level)
{
    // The best score is read now, so the trophy can be shown.
    ScoreRecords::ensureLoaded(false, level->getStorageKey());
    TessivarButtonBuilder(this)
        .setIcon(level->thumbnail)
        .setSize(ring.cardSize)
        .setPosition(position.x, position.y)
        .setOnCreate([this, ring, level](BioMenuObject* b) { decorateLevelButton(ring, level, b); })
        .setOnShow([this, ring, level](BioMenuObject* b) { refreshLevelButton(ring, level, b); })
        .setOnPress([this, ring, level](BioMenuButton* b, BioInputSource source) {
            pickArena(b, source, ring.mode, ring.world, level);
        })
        .setAnimation([ring](BioMenuItem* item, float, float) {
            // The page enables every button when it opens: a locked Infect
            // level is disabled again at once.
            if (ring.infect())
                item->setEnabled(!item->noDefaultSelection);
        })
        .addTo(menu);
}

void DesktopMainMenuScene::decorateLevelButton(const Ring& ring, Level* level, BioMenuObject* button)
{
    const float side = ring.cardSize * windowDiagonal();
    if (ring.infect() && !level->isCompleted() && button->background &&
        !button->background->getChildByTag(highlightTag)) {
        if (cocos2d::SpriteExt* highlight = cocos2d::SpriteExt::create(GFX_MENU_HIGHLIGHT.getName())) {
            highlight->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
            highlight->setColor(cocos2d::Color3B::BLUE);
            fitContentHeight(highlight, 0.9f * side);
            button->background->addChild(highlight, 1, highlightTag);
        }
    }
    if (!ring.infect() && !level->isUnlocked()) {
        const float s = button->size * windowDiagonal();
        cocos2d::Node* price = cocos2d::Node::create();
        buildCounter(price, level->unlockRequirement, button->size * 0.9f, 1.4f);
        price->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
        price->setPosition(0.5f * s, (0.5f - priceTagDrop) * s);
        button->node->addChild(price, 100, priceTag);
    }
    cocos2d::Sprite* badge = cocos2d::Sprite::create();
    badge->setPosition(0.7f * side, 0.15f * side);
    badge->setVisible(false);
    button->node->addChild(badge, 30, trophyTag);
    levelButtons[level] = button;
}

void DesktopMainMenuScene::refreshLevelButton(const Ring& ring, Level* level, BioMenuObject* button)
{
    if (ring.infect()) {
        const bool open = ring.world->arePrerequisitesCompleted();
        button->setEnabled(open);
        const bool locked = !open || !level->arePredecessorsCompleted();
        button->noDefaultSelection = locked;
        if (cocos2d::Node* highlight = button->background ? button->background->getChildByTag(highlightTag) : nullptr) {
            highlight->stopAllActions();
            highlight->setScale(1.0f);
            fitContentHeight(highlight, button->size * windowDiagonal() * 0.9f);
            highlight->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(10.0f, 360.0f)));
            if (!locked && !level->isCompleted()) {
                highlight->setOpacity(0);
                highlight->setVisible(true);
                highlight->runAction(
                    cocos2d::Sequence::create(cocos2d::DelayTime::create(0.1f), cocos2d::FadeIn::create(0.5f)));
            } else {
                highlight->runAction(cocos2d::Sequence::create(
                    cocos2d::DelayTime::create(0.1f), cocos2d::FadeOut::create(0.5f), cocos2d::Hide::create()));
            }
        }
        for (cocos2d::Node* child : button->node->getChildren())
            child->setOpacity(locked ? lockedOpacity : 255);
    } else {
        // Bought since the page was last shown: the price goes.
        if (button->noDefaultSelection && level->isUnlocked()) {
            if (cocos2d::Node* price = button->node->getChildByTag(priceTag))
                price->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.1f),
                                                           cocos2d::FadeOut::create(0.5f),
                                                           cocos2d::RemoveSelf::create()));
        }
        button->noDefaultSelection = !level->isUnlocked();
    }
    if (button->noDefaultSelection)
        return;
    const Trophy trophy = level->trophyFor(ScoreRecords::get(level->getStorageKey()));
    if (trophy == Trophy::None)
        return;
    auto* badge = static_cast<cocos2d::Sprite*>(button->node->getChildByTag(trophyTag));
    if (!badge)
        return;
    const float side = ring.cardSize * windowDiagonal();
    badge->setTexture(trophyBadges[static_cast<int>(trophy) - 1]->getName());
    badge->setContentSize(cocos2d::Size(0.3f * side, 0.3f * side));
    badge->setVisible(true);
}
