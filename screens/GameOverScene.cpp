#include "screens/GameOverScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Label.h"
#include "Sprite.h"
#include "TweenFunction.h"
#include "app/AudioManager.h"
#include "app/NumberText.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "gameplay/GameDirector.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/TessivarScene.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuButton.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "resources/Sounds.h"
#include "screens/RunScreens.h"
#include "screens/ScreenFlow.h"
#include "world/Arena.h"

const Gfx* const trophyIcons[3] = {&GFX_MENU_ICON_TROPHY_BRONZE, &GFX_MENU_ICON_TROPHY_SILVER,
                                   &GFX_MENU_ICON_TROPHY_GOLD};

namespace {

constexpr float ringRadius = 0.22f;
// The plasma row counts up in three steps, in time with its pulse.
constexpr float plasmaPulseDelay = 0.35f;
constexpr float plasmaPulsePeriod = 0.75f;

bool isTutorialLevel(const Level* level)
{
    const std::vector<Level*> levels = WORLD_TUTORIAL.getLevels();
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// Runs the animations one after another every frame.
BioMenuItem::Animation chain(std::vector<BioMenuItem::Animation> animations)
{
    return [animations](BioMenuItem* item, float dt, float t) {
        for (const BioMenuItem::Animation& animation : animations)
            if (animation)
                animation(item, dt, t);
    };
}

// A square sprite of the image, `side` points across; null when the image
// can't be read.
cocos2d::SpriteExt* makeSquare(const Gfx& image, float side)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image.getName());
    if (sprite)
        sprite->setContentSize(cocos2d::Size(side, side));
    return sprite;
}

// A violet glow that turns and breathes behind whatever stands at its place.
void addHighlight(cocos2d::Node* parent, float side, const cocos2d::Color3B& colour, int opacity,
                  float secondsPerTurn, float easeRate, float firstSeconds, float firstScale, float secondSeconds,
                  float secondScale)
{
    cocos2d::SpriteExt* glow = makeSquare(GFX_MENU_HIGHLIGHT, side);
    if (!glow)
        return;
    glow->setColor(colour);
    glow->setOpacity(static_cast<uint8_t>(opacity));
    parent->addChild(glow, -1);
    spinForever(glow, secondsPerTurn);
    auto* breathe = cocos2d::Sequence::create(
        cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(firstSeconds, firstScale), easeRate),
        cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(secondSeconds, secondScale), easeRate), nullptr);
    glow->runAction(cocos2d::RepeatForever::create(breathe));
}

// The plasma row: the core icon left of the amount, which counts from the
// pickups up to pickups + bonus in three steps.
void fillPlasmaRow(BioMenuObject* item, int collected, int bonus)
{
    cocos2d::Label* label = makeLabel(toString(collected), 1.6f * 1.1f, cocos2d::TextHAlignment::LEFT);
    if (!label)
        return;
    const float fontSize = windowDiagonal() * 0.02f * 1.6f * 1.1f;
    const int outline = std::max(1, static_cast<int>(fontSize * 0.05f));
    label->setTextColor(greenTextColor);
    label->enableOutline(greenOutlineColor, outline);
    item->node->addChild(label);

    const float height = label->getContentSize().height;
    if (cocos2d::SpriteExt* icon = makeSquare(GFX_PLASMA_CORE, 1.25f * height)) {
        icon->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_RIGHT);
        item->node->addChild(icon);
    }

    const float step = plasmaPulsePeriod * 0.5f;
    auto count = [label](float from, float to) {
        return cocos2d::ActionFloat::create(plasmaPulsePeriod * 0.5f, from, to, [label](float value) {
            label->setString(toString(static_cast<long>(value)));
        });
    };
    const float start = static_cast<float>(collected);
    const float third = start + 0.33f * static_cast<float>(bonus);
    const float twoThirds = start + 0.66f * static_cast<float>(bonus);
    const float end = start + static_cast<float>(bonus);
    label->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(plasmaPulseDelay + plasmaPulsePeriod), cocos2d::DelayTime::create(step),
        count(start, third), cocos2d::DelayTime::create(step), count(third, twoThirds),
        cocos2d::DelayTime::create(step), count(twoThirds, end), nullptr));
}

// A bonus row: the amount beside its icon, the icon on the side that faces
// the middle of the page.
void fillBonusRow(BioMenuObject* item, int amount, const Gfx& image, bool iconOnLeft)
{
    cocos2d::Label* label = makeLabel(toString(amount), 1.35f,
                                      iconOnLeft ? cocos2d::TextHAlignment::LEFT : cocos2d::TextHAlignment::RIGHT);
    if (!label)
        return;
    item->node->addChild(label);
    const float height = label->getContentSize().height;
    cocos2d::SpriteExt* icon = makeSquare(image, height);
    if (!icon)
        return;
    if (iconOnLeft) {
        icon->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
        label->setPositionX(height);
    } else {
        icon->setAnchorPoint(cocos2d::Vec2(1.0f, 0.5f));
        icon->setPositionX(-label->getContentSize().width);
    }
    item->node->addChild(icon);
}

} // namespace

BioMenuItem::Animation makePulseAnimation(float amplitude, float delay, float period, float cycles)
{
    return [amplitude, delay, period, cycles](BioMenuItem* item, float, float t) {
        if (t < delay || !item->node || period <= 0.0f)
            return;
        const float a = t - delay >= cycles * period ? 0.03f : amplitude;
        const float p = std::fmod(t - delay, period) / period;
        const float e = cocos2d::tweenfunc::quadraticInOut(p < 0.5f ? 2.0f * p : 1.0f - 2.0f * (p - 0.5f));
        item->node->setScale(1.0f + a * e);
    };
}

GameOverScene* GameOverScene::create(TessivarScene* run)
{
    auto* scene = new GameOverScene(run);
    scene->autorelease();
    return scene;
}

GameOverScene::GameOverScene(TessivarScene* run)
    : TessivarMenuScene(false), gameScene(run)
{
    onBackAtRoot = [this](BioMenuButton*, BioInputSource) { leave(); };
    buildMenu();
}

GameOverScene::Result GameOverScene::recordRun(TessivarScene* run)
{
    Result result;
    Level* level = levelOf(run);
    if (!run || !level)
        return result;
    GameDirector& director = run->getDirector();
    const Scoreboard* scoreboard = director.getScoreboard();
    result.won = director.getState() == GameState::WON;
    result.nextLevel = level->getNextLevel();
    // A lost tutorial run still teaches what it should: it counts as done.
    if (result.won || isTutorialLevel(level))
        level->markCompleted();

    result.total = std::max(0, scoreboard->totalScore(result.won));
    // The record is read again before it is compared: the menus read it
    // before the run, and the file may have changed since.
    const std::string key = level->getStorageKey();
    ScoreRecords::ensureLoaded(true, key);
    result.newBest = ScoreRecords::submitIfHigher(result.total, key);

    result.collected = std::max(0, static_cast<int>(scoreboard->getStat(ScoreStat::PLASMA_COUNT)));
    result.bonus = static_cast<int>(static_cast<double>(result.total) * 0.02);
    const int64_t credited = static_cast<int64_t>(SettingsStore::getInt("plasma_count", 0)) + result.bonus +
                             result.collected;
    if (credited >= 0)
        SettingsStore::setInt("plasma_count", static_cast<int>(std::min<int64_t>(
                                                  credited, std::numeric_limits<int32_t>::max())));
    return result;
}

void GameOverScene::buildMenu()
{
    buildBackground();
    BioMenu* page = TessivarMenuBuilder(this).build(nullptr);

    result = recordRun(gameScene);
    Level* level = levelOf(gameScene);
    const Result run = result;
    const Scoreboard* scoreboard = gameScene ? gameScene->getDirector().getScoreboard() : nullptr;

    addTextItem(this, page, cocos2d::Vec2(0.0f, 0.2f), toUpper(level ? level->getTitle() : std::string()), 1.6f,
                makeFloatingAnimation(0.005f, 10.0f));

    // Score, with the violet glows of a new best behind it.
    std::vector<BioMenuItem::Animation> scoreAnimations = {makeFloatingAnimation(0.005f, 10.0f),
                                                           makePulseAnimation(0.3f, 0.0f, 0.8f, 1.0f)};
    if (run.plasmaEarned())
        scoreAnimations.push_back(makePulseAnimation(-0.1f, 1.1f, 0.75f, 3.0f));
    BioMenuItemBuilder(this)
        .setPosition(0.0f, 0.088f)
        .setAnimation(chain(scoreAnimations))
        .setOnCreate([run](BioMenuObject* item) {
            cocos2d::Label* label = makeLabel(toString(run.total), 4.32f);
            if (!label)
                return;
            item->node->addChild(label);
            if (!run.newBest)
                return;
            const float side = label->getContentSize().height * 2.2f;
            const cocos2d::Color3B violet(182, 92, 244);
            addHighlight(item->node, side, violet, 255, 7.0f, 1.2f, 2.76f, 1.13f, 2.17f, 0.75f);
            addHighlight(item->node, side, violet, 255, 18.0f, 1.1f, 4.63f, 1.1f, 4.32f, 0.7f);
        })
        .addTo(page);

    // Plasma earned.
    if (run.plasmaEarned()) {
        BioMenuItemBuilder(this)
            .setPosition(0.0f, 0.02f)
            .setAnimation(chain({makeFloatingAnimation(0.005f, 10.0f),
                                 makePulseAnimation(0.2f, plasmaPulseDelay, plasmaPulsePeriod, 4.0f)}))
            .setOnCreate([run](BioMenuObject* item) { fillPlasmaRow(item, run.collected, run.bonus); })
            .addTo(page);
    }

    // Health and time bonuses, side by side under the plasma.
    const float bonusY = run.plasmaEarned() ? 0.02f - 0.048f : 0.088f - 0.048f;
    if (scoreboard && scoreboard->getPoints().count(ScoreCategory::HEALTH_BONUS)) {
        const int health = run.won ? scoreboard->getScore(ScoreCategory::HEALTH_BONUS) : 0;
        BioMenuItemBuilder(this)
            .setPosition(-0.01f, bonusY)
            .setAnimation(makeFloatingAnimation(0.005f, 10.0f))
            .setOnCreate([health](BioMenuObject* item) { fillBonusRow(item, health, GFX_BONUS_ICON_HEALTH, false); })
            .addTo(page);
    }
    if (scoreboard && scoreboard->timeBonusThreshold > 0.0f) {
        const int time =
            run.won ? static_cast<int>(std::max(0.0f, (scoreboard->timeBonusThreshold - scoreboard->elapsedTime) *
                                                          scoreboard->timeBonusPerSec))
                    : 0;
        BioMenuItemBuilder(this)
            .setPosition(0.01f, bonusY)
            .setAnimation(makeFloatingAnimation(0.005f, 10.0f))
            .setOnCreate([time](BioMenuObject* item) { fillBonusRow(item, time, GFX_BONUS_ICON_TIME, true); })
            .addTo(page);
    }

    // Trophy.
    const Trophy trophy = level ? level->trophyFor(run.total) : Trophy::None;
    const float trophyY = static_cast<float>(0.22 * std::sin(215.0 * 3.141592653589793 / 180.0) + 0.04);
    BioMenuItemBuilder(this)
        .setPosition(0.05f, trophyY)
        .setSize(0.1f)
        .setAnimation(makeFloatingAnimation(0.005f, 10.0f))
        .setOnCreate([trophy](BioMenuObject* item) {
            if (trophy == Trophy::None)
                return;
            const float s = windowDiagonal() * item->size;
            item->node->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            cocos2d::SpriteExt* cup = makeSquare(*trophyIcons[static_cast<int>(trophy) - 1], s);
            if (!cup)
                return;
            cup->setPosition(cocos2d::Vec2(s * 0.5f, s * 0.5f));
            item->node->addChild(cup);
            addHighlight(cup, 1.4f * s, cocos2d::Color3B(200, 0, 220), 196, -15.0f, 2.0f, 1.3f, 1.1f, 1.2f, 0.9f);
            addHighlight(cup, 0.9f * s, cocos2d::Color3B(0, 0, 220), 220, 10.0f, 2.0f, 1.5f, 1.0f, 2.0f, 1.2f);
            for (cocos2d::Node* glow : cup->getChildren())
                glow->setPosition(cocos2d::Vec2(s * 0.5f, s * 0.5f));
        })
        .addTo(page);

    // The sound follows the new best, not the outcome.
    playEffect(run.newBest ? &GAME_WON : &GAME_OVER, false, 1.0f);

    const cocos2d::Vec2 exitAt = polarOffset(215.0f, ringRadius);
    TessivarButtonBuilder(this)
        .makeBackButton()
        .setIcon(GFX_MENU_EXIT)
        .setText("Exit")
        .setPosition(exitAt.x, exitAt.y)
        .addTo(page);

    const cocos2d::Vec2 restartAt = polarOffset(325.0f, ringRadius);
    TessivarButtonBuilder(this)
        .setIcon(GFX_MENU_RESTART)
        .setText("Restart")
        .setPosition(restartAt.x, restartAt.y)
        .setOnPress([this](BioMenuButton*, BioInputSource source) { restart(source); })
        .addTo(page);

    // The run may just have opened the next level.
    Level* next = run.nextLevel;
    if (next && next->arePredecessorsCompleted()) {
        const cocos2d::Vec2 nextAt = polarOffset(15.0f, ringRadius);
        TessivarButtonBuilder(this)
            .setIcon(GFX_MENU_CONTINUE)
            .setText("Next")
            .setPosition(nextAt.x, nextAt.y)
            .setOnPress([this, next](BioMenuButton*, BioInputSource) { playNext(next); })
            .addTo(page);
    }

    showMenu(page, nullptr, false, BioInputSource::None);
}

void GameOverScene::leave() { leaveRun(gameScene); }

void GameOverScene::restart(BioInputSource source) { restartRun(gameScene, source); }

void GameOverScene::playNext(Level* next)
{
    selectedLevel = next;
    stopAllAudio();
    leave();
}
