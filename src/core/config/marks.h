// Change marks, the deciding part: whether a widget's value differs from its
// field's reference value, how the grouped buttons read as one value, and the
// "Write" button's mark that only the complete refresh clears. The pages apply
// the colour; nothing here touches a widget.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A toolkit colour (pixel, red, green, blue), as the pages hand it to the
// widgets' colour overrides. Unmarking removes the override.
struct MarkColour {
    uint32_t pixel;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
inline constexpr MarkColour kMarkColour = {0, 0xFFFF, 0x0000, 0x0000};  // pure red

// The integer value of a text, as the usual decimal conversion reads it:
// leading blanks, an optional sign, then digits up to the first non-digit.
// 0 without digits. A value beyond 32 bits saturates at INT32_MIN / INT32_MAX.
int32_t integerValueOfText(std::string_view text);

constexpr int kNothingChosen = -1;           // index of a list with no option chosen
constexpr int32_t kNothingChosenByte = 0xFF;  // how such a list goes to the device

// List: the chosen index differs from the reference. A list with nothing
// chosen matches a reference of -1, and also 0xFF, the byte it is written as,
// so a stored "no choice" (the threshold option's default) shows unchanged.
bool listMarked(int chosenIndex, int32_t reference);
// Numeric entry (KVPIN, CAN level, CAN-bus ignore code): "007" equals 7.
bool numericEntryMarked(std::string_view text, int32_t reference);
// Text entry (threshold voltage, phone numbers): exact comparison.
bool textEntryMarked(std::string_view text, std::string_view referenceText);
// No/Yes pair, voice call attempts, phone count: the group's value against the
// reference; all buttons of the group are marked together.
bool groupMarked(int32_t groupValue, int32_t reference);
// A phone entry's TEL, SMS or AP box against its own reference flag (0 or 1).
bool flagMarked(bool active, int32_t referenceFlag);

// The value of a radio group: the index of its active button, looking from the
// last button down (so "3" wins over "1" should both read active); 0 when none is.
int32_t groupValue(std::span<const bool> active);

// One phone entry as the widgets hold it.
struct PhoneEntryState {
    bool tel = false;
    bool sms = false;
    bool ap = false;
    std::string_view number;
};

struct PhoneEntryMarks {
    bool tel = false;
    bool sms = false;
    bool ap = false;
    bool number = false;
    // AP implies SMS: while AP is on, SMS is switched on and greyed out. When AP
    // goes off, SMS becomes changeable again and keeps its state.
    bool smsForcedOn = false;
    bool smsSensitive = true;

    bool any() const { return tel || sms || ap || number; }
};

// Decides the marks of one phone entry. SMS is compared after AP has forced it on.
PhoneEntryMarks phoneEntryMarks(const PhoneEntryState& state, int32_t referenceTel, int32_t referenceSms,
                                int32_t referenceAp, std::string_view referenceNumber);

// The "Write" button's mark. Every mark operation reports its finding here; a
// difference sets the mark, and nothing but the last step of the complete
// refresh clears it, so undoing an edit leaves "Write" red.
// Returns `differs`, so a caller can write `if (noteMark(listMarked(...)))`.
bool noteMark(bool differs);
bool writeButtonMarked();
void clearWriteButtonMark();
