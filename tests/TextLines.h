#pragma once

// The lines of a program's output or of a file, for the tests that read
// what scripts and tools say.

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
