#include "app/NumberText.h"

#include <locale>
#include <sstream>

std::string toString(long value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic()); // never grouped, whatever the user's locale
    text << value;
    return text.str();
}
