/*
 * Checks the settings record and the settings file kept in the profile folder. The record is one
 * flag byte followed by NUL-terminated texts, the language and then one per remembered folder.
 * Decoding reads at most kSettingsReadLimit bytes and fills absent fields with defaults; encoding
 * writes a folder empty when the record would otherwise not be read back whole. The SettingsFile
 * fixture points USERPROFILE at a scratch folder and resets the shared settings before each case,
 * since the setters, loadSettings and saveSettings all act on one set of values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/i18n/language.h"
#include "core/settings/settings.h"
#include "support/scratch_folder.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

using Folders = std::array<std::optional<std::string>, kSettingsFolderCount>;

TEST(SettingsCodec, Decode)
{
    struct Case {
        const char* name;
        std::string file;
        bool check_updates;
        std::string language;
        std::array<std::string, kSettingsFolderCount> folders;
    };
    // A missing flag means on and any non-zero flag is on; texts end at NULs, the last may lack
    // its NUL, and bytes after the fifth text are ignored.
    const Case cases[] = {
        {"nothing read: update check on", "", true, "", {}},
        {"flag only", std::string(1, '\0'), false, "", {}},
        {"any non-zero flag is on", "\x07", true, "", {}},
        {"flag and language", std::string("\0pl\0", 4), false, "pl", {}},
        {"every field", std::string("\x01" "de\0/fw\0/log\0/rl\0/cfg\0", 22), true, "de", {"/fw", "/log", "/rl", "/cfg"}},
        {"last text without its NUL", std::string("\x01" "ru\0/fw\0/lo", 11), true, "ru", {"/fw", "/lo", "", ""}},
        {"empty texts in between", std::string("\x01\0\0/log\0\0/cfg", 13), true, "", {"", "/log", "", "/cfg"}},
        {"bytes after the fifth text ignored", std::string("\x01\0\0\0\0/c\0junk", 12), true, "", {"", "", "", "/c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserSettings s = decodeSettings(bytes(c.file));
        EXPECT_EQ(s.check_updates_at_startup, c.check_updates);
        EXPECT_EQ(s.language, c.language);
        for (int i = 0; i < kSettingsFolderCount; ++i) {
            ASSERT_TRUE(s.folders[i].has_value()) << "folder " << i;
            // Absent folders decode as empty strings, never as nothing.
            EXPECT_EQ(*s.folders[i], c.folders[i]) << "folder " << i;
        }
    }
}

TEST(SettingsCodec, DecodeReadsNoMoreThanTheLimit)
{
    // The configuration folder starts inside the limit and runs past it.
    std::string file("\x01" "en\0\0\0\0", 7);
    file += std::string(kSettingsReadLimit, 'a');
    const UserSettings s = decodeSettings(bytes(file));
    // Only the first kSettingsReadLimit bytes are read; 7 go to the header, leaving
    // kSettingsReadLimit - 7 'a's for the configuration folder.
    EXPECT_EQ(s.folders[3], std::string(kSettingsReadLimit - 7, 'a'));
}

TEST(SettingsCodec, EncodeLayout)
{
    UserSettings s;
    s.check_updates_at_startup = false;
    s.language = "pl";
    s.folders = Folders{"/home/u/fw", std::nullopt, "", "/home/u/cfg"};
    // nullopt and "" both encode as an empty text. The 29 bytes are 1 flag, "pl\0" 3,
    // "/home/u/fw\0" 11, two empty texts 2 and "/home/u/cfg\0" 12.
    EXPECT_EQ(encodeSettings(s), bytes(std::string("\0pl\0/home/u/fw\0\0\0/home/u/cfg\0", 29)));

    s.check_updates_at_startup = true;
    s.language = "";
    s.folders = Folders{};
    // Flag 1 and five empty texts make 6 bytes.
    EXPECT_EQ(encodeSettings(s), bytes(std::string("\x01\0\0\0\0\0", 6)));
}

TEST(SettingsCodec, RoundTrip)
{
    UserSettings s;
    s.check_updates_at_startup = false;
    s.language = "ru_RU";
    // A space and a non-ASCII UTF-8 path survive the round trip.
    s.folders = Folders{"/a", "/b c", "/ż", "/d"};
    const UserSettings back = decodeSettings(encodeSettings(s));
    EXPECT_EQ(back.check_updates_at_startup, s.check_updates_at_startup);
    EXPECT_EQ(back.language, s.language);
    EXPECT_EQ(back.folders, s.folders);
}

// A record longer than the reader takes would come back with a cut folder path.
TEST(SettingsCodec, FolderThatWouldNotBeReadBackIsWrittenEmpty)
{
    UserSettings s;
    s.language = "de";
    s.folders = Folders{"/fw", std::string(1900, 'l'), std::string(200, 'r'), "/cfg"};
    const std::vector<uint8_t> record = encodeSettings(s);
    EXPECT_LE(record.size(), kSettingsReadLimit);
    const UserSettings back = decodeSettings(record);
    // With both long folders the record would run past kSettingsReadLimit; the third folder is
    // written empty and the others are kept.
    EXPECT_EQ(back.folders, (Folders{"/fw", std::string(1900, 'l'), "", "/cfg"}));

    // Exactly at the limit everything fits.
    s.folders = Folders{"", "", "", std::string(kSettingsReadLimit - 1 - 3 - 4, 'c')};
    EXPECT_EQ(encodeSettings(s).size(), kSettingsReadLimit);
    EXPECT_EQ(decodeSettings(encodeSettings(s)).folders, s.folders);
}

TEST(SettingsCodec, LanguageKeepsItsFieldSize)
{
    UserSettings s;
    s.language = std::string(40, 'x');
    // Encoding cuts a 40-character language to kLanguageCodeField - 1 characters.
    EXPECT_EQ(decodeSettings(encodeSettings(s)).language, std::string(kLanguageCodeField - 1, 'x'));
}

class SettingsFile : public ::testing::Test {
protected:
    ScratchFolder profile;
    EnvironmentOverride user_profile{"USERPROFILE", profile.path()};

    // The settings are shared state that outlasts each case, so every field is put back to its
    // default first; USERPROFILE is already set by the member initialiser when SetUp runs.
    void SetUp() override
    {
        setSavedLanguage("");
        setCheckUpdatesAtStartup(true);
        for (int i = 0; i < kSettingsFolderCount; ++i) setRememberedFolder(static_cast<SettingsFolder>(i), std::nullopt);
    }
};

TEST_F(SettingsFile, FirstRunDefaults)
{
    // Values set before loading show that a missing file resets everything to defaults rather than
    // keeping them.
    setCheckUpdatesAtStartup(false);
    setSavedLanguage("de");
    loadSettings();
    EXPECT_TRUE(checkUpdatesAtStartup());
    EXPECT_STREQ(savedLanguage(), "");
    EXPECT_EQ(rememberedFolder(SettingsFolder::Firmware), "");
    EXPECT_EQ(rememberedFolder(SettingsFolder::Configuration), "");
    const char* argv[] = {"kvprog", nullptr};
    // With no saved language and no --lang option, the last argument decides: "ru_RU" gives index
    // 3.
    EXPECT_EQ(chooseLanguage(1, argv, savedLanguage(), "ru_RU").index, 3);
}

TEST_F(SettingsFile, FlagAndPolishOnlyGivesPolishAndNoFolders)
{
    // The file holds only the flag and "pl" with its NUL, so the folders stay empty and the saved
    // "pl" beats the "de" passed last.
    profile.write(kSettingsFileName, std::string("\x01pl\0", 4));
    loadSettings();
    EXPECT_TRUE(checkUpdatesAtStartup());
    for (int i = 0; i < kSettingsFolderCount; ++i) EXPECT_EQ(rememberedFolder(static_cast<SettingsFolder>(i)), "");
    const char* argv[] = {"kvprog", nullptr};
    EXPECT_EQ(chooseLanguage(1, argv, savedLanguage(), "de").index, 1);
}

TEST_F(SettingsFile, SaveWritesTheRecordAndLoadReadsItBack)
{
    setCheckUpdatesAtStartup(false);
    setSavedLanguage("ru");
    setRememberedFolder(SettingsFolder::Firmware, "/fw");
    setRememberedFolder(SettingsFolder::Log, "/log");
    setRememberedFolder(SettingsFolder::Configuration, "/cfg");
    ASSERT_TRUE(saveSettings());
    // The 19 bytes are flag 0, "ru\0", "/fw\0", "/log\0", an empty RemoteList text and "/cfg\0",
    // in the folders' order.
    EXPECT_EQ(profile.read(kSettingsFileName), std::string("\0ru\0/fw\0/log\0\0/cfg\0", 19));

    setCheckUpdatesAtStartup(true);
    setSavedLanguage("");
    setRememberedFolder(SettingsFolder::Log, std::nullopt);
    // Loading replaces the values changed after saving with those in the file.
    loadSettings();
    EXPECT_FALSE(checkUpdatesAtStartup());
    EXPECT_STREQ(savedLanguage(), "ru");
    EXPECT_EQ(rememberedFolder(SettingsFolder::Log), "/log");
    EXPECT_EQ(rememberedFolder(SettingsFolder::RemoteList), "");

    // Only the settings file is left behind, no temporary file.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(profile.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFile, LanguageFromTheCommandLinePersists)
{
    const char* with_option[] = {"kvprog", "--lang", "de", nullptr};
    const LanguageChoice choice = chooseLanguage(3, with_option, savedLanguage(), "pl_PL");
    ASSERT_TRUE(choice.from_command_line);
    // The language given with --lang is kept as the saved one, so this save writes "de" and a
    // later start without the option gets index 2.
    ASSERT_TRUE(saveSettings());

    setSavedLanguage("");
    loadSettings();
    const char* without_option[] = {"kvprog", nullptr};
    EXPECT_EQ(chooseLanguage(1, without_option, savedLanguage(), "pl_PL").index, 2);
}

TEST_F(SettingsFile, OversizedFileIsReadUpToTheLimit)
{
    profile.write(kSettingsFileName, std::string("\0en\0/fw\0", 8) + std::string(100000, 'x'));
    loadSettings();
    EXPECT_FALSE(checkUpdatesAtStartup());
    EXPECT_STREQ(savedLanguage(), "en");
    // The file is 8 header bytes then 100000 'x's; only kSettingsReadLimit bytes are read, so the
    // Log folder gets kSettingsReadLimit - 8 of them, and flag 0 turns the update check off.
    EXPECT_EQ(rememberedFolder(SettingsFolder::Log), std::string(kSettingsReadLimit - 8, 'x'));
}

TEST(SettingsWithoutProfile, DefaultsAndNoWrite)
{
    EnvironmentOverride user_profile("USERPROFILE", std::nullopt);
    EnvironmentOverride home("HOME", std::nullopt);
    // With neither USERPROFILE nor HOME there is no settings path, so loading gives defaults and
    // saving fails.
    EXPECT_EQ(settingsFilePath(), std::nullopt);
    setCheckUpdatesAtStartup(false);
    loadSettings();
    EXPECT_TRUE(checkUpdatesAtStartup());
    EXPECT_FALSE(saveSettings());
}

TEST(SettingsUnwritable, SaveReportsFailure)
{
    ScratchFolder scratch;
    // The profile folder does not exist, so the settings file cannot be written there.
    EnvironmentOverride user_profile("USERPROFILE", scratch.file("missing"));
    EXPECT_FALSE(saveSettings());
}

}  // namespace
