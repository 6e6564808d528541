// The diagnostics window's side of a pass: the device volunteers its code-15
// frames, so nothing is asked; each one read becomes the rows to show.
#pragma once

#include "core/monitors/diagnostics_poller.h"
#include "device/link/pollers.h"

class DiagnosticsPoller : public KeepingPoller<DiagnosticRows> {
public:
    void takeFrame(const Response& frame) override { keep(readDiagnostics(frame)); }
};
