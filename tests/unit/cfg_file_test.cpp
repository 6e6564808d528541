// .cfg files: the key table, the parser of file bytes, the saved text, the
// extension rule, the value texts of each kind of field and whole files.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/config/cfg_file.h"
#include "support/case_names.h"
#include "support/scratch_folder.h"

namespace {

using Lines = std::vector<CfgLine>;

// ---------------------------------------------------------------------------
// The key table.

TEST(CfgKeyTable, ThirtyNineKeysInFileOrderWithTheirKinds)
{
    // Each row pairs a key's text with the kind of field it names, in the position the table must
    // hold it.
    struct Expected {
        const char* key;
        CfgKind kind;
    };
    // All thirty-nine rows are written out, so reordering, renaming or changing the kind of any
    // table entry fails this test.
    const Expected expected[] = {
        {"operatingmode", CfgKind::List},
        {"carnumber", CfgKind::CarNumber},
        {"canlevel", CfgKind::NumericEntry},
        {"greywireactivesignal", CfgKind::List},
        {"greywiresignalminlength", CfgKind::List},
        {"hazardlightsmode", CfgKind::List},
        {"canbuscontrol", CfgKind::List},
        {"audibleconfirmation", CfgKind::List},
        {"powerwindows", CfgKind::List},
        {"rearming", CfgKind::NoYesPair},
        {"disarmingvoranremotesonly", CfgKind::NoYesPair},
        {"antihijackfunction", CfgKind::List},
        {"canbusignorecode", CfgKind::NumericEntry},
        {"auxoutputconfig", CfgKind::List},
        {"immobiliser", CfgKind::List},
        {"siren", CfgKind::List},
        {"smspowersupplystatus", CfgKind::List},
        {"batteryvoltdropthreshold", CfgKind::Threshold},
        {"gpsmodule", CfgKind::NoYesPair},
        {"kvpin", CfgKind::NumericEntry},
        {"phonenumbercount", CfgKind::PhoneCount},
        {"phone1tel", CfgKind::CheckBox},
        {"phone1sms", CfgKind::CheckBox},
        {"phone1ap", CfgKind::CheckBox},
        {"phone1number", CfgKind::TextEntry},
        {"phone2tel", CfgKind::CheckBox},
        {"phone2sms", CfgKind::CheckBox},
        {"phone2ap", CfgKind::CheckBox},
        {"phone2number", CfgKind::TextEntry},
        {"phone3tel", CfgKind::CheckBox},
        {"phone3sms", CfgKind::CheckBox},
        {"phone3ap", CfgKind::CheckBox},
        {"phone3number", CfgKind::TextEntry},
        {"voicecallnotifyattempts", CfgKind::VoiceAttempts},
        {"ignitionstatesmsstatus", CfgKind::NoYesPair},
        {"systemstatesmsstatus", CfgKind::NoYesPair},
        {"doorstatesmsstatus", CfgKind::NoYesPair},
        {"smsforwardfirstnumber", CfgKind::NoYesPair},
        {"language", CfgKind::List},
    };
    // The count is checked first and the test stops on a mismatch, so the loop below never indexes
    // past either array.
    ASSERT_EQ(std::size(expected), kCfgKeyCount);
    for (size_t i = 0; i < kCfgKeyCount; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(kCfgKeyTable[i].key, expected[i].key);
        EXPECT_EQ(kCfgKeyTable[i].kind, expected[i].kind);
        // cfgKeyIndex must give back each entry's own position, so ids and table order agree.
        // findCfgKey must return a pointer into kCfgKeyTable itself, which the address comparison
        // on the next line checks.
        EXPECT_EQ(cfgKeyIndex(kCfgKeyTable[i].id), i);
        EXPECT_EQ(findCfgKey(expected[i].key), &kCfgKeyTable[i]);
    }
}

// The key text and the kv512Only flag of each field-bound entry must match fieldLayout, so the
// .cfg key table and the block layout cannot drift apart.
TEST(CfgKeyTable, FieldKeysAgreeWithTheFieldTable)
{
    // Every key bound to a field names that field as the block layout does.
    for (const CfgKeyEntry& entry : kCfgKeyTable) {
        // Phone keys carry a phone entry number and a flag instead of a field, so fieldLayout has
        // nothing to compare them with.
        if (entry.phone != kCfgNoPhone)
            continue;
        SCOPED_TRACE(std::string(entry.key));
        EXPECT_EQ(entry.key, fieldLayout(entry.field).cfgKey);
        EXPECT_EQ(entry.kv512Only, fieldLayout(entry.field).kv512Only);
    }
}

TEST(CfgKeyTable, PhoneKeysNameTheirEntryAndFlag)
{
    // Phone entries count from zero: Phone2Sms is entry 1 and Phone3Ap is entry 2.
    const CfgKeyEntry& sms2 = cfgKeyEntry(CfgKey::Phone2Sms);
    EXPECT_EQ(sms2.phone, 1);
    EXPECT_EQ(sms2.flag, PhoneFlag::Sms);
    const CfgKeyEntry& ap3 = cfgKeyEntry(CfgKey::Phone3Ap);
    EXPECT_EQ(ap3.phone, 2);
    EXPECT_EQ(ap3.flag, PhoneFlag::Ap);
    // The number key of the first phone is entry 0 and is a TextEntry, not a flag.
    EXPECT_EQ(cfgKeyEntry(CfgKey::Phone1Number).phone, 0);
    EXPECT_EQ(cfgKeyEntry(CfgKey::Phone1Number).kind, CfgKind::TextEntry);
}

TEST(CfgKeyTable, KeysAreComparedExactly)
{
    // Lookup is byte-exact. Letter case, a blank on either side, an empty key and a trailing NUL
    // all miss.
    EXPECT_EQ(findCfgKey("KVPIN"), nullptr);
    EXPECT_EQ(findCfgKey("kvpin "), nullptr);
    EXPECT_EQ(findCfgKey(" kvpin"), nullptr);
    EXPECT_EQ(findCfgKey(""), nullptr);
    // The view is given length 6, so the NUL is part of the key being looked up. A plain C string
    // would end before it and find kvpin.
    EXPECT_EQ(findCfgKey(std::string_view("kvpin\0", 6)), nullptr);
    EXPECT_NE(findCfgKey("kvpin"), nullptr);
}

// ---------------------------------------------------------------------------
// The parser.

struct ParseCase {
    // The name is printed by PrintTo and becomes the generated test name.
    const char* name;
    // The raw file bytes, followed by the pairs that parseCfgText must return in file order.
    std::string text;
    Lines lines;
};

// gtest prints a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CfgParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(CfgParseTest, Lines)
{
    // The whole vector is compared, so the count, the order and every key and value must match.
    EXPECT_EQ(parseCfgText(GetParam().text), GetParam().lines);
}

// Lines used to be read in pieces of this many characters, and the tail of a
// longer line was taken for a line of its own; a line is now judged whole.
constexpr size_t kCfgOldReadPiece = 248;
// With "kvpin=5" appended, the line runs past kCfgOldReadPiece characters, yet it must parse as a
// single key.
const std::string kOverlongKey = std::string(kCfgOldReadPiece, 'x');

// The cases show the rules. CR, LF and CRLF each end a line, and empty lines are skipped. A line
// without '=' is dropped, and the first '=' splits key from value. Blanks stay on both sides. A
// value longer than kCfgMaxValueBytes is cut. A NUL ends the line, so a NUL before '=' leaves no
// '=' and the line is dropped. Bytes that are not valid UTF-8 become '?', while valid multi-byte
// sequences are kept.
INSTANTIATE_TEST_SUITE_P(
    Files, CfgParseTest,
    testing::Values(
        ParseCase{"CrLf", "kvpin=73916\r\nlanguage=3\r\n", {{"kvpin", "73916"}, {"language", "3"}}},
        ParseCase{"LfOnly", "kvpin=73916\nlanguage=3\n", {{"kvpin", "73916"}, {"language", "3"}}},
        ParseCase{"CrOnly", "kvpin=73916\rlanguage=3\r", {{"kvpin", "73916"}, {"language", "3"}}},
        ParseCase{"MixedEndsAndNoFinalEnd", "a=1\r\nb=2\nc=3\rd=4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        ParseCase{"BlankLinesSkipped", "\r\n\r\n\nkvpin=1\r\r\n", {{"kvpin", "1"}}},
        ParseCase{"EqualsAlone", "=1\r\n", {{"", "1"}}},
        ParseCase{"KeyWithoutEqualsSkipped", "kvpin\r\nlanguage=2\r\n", {{"language", "2"}}},
        ParseCase{"KeyWithEmptyValue", "kvpin=\r\n", {{"kvpin", ""}}},
        ParseCase{"FirstEqualsSplits", "phone1number=+48=1=2\r\n", {{"phone1number", "+48=1=2"}}},
        ParseCase{"RepeatedKeysInFileOrder",
                  "language=1\r\nkvpin=11111\r\nlanguage=3\r\n",
                  {{"language", "1"}, {"kvpin", "11111"}, {"language", "3"}}},
        ParseCase{"BlanksKept", " kvpin = 1 \r\n", {{" kvpin ", " 1 "}}},
        ParseCase{"ThresholdCompound", "batteryvoltdropthreshold=2;12.5\r\n", {{"batteryvoltdropthreshold", "2;12.5"}}},
        // The old piece reader took what followed character 248 for a line of
        // its own; here "kvpin=5" is only the end of a long key.
        ParseCase{"OverlongLineIsOneLine", kOverlongKey + "kvpin=5\r\nlanguage=4\r\n",
                  {{kOverlongKey + "kvpin", "5"}, {"language", "4"}}},
        ParseCase{"OverlongValueIsCut", "phone1number=" + std::string(1000, '7') + "kvpin=9\r\n",
                  {{"phone1number", std::string(kCfgMaxValueBytes, '7')}}},
        ParseCase{"NulEndsTheLine", std::string("kvpin=12\0" "345\r\nlanguage=1", 24),
                  {{"kvpin", "12"}, {"language", "1"}}},
        ParseCase{"NulBeforeTheEquals", std::string("kv\0pin=1\r\n", 10), {}},
        ParseCase{"InvalidUtf8BecomesQuestionMarks", "phone1number=+48\xFF\xC3\r\n", {{"phone1number", "+48??"}}},
        ParseCase{"ValidUtf8Kept", "phone1number=\xC5\xBC\xC3\xB3\xC5\x82w\r\n",
                  {{"phone1number", "\xC5\xBC\xC3\xB3\xC5\x82w"}}},
        ParseCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CfgParse, ACutNeverSplitsACharacter)
{
    // 98 ASCII bytes then a two-byte character: 100 bytes do not fit, so the
    // character is left out whole.
    const std::string value = std::string(kCfgMaxValueBytes - 1, 'a') + "\xC5\xBC" + "tail";
    // The value is kCfgMaxValueBytes - 1 ASCII bytes, then a two-byte character, then "tail".
    // Keeping the character would need the limit plus one byte.
    const Lines lines = parseCfgText("phone2number=" + value + "\r\n");
    ASSERT_EQ(lines.size(), 1u);
    // The value stops one byte under the limit: the character is dropped whole together with
    // "tail", rather than half of it being kept.
    EXPECT_EQ(lines[0].value, std::string(kCfgMaxValueBytes - 1, 'a'));
}

TEST(CfgParse, EveryByteValueIsSurvivedAndValuesStayValidUtf8)
{
    // The text is built from every byte value 0..255, repeated four times, so it contains NULs, CR
    // (13), LF (10) and bytes above 127.
    std::string text;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) {
            text += static_cast<char>(b);
            // An '=' follows each multiple of 17 (0, 17, ..., 255), so many of the lines that the
            // CR and LF bytes cut out carry both a key and a value.
            if (b % 17 == 0)
                text += "=";
        }
    const Lines lines = parseCfgText(text);
    for (const CfgLine& line : lines) {
        // No value exceeds the cut length, whatever bytes came in.
        EXPECT_LE(line.value.size(), kCfgMaxValueBytes);
        // The three-character set is built with an explicit length so that the NUL is really
        // searched for. CR, LF and NUL all end a line, so none may remain inside a value.
        EXPECT_EQ(line.value.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        // Re-parsing a value alone yields it unchanged: it was valid UTF-8 already.
        EXPECT_EQ(parseCfgText("k=" + line.value), (Lines{{"k", line.value}}));
    }
}

// ---------------------------------------------------------------------------
// The saved text.

TEST(CfgFileText, KeyEqualsValueCrLfEach)
{
    // The space in the phone value and the ';' in the threshold value must be written unchanged.
    const Lines lines = {{"kvpin", "73916"}, {"phone1number", "+48 601"}, {"batteryvoltdropthreshold", "2;12.5"}};
    // Each line, including the last, is key, one '=', value and CRLF.
    EXPECT_EQ(cfgFileText(lines), "kvpin=73916\r\nphone1number=+48 601\r\nbatteryvoltdropthreshold=2;12.5\r\n");
    // Saved text parses back to the same lines, so saving and reading agree.
    EXPECT_EQ(parseCfgText(cfgFileText(lines)), lines);
}

TEST(CfgFileText, LineBreaksInsideAValueCannotStartALine)
{
    // The phone value holds a CRLF and what looks like a second key. The language value is "1"
    // followed by a NUL, built with an explicit length.
    const Lines lines = {{"phone1number", "+48\r\nkvpin=00000"}, {"language", std::string("1\0", 2)}};
    // CR, LF and NUL are dropped from values on saving. Otherwise the first value would turn into
    // a kvpin=00000 line when the file is read back.
    EXPECT_EQ(cfgFileText(lines), "phone1number=+48kvpin=00000\r\nlanguage=1\r\n");
}

TEST(CfgFileText, ASavedFileHoldsEveryKeyOnceInTableOrder)
{
    CfgValues values;
    // Each value is its own index as text, so the first line gets "0" and the last one gets "38".
    for (size_t i = 0; i < kCfgKeyCount; ++i)
        values[i] = std::to_string(i);
    // Overwriting one value checks that a value lands on its own key's line.
    values[cfgKeyIndex(CfgKey::Kvpin)] = "73916";
    const Lines lines = cfgLinesInTableOrder(values);
    ASSERT_EQ(lines.size(), kCfgKeyCount);
    std::set<std::string> seen;
    for (size_t i = 0; i < kCfgKeyCount; ++i) {
        EXPECT_EQ(lines[i].key, kCfgKeyTable[i].key);
        seen.insert(lines[i].key);
    }
    // The set holds every key once, so a size equal to kCfgKeyCount proves no key repeats.
    EXPECT_EQ(seen.size(), kCfgKeyCount);
    EXPECT_EQ(lines[cfgKeyIndex(CfgKey::Kvpin)].value, "73916");
    const std::string text = cfgFileText(lines);
    // 17 is the length of "operatingmode=0\r\n": 13 key characters, '=', '0', CR and LF.
    EXPECT_EQ(text.substr(0, 17), "operatingmode=0\r\n");
    // language is the last entry, at index 38, so its value is "38".
    EXPECT_TRUE(text.ends_with("language=38\r\n"));
}

// ---------------------------------------------------------------------------
// The extension rule.

struct NameCase {
    // The name as chosen by the user.
    const char* chosen;
    // The name cfgFileNameWithExtension must return.
    const char* saved;
};

// The name is quoted, so the empty-name case prints as "".
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << "\"" << c.chosen << "\"";
}
class CfgFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(CfgFileNameTest, Extension)
{
    EXPECT_EQ(cfgFileNameWithExtension(GetParam().chosen), GetParam().saved);
}

// The cases show the rule. ".cfg" is kept only when the name already ends in ".cfg" or ".CFG". A
// mixed case such as ".Cfg", another extension, or "cfg" without a dot gets ".cfg" appended. An
// empty name becomes ".cfg".
INSTANTIATE_TEST_SUITE_P(Names, CfgFileNameTest,
                         testing::Values(NameCase{"/home/u/golf", "/home/u/golf.cfg"},
                                         NameCase{"/home/u/golf.cfg", "/home/u/golf.cfg"},
                                         NameCase{"/home/u/golf.CFG", "/home/u/golf.CFG"},
                                         NameCase{"/home/u/golf.Cfg", "/home/u/golf.Cfg.cfg"},
                                         NameCase{"/home/u/golf.cFG", "/home/u/golf.cFG.cfg"},
                                         NameCase{"/home/u/golf.txt", "/home/u/golf.txt.cfg"},
                                         NameCase{"/home/u/golfcfg", "/home/u/golfcfg.cfg"},
                                         NameCase{".cfg", ".cfg"},
                                         NameCase{"cfg", "cfg.cfg"},
                                         NameCase{"", ".cfg"}),
                         [](const auto& info) {
                             // The case name comes from the chosen name without the shared folder
                             // prefix, so cases differ by their file part.
                             std::string_view chosen = info.param.chosen;
                             // "/home/u/" is 8 characters, the count that remove_prefix drops.
                             if (chosen.starts_with("/home/u/"))
                                 chosen.remove_prefix(8);
                             return spelledName(chosen);
                         });

// ---------------------------------------------------------------------------
// Value texts by kind.

std::string kindName(CfgKind kind)
{
    // The switch names all nine kinds for use in test names. "Unknown" is only reached for a value
    // outside them.
    switch (kind) {
    case CfgKind::List: return "List";
    case CfgKind::NoYesPair: return "NoYesPair";
    case CfgKind::NumericEntry: return "NumericEntry";
    case CfgKind::TextEntry: return "TextEntry";
    case CfgKind::CheckBox: return "CheckBox";
    case CfgKind::PhoneCount: return "PhoneCount";
    case CfgKind::VoiceAttempts: return "VoiceAttempts";
    case CfgKind::CarNumber: return "CarNumber";
    case CfgKind::Threshold: return "Threshold";
    }
    return "Unknown";
}

struct WriteCase {
    CfgKind kind;
    // The number from the list or pair, or the reference number of an entry.
    int32_t number;
    // The text typed into an entry, for the kinds that have one.
    const char* text;
    // The value that must be written to the file.
    const char* value;
};

void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.number << " \"" << c.text << "\"";
}
class CfgWriteValueTest : public testing::TestWithParam<WriteCase> {};

TEST_P(CfgWriteValueTest, Value)
{
    // cfgWriteValue picks from number and text according to the kind.
    EXPECT_EQ(cfgWriteValue(GetParam().kind, GetParam().number, GetParam().text), GetParam().value);
}

// List, pair, check box, count, attempts and car number kinds write the number in decimal, with -1
// when nothing is chosen. NumericEntry writes the leading digits as a number, so "00042" gives
// "42", "12abc" gives "12" and empty text gives "0". TextEntry writes the text unchanged.
// Threshold writes "number;text" only when the number is 2, and the number alone otherwise.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CfgWriteValueTest,
    testing::Values(WriteCase{CfgKind::List, 3, "", "3"},
                    WriteCase{CfgKind::List, -1, "", "-1"},  // nothing chosen
                    WriteCase{CfgKind::NoYesPair, 1, "", "1"},
                    WriteCase{CfgKind::CheckBox, 0, "", "0"},
                    WriteCase{CfgKind::PhoneCount, 2, "", "2"},
                    WriteCase{CfgKind::VoiceAttempts, 2, "", "2"},
                    WriteCase{CfgKind::CarNumber, 1057, "", "1057"},
                    WriteCase{CfgKind::NumericEntry, 0, "00042", "42"},  // leading zeros dropped
                    WriteCase{CfgKind::NumericEntry, 0, "", "0"},
                    WriteCase{CfgKind::NumericEntry, 0, "12abc", "12"},
                    WriteCase{CfgKind::TextEntry, 0, "+48 601 234", "+48 601 234"},
                    WriteCase{CfgKind::TextEntry, 0, "", ""},
                    WriteCase{CfgKind::Threshold, 2, "12.5", "2;12.5"},
                    WriteCase{CfgKind::Threshold, 2, "", "2;"},
                    WriteCase{CfgKind::Threshold, 1, "12.5", "1"},
                    WriteCase{CfgKind::Threshold, -1, "12.5", "-1"}),
    [](const auto& info) {
        // The text is copied into a std::string to test it for empty. The name is the kind, the
        // spelled number and, when present, the spelled text, joined by underscores.
        const std::string text = info.param.text;
        return kindName(info.param.kind) + "_" + spelledName(std::to_string(info.param.number)) +
               (text.empty() ? "" : "_" + spelledName(text));
    });

struct ReadCase {
    CfgKind kind;
    const char* value;
    // The number the reading must give: a list index, a clamped flag or count, or a reference
    // number.
    int32_t number;
    // Whether the reading supplies entry text. When it does not, the entry keeps whatever it held.
    bool hasText;
    const char* text;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << "\"" << c.value << "\"";
}
class CfgReadValueTest : public testing::TestWithParam<ReadCase> {};

TEST_P(CfgReadValueTest, Reading)
{
    const CfgReading reading = cfgReadValue(GetParam().kind, GetParam().value);
    EXPECT_EQ(reading.number, GetParam().number);
    EXPECT_EQ(reading.hasText, GetParam().hasText);
    EXPECT_EQ(reading.text, GetParam().text);
}

// Reading clamps by kind. Pairs and check boxes give 0 or 1 (7→1, -3→0), PhoneCount stays within
// 0..3 (9→3, -1→0), and VoiceAttempts reads 5 as 2. Lists take any number, and unparsable text
// gives 0. NumericEntry keeps the text exactly and saturates the number at 2147483647. Threshold
// splits at the first ';' ("2;1;2" gives 2 and "1;2", ";7" gives 0 and "7"). A Threshold value
// without ';' gives no text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CfgReadValueTest,
    testing::Values(ReadCase{CfgKind::List, "3", 3, false, ""},
                    ReadCase{CfgKind::List, "-1", -1, false, ""},
                    ReadCase{CfgKind::List, "x", 0, false, ""},  // unparsable: 0
                    ReadCase{CfgKind::List, "99", 99, false, ""},  // no such option: the list shows none
                    ReadCase{CfgKind::NoYesPair, "1", 1, false, ""},
                    ReadCase{CfgKind::NoYesPair, "7", 1, false, ""},
                    ReadCase{CfgKind::NoYesPair, "-3", 0, false, ""},
                    ReadCase{CfgKind::CheckBox, "5", 1, false, ""},
                    ReadCase{CfgKind::CheckBox, "0", 0, false, ""},
                    ReadCase{CfgKind::PhoneCount, "2", 2, false, ""},
                    ReadCase{CfgKind::PhoneCount, "9", 3, false, ""},
                    ReadCase{CfgKind::PhoneCount, "-1", 0, false, ""},
                    ReadCase{CfgKind::VoiceAttempts, "5", 2, false, ""},
                    ReadCase{CfgKind::CarNumber, "1057", 1057, false, ""},
                    ReadCase{CfgKind::NumericEntry, "00042", 42, true, "00042"},  // the text exactly as read
                    ReadCase{CfgKind::NumericEntry, "", 0, true, ""},            // "kvpin=": empty, reference 0
                    ReadCase{CfgKind::NumericEntry, "99999999999", 2147483647, true, "99999999999"},
                    ReadCase{CfgKind::TextEntry, "+48 601", 0, true, "+48 601"},
                    ReadCase{CfgKind::Threshold, "2;12.5", 2, true, "12.5"},
                    ReadCase{CfgKind::Threshold, "1", 1, false, ""},  // the entry keeps its text
                    ReadCase{CfgKind::Threshold, "2;", 2, true, ""},
                    ReadCase{CfgKind::Threshold, "2;1;2", 2, true, "1;2"},
                    ReadCase{CfgKind::Threshold, ";7", 0, true, "7"}),
    [](const auto& info) { return kindName(info.param.kind) + "_" + spelledName(info.param.value); });

TEST(CfgReadValue, TheThresholdTextIsCutAtItsReferenceLength)
{
    // 90 digits follow "2;", more than kCfgMaxThresholdTextBytes.
    const CfgReading reading = cfgReadValue(CfgKind::Threshold, "2;" + std::string(90, '1'));
    EXPECT_TRUE(reading.hasText);
    // The threshold text has its own cut length, kCfgMaxThresholdTextBytes, separate from the
    // limit on whole values.
    EXPECT_EQ(reading.text, std::string(kCfgMaxThresholdTextBytes, '1'));
}

// ---------------------------------------------------------------------------
// Whole files.

TEST(CfgFiles, SavedThenReadGivesTheSameLines)
{
    ScratchFolder folder;
    CfgValues values;
    // Multiplying by 3 keeps the values distinct from the table indexes used in other tests.
    for (size_t i = 0; i < kCfgKeyCount; ++i)
        values[i] = std::to_string(i * 3);
    // A value with spaces and a compound threshold value must survive a trip through a real file.
    values[cfgKeyIndex(CfgKey::Phone1Number)] = "+48 601 234 567";
    values[cfgKeyIndex(CfgKey::Threshold)] = "2;12.5";
    const Lines lines = cfgLinesInTableOrder(values);
    // The extension rule turns the folder's "golf" into "golf.cfg", the name read back on the next
    // lines.
    const std::string path = cfgFileNameWithExtension(folder.file("golf"));
    ASSERT_TRUE(writeCfgFile(path, lines));
    // The file's bytes are exactly cfgFileText's output, with nothing added.
    EXPECT_EQ(folder.read("golf.cfg"), cfgFileText(lines));
    // A readable file gives the lines it holds, equal to those written.
    EXPECT_EQ(readCfgFile(path), lines);
}

TEST(CfgFiles, AFileThatCannotBeOpenedIsNone)
{
    ScratchFolder folder;
    // A missing file gives nullopt, not an empty list, so callers can tell the two apart.
    EXPECT_EQ(readCfgFile(folder.file("missing.cfg")), std::nullopt);
    // Writing into a folder that does not exist returns false.
    EXPECT_FALSE(writeCfgFile(folder.file("no/such/folder.cfg"), Lines{{"kvpin", "1"}}));
}

TEST(CfgFiles, AHugeFileIsReadOnlyUpToItsLimit)
{
    ScratchFolder folder;
    std::string text;
    // Each "language=1\r\n" line is 12 bytes. The text grows until it is at least twice
    // kCfgMaxFileBytes.
    while (text.size() < 2 * kCfgMaxFileBytes)
        text += "language=1\r\n";
    folder.write("huge.cfg", text);
    const auto lines = readCfgFile(folder.file("huge.cfg"));
    ASSERT_TRUE(lines.has_value());
    // Only kCfgMaxFileBytes bytes are parsed: at most kCfgMaxFileBytes / 12 whole lines, plus one
    // line that is cut.
    EXPECT_LE(lines->size(), kCfgMaxFileBytes / 12 + 1);
    // An oversized file is still read up to its limit rather than refused.
    EXPECT_GT(lines->size(), 0u);
}

}  // namespace
