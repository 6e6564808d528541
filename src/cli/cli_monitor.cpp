// monitor: what the signal monitor, the diagnostics and the alarm memory
// windows show, a line at a time. Each pass is the main loop's with those
// windows open (passUnit): one exchange, then each monitor's poller reads the
// frame and sends its own request. None of those windows sends anything as it
// closes, so neither does the end of the command.
#include <iostream>

#include "cli/cli_live.h"
#include "cli/cli_live_report.h"
#include "device/link/link.h"
#include "device/monitors/alarm_memory_poller.h"
#include "device/monitors/diagnostics_listener.h"
#include "device/monitors/signal_poller.h"
#include "device/session/unit_pass.h"
#include "platform/clock.h"
#include "platform/interrupt.h"

namespace {

constexpr unsigned kPassPauseMs = 5;
// A line waits for every watched monitor to answer, but no longer than this:
// the device sends its diagnostics about once a second.
constexpr uint64_t kLineLimitMs = 3000;
// How long a line waits for diagnostics nobody named from a unit that has sent
// none yet: longer than the device's second between them, shorter than a line.
constexpr uint64_t kUnheardDiagnosticsMs = 1500;

enum class LineEnd { Ready, Interrupted, DeviceGone };

class Monitors {
public:
    Monitors(const MonitorSelection& watch, const MonitorSelection& required) : required_(required)
    {
        values_.watch = watch;
        if (watch.signals)
            registerPoller(PollerSlot::SignalMonitor, &signals_);
        if (watch.diagnostics)
            registerPoller(PollerSlot::Diagnostics, &diagnostics_);
        if (watch.alarms)
            registerPoller(PollerSlot::AlarmMemory, &alarms_);
    }
    ~Monitors()
    {
        for (const PollerSlot slot : {PollerSlot::SignalMonitor, PollerSlot::Diagnostics, PollerSlot::AlarmMemory})
            registerPoller(slot, nullptr);
    }
    Monitors(const Monitors&) = delete;
    Monitors& operator=(const Monitors&) = delete;

    const MonitorValues& values() const { return values_; }

    // Passes until every watched monitor has answered since the last line,
    // or the line's time is up (the values shown are then the last ones).
    LineEnd nextLine()
    {
        const MonitorSelection& watch = values_.watch;
        MonitorSelection fresh;
        const uint64_t start = platformMonotonicMilliseconds();
        for (;;) {
            if (platformInterrupted())
                return LineEnd::Interrupted;
            if (!linkIsOpen())
                return LineEnd::DeviceGone;
            pass(fresh);
            if (!linkIsOpen())
                return LineEnd::DeviceGone;
            const uint64_t waited = platformMonotonicMilliseconds() - start;
            // Diagnostics nobody named hold a line for the whole of its time
            // only once the unit has shown that it sends them.
            const bool awaitDiagnostics =
                watch.diagnostics && (required_.diagnostics || values_.diagnostics || waited < kUnheardDiagnosticsMs);
            const bool complete = (!watch.signals || fresh.signals) && (!awaitDiagnostics || fresh.diagnostics) &&
                                  (!watch.alarms || fresh.alarms);
            if (complete || waited >= kLineLimitMs)
                return LineEnd::Ready;
            platformSleepMilliseconds(kPassPauseMs);
        }
    }

    // The required monitors that never answered, for the message of a run that ends so.
    std::string silent() const
    {
        std::string names;
        const auto add = [&names](bool missing, const char* name) {
            if (missing)
                names += (names.empty() ? "" : ", ") + std::string(name);
        };
        add(required_.signals && !values_.signals, "signal status");
        add(required_.diagnostics && !values_.diagnostics, "diagnostics");
        add(required_.alarms && !values_.alarms, "alarm memory");
        return names;
    }

private:
    // One pass of the connected unit, then what each watched monitor read.
    void pass(MonitorSelection& fresh)
    {
        passUnit();
        if (const std::optional<SignalUpdate> update = signals_.takeUpdate()) {
            values_.signals = update->status;
            fresh.signals = true;
        }
        if (const std::optional<DiagnosticRows> rows = diagnostics_.takeUpdate()) {
            values_.diagnostics = *rows;
            fresh.diagnostics = true;
        }
        if (const std::optional<AlarmCauses> causes = alarms_.takeUpdate()) {
            values_.alarms = *causes;
            fresh.alarms = true;
        }
    }

    MonitorValues values_;
    MonitorSelection required_;
    SignalPoller signals_;
    DiagnosticsPoller diagnostics_;
    AlarmMemoryPoller alarms_;
};

bool noneChosen(const MonitorSelection& chosen)
{
    return !chosen.signals && !chosen.diagnostics && !chosen.alarms;
}

MonitorSelection watched(const CliOptions& options)
{
    return noneChosen(options.watch) ? MonitorSelection{true, true, true} : options.watch;
}

// What a run must hear for a success: the monitors named, or with none named
// the two that ask the device. Nothing asks for the diagnostics, the device
// volunteers them, and a unit may send none while the run lasts: unless they
// were named, a run without them shows none and still succeeds.
MonitorSelection required(const CliOptions& options)
{
    return noneChosen(options.watch) ? MonitorSelection{true, false, true} : options.watch;
}

}  // namespace

CliResult runMonitor(const CliOptions& options)
{
    const InterruptCatch interrupts;
    Monitors monitors(watched(options), required(options));
    for (int line = 0; !options.count || line < *options.count; ++line) {
        switch (monitors.nextLine()) {
        case LineEnd::Interrupted:
            return {};  // Ctrl+C is the way to end a monitor without --count
        case LineEnd::DeviceGone:
            return cliFailure(kCliDeviceGone);
        case LineEnd::Ready:
            break;
        }
        const MonitorValues& values = monitors.values();
        std::cout << (options.json ? monitorJson(values) : monitorText(values)) << std::endl;
    }
    if (const std::string silent = monitors.silent(); !silent.empty())
        return cliFailure("no answer from the device: " + silent);
    return {};
}
