// Lua 5.2's lexer (llex.c) as the count of the parser's work needs it:
// every token where Lua reads it, the value of each numeral and the bytes
// of each string.

#include "gameplay/scripting/ScriptLexer.h"

#include <climits>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <unordered_set>

namespace ScriptCompiler::detail {

namespace {

// Splits script text into tokens, one for each call of next(), which skips blanks and comments,
// picks a reader by the byte at the cursor, and hands strings, long brackets and numerals to
// helpers. The helpers all move the same cursor and count line breaks through newline(), so a
// token that spans lines bears the line it ends on. Bad input comes back as an ERROR token with a
// message. Past the text the cursor reads as kEnd, which no byte equals, so a zero byte in a
// script is not taken for its end.
constexpr int kEnd = -1;

bool isAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isAlnum(int c) { return isAlpha(c) || isDigit(c); }
bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isNewline(int c) { return c == '\n' || c == '\r'; }

bool isKeyword(std::string_view word)
{
    static const std::unordered_set<std::string_view> keywords = {
        "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "goto",  "if",
        "in",    "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
    // The longest keyword, "function", has 8 bytes, so longer names are settled without being
    // hashed.
    return word.size() <= 8 && keywords.count(word) != 0;
}

// A numeral's value as Lua reads it: the C library's conversion (Lua's
// own on this system, hexadecimal included) of the whole text, in the C
// locale; false where Lua calls the numeral malformed.
bool numeralValue(std::string_view text, double& value)
{
    // Made at the first call and kept. Under a process locale with a decimal comma, plain strtod
    // would stop at the point of 1.5.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod also reads "inf" and "nan"; both hold an n, which no numeral does.
    if (text.find_first_of("nN") != std::string_view::npos)
        return false;
    // The view has no terminating zero and strtod needs one, so the text is copied: up to 63 bytes
    // here, longer ones into a string.
    char shortOne[64];
    std::string longOne;
    const char* numeral = shortOne;
    if (text.size() < sizeof shortOne) {
        std::memcpy(shortOne, text.data(), text.size());
        shortOne[text.size()] = '\0';
    } else {
        longOne.assign(text);
        numeral = longOne.c_str();
    }
    char* end = nullptr;
    value = strtod_l(numeral, &end, c);
    // The conversion must use up the whole text: for "3..2" it stops after "3.", and for "0x"
    // after the 0, so both are malformed.
    return end != numeral && end == numeral + text.size();
}

// The byte a backslash and `letter` stand for, or -1.
int escapedByte(int letter)
{
    static const char letters[] = "abfnrtv\\\"'";
    static const char bytes[] = "\a\b\f\n\r\t\v\\\"'";
    // strchr also finds the terminating zero of its string, so a zero byte is kept from matching
    // as an escape.
    const char* found = letter > 0 ? std::strchr(letters, letter) : nullptr;
    return found ? bytes[found - letters] : -1;
}

// Holds for hexadecimal digits only; setting bit 0x20 lowers a letter, so 'B' becomes 'b' and
// gives 11.
int hexValue(int digit) { return isDigit(digit) ? digit - '0' : (digit | 0x20) - 'a' + 10; }

} // namespace

Token Lexer::next()
{
    for (;;) {
        const int c = current();
        switch (c) {
        case kEnd:
            // The cursor stays put, so further calls return END again.
            return make(Kind::END, at);
        case '\n':
        case '\r':
            newline();
            continue;
        case ' ':
        case '\f':
        case '\t':
        case '\v':
            ++at;
            continue;
        case '-': {
            if (peek(1) != '-')
                return symbol(1);
            at += 2;
            if (current() == '[') {
                // A negative level means no long bracket opened, as in "--[=x": the rest is an
                // ordinary comment up to the line's end.
                const int level = skipSeparator();
                if (level >= 0) {
                    if (!longBracket(level, nullptr))
                        return error("unfinished long comment");
                    continue;
                }
            }
            // The line break is left for the next turn, which counts it.
            while (current() != kEnd && !isNewline(current()))
                ++at;
            continue;
        }
        case '[': {
            const char* start = at;
            const int level = skipSeparator();
            if (level >= 0) {
                std::string string;
                if (!longBracket(level, &string))
                    return error("unfinished long string");
                Token token = make(Kind::STRING, start);
                token.string = std::move(string);
                return token;
            }
            // A '[' with no '=' after it is an index or a table key; "[=x" gives -2 and is an
            // error.
            if (level == -1)
                return make(Kind::SYMBOL, start);
            return error("invalid long string delimiter");
        }
        case '=':
        case '<':
        case '>':
            return symbol(peek(1) == '=' ? 2 : 1);
        case '~':
            if (peek(1) == '=')
                return symbol(2);
            return error("unexpected symbol");
        case ':':
            return symbol(peek(1) == ':' ? 2 : 1);
        case '"':
        case '\'':
            return quoted(c);
        case '.':
            if (peek(1) == '.')
                return symbol(peek(2) == '.' ? 3 : 2);
            if (!isDigit(peek(1)))
                return symbol(1);
            return numeral();
        default:
            if (isDigit(c))
                return numeral();
            if (isAlpha(c)) {
                const char* start = at;
                while (isAlnum(current()))
                    ++at;
                return make(isKeyword(std::string_view(start, static_cast<size_t>(at - start))) ? Kind::KEYWORD
                                                                                                 : Kind::NAME,
                            start);
            }
            // strchr would match a zero byte to the list's own terminator.
            if (c != 0 && std::strchr("+*/%^#(){}];,", c))
                return symbol(1);
            return error("unexpected symbol");
        }
    }
}

// Without the cast, a byte 0xFF in a signed char would equal kEnd.
int Lexer::current() const { return at < end ? static_cast<unsigned char>(*at) : kEnd; }
int Lexer::peek(size_t ahead) const
{
    // Compares distances, so no pointer past the end is formed.
    return static_cast<size_t>(end - at) > ahead ? static_cast<unsigned char>(at[ahead]) : kEnd;
}

Token Lexer::make(Kind kind, const char* start) const
{
    Token token;
    token.kind = kind;
    // A view into the script's text, from `start` to the cursor: the token must be read past
    // before this is called, and the text must outlive it.
    token.text = std::string_view(start, static_cast<size_t>(at - start));
    token.line = line;
    return token;
}
Token Lexer::symbol(size_t length)
{
    const char* start = at;
    at += length;
    return make(Kind::SYMBOL, start);
}
Token Lexer::error(const char* message) const
{
    Token token;
    token.kind = Kind::ERROR;
    token.error = message;
    token.line = line;
    return token;
}

// A line break: \n, \r, \n\r or \r\n.
void Lexer::newline()
{
    const int first = current();
    ++at;
    // "\r\n" is one break, "\n\n" two.
    if (isNewline(current()) && current() != first)
        ++at;
    ++line;
}

// At a '[' or ']': past it and its '='s; their count when the same
// bracket follows (left unread), else minus the count less one.
int Lexer::skipSeparator()
{
    const int bracket = current();
    ++at;
    int count = 0;
    while (current() == '=') {
        ++at;
        ++count;
    }
    // "[[" gives 0, "[==[" 2, a lone "[" -1 and "[=x" -2; the extra one keeps a lone bracket apart
    // from level 0.
    return current() == bracket ? count : -count - 1;
}

// At the second '[' of a long bracket of `level`: past its end, its
// text kept in `string` when given (each line break one '\n', none for
// a break right after the opening).
bool Lexer::longBracket(int level, std::string* string)
{
    ++at;
    if (isNewline(current()))
        newline();
    for (;;) {
        const char* from = at;
        switch (current()) {
        case kEnd:
            return false;
        case ']':
            if (skipSeparator() == level) {
                ++at;
                return true;
            }
            // The bracket that failed to match is still unread, as it may begin the real end: at
            // level 0, "]=]]" adds "]=" and then closes.
            if (string)
                string->append(from, at);
            break;
        case '\n':
        case '\r':
            newline();
            if (string)
                string->push_back('\n');
            break;
        default:
            ++at;
            if (string)
                string->push_back(*from);
        }
    }
}

Token Lexer::numeral()
{
    const char* start = at;
    if (current() == '.')
        ++at;
    const int first = current();
    ++at;
    const char* exponent = "Ee";
    if (first == '0' && (current() == 'x' || current() == 'X')) {
        ++at;
        // In hexadecimal, e is a digit, so 0xe+1 ends after the e and the plus is an operator.
        exponent = "Pp";
    }
    for (;;) {
        if (current() == exponent[0] || current() == exponent[1]) {
            ++at;
            if (current() == '+' || current() == '-')
                ++at;
        }
        // Hexadecimal digits are gathered in decimal numerals too: "3a" is read whole, then
        // refused as malformed.
        if (isHexDigit(current()) || current() == '.')
            ++at;
        else
            break;
    }
    Token token = make(Kind::NUMBER, start);
    if (!numeralValue(token.text, token.value))
        return error("malformed number");
    return token;
}

Token Lexer::quoted(int quote)
{
    const char* start = at;
    std::string string;
    ++at;
    for (;;) {
        const int c = current();
        if (c == quote) {
            ++at;
            Token token = make(Kind::STRING, start);
            token.string = std::move(string);
            return token;
        }
        if (c == kEnd || isNewline(c))
            return error("unfinished string");
        ++at;
        if (c != '\\') {
            string.push_back(static_cast<char>(c));
            continue;
        }
        const int escaped = current();
        if (escapedByte(escaped) >= 0) {
            string.push_back(static_cast<char>(escapedByte(escaped)));
            ++at;
            continue;
        }
        switch (escaped) {
        case 'x': {
            ++at;
            int value = 0;
            // Exactly two digits: \x41 gives 4 * 16 + 1 = 65.
            for (int i = 0; i < 2; ++i) {
                if (!isHexDigit(current()))
                    return error("hexadecimal digit expected");
                value = 16 * value + hexValue(current());
                ++at;
            }
            string.push_back(static_cast<char>(value));
            break;
        }
        case '\n':
        case '\r':
            newline();
            string.push_back('\n');
            break;
        case kEnd:
            // Leaves the switch, not the loop.
            break; // unfinished, found at the next turn
        case 'z':
            ++at;
            // Line breaks skipped here go through newline() to keep the line count right.
            while (isSpace(current())) {
                if (isNewline(current()))
                    newline();
                else
                    ++at;
            }
            break;
        default: {
            if (!isDigit(escaped))
                return error("invalid escape sequence");
            int value = 0;
            // Takes three digits at most: \1234 is byte 123 followed by the character 4, while
            // \300 is refused below.
            for (int i = 0; i < 3 && isDigit(current()); ++i, ++at)
                value = 10 * value + (current() - '0');
            if (value > UCHAR_MAX)
                return error("decimal escape too large");
            string.push_back(static_cast<char>(value));
        }
        }
    }
}

} // namespace ScriptCompiler::detail
