// What a long device operation (the configuration transfer, flashing, the BLE
// module update, the program download) tells its view while it runs, and what
// it hands back when it ends. Plain data, no window: the progress window and
// the command line are both views on it.
#pragma once

#include <functional>
#include <string>

#include "core/i18n/messages.h"

// The moments a view may treat apart; an operation uses those it has.
enum class OperationStage {
    Starting,      // switching, connecting, asking: before the bulk of the work
    Identified,    // the other side answered; `subject` names it
    Erasing,       // the old contents are about to go
    Transferring,  // blocks or bytes going through; per_mille follows them
    Finishing,     // closing commands, reset
    Done,          // everything went through ("100%")
};

constexpr int kPerMilleFull = 1000;

struct OperationProgress {
    OperationStage stage = OperationStage::Starting;
    int per_mille = 0;    // the bar's fraction, in thousandths
    std::string step;     // the bar's text; empty keeps the text shown
    std::string subject;  // what the operation talks to, once known ("Firmware KV512 bootloader ver 1.4")
};

// Called at each step; the view repaints there.
using ProgressListener = std::function<void(const OperationProgress&)>;

struct OperationResult {
    bool ok = false;
    MessageId message = MessageId::WriteError;  // what to show the user
    std::string detail;              // what went wrong, with the place (for logs and the command line)
};

// The message in the current language, then the detail in brackets when there
// is one: "Write error! (block at 0x1D006038: read-back differs)".
std::string describeOperationResult(const OperationResult& result);

// per_mille for `done` of `total` parts, bounded to 0..1000 (0 of 0 is full).
int perMilleOf(long long done, long long total);
