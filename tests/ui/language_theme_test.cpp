// The Language and Themes menus, and the restart they lead to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/app/language_menu.h"
#include "gui/app/menus.h"
#include "gui/app/theme_menu.h"
#include "core/i18n/language.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"

namespace {

// A stand-in for the program: a script that writes the arguments it was restarted with.
class RestartTest : public MainWindowTest {
protected:
    // Writes an executable shell script at bin/kvprog that prints each argument it gets, followed
    // by "|", into a file named restarted beside itself; a restart that execs it with "--lang de"
    // therefore leaves "--lang|de|" there.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The child only execs: a plain fork keeps this test's scratch folder.
        GTEST_FLAG_SET(death_test_style, "fast");
        std::filesystem::create_directories(folder.file("bin"));
        program = folder.file("bin/kvprog");
        folder.write("bin/kvprog", "#!/bin/sh\nfor a; do printf '%s|' \"$a\"; done > \"$(dirname \"$0\")/restarted\"\n");
        // owner_all replaces the script's permissions with read, write and execute for the owner,
        // which the exec needs.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    void TearDown() override
    {
        // The other window tests read English texts.
        const char* argv[] = {"kvprog"};
        // The explicit "en" code with a one-element argv sets English, whatever language a test
        // left behind.
        chooseLanguage(1, argv, "en", std::nullopt);
        MainWindowTest::TearDown();
    }

    // The tests read an empty result as "no restart happened".
    std::string restartedWith() const { return folder.read("bin/restarted"); }

    // Makes `program` the path this run was started from, in the given language.
    void startedAs(const char* code) const
    {
        // The first argument is the script's path, so a restart execs the script; "--last" is
        // there so the tests can check that the restart drops it along with the old "--lang".
        const char* argv[] = {program.c_str(), "--lang", code, "--last"};
        // The empty code leaves the language to be taken from the "--lang" argument.
        chooseLanguage(4, argv, "", std::nullopt);
    }

    std::vector<std::string> itemLabels(GtkWidget* menuItem) const
    {
        std::vector<std::string> labels;
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menuItem));
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i; i = i->next)
            labels.push_back(labelText(gtk_bin_get_child(GTK_BIN(i->data))));
        g_list_free(items);
        return labels;
    }

    // When several items carry the same text, the last one wins; nullptr when none does.
    GtkWidget* itemLabelled(GtkWidget* menuItem, const std::string& text) const
    {
        GtkWidget* found = nullptr;
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menuItem));
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i; i = i->next)
            if (labelText(gtk_bin_get_child(GTK_BIN(i->data))) == text)
                found = GTK_WIDGET(i->data);
        g_list_free(items);
        return found;
    }

    ScratchFolder folder;
    std::string program;
};

TEST_F(RestartTest, MenuBarOrder)
{
    GtkWidget* bar = findWidget(sharedUi().main_box, GTK_TYPE_MENU_BAR);
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* i = items; i; i = i->next)
        titles.push_back(labelText(gtk_bin_get_child(GTK_BIN(i->data))));
    g_list_free(items);
    // No themes beside the test binary: no "Themes" menu.
    EXPECT_EQ(titles, (std::vector<std::string>{"Tools", "Language"}));
    // Exactly these four languages, in this order.
    EXPECT_EQ(itemLabels(buildLanguageMenu()),
              (std::vector<std::string>{"English", "Polski", "Deutsch", "Русский"}));
}

TEST_F(RestartTest, ChoosingTheCurrentLanguageDoesNothing)
{
    startedAs("en");
    gtk_menu_item_activate(GTK_MENU_ITEM(itemLabelled(buildLanguageMenu(), "English")));
    EXPECT_EQ(restartedWith(), "");
}

TEST_F(RestartTest, ChoosingAnotherLanguageRestartsWithOnlyItsCode)
{
    startedAs("en");
    // EXPECT_EXIT runs the activation in a forked child, which execs the script and exits with
    // code 0; the parent then reads the file the script wrote.
    EXPECT_EXIT(gtk_menu_item_activate(GTK_MENU_ITEM(itemLabelled(buildLanguageMenu(), "Deutsch"))),
                testing::ExitedWithCode(0), "");
    // Only the new code goes along: neither the old "--lang en" nor "--last" is kept.
    EXPECT_EQ(restartedWith(), "--lang|de|");
}

TEST_F(RestartTest, ThemeMenuListsTheInstalledThemesAndSwitching)
{
    EnvironmentOverride home("HOME", folder.path());
    EnvironmentOverride profile("USERPROFILE", std::nullopt);
    // Beside the installation, and the user's own in ~/.themes.
    for (const char* name : {"share/themes/Zeta", "share/themes/.hidden", "share/themes/Alpha", ".themes/Zeta",
                             ".themes/Beta"})
        std::filesystem::create_directories(folder.file(name));
    // With the program at bin/kvprog, the installed themes are those in share/themes of the same
    // scratch folder; Zeta, present in both places, is listed once, the dot folder is left out,
    // and the names come sorted.
    GtkWidget* themes = buildThemeMenu(program);
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(themes))), "Themes");
    EXPECT_EQ(itemLabels(themes), (std::vector<std::string>{"Alpha", "Beta", "Zeta"}));

    startedAs("pl");
    EXPECT_EXIT(gtk_menu_item_activate(GTK_MENU_ITEM(itemLabelled(themes, "Zeta"))), testing::ExitedWithCode(0), "");
    EXPECT_EQ(restartedWith(), "");  // no "--lang": the saved language applies
    // Switching writes .kvgrc-2.0 in HOME, naming the theme for the widgets, the cursor and the
    // icons.
    EXPECT_EQ(folder.read(".kvgrc-2.0"), "gtk-theme-name = \"Zeta\"\n"
                                         "gtk-cursor-theme-name = \"Zeta\"\n"
                                         "gtk-icon-theme-name = \"Zeta\"\n");
}

TEST_F(RestartTest, NoThemesFolderNoMenu)
{
    EnvironmentOverride home("HOME", folder.path());
    // Neither themes folder exists, so there is no menu at all.
    EXPECT_EQ(buildThemeMenu(program), nullptr);
}

TEST_F(RestartTest, UserThemesAloneGiveTheMenu)
{
    EnvironmentOverride home("HOME", folder.path());
    std::filesystem::create_directories(folder.file(".themes/Mine"));
    GtkWidget* themes = buildThemeMenu(program);
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(itemLabels(themes), (std::vector<std::string>{"Mine"}));
}

}  // namespace
