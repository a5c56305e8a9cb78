// Lua 5.2's constant folding (lcode.c) as far as it decides which numbers
// a function keeps among its constants.

#include "gameplay/scripting/ScriptFolding.h"

#include <cmath>
#include <cstring>

namespace ScriptCompiler::detail {

namespace {

// Past this many, a row is looked at in parts, the part before standing
// for an operand not known: a value folded across two parts is not seen,
// but no more than one a part.
constexpr size_t kLongestRow = 4096;

bool isArithmetic(const Token& token)
{
    return token.kind == Kind::SYMBOL && token.text.size() == 1 && std::strchr("+-*/%^", token.text[0]);
}

// What ends an operand: a minus after it takes one away.
bool endsOperand(const Token& token)
{
    return token.kind == Kind::NAME || token.kind == Kind::NUMBER || token.kind == Kind::STRING || is(token, ")") ||
           is(token, "]") || is(token, "}") || is(token, "...") || is(token, "nil") || is(token, "true") ||
           is(token, "false") || is(token, "end");
}

int leftPriority(char op) { return op == '^' ? 10 : (op == '+' || op == '-') ? 6 : 7; }
int rightPriority(char op) { return op == '^' ? 9 : (op == '+' || op == '-') ? 6 : 7; }

// Lua 5.2's arithmetic on numbers.
double arithmetic(char op, double a, double b)
{
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return a / b;
    case '%':
        return a - std::floor(a / b) * b;
    default:
        return std::pow(a, b);
    }
}

} // namespace

bool is(const Token& token, const char* text)
{
    return (token.kind == Kind::SYMBOL || token.kind == Kind::KEYWORD) && token.text == text;
}

bool callable(const Token& token)
{
    return token.kind == Kind::NAME || token.kind == Kind::STRING || is(token, ")") || is(token, "]") ||
           is(token, "}");
}

// Numerals, arithmetic and parentheses in a row are gathered; anything
// else ends the row, and the values the parser may keep of it are looked
// up among the function's constants.
long Folding::read(const Token& previous, const Token& token, Constants& numbers)
{
    const auto isOperand = [](const Item* item) {
        return item && (item->type == Item::NUMBER || item->type == Item::CLOSE || item->type == Item::UNKNOWN);
    };
    long done = 0;
    if (row.size() >= kLongestRow && isOperand(&row.back()) && isArithmetic(token)) {
        const bool wasTaken = taken;
        done += end(numbers);
        row.push_back({Item::UNKNOWN});
        taken = wasTaken;
    }
    const Item* last = row.empty() ? nullptr : &row.back();
    const bool afterOperand = isOperand(last);
    // A row after an operator takes its first operand from it (x * 2 + 3
    // keeps 2 and 3): then every value of the row may be kept.
    if (row.empty())
        taken = isArithmetic(previous);
    if (token.kind == Kind::NUMBER) {
        row.push_back({Item::NUMBER, 0, token.value});
        return done;
    }
    if (token.kind == Kind::SYMBOL && token.text.size() == 1) {
        const char c = token.text[0];
        if (isArithmetic(token)) {
            if (afterOperand) {
                row.push_back({Item::OPERATOR, c});
                return done;
            }
            if (c == '-' && (last || !endsOperand(previous))) {
                row.push_back({Item::MINUS});
                return done;
            }
        } else if (c == '(' && !afterOperand && !callable(previous)) {
            row.push_back({Item::OPEN});
            ++open;
            return done;
        } else if (c == ')' && open > 0) {
            row.push_back({Item::CLOSE});
            --open;
            return done;
        }
    }
    return done + end(numbers);
}

long Folding::end(Constants& numbers)
{
    if (row.empty())
        return 0;
    constants = &numbers;
    steps = 0;
    size_t at = 0;
    while (at < row.size() && !deep) {
        const size_t from = at;
        keep(folded(at, 0, 0));
        if (at == from)
            ++at;
    }
    row.clear();
    open = 0;
    return steps;
}

// The value of the row's expression from `at` whose operators bind
// tighter than `limit`, as the parser folds it, or none when it is not a
// number the parser knows. The parser keeps a number among its constants
// where it is not folded into another (an operand of an operation it does
// not fold, a whole expression).
std::optional<double> Folding::folded(size_t& at, int limit, int depth)
{
    // Each operand nested costs Lua's parser a level.
    if (depth > deepest)
        deep = true;
    if (at >= row.size() || deep)
        return std::nullopt;
    std::optional<double> value;
    switch (row[at].type) {
    case Item::NUMBER:
        value = row[at++].value;
        break;
    case Item::UNKNOWN:
        ++at;
        break;
    case Item::MINUS: {
        ++at;
        const std::optional<double> operand = folded(at, 8, depth + 1);
        if (operand)
            value = -*operand;
        break;
    }
    case Item::OPEN:
        ++at;
        value = folded(at, 0, depth + 1);
        if (at < row.size() && row[at].type == Item::CLOSE) {
            ++at;
        } else {
            keep(value); // the parenthesis closes after other tokens
            value.reset();
        }
        break;
    default:
        return std::nullopt;
    }
    kept(value);
    while (at < row.size() && row[at].type == Item::OPERATOR && leftPriority(row[at].op) > limit) {
        const char op = row[at++].op;
        const std::optional<double> right = folded(at, rightPriority(op), depth + 1);
        if (value && right && !((op == '/' || op == '%') && *right == 0.0)) {
            value = arithmetic(op, *value, *right);
            kept(value);
        } else {
            keep(value);
            keep(right);
            value.reset();
        }
    }
    return value;
}

// A value the parser keeps among its constants.
void Folding::keep(std::optional<double> value)
{
    if (value)
        steps += constants->number(*value);
}

// A value the parser may keep: if the row took its first operand from the
// operator before it, its other values are kept in ways the row does not
// show.
void Folding::kept(std::optional<double> value)
{
    if (taken)
        keep(value);
}

} // namespace ScriptCompiler::detail
