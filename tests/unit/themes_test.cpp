/*
 * Checks how theme folders are found and listed, how candidate names are filtered, sorted and
 * capped, and how the resource file that selects a theme is built, written and read back. Listing
 * tests build real folders in ScratchFolder objects. EnvironmentOverride gives HOME and
 * USERPROFILE chosen values for a scope, so each test sees its own home and profile folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/themes.h"
#include "support/scratch_folder.h"

namespace {

using Names = std::vector<std::string>;

// The themes folder is share/themes beside the program's folder. The file name and one folder are
// dropped, so /opt/kv/bin/kvprog gives /opt/kv/share/themes. Relative paths with one folder or
// none give ./share/themes and ../share/themes.
TEST(Themes, FolderIsBesideTheProgramsFolder)
{
    struct Case {
        const char* program;
        const char* folder;
    };
    const Case cases[] = {
        {"/usr/bin/kvprog", "/usr/share/themes"},
        {"/opt/kv/bin/kvprog", "/opt/kv/share/themes"},
        {"/bin/kvprog", "/share/themes"},
        {"/kvprog", "/share/themes"},
        {"bin/kvprog", "./share/themes"},
        {"kvprog", "../share/themes"},
        {"./kvprog", "../share/themes"},
    };
    for (const Case& c : cases) EXPECT_EQ(themeFolderPath(c.program), c.folder) << c.program;
}

// Names starting with a dot are skipped, plain files count like folders, and the result is sorted.
// A folder that does not exist gives nullopt rather than an empty list.
TEST(Themes, ListingSkipsHiddenEntriesAndSorts)
{
    ScratchFolder themes;
    std::filesystem::create_directory(themes.file("Zeta"));
    std::filesystem::create_directory(themes.file(".hidden"));
    themes.write("Alpha", "");  // files count as themes too
    EXPECT_EQ(listThemes(themes.path()), (Names{"Alpha", "Zeta"}));
    EXPECT_EQ(listThemes(themes.file("missing")), std::nullopt);
}

// Names from several folders are merged, sorted and kept once each. A missing folder is skipped,
// and only when every folder is missing is the result nullopt.
TEST(Themes, InstalledAndUserFoldersListedTogetherEachNameOnce)
{
    ScratchFolder installed;
    ScratchFolder user;
    for (const char* name : {"Alpha", "Shared"}) std::filesystem::create_directory(installed.file(name));
    for (const char* name : {"Shared", "Beta", ".hidden"}) std::filesystem::create_directory(user.file(name));
    const std::string missing = installed.file("missing");

    EXPECT_EQ(listThemes(Names{installed.path(), user.path()}), (Names{"Alpha", "Beta", "Shared"}));
    EXPECT_EQ(listThemes(Names{missing, user.path()}), (Names{"Beta", "Shared"}));
    EXPECT_EQ(listThemes(Names{missing, missing}), std::nullopt);
}

// The installed folder comes first and HOME's .themes second. With HOME unset, only the installed
// folder remains.
TEST(Themes, TheUsersFolderIsInTheHomeFolder)
{
    {
        EnvironmentOverride home("HOME", "/home/ann");
        EnvironmentOverride profile("USERPROFILE", "/elsewhere");  // the toolkit looks in HOME only
        EXPECT_EQ(themeFolders("/usr/bin/kvprog"), (Names{"/usr/share/themes", "/home/ann/.themes"}));
    }
    EnvironmentOverride home("HOME", std::nullopt);
    EXPECT_EQ(themeFolders("/usr/bin/kvprog"), (Names{"/usr/share/themes"}));
}

TEST(Themes, NamesInStrcmpOrder)
{
    // Order is by byte value, so capitals precede lower case and bytes above 0x7F sort last. The
    // duplicate "b" is kept once.
    EXPECT_EQ(selectThemeNames({"b", "a", "Z", "\xC3\xA9", "B", "a2", "b"}), (Names{"B", "Z", "a", "a2", "b", "\xC3\xA9"}));
}

TEST(Themes, NamesThatCannotBeOffered)
{
    // A name of exactly kThemeNameMaxLength passes and one byte more is dropped. Dot-leading,
    // empty, quote, backslash and newline names are dropped too.
    const std::string longest(kThemeNameMaxLength, 'n');
    EXPECT_EQ(selectThemeNames({longest, longest + "n", ".x", "", "a\"b", "a\\b", "a\nb", "ok"}), (Names{longest, "ok"}));
}

TEST(Themes, AtMostTheLimitOfNamesTheSmallestFirst)
{
    Names entries;
    // Entries arrive from t1999 down, so the cap must come after sorting. The kept names are t1000
    // through t1499.
    for (int i = 999; i >= 0; --i) entries.push_back("t" + std::to_string(1000 + i));
    const Names names = selectThemeNames(entries);
    ASSERT_EQ(names.size(), kThemeNameLimit);
    EXPECT_EQ(names.front(), "t1000");
    EXPECT_EQ(names.back(), "t1499");
}

TEST(Themes, ResourceFile)
{
    EXPECT_EQ(themeResourceText("Clearlooks"),
              "gtk-theme-name = \"Clearlooks\"\n"
              "gtk-cursor-theme-name = \"Clearlooks\"\n"
              "gtk-icon-theme-name = \"Clearlooks\"\n");

    ScratchFolder profile;
    EnvironmentOverride user_profile("USERPROFILE", profile.path());
    EXPECT_EQ(themeResourcePath(), profile.file(kThemeResourceFileName));
    // The old file is longer than the new text, so the read-back shows the file is truncated, not
    // overwritten in place.
    profile.write(kThemeResourceFileName, "old content that is longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    ASSERT_TRUE(writeThemeResource("Raleigh"));
    EXPECT_EQ(profile.read(kThemeResourceFileName), themeResourceText("Raleigh"));

    // A refused name leaves the file as the last successful write made it.
    EXPECT_FALSE(writeThemeResource("bad\"name"));
    EXPECT_EQ(profile.read(kThemeResourceFileName), themeResourceText("Raleigh"));
}

}  // namespace

TEST(ThemeResource, NamesTheThemeItSelects)
{
    // Names with spaces read back whole, while empty text, an empty name and an unclosed quote all
    // give nullopt.
    EXPECT_EQ(themeNameInResource(themeResourceText("Zeta Blue")), std::optional<std::string>("Zeta Blue"));
    EXPECT_EQ(themeNameInResource(""), std::nullopt);
    EXPECT_EQ(themeNameInResource("gtk-theme-name = \"\"\n"), std::nullopt);
    EXPECT_EQ(themeNameInResource("gtk-theme-name = \"Unclosed\n"), std::nullopt);
}
