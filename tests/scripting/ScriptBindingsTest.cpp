/*
 * Drives the script API one line of Lua at a time against a running game, then checks the outcome
 * from both sides: C++ objects, score, camera and audio on one, Lua globals read back with text()
 * and number() on the other. Set-up starts one bare run with four probes and puts their ids into
 * short globals. The big table of calls shares that run, so object state, listeners and globals
 * carry over from case to case, while tests that end a run or need an untouched camera start a new
 * one. Arguments a call can't use are expected to leave the game unchanged without raising or
 * dropping an error.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <sstream>

#include "ScriptFixture.h"
#include "app/AudioManager.h"
#include "gameplay/HudController.h"
#include "gameplay/Scoreboard.h"
#include "resources/Sounds.h"
#include "world/GameCamera.h"

namespace {

// One bare run with the player and four probes; each case runs a line of
// script and checks what it did to the game. Names the lines use: S a
// switch (SWITCHABLE, HIDEABLE), D a destroyable stunnable dummy, N a
// sensor (no DESTROYABLE), T a stunnable only.
class ScriptBindingsTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The order of the probes fixes ids[0] to ids[3], which the globals below and probeAt rely
        // on. S stands at (5, 7) for the position case, and N has one trait more than S, which its
        // trait sum shows. The script's calls table is where the cases' listeners leave their
        // marks.
        startBare("calls = {}",
                  {probe(ObjectType::SENSOR, ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE, "", cocos2d::Vec2(5, 7)),
                   probe(ObjectType::DEBRIS, ObjectTrait::DESTROYABLE | ObjectTrait::STUNABLE),
                   probe(ObjectType::SENSOR, ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE | ObjectTrait::COLLIDABLE),
                   probe(ObjectType::DRONE, ObjectTrait::STUNABLE)});
        // These are globals, so every later lua() call in the same run sees them.
        ASSERT_TRUE(lua("S, D, N, T = " + std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + ", " +
                        std::to_string(ids[2]) + ", " + std::to_string(ids[3]) + " P = " +
                        std::to_string(run().getPlayerId())));
        scored.clear();
        // Each award becomes one string such as "100@0,0", or "100@null" when it comes without a
        // position, so a test can compare points and place in one go. Coordinates lose their
        // fraction.
        run().getScoreboard()->onScore = [this](long points, const cocos2d::Vec2* where) {
            scored.push_back(where ? std::to_string(points) + "@" + std::to_string(int(where->x)) + "," +
                                         std::to_string(int(where->y))
                                   : std::to_string(points) + "@null");
        };
    }
    // The cast is unchecked, so i must name one of the four probes made in SetUp. Once an object
    // has been removed, ask the manager for it directly, as the tests of missing objects do.
    ProbeObject* probeAt(int i) { return static_cast<ProbeObject*>(objects()->getObject(ids[i])); }
    GameCamera& camera() { return *run().getCamera(); }
    Scoreboard& score() { return *run().getScoreboard(); }

    std::vector<std::string> scored;
};

TEST_F(ScriptBindingsTest, CallsAndTheirEffects)
{
    struct Case {
        const char* code;
        std::function<void()> check;
    };
    // Cases run in this order on the same probes, and some lean on it: S is still enabled in the
    // first case, is disabled in the second and enabled again in the third. The listener added to
    // S stays, so later switches append to calls as well. Put a new case that changes S, D, N or T
    // where the ones after it still hold.
    const Case cases[] = {
        // Object: commands gated by traits, argument types checked.
        {"Object.enable(S, 1)", [&] { EXPECT_TRUE(probeAt(0)->isEnabled()) << "1 is not a boolean"; }},
        {"Object.onEnable(S, function(id, on) calls[#calls + 1] = id .. tostring(on) end) Object.enable(S, false)",
         [&] {
             EXPECT_FALSE(probeAt(0)->isEnabled());
             // The global is still unset here, so the text found below can only come from the
             // listener. The table entry has to be copied to a global first because text() takes a
             // global's name.
             EXPECT_EQ(text("last"), "nil");
             EXPECT_TRUE(lua("last = calls[1]"));
             EXPECT_EQ(text("last"), std::to_string(ids[0]) + "false");
         }},
        {"Object.setEnabled(S, true)", [&] { EXPECT_TRUE(probeAt(0)->isEnabled()); }},
        {"Object.setVisible(S, false)", [&] { EXPECT_TRUE(probeAt(0)->isHidden()); }},
        {"Object.setVisible(D, false)", [&] { EXPECT_FALSE(probeAt(1)->isHidden()) << "not HIDEABLE"; }},
        {"Object.onDestroy(N, function() calls.sensor = true end) Object.destroy(N)",
         [&] {
             EXPECT_NE(objects()->getObject(ids[2]), nullptr);
             EXPECT_TRUE(lua("sensorGone = calls.sensor"));
             EXPECT_EQ(text("sensorGone"), "nil") << "a sensor is not destroyed";
         }},
        {"hasBoth, hasOne, hasNone = Object.hasTrait(D, 9), Object.hasTrait(T, 9), Object.hasTrait(S, 9)",
         [&] { EXPECT_EQ(text("hasBoth") + text("hasOne") + text("hasNone"), "truetruefalse"); }},
        {"kind, traits, on = Object.getType(N), Object.getTraits(N), Object.isEnabled(N)",
         [&] {
             EXPECT_EQ(number("kind"), ObjectType::SENSOR);
             // 52 is 4 + 16 + 32, one bit for each of the three traits N was made with. The mask 9
             // in the case before is 8 + 1 and shares no bit with it; hasTrait answers true when
             // at least one bit matches, as T shows with its single trait.
             EXPECT_EQ(number("traits"), 52);
             EXPECT_EQ(text("on"), "true");
         }},
        {"x, y = Object.getPosition(S)", [&] { EXPECT_EQ(number("x") * 100 + number("y"), 507); }},
        {"kind = Object.getType('" /* a numeric string counts as a number */ "' .. N)",
         [&] { EXPECT_EQ(number("kind"), ObjectType::SENSOR); }},
        {"kind = Object.getType(2^40) kind2 = Object.getType(0/0) kind3 = Object.getType(1/0)",
         [&] { EXPECT_EQ(text("kind") + text("kind2") + text("kind3"), "nilnilnil"); }},
        {"Object.enable(0/0, false) Object.enable(-1/0, false)", [&] { EXPECT_TRUE(probeAt(2)->isEnabled()); }},
        {"Object.reset(S) Object.reset(12345)", [] {}},
        // Director: points, indicators, popups (the run's end: below).
        {"Director.addPoints(ScoreCategory.WAVE_END, 12.5, false)",
         [&] { EXPECT_EQ(score().getScore("wave end"), 12) << "halves go to even"; }},
        {"Director.addPoints('wave end', 13.5, false)", [&] { EXPECT_EQ(score().getScore("wave end"), 14); }},
        {"Director.addPoints('wave end', 100, true)",
         [&] {
             EXPECT_EQ(score().getScore("wave end"), 100);
             // ASSERT leaves only this lambda, which is enough to keep scored[0] from being read
             // when nothing was reported. The loop then goes on with the next case.
             ASSERT_EQ(scored.size(), 1u);
             EXPECT_EQ(scored[0], "100@0,0") << "reported where the player is";
         }},
        {"Director.addPoints(ScoreCategory.POINTS_SPECIAL_ZONE_FINISH, 7, 1)",
         [&] { EXPECT_EQ(score().getScore("special zone finish"), 0) << "1 is not a boolean"; }},
        {"Director.addPoints('wave end', 1/0, false) Director.addPoints('wave end', 0/0, false)",
         [&] { EXPECT_EQ(score().getScore("wave end"), 0) << "not finite: not a number of points"; }},
        {"Director.addPoints('wave end', 2^31, false) Director.addPoints('stun kills', -1e300, false)",
         [&] {
             // 2^31 is 2147483648, one more than an int holds, and -1e300 is far below the least
             // int. Both are finite, so they are clamped, unlike the infinity and NaN of the case
             // before, which are refused.
             EXPECT_EQ(score().getScore("wave end"), INT_MAX) << "held at the int limit";
             EXPECT_EQ(score().getScore("stun kills"), INT_MIN);
         }},
        {"shown = Director.setHudIndicator(D, true, true) hidden = Director.setHudIndicator(D, false)",
         [&] {
             // Either boolean will do, since the case only fixes that showing returns one and
             // hiding returns nothing.
             EXPECT_TRUE(text("shown") == "true" || text("shown") == "false");
             EXPECT_EQ(text("hidden"), "nil");
         }},
        {"Director.showPopup('TUTORIAL_CONTROLS', true) Director.showPopup(42) Director.showPopup()", [] {}},
        // Camera.
        {"Camera.zoom(0.5)", [&] { EXPECT_FLOAT_EQ(camera().zoomFactor, 0.5f); }},
        {"Camera.zoom(0.5) Camera.zoom()", [&] { EXPECT_EQ(camera().zoomFactor, 0.0f); }},
        {"Camera.zoom(1.5, 3)",
         [&] {
             // With a duration the zoom goes into the override fields and the lasting factor keeps
             // the 0 the loop gave it.
             EXPECT_FLOAT_EQ(camera().overrideZoom, 1.5f);
             EXPECT_FLOAT_EQ(camera().overrideTime, 3.0f);
             EXPECT_EQ(camera().overrideRate, 0.0f) << "the camera's own rate";
             EXPECT_EQ(camera().zoomFactor, 0.0f);
         }},
        {"Camera.zoom(0.5) Camera.zoom(0/0) Camera.zoom(2, 1/0)", [&] { EXPECT_FLOAT_EQ(camera().zoomFactor, 0.5f); }},
        {"Camera.setZoomRate(0.4) rate = Camera.DEFAULT_ZOOM_FACTOR",
         [&] {
             EXPECT_FLOAT_EQ(camera().zoomRate, 0.4f);
             // This is the float 0.2 widened to a double, the form in which Lua holds it, so an
             // exact comparison works where 0.2 would fail.
             EXPECT_EQ(number("rate"), 0.20000000298023224);
         }},
        {"x, y, w, h = Camera.getView()", [&] { EXPECT_GT(number("w"), 0); }},
        // Audio.
        {"id = Audio.playSound('GAME_HUD_INDICATOR') none = Audio.playSound('NOT_A_SOUND')",
         [&] {
             EXPECT_FALSE(std::isnan(number("id")));
             EXPECT_EQ(text("none"), "nil");
             EXPECT_EQ(countPlayed("hud_indicator.mp3"), 1);
         }},
        {"Audio.stopSound()", [&] { EXPECT_EQ(musicId, -1) << "the music stops too"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Undo what an earlier case may have left in the run, the score and the camera, so that a
        // check for 0 means this case wrote nothing. Probes, listeners, Lua globals and the zoom
        // rate are not restored.
        run().setState(GameState::PLAYING, true);
        score().reset();
        scored.clear();
        camera().zoomFactor = camera().overrideZoom = camera().overrideTime = camera().overrideRate = 0.0f;
        // The count runs on across cases, so only its change matters. It is compared after the
        // check, which may run Lua of its own.
        const long errors = ScriptBridge::getDroppedErrorCount();
        std::string error;
        EXPECT_TRUE(lua(c.code, &error)) << error;
        c.check();
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), errors);
    }
}

TEST_F(ScriptBindingsTest, EndGameEndsTheRunWonOrLost)
{
    // An ended run stays ended: each ending on a run of its own.
    struct Case {
        const char* code;
        int state;
    };
    for (const Case& c : {Case{"Director.endGame()", GameState::LOST}, Case{"Director.endGame(nil)", GameState::LOST},
                          Case{"Director.endGame(false)", GameState::LOST},
                          Case{"Director.endGame(0)", GameState::WON}, // 0 is true in Lua
                          Case{"Director.endGame(1)", GameState::WON}}) {
        SCOPED_TRACE(c.code);
        startBare("");
        std::string error;
        EXPECT_TRUE(lua(c.code, &error)) << error;
        EXPECT_EQ(run().getState(), c.state);
    }
}

TEST_F(ScriptBindingsTest, StopSoundStopsTheLevelMusic)
{
    playMusic(&MUSIC_IN_GAME);
    // Without music playing first, the -1 expected below would prove nothing.
    ASSERT_NE(musicId, -1);
    ASSERT_TRUE(lua("Audio.stopSound()"));
    EXPECT_EQ(musicId, -1);
    int stops = 0;
    for (const auto& call : recorder->calls())
        stops += call.what == "stop";
    // At least one, because starting the music may record stops too.
    EXPECT_GE(stops, 1);
}

TEST_F(ScriptBindingsTest, AGoneObjectAnswersNothingAndDestroyInsideOnDestroyIsIgnored)
{
    // The handler destroys its own object again. Were that not ignored, the counter would pass 1
    // or the calls would never end.
    ASSERT_TRUE(lua("destroyed = 0 Object.onDestroy(D, function(id) destroyed = destroyed + 1 Object.destroy(id) end)"));
    ASSERT_TRUE(lua("Object.destroy(D) Object.destroy(D)"));
    EXPECT_EQ(number("destroyed"), 1);
    // From here D is an id without an object, and asking about it must give nil rather than an
    // error.
    objects()->removeObject(ids[1]);
    ASSERT_TRUE(lua("kind = Object.getType(D) on = Object.isEnabled(D) Object.destroy(D)"));
    EXPECT_EQ(text("kind"), "nil");
    EXPECT_EQ(text("on"), "nil");
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0);
}

} // namespace

namespace {

TEST_F(ScriptBindingsTest, ATimedZoomHoldsForItsTimeThenTheCameraZoomsBack)
{
    ASSERT_TRUE(lua("Camera.zoom(1.5, 3)"));
    frames(60);
    EXPECT_NEAR(run().getWorldLayer()->getZoom(), 1.5f, 0.01f);
    // The first 60 frames fall within the 3 asked for; 220 in all lie past it, with time left to
    // blend back to about 1.
    frames(160);
    EXPECT_LT(run().getWorldLayer()->getZoom(), 1.01f) << "back to the camera's own zoom";
}

TEST_F(ScriptBindingsTest, TheCameraHoldsAnyZoomAScriptAsksForToTheRangeItCanShow)
{
    struct Case {
        const char* code;
        float low, high; // where the zoom ends up
        bool held;
    };
    // Where low and high are both one of these, the zoom must land exactly on the limit. The
    // overshooting rates may swing, so they only have to stay between the two.
    const float least = GameCamera::kMinZoom, most = GameCamera::kMaxZoom;
    const Case cases[] = {
        {"Camera.zoom(1e-6)", least, least, true},
        {"Camera.zoom(1e9)", most, most, true},
        {"Camera.zoom(1e-9, 100, 0.5)", least, least, true},
        // Blend rates that overshoot, even past the float range.
        {"Camera.zoom(3e38) Camera.setZoomRate(3e38)", least, most, true},
        {"Camera.zoom(1e30, 0, 3e38)", least, most, true},
        {"Camera.zoom(0.5) Camera.setZoomRate(-5)", least, most, true},
        // Zooms it can show, and 0, which removes the factor.
        {"Camera.zoom(0.5)", 0.49f, 0.51f, false},
        {"Camera.zoom(0)", 0.99f, 1.01f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        startBare("");
        // Capture begins after the run has started, so only messages from the zoom itself are
        // counted.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(lua(c.code));
        frames(120);
        const std::string log = testing::internal::GetCapturedStderr();
        const float zoom = run().getWorldLayer()->getZoom();
        // 3e38 still fits a float, but multiplied by a rate as large it overflows to infinity, and
        // infinities can then cancel to NaN.
        EXPECT_TRUE(std::isfinite(zoom));
        EXPECT_GE(zoom, c.low);
        EXPECT_LE(zoom, c.high);
        size_t told = 0;
        for (size_t at = log.find("Camera: zoom"); at != std::string::npos; at = log.find("Camera: zoom", at + 1))
            ++told;
        EXPECT_EQ(told, c.held ? 1u : 0u) << "told once, not every frame: " << log;
    }
}

TEST_F(ScriptBindingsTest, AScriptNamesAtMostSixtyFourScoreCategoriesAndTheTotalKeepsUp)
{
    testing::internal::CaptureStderr();
    // The first 64 names, c1 to c64, each get a category with 1 point, and the other 936 awards
    // are refused.
    ASSERT_TRUE(lua("for i = 1, 1000 do Director.addPoints('c' .. i, 1, false) end"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(score().getPoints().size(), Scoreboard::kMaxCategories);
    EXPECT_EQ(score().totalScore(false), 64);
    EXPECT_EQ(scored.size(), 64u) << "a refused award is not shown";
    // Counts lines, so the 936 refusals must share a single message.
    std::istringstream lines(log);
    int told = 0;
    for (std::string line; std::getline(lines, line);)
        told += line.find("score categories") != std::string::npos;
    EXPECT_EQ(told, 1) << log;
    // Categories it has may still grow, and the game's own are never refused.
    ASSERT_TRUE(lua("Director.addPoints('c1', 5, false) Director.addPoints('c1000', 5, false) "
                    "Director.addPoints(ScoreCategory.WAVE_END, 7, false)"));
    score().addScore(ScoreCategory::KILLS, 3, nullptr);
    EXPECT_EQ(score().getScore("c1"), 6);
    EXPECT_EQ(score().getScore("c1000"), 0);
    EXPECT_EQ(score().getScore("wave end"), 7);
    EXPECT_EQ(score().getScore("kills"), 3);
    // 64 from the loop, 5 more for c1, 7 for the wave end and 3 for kills make 79; the 5 for c1000
    // must not be in it.
    EXPECT_EQ(score().totalScore(false), 64 + 5 + 7 + 3);
}

} // namespace
