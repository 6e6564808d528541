#include "platform/restart.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/windows/utf16.h"

namespace {

// One argument quoted so that the C library's command-line parser of the new
// instance gives back exactly these characters.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');  // before the closing quote
    out += L'"';
    return out;
}

}  // namespace

void platformRestart(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::vector<std::string> list = arguments.empty() ? std::vector<std::string>{program} : arguments;
    const std::optional<std::wstring> application = utf16FromUtf8(program);
    if (!application) return;
    std::wstring command;
    for (const std::string& argument : list) {
        const std::optional<std::wstring> wide = utf16FromUtf8(argument);
        if (!wide) return;
        if (!command.empty()) command += L' ';
        command += quoted(*wide);
    }

    std::fflush(nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(application->c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    // Windows cannot replace a running program in place: the new instance runs, this one ends.
    std::exit(0);
}
