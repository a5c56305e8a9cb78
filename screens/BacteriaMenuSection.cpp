/*
 * Runs the shop between choosing a level and playing it: one page to pick a microbe and open
 * booster slots, and an overlay page to fill a slot. The pages are built once and refill
 * themselves when shown, from selectedLevel, currentBacteria and editedSlot, so those must be set
 * before a page opens. Choosing a booster just reserves plasma: the counter shows the stored
 * amount less the choices, and the stored amount drops when a slot is unlocked or a run starts.
 * startGame builds the run first, then pays, then pushes the scene.
 */
#include "screens/BacteriaMenuSection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Label.h"
#include "Scale9Sprite.h"
#include "Sprite.h"
#include "Transition.h"
#include "app/BoosterSlot.h"
#include "app/NumberText.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "gameplay/TessivarScene.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarItemBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarStyle.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "screens/BoosterGrid.h"
#include "screens/GameOverScene.h"
#include "screens/MainMenuScene.h"
#include "screens/RunScreens.h"
#include "screens/ScreenFlow.h"
#include "world/Arena.h"

namespace {

// Positions and sizes of menu elements are fractions of the window's diagonal; multiplying by
// windowDiagonal() gives points. With a diagonal of 1000, a slot button of 0.12 is 120 points
// wide.
constexpr float ringRadius = 0.22f;
constexpr float slotButtonSize = 0.12f;
// The level card: the thumbnail, and right of it the title over the best
// score with its trophy, all starting one gap past the thumbnail (the
// font is wider than the card was drawn for: centred, the title covered
// the thumbnail and the score its trophy). The score row sits a little
// lower than drawn, so a letter's tail (the Q) clears the trophy.
const cocos2d::Vec2 cardThumbnailAt(-0.23f, 0.175f);
constexpr float cardThumbnailWidth = 0.05f;
const cocos2d::Vec2 cardTitleAt(-0.2f, 0.19f);
const cocos2d::Vec2 cardScoreAt(-0.2f, 0.155f);
constexpr float cardGap = 0.01f;
// Where a booster cell's texts stand (points from the cell's middle): the
// name's and the description's own places, the highest the name may rise
// inside the frame, and the top of the buy buttons.
struct CellTexts {
    // The name is anchored at its bottom edge and grows upward from nameAt, while the description
    // is anchored at its top edge and grows downward from descriptionAt.
    float nameAt = 0.0f;
    float descriptionAt = 0.0f;
    float ceiling = 0.0f;
    float floor = 0.0f;
};

// Two lines of description would run into the buy buttons: the name and
// the description move up into the frame's free top as far as that goes,
// and only what still does not fit makes the description smaller.
void fitCellTexts(cocos2d::Label* name, cocos2d::Label* description, const CellTexts& place)
{
    // The callback returns the factor the description still has to shrink by, 1 meaning it fits.
    // Example: descriptionAt 10, height 45, floor -20 and gap 5 give a shortfall of 20. With
    // nameAt 30, a name 15 high and a ceiling of 60, 15 points are free. Both texts rise by 15 and
    // the factor is (45 - 5) / 45, about 0.89.
    shrinkMenuText(description, [name, &place](cocos2d::Label* text) {
        const float gap = boosterCellTextGap * windowDiagonal();
        const float height = text->getContentSize().height;
        const float shortfall = place.floor + gap - (place.descriptionAt - height);
        const float free = place.ceiling - (place.nameAt + name->getContentSize().height);
        // The inner max keeps the upper bound from going below 0, which std::clamp does not allow;
        // a name already above the ceiling then simply gives no rise.
        const float rise = std::clamp(shortfall, 0.0f, std::max(free, 0.0f));
        // Both places are computed from the stored ones, not from where the labels stand now, so
        // showing the page again does not push the texts ever higher.
        name->setPositionY(place.nameAt + rise);
        text->setPositionY(place.descriptionAt + rise);
        return shortfall > rise && height > 0.0f ? std::max(height - (shortfall - rise), 0.0f) / height : 1.0f;
    });
}

// Where the card's texts start, in points from an item at `itemX`.
float cardTextStart(float itemX)
{
    // For an item at -0.2 this is -0.23 + 0.025 + 0.01 + 0.2 = 0.005, or 5 points with a diagonal
    // of 1000. Subtracting itemX turns a place on the page into one inside the item.
    return (cardThumbnailAt.x + 0.5f * cardThumbnailWidth + cardGap - itemX) * windowDiagonal();
}

// The big microbe stands here; the two small ones around it.
const cocos2d::Vec2 centrePlace(0.045f, 0.045f);

struct MicrobePlace {
    const Gfx* image;
    float size;
    cocos2d::Vec2 position;
};

// Gives image, size and place for a key. Key 0 is the centre, and keys 1 and 2 are also cast to
// BacteriaType for the small buttons, so the images here must follow the enumerator values or a
// button would show one microbe and select another.
MicrobePlace microbePlace(int key)
{
    switch (key) {
    case 1: return {&GFX_BACTERIA_FAST_BUTTON, 0.081f, centrePlace + polarOffset(100.0f, 0.144f)};
    case 2: return {&GFX_BACTERIA_SLOW_BUTTON, 0.081f, centrePlace + polarOffset(48.0f, 0.144f)};
    default: return {&GFX_BACTERIA_NORMAL_BUTTON, 0.18f, centrePlace};
    }
}

// A card text of the item at `itemX` that would run past `end` (window
// diagonals from the page's centre) is shrunk to the room before it, the
// card being at its largest (it breathes).
void fitCardText(cocos2d::Label* text, float itemX, float end)
{
    // The label is a child of the item and grows with it, so the room is divided by the item's
    // largest scale before the label's own offset is taken off. The label must therefore have its
    // text and position before this is called. No room at all gives a factor of 0.
    shrinkMenuText(text, [itemX, end](cocos2d::Label* label) {
        const float room = (end - itemX) * windowDiagonal() / defaultItemLargestScale - label->getPositionX();
        const float width = label->getContentSize().width;
        return width > room && width > 0.0f ? std::max(room, 0.0f) / width : 1.0f;
    });
}

// The title ends a gap short of the small microbe above the big one (which
// stays still while the card floats); the best score a gap short of the
// big microbe's cell (both float, each its own way).
float cardTitleEnd()
{
    const MicrobePlace microbe = microbePlace(1);
    return microbe.position.x - 0.5f * microbe.size - defaultItemFloat - cardGap;
}

// The left edge of the big microbe is 0.045 - 0.09 = -0.045; a gap of 0.01 more gives -0.055. The
// float distance is taken off twice because card and cell can drift towards each other at once.
float cardScoreEnd()
{
    const MicrobePlace cell = microbePlace(0);
    return cell.position.x - 0.5f * cell.size - 2.0f * defaultItemFloat - cardGap;
}

// Turns the places into the image-to-state map the builders want, so the centre item and both
// small buttons carry all three images and switch between them by state.
std::map<const Gfx*, int> microbeIcons()
{
    std::map<const Gfx*, int> icons;
    for (int key = 0; key < 3; ++key)
        icons[microbePlace(key).image] = key;
    return icons;
}

const Gfx& defaultSlotIcon(const BoosterSlot* slot)
{
    switch (slot->index) {
    case 0: return GFX_BOOSTER_SLOT_ICON_ONE;
    case 1: return GFX_BOOSTER_SLOT_ICON_TWO;
    default: return GFX_BOOSTER_SLOT_ICON_SPECIAL;
    }
}

// A hidden price counter in a button: the amount on a plate at the
// button's foot.
void addPriceCounter(BioMenuObject* button, int price, float textFactor)
{
    // A child's position counts from the button's lower left corner. With a size of 0.12 and a
    // diagonal of 1000, d is 120 and the counter's middle stands at (60, 12). It starts hidden;
    // showOffer or refreshSlotButton makes it visible by its tag.
    const float d = button->size * windowDiagonal();
    cocos2d::Node* counter = cocos2d::Node::create();
    buildCounter(counter, price, 0.9f * button->size, textFactor);
    counter->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    counter->setPosition(cocos2d::Vec2(0.5f * d, 0.1f * d));
    counter->setVisible(false);
    button->node->addChild(counter, 100, BacteriaMenuSection::priceCounterTag);
}

// Shows only the child of the container tagged with `state`.
void showStateIcon(BioMenuObject* element, int containerTag, int state)
{
    // Menu elements may not have their node yet, or may lack this container; then there is nothing
    // to switch and the call does nothing. A state that matches no child's tag hides all of them.
    cocos2d::Node* container = element && element->hasNode() ? element->node->getChildByTag(containerTag) : nullptr;
    if (!container)
        return;
    for (cocos2d::Node* child : container->getChildren())
        child->setVisible(child->getTag() == state);
}

// A booster button offers the booster (its price and icon; pressing it
// picks the booster), or, for none, is hidden.
void showOffer(BioMenuObject* button, const Booster* booster)
{
    // The node carries the booster as a plain pointer it does not own, and the press handler reads
    // it back from there. setUserData takes a non-const pointer, hence the cast; the reader casts
    // it back to const and nothing is changed through it.
    button->node->setUserData(const_cast<Booster*>(booster));
    button->node->setVisible(booster != nullptr);
    if (!booster)
        return;
    if (cocos2d::Node* price = button->node->getChildByTag(BacteriaMenuSection::priceCounterTag)) {
        setCounterValue(price, booster->price);
        price->setVisible(true);
    }
    if (booster->icon)
        TessivarButtonBuilder::replaceIcon(button, *booster->icon, 0.4f);
}

} // namespace

// The parsers are registered here so that they are in place before startGame loads an arena. Each
// microbe starts with no special booster.
BacteriaMenuSection::BacteriaMenuSection(MainMenuScene* owner) : scene(owner)
{
    ArenaLoader::registerObjectParsers();
    specialBoosters = {{BACTERIA_NORMAL, nullptr}, {BACTERIA_FAST, nullptr}, {BACTERIA_SLOW, nullptr}};
    buildBacteriaPage();
    buildBoosterPage();
}

// ---- the microbe page ----

void BacteriaMenuSection::buildBacteriaPage()
{
    BioMenu* page = TessivarMenuBuilder(scene)
                        .setOnShow([this](BioMenuObject*) {
                            // Cleared before the counter is refreshed, because
                            // refreshPlasmaCounter leaves the edited slot's booster out of the
                            // cost. On this page all chosen boosters must count.
                            editedSlot = nullptr;
                            dropUnaffordableBoosters();
                            refreshPlasmaCounter();
                        })
                        .setSize(1.1f)
                        .build(nullptr);
    buildLevelCard(page);

    // Links first, so the microbes stand over them.
    bacteriaPage = page;
    // addLink adds to bacteriaPage, so that member has to be set before these calls.
    addLink(2);
    addLink(1);

    const std::map<const Gfx*, int> icons = microbeIcons();
    currentBacteria = BACTERIA_NORMAL;
    centreItem = TessivarItemBuilder(scene)
                     .setStateIcons(icons, [this] { return static_cast<int>(currentBacteria); })
                     .setBackground(cocos2d::SpriteExt::create(GFX_MENU_CELL_BACKGROUND.getName()))
                     .setPosition(centrePlace.x, centrePlace.y)
                     .setSize(0.18f)
                     .addTo(page);
    for (int j = 0; j < 2; ++j) {
        const MicrobePlace place = microbePlace(j + 1);
        // The centre and the two buttons together hold each microbe once. selectBacteria keeps
        // this true by swapping, never by just assigning.
        buttonBacteria[j] = static_cast<BacteriaType>(j + 1);
        bacteriaButtons[j] = TessivarButtonBuilder(scene)
                                 .setStateIcons(icons, [this, j] { return static_cast<int>(buttonBacteria[j]); })
                                 .setPosition(place.position.x, place.position.y)
                                 .setSize(place.size)
                                 .setAnimation([](BioMenuItem*, float, float) {})
                                 .setOnPress([this, j](BioMenuButton*, BioInputSource) {
                                     // The button's microbe is read at the press, since earlier
                                     // swaps may have changed what it stands for.
                                     selectBacteria(buttonBacteria[j]);
                                 })
                                 .addTo(page);
    }

    // One popup serves all slots: the question is worded from editedSlot when the callback runs,
    // so onSlotPressed sets that before showing it.
    unlockPopup = makeYesNoMenu(
        scene,
        [this](std::string& text) { text = unlockQuestion(editedSlot ? editedSlot->price : 0); },
        [this](bool yes) { onUnlockConfirmed(yes); });

    // Indexed by the slot's own index, as slotButtons is, and not by the loop's order. Added to
    // the centre's 0.045, the places are -0.243, -0.111 and 0.201. A slot index outside 0 to 2
    // would run past these arrays.
    const float slotOffsets[3] = {-0.288f, -0.156f, 0.156f};
    for (const BoosterSlot* slot : {&BOOSTER_SLOT_SPECIAL, &BOOSTER_SLOT_ONE, &BOOSTER_SLOT_TWO}) {
        // The special slot's button stands near the plasma counter (buttons
        // float as far as the card does).
        const ArenaSlotLayout place = scene->clearOfPlasmaCounter(
            {cocos2d::Vec2(centrePlace.x + slotOffsets[slot->index], centrePlace.y), slotButtonSize},
            defaultItemFloat);
        // The lambdas capture the slot pointer by value; the slots are globals, so it outlives the
        // loop. The price counter is created here for all slots and refreshSlotButton decides
        // whether it is seen.
        slotButtons[slot->index] =
            TessivarButtonBuilder(scene)
                .setIcon(defaultSlotIcon(slot))
                .setPosition(place.position.x, place.position.y)
                .setSize(place.size)
                .setOnShow([this, slot](BioMenuObject*) { refreshSlotButton(slot); })
                .setOnPress([this, slot](BioMenuButton* button, BioInputSource source) {
                    onSlotPressed(slot, button, source);
                })
                .addOnCreate([slot](BioMenuObject* button) { addPriceCounter(button, slot->price, 1.0f); })
                .addTo(page);
    }

    addBackAndStartButtons(page);
}

// Adds the card as four separate items. Thumbnail and title look up their child by tag and refill
// it from selectedLevel on each show, since the page is built once but serves whichever level was
// picked. The trophy item comes before the score item because showBestScore needs both nodes.
void BacteriaMenuSection::buildLevelCard(BioMenu* page)
{
    BioMenuItemBuilder(scene)
        .setPosition(cardThumbnailAt.x, cardThumbnailAt.y)
        .setAnimation(defaultItemAnimation)
        .setOnCreate([](BioMenuObject* item) {
            cocos2d::SpriteExt* thumbnail = cocos2d::SpriteExt::create();
            thumbnail->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            item->node->addChild(thumbnail, 20, levelThumbnailTag);
        })
        .setOnShow([](BioMenuObject* item) {
            auto* thumbnail = dynamic_cast<cocos2d::SpriteExt*>(item->node->getChildByTag(levelThumbnailTag));
            if (!thumbnail || !selectedLevel)
                return;
            thumbnail->setTexture(selectedLevel->thumbnail.getName());
            // Read after the texture is set, as the width is that of the new picture, unscaled. A
            // picture 200 wide with a diagonal of 1000 gets 0.05 * 1000 / 200 = 0.25. The scale is
            // replaced, not multiplied, so repeated shows do not add up.
            const float width = thumbnail->getContentSize().width;
            if (width > 0.0f)
                thumbnail->setScale(cardThumbnailWidth * windowDiagonal() / width);
        })
        .addTo(page);

    BioMenuItemBuilder(scene)
        .setPosition(cardTitleAt.x, cardTitleAt.y)
        .setAnimation(defaultItemAnimation)
        .setOnCreate([](BioMenuObject* item) {
            cocos2d::Label* title = makeLabel("", 1.6f);
            if (!title)
                return;
            title->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
            title->setPosition(cardTextStart(cardTitleAt.x), 0.0f);
            item->node->addChild(title, 0, levelTitleTag);
        })
        .setOnShow([](BioMenuObject* item) {
            auto* title = dynamic_cast<cocos2d::Label*>(item->node->getChildByTag(levelTitleTag));
            if (!title || !selectedLevel)
                return;
            title->setString(toUpper(selectedLevel->getTitle()));
            fitCardText(title, cardTitleAt.x, cardTitleEnd());
        })
        .addTo(page);

    BioMenuItemBuilder(scene)
        .setPosition(cardScoreAt.x, cardScoreAt.y)
        .setAnimation(defaultItemAnimation)
        .setOnCreate([this](BioMenuObject* item) {
            trophySprite = cocos2d::SpriteExt::create();
            trophySprite->setVisible(false);
            item->node->addChild(trophySprite);
        })
        .addTo(page);

    BioMenuItemBuilder(scene)
        .setPosition(cardScoreAt.x, cardScoreAt.y)
        .setAnimation(defaultItemAnimation)
        .setOnCreate([this](BioMenuObject* item) {
            bestScoreLabel = makeLabel("", 1.35f);
            if (!bestScoreLabel)
                return;
            bestScoreLabel->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
            bestScoreLabel->setVisible(false);
            item->node->addChild(bestScoreLabel);
            showBestScore();
        })
        .addTo(page);
}

// Fills the score row for the selected level, or hides it when there is no level or no score above
// 0. It does nothing until both the label and the trophy exist.
void BacteriaMenuSection::showBestScore()
{
    if (!bestScoreLabel || !trophySprite)
        return;
    const int32_t best = selectedLevel ? ScoreRecords::get(selectedLevel->getStorageKey()) : 0;
    if (best <= 0) {
        bestScoreLabel->setVisible(false);
        trophySprite->setVisible(false);
        return;
    }
    bestScoreLabel->setString(toString(best));
    bestScoreLabel->setVisible(true);
    // selectedLevel can't be null here: without a level, best is 0 and the method has already
    // returned.
    const Trophy trophy = selectedLevel->trophyFor(best);
    const float t = 0.03f * windowDiagonal();
    // The trophy leads the row, the number follows it.
    const float start = cardTextStart(cardScoreAt.x);
    // With a diagonal of 1000 and the row starting at 5, the trophy is 30 wide, its middle at 20,
    // and the number starts at 5 + 36 = 41, leaving 6 points between them. Without a trophy the
    // number takes the row's start.
    if (trophy == Trophy::None) {
        trophySprite->setVisible(false);
        bestScoreLabel->setPosition(cocos2d::Vec2(start, 0.0f));
    } else {
        // Trophy::None has no entry in the icon array, so a trophy of value 1 uses index 0.
        trophySprite->setTexture(trophyIcons[static_cast<int>(trophy) - 1]->getName());
        trophySprite->setContentSize(cocos2d::Size(t, t));
        trophySprite->setPosition(cocos2d::Vec2(start + 0.5f * t, 0.0f));
        trophySprite->setVisible(true);
        bestScoreLabel->setPosition(cocos2d::Vec2(start + 1.2f * t, 0.0f));
    }
    // Comes last because the room left depends on the label's text and on where it was just
    // placed.
    fitCardText(bestScoreLabel, cardScoreAt.x, cardScoreEnd());
}

void BacteriaMenuSection::addLink(int key)
{
    // Both ends are copied into the lambda below, because it may run after this method has
    // returned. If no link sprite can be made, the item stays empty.
    const cocos2d::Vec2 from = microbePlace(0).position;
    const cocos2d::Vec2 to = microbePlace(key).position;
    TessivarItemBuilder(scene)
        .setOnCreate([from, to](BioMenuObject* item) {
            if (cocos2d::SpriteExt* link = makeLinkSprite(GFX_MENU_LINK, from, to))
                item->node->addChild(link);
        })
        .addTo(bacteriaPage);
}

void BacteriaMenuSection::addBackAndStartButtons(BioMenu* page)
{
    // Back lands on the level's own button in its ring.
    const cocos2d::Vec2 backAt = polarOffset(215.0f, ringRadius);
    // The page's handler needs the scene alone, so it copies that pointer. The level button is
    // looked up at the press, when selectedLevel names the level being left.
    MainMenuScene* owner = scene;
    TessivarButtonBuilder(scene)
        .makeBackButton()
        .setPosition(backAt.x, backAt.y)
        .setOnPress([owner](BioMenuButton* button, BioInputSource source) {
            owner->goBack(button, source, owner->findLevelButton(selectedLevel));
        })
        .addTo(page);

    // -35 degrees mirrors Back's 215 (180 + 35), so the two buttons stand at the same height on
    // either side of the page's centre.
    const cocos2d::Vec2 startAt = polarOffset(-35.0f, ringRadius);
    TessivarButtonBuilder(scene)
        .setIcon(GFX_MENU_CONTINUE)
        .setText("Start")
        .setPosition(startAt.x, startAt.y)
        .setOnPress([this](BioMenuButton*, BioInputSource source) { startGame(source); })
        .addTo(page);
}

// ---- the booster page ----

void BacteriaMenuSection::buildBoosterPage()
{
    // Builds the one page that serves all three slots. Cells and buttons are placed here, while
    // their texts, prices and icons come from editedSlot and currentBacteria each time the page is
    // shown.
    BioMenu* page = TessivarMenuBuilder(scene)
                        .setBackground(cocos2d::SpriteExt::create(GFX_MENU_ALPHA_BACKGROUND.getName()))
                        .setOverlay(true)
                        .setOnCreate([](BioMenuObject* page) {
                            // The dimmed backdrop reaches every edge of the window,
                            // however wide (the page's own size only fits its height).
                            cocos2d::Node* backdrop = page->node->getChildByTag(menu_layer::backgroundTag);
                            const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
                            // A square as wide as the window's diagonal covers it in both
                            // directions: a window of 1200 by 500 gives a side of 1300. A backdrop
                            // that is already that wide is left alone.
                            const float side = std::hypot(win.width, win.height);
                            if (backdrop && backdrop->getContentSize().width < side)
                                backdrop->setContentSize(cocos2d::Size(side, side));
                        })
                        .setOnShow([this](BioMenuObject*) {
                            dropUnaffordableBoosters();
                            refreshPlasmaCounter();
                        })
                        .setSize(1.0f)
                        .setTransitionDuration(0.5f)
                        .build(nullptr);

    // The cells' room: the window, the menus' box beside the plasma counter.
    BoosterGridRoom room;
    room.window = cocos2d::Director::getInstance()->getWinSize();
    room.box = layoutBox();
    room.counter = scene->plasmaCounterPlace();
    room.counterGap = MainMenuScene::plasmaCounterGap;
    room.fullscreen = SettingsStore::getBool("fullscreen_enabled", true);
    // The cell's frame keeps the proportions it was drawn with.
    if (cocos2d::SpriteExt* cell = cocos2d::SpriteExt::create(GFX_MENU_BOOSTER_CELL.getName());
        cell && cell->getContentSize().width > 0.0f)
        room.cellAspect = cell->getContentSize().height / cell->getContentSize().width;
    // Lets the grid layout measure the texts at a width and font factor of its choice. The factors
    // 1.2 and 0.8 and the wrap width of 0.8 must match the labels made for the cells below, or the
    // cells are sized for other line breaks. A booster kind outside the loop's range is not
    // measured.
    room.tallestTexts = [](float cellWidth, float textFactor) {
        float tallest = 0.0f;
        for (int kind = BOOSTER_SHOCKWAVE; kind <= BOOSTER_CHEAPER_HEALTH; ++kind) {
            const std::pair<std::string, std::string> texts = boosterName(static_cast<BoosterType>(kind));
            cocos2d::Label* name = makeLabel(texts.first, 1.2f * textFactor, cocos2d::TextHAlignment::CENTER,
                                             cocos2d::Size(0.8f * cellWidth, 0.0f));
            cocos2d::Label* description = makeLabel(texts.second, 0.8f * textFactor, cocos2d::TextHAlignment::CENTER,
                                                    cocos2d::Size(0.8f * cellWidth, 0.0f));
            if (name && description)
                tallest = std::max(tallest, name->getContentSize().height + description->getContentSize().height);
        }
        return tallest;
    };
    const BoosterGrid grid = layOutBoosterGrid(room);
    const float m = grid.cellWidth;
    const float c = grid.textFactor;
    const float s = grid.buttonSize;

    // Makes one booster button. The icon is a start value that showOffer replaces, and the price
    // counter starts hidden at 0. The "No booster" button gets no onShow, so it keeps this icon
    // and its user data stays null.
    auto addBoosterButton = [this, page, s](const cocos2d::Vec2& at, BioMenuObject::Callback onShow) {
        TessivarButtonBuilder builder(scene);
        builder.setIcon(GFX_MENU_BACK_BUTTON)
            .setSize(s)
            .setPosition(at.x, at.y)
            .setOnCreate([](BioMenuObject* button) {
                addPriceCounter(button, 0, 1.4f);
                // In cocos2d-x a child follows its parent's opacity just when this is switched on,
                // so the icon and price fade together with the button.
                button->node->setCascadeOpacityEnabled(true);
            })
            .setOnPress([this](BioMenuButton* button, BioInputSource source) {
                // Null for the "No booster" button, which pickBooster takes as a wish to empty the
                // slot.
                pickBooster(static_cast<const Booster*>(button->node->getUserData()), button, source);
            })
            .setAnimation([](BioMenuItem*, float, float) {});
        if (onShow)
            builder.setOnShow(std::move(onShow));
        builder.addTo(page);
    };

    for (int i = 0; i < 4; ++i) {
        const cocos2d::Vec2 P = grid.cells[i];
        const cocos2d::Vec2 L = P + grid.leftButton;
        const cocos2d::Vec2 R = P + grid.rightButton;
        const cocos2d::Vec2 M = P + grid.middleButton;

        // Written when the cell is created and read whenever it is shown. Both lambdas outlive
        // this pass of the loop, so they share ownership, and each cell has its own copy.
        auto textPlace = std::make_shared<CellTexts>();
        BioMenuItemBuilder(scene)
            .setPosition(P.x, P.y)
            .setAnimation([](BioMenuItem*, float, float) {})
            .setOnCreate([m, c, textPlace, grid](BioMenuObject* item) {
                cocos2d::Node* cell = nullptr;
                if (grid.grow > 0.0f) {
                    // Stretched between its rounded corners.
                    auto* frame = cocos2d::ui::Scale9Sprite::create(GFX_MENU_BOOSTER_CELL.getName());
                    if (frame && frame->getContentSize().width > 0.0f) {
                        const float scale = m / frame->getContentSize().width;
                        // The extra height is set before scaling, so it is divided by the scale
                        // first. A frame 200 wide in a cell of 300 has a scale of 1.5; growing by
                        // 30 adds 20 here, which the scale turns back into 30.
                        frame->setContentSize(cocos2d::Size(frame->getContentSize().width,
                                                            frame->getContentSize().height + grid.grow / scale));
                        frame->setScale(scale);
                    }
                    cell = frame;
                } else if (cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(GFX_MENU_BOOSTER_CELL.getName())) {
                    const float width = sprite->getContentSize().width;
                    if (width > 0.0f)
                        sprite->setScale(m / width);
                    cell = sprite;
                }
                // Without a frame no labels are added either, and the onShow below returns when it
                // does not find them.
                if (!cell)
                    return;
                cell->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
                item->node->addChild(cell);
                const float h = grid.nameAt;
                cocos2d::Label* name = makeLabel("", 1.2f * c, cocos2d::TextHAlignment::CENTER,
                                                 cocos2d::Size(0.8f * m, 0.0f));
                cocos2d::Label* description = makeLabel("", 0.8f * c, cocos2d::TextHAlignment::CENTER,
                                                        cocos2d::Size(0.8f * m, 0.0f));
                if (name && description) {
                    name->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_BOTTOM);
                    name->setPosition(cocos2d::Vec2(0.0f, h));
                    item->node->addChild(name, 0, boosterNameTag);
                    description->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_TOP);
                    description->setPosition(cocos2d::Vec2(0.0f, h - 2.0f * name->getContentSize().height));
                    item->node->addChild(description, 0, boosterDescriptionTag);
                    // The frame's border takes about a tenth of its own height.
                    *textPlace = CellTexts{h, description->getPositionY(), grid.textCeiling, grid.buttonsTop};
                }
                item->node->setCascadeOpacityEnabled(true);
            })
            .setOnShow([this, i, textPlace](BioMenuObject* item) {
                BoosterType kind;
                std::list<const Booster*> offers;
                listedBoosters(i, kind, offers);
                auto* name = dynamic_cast<cocos2d::Label*>(item->node->getChildByTag(boosterNameTag));
                auto* description = dynamic_cast<cocos2d::Label*>(item->node->getChildByTag(boosterDescriptionTag));
                if (!name || !description)
                    return;
                if (static_cast<int>(kind) < 0) {
                    name->setString("No booster");
                    return;
                }
                const std::pair<std::string, std::string> texts = boosterName(kind);
                name->setString(texts.first);
                description->setString(texts.second);
                // Has to follow both setString calls, since the fit is measured from the labels'
                // present heights.
                fitCellTexts(name, description, *textPlace);
            })
            .addTo(page);

        if (i == 3) {
            // "No booster": empties the slot.
            addBoosterButton(M, nullptr);
            continue;
        }
        // Level 1 on the left, level 2 on the right; the special slot's one
        // booster in the middle.
        addBoosterButton(L, [this, i, M, L](BioMenuObject* button) {
            BoosterType kind;
            std::list<const Booster*> offers;
            listedBoosters(i, kind, offers);
            const bool special = editedSlot == &BOOSTER_SLOT_SPECIAL;
            // The same button serves all slots, so its place is set at every show, in points, and
            // not just when it is built.
            button->node->setPosition((special ? M : L) * windowDiagonal());
            showOffer(button, offers.empty() ? nullptr : offers.front());
        });
        addBoosterButton(R, [this, i](BioMenuObject* button) {
            BoosterType kind;
            std::list<const Booster*> offers;
            listedBoosters(i, kind, offers);
            const bool special = editedSlot == &BOOSTER_SLOT_SPECIAL;
            // With a single offer, front and back are the same booster, so the special slot hides
            // this button instead of showing its booster twice.
            showOffer(button, special || offers.empty() ? nullptr : offers.back());
        });
    }
    boosterPage = page;
}

void BacteriaMenuSection::listedBoosters(int cell, BoosterType& kind, std::list<const Booster*>& offers) const
{
    // -1 marks a cell with no row: no slot being edited, no table for this microbe, or a cell past
    // the table's end. The offers are left untouched then, so callers pass in an empty list.
    kind = static_cast<BoosterType>(-1);
    const BoosterTable* table =
        editedSlot && editedSlot->allowedBoosters ? editedSlot->allowedBoosters(currentBacteria) : nullptr;
    if (!table || cell < 0 || cell >= static_cast<int>(table->size()))
        return;
    auto entry = table->begin();
    // Cells count rows in the table's own iteration order, so reordering the table moves boosters
    // between cells.
    std::advance(entry, cell);
    kind = entry->first;
    offers = entry->second;
}

// Stores the choice and goes back, or keeps the page open with a notice when the plasma is too
// little. A null booster costs nothing and so is always accepted. editedSlot must still be set at
// this point.
void BacteriaMenuSection::pickBooster(const Booster* booster, BioMenuButton* button, BioInputSource source)
{
    if (chooseBooster(editedSlot, booster))
        scene->goBack(button, source, nullptr);
    else
        scene->showNotification(" Not enough plasma!", &GFX_PLASMA_CORE);
}

// ---- choices and money ----

const Booster* BacteriaMenuSection::chosenBooster(const BoosterSlot* slot) const
{
    // Slots one and two hold one choice for all microbes, while the special slot remembers one per
    // microbe and answers for the current one. Any other pointer gives null.
    if (slot == &BOOSTER_SLOT_ONE || slot == &BOOSTER_SLOT_TWO)
        return slotBoosters[slot->index];
    if (slot == &BOOSTER_SLOT_SPECIAL) {
        auto found = specialBoosters.find(currentBacteria);
        return found == specialBoosters.end() ? nullptr : found->second;
    }
    return nullptr;
}

// Adds up the chosen boosters, leaving out the slot `except`; null counts all slots. With prices
// 5, 8 and 10, leaving out the slot that holds 8 gives 15.
int BacteriaMenuSection::chosenBoostersCost(const BoosterSlot* except) const
{
    int cost = 0;
    for (const BoosterSlot* slot : boosterSlots) {
        const Booster* booster = slot == except ? nullptr : chosenBooster(slot);
        if (booster)
            cost += booster->price;
    }
    return cost;
}

bool BacteriaMenuSection::chooseBooster(const BoosterSlot* slot, const Booster* booster)
{
    // The slot's present booster is left out because the new one replaces it. With 20 plasma and
    // 12 spent in other slots, a booster for 8 is accepted and one for 9 is refused. Nothing is
    // paid here.
    if (booster && SettingsStore::getInt("plasma_count", 0) < chosenBoostersCost(slot) + booster->price)
        return false;
    if (slot == &BOOSTER_SLOT_ONE || slot == &BOOSTER_SLOT_TWO)
        slotBoosters[slot->index] = booster;
    else if (slot == &BOOSTER_SLOT_SPECIAL)
        specialBoosters[currentBacteria] = booster;
    return true;
}

// Empties slots in the order of boosterSlots until the rest is covered, summing anew before each
// step. With 10 plasma and prices 6, 4 and 5, the first slot is emptied, the remaining 9 fit, and
// the other two keep their boosters. Emptying can't be refused, so the loop gets the cost down.
void BacteriaMenuSection::dropUnaffordableBoosters()
{
    const int plasma = SettingsStore::getInt("plasma_count", 0);
    for (const BoosterSlot* slot : boosterSlots) {
        if (chosenBoostersCost(nullptr) <= plasma)
            return;
        chooseBooster(slot, nullptr);
    }
}

// Changes the display and not the stored amount. While a slot is edited, its present booster
// counts as available: with 50 plasma, 10 in that slot and 15 in the others, the counter shows 35.
void BacteriaMenuSection::refreshPlasmaCounter()
{
    if (scene->plasmaCounter)
        setCounterValue(scene->plasmaCounter,
                        SettingsStore::getInt("plasma_count", 0) - chosenBoostersCost(editedSlot));
}

// ---- microbes and slots ----

void BacteriaMenuSection::selectBacteria(BacteriaType type)
{
    int j = 0;
    // Finds the button that holds the wanted microbe. The current one is on neither button, so
    // asking for it ends the search at 2 and changes nothing.
    while (j < 2 && buttonBacteria[j] != type)
        ++j;
    if (j == 2)
        return;
    // The old microbe goes to the button before currentBacteria is overwritten; the other way
    // round it would be lost and the new one would appear twice.
    buttonBacteria[j] = currentBacteria;
    currentBacteria = type;
    refreshBacteriaButton(j);
    refreshCentreItem();
    refreshSlotButton(&BOOSTER_SLOT_SPECIAL);
    // The new microbe brings its own special booster, whose price may differ, so the total is
    // checked again.
    dropUnaffordableBoosters();
    refreshPlasmaCounter();
}

void BacteriaMenuSection::refreshBacteriaButton(int index)
{
    if (index >= 0 && index < 2)
        showStateIcon(bacteriaButtons[index], menu_tags::buttonIcons, buttonBacteria[index]);
}

void BacteriaMenuSection::refreshCentreItem() { showStateIcon(centreItem, menu_tags::itemIcons, currentBacteria); }

void BacteriaMenuSection::refreshSlotButton(const BoosterSlot* slot)
{
    BioMenuButton* button = slotButtons[slot->index];
    if (!button || !button->hasNode())
        return;
    cocos2d::Node* container = button->node->getChildByTag(menu_tags::buttonIcons);
    auto* icon = container && container->getChildrenCount() > 0
                     ? dynamic_cast<cocos2d::Sprite*>(container->getChildren().front())
                     : nullptr;
    cocos2d::Node* counter = button->node->getChildByTag(priceCounterTag);
    // While locked, the slot shows its price and is not offered as the default selection.
    if (!slot->isUnlocked()) {
        button->noDefaultSelection = true;
        if (counter)
            counter->setVisible(true);
        return;
    }
    const Booster* booster = chosenBooster(slot);
    if (icon) {
        icon->setTexture(booster && booster->icon ? booster->icon->getName() : defaultSlotIcon(slot).getName());
        const float h = 0.5f * button->size * windowDiagonal();
        // Set after the texture, which brings its own size along. Half the button's size is used:
        // 60 points for a button of 0.12 at a diagonal of 1000.
        icon->setContentSize(cocos2d::Size(h, h));
    }
    // Runs on the first refresh after unlocking: a tenth of a second's wait, a fade of 0.2
    // seconds, then Hide. Hide makes the counter invisible, so later refreshes do not start the
    // sequence again.
    if (counter && counter->isVisible())
        counter->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.1f),
                                                     cocos2d::FadeOut::create(0.2f), cocos2d::Hide::create(),
                                                     nullptr));
    button->noDefaultSelection = false;
}

void BacteriaMenuSection::onSlotPressed(const BoosterSlot* slot, BioMenuButton* button, BioInputSource source)
{
    if (slot->isUnlocked()) {
        // Set before the page opens, because its cells read it in their onShow.
        editedSlot = slot;
        scene->showMenu(boosterPage, button, true, source);
        return;
    }
    // The boosters already chosen count as spent.
    if (SettingsStore::getInt("plasma_count", 0) - chosenBoostersCost(nullptr) < slot->price) {
        scene->showNotification(" Not enough plasma!", &GFX_PLASMA_CORE);
        return;
    }
    editedSlot = slot;
    scene->showMenu(unlockPopup, button, true, source);
}

std::string BacteriaMenuSection::unlockQuestion(int price)
{
    return "Unlock this slot for " + toString(price) + "?";
}

// Acts on the popup's answer for the slot onSlotPressed stored. A "no" changes nothing but still
// clears editedSlot, so that the refreshed counter takes all chosen boosters into account.
void BacteriaMenuSection::onUnlockConfirmed(bool yes)
{
    if (yes && editedSlot) {
        // The slot opens only once its price is paid.
        switch (scene->payPlasma(editedSlot->price)) {
        case MainMenuScene::Payment::Paid:
            editedSlot->unlock();
            scene->showNotification(" Slot unlocked!", &GFX_PLASMA_CORE);
            dropUnaffordableBoosters();
            break;
        case MainMenuScene::Payment::TooLittle:
            scene->showNotification(" Not enough plasma!", &GFX_PLASMA_CORE);
            break;
        // The slot stays locked, and this method shows no notice of its own for this result.
        case MainMenuScene::Payment::NotSaved:
            break;
        }
    }
    editedSlot = nullptr;
    refreshPlasmaCounter();
}

// ---- the run ----

bool BacteriaMenuSection::startGame(BioInputSource source)
{
    // Only what the plasma covers goes into the run.
    dropUnaffordableBoosters();
    // Holds plain pointers without owning them. Empty slots are skipped, so a position in this
    // list does not tell which slot a booster came from.
    std::vector<const Booster*> boosters;
    for (const BoosterSlot* slot : boosterSlots)
        if (const Booster* booster = chosenBooster(slot))
            boosters.push_back(booster);

    Player::Spec* playerSpec = makeSpecialAbilitySpecs(currentBacteria, boosters);
    Arena* arena = selectedLevel ? ArenaLoader::load(selectedLevel) : nullptr;
    // Stays null unless the player spec and the arena are both good, so one test below covers all
    // failures. The spec goes to the run when one is created and is deleted here otherwise. The
    // device that pressed Start decides the control scheme.
    TessivarScene* run = nullptr;
    if (playerSpec && arena && !arena->failed())
        run = TessivarScene::create(arena, controlSchemeForSource(source), playerSpec);
    else
        delete playerSpec;
    if (!run) {
        // Nothing was paid; the shop stays open.
        scene->showNotification(" This arena could not be opened.", &GFX_PLASMA_CORE);
        return false;
    }

    // The boosters are paid, and written, before anything starts; the run
    // made above goes with the frame's autorelease pool when it can't be.
    // What the plasma no longer covers was dropped above.
    if (scene->payPlasma(chosenBoostersCost(nullptr)) != MainMenuScene::Payment::Paid) {
        refreshPlasmaCounter();
        return false;
    }
    stopAllAudio();
    // Pushing keeps the menu scene on the director's stack beneath the run, so it can be returned
    // to. The transition holds on to the run, which otherwise would go with the autorelease pool.
    cocos2d::Director::getInstance()->pushScene(cocos2d::TransitionCrossFade::create(0.25f, run));
    return true;
}
