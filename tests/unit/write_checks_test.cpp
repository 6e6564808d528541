// The checks on "Write": which one fails first, with which message, and the
// values and normalised numbers they leave for the write.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/config/checks.h"
#include "core/i18n/messages.h"
#include "support/case_names.h"
#include "support/message_ids.h"

namespace {

// A configuration every check accepts; each case changes what it is about.
WriteCheckInput validInput()
{
    // Every field here passes. The fifth test case shows that a KVPIN with leading zeros also
    // passes.
    WriteCheckInput input;
    input.kvpinText = "73916";
    input.simPinText = "1234";
    input.canLevelText = "53";
    input.ignoreCodeText = "12";
    input.phoneCount = 3;
    // Blanks and tabs inside a number pass and are removed in the result. The second number comes
    // back as "+4922154321".
    input.numberTexts = {"+48601234567", "+49 221 54321", "+33\t612345678"};
    return input;
}

// One parameterised case: a change applied to validInput() and the expected outcome.
struct CheckCase {
    const char* name;
    // Captureless lambdas in kCases convert to this function pointer.
    void (*change)(WriteCheckInput&);
    std::optional<MessageId> message;  // none: passes
    // 1-based index of the number reported as wrong. It stays 0 for every other outcome, so cases
    // outside the number checks can leave it out.
    int phone = 0;
};

// Found by argument-dependent lookup in the same namespace as CheckCase, so gtest prints the case
// name instead of raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class WriteCheckTest : public testing::TestWithParam<CheckCase> {};

// Applies one case's change to a valid input. It expects either a pass, or the named message with
// the matching phone index.
TEST_P(WriteCheckTest, FirstFailureOrPass)
{
    WriteCheckInput input = validInput();
    GetParam().change(input);
    const WriteCheckResult result = runWriteChecks(input);
    // A result passes exactly when no message is expected.
    EXPECT_EQ(result.passed, !GetParam().message.has_value());
    EXPECT_EQ(result.failedMessage, GetParam().message);
    EXPECT_EQ(result.failedPhone, GetParam().phone);
}

// The checks run as KVPIN, SIM PIN, CAN level, ignore code, then numbers. Cases named
// "...Before..." also break later fields, to show that only the earliest failure is reported.
const CheckCase kCases[] = {
    {"AllValid", [](WriteCheckInput&) {}, std::nullopt},
    // KVPIN: exactly five digits.
    {"KvpinFourDigits", [](WriteCheckInput& i) { i.kvpinText = "7391"; }, MessageId::KvpinFiveDigitsOnly},
    {"KvpinSixDigits", [](WriteCheckInput& i) { i.kvpinText = "739160"; }, MessageId::KvpinFiveDigitsOnly},
    {"KvpinWithALetter", [](WriteCheckInput& i) { i.kvpinText = "739a6"; }, MessageId::KvpinFiveDigitsOnly},
    {"KvpinEmpty", [](WriteCheckInput& i) { i.kvpinText = ""; }, MessageId::KvpinFiveDigitsOnly},
    {"KvpinWithABlank", [](WriteCheckInput& i) { i.kvpinText = " 7391"; }, MessageId::KvpinFiveDigitsOnly},
    {"KvpinSigned", [](WriteCheckInput& i) { i.kvpinText = "+7391"; }, MessageId::KvpinFiveDigitsOnly},
    {"KvpinLeadingZeros", [](WriteCheckInput& i) { i.kvpinText = "00042"; }, std::nullopt},
    {"KvpinFailsBeforeEverythingElse",
     [](WriteCheckInput& i) {
         // Three fields are broken at once, yet only the KVPIN message is expected.
         i.kvpinText = "1";
         i.canLevelText = "0";
         i.numberTexts[0] = "x";
     },
     MessageId::KvpinFiveDigitsOnly},
    // SIM PIN: four digits, only while revealed.
    {"SimPinHiddenRubbishIgnored", [](WriteCheckInput& i) { i.simPinText = "12a"; }, std::nullopt},
    {"SimPinRevealedValid", [](WriteCheckInput& i) { i.simPinRevealed = true; }, std::nullopt},
    {"SimPinRevealedThreeDigits",
     [](WriteCheckInput& i) {
         // Revealing the PIN turns its check on, so the three-digit text now fails.
         i.simPinRevealed = true;
         i.simPinText = "123";
     },
     MessageId::PinMustBe4Digits},
    {"SimPinRevealedFiveDigits",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "12345";
     },
     MessageId::PinMustBe4Digits},
    {"SimPinRevealedWithALetter",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "12b4";
     },
     MessageId::PinMustBe4Digits},
    {"SimPinRevealedEmpty",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "";
     },
     MessageId::PinMustBe4Digits},
    {"SimPinBeforeCanLevel",
     [](WriteCheckInput& i) {
         // An empty CAN level would fail too, but the PIN check comes first.
         i.simPinRevealed = true;
         i.simPinText = "1";
         i.canLevelText = "";
     },
     MessageId::PinMustBe4Digits},
    // CAN level: digits only, 1..255.
    {"CanLevelZero", [](WriteCheckInput& i) { i.canLevelText = "0"; }, MessageId::CarTypeSelectionRange},
    {"CanLevel256", [](WriteCheckInput& i) { i.canLevelText = "256"; }, MessageId::CarTypeSelectionRange},
    {"CanLevelEmpty", [](WriteCheckInput& i) { i.canLevelText = ""; }, MessageId::CarTypeSelectionRange},
    {"CanLevelOne", [](WriteCheckInput& i) { i.canLevelText = "1"; }, std::nullopt},
    {"CanLevel255", [](WriteCheckInput& i) { i.canLevelText = "255"; }, std::nullopt},
    {"CanLevelLeadingZeros", [](WriteCheckInput& i) { i.canLevelText = "0053"; }, std::nullopt},
    {"CanLevelNegative", [](WriteCheckInput& i) { i.canLevelText = "-5"; }, MessageId::CarTypeSelectionRange},
    {"CanLevelWithABlank", [](WriteCheckInput& i) { i.canLevelText = "5 "; }, MessageId::CarTypeSelectionRange},
    {"CanLevelDigitsThenLetter", [](WriteCheckInput& i) { i.canLevelText = "5a"; }, MessageId::CarTypeSelectionRange},
    {"CanLevelLongDigitString",
     [](WriteCheckInput& i) { i.canLevelText = std::string(40, '9'); }, MessageId::CarTypeSelectionRange},
    {"CanLevelOverflowingToSmall",
     // 2^32 + 5 would read as 5 in a wrapping 32-bit conversion.
     [](WriteCheckInput& i) { i.canLevelText = "4294967301"; }, MessageId::CarTypeSelectionRange},
    // CAN-bus ignore code: digits only, at most 255, empty is 0.
    {"IgnoreCodeEmpty", [](WriteCheckInput& i) { i.ignoreCodeText = ""; }, std::nullopt},
    {"IgnoreCodeZero", [](WriteCheckInput& i) { i.ignoreCodeText = "0"; }, std::nullopt},
    {"IgnoreCode255", [](WriteCheckInput& i) { i.ignoreCodeText = "255"; }, std::nullopt},
    {"IgnoreCode256", [](WriteCheckInput& i) { i.ignoreCodeText = "256"; }, MessageId::CanSignalIgnoreCodeRange},
    {"IgnoreCodeMinusOne", [](WriteCheckInput& i) { i.ignoreCodeText = "-1"; }, MessageId::CanSignalIgnoreCodeRange},
    {"IgnoreCodeLetter", [](WriteCheckInput& i) { i.ignoreCodeText = "x"; }, MessageId::CanSignalIgnoreCodeRange},
    {"IgnoreCodeLongDigitString",
     [](WriteCheckInput& i) { i.ignoreCodeText = std::string(30, '1'); }, MessageId::CanSignalIgnoreCodeRange},
    {"IgnoreCodeBeforeNumbers",
     [](WriteCheckInput& i) {
         // "300" is above the ignore-code limit of 255. The broken first number must not be
         // reported.
         i.ignoreCodeText = "300";
         i.numberTexts[0] = "bad";
     },
     MessageId::CanSignalIgnoreCodeRange},
    // Phone numbers 1..count.
    {"NumberWithoutPlus", [](WriteCheckInput& i) { i.numberTexts[0] = "48601234567"; },
     MessageId::WrongTelephoneNumber, 1},
    {"NumberWithADash", [](WriteCheckInput& i) { i.numberTexts[1] = "+49-221-54321"; },
     MessageId::WrongTelephoneNumber, 2},
    {"NumberWithBrackets", [](WriteCheckInput& i) { i.numberTexts[2] = "+33(6)12345678"; },
     MessageId::WrongTelephoneNumber, 3},
    {"NumberWithASecondPlus", [](WriteCheckInput& i) { i.numberTexts[0] = "+48+601"; },
     MessageId::WrongTelephoneNumber, 1},
    {"NumberEmpty", [](WriteCheckInput& i) { i.numberTexts[1] = ""; }, MessageId::WrongTelephoneNumber, 2},
    {"NumberPlusAlone", [](WriteCheckInput& i) { i.numberTexts[0] = "+"; }, std::nullopt},
    {"FirstBadNumberIsReported",
     [](WriteCheckInput& i) {
         // Numbers two and three are both bad. The earlier one, 2, is reported.
         i.numberTexts[1] = "x";
         i.numberTexts[2] = "y";
     },
     MessageId::WrongTelephoneNumber, 2},
    {"NumberBeyondTheCountIsNotChecked",
     [](WriteCheckInput& i) {
         // With two phones, the third text is never looked at.
         i.phoneCount = 2;
         i.numberTexts[2] = "rubbish";
     },
     std::nullopt},
    {"NoPhonesNoNumberChecked",
     [](WriteCheckInput& i) {
         i.phoneCount = 0;
         i.numberTexts = {"a", "b", "c"};
     },
     std::nullopt},
    {"PhoneCountAboveThreeCountsAsThree",
     [](WriteCheckInput& i) {
         // A count of 9 is treated as three, so the bad third number is reported as phone 3.
         i.phoneCount = 9;
         i.numberTexts[2] = "z";
     },
     MessageId::WrongTelephoneNumber, 3},
    {"NegativePhoneCountCountsAsNone",
     [](WriteCheckInput& i) {
         // A negative count checks no number, so the bad first number passes.
         i.phoneCount = -1;
         i.numberTexts[0] = "z";
     },
     std::nullopt},
    // Length limits: counted as typed, 15 on firmware <= 1052, 18 above it.
    {"Sixteen characters short firmware", [](WriteCheckInput& i) { i.numberTexts[0] = "+486 0123 456789"; },
     MessageId::WrongTelephoneNumber, 1},
    {"Fifteen characters short firmware", [](WriteCheckInput& i) { i.numberTexts[0] = "+48601234567890"; },
     std::nullopt},
    {"Sixteen characters long firmware",
     [](WriteCheckInput& i) {
         // Long addressing raises the limit. The 16 characters as typed, two blanks included, now
         // pass.
         i.longAddressing = true;
         i.numberTexts[0] = "+486 0123 456789";
     },
     std::nullopt},
    {"Eighteen characters long firmware",
     [](WriteCheckInput& i) {
         // Exactly 18 characters passes; the next case, with 19, fails.
         i.longAddressing = true;
         i.numberTexts[0] = "+48601234567890123";
     },
     std::nullopt},
    {"Nineteen characters long firmware",
     [](WriteCheckInput& i) {
         i.longAddressing = true;
         i.numberTexts[0] = "+486012345678901234";
     },
     MessageId::WrongTelephoneNumber, 1},
    {"Very long text", [](WriteCheckInput& i) { i.numberTexts[2] = "+" + std::string(5000, '1'); },
     MessageId::WrongTelephoneNumber, 3},
};

// gtest parameter names allow only letters, digits and underscores. Blanks are dropped, so
// "Sixteen characters short firmware" becomes "Sixteencharactersshortfirmware"; every other
// character is kept, so case names must avoid other punctuation.
std::string caseName(const testing::TestParamInfo<CheckCase>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (*c != ' ')
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteCheckTest, testing::ValuesIn(kCases), caseName);

// ---------------------------------------------------------------------------

TEST(WriteChecks, PassingLeavesTheValuesAndNormalisedNumbers)
{
    // Leading zeros give 42, 255 is the highest level accepted, and an empty ignore code reads as
    // 0.
    WriteCheckInput input = validInput();
    input.kvpinText = "00042";
    input.canLevelText = "255";
    input.ignoreCodeText = "";
    const WriteCheckResult result = runWriteChecks(input);
    ASSERT_TRUE(result.passed);
    EXPECT_EQ(result.failedMessage, std::nullopt);
    EXPECT_EQ(result.kvpinValue, 42);
    EXPECT_EQ(result.canLevel, 255);
    EXPECT_EQ(result.ignoreCode, 0);
    // The blank and the tab of the valid input are gone from the stored numbers.
    EXPECT_EQ(result.numbers, (std::array<std::string, 3>{"+48601234567", "+4922154321", "+33612345678"}));
}

TEST(WriteChecks, NumbersBeyondTheCountAreEmpty)
{
    // Numbers beyond the count are returned as empty strings, not the typed text.
    WriteCheckInput input = validInput();
    input.phoneCount = 1;
    const WriteCheckResult result = runWriteChecks(input);
    ASSERT_TRUE(result.passed);
    EXPECT_EQ(result.numbers, (std::array<std::string, 3>{"+48601234567", "", ""}));
}

TEST(WriteChecks, ValuesOfTheChecksBeforeAFailureStayValid)
{
    WriteCheckInput input = validInput();
    // 999 fails the ignore-code check. The KVPIN and CAN level results from before it stay filled
    // in.
    input.ignoreCodeText = "999";
    const WriteCheckResult result = runWriteChecks(input);
    ASSERT_FALSE(result.passed);
    EXPECT_EQ(result.kvpinValue, 73916);
    EXPECT_EQ(result.canLevel, 53);
    EXPECT_TRUE(writeCheckPassed(result, WriteCheck::Kvpin));
    EXPECT_TRUE(writeCheckPassed(result, WriteCheck::SimPin));
    EXPECT_TRUE(writeCheckPassed(result, WriteCheck::CanLevel));
    EXPECT_FALSE(writeCheckPassed(result, WriteCheck::IgnoreCode));
    EXPECT_FALSE(writeCheckPassed(result, WriteCheck::PhoneNumbers));
    // The number check never ran, so the array stays default-constructed, with three empty
    // strings.
    EXPECT_EQ(result.numbers, (std::array<std::string, 3>{}));

    input = validInput();
    input.kvpinText = "1";
    const WriteCheckResult first = runWriteChecks(input);
    EXPECT_FALSE(writeCheckPassed(first, WriteCheck::Kvpin));
    // A default-constructed result counts as no check passed.
    EXPECT_FALSE(writeCheckPassed(WriteCheckResult{}, WriteCheck::Kvpin));
    EXPECT_TRUE(writeCheckPassed(runWriteChecks(validInput()), WriteCheck::PhoneNumbers));
}

// ---------------------------------------------------------------------------

struct NumberCase {
    // Text as typed, before normalising.
    const char* typed;
    // Longest length allowed, counted on the text as typed, blanks included.
    size_t longest;
    bool passes;
    // Only read for passing cases; failing cases pass "" and are compared with typed instead.
    const char* normalised;  // the text after a pass; unchanged after a failure
};

// Shows the typed text and the limit, since the same text is used under two limits.
void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << "\"" << c.typed << "\" within " << c.longest;
}

class PhoneNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(PhoneNumberTest, Normalises)
{
    // Copied because checkPhoneNumber rewrites its argument in place on success.
    std::string text = GetParam().typed;
    EXPECT_EQ(checkPhoneNumber(text, GetParam().longest), GetParam().passes);
    // After a failure the text must be left exactly as typed.
    EXPECT_EQ(text, GetParam().passes ? std::string(GetParam().normalised) : std::string(GetParam().typed));
}

// The limit is appended to each test name, so the same typed text under 15 and 18 gets distinct
// names.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PhoneNumberTest,
    testing::Values(NumberCase{"+48601234567", 15, true, "+48601234567"},
                    NumberCase{"+48 601 234 567", 15, true, "+48601234567"},
                    NumberCase{"+48\t601\t234", 15, true, "+48601234"},
                    NumberCase{"+  1", 15, true, "+1"},
                    NumberCase{"+", 15, true, "+"},
                    NumberCase{"+123456789012345", 15, false, ""},  // 16 as typed
                    NumberCase{"+12345678901234", 15, true, "+12345678901234"},
                    NumberCase{"+1 2 3 4 5 6 7 8", 15, false, ""},  // 16 as typed, 9 without blanks
                    NumberCase{"+1 2 3 4 5 6 7 8", 18, true, "+12345678"},
                    NumberCase{"", 15, false, ""},
                    NumberCase{" +48601", 15, false, ""},  // blanks before the "+" are not dropped
                    NumberCase{"0048601234567", 15, false, ""},
                    NumberCase{"+48-601", 15, false, ""},
                    NumberCase{"+48(601)", 15, false, ""},
                    NumberCase{"+48\n601", 15, false, ""},
                    NumberCase{"+4860\xC2\xA0" "1", 15, false, ""},  // a no-break space is not a blank
                    NumberCase{"+48601 ", 15, true, "+48601"}),
    [](const auto& info) { return spelledName(info.param.typed) + "_within_" + std::to_string(info.param.longest); });

}  // namespace
