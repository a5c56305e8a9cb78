// An arena's script compiles within the script's processor time, however
// its text is made: one whose compile would hold the game is refused as a
// script with a syntax error is, and the run goes on.

#include "ScriptFixture.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "HostileScripts.h"
#include "gameplay/scripting/ScriptCompiler.h"

namespace {

using namespace hostilescripts;

struct Quadratic {
    const char* name;
    std::function<std::string(size_t)> make;
    // At 900 KB more gotos than Lua's parser takes: it refuses them itself.
    bool pastLuasOwnLimit = false;
};
const Quadratic kQuadratic[] = {{"nested scopes", nestedScopes},
                                {"labels and gotos", labelsAndGotos},
                                {"gotos out of a block", gotosOutOfABlock},
                                {"forward gotos to one label", forwardGotos, true},
                                {"breaks in one loop", breaksInALoop, true}};

// A clock for the compile's deadline that reads 0 until a given read, and
// a second from then on; and counts its reads.
struct StepClock {
    static inline int reads = 0;
    static inline int lateFrom = INT_MAX;
    static double now() { return ++reads >= lateFrom ? 1.0 : 0.0; }
};

// A clock a thousand times slower than any machine: a millisecond a read.
struct SlowClock {
    static inline int reads = 0;
    static double now() { return ++reads * 0.001; }
};

} // namespace

class ScriptCompileTest : public ScriptFixture {
protected:
    static std::string refusedAfter(double seconds)
    {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%g", seconds * 1000.0);
        return std::string("script refused: compiling it took more than its ") + ms + " ms of processor time";
    }
    static std::string refusedForWork()
    {
        return "script refused: compiling it takes the parser more than the " +
               std::to_string(ScriptCompiler::kMaxParserWork) + " steps a script may take";
    }
    // Starts the script in a bare run: the game thread's processor time it took.
    double timedStart(const std::string& script)
    {
        const double before = ScriptLimits::threadCpuSeconds();
        startBare(script);
        return ScriptLimits::threadCpuSeconds() - before;
    }
    // The run goes on: frames are played, the player is there.
    void expectRunGoesOn()
    {
        frames(3);
        EXPECT_EQ(run().getState(), GameState::PLAYING);
        EXPECT_NE(run().getPlayer(), nullptr);
    }
};

TEST_F(ScriptCompileTest, AQuadraticCompileNeverHoldsTheStartPastTheScriptsTime)
{
    const ScriptLimits::Settings limits;
    ScriptBridge::setLimits(limits);
    startBare("");
    for (const Quadratic& c : kQuadratic) {
        SCOPED_TRACE(c.name);
        // As long as the arena file let it be before, it does not compile
        // within the script's time (it would take seconds): the deadline
        // stops it, or, where much of the work comes in one step of the
        // parser, the compile ends far past its deadline. Only the bound on
        // the length keeps every step short.
        const std::string old = c.make(900 * 1024);
        lua_State* L = ScriptBridge::getState();
        ASSERT_NE(L, nullptr);
        const double begun = ScriptLimits::threadCpuSeconds();
        if (ScriptCompiler::compile(L, old.data(), old.size(), "old", limits.cpuTimeLimit) == LUA_OK) {
            EXPECT_GT(ScriptLimits::threadCpuSeconds() - begun, limits.cpuTimeLimit * 2);
        } else if (!c.pastLuasOwnLimit) {
            EXPECT_EQ(lua_tostring(L, -1), refusedAfter(limits.cpuTimeLimit));
        }
        lua_pop(L, 1);
        // Now it is refused for its length, at once.
        EXPECT_LT(timedStart(c.make(900 * 1024)), limits.cpuTimeLimit / 4);
        EXPECT_EQ(ScriptBridge::getLastError(),
                  "script refused: " + std::to_string(900 * 1024) + " bytes, more than the " +
                      std::to_string(ScriptCompiler::kMaxScriptBytes) + " a script may hold");
        EXPECT_EQ(text("inited"), "nil");
        expectRunGoesOn();

        // The longest it may be is refused at once for its parser's work,
        // whatever the machine and its load, before the parser sees it.
        const std::string longest = c.make(ScriptCompiler::kMaxScriptBytes);
        ASSERT_EQ(longest.size(), ScriptCompiler::kMaxScriptBytes);
        EXPECT_GT(ScriptCompiler::parserWork(longest.data(), longest.size(), ScriptCompiler::kMaxParserWork),
                  ScriptCompiler::kMaxParserWork);
        EXPECT_LT(timedStart(longest), limits.cpuTimeLimit / 4);
        EXPECT_EQ(ScriptBridge::getLastError(), refusedForWork());
        EXPECT_EQ(text("inited"), "nil");
        expectRunGoesOn();
    }
}

TEST_F(ScriptCompileTest, TheCompilesDeadlineCoversTheParsersLastStepAndAnyMachinesPace)
{
    const ScriptLimits::Settings limits;
    ScriptBridge::setLimits(limits);
    startBare("");
    lua_State* L = ScriptBridge::getState();
    ASSERT_NE(L, nullptr);
    // Much of these compiles' work comes in one step of the parser after
    // the last piece of text: a clock that first reads late after that
    // step (its last read) refuses the compile, not only one read between
    // two pieces.
    for (const Quadratic& c : {kQuadratic[3], kQuadratic[4]}) {
        SCOPED_TRACE(c.name);
        const std::string longest = c.make(ScriptCompiler::kMaxScriptBytes);
        StepClock::reads = 0;
        StepClock::lateFrom = INT_MAX;
        ASSERT_EQ(ScriptCompiler::compile(L, longest.data(), longest.size(), "timely", 0.01, StepClock::now), LUA_OK);
        lua_pop(L, 1);
        const int reads = StepClock::reads;
        ASSERT_GT(reads, int(longest.size() / ScriptCompiler::kPieceBytes)) << "a read before each piece";
        StepClock::reads = 0;
        StepClock::lateFrom = reads;
        EXPECT_NE(ScriptCompiler::compile(L, longest.data(), longest.size(), "late", 0.01, StepClock::now), LUA_OK);
        EXPECT_EQ(lua_tostring(L, -1), refusedAfter(0.01));
        lua_pop(L, 1);
    }

    // On a machine a thousand times slower the longest ordinary script
    // misses its deadline: refused at the first piece past it, not when the
    // whole text is compiled.
    const std::string longest = flatCode(ScriptCompiler::kMaxScriptBytes);
    SlowClock::reads = 0;
    EXPECT_NE(ScriptCompiler::compile(L, longest.data(), longest.size(), "slow", 0.0105, SlowClock::now), LUA_OK);
    EXPECT_EQ(lua_tostring(L, -1), refusedAfter(0.0105));
    lua_pop(L, 1);
    EXPECT_EQ(SlowClock::reads, 12) << "the deadline set, ten pieces handed within it, refused at the next read";

    // End to end, with the script's time a thousandth of a millisecond: the
    // compile of the longest ordinary script takes hundreds of times more
    // on any machine, and the run goes on without the script.
    ScriptLimits::Settings tiny = limits;
    tiny.cpuTimeLimit = 1e-6;
    ScriptBridge::setLimits(tiny);
    startBare(longest);
    // (The frame's time may run out first, and the script is stopped instead.)
    const std::string error = ScriptBridge::getLastError();
    EXPECT_TRUE(error.rfind("script refused: compiling it took more than its ", 0) == 0 ||
                error == "script stopped: processor time for the frame used up")
        << error;
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 1);
    EXPECT_EQ(text("inited"), "nil");
    expectRunGoesOn();
}

TEST_F(ScriptCompileTest, ScriptsUnderTheBoundOnTheParsersWorkCompileFarWithinTheStartsTime)
{
    // The largest text of each kind whose parser's work is within the
    // bound: it compiles, in a small part of the start's time.
    const ScriptLimits::Settings limits;
    ScriptBridge::setLimits(limits);
    for (const Quadratic& c : kQuadratic) {
        SCOPED_TRACE(c.name);
        const size_t low = longestWithinParserWork(c.make, 64);
        const std::string largest = c.make(low);
        const double took = timedStart(largest);
        std::printf("%-28s %6zu bytes within the bound: started in %.1f ms\n", c.name, low, took * 1000.0);
        EXPECT_EQ(text("inited"), "true") << ScriptBridge::getLastError();
        EXPECT_LT(took, limits.cpuTimeLimit / 2);
    }
}

TEST_F(ScriptCompileTest, OrdinaryCodeUpToTheLongestLoadsAndOneByteMoreIsRefused)
{
    const std::string longest = flatCode(ScriptCompiler::kMaxScriptBytes);
    startBare(longest);
    EXPECT_EQ(text("inited"), "true") << ScriptBridge::getLastError();
    EXPECT_EQ(text("done"), "true");
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0);

    startBare(longest + " ");
    EXPECT_EQ(text("inited"), "nil");
    EXPECT_EQ(ScriptBridge::getLastError(), "script refused: " + std::to_string(longest.size() + 1) +
                                                " bytes, more than the " +
                                                std::to_string(ScriptCompiler::kMaxScriptBytes) + " a script may hold");
    expectRunGoesOn();
}

TEST_F(ScriptCompileTest, EveryShippedScriptCompilesWithRoomToSpare)
{
    const std::filesystem::path arenas = std::filesystem::path(TESSIVAR_TEST_SOURCE_DIR) / "../../data/arenas";
    int scripts = 0;
    long most = 0;
    for (const auto& entry : std::filesystem::directory_iterator(arenas)) {
        if (entry.path().extension() != ".lua")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const std::string script = content.str();
        EXPECT_LT(script.size() * 8, ScriptCompiler::kMaxScriptBytes);
        const long work = ScriptCompiler::parserWork(script.data(), script.size(), ScriptCompiler::kMaxParserWork);
        most = std::max(most, work);
        EXPECT_LT(work * 50, ScriptCompiler::kMaxParserWork);
        startBare(script);
        EXPECT_EQ(text("init"), "function") << ScriptBridge::getLastError();
        EXPECT_EQ(ScriptBridge::getLastError().find("script refused"), std::string::npos);
        ++scripts;
    }
    EXPECT_GT(scripts, 0);
    std::printf("the most parser's work of a shipped script: %ld steps\n", most);
}
