#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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
        small.timeLimit = 1.0;
        ScriptBridge::setLimits(small);
    }
};

TEST_F(ScriptSandboxTest, NothingReachesFilesNativeCodeOrBinaryChunks)
{
    startBare(R"(
        open = {}
        for _, name in ipairs({'dofile', 'loadfile', 'load', 'loadstring', 'module', 'io', 'os', 'debug',
                               'coroutine'}) do
          if _G[name] ~= nil then open[#open + 1] = name end
        end
        if string.dump then open[#open + 1] = 'string.dump' end
        if package.loadlib then open[#open + 1] = 'package.loadlib' end
        if #package.searchers ~= 1 then open[#open + 1] = 'package.searchers' end
        if package.loaders and #package.loaders ~= 1 then open[#open + 1] = 'package.loaders' end
        open = table.concat(open, ' '))");
    EXPECT_EQ(text("open"), "");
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
        {"a long plain find", "x = ('a'):rep(200000):find(('a'):rep(100000) .. 'b', 1, true)", 1, nullptr},
        {"a long balance", "x = ('('):rep(100000):find('%b()')", 1, nullptr},
        {"a 1 GB string", "x = ('x'):rep(2^30)", 2, nullptr},
        {"big copies in a loop", "hog = {} while true do hog[0] = ('x'):rep(1000000) end", 1, nullptr},
        {"empty copies", "x = (''):rep(2^31 - 1)", 1, nullptr},
        {"a long table shifted in a loop",
         "t = {} for i = 1, 100000 do t[i] = i end while true do table.insert(t, 1, table.remove(t)) end", 1,
         nullptr},
        {"full collections in a loop",
         "hog = {} for i = 1, 20000 do hog[i] = {i} end while true do collectgarbage() end", 1, nullptr},
        {"long strings compared in a loop",
         "a = ('x'):rep(500000) b = ('x'):rep(500000) while true do local _ = a == b end", 1, nullptr},
        {"memory filled just under the limit, then a spawn",
         "function init() ObjectManager.addSpawnListener(function(id, name) got = name end) "
         "hog = {} pcall(function() while true do hog[#hog + 1] = ('x'):rep(65536) .. #hog end end) "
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
        const auto begun = std::chrono::steady_clock::now();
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
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(20));
    }
}

TEST_F(ScriptSandboxTest, TheGamesOwnBudgetStopsAnEndlessUpdateAtOnce)
{
    ScriptBridge::setLimits(ScriptLimits::Settings());
    startBare("frames = 0 function update() frames = frames + 1 if frames == 3 then while true do end end end");
    const auto begun = std::chrono::steady_clock::now();
    frames(10);
    EXPECT_TRUE(ScriptBridge::isHalted());
    EXPECT_EQ(number("frames"), 3) << "a stopped script is not called again";
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 1);
    EXPECT_NE(ScriptBridge::getLastError().find("instruction budget"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
}

TEST_F(ScriptSandboxTest, PatternsStillMatchAsLuaDoes)
{
    startBare(R"(
        local r = {}
        local function add(...) local t = {...} for i = 1, select('#', ...) do r[#r + 1] = tostring(t[i]) end end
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
        add(pcall(string.gsub, 'a', 'a', '%2'))
        result = table.concat(r, ' '))");
    EXPECT_EQ(ScriptBridge::getLastError(), "");
    EXPECT_EQ(text("result"),
              "5 7 3 4 nil 4 4 2 2 key value trim (a(b)c) 6 10 2 3 heLLo 2 <hello> <world> 2 1bc 3 -a-b-c- 4 "
              "1x, 2y 2 Xab 1 a one,two,three a1 b2 false malformed pattern (missing ']') false invalid capture "
              "index");
}

} // namespace
