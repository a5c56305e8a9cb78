// The script's clock: the interrupt that stops a call at its deadline on the
// script's own thread, the game's work that is not the script's time, and
// the rules over the last second of play at any frame rate. Processor time
// is spent by a function that spins on this thread's own processor clock,
// so each case spends the same whatever the load of the machine.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../TextLines.h"
#include "ScriptFixture.h"
#include "app/SettingsStore.h"

// While a case watches, a signal comes on a real-time number the moment a
// handler that takes a signal's details (as the script's interrupt does)
// has gone on it: after the system put the handler in place, before the
// caller's next instruction. Else the system's sigaction as it is.
std::atomic<bool> signalAsHandlerGoesOn{false};
std::atomic<int> signalsAsHandlersWentOn{0};

extern "C" int sigaction(int signal, const struct sigaction* action, struct sigaction* before) noexcept
{
    using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
    static const auto system = reinterpret_cast<Sigaction>(dlsym(RTLD_NEXT, "sigaction"));
    const int result = system(signal, action, before);
    if (result == 0 && action && (action->sa_flags & SA_SIGINFO) && signal >= SIGRTMIN && signal <= SIGRTMAX &&
        signalAsHandlerGoesOn.load()) {
        signalsAsHandlersWentOn.fetch_add(1);
        raise(signal);
    }
    return result;
}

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

TEST_F(ScriptClockTest, TheLevelsStartHasLessTimeThanAFrameOfPlay)
{
    // The start is one frame with the making of the level: the chunk, init
    // and the first spawns share startCpuLimit, while a frame of play has
    // cpuTimeLimit and the game's work besides. (Endless loops: stopped
    // only by processor time, whatever the machine. The sanitizers' builds
    // make the level several times slower, and widen both alike.)
    ScriptLimits::Settings limits = unbudgeted(0.1 * ScriptLimits::kBuildSlowdown);
    limits.startCpuLimit = 0.02 * ScriptLimits::kBuildSlowdown;
    const std::string onSpawn = "function init() ObjectManager.addSpawnListener(function(id) "
                                "spawned = (spawned or 0) + 1 while true do end end) end ";
    struct Case {
        const char* name;
        std::string script;
        ScriptLimits::StopReason reason;
    };
    const Case cases[] = {
        {"the chunk", "while true do end", ScriptLimits::StopReason::START_TIME},
        {"init", "function init() while true do end end", ScriptLimits::StopReason::START_TIME},
        {"the first spawns", onSpawn, ScriptLimits::StopReason::START_TIME},
        {"a frame of play", "function update() while true do end end", ScriptLimits::StopReason::PROCESSOR_TIME},
        {"none", "function init() inited = true end function update() done = true end",
         ScriptLimits::StopReason::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptBridge::setLimits(limits);
        const double begun = ScriptLimits::threadCpuSeconds();
        startBare(c.script, {probe(ObjectType::DEBRIS, 0), probe(ObjectType::DEBRIS, 0)});
        frames(2);
        const double took = ScriptLimits::threadCpuSeconds() - begun;
        EXPECT_EQ(ScriptBridge::isHalted(), c.reason != ScriptLimits::StopReason::NONE);
        EXPECT_EQ(ScriptLimits::spentBy(), c.reason) << ScriptBridge::getLastError();
        if (c.reason == ScriptLimits::StopReason::START_TIME) {
            EXPECT_NE(ScriptBridge::getLastError().find("script stopped: processor time for the level's start used up"),
                      std::string::npos)
                << ScriptBridge::getLastError();
            // Never before its time was up.
            EXPECT_GE(took, limits.startCpuLimit);
        }
        if (c.reason == ScriptLimits::StopReason::PROCESSOR_TIME) {
            EXPECT_GE(took, limits.cpuTimeLimit);
        }
        if (c.script == onSpawn) {
            EXPECT_EQ(number("spawned"), 1) << "the second spawn is dropped";
        }
        EXPECT_EQ(run().getState(), GameState::PLAYING);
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

TEST_F(ScriptClockTest, AForeignSignalThatComesAsTheInterruptsHandlerGoesOnDoesWhatItDidBefore)
{
    // Something ignores every real-time signal, and one comes on the signal
    // the interrupt takes in the very moment its handler goes on. It did
    // nothing before the game took the signal, and does nothing now: the
    // game goes on, and its interrupt still stops an endless script. (In a
    // fresh process, as the interrupt takes its first signal.)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptBridge::setLimits(unbudgeted(0.1));
    EXPECT_EXIT(
        {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
                sigaction(signal, &ignore, nullptr);
            signalAsHandlerGoesOn = true;
            startBare("function update() while true do end end");
            frames(1);
            signalAsHandlerGoesOn = false;
            const bool fine = ScriptBridge::isHalted() && ScriptLimits::interruptSignal() >= SIGRTMIN &&
                              signalsAsHandlersWentOn.load() > 0;
            std::exit(fine ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A thread that keeps the signal `kept` blocked, or every signal there is,
// and reads `kept` with sigwaitinfo (as a library does that reads its
// signal so) or waits for nothing (as the graphics driver's threads do,
// which block every signal to shield themselves); it counts what it reads:
// its own signals, sent to it alone, and any the script's interrupt sent.
class SignalReader {
public:
    SignalReader(int kept, bool everySignal, bool reads) : kept(kept), reads(reads)
    {
        thread = std::thread([this, everySignal] {
            sigset_t mask;
            sigemptyset(&mask);
            if (everySignal)
                sigfillset(&mask);
            else
                sigaddset(&mask, this->kept);
            pthread_sigmask(SIG_BLOCK, &mask, nullptr);
            tid = static_cast<pid_t>(syscall(SYS_gettid));
            sigset_t waited;
            sigemptyset(&waited);
            sigaddset(&waited, this->kept);
            const timespec nap{0, 5000000};
            while (!done) {
                siginfo_t info{};
                if (!this->reads)
                    nanosleep(&nap, nullptr);
                else if (sigwaitinfo(&waited, &info) == this->kept && !done)
                    ++(info.si_code == SI_TIMER ? timers : own);
            }
        });
        while (tid == 0)
            std::this_thread::yield();
        // Until it waits in the system for its signal, as it does from then on.
        for (int i = 0; i < 2000 && reads && !waiting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SignalReader()
    {
        done = true;
        if (reads)
            sendOwn();
        thread.join();
    }
    void sendOwn() { syscall(SYS_tgkill, getpid(), tid.load(), kept); }
    bool waiting() const
    {
        std::ifstream call("/proc/self/task/" + std::to_string(tid.load()) + "/syscall");
        long number = -1;
        return call >> number && number == SYS_rt_sigtimedwait;
    }

    const int kept;
    const bool reads;
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    std::atomic<int> own{0};
    std::atomic<int> timers{0};
    std::thread thread;
};

TEST_F(ScriptClockTest, TheInterruptTakesNoSignalAThreadKeepsBlocked)
{
    // A signal read with signalfd or sigwaitinfo has no handler: it is
    // blocked in the threads that read it, or in every thread. The
    // interrupt leaves it to them, in this thread or another, and still
    // stops a script at its deadline; a thread that blocks every signal
    // and reads none keeps none in particular.
    ScriptBridge::setLimits(unbudgeted(0.1));
    const char* endless = "function update() while true do end end";
    struct Case {
        const char* name;
        bool thisThread;
        bool everySignal;
        bool reads;
    };
    const Case cases[] = {
        {"this thread, with a signalfd", true, false, true},
        {"another thread, with sigwaitinfo", false, false, true},
        {"another thread that blocks every signal, with sigwaitinfo", false, true, true},
        {"another thread that blocks every signal and reads none", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The signal the interrupt holds while no thread keeps any.
        startBare(endless);
        frames(1);
        const int held = ScriptLimits::interruptSignal();
        ASSERT_GE(held, SIGRTMIN);
        ASSERT_LE(held, SIGRTMAX);

        std::unique_ptr<SignalReader> reader;
        sigset_t heldOnly;
        sigemptyset(&heldOnly);
        sigaddset(&heldOnly, held);
        int fd = -1;
        if (c.thisThread) {
            pthread_sigmask(SIG_BLOCK, &heldOnly, nullptr);
            fd = signalfd(-1, &heldOnly, SFD_NONBLOCK | SFD_CLOEXEC);
            ASSERT_GE(fd, 0);
        } else {
            reader = std::make_unique<SignalReader>(held, c.everySignal, c.reads);
        }

        startBare(endless);
        const double begun = ScriptLimits::threadCpuSeconds();
        frames(1);
        EXPECT_TRUE(ScriptBridge::isHalted());
        EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 0.2 * ScriptLimits::kBuildSlowdown);
        if (c.reads)
            EXPECT_NE(ScriptLimits::interruptSignal(), held) << "the interrupt took a signal a thread keeps";
        else
            EXPECT_EQ(ScriptLimits::interruptSignal(), held);

        if (c.thisThread) {
            // What the signalfd reads: its own signal, none of the timer's.
            syscall(SYS_tgkill, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), held);
            int own = 0, timers = 0;
            signalfd_siginfo info{};
            while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                ++(info.ssi_code == SI_TIMER ? timers : own);
            close(fd);
            pthread_sigmask(SIG_UNBLOCK, &heldOnly, nullptr);
            EXPECT_EQ(own, 1);
            EXPECT_EQ(timers, 0);
        } else if (c.reads) {
            reader->sendOwn();
            for (int i = 0; i < 400 && reader->own == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(reader->own.load(), 1);
            EXPECT_EQ(reader->timers.load(), 0);
        }
        reader.reset();
    }
}

// The real-time signals that carry a handler taking a signal's details, as
// the interrupt's does, as a mask (bit n for SIGRTMIN + n).
uint64_t handledRealTimeSignals()
{
    uint64_t mask = 0;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO))
            mask |= uint64_t(1) << (signal - SIGRTMIN);
    }
    return mask;
}

// The interrupt looks through the process's threads in `folder`, in place
// of /proc, for as long as this lasts.
struct ProcInPlace {
    explicit ProcInPlace(const std::string& folder) { ScriptLimits::setProcFolder(folder.c_str()); }
    ~ProcInPlace() { ScriptLimits::setProcFolder(nullptr); }
    ProcInPlace(const ProcInPlace&) = delete;
    ProcInPlace& operator=(const ProcInPlace&) = delete;
};

TEST_F(ScriptClockTest, WhereTheProcessesThreadsCantBeSeenTheInterruptTakesNoSignalAndScriptsAreStillStopped)
{
    // Another thread keeps the signal the interrupt holds, as a library
    // reading it with sigwaitinfo does, and only /proc shows it. Where the
    // threads can't be looked at there, or one still running shows only in
    // part, no signal can be shown free: the interrupt gives back the one it
    // held and takes none, and the counting hook and the budgeted library
    // still stop a script at its deadline, with the usual message.
    ScriptBridge::setLimits(unbudgeted(0.1));
    const char* endless = "function update() while true do end end";
    startBare(endless);
    frames(1);
    const int held = ScriptLimits::interruptSignal();
    ASSERT_GE(held, SIGRTMIN);
    ASSERT_LE(held, SIGRTMAX);
    SignalReader reader(held, false, true);

    // What a folder in place of /proc holds: files under self/task/<this
    // thread> (none where empty). The last shows this thread whole, keeping
    // the held signal: the folder is read, and a whole view is trusted.
    struct Sight {
        const char* name;
        std::string status;
        std::string syscall;
        bool whole;
    };
    char keptMask[32];
    std::snprintf(keptMask, sizeof keptMask, "%016llx", 1ULL << (held - 1));
    const std::string noMasks = "Name:\ttest\nState:\tR (running)\n";
    const std::string blocksNone = "Name:\ttest\nSigBlk:\t0000000000000000\n";
    const std::string waits = std::to_string(SYS_rt_sigtimedwait) + " 0x0 0x0 0x0 0x8 0x0 0x0 0x0 0x0\n";
    const Sight sights[] = {
        {"no /proc at all", "", "", false},
        {"a thread without its status", "", "running\n", false},
        {"a status without the thread's masks", noMasks, "running\n", false},
        {"a thread whose system call can't be read", blocksNone, "", false},
        {"a wait whose set can't be read", blocksNone, waits, false},
        {"the thread whole", "Name:\ttest\nSigBlk:\t" + std::string(keptMask) + "\n", "running\n", true},
    };
    const char* scripts[] = {
        endless,
        "function update() while true do pcall(function() while true do end end) end end",
        // Greedy library calls: a search that backtracks without end, and
        // a sort whose order function never returns.
        "s = string.rep('a', 60000) function update() string.find(s, '.-.-.-.-b') end",
        "function update() table.sort({3, 2, 1, 5, 4}, function(a, b) while true do end end) end",
    };
    for (const Sight& sight : sights) {
        TempFolder proc;
        const std::filesystem::path task =
            std::filesystem::path(proc.path) / "self/task" / std::to_string(syscall(SYS_gettid));
        if (!sight.status.empty() || !sight.syscall.empty())
            std::filesystem::create_directories(task);
        if (!sight.status.empty())
            std::ofstream(task / "status") << sight.status;
        if (!sight.syscall.empty())
            std::ofstream(task / "syscall") << sight.syscall;
        const ProcInPlace inPlace(proc.path);
        // Every script where nothing can be seen, the endless loop elsewhere.
        for (const char* script : scripts) {
            SCOPED_TRACE(std::string(sight.name) + ": " + script);
            const uint64_t handledBefore = handledRealTimeSignals();
            testing::internal::CaptureStderr();
            startBare(script);
            const double begun = ScriptLimits::threadCpuSeconds();
            frames(1);
            const double took = ScriptLimits::threadCpuSeconds() - begun;
            const std::string said = testing::internal::GetCapturedStderr();
            if (sight.whole) {
                EXPECT_GE(ScriptLimits::interruptSignal(), SIGRTMIN);
                EXPECT_NE(ScriptLimits::interruptSignal(), held);
                EXPECT_EQ(occurrencesOf(said, "no processor-time interrupt"), 0) << said;
            } else {
                EXPECT_EQ(ScriptLimits::interruptSignal(), 0);
                EXPECT_EQ(handledRealTimeSignals() & ~handledBefore, 0u) << "a signal was taken";
                EXPECT_EQ(
                    occurrencesOf(said, "no processor-time interrupt (the process's threads can't be looked at)"), 1)
                    << said;
            }
            EXPECT_TRUE(ScriptBridge::isHalted());
            EXPECT_NE(ScriptBridge::getLastError().find("script stopped: processor time for the frame used up"),
                      std::string::npos)
                << ScriptBridge::getLastError();
            EXPECT_LT(took, 0.1 + 2 * kOneInstruction);
            EXPECT_EQ(run().getState(), GameState::PLAYING);
            if (!sight.status.empty() || !sight.syscall.empty())
                break;
        }
    }
    // The held signal does what it did before the game took it.
    struct sigaction now {};
    ASSERT_EQ(sigaction(held, nullptr, &now), 0);
    EXPECT_FALSE(now.sa_flags & SA_SIGINFO);
    EXPECT_EQ(now.sa_handler, SIG_DFL);

    // With the threads in sight again the interrupt holds a signal, not
    // the one the other thread keeps, and that thread reads its own only.
    startBare(endless);
    frames(1);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_GE(ScriptLimits::interruptSignal(), SIGRTMIN);
    EXPECT_NE(ScriptLimits::interruptSignal(), held);
    reader.sendOwn();
    for (int i = 0; i < 400 && reader.own == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(reader.own.load(), 1);
    EXPECT_EQ(reader.timers.load(), 0);
}

} // namespace
