// The script's clock: the interrupt that stops a call at its deadline on the
// script's own thread, the game's work that is not the script's time, and
// the rules over the last second of play at any frame rate. Processor time
// is spent by a function that spins on this thread's own processor clock,
// so each case spends the same whatever the load of the machine.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../TextLines.h"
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

TEST_F(ScriptClockTest, TheGamesOwnWorkIsNotTheScriptsTimeYetHasLimitsOfItsOwn)
{
    // Game work of 0.2 s in a frame whose script may take 0.1 s: the
    // script runs on; the same time spent in the script's own call stops it.
    ScriptLimits::Settings limits = unbudgeted(0.1);
    limits.gameWorkCpuLimit = 1.0;
    limits.gameWorkWindowBudget = 1e9;
    ScriptBridge::setLimits(limits);
    const char* script = "function update() for i = 1, 4 do work(0.05) end done = (done or 0) + 1 end";
    startBare(script);
    lua_State* L = ScriptBridge::getState();
    ScriptLimits::pushGameWork(L, spin);
    lua_setglobal(L, "work");
    frames(3);
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
    EXPECT_EQ(number("done"), 3);
    EXPECT_GT(ScriptLimits::worstFrameWorkSeconds(), 0.19);
    EXPECT_LT(ScriptLimits::worstFrameCpuSeconds(), 0.05);

    startBare(script);
    registerFunction("work", spin);
    frames(3);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_NE(ScriptBridge::getLastError().find("processor time"), std::string::npos);

    // The game's work may add only so much to the script's frame: past it,
    // once the call that went over it ends, the script is stopped.
    // (Timed from a frame of its own: the start's frame, with the chunk,
    // takes its own time.)
    limits.gameWorkCpuLimit = 0.02;
    ScriptBridge::setLimits(limits);
    startBare("function update() if go then for i = 1, 4 do work(0.05) end done = true end end");
    L = ScriptBridge::getState();
    ScriptLimits::pushGameWork(L, spin);
    lua_setglobal(L, "work");
    frames(1);
    lua_pushboolean(L, 1);
    lua_setglobal(L, "go");
    const double begun = ScriptLimits::threadCpuSeconds();
    frames(1);
    EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 0.12 + 0.05 + 0.05 * ScriptLimits::kBuildSlowdown);
    EXPECT_GE(ScriptLimits::threadCpuSeconds() - begun, 0.12);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_NE(ScriptBridge::getLastError().find("with the game's work"), std::string::npos)
        << ScriptBridge::getLastError();
    EXPECT_EQ(text("done"), "nil");

    // A callback the game's work runs is the script's time again.
    ScriptBridge::setLimits(unbudgeted(0.1));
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
    const double looped = ScriptLimits::threadCpuSeconds();
    frames(1);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_NE(ScriptBridge::getLastError().find("instruction budget"), std::string::npos)
        << ScriptBridge::getLastError();
    EXPECT_LT(ScriptLimits::threadCpuSeconds() - looped, ScriptBridge::getLimits().cpuTimeLimit);
}

// wait(seconds): the game's work that waits that long (for a lock, say)
// and uses next to no processor time.
int waitAWhile(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(lua_tonumber(L, 1)));
    return 0;
}

TEST_F(ScriptClockTest, TheGamesWorkThatWaitsHidesNoneOfTheScriptsTimeAndFillsNoWindow)
{
    // The game's work may wait (a lock, the texture decoder) or lose the
    // processor to another program: what it did not run is neither the
    // game's work nor taken off the script's own time.
    struct Case {
        const char* name;
        const char* update;
        int frames;
        // What stops the script, by its message; nothing when null.
        const char* stoppedBy;
    };
    const Case cases[] = {
        // 70 ms of its own in a frame that may have 50, around a wait of 80.
        {"a frame's processor time", "spin(0.035) wait(0.08) spin(0.035)", 1, "used up its 50 ms"},
        // 7 ms a frame of its own against a frame budget of 4, and a wait of 9.
        {"the frame rule", "spin(0.007) wait(0.009)", 60, "more than 4.0 ms of processor time a frame"},
        // 3 ms of its own and a wait of 10 ms a frame: 0.18 s a second,
        // all of it the script's, next to none the game's work (of the
        // 0.1 s the game's work may take a second).
        {"the game's work over the last second", "spin(0.003) wait(0.01)", 60, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptLimits::Settings limits = unbudgeted(0.05);
        limits.gameWorkCpuLimit = 1.0;
        limits.frameCpuBudget = c.frames > 1 && c.stoppedBy ? 0.004 : 1e9;
        limits.gameWorkWindowBudget = 0.1;
        ScriptBridge::setLimits(limits);
        startBare(std::string("n = 0 function update() ") + c.update + " n = n + 1 end");
        lua_State* L = ScriptBridge::getState();
        registerFunction("spin", spin);
        ScriptLimits::pushGameWork(L, waitAWhile);
        lua_setglobal(L, "wait");
        testing::internal::CaptureStderr();
        frames(c.frames);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.stoppedBy) {
            EXPECT_TRUE(ScriptBridge::isHalted());
            EXPECT_EQ(occurrencesOf(said, c.stoppedBy), 1) << said;
        } else {
            EXPECT_FALSE(ScriptBridge::isHalted()) << said;
            EXPECT_EQ(number("n"), c.frames);
            // The script's own time shows as its own; what the waits took
            // of the processor is a small part of the second's (a
            // sanitizer's build takes most of it).
            EXPECT_GE(ScriptLimits::worstFrameCpuSeconds(), 0.003);
            EXPECT_GE(ScriptLimits::worstWindowCpuSeconds(), 0.15);
            EXPECT_LT(ScriptLimits::worstWindowWorkSeconds(), 0.09) << "waiting is no work";
        }
    }
}

// Ways a callback of the game's work uses up the frame.
int allocate(lua_State* L)
{
    lua_newtable(L);
    return 1;
}

TEST_F(ScriptClockTest, AStoppedCallUnwindsThroughEveryPcallOfTheScriptHoweverTheFrameWasSpent)
{
    // The script switches a probe off and on through the game's work; the
    // probe's onEnable callback uses up the frame. However the script nests
    // its own pcalls around that, the call returns soon after, and not one
    // instruction after the stop sets done.
    struct Spender {
        const char* name;
        const char* callback; // the body of onEnable
        ScriptLimits::StopReason reason;
    };
    const Spender spenders[] = {
        {"processor time in the virtual machine", "while true do end", ScriptLimits::StopReason::PROCESSOR_TIME},
        {"processor time in a library call", "spin(0.15)", ScriptLimits::StopReason::PROCESSOR_TIME},
        {"processor time in a metamethod called from C",
         "table.sort({3, 2, 1}, function(a, b) while true do end end)", ScriptLimits::StopReason::PROCESSOR_TIME},
        {"the budget", "while true do end", ScriptLimits::StopReason::INSTRUCTIONS},
        {"memory", "hog = hog or {} while true do pcall(function() hog[#hog + 1] = allocate() end) end",
         ScriptLimits::StopReason::MEMORY},
    };
    // Loops of pcall nested `depth` deep around the switch, each of
    // `turns` turns (0: endless).
    const auto nested = [](int depth, int turns) {
        std::string code = "switch()";
        for (int level = 0; level < depth; ++level)
            code = (turns ? "for i = 1, " + std::to_string(turns) + " do" : std::string("while true do")) +
                   " pcall(function() " + code + " end) end";
        return code;
    };
    struct Outer {
        std::string name;
        std::string code;
    };
    const Outer outers[] = {
        {"no pcall", "switch()"},
        {"one pcall loop", nested(1, 1000)},
        {"two nested pcall loops", nested(2, 100)},
        {"ten nested pcall loops", nested(10, 3)},
        {"xpcall with a handler that loops",
         "for i = 1, 1000 do xpcall(switch, function(m) local n = 0 while n < 1e5 do n = n + 1 end return m end) end"},
        {"one endless pcall loop", nested(1, 0)},
        {"3 nested endless pcall loops", nested(3, 0)},
        {"50 nested endless pcall loops", nested(50, 0)},
    };
    const double limit = 0.1;
    for (const Spender& spender : spenders) {
        ScriptLimits::Settings limits = unbudgeted(limit);
        if (spender.reason == ScriptLimits::StopReason::INSTRUCTIONS) {
            limits.instructionBudget = 2000000;
            limits.cpuTimeLimit = 1e3;
        } else if (spender.reason == ScriptLimits::StopReason::MEMORY) {
            limits.instructionBudget = 50000000;
            limits.memoryLimit = size_t(2) << 20;
            limits.cpuTimeLimit = 1e3;
        }
        for (const Outer& outer : outers) {
            SCOPED_TRACE(std::string(spender.name) + ", " + outer.name);
            ScriptBridge::setLimits(limits);
            startBare("function init() ObjectManager.addSpawnListener(function(id) Object.onEnable(id, function() " +
                          std::string(spender.callback) +
                          " end) end) end "
                          "function switch() Object.enable(probe, false) Object.enable(probe, true) end "
                          "function update() " +
                          outer.code + " done = true end",
                      {probe(ObjectType::DEBRIS, ObjectTrait::SWITCHABLE, "probe")});
            registerFunction("spin", spin);
            registerFunction("allocate", allocate);
            lua_pushinteger(ScriptBridge::getState(), ids[0]);
            lua_setglobal(ScriptBridge::getState(), "probe");
            const double begun = ScriptLimits::threadCpuSeconds();
            frames(1);
            const double took = ScriptLimits::threadCpuSeconds() - begun;
            if (outer.code.find("while true") != std::string::npos)
                std::printf("%-46s %-30s returned after %.3f s\n", spender.name, outer.name.c_str(), took);
            EXPECT_TRUE(ScriptBridge::isHalted());
            EXPECT_EQ(ScriptLimits::spentBy(), spender.reason) << ScriptBridge::getLastError();
            EXPECT_EQ(text("done"), "nil") << "an instruction ran after the stop";
            // The frame's limit (or what the budget or memory take), then a
            // margin for the unwinding.
            EXPECT_LT(took, (limit + 0.2) * ScriptLimits::kBuildSlowdown);
            EXPECT_EQ(run().getState(), GameState::PLAYING);
        }
    }
}

TEST_F(ScriptClockTest, TheLastSecondOfPlayIsTheFramesWhoseTimeStepsMakeASecondAtAnyFrameRate)
{
    // The frame budget is 4 ms for a sixtieth of a second, the window's
    // 0.5 s a second; each case spends a share of the processor that is
    // the same at every frame rate, on the test's clock: exactly that
    // share, whatever else a frame of the build takes.
    useTestClock();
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
        startBare("n = 0 function update(dt) n = n + 1 use(" +
                  (c.everyOther ? "n % 2 == 0 and " + spent + " or 0" : spent) + ") end");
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

volatile sig_atomic_t othersSignals = 0;
void countSignal(int) { othersSignals = othersSignals + 1; }

TEST_F(ScriptClockTest, TheInterruptTakesASignalNoOneElseHandlesAndLeavesOthersTheirs)
{
    ScriptBridge::setLimits(unbudgeted(0.1));
    const char* endless = "function update() while true do end end";
    startBare(endless);
    frames(1);
    ASSERT_TRUE(ScriptBridge::isHalted());
    const int first = ScriptLimits::interruptSignal();
    ASSERT_GE(first, SIGRTMIN);
    ASSERT_LE(first, SIGRTMAX);

    // A signal on the interrupt's number that is not its timer's does what
    // it did before the game took the number: by default, end the process.
    // The process it ends is started afresh (a fork of this one, with the
    // graphics driver's threads, can hang in a sanitizer build) and runs
    // this case up to here itself, so it raises the signal its own
    // interrupt took: the first free one, which this process may have
    // moved off since (a case run again in the same process).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto killedByARealTimeSignal = [](int status) {
        return WIFSIGNALED(status) && WTERMSIG(status) >= SIGRTMIN && WTERMSIG(status) <= SIGRTMAX;
    };
    EXPECT_EXIT(
        {
            raise(first);
            std::exit(0);
        },
        killedByARealTimeSignal, "");

    // Something else takes that signal meanwhile (a library, say): its
    // handler is kept and hears its own signals only, and the interrupt
    // takes another signal and still stops a script at its deadline.
    struct sigaction theirs {};
    theirs.sa_handler = countSignal;
    sigemptyset(&theirs.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(first, &theirs, &before), 0);
    othersSignals = 0;
    startBare(endless);
    const double begun = ScriptLimits::threadCpuSeconds();
    frames(1);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 0.2 * ScriptLimits::kBuildSlowdown);
    EXPECT_EQ(othersSignals, 0) << "the interrupt's signals went to the other handler";
    EXPECT_NE(ScriptLimits::interruptSignal(), first);
    struct sigaction now {};
    ASSERT_EQ(sigaction(first, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, countSignal) << "the other handler stays";
    raise(first);
    EXPECT_EQ(othersSignals, 1);
    sigaction(first, &before, nullptr);
}

TEST_F(ScriptClockTest, WithNoRealTimeSignalFreeTheGameSaysSoOnceAndTheClockStillStopsAnEndlessScript)
{
    // Every real-time signal is someone else's, until the case ends.
    struct AllTaken {
        AllTaken()
        {
            struct sigaction theirs {};
            theirs.sa_handler = countSignal;
            sigemptyset(&theirs.sa_mask);
            for (int i = 0; i <= SIGRTMAX - SIGRTMIN; ++i) {
                saved.emplace_back();
                sigaction(SIGRTMIN + i, &theirs, &saved.back());
            }
        }
        ~AllTaken() { giveBack(); }
        void giveBack()
        {
            for (size_t i = 0; i < saved.size(); ++i)
                sigaction(SIGRTMIN + static_cast<int>(i), &saved[i], nullptr);
            saved.clear();
        }
        std::vector<struct sigaction> saved;
    } taken;
    othersSignals = 0;

    ScriptBridge::setLimits(unbudgeted(0.1));
    testing::internal::CaptureStderr();
    // A call a frame, for a second of play: the host asks the system
    // once, not at each call, and the log holds one line of it.
    startBare("n = 0 function update() n = n + 1 end");
    frames(60);
    const std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
    EXPECT_GE(number("n"), 60);
    EXPECT_EQ(occurrencesOf(quiet, "no processor-time interrupt"), 1) << quiet;

    // Without the interrupt the hook's own look at the clock stops a call
    // in the virtual machine at its deadline.
    testing::internal::CaptureStderr();
    startBare("function update() while true do end end");
    const double begun = ScriptLimits::threadCpuSeconds();
    frames(3);
    const std::string endless = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 0.1 + 2 * kOneInstruction);
    EXPECT_EQ(occurrencesOf(endless, "no processor-time interrupt"), 1) << endless;
    EXPECT_EQ(othersSignals, 0);

    taken.giveBack();
    // A signal come free is taken by the next state.
    startBare("function update() while true do end end");
    frames(1);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_GE(ScriptLimits::interruptSignal(), SIGRTMIN);
}

} // namespace
