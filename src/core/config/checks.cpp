#include "core/config/checks.h"

#include <algorithm>
#include <string_view>

#include "core/config/blocks.h"
#include "core/config/marks.h"
#include "core/i18n/messages.h"

namespace {

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a digits-only text, saturating (integerValueOfText stops at
// INT32_MAX), so a long digit string reads as "too large", never overflows.
int digitsValue(std::string_view text)
{
    return integerValueOfText(text);
}

constexpr int kPhoneCountMax = 3;

// The step of a failing check's message; 0 for none and for a message no check shows.
int stepOfMessage(std::optional<MessageId> message)
{
    if (!message)
        return 0;
    switch (*message) {
    case MessageId::KvpinFiveDigitsOnly: return static_cast<int>(WriteCheck::Kvpin);
    case MessageId::PinMustBe4Digits: return static_cast<int>(WriteCheck::SimPin);
    case MessageId::CarTypeSelectionRange: return static_cast<int>(WriteCheck::CanLevel);
    case MessageId::CanSignalIgnoreCodeRange: return static_cast<int>(WriteCheck::IgnoreCode);
    case MessageId::WrongTelephoneNumber: return static_cast<int>(WriteCheck::PhoneNumbers);
    default: return 0;
    }
}

}  // namespace

bool checkPhoneNumber(std::string& text, size_t longest)
{
    if (text.size() > longest)
        return false;
    if (text.empty() || text[0] != '+')
        return false;
    std::string normalised = "+";
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t')
            continue;
        if (c < '0' || c > '9')
            return false;
        normalised += c;
    }
    text = std::move(normalised);
    return true;
}

WriteCheckResult runWriteChecks(const WriteCheckInput& input)
{
    WriteCheckResult result;
    const auto fail = [&result](MessageId message) {
        result.passed = false;
        result.failedMessage = message;
        return result;
    };

    // 1. KVPIN: five digits.
    if (input.kvpinText.size() != kKvpinDigits || !allDigits(input.kvpinText))
        return fail(MessageId::KvpinFiveDigitsOnly);
    result.kvpinValue = digitsValue(input.kvpinText);

    // 2. SIM PIN: four digits, only while its row is revealed.
    if (input.simPinRevealed && (input.simPinText.size() != kSimPinDigits || !allDigits(input.simPinText)))
        return fail(MessageId::PinMustBe4Digits);

    // 3. CAN level: digits only, 1..255.
    const int canLevel = digitsValue(input.canLevelText);
    if (!allDigits(input.canLevelText) || canLevel < kMinCanLevel || canLevel > kMaxCanLevel)
        return fail(MessageId::CarTypeSelectionRange);
    result.canLevel = canLevel;

    // 4. CAN-bus ignore code: digits only, at most 255; empty is 0.
    const int ignoreCode = digitsValue(input.ignoreCodeText);
    if (!allDigits(input.ignoreCodeText) || ignoreCode > kMaxIgnoreCode)
        return fail(MessageId::CanSignalIgnoreCodeRange);
    result.ignoreCode = ignoreCode;

    // 5. Phone numbers 1..count; those beyond the count are empty.
    const int count = std::clamp(input.phoneCount, 0, kPhoneCountMax);
    const size_t longest = longestPhoneNumber(input.longAddressing);
    std::array<std::string, 3> numbers;
    for (int k = 1; k <= count; ++k) {
        std::string& number = numbers[static_cast<size_t>(k - 1)];
        number = input.numberTexts[static_cast<size_t>(k - 1)].substr(0, kNumberTextTaken);
        if (!checkPhoneNumber(number, longest)) {
            result.failedPhone = k;
            return fail(MessageId::WrongTelephoneNumber);
        }
    }
    result.numbers = std::move(numbers);
    result.passed = true;
    result.failedMessage = std::nullopt;
    return result;
}

bool writeCheckPassed(const WriteCheckResult& result, WriteCheck check)
{
    if (result.passed)
        return true;
    return static_cast<int>(check) < stepOfMessage(result.failedMessage);
}
