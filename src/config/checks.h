// The checks that run when "Write" is pressed (Part 3.7), computed on texts
// only: the pages read their widgets into a WriteCheckInput, run the checks,
// show the failing check's message themselves and take the normalised values
// and reference values from the result. Nothing here touches a widget.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// Longest phone number (characters as typed) at firmware <= 1052 and above it.
constexpr size_t kLongestNumberShort = 15;
constexpr size_t kLongestNumberLong = 18;
// A number text is taken from its entry at most this many characters long.
constexpr size_t kNumberTextTaken = 29;

struct WriteCheckInput {
    std::string kvpinText; bool simPinRevealed = false; std::string simPinText;
    std::string canLevelText; std::string ignoreCodeText;
    int phoneCount = 0;                      // 0..3, read from the buttons before the checks
    std::array<std::string, 3> numberTexts;  // as the entries hold them
    bool longAddressing = false;             // longest number 15 (false) or 18 (true)
};

struct WriteCheckResult {
    bool passed = false;
    int failedMessage = 0;    // catalogue id of the failing check's message (0 when passed)
    int failedPhone = 0;      // 1..3 for "Wrong telephone %d number."
    int kvpinValue = 0; int canLevel = 0; int ignoreCode = 0;
    std::array<std::string, 3> numbers;      // normalised, empty beyond the count
};

// The checks on "Write", in their order; the first failure ends them.
WriteCheckResult runWriteChecks(const WriteCheckInput& input);

// Normalises in place: blanks and tabs removed, "+" first, digits only; the length limit counts the text as typed.
bool checkPhoneNumber(std::string& text, size_t longest);
