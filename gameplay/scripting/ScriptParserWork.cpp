// How much work Lua's parser will do on a script, counted from its text
// before the parser sees it, the same on any machine under any load.
//
// The parser's work grows faster than the text in a few places, each a
// list it goes through one entry at a time:
//  - every name is looked up through the locals in scope and the upvalues
//    of every enclosing function;
//  - a goto is matched against the labels of its block, a label against
//    the labels of its block and against the pending gotos (each goto it
//    closes moves the rest of the list down one place), and at a block's
//    end every pending goto against the enclosing block's labels; a loop's
//    end closes its breaks as a label does;
//  - each `and`, `or` and `elseif` follows a list of jumps to its end;
//  - each new number is hashed into the function's constants, where
//    numbers that differ only in their last bits all meet.
// Each is counted here as the longest it can be (every list gone through
// to its end, every name looked up in every scope), so the count is never
// less than the parser's work, and the count itself goes through the text
// once. Names of one or two scopes the parser would tell apart (a local of
// an expression that ends, a repeat's locals seen by its condition) are
// counted as seen a little longer.

#include "gameplay/scripting/ScriptCompiler.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Upvalues a Lua 5.2 function may have.
constexpr long kMostUpvalues = 255;
// Nested scopes (functions and blocks together) past which Lua's parser
// gives up ("too many syntax levels"): the count stops there too.
constexpr size_t kMostScopes = 250;

enum class Kind { NAME, KEYWORD, NUMBER, STRING, SYMBOL, END };

struct Token {
    Kind kind = Kind::END;
    std::string_view text;
};

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

bool isKeyword(std::string_view word)
{
    static const char* const keywords[] = {"and",   "break",  "do",   "else", "elseif", "end",   "false",
                                           "for",   "function", "goto", "if",   "in",     "local", "nil",
                                           "not",   "or",     "repeat", "return", "then", "true",  "until",
                                           "while"};
    for (const char* keyword : keywords)
        if (word == keyword)
            return true;
    return false;
}

// Lua's tokens, with the text of names, numbers and symbols; strings and
// comments skipped. Stops at a lexical error, where the parser stops too.
class Lexer {
public:
    Lexer(const char* text, size_t size) : at(text), end(text + size) {}

    Token next()
    {
        skipSpaceAndComments();
        Token token;
        if (at >= end)
            return token;
        const char* start = at;
        const char c = *at;
        if (isNameStart(c)) {
            while (at < end && isNameChar(*at))
                ++at;
            token.text = std::string_view(start, static_cast<size_t>(at - start));
            token.kind = isKeyword(token.text) ? Kind::KEYWORD : Kind::NAME;
        } else if (isDigit(c) || (c == '.' && at + 1 < end && isDigit(at[1]))) {
            number();
            token.kind = Kind::NUMBER;
            token.text = std::string_view(start, static_cast<size_t>(at - start));
        } else if (c == '"' || c == '\'') {
            if (!quoted(c))
                return Token();
            token.kind = Kind::STRING;
        } else if (c == '[' && longBracketLevel() >= 0) {
            if (!longBracket())
                return Token();
            token.kind = Kind::STRING;
        } else {
            static const char* const symbols[] = {"...", "..", "==", "~=", "<=", ">=", "::"};
            size_t length = 1;
            for (const char* symbol : symbols) {
                const size_t n = std::strlen(symbol);
                if (static_cast<size_t>(end - at) >= n && std::memcmp(at, symbol, n) == 0) {
                    length = n;
                    break;
                }
            }
            at += length;
            token.kind = Kind::SYMBOL;
            token.text = std::string_view(start, length);
        }
        return token;
    }

private:
    void skipSpaceAndComments()
    {
        while (at < end) {
            const char c = *at;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++at;
            } else if (c == '-' && at + 1 < end && at[1] == '-') {
                at += 2;
                if (at < end && *at == '[' && longBracketLevel() >= 0) {
                    if (!longBracket())
                        at = end;
                } else {
                    while (at < end && *at != '\n' && *at != '\r')
                        ++at;
                }
            } else {
                return;
            }
        }
    }

    void number()
    {
        const bool hex = *at == '0' && at + 1 < end && (at[1] == 'x' || at[1] == 'X');
        if (hex)
            at += 2;
        while (at < end) {
            const char c = *at;
            const bool exponent = hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E');
            if (exponent && at + 1 < end && (at[1] == '+' || at[1] == '-'))
                at += 2;
            else if (isNameChar(c) || c == '.')
                ++at;
            else
                break;
        }
    }

    bool quoted(char quote)
    {
        ++at;
        while (at < end) {
            const char c = *at++;
            if (c == quote)
                return true;
            if (c == '\n' || c == '\r')
                return false;
            if (c == '\\' && at < end)
                ++at; // whatever it escapes, a line break too
        }
        return false;
    }

    // At a '[': the level of the long bracket that opens here, or -1.
    int longBracketLevel() const
    {
        const char* p = at + 1;
        while (p < end && *p == '=')
            ++p;
        return p < end && *p == '[' ? static_cast<int>(p - at - 1) : -1;
    }

    bool longBracket()
    {
        const int level = longBracketLevel();
        at += level + 2;
        while (at < end) {
            if (*at++ != ']')
                continue;
            const char* p = at;
            while (p < end && *p == '=')
                ++p;
            if (p < end && *p == ']' && p - at == level) {
                at = p + 1;
                return true;
            }
        }
        return false;
    }

    const char* at;
    const char* end;
};

using Names = std::unordered_map<std::string_view, long>;

struct Block {
    bool loop = false;
    long locals = 0;
    Names labels;
    Names pending; // gotos of this block (and of blocks inside it) not yet matched, by name
    long pendingCount = 0;
};

// What a `do`, `while`, `for`, `if` or `repeat` opened, and the blocks it
// holds (a function's `end` closes the function when none is open in it).
enum class Opened { DO, LOOP, IF, REPEAT };

struct Construct {
    Opened what;
    int blocks = 0;
    long branches = 0; // of an if: jumps over the branches so far
};

struct Function {
    std::vector<Block> blocks;
    std::vector<Construct> constructs;
    long locals = 0;
    long carried = 0;   // locals of a closed repeat its condition still sees
    long jumps = 0;     // in the expression being read
    int loopHeads = 0;  // while and for still waiting for their do
    std::unordered_set<std::string_view> numbers;
    long openedAt = 0;  // the reference that came before it
    long namesSince = 0; // distinct names referenced since (bounds its upvalues)
};

class Count {
public:
    Count(const char* text, size_t size, long limit) : lexer(text, size), limit(limit)
    {
        functions.emplace_back();
        functions.back().blocks.emplace_back();
    }

    long run()
    {
        Token previous;
        Token token = lexer.next();
        while (token.kind != Kind::END && work <= limit && scopes <= kMostScopes) {
            const Token next = lexer.next();
            step(previous, token, next);
            previous = token;
            token = next;
        }
        return work;
    }

private:
    Function& fn() { return functions.back(); }
    Block& block() { return fn().blocks.back(); }
    static bool is(const Token& token, const char* text) { return token.text == text; }

    void step(const Token& previous, const Token& token, const Token& next)
    {
        if (declaring(previous, token))
            return;
        switch (token.kind) {
        case Kind::NAME:
            name(previous, token, next);
            break;
        case Kind::NUMBER:
            if (fn().numbers.insert(token.text).second)
                work += static_cast<long>(fn().numbers.size());
            break;
        case Kind::KEYWORD:
            keyword(previous, token, next);
            break;
        case Kind::SYMBOL:
            symbol(token);
            break;
        default:
            break;
        }
    }

    // The names a `local`, a for's head, a function's name and its
    // parameters declare: true when the token was one of those.
    bool declaring(const Token& previous, const Token& token)
    {
        switch (heading) {
        case Heading::NONE:
            return false;
        case Heading::LOCALS:
            if (token.kind == Kind::NAME && (is(previous, "local") || is(previous, ","))) {
                ++block().locals;
                ++fn().locals;
                return true;
            }
            if (is(token, ","))
                return true;
            heading = Heading::NONE;
            return false;
        case Heading::FOR:
            if (token.kind == Kind::NAME) {
                ++forNames;
                return true;
            }
            if (is(token, ","))
                return true;
            heading = Heading::NONE;
            return false;
        case Heading::FUNCTION_NAME:
            if (token.kind == Kind::NAME && localFunction) {
                ++block().locals;
                ++fn().locals;
                return true;
            }
            if (is(token, ":"))
                method = true;
            if (is(token, "(")) {
                brackets.push_back('(');
                openFunction();
                heading = Heading::PARAMETERS;
                return true;
            }
            return false; // the name: a lookup and its fields
        case Heading::PARAMETERS:
            if (token.kind == Kind::NAME) {
                ++block().locals;
                ++fn().locals;
            } else if (is(token, ")")) {
                if (!brackets.empty())
                    brackets.pop_back();
                heading = Heading::NONE;
            }
            return true;
        }
        return false;
    }

    void name(const Token& previous, const Token& token, const Token& next)
    {
        if (inLabel) {
            labelName = token.text;
            return;
        }
        // Fields (a.b, a:b), keys of a table ({b = 1}) and the label of a
        // goto are no lookups.
        if (is(previous, ".") || is(previous, ":") || is(previous, "goto"))
            return;
        if ((is(previous, "{") || is(previous, ",") || is(previous, ";")) && is(next, "=") && inTable())
            return;
        reference(token.text);
        // Through every scope's locals and every function's upvalues, then
        // the environment's upvalue (for a global). A function's upvalues
        // are names it used of the functions around it: no more than those
        // have locals (and the environment), nor than the names it used.
        long seen = 0;
        long outer = 0;
        long innermost = 0;
        for (const Function& f : functions) {
            const long own = f.locals + f.carried;
            innermost = own + std::min({kMostUpvalues, f.namesSince, 1 + outer});
            seen += innermost;
            outer += own;
        }
        work += seen + innermost + 1;
    }

    // Counts the name among those each open function may take as an upvalue.
    void reference(std::string_view text)
    {
        ++references;
        auto [entry, fresh] = lastReference.emplace(text, references);
        const long before = fresh ? 0 : entry->second;
        entry->second = references;
        for (auto f = functions.rbegin(); f != functions.rend() && f->openedAt >= before; ++f) {
            if (f->namesSince >= kMostUpvalues)
                break; // and so is every function around it
            ++f->namesSince;
        }
    }

    bool inTable() const { return !brackets.empty() && brackets.back() == '{'; }

    void symbol(const Token& token)
    {
        const std::string_view s = token.text;
        if (s == "(" || s == "[" || s == "{") {
            brackets.push_back(s[0]);
        } else if (s == ")" || s == "]" || s == "}") {
            if (!brackets.empty())
                brackets.pop_back();
        } else if (s == "==" || s == "~=" || s == "<" || s == ">" || s == "<=" || s == ">=") {
            ++fn().jumps;
        } else if (s == "=" || s == ";") {
            endOfExpression();
        } else if (s == "::") {
            endOfExpression();
            if (inLabel)
                label(labelName);
            inLabel = !inLabel;
        }
    }

    void endOfExpression()
    {
        fn().jumps = 0;
        fn().carried = 0;
    }

    void keyword(const Token& previous, const Token& token, const Token& next)
    {
        if (is(token, "and") || is(token, "or")) {
            work += ++fn().jumps;
            return;
        }
        if (is(token, "not") || is(token, "nil") || is(token, "true") || is(token, "false") || is(token, "in"))
            return;
        // A function in an expression: the expression goes on after it.
        if (!is(token, "function"))
            endOfExpression();
        if (is(token, "local")) {
            if (!is(next, "function"))
                heading = Heading::LOCALS;
        } else if (is(token, "function")) {
            heading = Heading::FUNCTION_NAME;
            localFunction = is(previous, "local");
            method = false;
        } else if (is(token, "goto")) {
            if (next.kind == Kind::NAME)
                jump(next.text);
        } else if (is(token, "break")) {
            jump("break");
        } else if (is(token, "for")) {
            ++fn().loopHeads;
            open(Opened::LOOP, 0);
            push(true);
            forNames = 0;
            heading = Heading::FOR;
        } else if (is(token, "while")) {
            ++fn().loopHeads;
        } else if (is(token, "do")) {
            loopBody();
        } else if (is(token, "if")) {
            open(Opened::IF, 0);
        } else if (is(token, "then")) {
            if (inside(Opened::IF))
                push(false);
        } else if (is(token, "elseif") || is(token, "else")) {
            if (inside(Opened::IF)) {
                if (fn().constructs.back().blocks > 0) {
                    pop();
                    --fn().constructs.back().blocks;
                }
                work += ++fn().constructs.back().branches;
                if (is(token, "else"))
                    push(false);
            }
        } else if (is(token, "repeat")) {
            open(Opened::REPEAT, 0);
            push(true);
            push(false);
        } else if (is(token, "until")) {
            if (inside(Opened::REPEAT)) {
                // The condition still sees the body's locals.
                long seen = 0;
                for (size_t i = 0; i < 2 && i < fn().blocks.size(); ++i)
                    seen += fn().blocks[fn().blocks.size() - 1 - i].locals;
                close();
                fn().carried = seen;
            }
        } else if (is(token, "end")) {
            close();
        }
    }

    // A `do`: a block of its own, or a loop's body.
    void loopBody()
    {
        if (fn().loopHeads == 0) {
            open(Opened::DO, 0);
            push(false);
            return;
        }
        --fn().loopHeads;
        if (inside(Opened::LOOP) && fn().constructs.back().blocks == 1) {
            // A for: the block of its three hidden variables and its names.
            push(false);
            block().locals = 3 + forNames;
            fn().locals += 3 + forNames;
        } else {
            open(Opened::LOOP, 0); // a while
            push(true);
        }
        push(false);
    }

    bool inside(Opened what) { return !fn().constructs.empty() && fn().constructs.back().what == what; }

    void open(Opened what, int blocks)
    {
        fn().constructs.push_back({what, blocks, 0});
        ++scopes;
    }

    void push(bool loop)
    {
        fn().blocks.emplace_back();
        fn().blocks.back().loop = loop;
        if (!fn().constructs.empty())
            ++fn().constructs.back().blocks;
        ++scopes;
    }

    // The innermost construct ends, or else the innermost function.
    void close()
    {
        if (fn().constructs.empty()) {
            if (functions.size() > 1) {
                scopes -= fn().blocks.size();
                functions.pop_back();
            }
            return; // else an `end` too many: the parser reports it
        }
        const Construct done = fn().constructs.back();
        fn().constructs.pop_back();
        --scopes;
        for (int i = 0; i < done.blocks && fn().blocks.size() > 1; ++i)
            pop();
    }

    // The innermost block of the innermost function ends: its breaks if a
    // loop, its labels, its locals, and its pending gotos moved out and
    // matched against the enclosing block's labels.
    void pop()
    {
        Function& f = fn();
        if (f.blocks.back().loop)
            label("break");
        Block ended = std::move(f.blocks.back());
        f.blocks.pop_back();
        --scopes;
        f.locals -= ended.locals;
        Block& outer = f.blocks.back();
        work += ended.pendingCount * (1 + static_cast<long>(outer.labels.size()));
        if (ended.pendingCount == 0)
            return;
        // Through the shorter of the two lists.
        std::vector<std::string_view> matched;
        if (outer.labels.size() < ended.pending.size()) {
            for (const auto& label : outer.labels)
                if (ended.pending.count(label.first))
                    matched.push_back(label.first);
        } else {
            for (const auto& pending : ended.pending)
                if (outer.labels.count(pending.first))
                    matched.push_back(pending.first);
        }
        for (std::string_view name : matched) {
            const long closed = ended.pending[name];
            work += closed * ended.pendingCount;
            ended.pendingCount -= closed;
            ended.pending.erase(name);
        }
        // The shorter list into the longer.
        if (outer.pending.size() < ended.pending.size())
            std::swap(outer.pending, ended.pending);
        for (const auto& pending : ended.pending)
            outer.pending[pending.first] += pending.second;
        outer.pendingCount += ended.pendingCount;
    }

    // A goto or a break: matched against the block's labels, else pending.
    void jump(std::string_view name)
    {
        Block& b = block();
        work += static_cast<long>(b.labels.size()) + 1;
        if (b.labels.count(name))
            return;
        ++b.pending[name];
        ++b.pendingCount;
    }

    void label(std::string_view name)
    {
        Block& b = block();
        // Against the block's labels (a repeated one is an error), then
        // against the pending gotos, each one closed moving the rest down.
        work += static_cast<long>(b.labels.size()) + b.pendingCount + 1;
        ++b.labels[name];
        const auto waiting = b.pending.find(name);
        if (waiting == b.pending.end())
            return;
        work += waiting->second * b.pendingCount;
        b.pendingCount -= waiting->second;
        b.pending.erase(waiting);
    }

    void openFunction()
    {
        functions.emplace_back();
        functions.back().blocks.emplace_back();
        functions.back().openedAt = references;
        ++scopes;
        if (method) {
            ++block().locals; // self
            ++fn().locals;
        }
    }

    enum class Heading { NONE, LOCALS, FOR, FUNCTION_NAME, PARAMETERS };

    Lexer lexer;
    long limit;
    long work = 0;
    size_t scopes = 2;
    std::vector<Function> functions;
    std::vector<char> brackets;
    std::unordered_map<std::string_view, long> lastReference;
    long references = 0;
    bool inLabel = false;
    std::string_view labelName;
    Heading heading = Heading::NONE;
    bool localFunction = false;
    bool method = false;
    long forNames = 0;
};

} // namespace

long ScriptCompiler::parserWork(const char* text, size_t size, long limit)
{
    return Count(text, size, limit).run();
}
