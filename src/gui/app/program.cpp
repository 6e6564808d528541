#include "gui/app/program.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/app/command_line.h"
#include "gui/app/main_loop.h"
#include "gui/app/main_window.h"
#include "gui/app/theme_menu.h"
#include "core/i18n/language.h"
#include "device/link/hid_library.h"
#include "platform/environment.h"
#include "core/settings/settings.h"
#include "gui/ui/vanished_windows.h"
#include "gui/update/update_window.h"

namespace {

[[noreturn]] void fatal(const char* text)
{
    std::fprintf(stderr, "ERROR: %s\n", text);
    std::exit(1);
}

// --help and --version answer on the terminal without opening a window.
bool answerOnTerminal(int argc, char** argv)
{
    switch (terminalAnswer(argc, argv)) {
    case TerminalAnswer::Help:
        std::fputs(helpText(argv[0]).c_str(), stdout);
        return true;
    case TerminalAnswer::Version:
        std::printf("kvprog %d.%d.%d\n", kVersionMajor, kVersionMinor, kVersionPatch);
        return true;
    case TerminalAnswer::None:
        break;
    }
    return false;
}

// The toolkit takes its own options (--display, --sync, ...) out of the
// command line without opening the display; anything left that is not ours
// ends the program before a window or a settings file is touched.
void refuseUnknownArguments(int& argc, char**& argv)
{
    gtk_parse_args(&argc, &argv);
    if (const auto problem = commandLineProblem(argc, argv)) {
        std::fputs(usageText(argv[0], *problem).c_str(), stderr);
        std::exit(kUsageExitStatus);
    }
}

}  // namespace

int runProgram(int argc, char** argv)
{
    if (answerOnTerminal(argc, argv))
        return 0;
    refuseUnknownArguments(argc, argv);

    loadSettings();
    const LanguageChoice language =
        chooseLanguage(argc, argv, savedLanguage(), platformSystemLanguage());
    if (language.from_command_line)
        saveSettings();

    const std::string programFile = platformProgramPath(argv[0]);
    {
        const auto themePrefix = applyChosenTheme(programFile);
        gtk_init(&argc, &argv);
    }
    tolerateVanishedWindows();
    // Before the device library: a downloaded installer ends the program here.
    const std::optional<std::string> updateText = checkForUpdate();

    // Static: the program ends through exit(), which still runs its destructor.
    static const HidLibrary hid;
    if (!hid.ready())
        fatal("hid_init");

    buildMainWindow(updateText ? updateText->c_str() : nullptr, programFile);
    for (;;)
        mainLoopPass();
}
