// string.find, string.match, string.gmatch and string.gsub for arena
// scripts, with Lua's pattern language, whose matcher charges every step
// to the script's instruction budget: the library's own matcher runs in C,
// where the instruction count never looks, and a backtracking pattern can
// keep it busy for minutes.
//
// Lua errors unwind these frames with longjmp, so they hold plain data only.

#include <cctype>
#include <cstring>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "app/Saturate.h"
#include "gameplay/scripting/ScriptLimits.h"

namespace {

// One backtracking matcher serves the four Lua entry points. They fill a MatchState with prepare,
// then call reprepare and doMatch at one start position after another, since doMatch matches just
// from where it is put; find skips this when a plain search will do. doMatch calls itself through
// the capture and repeat helpers, and the capture helpers undo their change when the rest of the
// pattern fails. A success returns the end of the match, and the captures left in MatchState then
// become Lua values.
constexpr char kEscape = '%';
constexpr int kMaxCaptures = 32;
// Nested doMatch calls allowed at once, which bounds the C stack: the 200th still runs, the 201st
// raises an error.
constexpr int kMaxDepth = 200;
// Both marks stand in a capture's len and are negative, so no real length, zero included, can be
// taken for one.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;

// The pointers lead into Lua strings, which must stay reachable from the stack or an upvalue while
// this is in use. level counts the captures begun, open or closed; entries from level upwards are
// leftovers or unset and must not be read. depth is how many more nested doMatch calls may start.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    int depth;
    int level;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

const char* doMatch(MatchState* ms, const char* s, const char* p);

void step(MatchState* ms, long units = 1) { ScriptLimits::charge(ms->L, units); }

// Position `pos` (negative from the end) of a string of `len` bytes, from 1.
size_t relativePosition(lua_Integer pos, size_t len)
{
    if (pos >= 0)
        return static_cast<size_t>(pos);
    // Negated as size_t, because negating the lowest lua_Integer would overflow. With len 5, -2
    // gives 5 - 2 + 1 = 4, while -6 lies before the start and gives 0.
    if (static_cast<size_t>(0) - static_cast<size_t>(pos) > len)
        return 0;
    return len - (static_cast<size_t>(0) - static_cast<size_t>(pos)) + 1;
}

int checkCapture(MatchState* ms, int l)
{
    // "%1" becomes index 0, and "%0" becomes -1, which is refused. A capture still open has no
    // length to compare yet, so "(a%1)" is refused too.
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

int captureToClose(MatchState* ms)
{
    // Searched from the last capture down, so a ')' closes the innermost open one: in "((a)b)" the
    // first ')' closes capture 1 and the second capture 0. Position captures are passed over, as
    // their len is kPosition.
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just after one single-character item, where a repeat mark may stand: for "%a+"
// that is the '+'.
const char* classEnd(MatchState* ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (p == ms->patEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The body runs before the test, so a ']' straight after '[' or '[^' is a member of the
        // set and does not close it: "[]]" holds just ']'.
        do {
            if (p == ms->patEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms->patEnd)
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

bool matchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    // An escaped character that names no class stands for itself, as in "%.", and leaves before
    // the capital-letter rule below.
    default: return cl == c;
    }
    // A capital letter asks for the opposite class: "%D" takes what "%d" does not.
    return std::isupper(cl) ? !res : res;
}

// p points at '[', ec at the closing ']'.
bool matchBracketClass(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        // The escape is tried before the range, so "[%a-z]" is the class %a, a '-' and a 'z', not
        // a range.
        if (*p == kEscape) {
            p++;
            if (matchClass(c, static_cast<unsigned char>(*p)))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs an upper bound before the closing ']', so in "[a-]" the '-' is an
            // ordinary member. p now stands on the upper bound, with the lower one two back.
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p))
                return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool singleMatch(MatchState* ms, const char* s, const char* p, const char* ep)
{
    // At the end of the text no item matches, not even '.', and *s must not be taken for a
    // character of it.
    if (s >= ms->srcEnd)
        return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return matchClass(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return matchBracketClass(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* matchBalance(MatchState* ms, const char* s, const char* p)
{
    if (p >= ms->patEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (s >= ms->srcEnd || *s != *p)
        return nullptr;
    const char b = *p;
    const char e = *(p + 1);
    int open = 1;
    while (++s < ms->srcEnd) {
        step(ms);
        // The closer is tested before the opener, so with two equal delimiters the next one
        // closes. For "%b()" on "(a(b)c)", open goes 1, 2, 1, 0 and the match ends after the last
        // ')'.
        if (*s == e) {
            if (--open == 0)
                return s + 1;
        } else if (*s == b) {
            open++;
        }
    }
    return nullptr;
}

// Greedy repeat: takes as many characters as fit, then gives them back one at a time until the
// rest of the pattern matches. "a*ab" on "aaab" takes three, fails to find "ab" at the 'b', gives
// one back and matches to the end.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (singleMatch(ms, s + i, p, ep)) {
        step(ms);
        i++;
    }
    while (i >= 0) {
        if (const char* res = doMatch(ms, s + i, ep + 1))
            return res;
        i--;
    }
    return nullptr;
}

// Shortest repeat: the rest of the pattern is tried first and one more character is taken when it
// fails. No charge is needed here, because doMatch charges a unit on entry.
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* res = doMatch(ms, s, ep + 1))
            return res;
        if (!singleMatch(ms, s, p, ep))
            return nullptr;
        s++;
    }
}

const char* startCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    // The rest of the pattern is matched inside this call, so if it fails the capture can be
    // dropped before another way is tried.
    const char* res = doMatch(ms, s, p);
    if (!res)
        ms->level--;
    return res;
}

const char* endCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = captureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = doMatch(ms, s, p);
    // Opened again on failure, so that a later try can close this capture at another place.
    if (!res)
        ms->capture[l].len = kUnfinished;
    return res;
}

const char* matchCapture(MatchState* ms, const char* s, int l)
{
    l = checkCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    step(ms, static_cast<long>(len) / ScriptLimits::kComparedBytesPerUnit);
    // The bytes left are checked before memcmp reads them. A position capture's -2 becomes a huge
    // size_t here, so a back reference to one does not match.
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

const char* doMatch(MatchState* ms, const char* s, const char* p)
{
    // Continuing the loop costs no depth, so a long run of plain characters uses one level;
    // captures and repeats use more.
    if (ms->depth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    step(ms);
    for (;;) {
        if (p == ms->patEnd)
            break;
        bool defaultCase = false;
        switch (*p) {
        case '(':
            if (*(p + 1) == ')')
                s = startCapture(ms, s, p + 2, kPosition);
            else
                s = startCapture(ms, s, p + 1, kUnfinished);
            break;
        case ')':
            s = endCapture(ms, s, p + 1);
            break;
        case '$':
            // A '$' anchors just as the last character of the pattern; elsewhere it is matched as
            // itself.
            if (p + 1 == ms->patEnd) {
                s = (s == ms->srcEnd) ? s : nullptr;
                break;
            }
            defaultCase = true;
            break;
        case kEscape:
            switch (*(p + 1)) {
            case 'b':
                s = matchBalance(ms, s, p + 2);
                if (s) {
                    // Past the '%', the 'b' and the two delimiters.
                    p += 4;
                    continue;
                }
                break;
            case 'f': {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = classEnd(ms, p);
                // Both edges of the text count as a zero byte, so "%f[%a]" matches before a word
                // that starts the text and "%f[%A]" after one that ends it.
                const int previous = (s == ms->srcInit) ? 0 : static_cast<unsigned char>(*(s - 1));
                const int current = (s < ms->srcEnd) ? static_cast<unsigned char>(*s) : 0;
                if (!matchBracketClass(previous, p, ep - 1) && matchBracketClass(current, p, ep - 1)) {
                    p = ep;
                    continue;
                }
                s = nullptr;
                break;
            }
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                s = matchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (s) {
                    p += 2;
                    continue;
                }
                break;
            default:
                defaultCase = true;
                break;
            }
            break;
        default:
            defaultCase = true;
            break;
        }
        if (!defaultCase)
            break;
        const char* ep = classEnd(ms, p);
        if (!singleMatch(ms, s, p, ep)) {
            // These marks accept no occurrence, so the pattern goes on at the same s. A '+' is not
            // among them: it needs one match.
            if (*ep == '*' || *ep == '?' || *ep == '-') {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*ep == '?') {
            // Tried with the character first; if the rest then fails, the item is skipped and s
            // stays where it was.
            if (const char* res = doMatch(ms, s + 1, ep + 1)) {
                s = res;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (*ep == '+') {
            // The first occurrence is already matched, so the repeat starts one further on.
            s = maxExpand(ms, s + 1, p, ep);
            break;
        }
        if (*ep == '*') {
            s = maxExpand(ms, s, p, ep);
            break;
        }
        if (*ep == '-') {
            s = minExpand(ms, s, p, ep);
            break;
        }
        s++;
        p = ep;
        step(ms);
    }
    // Gives back the level taken on entry. An error leaves without doing so, but it ends the whole
    // call.
    ms->depth++;
    return s;
}

void pushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    // With no captures in the pattern, index 0 means the whole match, which is why "%1" works in a
    // gsub replacement without parentheses.
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<size_t>(e - s)); // the whole match
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

int pushCaptures(MatchState* ms, const char* s, const char* e)
{
    // A null s asks for the captures alone: find has pushed the positions already and does not
    // want the whole match added.
    const int count = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, count, "too many captures");
    for (int i = 0; i < count; i++)
        pushOneCapture(ms, i, s, e);
    return count;
}

void prepare(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp)
{
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->patEnd = p + lp;
    ms->level = 0;
    ms->depth = kMaxDepth;
}

// A successful match leaves its captures counted in level, so gsub would carry them into the next
// attempt without this.
void reprepare(MatchState* ms)
{
    ms->level = 0;
    ms->depth = kMaxDepth;
}

bool hasSpecials(const char* p, size_t lp)
{
    size_t upto = 0;
    // strpbrk stops at a zero byte, so the pattern is searched piece by piece: in "a\0.b" the
    // first pass sees "a", the second starts at offset 2 and finds the '.'.
    do {
        if (std::strpbrk(p + upto, "^$*+?.([%-"))
            return true;
        upto += std::strlen(p + upto) + 1; // may go past an embedded zero
    } while (upto <= lp);
    return false;
}

// A plain search, charged by the bytes it compares.
const char* plainFind(MatchState* ms, const char* s, size_t ls, const char* p, size_t lp)
{
    if (lp == 0)
        return s;
    if (lp > ls)
        return nullptr;
    // The last start where the whole pattern still fits: for 5 bytes of text and 2 of pattern, s +
    // 3.
    const char* last = s + (ls - lp);
    while (s <= last) {
        const void* hit = std::memchr(s, *p, static_cast<size_t>(last - s) + 1);
        if (!hit)
            return nullptr;
        s = static_cast<const char*>(hit);
        step(ms, 1 + static_cast<long>(lp) / ScriptLimits::kComparedBytesPerUnit);
        if (std::memcmp(s + 1, p + 1, lp - 1) == 0)
            return s;
        s++;
    }
    return nullptr;
}

int findAux(lua_State* L, bool find)
{
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t init = relativePosition(saturatedCast<lua_Integer>(luaL_optnumber(L, 3, 1)), ls);
    // A start at ls + 1, just after the last byte, is allowed, since an empty match can stand
    // there.
    if (init < 1)
        init = 1;
    else if (init > ls + 1) {
        lua_pushnil(L);
        return 1;
    }
    MatchState ms;
    prepare(&ms, L, s, ls, p, lp);
    if (find && (lua_toboolean(L, 4) || !hasSpecials(p, lp))) {
        if (const char* found = plainFind(&ms, s + init - 1, ls - init + 1, p, lp)) {
            lua_pushinteger(L, found - s + 1);
            // The end is inclusive, so an empty pattern found at 1 gives 1 and 0.
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + lp));
            return 2;
        }
    } else {
        const bool anchor = (*p == '^');
        if (anchor) {
            p++;
            lp--;
        }
        ms.patEnd = p + lp;
        const char* s1 = s + init - 1;
        // The test comes after the attempt, so the end of the text is tried as well; an anchored
        // pattern gets one attempt.
        do {
            reprepare(&ms);
            if (const char* e = doMatch(&ms, s1, p)) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, e - s);
                    return pushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return pushCaptures(&ms, s1, e);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int strFind(lua_State* L) { return findAux(L, true); }
int strMatch(lua_State* L) { return findAux(L, false); }

int gmatchNext(lua_State* L)
{
    size_t ls, lp;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    const lua_Integer start = lua_tointeger(L, lua_upvalueindex(3));
    if (start < 0 || static_cast<size_t>(start) > ls)
        return 0; // past the end: no pointer beyond the text is formed
    MatchState ms;
    prepare(&ms, L, s, ls, p, lp);
    // A leading '^' gets no special treatment here: doMatch compares it as an ordinary character.
    for (const char* src = s + start; src <= ms.srcEnd; src++) {
        reprepare(&ms);
        if (const char* e = doMatch(&ms, src, p)) {
            // Offset where the next call starts. An empty match at the end of "abc" stores 4,
            // which is past ls, so the next call returns nothing and the loop in the script ends.
            lua_Integer next = e - s;
            if (e == src)
                next++; // an empty match: go on at least one position
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int strGmatch(lua_State* L)
{
    // Besides checking, this turns a number argument into a string in its stack slot, so the
    // upvalues hold strings whose pointers stay valid between calls.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchNext, 3);
    return 1;
}

void addString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l;
    lua_State* L = ms->L;
    const char* news = lua_tolstring(L, 3, &l);
    step(ms, static_cast<long>(l) / ScriptLimits::kComparedBytesPerUnit);
    for (size_t i = 0; i < l; i++) {
        if (news[i] != kEscape) {
            luaL_addchar(b, news[i]);
            continue;
        }
        i++; // the text ends with a zero, so news[l] may be read
        if (!std::isdigit(static_cast<unsigned char>(news[i]))) {
            // "%%" gives one '%'. Anything else that is not a digit is an error, including a lone
            // '%' at the end, where the closing zero is read.
            if (news[i] != kEscape)
                luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
            luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            pushOneCapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void addValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int replacementType)
{
    lua_State* L = ms->L;
    switch (replacementType) {
    // The function gets all the captures, or the whole match if there are none; the table below is
    // looked up by the first capture or the whole match.
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = pushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        pushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        addString(ms, b, s, e);
        return;
    }
    // A nil or false result means no replacement. Each way on leaves one value on top of the
    // stack, which luaL_addvalue takes.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s)); // keep the original text
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int strGsub(lua_State* L)
{
    size_t srcl, lp;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int replacementType = lua_type(L, 3);
    // The default, length + 1, is the most matches there can be: one at each position and one at
    // the end. A zero or negative count leaves the text as it was.
    const lua_Integer maxCount =
        saturatedCast<lua_Integer>(luaL_optnumber(L, 4, static_cast<lua_Number>(srcl) + 1));
    const bool anchor = (*p == '^');
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    if (anchor) {
        p++;
        lp--;
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    prepare(&ms, L, src, srcl, p, lp);
    lua_Integer n = 0;
    while (n < maxCount) {
        reprepare(&ms);
        const char* e = doMatch(&ms, src, p);
        if (e) {
            n++;
            addValue(&ms, &b, src, e, replacementType);
        }
        // The source must move on after an empty match or the loop would stay in place, so one
        // character is copied: "abc" with an empty pattern and "-" gives "-a-b-c-" and 4. After a
        // longer match an empty one may follow at once: "%w*" with "x" gives "xx" and 2.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

} // namespace

namespace ScriptLimits {

// Replaces four entries of the existing string table and leaves the others. The string library
// must be open first, and opening it again later would bring its own matcher back.
void installPatternFunctions(lua_State* L)
{
    static const luaL_Reg functions[] = {
        {"find", strFind}, {"match", strMatch}, {"gmatch", strGmatch}, {"gsub", strGsub}, {nullptr, nullptr}};
    lua_getglobal(L, "string");
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}

} // namespace ScriptLimits
