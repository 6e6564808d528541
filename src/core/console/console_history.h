// The ring of the last 100 console commands that Up and Down browse. It lives
// for the whole run, so closing and reopening the console keeps it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

constexpr int kHistorySlots = 100;
constexpr size_t kHistoryCommandChars = 3;   // the command text's first three characters
constexpr size_t kHistoryDataChars = 99;     // the data text is kept up to this many bytes
constexpr size_t kHistorySlotSize = kHistoryCommandChars + kHistoryDataChars + 1;  // 103, zero-terminated data
constexpr int kHistoryStartIndex = kHistorySlots - 1;  // the first command goes to slot 0

struct ConsoleTexts {
    std::string command;
    std::string data;
};

class ConsoleHistory {
public:
    // After a send: stores the texts in the next slot and starts browsing
    // there, unless the slot stored last holds the same texts already.
    void store(std::string_view command, std::string_view data);

    // Up (step -1) or Down (step +1): keeps the texts shown now in the slot being
    // browsed, moves one slot (wrapping around the ring) and returns that slot's texts.
    ConsoleTexts browse(int step, std::string_view command, std::string_view data);

    int lastStored() const { return last_stored_; }
    int browseIndex() const { return browse_; }
    ConsoleTexts slot(int index) const;

private:
    using Slot = std::array<char, kHistorySlotSize>;
    static Slot makeSlot(std::string_view command, std::string_view data);

    std::array<Slot, kHistorySlots> slots_{};
    int last_stored_ = kHistoryStartIndex;
    int browse_ = kHistoryStartIndex;
};

// The program's one history.
ConsoleHistory& consoleHistory();
