/*
 * Keeps the UI language state for the process and picks the language at start-up. chooseLanguage
 * must run first: it fills the program path, the saved code and the current index, which msg,
 * savedLanguage, programPath and switchLanguageRestarts read later. The state lives in one
 * function-local static built on first use. The descriptor table is also built on first call, from
 * the catalogue tables, and ends with an all-null entry.
 */
#include "core/i18n/language.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/i18n/catalogue.h"

namespace {

struct LanguageState {
    int current_language = 0;
    std::array<char, kLanguageCodeField> saved_language{};
    std::string program_path;
};

LanguageState& state()
{
    static LanguageState s;
    return s;
}

constexpr char kLangOption[] = "--lang";

}  // namespace

const LanguageDescriptor* languageDescriptors()
{
    static const LanguageDescriptor descriptors[kLanguageCount + 1] = {
        {"en", englishMessages(), "English"},
        {"pl", polishMessages(), "Polski"},
        {"de", germanMessages(), "Deutsch"},
        {"ru", russianMessages(), "Русский"},
        {nullptr, nullptr, nullptr},
    };
    return descriptors;
}

const char* msg(MessageId id)
{
    // An id made from a number may lie outside the tables.
    const int slot = messageSlot(id);
    if (slot < 0 || slot >= kMessageSlots) return "";
    // A slot in range but left null in the table gives "" too; there is no fallback to English.
    const char* text = languageDescriptors()[state().current_language].table[slot];
    return text ? text : "";
}

int currentLanguage()
{
    return state().current_language;
}

const char* savedLanguage()
{
    return state().saved_language.data();
}

void setSavedLanguage(std::string_view code)
{
    auto& field = state().saved_language;
    // The field is zeroed first, so a shorter code leaves no old bytes behind. With at most 19
    // bytes copied, byte 19 always stays 0.
    field.fill('\0');
    const size_t nul = code.find('\0');
    if (nul != std::string_view::npos) code = code.substr(0, nul);
    // A 25-character code keeps its first 19 characters.
    const size_t length = std::min(code.size(), field.size() - 1);
    std::memcpy(field.data(), code.data(), length);
}

const std::string& programPath()
{
    return state().program_path;
}

LanguageChoice chooseLanguage(int argc, const char* const* argv, std::string_view saved_code,
                              std::optional<std::string_view> system_code)
{
    LanguageState& s = state();
    s.program_path = (argc > 0 && argv != nullptr && argv[0] != nullptr) ? argv[0] : "";

    // The option needs a value after it, so the last argument is never looked at.
    std::optional<std::string> requested;
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], kLangOption) == 0) {
            // Only the first "--lang" counts. A null value after it leaves no request, and the
            // search still stops there.
            if (argv[i + 1] != nullptr) requested = argv[i + 1];
            break;
        }
    }

    // Copied before the saved field is overwritten: saved_code may point into it.
    std::string candidate;
    if (requested) {
        candidate = *requested;
    } else if (!saved_code.empty()) {
        candidate = std::string(saved_code);
    } else if (system_code) {
        candidate = std::string(*system_code);
    }

    // Reset before matching, so an unknown code gives English even after an earlier call.
    s.current_language = 0;
    setSavedLanguage(candidate);

    // Without "_" the whole code is used. "pl_PL" gives "pl" and index 1, while "PL" matches
    // nothing, since the compare is exact.
    const std::string_view language = std::string_view(candidate).substr(0, candidate.find('_'));
    const LanguageDescriptor* descriptors = languageDescriptors();
    for (int i = 0; i < kLanguageCount; ++i) {
        if (language == descriptors[i].code) {
            s.current_language = i;
            break;
        }
    }
    // from_command_line is true even when the requested code matched no language.
    return {s.current_language, requested.has_value()};
}

bool switchLanguageRestarts(std::string_view code)
{
    // The whole code is compared: "pl_PL" restarts even while Polish is current.
    return code != languageDescriptors()[state().current_language].code;
}

std::vector<std::string> restartArguments(const std::string& program_path,
                                          std::optional<std::string_view> code)
{
    // The program path is always the first argument.
    std::vector<std::string> arguments{program_path};
    if (code) {
        arguments.emplace_back(kLangOption);
        arguments.emplace_back(*code);
    }
    return arguments;
}
