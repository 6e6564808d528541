/*
 * Starts the program. --help and --version are answered on the terminal and exit first. Then come
 * the settings and the language, the theme, GTK, the update check, the HID library and the main
 * window, in that order, and the main loop runs passes forever.
 */
#include "app/program.h"

#include <gtk/gtk.h>
#include <hidapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/theme_menu.h"
#include "i18n/language.h"
#include "platform/environment.h"
#include "update/update_window.h"

namespace {

[[noreturn]] void fatal(const char* text)
{
    std::fprintf(stderr, "ERROR: %s\n", text);
    std::exit(1);
}

// --help and --version answer on the terminal without opening a window.
bool answerOnTerminal(int argc, char** argv)
{
    // The first of the two flags in argument order wins; either one ends the run with 0 before
    // settings or GTK are touched.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kvprog %d.%d.%d\n", kVersionMajor, kVersionMinor, kVersionPatch);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: %s [--lang CODE]\n"
                        "Configuration tool for KV512 and KV511 devices.\n"
                        "  --lang CODE   user interface language: en, pl, de or ru (remembered)\n"
                        "  --version     print the version and exit\n"
                        "  --help        print this text and exit\n",
                        argv[0]);
            return true;
        }
    }
    return false;
}

}  // namespace

int runProgram(int argc, char** argv)
{
    if (answerOnTerminal(argc, argv))
        return 0;

    loadSettings();
    const LanguageChoice language =
        chooseLanguage(argc, argv, savedLanguage(), platformSystemLanguage());
    // Only a language given on the command line is remembered.
    if (language.from_command_line)
        saveSettings();

    const std::string programFile = platformProgramPath(argv[0]);
    // The theme is applied before gtk_init.
    applyChosenTheme(programFile);
    gtk_init(&argc, &argv);
    // Before the device library: a downloaded installer ends the program here.
    const std::optional<std::string> updateText = checkForUpdate();

    if (hid_init() != 0)
        fatal("hid_init");

    buildMainWindow(updateText ? updateText->c_str() : nullptr, programFile);
    // runProgram returns only for the terminal answers.
    for (;;)
        mainLoopPass();
}
