#pragma once

// A script's tokens, read as Lua 5.2's own lexer reads them (its escapes,
// line breaks, numerals, long brackets), for counting the parser's work
// before the parser sees the text (ScriptParserWork.cpp). Comments are
// skipped; a text Lua's lexer refuses gives an ERROR token.

#include <cstddef>
#include <string>
#include <string_view>

namespace ScriptCompiler::detail {

enum class Kind { NAME, KEYWORD, NUMBER, STRING, SYMBOL, END, ERROR };

struct Token {
    Kind kind = Kind::END;
    std::string_view text; // of names, keywords, numerals and symbols
    double value = 0.0;    // of a numeral
    std::string string;    // of a string: its bytes, escapes read
    const char* error = nullptr;
    int line = 1;
};

class Lexer {
public:
    Lexer(const char* text, size_t size) : at(text), end(text + size) {}

    Token next();

private:
    int current() const;
    int peek(size_t ahead) const;
    Token make(Kind kind, const char* start) const;
    Token symbol(size_t length);
    Token error(const char* message) const;
    void newline();
    int skipSeparator();
    bool longBracket(int level, std::string* string);
    Token numeral();
    Token quoted(int quote);

    const char* at;
    const char* end;
    int line = 1;
};

} // namespace ScriptCompiler::detail
