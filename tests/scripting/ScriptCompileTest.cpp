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
// Every construction the bound on the parser's work is made for.
const Quadratic kCostly[] = {kQuadratic[0],
                             kQuadratic[1],
                             kQuadratic[2],
                             kQuadratic[3],
                             kQuadratic[4],
                             {"a long chain of ands", andChain},
                             {"a chain of ands through tables", tableChain},
                             {"numbers whose hashes meet", collidingNumbers}};

// What the text stands inside: the first part, and the last.
struct Around {
    const char* name;
    std::string before, after;
};

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Texts every token of which Lua's lexer reads, some in ways a reader of
// its own easily gets wrong.
std::vector<Around> trickyTexts()
{
    return {{"125 nested blocks", repeated("do ", 125), repeated(" end", 125)},
            {"a \\z string over lines", "s = 'a\\z \r\n\t \n\r  b'\n", ""},
            {"a backslash before CRLF", "s = 'a\\\r\nb'\n", ""},
            {"a backslash before LFCR, CR and LF", "s = 'a\\\n\rb\\\rc\\\nd'\n", ""},
            {"a keyword glued to a numeral", "x = 1while not x do ", " end"},
            {"escapes", "s = '\\x41\\065\\255\\0\\a\\b\\f\\n\\r\\t\\v\\\\\\\"\\''\n", ""},
            {"long brackets and comments of levels", "s = [==[ ]] ]=] ]===]]==] --[[ x ]] --[=[ ]] \n ]=]\n", ""},
            {"a long bracket's first line break", "s = [[\r\n]] .. [=[\n\r]=] --\r\n x = 1\n", ""},
            {"numerals", "x = 0x1.8p+3 + 0xA.Bp-2 + 0x.8 + 5. + .5e-1 + 3e+2 + 0x1e+5 + 1e999 + 0x1or 2\n", ""}};
}

// Steps counted for a text, the count followed it to its end.
long counted(const std::string& text)
{
    const ScriptCompiler::ParserWork work = ScriptCompiler::parserWork(text.data(), text.size(), LONG_MAX);
    EXPECT_EQ(work.stopped, nullptr) << work.stopped << " on line " << work.line;
    return work.steps;
}

// Whether Lua's own parser compiles the text (in a plain state).
bool luaCompiles(const std::string& text)
{
    lua_State* L = luaL_newstate();
    const bool compiles = luaL_loadbufferx(L, text.data(), text.size(), "text", "t") == LUA_OK;
    lua_close(L);
    return compiles;
}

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

// The text of `script` with every 'a' inside its quotes written `escape`.
std::string escaped(const std::string& script, const std::string& escape)
{
    std::string text;
    bool quoted = false;
    for (const char c : script) {
        quoted ^= c == '\'';
        text += quoted && c == 'a' ? escape : std::string(1, c);
    }
    return text;
}

// The same with each quoted string in long brackets.
std::string inLongBrackets(const std::string& script)
{
    std::string text;
    bool quoted = false;
    for (const char c : script) {
        if (c == '\'') {
            quoted = !quoted;
            text += quoted ? "[==[" : "]==]";
        } else {
            text += c;
        }
    }
    return text;
}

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
        EXPECT_GT(ScriptCompiler::parserWork(longest.data(), longest.size(), ScriptCompiler::kMaxParserWork).steps,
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
    // The program's first start loads what every later one finds ready
    // (two thirds of the time a start of these takes): not the compile's.
    startBare("");
    for (const Quadratic& c : kCostly) {
        SCOPED_TRACE(c.name);
        const size_t low = longestWithinParserWork(c.make, 64);
        const std::string largest = c.make(low);
        // The least of three: what the compile costs, not what the other
        // processes beside it made the thread lose.
        double took = timedStart(largest);
        for (int again = 0; again < 2; ++again)
            took = std::min(took, timedStart(largest));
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
        const long work = counted(script);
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

TEST_F(ScriptCompileTest, NoTextLuaReadsStopsTheCountBeforeACostlyConstruction)
{
    // Each text before (and around) each construction the bound is made
    // for, at the longest a script may be: the count reads the text as
    // Lua does and goes on to the construction, which it refuses.
    for (const Around& around : trickyTexts()) {
        SCOPED_TRACE(around.name);
        ASSERT_TRUE(luaCompiles(around.before + "x = 1" + around.after));
        for (const Quadratic& c : kCostly) {
            SCOPED_TRACE(c.name);
            const std::string script =
                around.before +
                c.make(ScriptCompiler::kMaxScriptBytes - around.before.size() - around.after.size()) + around.after;
            ASSERT_EQ(script.size(), ScriptCompiler::kMaxScriptBytes);
            const ScriptCompiler::ParserWork work =
                ScriptCompiler::parserWork(script.data(), script.size(), ScriptCompiler::kMaxParserWork);
            EXPECT_EQ(work.stopped, nullptr) << work.stopped << " on line " << work.line;
            EXPECT_GT(work.steps, ScriptCompiler::kMaxParserWork);
            startBare(script);
            EXPECT_EQ(ScriptBridge::getLastError(), refusedForWork());
            EXPECT_EQ(text("inited"), "nil");
        }
    }
    expectRunGoesOn();
}

TEST_F(ScriptCompileTest, WhereTheCountCannotFollowTheTextTheScriptIsRefused)
{
    struct Case {
        const char* name;
        std::string script;
        const char* why;
        int line;
    };
    const std::string deepest = "x = " + repeated("(", 401) + "1" + repeated(")", 401);
    std::string functions;
    for (int i = 0; i < 201; ++i)
        functions += "function f()\n";
    functions += repeated(" end", 201);
    const Case cases[] = {
        {"an unfinished string", "x = 1\ns = 'abc\nx = 2", "unfinished string", 2},
        {"a string ending in a backslash", "s = 'abc\\", "unfinished string", 1},
        {"a line break after a backslash taken as two", "s = 'a\\\r\rb'", "unfinished string", 2},
        {"an unfinished long string", "s = [==[ abc ]=] ]]", "unfinished long string", 1},
        {"an unfinished long comment", "x = 1 --[[ abc\n\n", "unfinished long comment", 3},
        {"a long bracket's broken opening", "s = [=x", "invalid long string delimiter", 1},
        {"an escape Lua does not know", "s = '\\q'", "invalid escape sequence", 1},
        {"a short hexadecimal escape", "s = '\\x4'", "hexadecimal digit expected", 1},
        {"a decimal escape past a byte", "s = '\\256'", "decimal escape too large", 1},
        {"a keyword glued to a numeral Lua misreads", "x = 1do end", "malformed number", 1},
        {"a numeral with two points", "x = 3..2", "malformed number", 1},
        {"a hexadecimal numeral with no digit", "x = 0x", "malformed number", 1},
        {"a tilde", "x = 1 ~ 2", "unexpected symbol", 1},
        {"a byte past ASCII", "x = 1 \x80", "unexpected symbol", 1},
        {"a zero byte", std::string("x = 1 \0", 7), "unexpected symbol", 1},
        {"an end too many", "do end end", "unexpected symbol", 1},
        {"a bracket closed by another", "x = f(1]", "unexpected symbol", 1},
        {"a statement inside a bracket", "x = f(1 do end)", "unexpected symbol", 1},
        {"an until with no repeat", "x = 1 until x", "unexpected symbol", 1},
        {"brackets nested past Lua's levels", deepest, "blocks, functions and brackets nested too deep", 1},
        {"functions nested past Lua's levels", functions, "functions nested too deep", 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lua's parser refuses each of them too.
        EXPECT_FALSE(luaCompiles(c.script));
        const ScriptCompiler::ParserWork work =
            ScriptCompiler::parserWork(c.script.data(), c.script.size(), ScriptCompiler::kMaxParserWork);
        ASSERT_NE(work.stopped, nullptr);
        EXPECT_STREQ(work.stopped, c.why);
        EXPECT_EQ(work.line, c.line);
        startBare(c.script);
        EXPECT_EQ(ScriptBridge::getLastError(), "script refused: line " + std::to_string(c.line) + ": " + c.why);
    }
    expectRunGoesOn();
}

TEST_F(ScriptCompileTest, TheCountFollowsAsDeepAsLuaCompiles)
{
    // Of each kind of nesting, the deepest text Lua's parser compiles:
    // never too deep for the count.
    struct Kind {
        const char* name;
        const char *before, *open, *middle, *close;
    };
    const Kind kinds[] = {{"blocks", "", "do ", "", " end"},
                          {"loops", "", "while x do ", "", " end"},
                          {"functions", "", "function f() ", "", " end"},
                          {"functions in expressions", "", "return function() ", "", " end"},
                          {"parentheses", "x = ", "(", "1", ")"},
                          {"tables", "x = ", "{", "1", "}"},
                          {"tables' bracketed keys", "x = ", "{[", "1", "] = 1}"},
                          {"calls", "x = ", "f(", "1", ")"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto nested = [&kind](int depth) {
            return kind.before + repeated(kind.open, depth) + kind.middle + repeated(kind.close, depth);
        };
        int depth = 1;
        while (luaCompiles(nested(depth + 1)))
            ++depth;
        EXPECT_GT(depth, 40);
        counted(nested(depth));
    }
}

TEST_F(ScriptCompileTest, LegitimateScriptsAreAccepted)
{
    struct Case {
        const char* name;
        std::string script;
    };
    // Functions one inside another, each with strings of its own.
    std::string nested = kInit;
    for (int i = 0; i < 60; ++i)
        nested += "function f() local s = 'a\\x41" + std::to_string(i) + "' .. [[b" + std::to_string(i) + "]]\n";
    for (int i = 0; i < 60; ++i)
        nested += "end s = 'c" + std::to_string(i) + "'\n";
    std::vector<Case> cases = {{"3,000 distinct decimals in one table", recordedPath(3000)},
                               {"strings in nested functions", nested},
                               {"1,000 calls with defaults", setUpCalls(1000)},
                               {"ordinary code at the longest", flatCode(ScriptCompiler::kMaxScriptBytes)}};
    for (const Around& around : trickyTexts())
        cases.push_back({around.name, around.before + kInit + around.after});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.script.size(), ScriptCompiler::kMaxScriptBytes);
        EXPECT_LT(counted(c.script) * 4, ScriptCompiler::kMaxParserWork);
        startBare(c.script);
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
    }
    startBare(recordedPath(3000));
    EXPECT_EQ(text("inited"), "true");
}

TEST_F(ScriptCompileTest, ChainsAndNumbersAreCountedAtLeastAsTheyCost)
{
    // An `and` after a table walks the chain of jumps as one after a name
    // does: the table's fields do not end the chain around it.
    std::string names = "x = a", tables = "x = a";
    for (int i = 0; i < 2000; ++i) {
        names += " and a";
        tables += " and {a;}";
    }
    EXPECT_GE(counted(tables), counted(names));
    EXPECT_GT(counted(tables), 2000L * 2000 / 2);
    // A call's arguments and a table's fields are expressions of their own:
    // their chains add up no more than one at a time.
    EXPECT_LT(counted(setUpCalls(1000)), counted(setUpCalls(500)) * 5 / 2);
    // Numbers whose hashes meet: each new one is charged the chain of
    // those before it; distinct decimals meet no more than by chance.
    const std::string colliding = collidingNumbers(ScriptCompiler::kMaxScriptBytes / 2);
    const long numbers = long(std::count(colliding.begin(), colliding.end(), ','));
    EXPECT_GT(counted(colliding), numbers * numbers / 2);
    EXPECT_LT(counted(recordedPath(3000)), 3000L * 3000 / 20);
}

TEST_F(ScriptCompileTest, ARepeatsConditionSeesItsBodysLocalsToItsEnd)
{
    // Inside the condition's brackets too: a table of names through the
    // body's 190 locals costs what a sum of them does, and gets its verdict.
    const size_t sizes[] = {4096, ScriptCompiler::kMaxScriptBytes};
    for (const size_t size : sizes) {
        const bool small = size < ScriptCompiler::kMaxScriptBytes;
        std::vector<long> steps;
        for (const char* separator : {",", "+"}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, with " + separator);
            const std::string script = untilCondition(size, separator);
            steps.push_back(counted(script));
            // Each x is looked up through every local of the body.
            EXPECT_GE(steps.back(), 190L * long(std::count(script.begin(), script.end(), 'x')));
            startBare(script);
            if (small) {
                EXPECT_EQ(text("inited"), "true") << ScriptBridge::getLastError();
            } else {
                EXPECT_EQ(ScriptBridge::getLastError(), refusedForWork());
                EXPECT_EQ(text("inited"), "nil");
            }
        }
        EXPECT_EQ(steps[0], steps[1]);
    }
    expectRunGoesOn();
}

TEST_F(ScriptCompileTest, StringsWhoseHashesMeetAreCountedAndDistinctOnesAreNot)
{
    // Strings of one length that agree on the bytes Lua's string hash
    // reads share a chain in every table whatever the seed: each new one
    // is compared with all those before it. At the longest a script may
    // be they are refused; distinct ones of the same sizes cost little.
    struct Case {
        const char* name;
        size_t length;
        const char* quote;
    };
    const Case cases[] = {{"long strings, compared byte by byte", 41, "'"},
                          {"short strings, in the string table too", 33, "'"},
                          {"names of globals", 33, ""}};
    const size_t longest = ScriptCompiler::kMaxScriptBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string colliding = stringsInATable(longest, c.length, true, c.quote);
        const std::string distinct = stringsInATable(longest, c.length, false, c.quote);
        ASSERT_EQ(colliding.size(), distinct.size());
        const long strings = long(std::count(colliding.begin(), colliding.end(), ','));
        EXPECT_GT(counted(colliding), strings * strings);
        EXPECT_LT(counted(distinct) * 100, ScriptCompiler::kMaxParserWork);
        startBare(colliding);
        EXPECT_EQ(ScriptBridge::getLastError(), refusedForWork());
        EXPECT_EQ(text("inited"), "nil");
        startBare(distinct);
        EXPECT_EQ(text("inited"), "true") << ScriptBridge::getLastError();
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0);
    }
    // The count reads a string's bytes, however its text writes them.
    const std::string plain = collidingStrings(longest / 3);
    for (const std::string& written : {escaped(plain, "\\97"), escaped(plain, "\\x61"), inLongBrackets(plain)}) {
        ASSERT_TRUE(luaCompiles(written));
        EXPECT_EQ(counted(written), counted(plain));
    }
    expectRunGoesOn();
}
