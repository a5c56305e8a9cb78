// The processor time an arena's script takes the game's thread at start
// (ScriptBridge::start: the state opened, the script compiled and run),
// for scripts whose compile is quadratic in their length, at the longest a
// script may be and at the lengths an arena file let it have before.
// Against two baselines of the same run, interleaved: a bare compile of
// ordinary code of the same length (what any text of that length costs),
// and a bare compile of the same hostile text in a plain state, which is
// what the start did before the compile was bounded. Also the compile at
// the script's deadline without the bound on the length, to show what
// that bound adds: the parser's longest step between two pieces, which is
// measured too at the lengths a script may have. Last, the slowest start a
// script of each kind can have: the longest text whose parser's work is
// within the game's bound on it, with the steps counted for each
// millisecond of its compile.
//
// Run by hand: bench/bench_script_compile
// BENCH_REPEATS sets the number of interleaved rounds (default 11);
// BENCH_SIZES the lengths in KB (default "32 400 900").

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "BenchCommon.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "gameplay/scripting/ScriptCompiler.h"
#include "gameplay/scripting/ScriptLimits.h"
#include "tests/scripting/HostileScripts.h"

namespace {

// Seconds of this thread's processor time a bare compile of the text takes.
double bareCompile(const std::string& text)
{
    lua_State* L = luaL_newstate();
    const double before = ScriptLimits::threadCpuSeconds();
    luaL_loadbufferx(L, text.data(), text.size(), "bench", "t");
    const double spent = ScriptLimits::threadCpuSeconds() - before;
    lua_close(L);
    return spent;
}

// The same in a plain state through the game's compile at the script's
// deadline, without the bound on the length: the deadline alone.
double deadlineAlone(const std::string& text, double cpuSeconds)
{
    lua_State* L = luaL_newstate();
    const double before = ScriptLimits::threadCpuSeconds();
    ScriptCompiler::compile(L, text.data(), text.size(), "bench", cpuSeconds);
    const double spent = ScriptLimits::threadCpuSeconds() - before;
    lua_close(L);
    return spent;
}

// The longest the parser works between two pieces of the text handed over
// as the game hands them (a bare compile).
struct Steps {
    const char* next = nullptr;
    size_t left = 0;
    double last = 0.0, longest = 0.0;
};

const char* nextPiece(lua_State*, void* data, size_t* size)
{
    auto* steps = static_cast<Steps*>(data);
    steps->longest = std::max(steps->longest, ScriptLimits::threadCpuSeconds() - steps->last);
    *size = std::min(steps->left, ScriptCompiler::kPieceBytes);
    const char* piece = steps->left ? steps->next : nullptr;
    steps->next += *size;
    steps->left -= *size;
    steps->last = ScriptLimits::threadCpuSeconds();
    return piece;
}

double longestStep(const std::string& text)
{
    lua_State* L = luaL_newstate();
    Steps steps;
    steps.next = text.data();
    steps.left = text.size();
    steps.last = ScriptLimits::threadCpuSeconds();
    lua_load(L, nextPiece, &steps, "bench", "t");
    lua_close(L);
    return steps.longest;
}

double gameStart(const std::string& text)
{
    const double before = ScriptLimits::threadCpuSeconds();
    ScriptBridge::start(nullptr, text);
    const double spent = ScriptLimits::threadCpuSeconds() - before;
    ScriptBridge::stop();
    return spent;
}

} // namespace

int main()
{
    const int rounds = bench::repeats(11);
    std::vector<size_t> sizes;
    std::istringstream list(std::getenv("BENCH_SIZES") ? std::getenv("BENCH_SIZES") : "32 400 900");
    for (size_t kb = 0; list >> kb;)
        sizes.push_back(kb * 1024);
    struct Case {
        const char* name;
        std::function<std::string(size_t)> make;
    };
    const Case cases[] = {{"nested scopes", hostilescripts::nestedScopes},
                          {"labels and gotos", hostilescripts::labelsAndGotos},
                          {"gotos out of a block", hostilescripts::gotosOutOfABlock},
                          {"forward gotos", hostilescripts::forwardGotos},
                          {"breaks in a loop", hostilescripts::breaksInALoop}};
    std::printf("limit %.0f ms, longest script %zu bytes, %d rounds\n",
                ScriptBridge::getLimits().cpuTimeLimit * 1000.0, ScriptCompiler::kMaxScriptBytes, rounds);
    for (const Case& c : cases) {
        for (size_t size : sizes) {
            const std::string hostile = c.make(size);
            const std::string flat = hostilescripts::flatCode(size);
            std::vector<double> ordinary, before, alone, after, ordinaryStep, step;
            std::string outcome;
            for (int i = 0; i < rounds; ++i) {
                ordinary.push_back(bareCompile(flat) * 1000.0);
                before.push_back(bareCompile(hostile) * 1000.0);
                alone.push_back(deadlineAlone(hostile, ScriptBridge::getLimits().cpuTimeLimit) * 1000.0);
                after.push_back(gameStart(hostile) * 1000.0);
                if (size <= ScriptCompiler::kMaxScriptBytes) {
                    ordinaryStep.push_back(longestStep(flat) * 1000.0);
                    step.push_back(longestStep(hostile) * 1000.0);
                }
                outcome = ScriptBridge::getDroppedErrorCount() ? ScriptBridge::getLastError() : "compiled";
            }
            const std::string name = std::string(c.name) + " " + std::to_string(size / 1024) + " KB";
            bench::report(name + ", before", "ms", ordinary, before);
            bench::report(name + ", deadline alone", "ms", ordinary, alone);
            bench::report(name + ", start", "ms", ordinary, after, "(" + outcome + ")");
            if (!step.empty())
                bench::report(name + ", longest step", "ms", ordinaryStep, step);
        }
    }
    // The slowest start a script can have: of each kind, the longest text
    // whose parser's work is within the game's bound on it, against
    // ordinary code of its length; and the steps counted for each
    // millisecond its bare compile takes (how well the count follows the
    // parser's real work: the lower, the longer the slowest accepted
    // compile of that kind).
    const Case bounded[] = {cases[0],
                            cases[1],
                            cases[2],
                            cases[3],
                            cases[4],
                            {"a long chain of ands", hostilescripts::andChain},
                            {"ands through tables", hostilescripts::tableChain},
                            {"numbers whose hashes meet", hostilescripts::collidingNumbers},
                            {"a repeat's locals in its until, with commas",
                             [](size_t size) { return hostilescripts::untilCondition(size, ",", 2000); }},
                            {"a repeat's locals in its until, with pluses",
                             [](size_t size) { return hostilescripts::untilCondition(size, "+", 2000); }},
                            {"strings whose hashes meet", hostilescripts::collidingStrings},
                            {"distinct strings", hostilescripts::distinctStrings}};
    double slowest = 0.0;
    std::string slowestName;
    for (const Case& c : bounded) {
        const size_t low = hostilescripts::longestWithinParserWork(c.make);
        const std::string hostile = c.make(low), flat = hostilescripts::flatCode(low);
        const long work =
            ScriptCompiler::parserWork(hostile.data(), hostile.size(), ScriptCompiler::kMaxParserWork).steps;
        std::vector<double> ordinary, after, count, compile;
        std::string outcome;
        for (int i = 0; i < rounds; ++i) {
            ordinary.push_back(gameStart(flat) * 1000.0);
            after.push_back(gameStart(hostile) * 1000.0);
            outcome = ScriptBridge::getDroppedErrorCount() ? ScriptBridge::getLastError() : "compiled";
            const double before = ScriptLimits::threadCpuSeconds();
            ScriptCompiler::parserWork(hostile.data(), hostile.size(), ScriptCompiler::kMaxParserWork);
            count.push_back((ScriptLimits::threadCpuSeconds() - before) * 1000.0);
            compile.push_back(bareCompile(hostile) * 1000.0);
        }
        const double compiled = bench::summarise(compile).median;
        if (compiled > slowest) {
            slowest = compiled;
            slowestName = c.name;
        }
        char extra[240];
        std::snprintf(extra, sizeof extra,
                      "(%zu bytes, %ld steps, counted in %.3f ms, bare compile %.2f ms: %.0f steps a ms; %s)", low, work,
                      bench::summarise(count).median, compiled, compiled > 0 ? work / compiled : 0.0, outcome.c_str());
        bench::report(std::string(c.name) + ", slowest start within the bound", "ms", ordinary, after, extra);
    }
    std::printf("the slowest compile within the bound: %.2f ms (%s, median of %d)\n", slowest, slowestName.c_str(),
                rounds);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
