#include "gameplay/HudController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Label.h"
#include "Node.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "app/NumberText.h"
#include "app/ScreenUtils.h"
#include "effects/SpecialEffectsManager.h"
#include "effects/TextPopup.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HealthBarLayer.h"
#include "gameplay/MasterControlScheme.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/TessivarScene.h"
#include "menu/BioMenuPopup.h"
#include "menu/BioNotificationManager.h"
#include "menu/MenuText.h"
#include "menu/TessivarNotificationBuilder.h"
#include "resources/Images.h"
#include "resources/Popups.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

namespace {

const char* const kScoreFont = "Asap-Bold.ttf";
constexpr float kPopupScale = 0.7f;
// The toasts' room from the window's edges, a share of its size each way.
constexpr float kToastMargin = 0.02f;

const char* const kGamepadLostText =
    "Gamepad disconnected. Reconnect it and press any button, or use keyboard or mouse instead.";

// The device hints: offered (stored without their leading space) and
// activated (stored with it), with their icons.
struct SchemeNotice {
    int schemeId;
    const char* available;
    const char* activated;
    const Gfx* icon;
};
const SchemeNotice kSchemeNotices[] = {
    {1, "Click left mouse button to activate mouse.", " Use mouse to control.", &GFX_NOTIFICATION_MOUSE},
    {2, "Press space key to activate keyboard.", " Use keyboard to control.", &GFX_NOTIFICATION_KEYBOARD},
    {4, "Press any gamepad button to activate gamepad.", " Use gamepad to control.", &GFX_NOTIFICATION_JOYPAD},
};

// Tutorial toasts are filed under a number of their own (from 100, by the
// popup's place in the table), so one already waiting is not queued twice.
int tutorialCategory(const Popup* popup)
{
    int category = 100;
    for (const auto& entry : tutorialPopups) {
        if (entry.second == popup)
            return category;
        ++category;
    }
    return 0;
}

const SchemeNotice* findSchemeNotice(int schemeId)
{
    for (const SchemeNotice& notice : kSchemeNotices)
        if (notice.schemeId == schemeId)
            return &notice;
    return nullptr;
}

// The control scheme that takes over when a device closes the gamepad
// notice: mouse -> mouse, keyboard -> keyboard, gamepad -> gamepad, touch
// -> keyboard.
int schemeForSource(int source)
{
    switch (source) {
    case 1: return 1;
    case 3: return 4;
    default: return 2;
    }
}

// The toasts stand centred at the bottom of the screen, and the pause
// button holds its bottom-left corner: a toast that would reach over the
// button moves right, if the window has room for it to keep its margin
// there, or else rises above the button.
void keepClearOfPauseButton(BioNotification* toast, cocos2d::Node* layer, const cocos2d::Size& screen)
{
    cocos2d::Node* scene = layer ? layer->getParent() : nullptr;
    cocos2d::Node* button = scene ? scene->getChildByTag(TessivarScene::kPauseButtonTag) : nullptr;
    if (!toast || !toast->node || !button || !button->isVisible())
        return;
    const cocos2d::Rect pause = layer->getWorldToNodeTransform().apply(
        button->getNodeToWorldTransform().apply(cocos2d::Rect(cocos2d::Vec2::ZERO, button->getContentSize())));
    const cocos2d::Size half = toast->node->getContentSize() / 2.0f;
    const cocos2d::Size gap(kToastMargin * screen.width, kToastMargin * screen.height);
    cocos2d::Vec2& at = toast->position;
    if (at.x - half.width >= pause.getMaxX() + gap.width || at.x + half.width <= pause.getMinX() - gap.width ||
        at.y - half.height >= pause.getMaxY() + gap.height)
        return;
    const float right = pause.getMaxX() + gap.width - (at.x - half.width);
    if (at.x + half.width + right <= screen.width - gap.width)
        at.x += right;
    else
        at.y = pause.getMaxY() + gap.height + half.height;
}

} // namespace

const cocos2d::Color4B HudController::kScoreColour(149, 47, 92, 255);
const cocos2d::Color4B HudController::kOutlineColour(101, 15, 44, 255);

HudController::HudController(GameDirector* director_) : director(director_) {}

HudController::~HudController()
{
    clear();
    cocos2d::safeRelease(worldLayer);
}

void HudController::setManager(GameObjectManager* newManager)
{
    if (manager == newManager)
        return;
    if (manager) {
        manager->removeActionListener(this);
        manager->release();
    }
    manager = newManager;
    if (manager) {
        manager->retain();
        manager->addActionListener(this);
    }
}

void HudController::setWorldLayer(GameWorldLayer* newLayer)
{
    cocos2d::safeRetain(newLayer);
    cocos2d::safeRelease(worldLayer);
    worldLayer = newLayer;
}

void HudController::init(cocos2d::Node* newLayer, const cocos2d::Size& newSize)
{
    cocos2d::safeRetain(newLayer);
    cocos2d::safeRelease(layer);
    layer = newLayer;
    size = newSize;
    halfWidth = size.width / 2.0f;
    halfHeight = size.height / 2.0f;
    unit = windowDiagonal() * 0.005f;
    delete notifications;
    notifications = nullptr;
    if (layer) {
        notifications = new BioNotificationManager(layer, "bionotificationmanager");
        notifications->paused = notificationsHeld;
    }
    if (!damageOverlay)
        createDamageOverlay();
    if (!scoreLabel)
        createScoreLabel();
    if (!healthBar) {
        healthBar = HealthBarLayer::create(director);
        if (healthBar) {
            healthBar->retain();
            healthBar->setPosition(cocos2d::Vec2(unit, size.height - unit));
            if (layer)
                layer->addChild(healthBar, 10);
        }
    }
}

void HudController::clear()
{
    // Leaving the manager's listeners keeps a cleared HUD from hearing a
    // run it no longer shows.
    // The director's manager goes with the run: the HUD lets go of it too.
    if (manager) {
        manager->removeActionListener(this);
        manager->release();
        manager = nullptr;
    }
    for (auto& entry : indicatorNodes)
        entry.second->release();
    indicatorNodes.clear();
    for (auto& entry : indicatedObjects)
        entry.second->release();
    indicatedObjects.clear();
    showWhenDisabledFlags.clear();
    distances.clear();
    for (float& timer : edgeBlinkTimers)
        timer = 0.0f;
    if (scoreLabel)
        scoreLabel->stopAllActions();
    // Gains of the run that ended never show in the next one.
    pendingTotal = 0;
    pendingPoints = 0;
    shownTotal = 0;
    delete notifications;
    notifications = nullptr;
    delete modalPopup;
    modalPopup = nullptr;
    // Every node's actions go with it (cleanup), so no bump, pulse or pip
    // animation calls back into a cleared HUD.
    if (layer)
        layer->removeAllChildren();
    cocos2d::safeRelease(indicatorLayer);
    cocos2d::safeRelease(layer);
    cocos2d::safeRelease(damageOverlay);
    cocos2d::safeRelease(scoreLabel);
    cocos2d::safeRelease(healthBar);
}

// ---- score ----

void HudController::createDamageOverlay()
{
    damageOverlay = cocos2d::Sprite::create(GFX_HUD_DAMAGE_OVERLAY.getName());
    if (!damageOverlay)
        return;
    damageOverlay->retain();
    damageOverlay->setContentSize(size);
    damageOverlay->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    damageOverlay->setColor(cocos2d::Color3B(255, 0, 0));
    damageOverlay->setVisible(false);
    damageOverlay->setOpacity(0);
    if (layer)
        layer->addChild(damageOverlay, 10);
}

void HudController::createScoreLabel()
{
    const double diagonal = windowDiagonal();
    const float fontSize = static_cast<float>(diagonal * 0.038);
    const int outline = std::max(1, static_cast<int>(fontSize * 0.045f));
    scoreLabel = cocos2d::Label::createWithTTF("0", kScoreFont, fontSize, cocos2d::Size::ZERO,
                                               cocos2d::TextHAlignment::RIGHT, cocos2d::TextVAlignment::TOP);
    if (!scoreLabel)
        return;
    scoreLabel->retain();
    scoreLabel->setTextColor(kScoreColour);
    scoreLabel->enableOutline(kOutlineColour, outline);
    scoreLabel->setAdditionalKerning(static_cast<float>(outline) * 1.36f);
    scoreLabel->setAnchorPoint(cocos2d::Vec2(1.0f, 1.0f));
    scoreLabel->setPosition(cocos2d::Vec2(size.width - unit, size.height + 0.15f * fontSize - unit));
    scoreLabel->setOpacity(64);
    pendingTotal = 0;
    pendingPoints = 0;
    if (layer)
        layer->addChild(scoreLabel, 10);
}

void HudController::onScore(long total, long points, const cocos2d::Vec2* where)
{
    shownTotal = total;
    if (scoreLabel && scoreLabel->getNumberOfRunningActions() == 0) {
        makeScoreBump(total, points);
    } else {
        // Arena bonuses can be large: the sum holds at the top instead of wrapping.
        pendingPoints = saturatingAdd(pendingPoints, points);
        pendingTotal = total;
    }
    // Every gain with a place shows its "+N" while there is room for it; in
    // a flood of gains those past TextPopup's bound show none (and cost
    // nothing), while the score above counts them all.
    if (where) {
        char text[32];
        std::snprintf(text, sizeof text, "+%ld", points);
        TextPopup::show(director ? director->getEffectsManager() : nullptr, *where, std::string(text), kScoreColour,
                        kOutlineColour);
    }
}

void HudController::makeScoreBump(long total, long points)
{
    if (!scoreLabel)
        return;
    const float c = std::min(static_cast<float>(points) / 100.0f, 1.0f);
    const float d = 0.28f * c + 0.05f;
    const int opacity = std::min(255, static_cast<int>(159.0f * c + 96.0f));
    const float s = 1.05f + 0.05000007f * c;
    cocos2d::Label* label = scoreLabel;
    scoreLabel->runAction(cocos2d::Sequence::create(
        cocos2d::CallFunc::create([label, total] { label->setString(toString(total)); }),
        cocos2d::EaseOut::create(cocos2d::Spawn::create(cocos2d::ScaleTo::create(d, s),
                                                        cocos2d::FadeTo::create(d, static_cast<uint8_t>(opacity))),
                                 1.2f),
        cocos2d::EaseIn::create(
            cocos2d::Spawn::create(cocos2d::ScaleTo::create(d, 1.0f), cocos2d::FadeTo::create(d, 64)), 1.2f),
        // Gains that came during this bump make one more, with the latest
        // total and their summed points. The action dies with the label, so
        // it never reaches a cleared HUD.
        cocos2d::CallFunc::create([this] {
            if (pendingTotal > 0) {
                const long nextTotal = pendingTotal;
                const long nextPoints = pendingPoints;
                pendingTotal = 0;
                pendingPoints = 0;
                makeScoreBump(nextTotal, nextPoints);
            }
        })));
}

void HudController::flashDamage()
{
    ++damageFlashes;
    if (!damageOverlay)
        return;
    damageOverlay->setVisible(true);
    damageOverlay->stopAllActions();
    damageOverlay->runAction(cocos2d::Sequence::create(
        cocos2d::FadeIn::create(0.15f), cocos2d::EaseOut::create(cocos2d::FadeTo::create(0.75f, 128), 0.25f),
        cocos2d::EaseIn::create(cocos2d::FadeTo::create(0.5f, 224), 2.0f),
        cocos2d::EaseOut::create(cocos2d::FadeTo::create(0.5f, 64), 0.25f),
        cocos2d::EaseIn::create(cocos2d::FadeTo::create(0.35f, 128), 2.0f),
        cocos2d::EaseOut::create(cocos2d::FadeTo::create(0.5f, 0), 0.25f)));
}

// ---- notifications ----

void HudController::setNotificationsHeld(bool held)
{
    notificationsHeld = held;
    if (notifications)
        notifications->paused = held;
}

void HudController::finishShownNotification()
{
    if (notifications && notifications->current) {
        notifications->skipSlideIn = true;
        notifications->skipCurrent = true;
    }
}

void HudController::showPopup(Popup* popup, NotificationStateCallback first, NotificationStateCallback second,
                              bool urgent)
{
    if (!popup || !notifications)
        return;
    const int category = tutorialCategory(popup);
    if (category != 0 && std::any_of(notifications->queue.begin(), notifications->queue.end(),
                                     [category](BioNotification* waiting) { return waiting->category == category; }))
        return; // a script asking every frame queues it once
    const std::string text = popup->getText(director);
    TessivarNotificationBuilder builder;
    builder.setText(text, 1.1f)
        .setSlideAnimation(TessivarNotificationBuilder::Fade)
        .setPosition(cocos2d::Vec2::ANCHOR_MIDDLE_BOTTOM)
        .setSpacing(cocos2d::Size(0.02f, 0.02f))
        .setMargin(cocos2d::Size(kToastMargin, kToastMargin))
        .setShowDuration(1.2f + 0.04f * static_cast<float>(text.size()))
        .setOnStateEnter([first = std::move(first), second = std::move(second)](BioNotificationManager* manager,
                                                                                BioNotificationStateId state) {
            if (first)
                first(manager, static_cast<int>(state));
            if (second)
                second(manager, static_cast<int>(state));
        })
        .setOnShown([] { playEffect(&GAME_CONTROL_SCHEME_CONFIRMATION, false, 1.0f); })
        .setCategory(category);
    if (!popup->getName().empty())
        builder.setIcon(NotificationIconFactory(Gfx(popup->getName()), cocos2d::Size(0.05f, 0.05f)),
                        cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
    BioNotification* toast = builder.build();
    keepClearOfPauseButton(toast, layer, size);
    notifications->push(toast, urgent, false);
}

void HudController::pushSchemeNotification(int schemeId, bool activated)
{
    const SchemeNotice* notice = findSchemeNotice(schemeId);
    if (!notice || !notifications)
        return;
    const std::string text = activated ? std::string(notice->activated) : std::string(" ") + notice->available;
    Sound* sound = activated ? &GAME_CONTROL_SCHEME_CONFIRMATION : &GAME_CONTROL_SCHEME_QUERY;
    BioNotification* toast = TessivarNotificationBuilder()
                                 .setText(text, 1.1f)
                                 .setIcon(*notice->icon, cocos2d::Size(0.05f, 0.05f), cocos2d::Vec2::ANCHOR_MIDDLE_LEFT)
                                 .setSlideAnimation(TessivarNotificationBuilder::Fade)
                                 .setSpacing(cocos2d::Size(0.02f, 0.02f))
                                 .setMargin(cocos2d::Size(kToastMargin, kToastMargin))
                                 .setPosition(cocos2d::Vec2::ANCHOR_MIDDLE_BOTTOM)
                                 .setCategory(kSchemeNotification)
                                 .setOnShown([sound] { playEffect(sound, false, 1.0f); })
                                 .build();
    keepClearOfPauseButton(toast, layer, size);
    notifications->removeIf(
        [](BioNotification* waiting) { return waiting->category == kSchemeNotification; });
    notifications->push(toast, true, true);
}

void HudController::onSchemeAvailable(int schemeId) { pushSchemeNotification(schemeId, false); }

void HudController::onSchemeActivated(int schemeId) { pushSchemeNotification(schemeId, true); }

void HudController::onSchemeLost(int schemeId)
{
    if (schemeId != 4 || !director)
        return;
    const Popup notice(kGamepadLostText);
    director->setState(GameState::PAUSED, false);
    GameDirector* run = director;
    showModalPopup(notice, [run](BioMenuPopup*, int source) {
        if (run->getState() != GameState::PAUSED)
            return;
        if (source != 0) {
            TessivarScene* scene = run->getScene();
            if (MasterControlScheme* scheme = scene ? scene->getControlScheme() : nullptr)
                scheme->switchToSource(schemeForSource(source));
        }
        run->setState(GameState::PLAYING, false);
    });
}

void HudController::showModalPopup(const Popup& popup, PopupCloseCallback onClose)
{
    delete modalPopup;
    modalPopup = nullptr;
    finishShownNotification();
    if (!layer)
        return;
    modalPopup = BioMenuPopup::create(-1.0f, kPopupScale);
    const std::string text = popup.getText(director);
    const std::string icon = popup.getName();
    modalPopup->onCreate = [this, text, icon](BioMenuObject* panel) {
        if (panel->node)
            buildPopupContent(panel->node, text, icon, kPopupScale);
    };
    modalPopup->onClosed = [onClose = std::move(onClose)](BioMenuPopup* closed, BioInputSource source) {
        if (onClose)
            onClose(closed, static_cast<int>(source));
    };
    modalPopup->show(layer);
}

void HudController::buildPopupContent(cocos2d::Node* content, const std::string& text, const std::string& icon,
                                      float scale)
{
    const float diagonal = windowDiagonal();
    const float s = scale * 0.9f;
    const float r = s * 0.5f;
    // The text box: the square inscribed in the panel's circle.
    const float box = 2.0f * r * std::cos(static_cast<float>(M_PI) / 4.0f);
    float iconHeight = 0.0f;
    if (!icon.empty()) {
        if (cocos2d::Sprite* picture = cocos2d::Sprite::create(icon)) {
            const cocos2d::Size own = picture->getContentSize();
            iconHeight = (s - box) * 0.5f * diagonal;
            if (own.height > 0.0f)
                picture->setScale(iconHeight / own.height);
            picture->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            picture->setPosition(cocos2d::Vec2(0.0f, box * 0.4f * diagonal));
            content->addChild(picture, 100);
        }
    }
    const float sizeFactor = 1.4f;
    if (cocos2d::Label* label = makeLabel(text, sizeFactor, cocos2d::TextHAlignment::CENTER)) {
        label->setMaxLineWidth(box * diagonal);
        label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
        label->setPosition(cocos2d::Vec2(0.0f, -0.5f * iconHeight));
        // The menu text's size: 0.02 of the diagonal per size factor.
        const int outline = std::max(1, static_cast<int>(0.02f * diagonal * sizeFactor * 0.1f));
        label->enableOutline(kOutlineColour, outline);
        label->setAdditionalKerning(static_cast<float>(outline) * 1.36f);
        content->addChild(label, 100);
    }
}
