// An arena's script compiles within the script's processor time, however
// its text is made: one whose compile would hold the game is refused as a
// script with a syntax error is, and the run goes on.

#include "ScriptFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gameplay/scripting/ScriptCompiler.h"

namespace {

constexpr const char* kInit = "function init() inited = true end\n";

// The script, filled up with spaces to `size` bytes.
std::string filled(std::string script, size_t size)
{
    if (script.size() < size)
        script.append(size - script.size(), ' ');
    return script;
}

// Names of one or more letters, never a keyword, never x, y or z.
std::string shortName(size_t i)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr size_t count = sizeof letters - 1;
    std::string name(1, letters[i % count]);
    for (i /= count; i; i /= count)
        name += letters[i % count];
    for (const char* keyword : {"do", "if", "in", "or", "and", "end", "for", "nil", "not"})
        if (name == keyword)
            name += '_';
    return name;
}

// Functions of 199 locals each, nested up to 190 deep in half the text, then
// y = x + x + ... in the innermost: every x is looked up through every
// enclosing function's locals.
std::string nestedScopes(size_t size)
{
    std::string locals = "local ";
    for (size_t i = 0; i < 199; ++i)
        locals += (i ? "," : "") + shortName(i);
    const size_t depth = std::min<size_t>(190, size / 2 / (locals.size() + 14));
    std::string script = kInit;
    for (size_t i = 0; i < depth; ++i)
        script += "function f() " + locals + "\n";
    script += "y=x";
    while (script.size() + 2 + 4 * depth <= size)
        script += "+x";
    script += "\n";
    for (size_t i = 0; i < depth; ++i)
        script += "end\n";
    return filled(script, size);
}

// Labels in a block, then an inner block with gotos out of it to the outer
// block's last label, then the same labels: each label is matched against
// every pending goto, and at the inner block's end every goto against the
// outer block's labels, then moved out one by one. Up to 16,000 labels a
// block and 32,000 gotos (about as many as Lua takes), with longer names
// to fill a larger size.
std::string labelsAndGotos(size_t size)
{
    const size_t labels = std::min<size_t>(16000, size / 40);
    const size_t gotos = std::min<size_t>(32000, size / 14);
    const size_t perLabel = (size - 7 * gotos) / (2 * labels);
    const std::string pad(perLabel > 10 ? perLabel - 10 : 0, 'p');
    std::string block;
    for (size_t i = 0; i < labels; ++i)
        block += "::" + pad + shortName(i) + "::f()";
    std::string script = kInit + block + "do ";
    for (size_t i = 0; i < gotos && script.size() + 7 + block.size() + 9 <= size; ++i)
        script += "goto z ";
    return filled(script + block + "end ::z::", size);
}

// Ordinary code: assignments one after another, then done = true.
std::string flatCode(size_t size)
{
    std::string script = kInit;
    for (int i = 0;; ++i) {
        const std::string line = "v" + std::to_string(i % 100) + " = " + std::to_string(i) + " + 1\n";
        if (script.size() + line.size() + 12 > size)
            break;
        script += line;
    }
    return filled(script + "done = true\n", size);
}

struct Quadratic {
    const char* name;
    std::function<std::string(size_t)> make;
};
const Quadratic kQuadratic[] = {{"nested scopes", nestedScopes}, {"labels and gotos", labelsAndGotos}};

} // namespace

class ScriptCompileTest : public ScriptFixture {
protected:
    static std::string refusedAfter(double seconds)
    {
        char ms[32];
        std::snprintf(ms, sizeof ms, "%g", seconds * 1000.0);
        return std::string("script refused: compiling it took more than its ") + ms + " ms of processor time";
    }
    // Starts the script in a bare run: the game thread's processor time it took.
    double timedStart(const std::string& script)
    {
        const double before = ScriptCompiler::threadCpuSeconds();
        startBare(script);
        return ScriptCompiler::threadCpuSeconds() - before;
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
        // within the script's time (it would take seconds).
        const std::string old = c.make(900 * 1024);
        lua_State* L = ScriptBridge::getState();
        ASSERT_NE(L, nullptr);
        ASSERT_NE(ScriptCompiler::compile(L, old.data(), old.size(), "old", limits.cpuTimeLimit), LUA_OK);
        EXPECT_EQ(lua_tostring(L, -1), refusedAfter(limits.cpuTimeLimit));
        lua_pop(L, 1);
        // Now it is refused for its length, at once.
        EXPECT_LT(timedStart(c.make(900 * 1024)), limits.cpuTimeLimit / 4);
        EXPECT_EQ(ScriptBridge::getLastError(),
                  "script refused: " + std::to_string(900 * 1024) + " bytes, more than the " +
                      std::to_string(ScriptCompiler::kMaxScriptBytes) + " a script may hold");
        EXPECT_EQ(text("inited"), "nil");
        expectRunGoesOn();

        // The longest it may be compiles within the script's time (or is
        // refused at its deadline on a slow machine).
        const std::string longest = c.make(ScriptCompiler::kMaxScriptBytes);
        ASSERT_EQ(longest.size(), ScriptCompiler::kMaxScriptBytes);
        EXPECT_LT(timedStart(longest), limits.cpuTimeLimit * 1.25);
        if (text("inited") != "true") {
            EXPECT_EQ(ScriptBridge::getLastError(), refusedAfter(limits.cpuTimeLimit));
        }
        expectRunGoesOn();

        // On a machine a thousand times slower it misses its deadline: it
        // is refused soon after, as a script with a syntax error is (the
        // frame's time it used may stop the script as well).
        ScriptLimits::Settings slow = limits;
        slow.cpuTimeLimit = limits.cpuTimeLimit / 1000;
        ScriptBridge::setLimits(slow);
        EXPECT_LT(timedStart(longest), slow.cpuTimeLimit + 0.05 * ScriptLimits::kBuildSlowdown);
        EXPECT_EQ(ScriptBridge::getLastError(), refusedAfter(slow.cpuTimeLimit));
        EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 1);
        EXPECT_EQ(text("inited"), "nil");
        expectRunGoesOn();
        ScriptBridge::setLimits(limits);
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
    for (const auto& entry : std::filesystem::directory_iterator(arenas)) {
        if (entry.path().extension() != ".lua")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const std::string script = content.str();
        EXPECT_LT(script.size() * 8, ScriptCompiler::kMaxScriptBytes);
        startBare(script);
        EXPECT_EQ(text("init"), "function") << ScriptBridge::getLastError();
        EXPECT_EQ(ScriptBridge::getLastError().find("script refused"), std::string::npos);
        ++scripts;
    }
    EXPECT_GT(scripts, 0);
}
