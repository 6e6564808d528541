// The diagnostics' side of a pass, without a window: the device sends its
// code-15 frames on its own, so nothing is asked; a pass only reads the frame
// the main loop received into the six rows to show.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/link/frame.h"
#include "core/monitors/diagnostics_values.h"

// GSM registration, CSQ, HDOP, longitude, latitude, supply voltage.
constexpr size_t kDiagnosticRowCount = 6;

// The rows' names: fixed English texts, the same in every UI language.
constexpr std::array<const char*, kDiagnosticRowCount> kDiagnosticRowNames{
    "GSM Registered 0/1", "GSM CSQ [20-31 ok]", "GPS HDOP [<35 ok]",
    "GPS longitude",      "GPS latitude",       "Supply voltage",
};

struct DiagnosticRow {
    std::string text;
    std::optional<bool> good;  // the three ranged values only
};
using DiagnosticRows = std::array<DiagnosticRow, kDiagnosticRowCount>;

DiagnosticRows diagnosticRows(const DiagnosticReadings& values);

// The rows of `frame` when it is a whole code-15 frame; a short one is not
// read past its end.
std::optional<DiagnosticRows> readDiagnostics(const Response& frame);
