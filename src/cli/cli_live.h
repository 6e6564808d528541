// kvprog-cli's commands for the live device and its radio module, run on a
// device the command line has found and identified: monitor, send, radio and
// the ble commands. Device I/O only; nothing here touches GTK.
#pragma once

#include "cli/cli_arguments.h"
#include "cli/cli_result.h"
#include "core/radio/ble_firmware.h"

// The monitors' values, one line per pass until --count lines or Ctrl+C.
CliResult runMonitor(const CliOptions& options);
// One console command; its reply line as the console logs it.
CliResult runSend(const CliOptions& options);
// The radio module detection: the fitted module's kind and ID.
CliResult runRadio(const CliOptions& options);
// ble list, remove and name, on the BLE module that detection finds.
CliResult runBleCommand(const CliOptions& options);

// The .ble file of ble flash, checked before any device is looked for.
CliResult loadBleImageFile(const CliOptions& options, BleImage& image);
CliResult runBleFlash(const BleImage& image);
