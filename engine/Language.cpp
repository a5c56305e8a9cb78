/*
 * Picks the player's language from the process environment. Both getters run the same lookup
 * afresh on each call: the locale name is read, its first two letters are matched against a table,
 * and the row found gives either the enum value or the code, so the two agree while the
 * environment stays the same.
 */
#include "Application.h"

#include <cstdlib>
#include <cstring>

namespace cocos2d {

namespace {

struct LanguageCode {
    const char* code;
    LanguageType language;
};

constexpr LanguageCode kLanguages[] = {
    {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

// The first non-empty locale variable, as the C library would choose it.
const char* localeName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

const LanguageCode& currentLanguage()
{
    // Only two characters count, and case matters: "pt_BR.UTF-8" matches "pt", while "C" or an
    // empty name matches no row.
    const char* locale = localeName();
    for (const LanguageCode& entry : kLanguages)
        if (std::strncmp(locale, entry.code, 2) == 0)
            return entry;
    // No match falls back to the first row, so English must stay first in the table.
    return kLanguages[0];
}

} // namespace

LanguageType Application::getCurrentLanguage() { return currentLanguage().language; }

const char* Application::getCurrentLanguageCode() { return currentLanguage().code; }

} // namespace cocos2d
