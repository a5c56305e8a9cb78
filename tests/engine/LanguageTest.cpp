/*
 * Checks that the language an application reports follows the locale variables in the environment,
 * with LC_ALL ahead of LANG and English where neither names a language. The variables are written
 * anew for each row and keep their last values afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Application.h"

namespace {

struct LocaleCase {
    const char* lcAll;
    const char* lang;
    cocos2d::LanguageType language;
    const char* code;
};

class LanguageApp : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace

TEST(Language, ComesFromTheLocaleWithEnglishAsTheFallback)
{
    const LocaleCase cases[] = {
        {"", "de_DE.UTF-8", cocos2d::LanguageType::GERMAN, "de"},
        {"fr_FR.UTF-8", "de_DE.UTF-8", cocos2d::LanguageType::FRENCH, "fr"}, // LC_ALL wins
        {"", "C", cocos2d::LanguageType::ENGLISH, "en"},
        {"", "", cocos2d::LanguageType::ENGLISH, "en"},
        {"", "x", cocos2d::LanguageType::ENGLISH, "en"},
    };
    LanguageApp app;
    // LC_MESSAGES ranks between LC_ALL and LANG in the POSIX order, so a value inherited from the
    // shell could hide the LANG column.
    setenv("LC_MESSAGES", "", 1); // empty reads as unset
    for (const LocaleCase& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << c.lcAll << " / " << c.lang;
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << c.lcAll << " / " << c.lang;
    }
    EXPECT_EQ(app.getTargetPlatform(), cocos2d::Platform::OS_LINUX);
}
