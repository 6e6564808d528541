/*
 * Checks how the program picks its language and what it remembers. chooseLanguage takes the first
 * "--lang" value, else the saved code, else the system language, and falls back to English when
 * the code matches no language; it stores the code it used as the saved language, cut to 19
 * characters, sets the current language, and keeps argv[0] as the program path. The remaining
 * tests cover when switching needs a restart and with which arguments, how locale names become
 * language codes, and which locale variable decides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/i18n/language.h"
#include "platform/environment.h"
#include "support/scratch_folder.h"

namespace {

// Values are the descriptor indices of the catalogue's languages.
enum Language { En = 0, Pl = 1, De = 2, Ru = 3 };

// argc counts only the given arguments, and the trailing nullptr ends argv the way main's does.
LanguageChoice choose(std::vector<const char*> args, const char* saved, std::optional<const char*> system)
{
    std::optional<std::string_view> system_code;
    if (system) system_code = *system;
    const int argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    return chooseLanguage(argc, args.data(), saved, system_code);
}

TEST(LanguageChoice, PrecedenceAndMatching)
{
    struct Case {
        const char* name;
        std::vector<const char*> args;
        const char* saved;
        std::optional<const char*> system;
        int index;
        const char* saved_after;
        bool from_command_line;
    };
    // Only the text before an underscore is matched, and exactly: "pl_PL" picks Polish, while
    // "dep" and "PL" pick nothing. The code that decided, known or not, becomes the saved code,
    // and from_command_line is true whenever a --lang value was taken, even an unknown one.
    const Case cases[] = {
        {"nothing known", {"kvprog"}, "", std::nullopt, En, "", false},
        {"option beats saved and system", {"kvprog", "--lang", "ru"}, "pl", "de_DE", Ru, "ru", true},
        {"option after other arguments", {"kvprog", "-x", "--lang", "de", "y"}, "", std::nullopt, De, "de", true},
        {"first option wins", {"kvprog", "--lang", "de", "--lang", "ru"}, "", std::nullopt, De, "de", true},
        {"option as last argument ignored", {"kvprog", "--lang"}, "pl", "ru", Pl, "pl", false},
        {"option value is not rescanned", {"kvprog", "--lang", "--lang"}, "", std::nullopt, En, "--lang", true},
        {"option text must match exactly", {"kvprog", "--language", "de"}, "", std::nullopt, En, "", false},
        {"saved beats system", {"kvprog"}, "pl", "de_DE", Pl, "pl", false},
        {"system when nothing saved", {"kvprog"}, "", "ru", Ru, "ru", false},
        {"region cut at underscore", {"kvprog"}, "", "pl_PL", Pl, "pl_PL", false},
        {"unknown system language", {"kvprog"}, "", "cs", En, "cs", false},
        {"case-sensitive codes", {"kvprog"}, "PL", std::nullopt, En, "PL", false},
        {"unknown option code kept", {"kvprog", "--lang", "fr"}, "pl", std::nullopt, En, "fr", true},
        {"no prefix matching", {"kvprog"}, "dep", std::nullopt, En, "dep", false},
        {"30-character code cut to 19", {"kvprog", "--lang", "de_0123456789abcdefghijklmnopq"}, "", std::nullopt, De,
         "de_0123456789abcdef", true},
        {"long code without underscore", {"kvprog"}, "", "ruxxxxxxxxxxxxxxxxxxxxxxxxxxxx", En, "ruxxxxxxxxxxxxxxxxx",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LanguageChoice choice = choose(c.args, c.saved, c.system);
        EXPECT_EQ(choice.index, c.index);
        // The choice also becomes the current language.
        EXPECT_EQ(currentLanguage(), c.index);
        EXPECT_EQ(choice.from_command_line, c.from_command_line);
        EXPECT_STREQ(savedLanguage(), c.saved_after);
    }
}

TEST(LanguageChoice, SavedCodeMayBeTheSavedFieldItself)
{
    setSavedLanguage("de_AT");
    // The saved field is passed in as the saved code and rewritten by the same call; "de_AT" still
    // picks German over the system's Polish and is kept unchanged.
    EXPECT_EQ(choose({"kvprog"}, savedLanguage(), "pl").index, De);
    EXPECT_STREQ(savedLanguage(), "de_AT");
}

TEST(LanguageChoice, SavedFieldNeverHoldsMoreThan19Characters)
{
    // 300 characters are cut to kLanguageCodeField - 1, and an embedded NUL ends the code at "pl".
    setSavedLanguage(std::string(300, 'x'));
    EXPECT_EQ(std::string(savedLanguage()), std::string(kLanguageCodeField - 1, 'x'));
    setSavedLanguage(std::string_view("pl\0de", 5));
    EXPECT_STREQ(savedLanguage(), "pl");
}

TEST(LanguageChoice, RemembersTheProgramPath)
{
    choose({"/opt/kv/bin/kvprog", "--lang", "pl"}, "", std::nullopt);
    EXPECT_EQ(programPath(), "/opt/kv/bin/kvprog");
    // With no arguments the saved code still decides, and the remembered path becomes empty.
    EXPECT_EQ(chooseLanguage(0, nullptr, "ru", std::nullopt).index, Ru);
    EXPECT_EQ(programPath(), "");
}

TEST(LanguageSwitch, RestartsOnlyForAnotherLanguage)
{
    choose({"kvprog"}, "pl", std::nullopt);
    EXPECT_FALSE(switchLanguageRestarts("pl"));
    EXPECT_TRUE(switchLanguageRestarts("en"));
    EXPECT_TRUE(switchLanguageRestarts("de"));

    // An unknown saved code falls back to English, so switching to "en" needs no restart.
    choose({"kvprog"}, "xx", std::nullopt);  // unknown code: English is current
    EXPECT_FALSE(switchLanguageRestarts("en"));
}

TEST(LanguageSwitch, RestartArguments)
{
    // With a code the restart passes it as --lang; without one only the program path is given.
    EXPECT_EQ(restartArguments("/usr/bin/kvprog", "de"),
              (std::vector<std::string>{"/usr/bin/kvprog", "--lang", "de"}));
    EXPECT_EQ(restartArguments("/usr/bin/kvprog", std::nullopt), (std::vector<std::string>{"/usr/bin/kvprog"}));
    // A path with blanks stays one argument: no shell is involved.
    EXPECT_EQ(restartArguments("/home/a b/kvprog", std::nullopt), (std::vector<std::string>{"/home/a b/kvprog"}));
}

TEST(SystemLanguage, LocaleNames)
{
    struct Case {
        const char* locale;
        std::optional<std::string> language;
    };
    const Case cases[] = {
        {"pl_PL.UTF-8", "pl_PL"}, {"de_DE@euro", "de_DE"}, {"ru", "ru"},  {"C", std::nullopt},
        {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},   {"", std::nullopt},
    };
    // The encoding after '.' and the modifier after '@' are dropped; the C and POSIX locales and
    // an empty name give no language.
    for (const Case& c : cases) EXPECT_EQ(languageFromLocaleName(c.locale), c.language) << c.locale;
    // Names longer than kSystemLanguageLimit are cut to it.
    EXPECT_EQ(languageFromLocaleName(std::string(500, 'a')), std::string(kSystemLanguageLimit, 'a'));
}

TEST(SystemLanguage, FirstSetVariableWins)
{
    struct Case {
        std::optional<std::string> lc_all, lc_messages, lang;
        std::optional<std::string> language;
    };
    // LC_ALL, then LC_MESSAGES, then LANG: the first one set to a non-empty value decides, and if
    // it names the C locale there is no language, without looking at the later variables.
    const Case cases[] = {
        {"de_DE.UTF-8", "pl_PL.UTF-8", "ru_RU.UTF-8", "de_DE"},
        {"", "pl_PL.UTF-8", "ru_RU.UTF-8", "pl_PL"},
        {std::nullopt, std::nullopt, "ru_RU.UTF-8", "ru_RU"},
        {"C", "pl_PL.UTF-8", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EnvironmentOverride all("LC_ALL", c.lc_all);
        EnvironmentOverride messages("LC_MESSAGES", c.lc_messages);
        EnvironmentOverride lang("LANG", c.lang);
        EXPECT_EQ(platformSystemLanguage(), c.language);
    }
}

}  // namespace
