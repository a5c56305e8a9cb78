// The HUD over a real run: the score bump and "+N" popups, the damage
// flash, toasts held while the run is paused or warming up, device hints,
// and the notice when the gamepad in control is pulled out, closed by a
// key, a click or a touch (input as SDL events).

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Controller.h"
#include "GameplayFixture.h"
#include "SdlInput.h"
#include "Label.h"
#include "Sprite.h"
#include "effects/SpecialEffectsManager.h"
#include "effects/TextPopup.h"
#include "gameplay/HudController.h"
#include "gameplay/MasterControlScheme.h"
#include "gameplay/Scoreboard.h"
#include "menu/BioMenuPopup.h"
#include "menu/BioNotificationManager.h"
#include "resources/Popups.h"

namespace {

// The first label in a node's tree, depth first.
cocos2d::Label* findLabel(cocos2d::Node* node)
{
    if (!node)
        return nullptr;
    // The node itself is tried before its children, so a label that holds further labels is
    // returned rather than one inside it.
    if (auto* label = dynamic_cast<cocos2d::Label*>(node))
        return label;
    for (cocos2d::Node* child : node->getChildren())
        if (cocos2d::Label* label = findLabel(child))
            return label;
    return nullptr;
}

// A missing toast and a toast without a label both read as an empty string, so a wait can compare
// the text of `current` on each frame, even between two toasts when it is null.
std::string textOf(BioNotification* toast)
{
    cocos2d::Label* label = toast ? findLabel(toast->node) : nullptr;
    return label ? label->getString() : std::string();
}

// `scene` is null until a test calls play() or startRun(), and hud() and master() go through it
// unchecked, so one of those has to come first.
class HudTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // SDL drops joystick events while the application has no focused window unless this hint
        // is set, and a test window may well lack the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test with the pad still plugged in. It goes before the base
        // fixture is torn down, and the check avoids a second detach after
        // pullOutGamepadInControl().
        if (pad.isAttached())
            pad.detach();
        GameplayFixture::TearDown();
    }

    // A run in play, its HUD built.
    HudController* play()
    {
        scene = startRun(makeArena());
        EXPECT_GE(runUntilState(scene, GameState::PLAYING), 0);
        return scene->getDirector().getHud();
    }
    HudController* hud() { return scene->getDirector().getHud(); }
    MasterControlScheme* master() { return scene->getControlScheme(); }

    // Frames of `dt` until `done` holds (at most `limit`); the frames taken.
    template <class F>
    int framesUntil(F done, int limit = 600, float dt = 1.0f / 120.0f)
    {
        // The condition is tested before each frame, so one that already holds gives 0 and no time
        // passes. With the defaults the wait is at most 600 / 120 = 5 seconds, and -1 means it ran
        // out, which is why callers check for >= 0.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return i;
            advance(1, dt);
        }
        return -1;
    }

    Uint32 windowId() const { return SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow()); }
    void clickMouse()
    {
        sdl_input::mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, windowId());
        sdl_input::mouseButton(SDL_MOUSEBUTTONUP, 100, 100, windowId());
    }
    // Pulls out the gamepad in control: plugged in, given control, heard
    // from (so it is the one in use), then gone.
    void pullOutGamepadInControl()
    {
        pad.attach();
        master()->switchToSource(ControlSchemeId::GAMEPAD);
        // The stick goes to 20000 of 32767, about 61% of its travel, then back to the middle so
        // that it isn't left pushed. The two frames let the run take in this input before the pad
        // goes.
        pad.stick(20000, 0);
        pad.stick(0, 0);
        advance(2);
        // No frame is run after this, so a caller can check what the loss does at once.
        pad.detach();
    }

    TessivarScene* scene = nullptr;
    sdl_input::VirtualPad pad;
};

// What one bump does to the score label: its longest scale, its brightest
// opacity and how long it runs.
struct Bump {
    // Scale and opacity are running maximums and start at 0, below anything the label shows; the
    // seconds are the sum of the frame steps.
    float scale = 0.0f;
    int opacity = 0;
    float seconds = 0.0f;
};

TEST_F(HudTest, EachGainBumpsTheScoreBySizeOfThePoints)
{
    struct Case {
        long points;
        float seconds; // each way
        int opacity;
        float scale;
    };
    // The values rise in a straight line up to 100 points and stay there. For 50 points: 0.05 +
    // 0.28 * 0.5 = 0.19 s, 96 + 159 * 0.5 = 175.5 opacity, 1.05 + 0.05 * 0.5 = 1.075 scale. 250
    // points give the same as 100.
    const std::vector<Case> cases = {
        {0, 0.05f, 96, 1.05f},
        {50, 0.19f, 175, 1.075f},
        {100, 0.33f, 255, 1.1f},
        {250, 0.33f, 255, 1.1f},
    };
    play();
    cocos2d::Label* label = hud()->getScoreLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0");
    // 64 is the opacity at rest, to which each bump must return.
    EXPECT_EQ(label->getOpacity(), 64);
    long total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // The total grows by one more than the points, giving 1, 52, 153 and 404. The text
        // therefore changes even for 0 points, and a label that added up the points itself would
        // show the wrong number.
        total += c.points + 1;
        hud()->onScore(total, c.points, nullptr);
        Bump bump;
        const float dt = 1.0f / 240.0f;
        // The bump counts as over when the label runs no action. The 2 second bound ends the loop
        // if it never does; the longest bump expected is 0.66 s.
        while (label->getNumberOfRunningActions() > 0 && bump.seconds < 2.0f) {
            advance(1, dt);
            bump.seconds += dt;
            bump.scale = std::max(bump.scale, label->getScaleX());
            bump.opacity = std::max(bump.opacity, static_cast<int>(label->getOpacity()));
        }
        EXPECT_EQ(label->getString(), std::to_string(total));
        EXPECT_NEAR(bump.seconds, 2.0f * c.seconds, 0.02f);
        EXPECT_NEAR(bump.opacity, c.opacity, 2);
        EXPECT_NEAR(bump.scale, c.scale, 0.002f);
        EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
        EXPECT_EQ(label->getOpacity(), 64);
    }
}

TEST_F(HudTest, GainsDuringABumpMakeOneMoreBumpWithTheLatestTotal)
{
    play();
    cocos2d::Label* label = hud()->getScoreLabel();
    hud()->onScore(10, 10, nullptr);
    // Only 0.01 s of the first bump has gone, so the three gains that follow all arrive while it
    // runs.
    advance(1, 0.01f);
    hud()->onScore(30, 20, nullptr);
    hud()->onScore(60, 30, nullptr);
    hud()->onScore(100, 40, nullptr);
    EXPECT_EQ(label->getString(), "10");
    // The waiting total is the latest one given, while the waiting points are summed: 20 + 30 + 40
    // = 90.
    EXPECT_EQ(hud()->getPendingTotal(), 100);
    EXPECT_EQ(hud()->getPendingPoints(), 90);

    // The first bump (10 points) ends after 2 x 0.078 s; the merged one
    // sized by 90 points shows 100.
    std::vector<std::string> shown;
    float peak = 0.0f;
    // The loop ends at the first frame without a running action, so the merged bump has to start
    // in the very frame the first one ends. Together they take about 0.156 + 2 * 0.302 = 0.76 s,
    // within the 240 frames (1 s).
    for (int frame = 0; frame < 240 && label->getNumberOfRunningActions() > 0; ++frame) {
        advance(1, 1.0f / 240.0f);
        if (shown.empty() || shown.back() != label->getString())
            shown.push_back(label->getString());
        // The peak is taken only while 100 is shown, which keeps the first bump's own scale out of
        // it.
        if (label->getString() == "100")
            peak = std::max(peak, label->getScaleX());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "100"}));
    EXPECT_NEAR(peak, 1.05f + 0.05f * 0.9f, 0.002f);
    EXPECT_EQ(hud()->getPendingTotal(), 0);
    EXPECT_EQ(hud()->getPendingPoints(), 0);
}

TEST_F(HudTest, ARestartDuringABumpDropsTheWaitingGains)
{
    play();
    hud()->onScore(50, 50, nullptr);
    hud()->onScore(80, 30, nullptr);
    ASSERT_EQ(hud()->getPendingTotal(), 80);
    scene->restartLevel();
    // Checked before any frame is run: the restart itself must clear the waiting gains.
    EXPECT_EQ(hud()->getPendingTotal(), 0);
    EXPECT_EQ(hud()->getPendingPoints(), 0);
    // The label is asked for again because the restart makes a new one; a pointer from before it
    // must not be used.
    cocos2d::Label* label = hud()->getScoreLabel();
    ASSERT_NE(label, nullptr);
    advance(120);
    EXPECT_EQ(label->getString(), "0") << "no bump of the old run reaches the new label";
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

TEST_F(HudTest, OnlyAGainWithAPlaceShowsItsPoints)
{
    play();
    SpecialEffectsManager* effects = scene->getDirector().getEffectsManager();
    // Other effects may already exist, so the counts are compared with this one rather than with
    // 0.
    const size_t before = effects->size();
    hud()->onScore(5, 5, nullptr);
    EXPECT_EQ(effects->size(), before);
    const cocos2d::Vec2 where(3.0f, 4.0f);
    hud()->onScore(12, 7, &where);
    ASSERT_EQ(effects->size(), before + 1);
    std::shared_ptr<SpecialEffect> last;
    // onScore() doesn't hand back the popup, so the ids are tried in turn until one belongs to a
    // TextPopup. The shared pointer keeps it alive for the checks below.
    for (int id = 1; id < 10000 && !last; ++id)
        if (auto effect = effects->get(id); effect && dynamic_cast<TextPopup*>(effect.get()))
            last = effect;
    auto* popup = dynamic_cast<TextPopup*>(last.get());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getLabel(), nullptr);
    // The popup shows the gain of 7, not the total of 12.
    EXPECT_EQ(popup->getLabel()->getString(), "+7");
    EXPECT_EQ(popup->getLabel()->getTextColor(), HudController::kScoreColour);
}

// A script that scores a hundred times a frame, each with its "+N": never
// more popups than the bound are built or on at once, those past it are not
// built at all, new ones show again as the first ones go, and every point is
// counted.
TEST_F(HudTest, AFloodOfScoresBuildsNoPopupPastTheBound)
{
    play();
    GameDirector& run = scene->getDirector();
    SpecialEffectsManager* effects = run.getEffectsManager();
    // The "+N" texts in the world now, shown or not, and those shown.
    auto popupsInWorld = [&](bool shownOnly, std::set<std::string>* texts = nullptr) {
        size_t found = 0;
        for (cocos2d::Node* child : run.getWorldLayer()->getChildren()) {
            auto* label = dynamic_cast<cocos2d::Label*>(child);
            // rfind with a start of 0 can match only at the beginning, so this keeps the labels
            // whose text starts with a plus sign.
            if (!label || label->getString().rfind("+", 0) != 0 || (shownOnly && !label->isVisible()))
                continue;
            ++found;
            if (texts)
                texts->insert(label->getString());
        }
        return found;
    };
    constexpr int kFrames = 150; // 2.5 s: the first popups go, later ones come
    constexpr int kPerFrame = 100;
    size_t most = 0;
    long total = 0;
    std::set<std::string> texts;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Ids are drawn by every new effect, so the difference after the loop also reveals popups
        // that were built and dropped without reaching the world layer.
        const uint32_t firstId = SpecialEffect::nextId();
        // Each frame's gains have their own "+N".
        const long points = 1000 + frame;
        for (int i = 0; i < kPerFrame; ++i) {
            const cocos2d::Vec2 where(0.01f * i, 0.0f);
            run.getScoreboard()->addScore("kills", points, &where);
            total += points;
        }
        EXPECT_LE(SpecialEffect::nextId() - firstId, TextPopup::kMostOnAtOnce) << "popups built in frame " << frame;
        EXPECT_LE(popupsInWorld(false), TextPopup::kMostOnAtOnce) << "frame " << frame;
        // Counted both before and after the frame, so that a popup which appears or goes during it
        // is still seen.
        most = std::max(most, popupsInWorld(true, &texts));
        advance(1, 1.0f / 60.0f);
        most = std::max(most, popupsInWorld(true, &texts));
    }
    // The bound must be reached as well as kept; a run that showed too few popups would pass the
    // checks in the loop.
    EXPECT_EQ(most, TextPopup::kMostOnAtOnce);
    EXPECT_TRUE(texts.count("+1000")) << "the first gains show";
    // The texts run from +1000 to +1149, all of one length, so comparing them as strings orders
    // them as numbers. +1090 belongs to frame 90, 1.5 s into the flood.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t >= "+1090"; }))
        << "gains after the first popups went show again";
    // Gains whose popup was refused count too: 100 * (1000 + ... + 1149) = 16117500.
    EXPECT_EQ(run.getScoreboard()->getScore("kills"), total);
    EXPECT_EQ(hud()->getShownTotal(), total);
    // Once the flood stops, the last ones rise, fade and go.
    advance(120, 1.0f / 60.0f);
    EXPECT_EQ(popupsInWorld(false), 0u);
    // The cap keeps a count of its own, which has to fall to 0 along with the labels.
    EXPECT_EQ(effects->capOf<TextPopup>(TextPopup::kMostOnAtOnce).live(), 0u);
}

TEST_F(HudTest, AHitFlashesRedAndASecondHitStartsTheFlashAgain)
{
    play();
    cocos2d::Sprite* overlay = hud()->getDamageOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->getColor(), cocos2d::Color3B(255, 0, 0));
    EXPECT_EQ(overlay->getContentSize(), director()->getVisibleSize());

    // (seconds since the hit, opacity then): the fade in, the two swells, out.
    struct Mark {
        float at;
        int opacity;
    };
    const std::vector<Mark> marks = {{0.15f, 255}, {0.9f, 128}, {1.4f, 224}, {1.9f, 64}, {2.25f, 128}, {2.75f, 0}};
    auto flashFrom = [&](float limit) {
        hud()->flashDamage();
        EXPECT_TRUE(overlay->isVisible());
        float t = 0.0f;
        for (const Mark& mark : marks) {
            // With a limit of 1.0 the marks at 0.15 and 0.9 are checked and the flash is left
            // running at about half opacity. The next call must then match every mark from its own
            // start, which leftover actions of the first flash would upset.
            if (mark.at > limit)
                return;
            // The small margin absorbs the rounding of repeated 0.005 steps; without it a sum just
            // short of 0.15 would cost one frame more than the 30 needed.
            while (t + 1e-4f < mark.at) {
                advance(1, 1.0f / 200.0f);
                t += 1.0f / 200.0f;
            }
            EXPECT_NEAR(overlay->getOpacity(), mark.opacity, 3) << mark.at;
        }
    };
    flashFrom(1.0f); // interrupted after the first swell
    flashFrom(10.0f);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hud()->getDamageFlashes(), 2);
}

TEST_F(HudTest, ToastsWaitWhileTheRunWarmsUpOrIsPaused)
{
    // play() would run past the warm-up, so the run is only started here.
    scene = startRun(makeArena());
    ASSERT_EQ(scene->getDirector().getState(), GameState::WARM_UP);
    BioNotificationManager* toasts = hud()->getNotifications();
    ASSERT_NE(toasts, nullptr);
    EXPECT_TRUE(hud()->areNotificationsHeld());
    EXPECT_TRUE(toasts->paused);
    std::vector<int> states;
    hud()->showPopup(
        &TUTORIAL_CONTROLS, [&](BioNotificationManager*, int s) { states.push_back(s); }, nullptr, false);
    advance(30);
    EXPECT_EQ(toasts->current, nullptr) << "held during the warm-up";
    // The run's device confirmation (keyboard) waits too, in front.
    ASSERT_EQ(toasts->queue.size(), 2u);
    EXPECT_EQ(textOf(toasts->queue.front()), " Use keyboard to control.");
    const std::string tutorial = TUTORIAL_CONTROLS.getText(&scene->getDirector());
    EXPECT_EQ(textOf(toasts->queue.back()), tutorial);
    // The callback must stay silent while its toast is waiting in the queue.
    EXPECT_TRUE(states.empty());

    ASSERT_GE(runUntilState(scene, GameState::PLAYING), 0);
    advance(2);
    EXPECT_FALSE(toasts->paused);
    ASSERT_NE(toasts->current, nullptr);
    // The device confirmation is ahead in the queue, so it has to come and go before the tutorial
    // is current.
    ASSERT_GE(framesUntil([&] { return textOf(toasts->current) == tutorial; }, 2000), 0);
    EXPECT_EQ(states.front(), 1) << "slide in";
    // The time grows with the text: 50 characters would give 1.2 + 0.04 * 50 = 3.2 s.
    EXPECT_NEAR(toasts->current->showDuration, 1.2f + 0.04f * tutorial.size(), 1e-4f);
    // Gone after its time; each toast shown with the confirmation sound.
    framesUntil([&] { return toasts->current == nullptr; }, 2000);
    EXPECT_EQ(countPlayed("control_scheme_confirmation.mp3"), 2);
    // The search for 3 starts at the first 1, so the order of the two states is checked and not
    // just their presence.
    const auto slideIn = std::find(states.begin(), states.end(), 1);
    EXPECT_NE(std::find(slideIn, states.end(), 3), states.end()) << "slides in, then out";

    // Paused: a device hint waits until play resumes.
    scene->getDirector().setState(GameState::PAUSED, false);
    advance(1);
    EXPECT_TRUE(toasts->paused);
    hud()->onSchemeAvailable(ControlSchemeId::MOUSE);
    advance(30);
    EXPECT_EQ(toasts->current, nullptr);
    scene->getDirector().setState(GameState::PLAYING, false);
    advance(2);
    ASSERT_NE(toasts->current, nullptr);
    EXPECT_EQ(textOf(toasts->current), " Click left mouse button to activate mouse.");
}

TEST_F(HudTest, PausingTheRunSendsTheShownToastAway)
{
    play();
    BioNotificationManager* toasts = hud()->getNotifications();
    hud()->showPopup(&TUTORIAL_PLASMA, nullptr, nullptr, true);
    ASSERT_GE(framesUntil([&] { return toasts->getStateId() == BioNotificationStateId::Shown; }, 2000), 0);
    scene->pauseGame();
    // Both flags are read before a frame is run, so the pause itself must set them. The wait below
    // allows 120 frames, 1 s, in which a toast timed like the tutorial above would still be up.
    EXPECT_TRUE(toasts->skipCurrent);
    EXPECT_TRUE(toasts->skipSlideIn);
    EXPECT_GE(framesUntil([&] { return toasts->current == nullptr; }, 120), 0) << "it slides out at once";
}

TEST_F(HudTest, OfferingADeviceTwiceLeavesOneHintWaiting)
{
    scene = startRun(makeArena()); // warming up: toasts wait
    BioNotificationManager* toasts = hud()->getNotifications();
    hud()->showPopup(&TUTORIAL_PLASMA, nullptr, nullptr, false);
    hud()->onSchemeAvailable(ControlSchemeId::KEYBOARD);
    hud()->onSchemeAvailable(ControlSchemeId::KEYBOARD);
    // Two offers and the tutorial leave two entries, not three, and the offer stands in front
    // although it was added later.
    ASSERT_EQ(toasts->queue.size(), 2u);
    EXPECT_EQ(toasts->queue.front()->category, HudController::kSchemeNotification);
    EXPECT_EQ(textOf(toasts->queue.front()), " Press space key to activate keyboard.");
    EXPECT_NE(toasts->queue.back()->category, HudController::kSchemeNotification);
    // A confirmation replaces the waiting offer.
    hud()->onSchemeActivated(ControlSchemeId::GAMEPAD);
    ASSERT_EQ(toasts->queue.size(), 2u);
    EXPECT_EQ(textOf(toasts->queue.front()), " Use gamepad to control.");
}

TEST_F(HudTest, PullingOutTheGamepadPausesUntilTheNoticeIsClosed)
{
    struct Case {
        const char* by;
        int expectedScheme;
    };
    // Closing by touch leaves the keyboard in control, as a key does; a click hands control to the
    // mouse.
    const std::vector<Case> cases = {
        {"key", ControlSchemeId::KEYBOARD},
        {"touch", ControlSchemeId::KEYBOARD},
        {"mouse", ControlSchemeId::MOUSE},
    };
    play();
    // All cases share one run, so each must end in play and unlocked for the next to plug the pad
    // in and pull it out again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        pullOutGamepadInControl();
        EXPECT_TRUE(master()->isLocked());
        BioMenuPopup* notice = hud()->getModalPopup();
        ASSERT_NE(notice, nullptr);
        advance(1);
        EXPECT_EQ(scene->getDirector().getState(), GameState::PAUSED);
        EXPECT_TRUE(hud()->areNotificationsHeld());
        // The input is sent only once the notice has finished appearing.
        ASSERT_GE(framesUntil([&] { return notice->getStateId() == BioMenuPopupStateId::Shown; }), 0);
        cocos2d::Label* text = findLabel(notice->node);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(),
                  "Gamepad disconnected. Reconnect it and press any button, or use keyboard or mouse instead.");

        // `by` is a plain character pointer, so it is wrapped in a string to compare the text
        // rather than the addresses.
        if (std::string(c.by) == "key")
            sdl_input::tapKey(SDL_SCANCODE_SPACE, windowId());
        else if (std::string(c.by) == "touch")
            sdl_input::touchOnce();
        else
            clickMouse();
        ASSERT_GE(framesUntil([&] { return scene->getDirector().getState() == GameState::PLAYING; }), 0);
        advance(1);
        EXPECT_EQ(master()->getActiveSourceId(), c.expectedScheme);
        EXPECT_FALSE(master()->isLocked());
        EXPECT_FALSE(hud()->areNotificationsHeld());
        // The notice is read after it was closed, so closing must hide it without destroying it.
        EXPECT_EQ(notice->getStateId(), BioMenuPopupStateId::Hidden);
    }
}

TEST_F(HudTest, OnlyTheGamepadsLossRaisesTheNotice)
{
    play();
    hud()->onSchemeLost(ControlSchemeId::KEYBOARD);
    hud()->onSchemeLost(ControlSchemeId::MOUSE);
    advance(1);
    EXPECT_EQ(hud()->getModalPopup(), nullptr);
    EXPECT_EQ(scene->getDirector().getState(), GameState::PLAYING);
}

TEST_F(HudTest, ANoticeClosedAfterTheRunLeftThePauseLeavesTheStateAlone)
{
    play();
    // The HUD is told of the loss directly, without a pad, so the scheme's lock plays no part
    // here.
    hud()->onSchemeLost(ControlSchemeId::GAMEPAD);
    advance(1);
    BioMenuPopup* notice = hud()->getModalPopup();
    ASSERT_NE(notice, nullptr);
    ASSERT_GE(framesUntil([&] { return notice->getStateId() == BioMenuPopupStateId::Shown; }), 0);
    // The run ended meanwhile (the script ended it): closing changes nothing.
    scene->getDirector().setState(GameState::LOST, false);
    advance(1);
    sdl_input::tapKey(SDL_SCANCODE_SPACE, windowId());
    framesUntil([&] { return notice->getStateId() == BioMenuPopupStateId::Hidden; });
    // Two more frames give a late return to play the chance to show before the state is checked.
    advance(2);
    EXPECT_EQ(scene->getDirector().getState(), GameState::LOST);
}

} // namespace
