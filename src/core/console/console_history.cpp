/*
 * Keeps a ring of 100 fixed-size, zero-padded slots, each holding up to 3 command bytes and 99
 * data bytes. store moves last_stored_ forward and resets browse_ to it. browse first writes the
 * texts now shown back into the slot being browsed, so an edited recall is kept when moving away.
 * Both indexes start at 99, so wrapping puts the first store in slot 0.
 */
#include "core/console/console_history.h"

#include <algorithm>
#include <cstring>

namespace {

// Cut to at most `limit` bytes without splitting a UTF-8 character, so that a
// recalled text is still valid for the entry.
std::string_view cutAtCharacter(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

int wrap(int index)
{
    // Keeps negative steps in range: wrap(-1) is 99, wrap(100) is 0.
    return (index % kHistorySlots + kHistorySlots) % kHistorySlots;
}

}  // namespace

ConsoleHistory::Slot ConsoleHistory::makeSlot(std::string_view command, std::string_view data)
{
    // Zero-initialised, so shorter texts are zero-padded and whole-slot comparison is well
    // defined.
    Slot slot{};
    command = cutAtCharacter(command, kHistoryCommandChars);
    data = cutAtCharacter(data, kHistoryDataChars);
    std::memcpy(slot.data(), command.data(), command.size());
    std::memcpy(slot.data() + kHistoryCommandChars, data.data(), data.size());
    return slot;
}

void ConsoleHistory::store(std::string_view command, std::string_view data)
{
    const Slot slot = makeSlot(command, data);
    // The comparison is made after cutting, so texts that differ only beyond the kept bytes count
    // as the same.
    if (slot == slots_[static_cast<size_t>(last_stored_)])
        return;
    last_stored_ = wrap(last_stored_ + 1);
    browse_ = last_stored_;
    slots_[static_cast<size_t>(last_stored_)] = slot;
}

ConsoleTexts ConsoleHistory::browse(int step, std::string_view command, std::string_view data)
{
    // Overwrites the slot being left with whatever is shown now, even if that is unsent.
    slots_[static_cast<size_t>(browse_)] = makeSlot(command, data);
    browse_ = wrap(browse_ + step);
    return slot(browse_);
}

ConsoleTexts ConsoleHistory::slot(int index) const
{
    const Slot& slot = slots_[static_cast<size_t>(wrap(index))];
    const char* bytes = slot.data();
    ConsoleTexts texts;
    // strnlen stops at the limit because a full three-character command area has no terminator.
    texts.command.assign(bytes, strnlen(bytes, kHistoryCommandChars));
    texts.data.assign(bytes + kHistoryCommandChars, strnlen(bytes + kHistoryCommandChars, kHistoryDataChars));
    return texts;
}

ConsoleHistory& consoleHistory()
{
    static ConsoleHistory history;
    return history;
}
