// What kvprog-cli prints for the live device and its radio, built from plain
// values: one monitor line (text or JSON), the detected radio module, and the
// BLE module's device list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "core/monitors/alarm_memory.h"
#include "core/monitors/diagnostics_poller.h"
#include "core/monitors/signal_table.h"
#include "core/radio/ble_devices.h"
#include "core/radio/radio_module.h"

using SignalBits = std::array<uint8_t, kSignalStatusBytes>;

// The values one monitor line shows: the last ones the device sent, none for
// a monitor that has not answered yet. Monitors not watched are left out.
struct MonitorValues {
    MonitorSelection watch;
    std::optional<SignalBits> signals;
    std::optional<DiagnosticRows> diagnostics;
    std::optional<AlarmCauses> alarms;
};

// The lit signals, lowest first.
std::vector<int> litSignals(const SignalBits& bits);
// A signal's name; a slot without a name is shown as "#44".
std::string signalLabel(int signal);

// "signals: LOCK, STATUS2-; GSM Registered 0/1: 1 (ok); ...; alarms: FL door, ---, ---",
// "-" for a monitor that has not answered, "none" when no signal is lit.
std::string monitorText(const MonitorValues& values);
// One JSON object on one line: "signals" (names) and "signal_numbers",
// "diagnostics" (each value as the window shows it, with "good" for the three
// ranged ones), "alarms" (code and text); null for a monitor that has not answered.
std::string monitorJson(const MonitorValues& values);

enum class FoundModule { Rf, Ble };

struct RadioSummary {
    FoundModule kind = FoundModule::Rf;
    OnewireId id{};
    bool newRecorded = false;  // its ID differed from the stored one and is stored now
};
std::string radioText(const RadioSummary& radio);
std::string radioJson(const RadioSummary& radio);

// One paired device; the battery and signal are known only for a device whose
// buttons the module has just reported.
struct BleListRow {
    int row = 0;
    std::optional<DeviceRecord> record;  // none: it could not be read
    std::optional<int> battery;          // the module's value
    std::optional<int> signal;
};
struct BleModuleInfo {
    std::string version;
    std::string mac;
    std::string id;
    OnewireId onewireId{};
};
struct BleListSummary {
    std::optional<BleModuleInfo> module;  // none: only the list was read
    std::string name;
    int count = 0;
    int capacity = 0;
    std::vector<BleListRow> rows;
};
// A text from the module, fit for one line: valid UTF-8, control characters as "?".
std::string cliPrintable(const std::string& text);
// "phone", "joker", "remote", "loudspeaker", or "type N".
std::string bleDeviceTypeName(int type);
std::string bleListText(const BleListSummary& list);
// The module's name after ble name: "name: ...\n", or {"name": ...} and a line feed.
std::string bleNameReport(const std::string& name, bool json);
std::string bleListJson(const BleListSummary& list);
