// Fault matrix cells that go through the windows: radio module detection
// (its message, the monitor, whether the radio was told to resume) and the
// "Read" and "Write" buttons (their message, and the main window back at
// "Searching for device..." once the device is gone), and the BLE module
// window (whether it opens or stays open, and the radio resumed).
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/app/main_loop.h"
#include "gui/app/main_window.h"
#include "gui/app/session.h"
#include "gui/console/console_window.h"
#include "core/console/log.h"
#include "fault_matrix/fault_matrix.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "gui/monitors/alarm_memory_window.h"
#include "gui/monitors/diagnostics_window.h"
#include "gui/monitors/signal_monitor.h"
#include "gui/radio/detection_ui.h"
#include "gui/radio/module_window.h"
#include "device/radio/radio_state.h"
#include "gui/radio/rf_monitor.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_control.h"
#include "sim/sim_radio_control.h"
#include "support/display.h"
#include "support/ui_helpers.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/shared.h"
#include "support/window_widgets.h"
#include "device/link/unit_state.h"

namespace {

const SimRomId kModule = simRomId(0xA0, 0x00000B5E3C91);
const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);
const SimRomId kSensor = simRomId(0x28, 0x0000031A7B22);
constexpr int kOnewireIdAt = 612;
constexpr int kConnectPasses = 40;
constexpr int kSearchPasses = 5;
constexpr uint8_t kServiceMode = 0x85;
constexpr uint8_t kBusScan = 0x80;
const char* const kNoDisplay = "no display";

void dismissMessage()
{
    if (GtkWidget* box = messageBoxWindow())
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
}

// The main window connected to a fresh simulated KV512 with an RF module (or
// a BLE module) whose ID is stored, its traffic cleared. False when it never
// connected.
bool connectedWorld(SimModuleKind kind = SimModuleKind::Rf)
{
    const SimRomId& module = kind == SimModuleKind::Ble ? kBleModule : kModule;
    linkClose();
    dismissMessage();
    simReset();
    setLinkState(Searching);
    teardownSession();
    if (!sharedUi().main_window)
        buildMainWindow(nullptr, "");
    clearLog();
    simAddDevice();
    simFitModule(kind, module);
    simSetOtherBusDevices({kSensor});
    simRadioEraseAfter(0);
    simWriteMemory(kOnewireIdAt, module.data(), module.size());
    const bool connected = runPassesUntil([] { return linkState() == Connected; }, kConnectPasses);
    dismissMessage();
    simClearTraffic();
    return connected;
}

// The message shown (then dismissed), and, when the device went, whether the
// main window went back to searching.
std::string messageAndLink()
{
    std::string text = messageBoxOpen() ? "\"" + messageText() + "\"" : "no message";
    dismissMessage();
    if (!linkIsOpen()) {
        runPassesUntil([] { return linkState() == Searching; }, kSearchPasses);
        text += labelText(sharedUi().status_label) == "Searching for device..." ? ", searching"
                                                                                  : ", not searching";
    }
    return text;
}

std::string detectionOutcome()
{
    std::string text = rfMonitorOpen() ? "monitor open, " : "no window, ";
    if (linkIsOpen() && !rfMonitorOpen()) {
        std::vector<uint8_t> last;
        for (const SimCommand& c : simCommands())
            if (c.code == kServiceMode)
                last = c.data;
        text += last == std::vector<uint8_t>{0x01} && !simRadioSuspended() ? "radio resumed, " : "radio NOT resumed, ";
    }
    if (radioBusy())
        text += "still busy, ";
    text += messageAndLink();
    teardownSession();
    return text;
}

std::string runDetection(const std::function<void()>& fault)
{
    if (!hasDisplay())
        return kNoDisplay;
    if (!connectedWorld())
        return "never connected";
    fault();
    openRadioModule();
    return detectionOutcome();
}

// Commands of a clean detection up to its first bus scan.
std::vector<int> detectionCommandStarts(std::vector<uint8_t>& codes)
{
    runDetection([] {});
    std::vector<int> starts = commandStarts();
    codes.clear();
    for (const SimCommand& c : simCommands()) {
        codes.push_back(c.code);
        if (c.code == kBusScan)
            break;
    }
    starts.resize(std::min(starts.size(), codes.size()));
    return starts;
}

std::string hexCode(uint8_t code)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

// Frames of a clean detection: the service mode's answer, the stored ID,
// the radio report the radio link command brings (thrown away), the bus scan.
struct DetectionFrame {
    const char* name;
    const char* expected;
};
const DetectionFrame kDetectionFrames[] = {
    {"service mode answer", "no window, radio resumed, no message"},
    {"stored ID", "no window, radio resumed, \"Configuration read error.\""},
    {"radio report", "monitor open, no message"},
    {"bus scan reply", "monitor open, no message"},
};

void detectionFrameCells(const char* faultName, void (*fault)(int passed, int count, int device))
{
    for (size_t f = 0; f < std::size(kDetectionFrames); ++f)
        addCell("radio detection",
                std::string(faultName) + " frame " + std::to_string(f) + " (" + kDetectionFrames[f].name + ")",
                kDetectionFrames[f].expected,
                [&] { return runDetection([&] { fault(static_cast<int>(f), 1, 0); }); });
}

std::string pressButton(const char* label, const std::function<void()>& fault)
{
    if (!hasDisplay())
        return kNoDisplay;
    if (!connectedWorld())
        return "never connected";
    fault();
    gtk_button_clicked(GTK_BUTTON(findButton(sharedUi().main_window, label)));
    return messageAndLink();
}

void buttonUnplugCells(const char* label, const char* message)
{
    pressButton(label, [] {});
    const std::vector<int> starts = commandStarts();
    for (size_t c = 0; c < starts.size(); ++c)
        addCell(std::string("\"") + label + "\" button", "unplug at command " + std::to_string(c),
                std::string("\"") + message + "\", searching",
                [&] { return pressButton(label, [&] { simUnplugAfterWrites(starts[c]); }); });
}

// ---- the BLE module window ------------------------------------------------

// Passes of the main loop that hold at least one refresh of the window.
constexpr int kRefreshPasses = 8;
constexpr int kFailEveryReply = 1000;  // every retry of the command fails too

// Open, the window keeps the radio suspended; closed, the radio must be resumed.
std::string moduleWindowOutcome()
{
    std::string text = moduleWindowOpen() ? "window open, " : "window closed, ";
    std::vector<uint8_t> last;
    for (const SimCommand& c : simCommands())
        if (c.code == kServiceMode)
            last = c.data;
    if (!moduleWindowOpen())
        text += last == std::vector<uint8_t>{0x01} && !simRadioSuspended() ? "radio resumed, " : "radio NOT resumed, ";
    if (radioBusy())
        text += "still busy, ";
    text += messageAndLink();
    closeModuleWindow();
    teardownSession();
    return text;
}

// The BLE module connected with one paired device (one row to read, and
// activity to ask for): `beforeOpen` runs, then detection opens the window,
// then, when given, `afterOpen` runs and the main loop refreshes the window
// until it closes.
std::string runModuleWindow(const std::function<void()>& beforeOpen, const std::function<void()>& afterOpen)
{
    if (!hasDisplay())
        return kNoDisplay;
    if (!connectedWorld(SimModuleKind::Ble))
        return "never connected";
    simBleSetDevices({{2, 1, "Pixel 7"}});
    if (beforeOpen)
        beforeOpen();
    openRadioModule();
    if (afterOpen) {
        afterOpen();
        runPassesUntil([] { return !moduleWindowOpen(); }, kRefreshPasses);
    }
    return moduleWindowOutcome();
}

// The two-letter commands of the lines the module received from index `from`.
std::vector<std::string> moduleCommands(size_t from)
{
    std::vector<std::string> commands;
    const auto& lines = simModuleLines();
    for (size_t i = from; i < lines.size(); ++i)
        commands.push_back(lines[i].substr(0, 2));
    return commands;
}

// From line `line` on, every reply carries the fault.
void failFromLine(size_t line, void (*fault)(int count, int device))
{
    simModuleFaultsFromLine(line);
    fault(kFailEveryReply, 0);
}

struct ModuleFault {
    const char* name;
    void (*inject)(int count, int device);
};
const ModuleFault kModuleFaults[] = {
    {"answers \"6\"", simModuleRepeatStatus},
    {"reply with bad CRC", simModuleBadCrc},
};

}  // namespace

void moduleWindowOpeningCells()
{
    size_t before = 0;
    runModuleWindow([&] { before = simModuleLines().size(); }, {});
    const std::vector<std::string> commands = moduleCommands(before);
    // A device row (07) that cannot be read stays blank and the window opens.
    const std::string closed =
        std::string("window closed, radio resumed, \"") + msg(MessageId::BleModuleCommunicationError) + "\"";
    for (const ModuleFault& fault : kModuleFaults)
        for (size_t k = 0; k < commands.size(); ++k)
            addCell("BLE module window", std::string(fault.name) + " at opening command " + std::to_string(k) +
                                             " (" + commands[k] + ")",
                    commands[k] == "07" ? "window open, no message" : closed, [&] {
                        return runModuleWindow([&] { failFromLine(simModuleLines().size() + k, fault.inject); }, {});
                    });
}

void moduleWindowRefreshCells()
{
    size_t before = 0;
    runModuleWindow({}, [&] { before = simModuleLines().size(); });
    // One refresh: its commands up to the first that comes again.
    std::vector<std::string> commands = moduleCommands(before);
    for (size_t k = 1; k < commands.size(); ++k)
        if (std::find(commands.begin(), commands.begin() + static_cast<long>(k), commands[k]) !=
            commands.begin() + static_cast<long>(k)) {
            commands.resize(k);
            break;
        }
    for (const ModuleFault& fault : kModuleFaults)
        for (size_t k = 0; k < commands.size(); ++k)
            addCell("BLE module window", std::string(fault.name) + " at refresh command " + std::to_string(k) +
                                             " (" + commands[k] + ")",
                    "window closed, radio resumed, no message", [&] {
                        return runModuleWindow({}, [&] { failFromLine(simModuleLines().size() + k, fault.inject); });
                    });
}

namespace {

// The main loop with the console and the three monitors open while the device
// streams: each pass must end, the session stay connected with its windows,
// and the device's loss still bring the window back to searching.
constexpr int kStreamingPasses = 60;
constexpr int kStreamedTexts = 3000;

std::string windowsOpen()
{
    const bool all = signalMonitorWindow() && diagnosticsWindow() && alarmMemoryWindow() &&
                     consoleWidgets().window != nullptr;
    return all ? "windows open" : "windows closed";
}

std::string runStreaming(const std::function<void()>& stream)
{
    if (!hasDisplay())
        return kNoDisplay;
    if (!connectedWorld())
        return "never connected";
    openConsole();
    openSignalMonitor();
    openDiagnostics();
    openAlarmMemory();
    stream();
    runPasses(kStreamingPasses);
    std::string text = std::to_string(kStreamingPasses) + " passes ended, ";
    text += linkState() == Connected ? "connected, " : "not connected, ";
    text += windowsOpen();
    simUnplug();
    runPassesUntil([] { return linkState() == Searching; }, kSearchPasses);
    text += labelText(sharedUi().status_label) == "Searching for device..." ? "; unplugged: searching"
                                                                              : "; unplugged: not searching";
    text += signalMonitorWindow() || diagnosticsWindow() || alarmMemoryWindow() ? ", monitors left open" : "";
    dismissMessage();
    return text;
}

const std::string kStreamingOk = std::to_string(kStreamingPasses) +
                                 " passes ended, connected, windows open; unplugged: searching";

}  // namespace

void streamingDeviceCells()
{
    addCell("main loop, console, monitors", "text messages back to back, without pause", kStreamingOk, [] {
        return runStreaming([] {
            simSetBackToBack(true);
            for (int i = 0; i < kStreamedTexts; ++i)
                simQueueTextMessage("ALARM ZONE " + std::to_string(i) + " OPEN");
        });
    });
    addCell("main loop, console, monitors", "a frame at every poll", kStreamingOk,
            [] { return runStreaming([] { simFrameAtEveryPoll(true); }); });
    addCell("main loop, console, monitors", "a text that never ends", kStreamingOk,
            [] { return runStreaming([] { simQueueOverlongText(); }); });
}

void detectionUnplugCells()
{
    std::vector<uint8_t> codes;
    const std::vector<int> starts = detectionCommandStarts(codes);
    // Gone before the stored ID is read: the read fails as a read; gone later:
    // the scan sees the device gone and stops quietly.
    for (size_t c = 0; c < starts.size(); ++c) {
        const std::string expected = codes[c] == 0x05 || codes[c] == 0x11
                                         ? "no window, \"Configuration read error.\", searching"
                                         : "no window, no message, searching";
        addCell("radio detection", "unplug at command " + std::to_string(c) + " (" + hexCode(codes[c]) + ")",
                expected, [&] { return runDetection([&] { simUnplugAfterWrites(starts[c]); }); });
    }
}

void detectionDroppedFrames() { detectionFrameCells("drop", simDropFramesAfter); }
void detectionCorruptFrames() { detectionFrameCells("bad checksum on", simCorruptChecksumsAfter); }
void readButtonUnplugCells() { buttonUnplugCells("Read", "Configuration read error."); }
void writeButtonUnplugCells() { buttonUnplugCells("Write", "Write error!"); }
