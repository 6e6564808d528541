// UI language: the language list, the start-up choice, the switch decision and
// the restart command line. The language is fixed for the life of the process;
// changing it restarts the program with "--lang CODE".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes of the saved language code field, NUL included: a saved code keeps at
// most kLanguageCodeField - 1 = 19 characters.
constexpr int kLanguageCodeField = 20;

struct LanguageDescriptor {
    const char* code;          // "en", "pl", "de", "ru"
    const char* const* table;  // kMessageSlots texts
    const char* display_name;  // label in the "Language" menu
};

// Number of languages; English (index 0) is the default.
constexpr int kLanguageCount = 4;

// kLanguageCount descriptors in menu order (English, Polish, German, Russian),
// then one all-empty descriptor. The menu attaches its switch handler by index.
const LanguageDescriptor* languageDescriptors();

// Index of the current language (0 until chosen).
int currentLanguage();

// The language code kept in the user settings; at most 19 characters.
const char* savedLanguage();
// Stores a code in the saved field, cut to 19 characters (and at a NUL).
void setSavedLanguage(std::string_view code);

// The program path taken from the command line by chooseLanguage ("" before).
const std::string& programPath();

struct LanguageChoice {
    int index;               // the language now current
    bool from_command_line;  // the code came from "--lang": save the settings now
};

// Start-up choice. The code is, in order: the argument after the first "--lang"
// among argv[1] .. argv[argc - 2]; else saved_code when not empty; else
// system_code. The code goes to the saved field; its part before the first "_"
// is compared exactly with the language codes, and anything unknown gives
// English. Also remembers argv[0] as the program path.
LanguageChoice chooseLanguage(int argc, const char* const* argv, std::string_view saved_code,
                              std::optional<std::string_view> system_code);

// A switch to the given code restarts the program unless it is the current
// language's code.
bool switchLanguageRestarts(std::string_view code);

// Arguments for restarting: the program path, then "--lang" and the code when a
// code is given. Arguments of the current run are not passed on.
std::vector<std::string> restartArguments(const std::string& program_path,
                                          std::optional<std::string_view> code);
