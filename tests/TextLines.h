#pragma once

// The lines of a program's output or of a file, and what stands in them,
// for the tests that read what scripts, tools and the game say.

#include <sstream>
#include <string>
#include <vector>

// Each line without its line end; a last line without one counts too.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// How often `what` stands in `text` (counting from each place it starts).
inline int occurrencesOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
