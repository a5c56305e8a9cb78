#include "app/NumberText.h"

#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

std::string toString(long value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic()); // never grouped, whatever the user's locale
    text << value;
    return text.str();
}

namespace {

// %g from its own six significant digits upwards until the text reads back
// as `value`; `digits` is where every value of the type reads back.
template <typename Number, typename Read>
std::string exactTextOf(Number value, int digits, Read read)
{
    char buffer[40];
    for (int precision = 6;; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (precision >= digits || read(buffer) == value || value != value)
            return buffer;
    }
}

} // namespace

std::string exactText(double value)
{
    return exactTextOf(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

std::string exactText(float value)
{
    return exactTextOf(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}
