/*
 * Decides whether each kind of widget value differs from its reference value and remembers that
 * any difference was found. Entry text is read as an integer with saturation, and lists, texts,
 * radio groups and flags are each compared in their own way. A phone entry's four marks are
 * computed together, with AP forcing SMS on. Every finding passed to noteMark can set one shared
 * "Write" mark, which only clearWriteButtonMark resets.
 */
#include "core/config/marks.h"

#include <limits>

namespace {

struct MarksState {
    bool writeButtonMarked = false;
};

MarksState& marks()
{
    // Function-local static, created on first use and shared by noteMark, writeButtonMarked and
    // clearWriteButtonMark.
    static MarksState state;
    return state;
}

bool isBlank(char c)
{
    // The same six characters isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t integerValueOfText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the sign's limit so a long digit string saturates
    // instead of overflowing.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    // Before each multiply the magnitude is below the limit (at most 2^31), so the int64
    // arithmetic cannot overflow.
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Once the limit is reached the remaining digits are ignored: "99999999999" stops at its
        // tenth digit and gives 2147483647.
        if (magnitude >= limit) {
            magnitude = limit;
            break;
        }
    }
    // For "-2147483648" the magnitude is 2147483648, and negating it gives exactly INT32_MIN, so
    // the cast fits.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool listMarked(int chosenIndex, int32_t reference)
{
    if (chosenIndex == reference)
        return false;
    // Any negative index counts as nothing chosen, not only kNothingChosen.
    if (chosenIndex < 0 && reference == kNothingChosenByte)
        return false;
    return true;
}

bool numericEntryMarked(std::string_view text, int32_t reference)
{
    return integerValueOfText(text) != reference;
}

bool textEntryMarked(std::string_view text, std::string_view referenceText)
{
    return text != referenceText;
}

bool groupMarked(int32_t groupValue, int32_t reference)
{
    return groupValue != reference;
}

bool flagMarked(bool active, int32_t referenceFlag)
{
    // Any non-zero reference counts as on.
    return active != (referenceFlag != 0);
}

int32_t groupValue(std::span<const bool> active)
{
    // Scans downward, so {true, false, true} gives 2; an empty span gives 0, the same as the first
    // button active.
    for (size_t i = active.size(); i > 0; --i) {
        if (active[i - 1])
            return static_cast<int32_t>(i - 1);
    }
    return 0;
}

PhoneEntryMarks phoneEntryMarks(const PhoneEntryState& state, int32_t referenceTel, int32_t referenceSms,
                                int32_t referenceAp, std::string_view referenceNumber)
{
    PhoneEntryMarks result;
    result.tel = flagMarked(state.tel, referenceTel);
    result.ap = flagMarked(state.ap, referenceAp);
    result.smsForcedOn = state.ap;
    result.smsSensitive = !state.ap;
    // SMS is compared as on while AP is on: with AP on, the SMS box off and a reference of 1, SMS
    // is unmarked.
    result.sms = flagMarked(state.sms || state.ap, referenceSms);
    result.number = textEntryMarked(state.number, referenceNumber);
    return result;
}

bool noteMark(bool differs)
{
    // Only ever sets the mark, so a later matching value cannot undo it.
    if (differs)
        marks().writeButtonMarked = true;
    return differs;
}

bool writeButtonMarked()
{
    return marks().writeButtonMarked;
}

void clearWriteButtonMark()
{
    marks().writeButtonMarked = false;
}
