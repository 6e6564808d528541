// The checks that run when "Write" is pressed, computed on texts
// only: the pages read their widgets into a WriteCheckInput, run the checks,
// show the failing check's message themselves and take the normalised values
// and reference values from the result. Nothing here touches a widget.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/i18n/messages.h"

// A number text is taken from its entry at most this many characters (bytes)
// long. The longest number itself is longestPhoneNumber() of config/blocks.h:
// 15 at firmware <= 1052, 18 above it.
constexpr size_t kNumberTextTaken = 29;
// The CAN level and the CAN-bus ignore code as the checks accept them.
constexpr int kMinCanLevel = 1;
constexpr int kMaxCanLevel = 255;
constexpr int kMaxIgnoreCode = 255;

struct WriteCheckInput {
    std::string kvpinText; bool simPinRevealed = false; std::string simPinText;
    std::string canLevelText; std::string ignoreCodeText;
    int phoneCount = 0;                      // 0..3, read from the buttons before the checks
    std::array<std::string, 3> numberTexts;  // as the entries hold them
    bool longAddressing = false;             // longest number 15 (false) or 18 (true)
};

struct WriteCheckResult {
    bool passed = false;
    std::optional<MessageId> failedMessage;  // the failing check's message; none when passed
    int failedPhone = 0;      // 1..3 for "Wrong telephone %d number."
    int kvpinValue = 0; int canLevel = 0; int ignoreCode = 0;
    std::array<std::string, 3> numbers;      // normalised, empty beyond the count
};

// The checks on "Write", in their order; the first failure ends them.
//   1 KVPIN: exactly 5 characters, all digits          -> KvpinFiveDigitsOnly
//   2 SIM PIN, only while revealed: exactly 4 digits   -> PinMustBe4Digits
//   3 CAN level: digits only, value 1..255 (empty fails) -> CarTypeSelectionRange
//   4 ignore code: digits only, value <= 255 (empty is 0) -> CanSignalIgnoreCodeRange
//   5 numbers 1..count: checkPhoneNumber                -> WrongTelephoneNumber, failedPhone = k
// Each check that passes fills its values before the next runs, so after a
// failure the values of the checks before it are valid (see writeCheckPassed):
// the KVPIN reference value is set once check 1 passed, the CAN level one once
// check 3 passed, and the reference number texts only when all passed.
// Number texts are taken at most kNumberTextTaken bytes long; numbers beyond
// the count (clamped to 0..3) are empty and never validated.
WriteCheckResult runWriteChecks(const WriteCheckInput& input);

// The checks in their order, for writeCheckPassed.
enum class WriteCheck : int { Kvpin = 1, SimPin = 2, CanLevel = 3, IgnoreCode = 4, PhoneNumbers = 5 };
// Whether `check` passed (or, the SIM PIN, was skipped) before the checks
// ended, i.e. whether the values it leaves in the result are valid. False for a
// result no check produced.
bool writeCheckPassed(const WriteCheckResult& result, WriteCheck check);

// Normalises in place: blanks and tabs removed, "+" first, digits only; the length limit counts the text as typed.
// Fails when the text is longer than `longest` bytes, does not start with "+", or
// holds after it anything but digits, spaces and tabs. Only a passing text is
// changed.
bool checkPhoneNumber(std::string& text, size_t longest);
