#pragma once

// Scripts whose compile is quadratic in their length, and ordinary code to
// set against them, made to a given size: for the script tests and the
// compile benchmark. Each defines init, which sets inited = true.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "gameplay/scripting/ScriptCompiler.h"

namespace hostilescripts {

inline constexpr const char* kInit = "function init() inited = true end\n";

// The script, filled up with spaces to `size` bytes.
inline std::string filled(std::string script, size_t size)
{
    if (script.size() < size)
        script.append(size - script.size(), ' ');
    return script;
}

// Names of one or more letters, never a keyword, never x, y or z.
inline std::string shortName(size_t i)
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
inline std::string nestedScopes(size_t size)
{
    std::string locals = "local ";
    for (size_t i = 0; i < 199; ++i)
        locals += (i ? "," : "") + shortName(i);
    const size_t depth = std::min<size_t>(190, size / 2 / (locals.size() + 14));
    std::string script = kInit;
    for (size_t i = 0; i < depth; ++i)
        script += "function f() " + locals + "\n";
    script += "y=x";
    while (script.size() + 2 + 1 + 4 * depth <= size)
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
inline std::string labelsAndGotos(size_t size)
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

// Labels in a block, then an inner block of gotos out of it to a label the
// outer block has not reached: cheap one by one, but at the inner block's
// end every goto is matched against every outer label in one step of the
// parser, which no check between two pieces of text can cut short.
inline std::string gotosOutOfABlock(size_t size)
{
    const size_t labels = std::min<size_t>(16000, size / 20);
    const size_t gotos = std::min<size_t>(32000, size / 14);
    std::string script = kInit;
    for (size_t i = 0; i < labels; ++i)
        script += "::" + shortName(i) + "::f()";
    script += "do ";
    for (size_t i = 0; i < gotos && script.size() + 7 + 9 <= size; ++i)
        script += "goto z ";
    return filled(script + "end ::z::", size);
}

// `head`, then `piece` as often as it fits before `tail`, filled up to `size`.
inline std::string repeatedWithin(size_t size, const std::string& head, const std::string& piece,
                                  const std::string& tail)
{
    std::string script = head;
    while (script.size() + piece.size() + tail.size() <= size)
        script += piece;
    return filled(script + tail, size);
}

// Forward gotos in one block, then the one label they go to: the label
// closes each of them in one step of the parser, moving the rest of the
// list down each time; the step comes after the last piece of text.
inline std::string forwardGotos(size_t size) { return repeatedWithin(size, kInit, "goto z ", "::z::"); }

// Breaks in one loop: closed one by one at the loop's end, in one step of
// the parser after the last piece of text.
inline std::string breaksInALoop(size_t size)
{
    return repeatedWithin(size, std::string(kInit) + "while x do ", "break ", "end");
}

// One expression of `and`s: each follows the list of jumps of those
// before it to its end.
inline std::string andChain(size_t size) { return repeatedWithin(size, std::string(kInit) + "x = a", " and a", "\n"); }

// The same chain through tables, whose fields are expressions of their
// own that do not end the chain around them.
inline std::string tableChain(size_t size)
{
    return repeatedWithin(size, std::string(kInit) + "x = a", " and {a;}", "\n");
}

// Numbers whose hashes meet in Lua's tables (the two halves of the bits of
// the number plus one add up the same), in one table: each new one walks
// the chain of all those before it, at every size of the table.
inline std::string collidingNumbers(size_t size)
{
    std::string script = std::string(kInit) + "t = {";
    for (uint32_t i = 1;; ++i) {
        const uint64_t bits = (uint64_t(0x40000000u + 7 * i) << 32) | (0x12345678u - 7 * i);
        double shifted = 0.0;
        std::memcpy(&shifted, &bits, sizeof shifted);
        char numeral[40];
        std::snprintf(numeral, sizeof numeral, "%a,", shifted - 1.0);
        if (script.size() + std::strlen(numeral) + 2 > size)
            break;
        script += numeral;
    }
    return filled(script + "}\n", size);
}

// A repeat of 190 locals whose condition is a table of names, each looked
// up through those locals: {0,x,x,...} with `separator` ",", {0+x+x...}
// with "+"; after `ands` ands of a name (true, so the loop ends at once).
inline std::string untilCondition(size_t size, const char* separator, size_t ands = 0)
{
    std::string script = std::string(kInit) + "x, y = 0, true repeat local ";
    for (size_t i = 0; i < 190; ++i)
        script += (i ? "," : "") + shortName(i);
    script += " until ";
    for (size_t i = 0; i < ands; ++i)
        script += "y and ";
    return repeatedWithin(size, script + "{0", std::string(separator) + "x", "}\n");
}

// `length` bytes of text telling string `i` apart: in the bytes Lua's hash
// of a string leaves out when `colliding` (every such string has the same
// hash, whatever its seed), else in the bytes it reads.
inline std::string sampledString(size_t i, size_t length, bool colliding)
{
    std::string text(length, 'a');
    const size_t step = (length >> 5) + 1;
    // The hash reads the bytes length - 1, length - 1 - step, ...
    for (size_t at = length - (colliding ? 2 : 1); at < length && i; at -= step, i /= 26)
        text[at] = char('a' + i % 26);
    return text;
}

// A table of distinct strings of `length` bytes (more than 31, so that the
// hash leaves bytes out), colliding or not; names (of globals) when
// `quote` is empty.
inline std::string stringsInATable(size_t size, size_t length, bool colliding, const std::string& quote = "'")
{
    std::string script = std::string(kInit) + "t = {";
    for (size_t i = 1;; ++i) {
        const std::string item = quote + sampledString(i, length, colliding) + quote + ",";
        if (script.size() + item.size() + 2 > size)
            break;
        script += item;
    }
    return filled(script + "}\n", size);
}
inline std::string collidingStrings(size_t size) { return stringsInATable(size, 41, true); }
inline std::string distinctStrings(size_t size) { return stringsInATable(size, 41, false); }

// A recorded path: `count` distinct decimals in one table.
inline std::string recordedPath(size_t count)
{
    std::string script = std::string(kInit) + "path = {";
    for (size_t i = 0; i < count; ++i) {
        char numeral[32];
        std::snprintf(numeral, sizeof numeral, "%zu.%02zu,", 40 + (i * 7919) % 1200, (i * 37) % 100);
        script += numeral;
    }
    return script + "}\n";
}

// Set-up calls, each argument with a default.
inline std::string setUpCalls(size_t count)
{
    std::string script = std::string(kInit) + "local function place(x, y, r) end\n";
    for (size_t i = 0; i < count; ++i)
        script += "place(a or 0, b or 0, c or 0)\n";
    return script;
}

// Ordinary code: assignments one after another, then done = true.
inline std::string flatCode(size_t size)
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

// The longest text `make` makes (to within `step` bytes) whose parser's
// work the game lets a script have.
inline size_t longestWithinParserWork(const std::function<std::string(size_t)>& make, size_t step = 16)
{
    size_t low = 64, high = ScriptCompiler::kMaxScriptBytes;
    while (high - low > step) {
        const size_t middle = (low + high) / 2;
        const std::string text = make(middle);
        if (ScriptCompiler::parserWork(text.data(), text.size(), ScriptCompiler::kMaxParserWork)
                .within(ScriptCompiler::kMaxParserWork))
            low = middle;
        else
            high = middle;
    }
    return low;
}

} // namespace hostilescripts
