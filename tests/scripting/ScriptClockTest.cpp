// The script's clock: the interrupt that stops a call at its deadline on the
// script's own thread, the game's work that is not the script's time, and
// the rules over the last second of play at any frame rate. Processor time
// is spent by a function that spins on this thread's own processor clock,
// so each case spends the same whatever the load of the machine.

#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <fstream>
#include <string>

#include "ScriptFixture.h"
#include "app/SettingsStore.h"

namespace {

// Spins until this thread has used `seconds` of processor time.
void spinFor(double seconds)
{
    const double until = ScriptLimits::threadCpuSeconds() + seconds;
    while (ScriptLimits::threadCpuSeconds() < until) {
    }
}

// spin(seconds): a library call that runs no instruction for that long.
int spin(lua_State* L)
{
    spinFor(lua_tonumber(L, 1));
    return 0;
}

// The threads of this process.
int threadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

int threadsSeen = 0;
int countThreads(lua_State*)
{
    threadsSeen = std::max(threadsSeen, threadCount());
    return 0;
}

class ScriptClockTest : public ScriptFixture {
protected:
    // Limits whose processor time the cases set; a budget of instructions
    // no case reaches.
    ScriptLimits::Settings unbudgeted(double cpuTimeLimit)
    {
        ScriptLimits::Settings limits;
        limits.instructionBudget = 1000000000000L;
        limits.cpuTimeLimit = cpuTimeLimit;
        limits.frameCpuBudget = 1e9;
        limits.windowCpuBudget = 1e9;
        return limits;
    }
    void registerFunction(const char* name, lua_CFunction fn)
    {
        lua_register(ScriptBridge::getState(), name, fn);
    }
};

TEST_F(ScriptClockTest, TheInterruptStopsACallInALongLibraryCallAndInTheVirtualMachineOnItsOwnThread)
{
    const double limit = 0.1;
    ScriptBridge::setLimits(unbudgeted(limit));
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        // The interrupt comes while the library call runs, and the very
        // next instruction stops the script (the counting hook alone would
        // let a few hundred more run).
        {"a long library call", "function update() threads() spin(0.3) after = true end"},
        {"the virtual machine", "function update() threads() while true do end end"},
        {"the virtual machine in its own pcall",
         "function update() threads() while true do pcall(function() while true do end end) end end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = threadCount();
        threadsSeen = 0;
        startBare(c.script);
        registerFunction("spin", spin);
        registerFunction("threads", countThreads);
        const double begun = ScriptLimits::threadCpuSeconds();
        frames(1);
        const double took = ScriptLimits::threadCpuSeconds() - begun;
        EXPECT_TRUE(ScriptBridge::isHalted());
        EXPECT_NE(ScriptBridge::getLastError().find("processor time"), std::string::npos)
            << ScriptBridge::getLastError();
        EXPECT_EQ(text("after"), "nil") << "not one instruction ran after the library call";
        EXPECT_LT(took, c.name[0] == 'a' ? 0.3 + limit : limit * 2 * ScriptLimits::kBuildSlowdown);
        // No thread of the script host's own: nothing but this thread touches the state.
        EXPECT_EQ(threadsSeen, before);
        EXPECT_EQ(run().getState(), GameState::PLAYING);
    }
}

TEST_F(ScriptClockTest, TheGamesOwnWorkIsNotTheScriptsTimeYetEachCallCostsItsBudget)
{
    // Game work of 0.2 s in a frame whose script may take 0.1 s: the
    // script runs on; the same time spent in the script's own call stops it.
    ScriptBridge::setLimits(unbudgeted(0.1));
    startBare("function update() for i = 1, 4 do work(0.05) end done = (done or 0) + 1 end");
    lua_State* L = ScriptBridge::getState();
    ScriptLimits::pushGameWork(L, spin);
    lua_setglobal(L, "work");
    frames(3);
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
    EXPECT_EQ(number("done"), 3);

    startBare("function update() for i = 1, 4 do work(0.05) end done = (done or 0) + 1 end");
    registerFunction("work", spin);
    frames(3);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_NE(ScriptBridge::getLastError().find("processor time"), std::string::npos);

    // A callback the game's work runs is the script's time again.
    startBare("function init() ObjectManager.addSpawnListener(function(id) Object.onEnable(id, function() "
              "spin(0.3) end) end) end function update() Object.enable(probe, false) done = true end",
              {probe(ObjectType::DEBRIS, ObjectTrait::SWITCHABLE, "probe")});
    registerFunction("spin", spin);
    lua_pushinteger(ScriptBridge::getState(), ids[0]);
    lua_setglobal(ScriptBridge::getState(), "probe");
    frames(1);
    EXPECT_FALSE(objects()->getObject(ids[0])->isEnabled());
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_NE(ScriptBridge::getLastError().find("processor time"), std::string::npos);
    EXPECT_EQ(text("done"), "nil");

    // The game's bindings cost a fixed share of the budget each: a loop of
    // them ends within the frame, however little each does.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    startBare("function update() for i = 1, 1e9 do Audio.stopSound(-1) Director.showPopup('none') end end");
    const double begun = ScriptLimits::threadCpuSeconds();
    frames(1);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_NE(ScriptBridge::getLastError().find("instruction budget"), std::string::npos)
        << ScriptBridge::getLastError();
    EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, ScriptBridge::getLimits().cpuTimeLimit);
}

TEST_F(ScriptClockTest, TheLastSecondOfPlayIsTheFramesWhoseTimeStepsMakeASecondAtAnyFrameRate)
{
    // The frame budget is 4 ms for a sixtieth of a second, the window's
    // 0.5 s a second; each case spends a share of the processor that is
    // the same at every frame rate.
    ScriptLimits::Settings limits = unbudgeted(1.0);
    limits.frameCpuBudget = 0.004;
    limits.windowCpuBudget = 0.5;
    struct Case {
        const char* name;
        float dt;
        double spent;     // in every frame, or in every other one
        bool everyOther;
        bool stopped;
    };
    const Case cases[] = {
        // 21 % of the processor, within each frame's budget at 30 frames a second.
        {"30 fps, 7 ms a frame", 1.0f / 30.0f, 0.007, false, false},
        {"60 fps, 5 ms a frame", 1.0f / 60.0f, 0.005, false, true},
        {"144 fps, 1.2 ms a frame", 1.0f / 144.0f, 0.0012, false, false},
        // Over the frame's budget in half of the second, not more; 45 %
        // of the processor at 30 frames a second, 58 % at 144.
        {"30 fps, 30 ms every other frame", 1.0f / 30.0f, 0.030, true, false},
        {"144 fps, 8 ms every other frame", 1.0f / 144.0f, 0.008, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptBridge::setLimits(limits);
        const std::string spent = std::to_string(c.spent);
        startBare("n = 0 function update(dt) n = n + 1 spin(" +
                  (c.everyOther ? "n % 2 == 0 and " + spent + " or 0" : spent) + ") end");
        registerFunction("spin", spin);
        const int framesInTwoSeconds = static_cast<int>(std::lround(2.0 / c.dt));
        frames(framesInTwoSeconds, c.dt);
        EXPECT_EQ(ScriptBridge::isHalted(), c.stopped) << ScriptBridge::getLastError();
        if (c.stopped) {
            // Within the first second and a half of play.
            EXPECT_LE(number("n"), 1.5 / c.dt);
        } else {
            EXPECT_EQ(number("n"), framesInTwoSeconds);
        }
    }
}

int savedCount = 0;
int saveFailures = 0;

// Saves a setting again and again for 50 ms of processor time.
int saveAWhile(lua_State*)
{
    const double until = ScriptLimits::threadCpuSeconds() + 0.05;
    while (ScriptLimits::threadCpuSeconds() < until) {
        ++savedCount;
        if (!SettingsStore::setInt("script_clock_save", savedCount) ||
            SettingsStore::getInt("script_clock_save", -1) != savedCount)
            ++saveFailures;
    }
    return 0;
}

TEST_F(ScriptClockTest, SettingsSavedWhileTheInterruptComesAgainAndAgainAllReachTheDisk)
{
    // The deadline passes inside the call, and the interrupt comes every
    // few milliseconds while the game saves, frame after frame; and the
    // game saves in the frames between.
    ScriptBridge::setLimits(unbudgeted(0.01));
    for (int frame = 0; frame < 4; ++frame) {
        startBare("function update() saveAWhile() end");
        registerFunction("saveAWhile", saveAWhile);
        frames(1);
        EXPECT_TRUE(ScriptBridge::isHalted());
        EXPECT_TRUE(SettingsStore::setInt("script_clock_between", frame));
    }
    EXPECT_EQ(saveFailures, 0);
    EXPECT_GT(savedCount, 4);
    EXPECT_EQ(SettingsStore::getInt("script_clock_save", -1), savedCount);
    EXPECT_EQ(SettingsStore::getInt("script_clock_between", -1), 3);
}

} // namespace
