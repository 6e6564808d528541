// The program's own CPU while it monitors a device: the real main loop runs
// for a few seconds of real time against a lively simulated KV512 that answers
// at once (signals and diagnostics that move, text now and then), with each
// live window open in turn and then with every window open at once. Reports
// the share of one core the process used (user + system time over real time)
// and the main loop passes per second. Needs a display (run it under Xvfb).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <vector>

#include "gui/app/main_loop.h"
#include "gui/app/session.h"
#include "gui/console/console_window.h"
#include "core/console/log.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "gui/monitors/alarm_memory_window.h"
#include "gui/monitors/diagnostics_window.h"
#include "gui/monitors/signal_monitor.h"
#include "device/radio/detection.h"
#include "gui/radio/module_window.h"
#include "gui/radio/rf_monitor.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_control.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/shared.h"
#include "support/window_widgets.h"
#include "device/link/unit_state.h"

namespace {

constexpr double kSecondsPerCase = 1.5;
constexpr int kConnectPasses = 100;
constexpr int kOnewireIdAt = 612;

const SimRomId kRfModule = simRomId(0xA0, 0x00000B5E3C91);
const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void dismissMessage()
{
    while (GtkWidget* box = messageBoxWindow())
        gtk_widget_destroy(box);
}

// A fresh lively device with `module` on its bus, connected by the main loop.
bool connect(SimModuleKind module)
{
    linkClose();
    simReset();
    setLinkState(Searching);
    teardownSession();
    clearLog();
    simAddDevice();
    if (module != SimModuleKind::None) {
        const SimRomId& id = module == SimModuleKind::Rf ? kRfModule : kBleModule;
        simFitModule(module, id);
        simWriteMemory(kOnewireIdAt, id.data(), id.size());
        simRadioEraseAfter(0);
        simBleSetDevices({{2, 1, "Pixel 7"}, {0, 2, "Joker"}, {0, 3, "Remote 1"}});
    }
    for (int pass = 0; pass < kConnectPasses && linkState() != Connected; ++pass)
        mainLoopPass();
    dismissMessage();
    simSetLively(true);
    return linkState() == Connected;
}

void openConsoleWindow()
{
    openConsole();
}

void openModuleWindows()
{
    detectRadioModule();
    dismissMessage();
}

// A device that sends a piece of text on every poll.
void chatter()
{
    simQueueTextMessage("GSM: registered, CSQ 21\n");
}

struct LiveCase {
    SimModuleKind module;
    std::vector<void (*)()> open;
    void (*eachPass)() = nullptr;
};

void monitor(benchmark::State& state, const LiveCase& c)
{
    if (!connect(c.module)) {
        state.SkipWithError("the simulated device did not connect");
        return;
    }
    for (void (*open)() : c.open)
        open();
    for (int pass = 0; pass < 20; ++pass)  // the windows' first paint is not monitoring
        mainLoopPass();

    double cpu = 0, real = 0;
    long passes = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> took{};
        while (took.count() < kSecondsPerCase) {
            if (c.eachPass)
                c.eachPass();
            mainLoopPass();
            ++passes;
            took = std::chrono::steady_clock::now() - start;
        }
        cpu = processCpuSeconds() - cpuStart;
        real = took.count();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / real;
    state.counters["passes_per_s"] = static_cast<double>(passes) / real;
    if (GtkWidget* console = consoleWidgets().window)
        gtk_widget_destroy(console);
    linkClose();
    mainLoopPass();  // the device gone: the session's windows close
    dismissMessage();
}

#define LIVE_CASE(name, ...)                                                           \
    void BM_##name(benchmark::State& state) { monitor(state, LiveCase{__VA_ARGS__}); } \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()

LIVE_CASE(ConnectedNoWindow, SimModuleKind::None, {});
LIVE_CASE(SignalMonitor, SimModuleKind::None, {openSignalMonitor});
LIVE_CASE(Diagnostics, SimModuleKind::None, {openDiagnostics});
LIVE_CASE(AlarmMemory, SimModuleKind::None, {openAlarmMemory});
LIVE_CASE(Console, SimModuleKind::None, {openConsoleWindow});
LIVE_CASE(ConsoleTextEveryPoll, SimModuleKind::None, {openConsoleWindow}, chatter);
LIVE_CASE(RfMonitor, SimModuleKind::Rf, {openModuleWindows});
LIVE_CASE(ModuleWindow, SimModuleKind::Ble, {openModuleWindows});
// The RF monitor and the module window exclude each other (one module on the bus).
LIVE_CASE(EveryWindowRf, SimModuleKind::Rf,
          {openSignalMonitor, openDiagnostics, openAlarmMemory, openConsoleWindow, openModuleWindows});
LIVE_CASE(EveryWindowBle, SimModuleKind::Ble,
          {openSignalMonitor, openDiagnostics, openAlarmMemory, openConsoleWindow, openModuleWindows});

}  // namespace
