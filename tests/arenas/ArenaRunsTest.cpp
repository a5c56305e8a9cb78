// The bot plays every arena that has a route file, headless, at fixed
// steps, without drawing, on a simulated clock and seeded randomness. A
// tutorial or Infect arena must be won with the health the game ships,
// within the route's cap, and reach its bronze score; a Survival arena is
// played with five times the health and must reach its script's win (the
// last wave over), its score is only printed. No run may drop a script
// error, have its script stopped by a limit or drop a call into it, with
// the limits on processor time a quarter of the game's own (a machine four
// times slower than this one, in every build), and whatever the
// script shows must be seen a second later. Each run adds a row to one
// table, printed at the end. Two Survival arenas are also played twice in
// one process, the second time beside busy processes: the seed alone
// decides a run, so both score the same.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "tools/arenabot/ArenaBot.h"
#include "ArenaFixture.h"
#include "Scheduler.h"
#include "TextureCache.h"
#include "gameplay/GameDirector.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/TessivarScene.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "objects/Player.h"
#include "objects/SpecialAbilitySets.h"
#include "resources/Images.h"
#include "resources/Popups.h"
#include "world/Arena.h"
#include "world/GameObjectManager.h"

#if __has_include("gameplay/scripting/ScriptLimits.h")
#define ARENA_SCRIPTS_RUN 1
#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>
#else
#define ARENA_SCRIPTS_RUN 0
#endif

namespace {

using arenas::ArenaFixture;

constexpr float kDt = 1.0f / 60.0f;

std::vector<std::string> routedArenas() { return arenas::routedArenas(TESSIVAR_ARENA_SOURCE_DIR); }

using arenas::isSurvival;

// The rows of the table, one file per arena, in the temporary directory, so
// that runs in separate processes (ctest -j) still make one table; one
// table per build (named after the test program's folder), so the
// sanitizer and optimised builds' rows never mix.
std::filesystem::path tableDir()
{
    std::error_code ignored;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().string();
    return std::filesystem::temp_directory_path() /
           ("tessivar-arena-runs-" + std::to_string(std::hash<std::string>{}(program) % 1000000007u));
}

void printTable()
{
    std::map<std::string, std::string> rows;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(tableDir(), ignored))
        rows[entry.path().filename().string()] = arenas::readText(entry.path().string());
    if (rows.empty())
        return;
    // script ms: the most processor time the arena's script took in one
    // frame (its update and callbacks together, not the game's work they
    // asked for); work ms: the most of the game's work it asked for in one
    // frame; over: the most frames over the frame budget in any second of
    // play the frame rule looks at; window ms: the most processor time of
    // any such second, and of the game's work; KB: the most memory its
    // state held.
    std::printf("\n%-28s %-4s %9s %7s %9s %7s %5s %9s %7s %6s %s\n", "arena", "won", "sim time", "score",
                "script ms", "work ms", "over", "window ms", "work ms", "KB", "thresholds");
    for (const auto& [name, row] : rows)
        std::printf("%s", row.c_str());
}

#if ARENA_SCRIPTS_RUN
// Runs a chunk of test code in the running script's state.
void runInScript(const char* code)
{
    lua_State* L = ScriptBridge::getState();
    if (!L)
        return;
    if (luaL_loadstring(L, code) == LUA_OK)
        lua_pcall(L, 0, 0, 0);
    lua_settop(L, 0);
}

// The strings of the script's global list `name`; `empty` starts it anew.
std::vector<std::string> scriptStrings(const char* name, bool empty)
{
    std::vector<std::string> strings;
    lua_State* L = ScriptBridge::getState();
    if (!L)
        return strings;
    lua_getglobal(L, name);
    if (lua_istable(L, -1)) {
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            strings.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        if (empty) {
            lua_newtable(L);
            lua_setglobal(L, name);
        }
    }
    lua_settop(L, 0);
    return strings;
}

// Makes the running script note every tutorial popup it asks for.
void recordPopups()
{
    runInScript("local show = Director.showPopup\n"
                "arenaTestPopups = {}\n"
                "Director.showPopup = function(key, ...)\n"
                "  table.insert(arenaTestPopups, tostring(key))\n"
                "  return show(key, ...)\n"
                "end\n");
}

std::vector<std::string> recordedPopups() { return scriptStrings("arenaTestPopups", false); }

// What the script shows, and what it switches on of the kinds that show
// themselves when switched on (lymph nodes, spawn points, blocks): each
// must be seen a second later (not hidden, not faded out), unless it was
// hidden or destroyed meanwhile.
class ShownObjectsWatch : public GameObjectActionListener {
public:
    static constexpr int kFramesToShow = 60;

    // Wraps the script's switches: to run before its first update.
    void wrapScript()
    {
        runInScript("arenaTestShown = {}\n"
                    "local function watch(name, show)\n"
                    "  local call = Object[name]\n"
                    "  Object[name] = function(id, on, ...)\n"
                    "    if on == true and type(id) == 'number' then\n"
                    "      table.insert(arenaTestShown, (show and 's' or 'e') .. tostring(id))\n"
                    "    end\n"
                    "    return call(id, on, ...)\n"
                    "  end\n"
                    "end\n"
                    "watch('enable', false) watch('setEnabled', false) watch('setVisible', true)\n");
    }

    // Once per frame, after it.
    void frame(GameDirector& game)
    {
        ++frameCount;
        GameObjectManager* objects = game.getObjectManager();
        for (const std::string& request : scriptStrings("arenaTestShown", true)) {
            const int id = std::atoi(request.c_str() + 1);
            GameObject* object = objects ? objects->getObject(id) : nullptr;
            const int showsWhenOn = ObjectType::SPECIAL_ZONE | ObjectType::SPAWN_POINT | ObjectType::ARENA;
            if (object && object->hasTrait(ObjectTrait::HIDEABLE) &&
                (request[0] == 's' || (object->getType() & showsWhenOn)))
                due[id] = frameCount;
        }
        for (auto it = due.begin(); it != due.end();) {
            if (frameCount - it->second < kFramesToShow) {
                ++it;
                continue;
            }
            GameObject* object = objects ? objects->getObject(it->first) : nullptr;
            if (object && (object->isHidden() || object->getOpacity() == 0))
                failures.push_back("object " + std::to_string(it->first) + " of type " +
                                   std::to_string(object->getType()));
            it = due.erase(it);
        }
    }

    void onVisibilityChanged(int id, bool visible) override
    {
        if (!visible)
            due.erase(id);
    }
    void onDestroyed(int id) override { due.erase(id); }

    std::vector<std::string> failures;

private:
    int frameCount = 0;
    // Object id -> the frame it was asked to show.
    std::map<int, int> due;
};

// The run's scene, with the watch on its script and objects from the start.
class WatchedScene : public TessivarScene {
public:
    WatchedScene(Arena* arena, Player::Spec* player, ShownObjectsWatch& watch)
        : TessivarScene(arena, 0, player), watch(watch)
    {
    }
    void initDirector() override
    {
        TessivarScene::initDirector();
        watch.wrapScript();
        getDirector().getObjectManager()->addActionListener(&watch);
    }
    ShownObjectsWatch& watch;
};
#endif

class TableAtExit : public ::testing::Environment {
public:
    // Rows of an earlier test session are dropped; the processes of one
    // session start within minutes of each other.
    void SetUp() override
    {
        std::error_code ignored;
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& entry : std::filesystem::directory_iterator(tableDir(), ignored))
            if (now - entry.last_write_time(ignored) > std::chrono::minutes(30))
                std::filesystem::remove(entry.path(), ignored);
    }
    void TearDown() override { printTable(); }
};
const auto* tableAtExit = ::testing::AddGlobalTestEnvironment(new TableAtExit);

// How a run of a route ended.
struct RunEnd {
    bool warmedUp = false;
    int state = 0;
    float simulated = 0.0f;
    int frames = 0;
    int score = 0;
    std::string step; // how far the bot got along its route
};

class RouteRuns : public ArenaFixture {
protected:
    // One frame of the game as the application runs it, without drawing.
    void frame(float dt)
    {
        director()->getActionManager()->update(dt);
        director()->getScheduler()->update(dt);
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
#if ARENA_SCRIPTS_RUN
        if (shown)
            if (auto* scene = dynamic_cast<TessivarScene*>(director()->getRunningScene()))
                shown->frame(scene->getDirector());
#endif
    }

    // Plays the running scene from its warm-up, the bot following the
    // route, until the run ends or the route's cap.
    RunEnd play(TessivarScene* scene, const Route& route)
    {
        RunEnd end;
        GameDirector& game = scene->getDirector();
        for (int i = 0; i < 600 && game.getState() != GameState::PLAYING; ++i)
            frame(kDt);
        end.warmedUp = game.getState() == GameState::PLAYING;
        if (!end.warmedUp)
            return end;
        ArenaBot bot(game, route);
        const float cap = route.capMinutes * 60.0f;
        while (end.simulated < cap && game.getState() != GameState::WON && game.getState() != GameState::LOST) {
            bot.update(kDt);
            frame(kDt);
            end.simulated += game.getFrameSimulatedTime();
            ++end.frames;
        }
        end.state = game.getState();
        end.score = game.getScoreboard()->totalScore(true);
        end.step = bot.describeStep();
        return end;
    }

#if ARENA_SCRIPTS_RUN
    ShownObjectsWatch* shown = nullptr;
#endif
};

class ArenaRuns : public RouteRuns, public ::testing::WithParamInterface<std::string> {};

TEST_P(ArenaRuns, TheBotWinsFollowingTheRoute)
{
    const std::string name = GetParam();
    Route route;
    std::string error;
    ASSERT_TRUE(Route::load(arenas::routePath(TESSIVAR_ARENA_SOURCE_DIR, name), route, error)) << error;
    Arena* arena = arenas::loadPacked(name);
    ASSERT_FALSE(arena->failed()) << arena->getFailureReason();
    const bool survival = isSurvival(name);

#if ARENA_SCRIPTS_RUN
    const ScriptLimits::Settings gameLimits = ScriptBridge::getLimits();
    ScriptLimits::Settings quarter = gameLimits;
    quarter.cpuTimeLimit /= 4;
    quarter.frameCpuBudget /= 4;
    quarter.windowCpuBudget /= 4;
    quarter.gameWorkCpuLimit /= 4;
    quarter.gameWorkWindowBudget /= 4;
    ScriptBridge::setLimits(quarter);
#endif
#if ARENA_SCRIPTS_RUN
    // The game has every image in its cache before any run (the splash
    // loads them): a popup's frame and icon are not read from disk while
    // the script waits for them.
    director()->getTextureCache()->addImage(GFX_MENU_NOTIFICATION_BACKGROUND.getName());
    for (const auto& entry : tutorialPopups)
        if (!entry.second->getName().empty())
            director()->getTextureCache()->addImage(entry.second->getName());
#endif
    std::srand(route.seed);
    Player::Spec* player = makeSpecialAbilitySpecs(BACTERIA_NORMAL);
    if (survival)
        player->health *= 5;
    // No input device has control: the bot alone steers.
#if ARENA_SCRIPTS_RUN
    ShownObjectsWatch watch;
    auto* scene = new WatchedScene(arena, player, watch);
    ASSERT_TRUE(scene->Scene::init());
    scene->autorelease();
    scene->initScene();
    shown = &watch;
#else
    TessivarScene* scene = TessivarScene::create(arena, 0, player);
#endif
    runScene(scene);
#if ARENA_SCRIPTS_RUN
    recordPopups(); // before the script's first update
#endif
    GameDirector& game = scene->getDirector();
    const RunEnd end = play(scene, route);
    ASSERT_TRUE(end.warmedUp) << "the warm-up did not end";
    const float simulated = end.simulated;
    const int state = end.state;
    const int score = end.score;
    const Level* level = arenas::levelOf(name);
#if ARENA_SCRIPTS_RUN
    const long dropped = ScriptBridge::getDroppedErrorCount();
    const std::string lastError = ScriptBridge::getLastError();
    const bool halted = ScriptBridge::isHalted();
    const std::vector<std::string> popups = recordedPopups();
    const double scriptMs = ScriptLimits::worstFrameCpuSeconds() * 1000.0;
    const int framesOver = ScriptLimits::mostFramesOverInWindow();
    const double windowMs = ScriptLimits::worstWindowCpuSeconds() * 1000.0;
    const double workMs = ScriptLimits::worstFrameWorkSeconds() * 1000.0;
    const double windowWorkMs = ScriptLimits::worstWindowWorkSeconds() * 1000.0;
    const size_t peakKb = ScriptLimits::peakMemory() >> 10;
    const long droppedCalls = ScriptBridge::getDroppedCallCount();
#else
    const double scriptMs = 0.0;
    const int framesOver = 0;
    const double windowMs = 0.0;
    const double workMs = 0.0;
    const double windowWorkMs = 0.0;
    const size_t peakKb = 0;
#endif

    char row[256];
    std::snprintf(row, sizeof row, "%-28s %-4s %8.1fs %7d %9.2f %7.2f %5d %9.2f %7.2f %6zu %d/%d/%d%s\n",
                  name.c_str(), state == GameState::WON ? "yes" : "no", simulated, score, scriptMs, workMs,
                  framesOver, windowMs, windowWorkMs, peakKb,
                  level ? level->scoreThresholds[0] : 0,
                  level ? level->scoreThresholds[1] : 0, level ? level->scoreThresholds[2] : 0,
                  survival ? " (health x5)" : "");
    std::filesystem::create_directories(tableDir());
    std::ofstream(tableDir() / name) << row;

#if ARENA_SCRIPTS_RUN
    game.getObjectManager()->removeActionListener(&watch);
    shown = nullptr;
#endif
    runScene(cocos2d::Scene::create()); // the run leaves, as after the results
#if ARENA_SCRIPTS_RUN
    ScriptBridge::setLimits(gameLimits);
#endif
#if !ARENA_SCRIPTS_RUN
    // Without scripts nothing ends a run: the route was only followed.
    GTEST_SKIP() << "arena scripts do not run in this build; " << name << " ended at " << end.step;
#else
    EXPECT_EQ(dropped, 0) << "the script dropped errors; the last: " << lastError;
    std::string unseen;
    for (const std::string& what : watch.failures)
        unseen += what + " ";
    EXPECT_TRUE(watch.failures.empty()) << "shown by the script yet unseen a second later: " << unseen;
    EXPECT_FALSE(halted) << "the script was stopped by a limit";
    EXPECT_EQ(droppedCalls, 0) << "calls into the script (events) were dropped";
    // The popups come in the order the route lists; every key is one the
    // game knows.
    std::string shown;
    for (const std::string& key : popups) {
        shown += key + " ";
        EXPECT_TRUE(tutorialPopups.count(key)) << "no popup " << key;
    }
    if (!popups.empty())
        std::printf("%s popups: %s\n", name.c_str(), shown.c_str());
    size_t next = 0;
    for (const std::string& key : popups)
        if (next < route.popups.size() && key == route.popups[next])
            ++next;
    EXPECT_EQ(next, route.popups.size()) << "popups out of order or missing; shown: " << shown;
    EXPECT_EQ(state, GameState::WON) << name << ": not won after " << simulated << " s, at " << end.step
                                     << (state == GameState::LOST ? " (the microbe died)" : "");
    if (!survival && level) {
        EXPECT_GE(score, level->scoreThresholds[0]) << name << ": below bronze";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Routed, ArenaRuns, ::testing::ValuesIn(routedArenas()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ArenaRuns);

// Processes that keep the machine busy beside a run: some write over a
// block of memory again and again (the system takes its pages back and
// hands them out anew each time), the others spin. Each ends by itself
// after `seconds` or with the test program; all end with this.
class BusyProcesses {
public:
    BusyProcesses(int hungry, size_t megabytes, int spinning, int seconds)
    {
        for (int i = 0; i < hungry + spinning; ++i) {
            const pid_t child = fork();
            if (child == 0)
                busy(i < hungry ? megabytes << 20 : 0, seconds);
            if (child > 0)
                children.push_back(child);
        }
    }
    ~BusyProcesses()
    {
        for (pid_t child : children)
            kill(child, SIGKILL);
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;
    size_t count() const { return children.size(); }

private:
    // System calls only: the copy of a program with threads must take no
    // lock another thread may have held at the fork.
    [[noreturn]] static void busy(size_t bytes, int seconds)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const time_t deadline = now.tv_sec + seconds;
        void* block = bytes ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                            : MAP_FAILED;
        auto* memory = static_cast<volatile unsigned char*>(block == MAP_FAILED ? nullptr : block);
        while (now.tv_sec < deadline) {
            if (memory) {
                for (size_t at = 0; at < bytes; at += 4096)
                    memory[at] = static_cast<unsigned char>(at >> 12);
                madvise(block, bytes, MADV_DONTNEED);
            } else {
                for (volatile int spin = 0; spin < 10000000; spin = spin + 1) {
                }
            }
            clock_gettime(CLOCK_MONOTONIC, &now);
        }
        _exit(0);
    }

    std::vector<pid_t> children;
};

// The seed decides a run whatever the machine is doing: a Survival arena
// whose script draws its waves at random, and one of traps and many
// drones, score the same beside busy processes as on a quiet machine,
// after another run in the same process.
class SeededRuns : public RouteRuns, public ::testing::WithParamInterface<std::string> {
protected:
    RunEnd runOnce(const std::string& name, const Route& route)
    {
        Arena* arena = arenas::loadPacked(name);
        EXPECT_FALSE(arena->failed()) << arena->getFailureReason();
        std::srand(route.seed);
        Player::Spec* player = makeSpecialAbilitySpecs(BACTERIA_NORMAL);
        player->health *= 5;
        TessivarScene* scene = TessivarScene::create(arena, 0, player);
        runScene(scene);
        const RunEnd end = play(scene, route);
#if ARENA_SCRIPTS_RUN
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
        EXPECT_FALSE(ScriptBridge::isHalted()) << "the script was stopped by a limit";
#endif
        runScene(cocos2d::Scene::create());
        return end;
    }
};

TEST_P(SeededRuns, ScoreTheSameBesideBusyProcesses)
{
    const std::string name = GetParam();
    Route route;
    std::string error;
    ASSERT_TRUE(Route::load(arenas::routePath(TESSIVAR_ARENA_SOURCE_DIR, name), route, error)) << error;
    const RunEnd quiet = runOnce(name, route);
    ASSERT_TRUE(quiet.warmedUp);
    RunEnd loaded;
    {
        BusyProcesses busy(4, 256, 2, 300);
        ASSERT_EQ(busy.count(), 6u);
        loaded = runOnce(name, route);
    }
    std::printf("%s: %d points after %d frames, beside busy processes %d after %d\n", name.c_str(), quiet.score,
                quiet.frames, loaded.score, loaded.frames);
    EXPECT_EQ(loaded.state, quiet.state);
    EXPECT_EQ(loaded.frames, quiet.frames);
    EXPECT_EQ(loaded.score, quiet.score);
}

INSTANTIATE_TEST_SUITE_P(Survival, SeededRuns, ::testing::Values("survival_uncertainty", "survival_traps"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
