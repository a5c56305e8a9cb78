#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include <lua5.2/lualib.h>

#include "ScriptFixture.h"

namespace {

// Hostile arena scripts: each one is started in a bare run, objects spawn
// and frames pass; the game must go on, without crash, hang or escape, and
// what the script did wrong is counted.
class ScriptSandboxTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        ScriptLimits::Settings small;
        small.instructionBudget = 2000000;
        small.memoryLimit = size_t(4) << 20;
        // Time enough for the cases that fill the heap, in every build, the
        // level's start too (an init may fill it).
        small.cpuTimeLimit = 1.0 * ScriptLimits::kBuildSlowdown;
        small.startCpuLimit = small.cpuTimeLimit;
        ScriptBridge::setLimits(small);
    }

    // Runs `calls`, lines of add(...), as a script; what each call of add
    // was given, as text, one space between. A script error fails the test.
    std::string results(const std::string& calls)
    {
        startBare("local r = {}\n"
                  "local function add(...) local t = {...} for i = 1, select('#', ...) do r[#r + 1] = "
                  "tostring(t[i]) end end\n" +
                  calls + "\nresult = table.concat(r, ' ')");
        EXPECT_EQ(ScriptBridge::getLastError(), "");
        return text("result");
    }
};

TEST_F(ScriptSandboxTest, NothingReachesFilesNativeCodeOrBinaryChunks)
{
    startBare(R"(
        -- Everything a script can reach of the libraries, by name.
        local names = {}
        for k, v in pairs(_G) do
          if type(v) ~= 'table' or v == _G then names[#names + 1] = "'" .. k .. "'" end
        end
        for _, lib in ipairs({'string', 'table', 'math', 'package'}) do
          for k in pairs(_G[lib]) do names[#names + 1] = lib .. '.' .. k end
        end
        table.sort(names)
        reachable = table.concat(names, ' ')
        open = {}
        for _, name in ipairs({'dofile', 'loadfile', 'load', 'loadstring', 'module', 'io', 'os', 'debug',
                               'coroutine'}) do
          if _G[name] ~= nil then open[#open + 1] = name end
        end
        if string.dump then open[#open + 1] = 'string.dump' end
        if package.loadlib then open[#open + 1] = 'package.loadlib' end
        if #package.searchers ~= 1 then open[#open + 1] = 'package.searchers' end
        if package.loaders and #package.loaders ~= 1 then open[#open + 1] = 'package.loaders' end
        open = table.concat(open, ' ')
        -- The string metatable and package.loaded share the library tables.
        shared = getmetatable('').__index == string and package.loaded.string == string and ('').dump == nil)");
    EXPECT_EQ(text("open"), "");
    EXPECT_EQ(text("shared"), "true");
    // An allow-list: a name that turns up here must be read for what it
    // can reach before it is let in.
    EXPECT_EQ(text("reachable"),
              "'' '_G' '_VERSION' 'assert' 'collectgarbage' 'error' 'getmetatable' 'ipairs' 'log' 'next' 'pairs' "
              "'pcall' 'print' 'rawequal' 'rawget' 'rawlen' 'rawset' 'require' 'select' 'setmetatable' 'tonumber' "
              "'tostring' 'type' 'unpack' 'xpcall' math.abs math.acos math.asin math.atan math.atan2 math.ceil "
              "math.cos math.cosh math.deg math.exp math.floor math.fmod math.frexp math.huge math.ldexp math.log "
              "math.log10 math.max math.min math.modf math.pi math.pow math.rad math.random math.randomseed "
              "math.sin math.sinh math.sqrt math.tan math.tanh package.config package.cpath package.loaded "
              "package.loaders package.path package.preload package.searchers string.byte string.char string.find "
              "string.format string.gmatch string.gsub string.len string.lower string.match string.rep "
              "string.reverse string.sub string.upper table.concat table.insert table.pack table.remove table.sort "
              "table.unpack");
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0);
}

TEST_F(ScriptSandboxTest, HostileScriptsLeaveTheRunGoingOn)
{
    struct Case {
        const char* name;
        std::string script;
        int halted; // stopped for its budget: 0 no, 1 yes, 2 either
        // Runs after the start, while the script is open.
        std::function<void()> then;
    };
    const std::string endless = "while true do end";
    const Case cases[] = {
        {"loadlib", "package.loadlib('libc.so.6', 'system')", 0, nullptr},
        {"a file probed through the module search", "found = package.searchpath('passwd', '/etc/?')", 0,
         [this] { EXPECT_EQ(text("found"), "nil"); }},

        {"dofile", "dofile('/etc/passwd')", 0, nullptr},
        {"binary chunk through load", "load('\\27Lua\\82\\0')()", 0, nullptr},
        {"binary chunk through loadstring", "loadstring('\\27Lua\\82\\0')()", 0, nullptr},
        {"a C module", "require('io')", 0, nullptr},
        {"a binary chunk as the script", std::string("\x1bLua\x52\0\x01\x04", 8), 0, nullptr},
        {"endless chunk", endless, 1, nullptr},
        {"endless init", "function init() " + endless + " end", 1, nullptr},
        {"endless update", "function update() " + endless + " end", 1, [this] { frames(2); }},
        {"endless callback", "function init() ObjectManager.addSpawnListener(function() " + endless + " end) end",
         1, nullptr},
        {"endless loop in its own pcall",
         "function init() while true do pcall(function() " + endless + " end) end end", 1, nullptr},
        {"endless handler of xpcall",
         "function init() while true do xpcall(function() " + endless + " end, function() " + endless +
             " end) end end",
         1, nullptr},
        {"a __gc that loops", "setmetatable({}, {__gc = function() " + endless + " end})", 0, nullptr},
        {"a __gc that errors", "setmetatable({}, {__gc = function() error('late') end})", 0, nullptr},
        {"a __gc added after setmetatable",
         "local mt = {} t = setmetatable({}, mt) mt.__gc = function() " + endless + " end t = nil collectgarbage() "
         "error('counted')",
         0, nullptr},
        {"backtracking find", "x = ('a'):rep(40):find(('a-'):rep(12) .. 'b')", 1, nullptr},
        {"backtracking match", "x = ('a'):rep(40):match(('a*'):rep(12) .. 'b')", 1, nullptr},
        {"backtracking gsub", "x = ('a'):rep(40):gsub(('.-'):rep(12) .. 'b', '')", 1, nullptr},
        {"backtracking gmatch", "for m in ('a'):rep(40):gmatch(('a?'):rep(30) .. 'b') do end", 1, nullptr},
        {"a long plain find", "x = ('a'):rep(60000):find(('a'):rep(30000) .. 'b', 1, true)", 1, nullptr},
        {"a long balance", "x = ('('):rep(60000):find('%b()')", 1, nullptr},
        {"a 1 GB string", "x = ('x'):rep(2^30)", 2, nullptr},
        {"big copies in a loop", "hog = {} while true do hog[0] = ('x'):rep(60000) end", 1, nullptr},
        {"copies past the longest string", "x = ('x'):rep(60000):rep(2)", 0, nullptr},
        {"empty copies", "x = (''):rep(2^31 - 1)", 1, nullptr},
        {"a long table shifted in a loop",
         "t = {} for i = 1, 60000 do t[i] = i end while true do table.insert(t, 1, table.remove(t)) end", 1,
         nullptr},
        {"full collections in a loop",
         "hog = {} for i = 1, 20000 do hog[i] = {i} end while true do collectgarbage() end", 0, nullptr},
        {"collector steps in a loop",
         "hog = {} for i = 1, 20000 do hog[i] = {i} end while true do collectgarbage('step', 1e9) end", 1, nullptr},
        {"long strings compared in a loop",
         "a = ('x'):rep(60000) b = ('x'):rep(60000) while true do local _ = a == b end", 1, nullptr},
        {"a table past the largest block", "t = {} for i = 1, 1e6 do t[i] = i end", 0, nullptr},
        {"memory filled just under the limit, then a spawn",
         "function init() ObjectManager.addSpawnListener(function(id, name) got = name end) "
         "pcall(function() while true do tail = {tail} end end) end",
         0,
         [this] {
             probe(ObjectType::SENSOR, 0, std::string(300, 'n')).create(&run());
             EXPECT_NE(text("got"), std::string(300, 'n')) << "its name found no memory";
         }},
        {"an erroring __index on the globals",
         "setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end})", 0,
         [this] { frames(2); }},
        {"endless recursion", "local function f() return 1 + f() end f()", 2, nullptr},
        {"an error object that loops in __tostring",
         "error(setmetatable({}, {__tostring = function() " + endless + " end}))", 0, nullptr},
        {"reseeding and drawing the random numbers",
         "math.randomseed(7) for i = 1, 1000 do math.random() end "
         "function update() math.randomseed(7) first = math.random(1, 1000000) for i = 1, 100 do math.random() end "
         "end error('counted')",
         0,
         [this] {
             // The game's numbers, drawn between the script's frames, are
             // those the game's seed gives; the script's own repeat its seed.
             std::srand(20261214);
             std::vector<int> drawn;
             for (int frame = 0; frame < 4; ++frame) {
                 frames(1);
                 drawn.push_back(std::rand());
             }
             const double first = number("first");
             std::srand(20261214);
             for (int k = 0; k < 4; ++k)
                 EXPECT_EQ(drawn[static_cast<size_t>(k)], std::rand());
             EXPECT_TRUE(lua("math.randomseed(7) again = math.random(1, 1000000)"));
             EXPECT_EQ(number("again"), first);
         }},
        {"destroy inside onDestroy",
         "function init() ObjectManager.addSpawnListener(function(id) Object.onDestroy(id, function(i) "
         "destroyed = (destroyed or 0) + 1 Object.destroy(i) end) end) end error('counted')",
         0,
         [this] {
             objects()->destroyObject(ids[0]);
             EXPECT_EQ(number("destroyed"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Processor time, which a busy machine does not stretch.
        const double begun = ScriptLimits::threadCpuSeconds();
        startBare(c.script, {probe(ObjectType::DEBRIS, ObjectTrait::DESTROYABLE, "probe")});
        if (c.then)
            c.then();
        frames(3);
        if (c.halted != 2) {
            EXPECT_EQ(ScriptBridge::isHalted(), c.halted == 1) << ScriptBridge::getLastError();
        }
        EXPECT_GE(ScriptBridge::getDroppedErrorCount(), 1);
        // The run goes on.
        EXPECT_EQ(run().getState(), GameState::PLAYING);
        EXPECT_NE(run().getPlayer(), nullptr);
        EXPECT_GT(run().getFrameSteps(), 0);
        ScriptBridge::stop(); // closing runs nothing the script left behind
        EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 20.0);
    }
}

TEST_F(ScriptSandboxTest, TheGamesOwnBudgetStopsAnEndlessUpdateAtOnce)
{
    ScriptBridge::setLimits(ScriptLimits::Settings());
    startBare("frames = 0 function update() frames = frames + 1 if frames == 3 then while true do end end end");
    const double begun = ScriptLimits::threadCpuSeconds();
    frames(10);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_EQ(number("frames"), 3) << "a stopped script is not called again";
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 1);
    EXPECT_NE(ScriptBridge::getLastError().find("script stopped"), std::string::npos);
    EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 5.0);
}

TEST_F(ScriptSandboxTest, PatternsStillMatchAsLuaDoes)
{
    EXPECT_EQ(results(R"(
        add(('hello world'):find('o w'))
        add(('hello world'):find('l+'))
        add(('hello world'):find('xyz'))
        add(('hello'):find('l', -2))
        add(('a.b'):find('.', 1, true))
        add(('key = value'):match('(%w+)%s*=%s*(%w+)'))
        add(('  trim  '):match('^%s*(.-)%s*$'))
        add(('f(a(b)c)d'):match('%b()'))
        add(('THE (quick) fox'):find('%f[%a]%a+%f[%A]', 5))
        add(('abc'):match('()b()'))
        add(('hello'):gsub('l', 'L'))
        add(('hello world'):gsub('(%w+)', '<%1>'))
        add(('abc'):gsub('%w', {a = 1, b = false}))
        add(('abc'):gsub('', '-'))
        add(('x=1, y=2'):gsub('(%w+)=(%w+)', function(k, v) return v .. k end))
        add(('abab'):gsub('ab', 'X', 1))
        add(('aaa'):match('(a)%1'))
        local words = {}
        for w in ('one two  three'):gmatch('%a+') do words[#words + 1] = w end
        add(table.concat(words, ','))
        for k, v in ('a=1,b=2'):gmatch('(%w)=(%w)') do add(k .. v) end
        add(pcall(string.find, 'a', '[a'))
        add(pcall(string.gsub, 'a', 'a', '%2')))"),
              "5 7 3 4 nil 4 4 2 2 key value trim (a(b)c) 6 10 2 3 heLLo 2 <hello> <world> 2 1bc 3 -a-b-c- 4 "
              "1x, 2y 2 Xab 1 a one,two,three a1 b2 false malformed pattern (missing ']') false invalid capture "
              "index");
}

TEST_F(ScriptSandboxTest, LibraryWorkThatRunsNoInstructionsIsChargedToTheBudget)
{
    // With the processor-time limit out of the way, only the budget can
    // stop these: each is one call into the library per frame.
    ScriptLimits::Settings limits = ScriptBridge::getLimits();
    limits.cpuTimeLimit = 1e6;
    ScriptBridge::setLimits(limits);
    const std::string longStrings = "s = ('a'):rep(60000) t = {} for i = 1, 2000 do t[i] = s end ";
    const std::string numbers = "t = {} for i = 1, 60000 do t[i] = i + 0.5 end ";
    const std::string words = "t = {} for i = 1, 60000 do t[i] = 'abcdefgh' end ";
    const std::string cases[] = {
        longStrings + "function update() table.sort(t) end",
        longStrings + "function update() table.sort(t, function(a, b) return a < b end) end",
        numbers + "function update() s = table.concat(t, ',') end",
        words + "function update() s = table.concat(t) end",
        // (Refused allocations in a loop no longer make Lua collect the
        // heap each time: the collector never runs by itself. Calls on a
        // full heap are among the hostile library work below.)
    };
    for (const std::string& script : cases) {
        SCOPED_TRACE(script);
        const double begun = ScriptLimits::threadCpuSeconds();
        startBare(script);
        frames(3);
        // Stopped soon, not after the budget's worth of uncharged work.
        EXPECT_LT(ScriptLimits::threadCpuSeconds() - begun, 5.0);
        EXPECT_TRUE(ScriptBridge::isHalted());
        EXPECT_NE(ScriptBridge::getLastError().find("script stopped"), std::string::npos)
            << ScriptBridge::getLastError();
    }
}

TEST_F(ScriptSandboxTest, SortConcatAndPositionsWorkAsLuaHasThemWithAbsurdNumbersHeldAtTheLimits)
{
    EXPECT_EQ(results(R"(
        local function sorted(t, f) table.sort(t, f) return table.concat(t, ',') end
        add(sorted({5, 2, 8, 1, 9, 3}))
        add(sorted({'pear', 'apple', 'fig', 'apple'}))
        add(sorted({3, 1, 2}, function(a, b) return a > b end))
        add(sorted({}), sorted({7}))
        local big, inOrder = {}, true
        for i = 1, 1000 do big[i] = (i * 7919) % 1009 end
        table.sort(big)
        for i = 2, #big do inOrder = inOrder and big[i - 1] <= big[i] end
        add(inOrder)
        -- An order function that contradicts itself leaves every element in place.
        local mixed, sum = {4, 1, 3, 2, 5}, 0
        table.sort(mixed, function() return true end)
        for _, v in ipairs(mixed) do sum = sum + v end
        add(#mixed, sum)
        add(pcall(table.sort, {1, 'x'}))
        add((pcall(table.sort, {}, 5)))
        add(table.concat({1, 2.5, 'x'}, '-'), table.concat({'a', 'b', 'c'}, ',', 2, 3))
        add(table.concat({'a'}, ',', 3, 2) == '', table.concat({}, 'x', 1, 0) == '')
        add(pcall(table.concat, {1, {}}))
        add((pcall(table.concat, {'a', 'b'}, '', 1, 1e300)))
        add(('abc'):find('b', 1e300))
        add(('abc'):find('b', -1e300))
        add(('abc'):gsub('b', 'x', 1e300))
        add(('abc'):gsub('b', 'x', -1e300)))"),
              "1,2,3,5,8,9 apple,apple,fig,pear 3,2,1  7 true 5 15 false attempt to compare number with string "
              "false 1-2.5-x b,c true true false invalid value (table) at index 2 in table for 'concat' false nil 2 2 "
              "axc 1 abc 0");
}

TEST_F(ScriptSandboxTest, CollectgarbageKeepsOnlyCountAndAStepAndTheCollectorStillFreesGarbage)
{
    startBare(R"(
        kb = collectgarbage('count')
        step = collectgarbage('step', 10)
        refused = {}
        for _, option in ipairs({'collect', 'stop', 'restart', 'setpause', 'setstepmul', 'isrunning',
                                 'generational', 'incremental'}) do
          if not pcall(collectgarbage, option, 100) then refused[#refused + 1] = option end
        end
        refused = table.concat(refused, ' ')
        none = pcall(collectgarbage))");
    EXPECT_EQ(ScriptBridge::getLastError(), "");
    EXPECT_GT(number("kb"), 1.0);
    EXPECT_EQ(text("step"), "false");
    EXPECT_EQ(text("refused"), "collect stop restart setpause setstepmul isrunning generational incremental");
    EXPECT_EQ(text("none"), "false");
    // The game collects between frames and as the script allocates: a
    // script that makes garbage all the time never runs out of memory.
    ASSERT_TRUE(lua("function update() for i = 1, 300 do local t = {i, tostring(i) .. 'x'} end end"));
    frames(300);
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
    EXPECT_LT(ScriptLimits::memoryInUse(), size_t(2) << 20);
    ASSERT_TRUE(lua("local junk = {} for i = 1, 100000 do junk[i % 100 + 1] = {i} end"));
    EXPECT_LT(ScriptLimits::memoryInUse(), size_t(2) << 20);
}

TEST_F(ScriptSandboxTest, PrintGoesToTheLogOneShortLineAtATimeAndNotWithoutEnd)
{
    startBare("big = ('x'):rep(60000) function shout(n) for i = 1, n do print(big, i) end end");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(lua("print('a', nil, true, 1.5) print('bell\\7 esc\\27[2J', setmetatable({}, {__tostring = "
                    "function() return 'mine' end}))"));
    ASSERT_TRUE(lua("shout(100)"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "") << "nothing on standard output";
    std::istringstream lines(err);
    std::vector<std::string> printed;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Script: ", 0) == 0)
            printed.push_back(line);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed[0], "Script: a\tnil\ttrue\t1.5");
    EXPECT_EQ(printed[1], "Script: bell? esc?[2J\tmine");
    EXPECT_EQ(printed[2], "Script: " + std::string(200, 'x') + "...");
    // Twenty lines a second: the flood is cut short, whatever the pace of the machine.
    EXPECT_LE(printed.size(), 20u * static_cast<size_t>(1 + std::ceil(seconds)));
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0);
}

TEST_F(ScriptSandboxTest, AScriptIsNotStoppedForTimeTheGameDidNotRun)
{
    // A busy machine, or a game stopped and resumed: the wall clock runs
    // on while the script gets no processor time.
    ScriptLimits::Settings limits = ScriptBridge::getLimits();
    limits.cpuTimeLimit = 0.2;
    ScriptBridge::setLimits(limits);
    startBare("function update() wait() local x = 0 for i = 1, 5000 do x = x + i end done = (done or 0) + 1 end");
    lua_register(ScriptBridge::getState(), "wait", [](lua_State*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 0;
    });
    frames(2);
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
    EXPECT_EQ(number("done"), 2);
}

} // namespace

TEST_F(ScriptSandboxTest, HostileLibraryWorkEndsEveryCallWithinItsProcessorTime)
{
    // The game's own limits: the point is that one call from the game into
    // the script ends within its processor time, whatever the script hands
    // the library or the virtual machine.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    const double limit = ScriptBridge::getLimits().cpuTimeLimit;
    const std::string longest = std::to_string(ScriptLimits::kLongestString);
    const std::string lyingLength = "t = setmetatable({}, {__len = function() return 2^31 - 2 end}) ";
    // Small tables, near a million of them, up to the memory limit, a few
    // frames' worth at a time, then a loop.
    const auto onFullHeap = [](const std::string& loop) {
        return "hog = {} function update() if not full then full = not pcall(function() for k = 1, 40 do "
               "local t = {} hog[#hog + 1] = t for j = 1, 4000 do t[j] = {} end end end) return end "
               "while true do " +
               loop + " end end";
    };
    const std::string cases[] = {
        // Lua turns these counts into 2^31 - 1 copies of the empty text.
        "function update() s = string.rep('', -2147483649) end",
        "function update() s = string.rep('', '-2147483649') end",
        "function update() s = (''):rep(2^32 + 2^31 - 1, '') end",
        // The library shifts #t slots, whatever the table holds.
        lyingLength + "function update() table.insert(t, 1, 'x') end",
        lyingLength + "function update() table.remove(t, 1) end",
        // A length that is small when the charge reads it and huge when
        // the shift does.
        "local n = 0 t = setmetatable({}, {__len = function() n = n + 1 return n % 2 == 1 and 0 or 2^31 - 2 end}) "
        "function update() table.insert(t, 1, 'x') table.remove(t, 1) end",
        // One instruction of the virtual machine over a long value.
        "a = ('\\0'):rep(30e6) b = ('\\0'):rep(30e6) function update() while true do local _ = a < b end end",
        "a = ('\\0'):rep(" + longest + ") b = ('\\0'):rep(" + longest +
            ") function update() while true do local _ = a < b end end",
        "a = ('\\0'):rep(" + longest + ") b = a:sub(2) .. '\\0' function update() while true do local _ = a <= b end end",
        "s = (' '):rep(30e6) function update() while true do local _ = tonumber(s) end end",
        "s = (' '):rep(" + longest + ") function update() while true do local _ = tonumber(s) end end",
        "t = {} pcall(function() for i = 1, 2^22 do t[i] = true end end) for i = 1, #t do t[i] = nil end "
        "function update() while true do local _ = next(t) end end",
        "t = {} pcall(function() for i = 1, 2^22 do t[i .. ''] = true end end) for k in pairs(t) do t[k] = nil end "
        "function update() while true do local _ = next(t) end end",
        // Library work over long values.
        "s = ('\\0'):rep(30e6) t = {} for i = 1, 12 do t[i] = s end function update() table.sort(t) end",
        "s = ('\\0'):rep(" + longest + ") t = {} for i = 1, 3000 do t[i] = s end function update() table.sort(t) end",
        // Every refused allocation makes Lua collect the whole heap first.
        onFullHeap("pcall(function() return {} end)"),
        onFullHeap("pcall(string.rep, 'x', 100)"),
    };
    for (const std::string& script : cases) {
        SCOPED_TRACE(script);
        double before = ScriptLimits::threadCpuSeconds();
        startBare(script);
        double longestCall = ScriptLimits::threadCpuSeconds() - before;
        for (int i = 0; i < 12 && !ScriptBridge::isHalted(); ++i) {
            before = ScriptLimits::threadCpuSeconds();
            frames(1);
            longestCall = std::max(longestCall, ScriptLimits::threadCpuSeconds() - before);
        }
        // The limit is looked at between instructions: one instruction, or
        // one step of the library, may run past it, never for long.
        EXPECT_LT(longestCall, limit * 1.5);
        std::printf("%6.3f s of processor time in the longest call, then: %s\n", longestCall,
                    ScriptBridge::getLastError().c_str());
        EXPECT_GE(ScriptBridge::getDroppedErrorCount(), 1) << "each ends in an error";
        EXPECT_EQ(run().getState(), GameState::PLAYING);
        ScriptBridge::stop();
    }
}

constexpr double kSlowdown = ScriptLimits::kBuildSlowdown;

TEST_F(ScriptSandboxTest, AScriptOverItsFrameBudgetInMostOfTheLastSecondIsStopped)
{
    // The frame rule alone: the window's limit out of the way.
    ScriptLimits::Settings limits;
    limits.windowCpuBudget = 1e9;
    // On the test's clock a heavy frame takes 3 ms, a light one 1 ms,
    // against a budget of 2 ms, whatever the machine and the build; ten
    // stun callbacks take a tenth of a heavy frame each.
    const double budget = 0.002;
    const std::string heavy = "use(0.003)";
    const std::string light = "use(0.001)";
    const auto heavyWhen = [&](const std::string& when) {
        return "n = 0 function update() n = n + 1 if " + when + " then " + heavy + " else " + light + " end end";
    };
    struct Case {
        const char* name;
        std::string script;
        int frames;
        int stunsPerFrame;
        bool stopped;
        // End to end, on this thread's own processor clock, against this
        // budget (0: the game's own).
        bool threadClock = false;
        double threadBudget = 0.0;
    };
    const Case cases[] = {
        // 8 million instructions a frame take many times 2 ms on any
        // machine, and stay within a frame's limits.
        {"a heavy update, on the thread's clock",
         "n = 0 function update() n = n + 1 local x = 0 for i = 1, 4e6 do x = x + i end end", 40, 0, true, true,
         budget},
        // A hundred take a small part of the game's own budget in any build.
        {"a light update, on the thread's clock",
         "n = 0 function update() n = n + 1 local x = 0 for i = 1, 100 do x = x + i end end", 100, 0, false, true},
        {"heavy callbacks, a light update",
         "n = 0 function init() ObjectManager.addSpawnListener(function(id) Object.onStun(id, function() "
         "use(0.0003) end) end) end function update() n = n + 1 end",
         40, 10, true},
        {"a light update", "n = 0 function update() n = n + 1 " + light + " end", 100, 0, false},
        // A light frame does not wipe the count.
        {"a light frame every 20th", heavyWhen("n % 20 ~= 0"), 60, 0, true},
        {"heavy in 29 frames of 30", heavyWhen("n % 30 ~= 0"), 60, 0, true},
        {"heavy in 2 frames of 3", heavyWhen("n % 3 ~= 0"), 60, 0, true},
        // Fewer than half of the frames is not more than half (exactly
        // half is in the clock tests).
        {"heavy in 2 frames of 5", heavyWhen("n % 5 < 2"), 120, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        limits.frameCpuBudget =
            !c.threadClock ? budget : c.threadBudget > 0.0 ? c.threadBudget : ScriptLimits::Settings().frameCpuBudget;
        ScriptBridge::setLimits(limits);
        if (c.threadClock)
            useThreadClock();
        else
            useTestClock();
        startBare(c.script, {probe(ObjectType::DRONE, ObjectTrait::STUNABLE, "drone")});
        for (int i = 0; i < c.frames; ++i) {
            for (int k = 0; k < c.stunsPerFrame; ++k)
                objects()->notifyActionListeners(&GameObjectActionListener::onStunned, ids[0], 0.5f);
            frames(1);
        }
        EXPECT_EQ(ScriptBridge::isHalted(), c.stopped);
        if (c.stopped) {
            // More than 30 frames over, within the first second of play
            // (the first frame, with the start, is no frame of play).
            EXPECT_GE(number("n"), 32);
            EXPECT_LE(number("n"), 60);
        } else {
            EXPECT_EQ(number("n"), c.frames);
        }
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
        // The run goes on without it.
        EXPECT_EQ(run().getState(), GameState::PLAYING);
        EXPECT_GT(run().getFrameSteps(), 0);
    }
}

TEST_F(ScriptSandboxTest, AScriptHeavyInFewFramesIsStoppedByItsTimeOverTheLastSecond)
{
    // Each heavy frame stays far from its deadline and the heavy frames are
    // too few for the count of frames over budget, yet together they hold
    // every second of play back: the time over the last frames stops it.
    // The window's time is set low so the cases stay short in every build;
    // on the test's clock a heavy frame takes 20 ms, whatever the machine
    // and the build.
    ScriptLimits::Settings limits;
    limits.windowCpuBudget = 0.05;
    limits.frameCpuBudget = 0.004;
    const auto heavyWhen = [&](const std::string& when, const std::string& heavy = "use(0.02)") {
        return "n = 0 function update() n = n + 1 if " + when + " then " + heavy + " end end";
    };
    struct Case {
        const char* name;
        std::string script;
        bool stopped;
        bool threadClock = false;
    };
    const Case cases[] = {
        // End to end, on this thread's own processor clock: 2 million
        // instructions take well over 3 ms on any machine, 30 of them in a
        // second many times the window's time.
        {"heavy every other frame, on the thread's clock",
         heavyWhen("n % 2 == 0", "local x = 0 for i = 1, 1e6 do x = x + i end"), true, true},
        {"heavy every other frame", heavyWhen("n % 2 == 0"), true},
        {"heavy in 5 frames of 30", heavyWhen("n % 6 == 0"), true},
        // 0.8 ms in every frame: 48 ms a second, within the window's 50.
        {"light in every frame", heavyWhen("true", "use(0.0008)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptBridge::setLimits(limits);
        if (c.threadClock)
            useThreadClock();
        else
            useTestClock();
        startBare(c.script);
        for (int frame = 1; frame <= 60; ++frame)
            frames(1);
        EXPECT_EQ(ScriptBridge::isHalted(), c.stopped) << ScriptBridge::getLastError();
        EXPECT_LT(ScriptLimits::worstFrameCpuSeconds(), limits.cpuTimeLimit * 0.9) << "no frame reached its deadline";
        EXPECT_LT(ScriptLimits::mostFramesOverInWindow(), 31) << "too few frames over budget for the count";
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << ScriptBridge::getLastError();
        EXPECT_EQ(run().getState(), GameState::PLAYING);
        ScriptBridge::stop();
    }
}

TEST_F(ScriptSandboxTest, NoHostileFrameHoldsTheGameForLongAndAHeavyScriptStopsWithinASecondOfPlay)
{
    // The game's own limits. Each case plays a second of frames; a frame's
    // script time is the processor time of the game's calls into it, the
    // events of the frame included.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    // About half a millisecond a comparison (two strings of zero bytes
    // compared piece by piece, in the library, as fast in every build),
    // one instruction each: 740 of them make the 0.37 s of work a frame,
    // far under the instruction budget; as many times more as the build's
    // limits are wider.
    const std::string zeros = "a = ('\\0'):rep(65000) b = ('\\0'):rep(65000) "
                              "function heavy(n) for i = 1, n * " +
                              std::to_string(static_cast<int>(kSlowdown)) +
                              " do local _ = a < b end end ";
    // Long keys of one length that differ only in bytes the string hash
    // does not sample, near the end: one lookup compares each of them
    // almost to its end, and a table that is its own __index repeats the
    // lookup a hundred times in one instruction. As many as memory holds.
    const std::string collidingKeys =
        "T = {} T.__index = T setmetatable(T, T) "
        "local function key(i) return ('x'):rep(64990) .. string.format('%08d', i) .. 'yy' end "
        "n = 0 probe = key(999999) local function lookup() return T[probe] end "
        "function update() if not full then full = not pcall(function() for k = 1, 10 do n = n + 1 T[key(n)] = n end "
        "end) return end for i = 1, 1000 do pcall(lookup) end end";
    // Four weak-keyed tables, each key's value the key stored before it.
    const std::string weakChain =
        "for t = 1, 4 do local prev = {} for i = 1, 16384 do local k = {} W[t][k] = prev prev = k end end ";
    struct Case {
        const char* name;
        std::string script;
        int sensorCallsPerFrame; // inside-area events sent each frame
        bool stopped;            // else the script goes on, cut where it did wrong
    };
    const Case cases[] = {
        {"weak-keyed chains", "W = {} for t = 1, 4 do W[t] = setmetatable({}, {__mode = 'k'}) end " + weakChain, 0,
         false},
        // Built over 16 frames, then made weak, then collected in steps.
        {"weak-keyed chains, __mode given after setmetatable",
         "mt = {} W = {} prev = {} for t = 1, 4 do W[t] = setmetatable({}, mt) prev[t] = {} end built = 0 "
         "function update() if built < 16384 then pcall(function() for t = 1, 4 do local p = prev[t] "
         "for i = 1, 1024 do local k = {} W[t][k] = p p = k end prev[t] = p end end) built = built + 1024 "
         "if built >= 16384 then mt.__mode = 'k' end return end "
         "collectgarbage('step', 1024) for i = 1, 1000 do local t = {i} end end",
         0, false},
        {"colliding long keys", collidingKeys, 0, true},
        {"many heavy callbacks in one frame",
         zeros + "n = 0 function init() ObjectManager.addSpawnListener(function(id) for k = 1, 40 do "
                 "Object.onInsideArea(id, function() if n % 2 == 1 then heavy(500) end end) end end) end "
                 "function update() n = n + 1 end",
         1, true},
        {"heavy every other frame", zeros + "n = 0 function update() n = n + 1 if n % 2 == 0 then heavy(740) end end",
         0, true},
        {"heavy in 29 frames of 30",
         zeros + "n = 0 function update() n = n + 1 if n % 30 ~= 0 then heavy(740) end end", 0, true},
    };
    const double limit = ScriptLimits::Settings().cpuTimeLimit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double before = ScriptLimits::threadCpuSeconds();
        startBare(c.script, {probe(ObjectType::SENSOR, 0, "sensor")});
        const double start = ScriptLimits::threadCpuSeconds() - before;
        double worst = 0.0;
        int stoppedAt = 0;
        for (int frame = 1; frame <= 60; ++frame) {
            before = ScriptLimits::threadCpuSeconds();
            for (int k = 0; k < c.sensorCallsPerFrame; ++k)
                objects()->notifyActionListeners(&GameObjectActionListener::onInsideArea, ids[0],
                                                 static_cast<int>(run().getPlayerId()));
            frames(1);
            worst = std::max(worst, ScriptLimits::threadCpuSeconds() - before);
            if (!stoppedAt && ScriptBridge::isHalted())
                stoppedAt = frame;
        }
        std::printf("%-52s start %6.3f s, worst frame %6.3f s, %s\n", c.name, start, worst,
                    stoppedAt ? ("stopped in frame " + std::to_string(stoppedAt)).c_str() : "not stopped");
        // The frame's deadline, then one instruction or library call at most.
        EXPECT_LT(start, limit + kOneInstruction);
        EXPECT_LT(worst, limit + kOneInstruction);
        EXPECT_EQ(ScriptBridge::isHalted(), c.stopped) << ScriptBridge::getLastError();
        if (c.stopped) {
            EXPECT_GT(stoppedAt, 0);
            // Cut at the frame's deadline, not before (a frame's own
            // processor time and the test's reading of it start a little
            // apart, and a heavy case may meet the time over the last
            // frames first, near its deadline).
            EXPECT_GE(std::max(start, worst), limit * 0.75) << "cut at the frame's deadline, not before";
        }
        EXPECT_EQ(run().getState(), GameState::PLAYING);
        ScriptBridge::stop();
    }
}

TEST_F(ScriptSandboxTest, WeakTablesAreRefusedAndAModeGivenLaterIsTakenAway)
{
    startBare("ok, err = pcall(setmetatable, {}, {__mode = 'k'}) "
              "mt = {} t = setmetatable({}, mt) mt.__mode = 'k' t[{}] = 1 "
              "s = getmetatable('') s.__mode = 'v' "
              "function update() collectgarbage('step', 100) local n = 0 for _ in pairs(t) do n = n + 1 end "
              "kept = n mode = tostring(mt.__mode) .. tostring(s.__mode) end");
    EXPECT_EQ(text("ok"), "false");
    EXPECT_NE(text("err").find("__mode"), std::string::npos);
    frames(2);
    EXPECT_EQ(ScriptBridge::getLastError(), "");
    EXPECT_EQ(text("mode"), "nilnil");
    EXPECT_EQ(number("kept"), 1) << "the key is strongly held: the table is no weak table";
}

// What a chunk returns, as text, or its error message.
std::string outcome(lua_State* L, const std::string& code)
{
    std::string result;
    if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
        result = std::string("error: ") + (lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?");
    else
        result = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : luaL_typename(L, -1);
    lua_settop(L, 0);
    return result;
}

TEST_F(ScriptSandboxTest, TheGamesTableFunctionsAndRepAgreeWithPlainLua)
{
    // Fully ordered data and the arguments Lua refuses: the same results
    // and the same errors as the library's own functions.
    const std::string show = R"(
        local function show(t)
          local parts = {}
          for k, v in pairs(t) do parts[#parts + 1] = tostring(k) .. '=' .. tostring(v) end
          table.sort(parts)
          return table.concat(parts, ' ')
        end
        local function try(f, ...) local r = {pcall(f, ...)} for i = 1, #r do r[i] = tostring(r[i]) end
          return table.concat(r, ',') end
    )";
    const char* cases[] = {
        // insert
        "local t = {1, 2, 3} table.insert(t, 4) return show(t)",
        "local t = {1, 2, 3} table.insert(t, 1, 'a') table.insert(t, 3, 'b') table.insert(t, #t + 1, 'c') return show(t)",
        "local t = {} table.insert(t, 'x') table.insert(t, 1, 'y') return show(t)",
        "local t = {1, 2} table.insert(t, '2', 'n') table.insert(t, 2.75, 'f') return show(t)",
        "local t = {1, 2} table.insert(t, 2, nil) return show(t)",
        "return try(table.insert, {1, 2}, 0, 'x')",
        "return try(table.insert, {1, 2}, 4, 'x')",
        "return try(table.insert, {1, 2}, -1, 'x')",
        "return try(table.insert, {1, 2}, 1, 'x', 'y')",
        "return try(table.insert, {1, 2})",
        "return try(table.insert, nil, 1)",
        "return try(table.insert, 'text', 1)",
        "return try(table.insert, {}, 'one', 'x')",
        "return try(table.insert, {}, {}, 'x')",
        "local t = setmetatable({}, {__len = function() return 3 end}) table.insert(t, 'x') table.insert(t, 2, 'y') "
        "return show(t)",
        "return try(table.insert, setmetatable({}, {__len = function() return 'many' end}), 'x')",
        "return try(table.insert, setmetatable({}, {__len = function() error('no length') end}), 'x')",
        "local t = setmetatable({}, {__newindex = error, __index = error}) table.insert(t, 'x') return show(t)",
        // remove
        "local t = {1, 2, 3} local r = table.remove(t) return tostring(r) .. ' ' .. show(t)",
        "local t = {1, 2, 3} local r = table.remove(t, 1) return tostring(r) .. ' ' .. show(t)",
        "local t = {1, 2, 3} local r = table.remove(t, 2) return tostring(r) .. ' ' .. show(t)",
        "local t = {1, 2, 3} local r = table.remove(t, 4) return tostring(r) .. ' ' .. show(t)",
        "local t = {} local r = table.remove(t) return tostring(r) .. ' ' .. show(t)",
        "local t = {[0] = 'zero'} local r = table.remove(t) return tostring(r) .. ' ' .. show(t)",
        "local t = {1, 2, 3} local r = table.remove(t, '1') return tostring(r) .. ' ' .. show(t)",
        "return try(table.remove, {1, 2, 3}, 0)",
        "return try(table.remove, {1, 2, 3}, 5)",
        "return try(table.remove, {1, 2, 3}, -1)",
        "return try(table.remove, {}, 1)",
        "return try(table.remove, {}, -1)",
        "return try(table.remove, nil)",
        "return try(table.remove, {1}, 'first')",
        "local t = setmetatable({1, 2}, {__len = function() return 4 end}) local r = table.remove(t, 1) "
        "return tostring(r) .. ' ' .. show(t)",
        // sort, of distinct values
        "local t = {5, 2, 8, -1, 9.5, 3} table.sort(t) return table.concat(t, ',')",
        "local t = {'pear', 'apple', 'fig', 'Zed', ''} table.sort(t) return table.concat(t, ',')",
        "local t = {3, 1, 2, 7} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',')",
        "local t = {} for i = 1, 500 do t[i] = (i * 7919) % 1009 end table.sort(t) return table.concat(t, ',')",
        "local t = {'a\\0c', 'a\\0b', 'a', 'a\\0'} table.sort(t) return (table.concat(t, '|'):gsub('%z', '0'))",
        "local t = {} table.sort(t) table.sort(t, nil) return show(t)",
        // Which pair is compared first is the sort's own business.
        "local ok, e = pcall(table.sort, {1, 'x'}) return tostring(ok) .. ' ' .. e:match('attempt to compare')",
        "return try(table.sort, {{}, {}})",
        "return try(table.sort, {3, 2, 1}, 5)",
        "return try(table.sort, nil)",
        "return try(table.sort, {3, 2, 1}, function(a, b) error('no order') end)",
        // concat
        "return table.concat({1, 2.5, 'x'}, '-') .. '|' .. table.concat({'a', 'b', 'c'}, ',', 2, 3)",
        "return table.concat({'a', 'b'}, 3) .. '|' .. table.concat({'a'}, ',', 3, 2) .. '|' .. table.concat({})",
        "return try(table.concat, {1, {}})",
        "return try(table.concat, {'a'}, {})",
        "return try(table.concat, {'a', 'b'}, '', 1, 3)",
        "return try(table.concat, nil)",
        // rep, with the counts Lua takes after its own conversion
        "return ('ab'):rep(3) .. '|' .. ('ab'):rep(3, ', ') .. '|' .. ('ab'):rep(0) .. '|' .. ('ab'):rep(-5)",
        "return #('ab'):rep(2^32 + 3) .. ' ' .. #('ab'):rep('3') .. ' ' .. #('ab'):rep(2.9) .. ' ' .. #('ab'):rep(0/0)",
        "return #('ab'):rep(1e300) .. ' ' .. #('ab'):rep(-1e300) .. ' ' .. #(''):rep(-2^32 + 2)",
        "return try(string.rep, 'x', 'many')",
        "return try(string.rep, 'x')",
        "return try(string.rep, nil, 2)",
        // random, with Lua's argument rules (the numbers are the script's own)
        "local x, y, z = math.random(), math.random(3), math.random(-2, 2) "
        "return tostring(x >= 0 and x < 1 and y >= 1 and y <= 3 and y % 1 == 0 and z >= -2 and z <= 2)",
        "return tostring(math.random(5, 5)) .. ' ' .. tostring(math.random(1))",
        "return try(math.random, 0)",
        "return try(math.random, 3, 2)",
        "return try(math.random, 1, 2, 3)",
        "return try(math.random, 'x')",
        "return try(math.random, 1, {})",
        "return try(math.randomseed)",
        "return try(math.randomseed, 'seed')",
        "return try(math.randomseed, 2^40 + 5)",
    };
    lua_State* plain = luaL_newstate();
    ASSERT_NE(plain, nullptr);
    luaL_openlibs(plain);
    startBare("");
    lua_State* L = ScriptBridge::getState();
    ASSERT_NE(L, nullptr);
    for (const char* code : cases) {
        SCOPED_TRACE(code);
        const std::string chunk = show + code;
        const std::string expected = outcome(plain, chunk);
        ScriptLimits::enter(L);
        const std::string got = outcome(L, chunk);
        ScriptLimits::leave(L);
        EXPECT_EQ(got, expected);
    }
    lua_close(plain);
}

TEST_F(ScriptSandboxTest, NoStringPastTheLongestNorBlockPastTheLargestYetManyStringsFit)
{
    // Time enough for the many strings, and room for them (twice the
    // game's memory limit: its table of interned strings past the largest
    // block takes more strings than the game's limit holds).
    ScriptLimits::Settings limits;
    limits.memoryLimit = size_t(16) << 20;
    limits.instructionBudget = 100000000;
    limits.cpuTimeLimit = 10.0;
    ScriptBridge::setLimits(limits);
    const std::string longest = std::to_string(ScriptLimits::kLongestString);
    const std::string slots = std::to_string(ScriptLimits::kLargestBlock / 16); // a table slot is 16 bytes
    struct Case {
        std::string code;
        const char* error; // null: no error
    };
    const Case cases[] = {
        {"s = ('x'):rep(" + longest + ")", nullptr},
        {"s = ('x'):rep(" + longest + " + 100)", "not enough memory"},
        {"local a = ('x'):rep(" + longest + ") s = a .. a", "not enough memory"},
        {"s = table.concat({('x'):rep(" + longest + "), ('y'):rep(100)})", "not enough memory"},
        {"s = ('x'):rep(1000):rep(100)", "not enough memory"},
        {"t = {} for i = 1, " + slots + " do t[i] = i end", nullptr},
        {"t = {} for i = 1, " + slots + " + 1 do t[i] = i end", "not enough memory"},
        {"t = {} for i = 1, 1e5 do t['k' .. i] = i end", "not enough memory"},
        {"local function deeper(n) return 1 + deeper(n + 1) end deeper(1)", "not enough memory"},
        // Lua's table of interned strings grows past the largest block with
        // the number of strings: 150,000 of them still fit.
        {"keep = {} for i = 1, 150 do local part = {} keep[i] = part for j = 1, 1000 do part[j] = 'n' .. (i * "
         "1000 + j) end end",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        startBare("");
        frames(1); // past the level's start, which has less time
        std::string error;
        const bool ran = lua(c.code, &error);
        if (c.error) {
            EXPECT_FALSE(ran);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_TRUE(ran) << error;
        }
        // A refused allocation is an error like any other: the state goes on.
        EXPECT_TRUE(lua("after = #('x'):rep(100)"));
        EXPECT_EQ(number("after"), 100);
    }
}
