// The checks on "Write": which one fails first, with which message, and the
// values and normalised numbers they leave for the write.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/config/checks.h"
#include "core/i18n/messages.h"
#include "support/case_names.h"

namespace {

// A configuration every check accepts; each case changes what it is about.
WriteCheckInput validInput()
{
    WriteCheckInput input;
    input.kvpinText = "73916";
    input.simPinText = "1234";
    input.canLevelText = "53";
    input.ignoreCodeText = "12";
    input.phoneCount = 3;
    input.numberTexts = {"+48601234567", "+49 221 54321", "+33\t612345678"};
    return input;
}

struct CheckCase {
    const char* name;
    void (*change)(WriteCheckInput&);
    int message;  // 0: passes
    int phone = 0;
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class WriteCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(WriteCheckTest, FirstFailureOrPass)
{
    WriteCheckInput input = validInput();
    GetParam().change(input);
    const WriteCheckResult result = runWriteChecks(input);
    EXPECT_EQ(result.passed, GetParam().message == 0);
    EXPECT_EQ(result.failedMessage, GetParam().message);
    EXPECT_EQ(result.failedPhone, GetParam().phone);
}

const CheckCase kCases[] = {
    {"AllValid", [](WriteCheckInput&) {}, 0},
    // KVPIN: exactly five digits.
    {"KvpinFourDigits", [](WriteCheckInput& i) { i.kvpinText = "7391"; }, KvpinFiveDigitsOnly},
    {"KvpinSixDigits", [](WriteCheckInput& i) { i.kvpinText = "739160"; }, KvpinFiveDigitsOnly},
    {"KvpinWithALetter", [](WriteCheckInput& i) { i.kvpinText = "739a6"; }, KvpinFiveDigitsOnly},
    {"KvpinEmpty", [](WriteCheckInput& i) { i.kvpinText = ""; }, KvpinFiveDigitsOnly},
    {"KvpinWithABlank", [](WriteCheckInput& i) { i.kvpinText = " 7391"; }, KvpinFiveDigitsOnly},
    {"KvpinSigned", [](WriteCheckInput& i) { i.kvpinText = "+7391"; }, KvpinFiveDigitsOnly},
    {"KvpinLeadingZeros", [](WriteCheckInput& i) { i.kvpinText = "00042"; }, 0},
    {"KvpinFailsBeforeEverythingElse",
     [](WriteCheckInput& i) {
         i.kvpinText = "1";
         i.canLevelText = "0";
         i.numberTexts[0] = "x";
     },
     KvpinFiveDigitsOnly},
    // SIM PIN: four digits, only while revealed.
    {"SimPinHiddenRubbishIgnored", [](WriteCheckInput& i) { i.simPinText = "12a"; }, 0},
    {"SimPinRevealedValid", [](WriteCheckInput& i) { i.simPinRevealed = true; }, 0},
    {"SimPinRevealedThreeDigits",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "123";
     },
     PinMustBe4Digits},
    {"SimPinRevealedFiveDigits",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "12345";
     },
     PinMustBe4Digits},
    {"SimPinRevealedWithALetter",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "12b4";
     },
     PinMustBe4Digits},
    {"SimPinRevealedEmpty",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "";
     },
     PinMustBe4Digits},
    {"SimPinBeforeCanLevel",
     [](WriteCheckInput& i) {
         i.simPinRevealed = true;
         i.simPinText = "1";
         i.canLevelText = "";
     },
     PinMustBe4Digits},
    // CAN level: digits only, 1..255.
    {"CanLevelZero", [](WriteCheckInput& i) { i.canLevelText = "0"; }, CarTypeSelectionRange},
    {"CanLevel256", [](WriteCheckInput& i) { i.canLevelText = "256"; }, CarTypeSelectionRange},
    {"CanLevelEmpty", [](WriteCheckInput& i) { i.canLevelText = ""; }, CarTypeSelectionRange},
    {"CanLevelOne", [](WriteCheckInput& i) { i.canLevelText = "1"; }, 0},
    {"CanLevel255", [](WriteCheckInput& i) { i.canLevelText = "255"; }, 0},
    {"CanLevelLeadingZeros", [](WriteCheckInput& i) { i.canLevelText = "0053"; }, 0},
    {"CanLevelNegative", [](WriteCheckInput& i) { i.canLevelText = "-5"; }, CarTypeSelectionRange},
    {"CanLevelWithABlank", [](WriteCheckInput& i) { i.canLevelText = "5 "; }, CarTypeSelectionRange},
    {"CanLevelDigitsThenLetter", [](WriteCheckInput& i) { i.canLevelText = "5a"; }, CarTypeSelectionRange},
    {"CanLevelLongDigitString",
     [](WriteCheckInput& i) { i.canLevelText = std::string(40, '9'); }, CarTypeSelectionRange},
    {"CanLevelOverflowingToSmall",
     // 2^32 + 5 would read as 5 in a wrapping 32-bit conversion.
     [](WriteCheckInput& i) { i.canLevelText = "4294967301"; }, CarTypeSelectionRange},
    // CAN-bus ignore code: digits only, at most 255, empty is 0.
    {"IgnoreCodeEmpty", [](WriteCheckInput& i) { i.ignoreCodeText = ""; }, 0},
    {"IgnoreCodeZero", [](WriteCheckInput& i) { i.ignoreCodeText = "0"; }, 0},
    {"IgnoreCode255", [](WriteCheckInput& i) { i.ignoreCodeText = "255"; }, 0},
    {"IgnoreCode256", [](WriteCheckInput& i) { i.ignoreCodeText = "256"; }, CanSignalIgnoreCodeRange},
    {"IgnoreCodeMinusOne", [](WriteCheckInput& i) { i.ignoreCodeText = "-1"; }, CanSignalIgnoreCodeRange},
    {"IgnoreCodeLetter", [](WriteCheckInput& i) { i.ignoreCodeText = "x"; }, CanSignalIgnoreCodeRange},
    {"IgnoreCodeLongDigitString",
     [](WriteCheckInput& i) { i.ignoreCodeText = std::string(30, '1'); }, CanSignalIgnoreCodeRange},
    {"IgnoreCodeBeforeNumbers",
     [](WriteCheckInput& i) {
         i.ignoreCodeText = "300";
         i.numberTexts[0] = "bad";
     },
     CanSignalIgnoreCodeRange},
    // Phone numbers 1..count.
    {"NumberWithoutPlus", [](WriteCheckInput& i) { i.numberTexts[0] = "48601234567"; }, WrongTelephoneNumber, 1},
    {"NumberWithADash", [](WriteCheckInput& i) { i.numberTexts[1] = "+49-221-54321"; }, WrongTelephoneNumber, 2},
    {"NumberWithBrackets", [](WriteCheckInput& i) { i.numberTexts[2] = "+33(6)12345678"; }, WrongTelephoneNumber,
     3},
    {"NumberWithASecondPlus", [](WriteCheckInput& i) { i.numberTexts[0] = "+48+601"; }, WrongTelephoneNumber, 1},
    {"NumberEmpty", [](WriteCheckInput& i) { i.numberTexts[1] = ""; }, WrongTelephoneNumber, 2},
    {"NumberPlusAlone", [](WriteCheckInput& i) { i.numberTexts[0] = "+"; }, 0},
    {"FirstBadNumberIsReported",
     [](WriteCheckInput& i) {
         i.numberTexts[1] = "x";
         i.numberTexts[2] = "y";
     },
     WrongTelephoneNumber, 2},
    {"NumberBeyondTheCountIsNotChecked",
     [](WriteCheckInput& i) {
         i.phoneCount = 2;
         i.numberTexts[2] = "rubbish";
     },
     0},
    {"NoPhonesNoNumberChecked",
     [](WriteCheckInput& i) {
         i.phoneCount = 0;
         i.numberTexts = {"a", "b", "c"};
     },
     0},
    {"PhoneCountAboveThreeCountsAsThree",
     [](WriteCheckInput& i) {
         i.phoneCount = 9;
         i.numberTexts[2] = "z";
     },
     WrongTelephoneNumber, 3},
    {"NegativePhoneCountCountsAsNone",
     [](WriteCheckInput& i) {
         i.phoneCount = -1;
         i.numberTexts[0] = "z";
     },
     0},
    // Length limits: counted as typed, 15 on firmware <= 1052, 18 above it.
    {"Sixteen characters short firmware", [](WriteCheckInput& i) { i.numberTexts[0] = "+486 0123 456789"; },
     WrongTelephoneNumber, 1},
    {"Fifteen characters short firmware", [](WriteCheckInput& i) { i.numberTexts[0] = "+48601234567890"; }, 0},
    {"Sixteen characters long firmware",
     [](WriteCheckInput& i) {
         i.longAddressing = true;
         i.numberTexts[0] = "+486 0123 456789";
     },
     0},
    {"Eighteen characters long firmware",
     [](WriteCheckInput& i) {
         i.longAddressing = true;
         i.numberTexts[0] = "+48601234567890123";
     },
     0},
    {"Nineteen characters long firmware",
     [](WriteCheckInput& i) {
         i.longAddressing = true;
         i.numberTexts[0] = "+486012345678901234";
     },
     WrongTelephoneNumber, 1},
    {"Very long text", [](WriteCheckInput& i) { i.numberTexts[2] = "+" + std::string(5000, '1'); },
     WrongTelephoneNumber, 3},
};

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
    WriteCheckInput input = validInput();
    input.kvpinText = "00042";
    input.canLevelText = "255";
    input.ignoreCodeText = "";
    const WriteCheckResult result = runWriteChecks(input);
    ASSERT_TRUE(result.passed);
    EXPECT_EQ(result.failedMessage, 0);
    EXPECT_EQ(result.kvpinValue, 42);
    EXPECT_EQ(result.canLevel, 255);
    EXPECT_EQ(result.ignoreCode, 0);
    EXPECT_EQ(result.numbers, (std::array<std::string, 3>{"+48601234567", "+4922154321", "+33612345678"}));
}

TEST(WriteChecks, NumbersBeyondTheCountAreEmpty)
{
    WriteCheckInput input = validInput();
    input.phoneCount = 1;
    const WriteCheckResult result = runWriteChecks(input);
    ASSERT_TRUE(result.passed);
    EXPECT_EQ(result.numbers, (std::array<std::string, 3>{"+48601234567", "", ""}));
}

TEST(WriteChecks, ValuesOfTheChecksBeforeAFailureStayValid)
{
    WriteCheckInput input = validInput();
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
    EXPECT_EQ(result.numbers, (std::array<std::string, 3>{}));

    input = validInput();
    input.kvpinText = "1";
    const WriteCheckResult first = runWriteChecks(input);
    EXPECT_FALSE(writeCheckPassed(first, WriteCheck::Kvpin));
    EXPECT_FALSE(writeCheckPassed(WriteCheckResult{}, WriteCheck::Kvpin));
    EXPECT_TRUE(writeCheckPassed(runWriteChecks(validInput()), WriteCheck::PhoneNumbers));
}

// ---------------------------------------------------------------------------

struct NumberCase {
    const char* typed;
    size_t longest;
    bool passes;
    const char* normalised;  // the text after a pass; unchanged after a failure
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << "\"" << c.typed << "\" within " << c.longest;
}

class PhoneNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(PhoneNumberTest, Normalises)
{
    std::string text = GetParam().typed;
    EXPECT_EQ(checkPhoneNumber(text, GetParam().longest), GetParam().passes);
    EXPECT_EQ(text, GetParam().passes ? std::string(GetParam().normalised) : std::string(GetParam().typed));
}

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
