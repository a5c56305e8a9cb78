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
//  - each `and`, `or` and comparison of one expression, and each `elseif`,
//    follows a list of jumps to its end;
//  - each number, and each name, keyword and string, is looked up in its
//    function's constants, a hash table where keys whose hashes meet
//    share one chain; each short string in the string table too
//    (ScriptConstants.h).
// Each is counted here as the longest it can be (every list gone through
// to its end, every name looked up in every scope), so the count is never
// less than the parser's work, and the count itself goes through the text
// once. Names of one or two scopes the parser would tell apart (a local of
// an expression that ends, a repeat's locals seen by its whole condition)
// are counted as seen a little longer.
//
// The text is read token by token as Lua's own lexer reads it
// (ScriptLexer.h). Wherever the count cannot follow the text (a token
// Lua's lexer refuses too, a bracket or block closed that is not open,
// nesting deeper than it follows) it says so and the script is refused:
// it never hands back a part of the count.

#include "gameplay/scripting/ScriptCompiler.h"
#include "gameplay/scripting/ScriptConstants.h"
#include "gameplay/scripting/ScriptFolding.h"
#include "gameplay/scripting/ScriptLexer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using namespace ScriptCompiler::detail;

// Upvalues a Lua 5.2 function may have.
constexpr long kMostUpvalues = 255;
// Lua's parser counts a level for each statement and each expression it is
// inside and refuses a script past 200 of them. Here a block, a function
// and a bracket open count one each: each holds a statement or an
// expression of its own, except that a table's bracketed key (`{[k] = v}`)
// counts two for Lua's one. So no script Lua compiles nests past twice its
// levels here, nor holds more functions one inside another than its levels.
constexpr int kLuaLevels = 200;
constexpr int kMostNesting = 2 * kLuaLevels;
constexpr size_t kMostFunctions = kLuaLevels;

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

// An open bracket, and the jumps of the expression around it: an index, a
// table or a call's arguments are expressions of their own, a parenthesis
// goes on with the one around it.
struct Bracket {
    char closer;
    bool nests;    // a level of nesting (a function's parameters are none)
    bool grouping; // a parenthesis in an expression
    long outerJumps;
};

struct Function {
    std::vector<Block> blocks;
    std::vector<Construct> constructs;
    std::vector<Bracket> brackets;
    long locals = 0;
    long carried = 0;   // locals of a closed repeat its condition still sees
    long jumps = 0;     // in the expression being read
    int loopHeads = 0;  // while and for still waiting for their do
    long openedAt = 0;  // the reference that came before it
    long namesSince = 0; // distinct names referenced since (bounds its upvalues)
    Constants constants;
    Folding folding{kMostNesting};
};

class Count {
public:
    Count(const char* text, size_t size, long limit) : lexer(text, size), limit(limit)
    {
        functions.emplace_back();
        functions.back().blocks.emplace_back();
    }

    ScriptCompiler::ParserWork run()
    {
        Token previous;
        previous.kind = Kind::SYMBOL; // the text starts as after a statement
        Token token = lexer.next();
        while (!result.stopped && work <= limit) {
            if (token.kind == Kind::ERROR) {
                stop(token.error, token.line);
                break;
            }
            if (token.kind == Kind::END) {
                finish();
                break;
            }
            Token next = lexer.next();
            line = token.line;
            step(previous, token, next);
            previous = std::move(token);
            token = std::move(next);
        }
        result.steps = work;
        return result;
    }

private:
    Function& fn() { return functions.back(); }
    Block& block() { return fn().blocks.back(); }

    void stop(const char* why, int where)
    {
        if (!result.stopped) {
            result.stopped = why;
            result.line = where;
        }
    }

    void step(const Token& previous, const Token& token, const Token& next)
    {
        work += fn().folding.read(previous, token, fn().constants);
        tooDeep();
        lexed(fn(), token);
        if (declaring(previous, token))
            return;
        switch (token.kind) {
        case Kind::NAME:
            name(previous, token, next);
            break;
        case Kind::KEYWORD:
            keyword(previous, token, next);
            break;
        case Kind::SYMBOL:
            symbol(previous, token);
            break;
        default:
            break;
        }
    }

    // The end of the text: every open function ends (a block left open is
    // the parser's syntax error).
    void finish()
    {
        while (!functions.empty()) {
            foldAll();
            work += fn().constants.grown();
            functions.pop_back();
        }
    }

    // The function's row of numbers ends.
    void foldAll()
    {
        work += fn().folding.end(fn().constants);
        tooDeep();
    }

    void tooDeep()
    {
        if (fn().folding.tooDeep())
            stop("blocks, functions and brackets nested too deep", line);
    }

    // A name, keyword or string, kept by the lexer in the string table and
    // in the function's constants.
    void lexed(Function& f, const Token& token)
    {
        if (token.kind != Kind::NAME && token.kind != Kind::KEYWORD && token.kind != Kind::STRING)
            return;
        // A name's text is the script's; a string's bytes are kept here
        // (where they never move), for the tables to refer to.
        const std::string_view text =
            token.kind == Kind::STRING ? std::string_view(*stringBytes.insert(token.string).first) : token.text;
        work += stringTable.keep(text) + f.constants.string(text);
    }

    // ---- names ----

    // The names a `local`, a for's head, a function's name and its
    // parameters declare: true when the token was one of those.
    bool declaring(const Token& previous, const Token& token)
    {
        switch (heading) {
        case Heading::NONE:
            return false;
        case Heading::LOCALS:
            if (token.kind == Kind::NAME && (is(previous, "local") || is(previous, ","))) {
                declare(1);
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
                declare(1);
                return true;
            }
            if (is(token, ":"))
                method = true;
            if (is(token, "(")) {
                openFunction();
                fn().brackets.push_back({')', false, false, 0});
                heading = Heading::PARAMETERS;
                return true;
            }
            return false; // the name: a lookup and its fields
        case Heading::PARAMETERS:
            if (token.kind == Kind::NAME) {
                declare(1);
            } else if (is(token, ")")) {
                closeBracket(')');
                heading = Heading::NONE;
            } else if (!is(token, ",") && !is(token, "...")) {
                stop("unexpected symbol", line);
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
        if (namesChanged) {
            long outer = 0;
            nameSteps = 0;
            innermostSteps = 0;
            for (const Function& f : functions) {
                const long own = f.locals + f.carried;
                innermostSteps = own + std::min({kMostUpvalues, f.namesSince, 1 + outer});
                nameSteps += innermostSteps;
                outer += own;
            }
            namesChanged = false;
        }
        work += nameSteps + innermostSteps + 1;
    }

    // Names the innermost block declares.
    void declare(long count)
    {
        block().locals += count;
        fn().locals += count;
        namesChanged = true;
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
            namesChanged = true;
        }
    }

    // ---- brackets and expressions ----

    bool inTable() { return !fn().brackets.empty() && fn().brackets.back().closer == '}'; }

    void nest()
    {
        if (++nesting > kMostNesting)
            stop("blocks, functions and brackets nested too deep", line);
    }

    void openBracket(char closer, bool grouping)
    {
        fn().brackets.push_back({closer, true, grouping, fn().jumps});
        if (!grouping)
            fn().jumps = 0;
        nest();
    }

    void closeBracket(char closer)
    {
        if (fn().brackets.empty() || fn().brackets.back().closer != closer) {
            stop("unexpected symbol", line);
            return;
        }
        const Bracket done = fn().brackets.back();
        fn().brackets.pop_back();
        if (!done.grouping)
            fn().jumps = done.outerJumps;
        if (done.nests)
            --nesting;
    }

    void symbol(const Token& previous, const Token& token)
    {
        const std::string_view s = token.text;
        if (s == "(") {
            openBracket(')', !callable(previous));
        } else if (s == "[") {
            openBracket(']', false);
        } else if (s == "{") {
            openBracket('}', false);
        } else if (s == ")" || s == "]" || s == "}") {
            closeBracket(s[0]);
        } else if (s == "==" || s == "~=" || s == "<" || s == ">" || s == "<=" || s == ">=") {
            ++fn().jumps;
        } else if (s == "=" || s == ";" || s == ",") {
            endOfExpression();
        } else if (s == "::") {
            endOfExpression();
            if (inLabel)
                label(labelName);
            inLabel = !inLabel;
        }
    }

    // A `,`, `;`, `=`, `::` or a keyword: the expression ends. Inside a
    // bracket only the bracket's own part does: a repeat's condition sees
    // the body's locals until a statement after it.
    void endOfExpression()
    {
        fn().jumps = 0;
        if (fn().carried && fn().brackets.empty()) {
            fn().carried = 0;
            namesChanged = true;
        }
    }

    // ---- blocks ----

    void keyword(const Token& previous, const Token& token, const Token& next)
    {
        if (is(token, "and") || is(token, "or")) {
            work += ++fn().jumps;
            return;
        }
        if (is(token, "not") || is(token, "nil") || is(token, "true") || is(token, "false"))
            return;
        // A function in an expression: the expression goes on after it.
        if (is(token, "function")) {
            heading = Heading::FUNCTION_NAME;
            localFunction = is(previous, "local");
            method = false;
            return;
        }
        endOfExpression();
        // Every other keyword stands between statements, never in a bracket.
        if (!fn().brackets.empty()) {
            stop("unexpected symbol", line);
            return;
        }
        if (is(token, "local")) {
            if (!is(next, "function"))
                heading = Heading::LOCALS;
        } else if (is(token, "goto")) {
            if (next.kind == Kind::NAME)
                jump(next.text);
        } else if (is(token, "break")) {
            jump("break");
        } else if (is(token, "for")) {
            ++fn().loopHeads;
            open(Opened::LOOP);
            push(true);
            forNames = 0;
            heading = Heading::FOR;
        } else if (is(token, "while")) {
            ++fn().loopHeads;
        } else if (is(token, "do")) {
            loopBody();
        } else if (is(token, "if")) {
            open(Opened::IF);
        } else if (is(token, "then")) {
            if (!inside(Opened::IF))
                return stop("unexpected symbol", line);
            push(false);
        } else if (is(token, "elseif") || is(token, "else")) {
            if (!inside(Opened::IF))
                return stop("unexpected symbol", line);
            if (fn().constructs.back().blocks > 0) {
                pop();
                --fn().constructs.back().blocks;
            }
            work += ++fn().constructs.back().branches;
            if (is(token, "else"))
                push(false);
        } else if (is(token, "repeat")) {
            open(Opened::REPEAT);
            push(true);
            push(false);
        } else if (is(token, "until")) {
            if (!inside(Opened::REPEAT))
                return stop("unexpected symbol", line);
            // The condition still sees the body's locals.
            long seen = 0;
            for (size_t i = 0; i < 2 && i < fn().blocks.size(); ++i)
                seen += fn().blocks[fn().blocks.size() - 1 - i].locals;
            close();
            fn().carried = seen;
            namesChanged = true;
        } else if (is(token, "end")) {
            close(&next);
        }
    }

    // A `do`: a block of its own, or a loop's body.
    void loopBody()
    {
        if (fn().loopHeads == 0) {
            open(Opened::DO);
            push(false);
            return;
        }
        --fn().loopHeads;
        if (inside(Opened::LOOP) && fn().constructs.back().blocks == 1) {
            // A for: the block of its three hidden variables and its names.
            push(false);
            declare(3 + forNames);
        } else {
            open(Opened::LOOP); // a while
            push(true);
        }
        push(false);
    }

    bool inside(Opened what) { return !fn().constructs.empty() && fn().constructs.back().what == what; }

    void open(Opened what)
    {
        fn().constructs.push_back({what, 0, 0});
        nest();
    }

    void push(bool loop)
    {
        fn().blocks.emplace_back();
        fn().blocks.back().loop = loop;
        if (!fn().constructs.empty())
            ++fn().constructs.back().blocks;
    }

    // The innermost construct ends, or else the innermost function: the
    // lexer has read the token after its `end` into the function's
    // constants (the parser keeps it in the enclosing function's too).
    void close(const Token* next = nullptr)
    {
        if (fn().constructs.empty()) {
            if (functions.size() == 1)
                return stop("unexpected symbol", line); // an `end` too many
            foldAll();
            if (next)
                lexed(fn(), *next);
            work += fn().constants.grown();
            functions.pop_back();
            namesChanged = true;
            --nesting;
            return;
        }
        const Construct done = fn().constructs.back();
        fn().constructs.pop_back();
        --nesting;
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
        f.locals -= ended.locals;
        namesChanged = true;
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
        if (functions.size() > kMostFunctions) {
            stop("functions nested too deep", line);
            return;
        }
        functions.emplace_back();
        functions.back().blocks.emplace_back();
        functions.back().openedAt = references;
        namesChanged = true;
        nest();
        if (method)
            declare(1); // self
    }

    enum class Heading { NONE, LOCALS, FOR, FUNCTION_NAME, PARAMETERS };

    Lexer lexer;
    std::unordered_set<std::string> stringBytes;
    StringTable stringTable;
    long limit;
    long work = 0;
    ScriptCompiler::ParserWork result;
    int line = 1;
    int nesting = 0;
    std::vector<Function> functions;
    std::unordered_map<std::string_view, long> lastReference;
    long references = 0;
    // What looking a name up costs, while no scope changes.
    bool namesChanged = true;
    long nameSteps = 0;
    long innermostSteps = 0;
    bool inLabel = false;
    std::string_view labelName;
    Heading heading = Heading::NONE;
    bool localFunction = false;
    bool method = false;
    long forNames = 0;
};

} // namespace

ScriptCompiler::ParserWork ScriptCompiler::parserWork(const char* text, size_t size, long limit)
{
    return Count(text, size, limit).run();
}
