#pragma once

// Numerals and the arithmetic around them, which Lua's parser folds into
// constants of their own (2 * 3 + x keeps 6): which numbers it keeps among
// a function's constants, for the count of its work (ScriptParserWork.cpp).

#include <cstddef>
#include <optional>
#include <vector>

#include "gameplay/scripting/ScriptConstants.h"
#include "gameplay/scripting/ScriptLexer.h"

namespace ScriptCompiler::detail {

// Whether a token is the symbol or keyword `text`.
bool is(const Token& token, const char* text);
// What a parenthesis after the token calls.
bool callable(const Token& token);

// One function's row of numerals, arithmetic and parentheses being read.
class Folding {
public:
    // Operands nested deeper than this cost Lua's parser more levels than
    // it allows: the row is then too deep to follow.
    explicit Folding(int deepest) : deepest(deepest) {}

    // The token after `previous`: gathered into the row, or else it ends
    // the row. The steps looking up the numbers kept of it.
    long read(const Token& previous, const Token& token, Constants& constants);
    // The row ends: the steps looking up the numbers kept of it.
    long end(Constants& constants);
    // Whether a row was nested too deep to follow.
    bool tooDeep() const { return deep; }

private:
    struct Item {
        enum Type : char { NUMBER, OPERATOR, MINUS, OPEN, CLOSE, UNKNOWN } type;
        char op = 0;
        double value = 0.0;
    };

    std::optional<double> folded(size_t& at, int limit, int depth);
    void keep(std::optional<double> value);
    void kept(std::optional<double> value);

    int deepest;
    std::vector<Item> row;
    int open = 0;
    bool taken = false;
    bool deep = false;
    // While a row ends: where its numbers are kept, and the steps so far.
    Constants* constants = nullptr;
    long steps = 0;
};

} // namespace ScriptCompiler::detail
