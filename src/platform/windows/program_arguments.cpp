#include "platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/windows/utf16.h"

namespace {

struct LocalFreer {
    void operator()(wchar_t** list) const { ::LocalFree(list); }
};

}  // namespace

// main() gets the arguments in the ANSI code page, where a name in another
// script is lost; the wide command line has them all.
std::vector<std::string> platformProgramArguments(int argc, const char* const* argv)
{
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreer> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    if (wide && count == argc) {
        for (int i = 0; i < count; ++i) arguments.push_back(utf8FromUtf16(wide.get()[i]));
        return arguments;
    }
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}
