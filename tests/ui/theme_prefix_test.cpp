// The toolkit's data prefix at start-up: pointed at the installation beside the
// program only when the chosen theme is found nowhere else, and only while the
// toolkit starts, so that no program started later inherits it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "gui/app/theme_menu.h"
#include "core/app/themes.h"
#include "support/scratch_folder.h"

namespace {

// Unset reads as nullopt, so each check tells an absent variable from any set value, the restored
// one included.
std::optional<std::string> dataPrefix()
{
    const char* value = std::getenv("GTK_DATA_PREFIX");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// One row per situation: which theme the resource file names, where a folder of that name exists,
// and whether the prefix should be set while starting.
struct PrefixCase {
    const char* name;
    const char* chosen;       // the theme the resource file names; none: no resource file
    bool besideProgram;       // <install>/share/themes/<chosen> exists
    bool inUserThemes;        // ~/.themes/<chosen> exists
    bool expectPrefix;
};

// Gives googletest the case's name for its messages, instead of the struct's bytes.
void PrintTo(const PrefixCase& c, std::ostream* out)
{
    *out << c.name;
}

// Only the first row expects the prefix: a copy under the user's themes is found without it, and
// with no theme chosen the folder beside the program is not used.
const PrefixCase kCases[] = {
    {"OnlyBesideTheProgram", "Zeta", true, false, true},
    {"AlsoInTheUsersThemes", "Zeta", true, true, false},
    {"NotBesideTheProgram", "Zeta", false, false, false},
    {"NoThemeChosen", nullptr, true, false, false},
};

// Members are built in declaration order, so the scratch folder exists before HOME is pointed into
// it; USERPROFILE and the prefix start unset so that the outer environment cannot decide a case.
class ThemePrefix : public testing::TestWithParam<PrefixCase> {
protected:
    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.file("home")};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
    EnvironmentOverride prefix{"GTK_DATA_PREFIX", std::nullopt};
};

TEST_P(ThemePrefix, IsSetOnlyWhereNeededAndOnlyWhileStarting)
{
    const PrefixCase& c = GetParam();
    std::filesystem::create_directories(folder.file("install/bin"));
    std::filesystem::create_directories(folder.file("home"));
    if (c.besideProgram)
        std::filesystem::create_directories(folder.file("install/share/themes/Zeta"));
    if (c.inUserThemes)
        std::filesystem::create_directories(folder.file("home/.themes/Zeta"));
    if (c.chosen) {
        ASSERT_TRUE(writeThemeResource(c.chosen));
    }

    {
        // The prefix expected is the folder two levels above the program, install for
        // install/bin/kvprog, and it must hold only while whileStarting lives.
        const auto whileStarting = applyChosenTheme(folder.file("install/bin/kvprog"));
        EXPECT_EQ(dataPrefix(), c.expectPrefix ? std::optional<std::string>(folder.file("install")) : std::nullopt);
    }
    EXPECT_EQ(dataPrefix(), std::nullopt) << "left for programs started later";
}

INSTANTIATE_TEST_SUITE_P(Cases, ThemePrefix, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value set before start-up comes back afterwards rather than being cleared.
TEST(ThemePrefixRestore, AnEarlierValueComesBack)
{
    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.file("home")};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
    EnvironmentOverride prefix{"GTK_DATA_PREFIX", std::string("/opt/gtk")};
    { ThemePrefixWhileStarting set(folder.path()); EXPECT_EQ(dataPrefix(), folder.path()); }
    EXPECT_EQ(dataPrefix(), std::optional<std::string>("/opt/gtk"));
}

}  // namespace
