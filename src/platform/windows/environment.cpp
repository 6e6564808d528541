#include "platform/environment.h"

#include <windows.h>

#include <array>
#include <cstdlib>

#include "platform/windows/utf16.h"

namespace {

// The environment's wide copy: the narrow one is in the legacy code page.
std::optional<std::string> environmentPath(const wchar_t* name)
{
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr || value[0] == L'\0') return std::nullopt;
    std::string path = utf8FromUtf16(value);
    if (path.empty() || path.size() > kPathLimit) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::string> platformProfileFolder()
{
    if (auto folder = environmentPath(L"USERPROFILE")) return folder;
    return environmentPath(L"HOME");
}

std::optional<std::string> platformHomeFolder()
{
    // Windows has no HOME of its own; the profile folder is the user's home.
    if (auto folder = environmentPath(L"HOME")) return folder;
    return environmentPath(L"USERPROFILE");
}

std::optional<std::string> languageFromLocaleName(std::string_view locale)
{
    const std::string_view language = locale.substr(0, locale.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") return std::nullopt;
    return std::string(language.substr(0, kSystemLanguageLimit));
}

std::optional<std::string> platformSystemLanguage()
{
    std::array<wchar_t, LOCALE_NAME_MAX_LENGTH> name{};
    if (::GetUserDefaultLocaleName(name.data(), static_cast<int>(name.size())) <= 0) return std::nullopt;
    // "pl-PL" here is "pl_PL" in the locale names the language choice reads.
    std::string locale = utf8FromUtf16(name.data());
    for (char& c : locale)
        if (c == '-') c = '_';
    return languageFromLocaleName(locale);
}

std::string platformProgramPath(const char* argv0)
{
    std::array<wchar_t, kPathLimit + 1> buffer{};
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length > 0 && length < buffer.size()) return utf8FromUtf16(std::wstring_view(buffer.data(), length));
    return argv0 != nullptr ? argv0 : "";
}
