/*
 * Checks the message catalogue against fixed facts: the language descriptors in menu order with an
 * all-null terminator, each table's empty slots and its count of texts equal to English, the
 * printf conversions each translation shares with English, UTF-8 validity, a set of English texts,
 * and msg() reading whichever language chooseLanguage last set. The text helpers read the
 * descriptor tables directly by slot number, while msg() goes through the current-language state,
 * so the last test changes that shared choice and puts English back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n/language.h"
#include "core/i18n/messages.h"

namespace {

constexpr int kTextIds = kMessageSlots - 1;  // every slot but the unused one

std::vector<int> textIds()
{
    // Slot numbers in ascending order, skipping kUnusedMessageSlot, whose table entry is null.
    std::vector<int> ids;
    for (int id = 0; id < kMessageSlots; ++id)
        if (id != kUnusedMessageSlot) ids.push_back(id);
    return ids;
}

std::string_view text(int language, int id)
{
    // A null entry reads as an empty view, so callers can compare texts without a null check.
    const char* t = languageDescriptors()[language].table[id];
    return t ? std::string_view(t) : std::string_view();
}

std::string_view text(int language, MessageId id)
{
    return text(language, messageSlot(id));
}

// The printf conversions of a text, in order ("%%" is not one).
std::vector<std::string> conversions(std::string_view s)
{
    std::vector<std::string> found;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        // From the '%', end skips flag, width, precision and length characters and the next
        // character is taken as the conversion: in "%04d" end stops on 'd' and the piece is
        // "%04d". A '%' at the very end yields just "%".
        size_t end = i + 1;
        if (end < s.size() && s[end] == '%') {
            i = end;
            continue;
        }
        while (end < s.size() && std::strchr("-+ #0123456789.hlLqjzt", s[end]) != nullptr) ++end;
        found.emplace_back(s.substr(i, end - i + 1));
        // Setting i to end, with the loop's increment, steps past the conversion character.
        i = end;
    }
    return found;
}

bool isValidUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        // A lead byte of form 110xxxxx, 1110xxxx or 11110xxx announces one, two or three
        // continuation bytes; a stray continuation byte or any other lead fails.
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                extra = 1;
            } else if ((lead & 0xF0) == 0xE0) {
                extra = 2;
            } else if ((lead & 0xF8) == 0xF0) {
                extra = 3;
            } else {
                return false;
            }
        }
        // At least extra bytes must follow the lead, else the text ends inside a character.
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            // Every announced continuation byte must have the form 10xxxxxx.
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Expected facts for one table: the slots holding an empty text and how many used slots read
// exactly as English.
struct TableFacts {
    const char* code;
    std::set<int> empty_ids;
    int identical_to_english;
};

// Adds first to last inclusive to more: range(189, 199, {6}) is the 11 slots 189 to 199 plus slot
// 6.
std::set<int> range(int first, int last, std::set<int> more = {})
{
    for (int id = first; id <= last; ++id) more.insert(id);
    return more;
}

// Rows follow the descriptor order; English matches itself in every used slot, hence kTextIds.
const TableFacts kFacts[] = {
    {"en", {}, kTextIds},
    {"pl", {}, 5},
    {"de", range(189, 199, {6, 19, 21, 166, 185, 226}), 93},
    {"ru", range(189, 199, {6, 19, 21, 154, 166, 185}), 79},
};

TEST(Catalogue, LanguagesInMenuOrderThenAnEmptyDescriptor)
{
    const LanguageDescriptor* d = languageDescriptors();
    const char* codes[] = {"en", "pl", "de", "ru"};
    const char* names[] = {"English", "Polski", "Deutsch", "Русский"};
    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_STREQ(d[i].code, codes[i]);
        EXPECT_STREQ(d[i].display_name, names[i]);
        EXPECT_NE(d[i].table, nullptr);
    }
    // The entry after the last language is all null and marks the end of the array.
    EXPECT_EQ(d[kLanguageCount].code, nullptr);
    EXPECT_EQ(d[kLanguageCount].table, nullptr);
    EXPECT_EQ(d[kLanguageCount].display_name, nullptr);
}

TEST(Catalogue, EveryTableHasItsEmptyAndEnglishEntries)
{
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const TableFacts& facts = kFacts[lang];
        SCOPED_TRACE(facts.code);
        ASSERT_STREQ(languageDescriptors()[lang].code, facts.code);
        EXPECT_EQ(languageDescriptors()[lang].table[kUnusedMessageSlot], nullptr) << "slot 231 is never used";

        std::set<int> empty;
        int identical = 0;
        for (int id : textIds()) {
            // Every used slot holds a string, even an empty one; only the unused slot is null.
            ASSERT_NE(languageDescriptors()[lang].table[id], nullptr) << "id " << id;
            if (text(lang, id).empty()) empty.insert(id);
            // An empty translation counts as differing from English, not as equal to it.
            if (text(lang, id) == text(0, id)) ++identical;
        }
        EXPECT_EQ(empty, facts.empty_ids);
        EXPECT_EQ(identical, facts.identical_to_english);
    }
}

TEST(Catalogue, PolishKeepsEnglishOnlyForImmobiliserAndDeviceNames)
{
    std::set<int> identical;
    for (int id : textIds()) {
        if (text(1, id) == text(0, id)) identical.insert(id);
    }
    EXPECT_EQ(identical, (std::set<int>{messageSlot(MessageId::Immobiliser),
                                        messageSlot(MessageId::DeviceVoranGpsAlarm),
                                        messageSlot(MessageId::DeviceVoranGpsPager),
                                        messageSlot(MessageId::DeviceHeliovardaKv512),
                                        messageSlot(MessageId::DeviceHeliovardaKv511)}));
}

// Callers format every text with fixed arguments, so a translation with other
// conversions would read the wrong arguments.
TEST(Catalogue, TranslationsHaveTheEnglishConversions)
{
    for (int lang = 1; lang < kLanguageCount; ++lang) {
        for (int id : textIds()) {
            // Empty translations have no conversions to compare, so they are skipped.
            if (text(lang, id).empty()) continue;
            EXPECT_EQ(conversions(text(lang, id)), conversions(text(0, id)))
                << languageDescriptors()[lang].code << " id " << id << ": " << text(lang, id);
        }
    }
}

TEST(Catalogue, TextsAreValidUtf8)
{
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        for (int id : textIds()) {
            EXPECT_TRUE(isValidUtf8(text(lang, id))) << languageDescriptors()[lang].code << " id " << id;
        }
    }
}

TEST(Catalogue, ConversionsHelperSeesFlagsWidthsAndLiteralPercent)
{
    EXPECT_EQ(conversions("a %04d-%02X %s 100%% %010d"),
              (std::vector<std::string>{"%04d", "%02X", "%s", "%010d"}));
}

TEST(Catalogue, EnglishTexts)
{
    struct Case {
        MessageId id;
        const char* english;
    };
    const Case cases[] = {
        {MessageId::ProgramTitle, "Korvantis programmer KV%s v.%d.%d.%d"},
        {MessageId::FirmwareVersionNotSupported,
         "Program will not work with this version of firmware.\n(%04d-%02d%02d/%d-%d)."},
        {MessageId::AuxMode12PushToStartPlus, "12 - AUTO-START - Push-To-Start (ON:10s OFF:3s+1s)<94>"},
        {MessageId::DeviceSerialNumber, "Device serial number 22%010d"},
        {MessageId::AntiHijackImmobilisedIfIgnitionOff, "enabled - engine immobilised atfer 30s. if ignition is off"},
        {MessageId::CanControlDisabled, "disabled"},
        {MessageId::PowerWindowsDisabled, "disabled"},
        {MessageId::AntiHijackDisabled, "disabled"},
        {MessageId::Dashes, "---"},
        {MessageId::AreYouSureToRemoveAllDevices, "Are you sure to remove all devices?"},
    };
    // Texts are compared byte for byte as stored, spacing and punctuation included.
    for (const Case& c : cases) EXPECT_EQ(text(0, c.id), c.english) << "id " << messageSlot(c.id);
    // The update server is a build setting: the text takes its host name.
    EXPECT_EQ(text(0, MessageId::CannotFindUpdateServer), "Cannot find %s.");
    EXPECT_EQ(text(1, MessageId::CannotFindUpdateServer), "Nie można znaleźć serwera %s.");
}

TEST(Catalogue, MsgReadsTheCurrentLanguageAndIsEmptyOutsideTheTable)
{
    const char* argv[] = {"kvprog", "--lang", "de", nullptr};
    // chooseLanguage sets the language msg() reads, so each call below changes what msg() returns.
    chooseLanguage(3, argv, "", std::nullopt);
    EXPECT_STREQ(msg(MessageId::Yes), "Ja");
    // A slot that is empty in the German table comes back as an empty string.
    EXPECT_STREQ(msg(MessageId::ExtendedData), "");

    argv[2] = "ru";
    chooseLanguage(3, argv, "", std::nullopt);
    EXPECT_STREQ(msg(MessageId::ExtendedData), "");
    EXPECT_STREQ(msg(MessageId::LanguageRussian), "Русский");

    // English is chosen last, so later tests see the default language.
    argv[2] = "en";
    chooseLanguage(3, argv, "", std::nullopt);
    EXPECT_STREQ(msg(MessageId::ExtendedData), "Extended data");
    // The unused slot, ids below 0 or from kMessageSlots up, and both int extremes all give an
    // empty string.
    for (int id : {-1, kUnusedMessageSlot, kMessageSlots, INT_MAX, INT_MIN})
        EXPECT_STREQ(msg(static_cast<MessageId>(id)), "") << id;
}

}  // namespace
