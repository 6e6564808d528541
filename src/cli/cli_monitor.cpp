// monitor: what the signal monitor, the diagnostics and the alarm memory
// windows show, a line at a time. Each pass is the main loop's with those
// windows open: one exchange, then each monitor reads the frame and sends its
// own request. None of those windows sends anything as it closes, so neither
// does the end of the command.
#include <iostream>

#include "cli/cli_live.h"
#include "cli/cli_live_report.h"
#include "device/link/link.h"
#include "device/monitors/alarm_memory_poller.h"
#include "core/monitors/diagnostics_poller.h"
#include "device/monitors/signal_poller.h"
#include "platform/clock.h"
#include "platform/interrupt.h"

namespace {

constexpr unsigned kPassPauseMs = 5;
// A line waits for every watched monitor to answer, but no longer than this:
// the device sends its diagnostics about once a second.
constexpr uint64_t kLineLimitMs = 3000;

enum class LineEnd { Ready, Interrupted, DeviceGone };

class Monitors {
public:
    explicit Monitors(const MonitorSelection& watch) { values_.watch = watch; }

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
            const bool complete = (!watch.signals || fresh.signals) && (!watch.diagnostics || fresh.diagnostics) &&
                                  (!watch.alarms || fresh.alarms);
            if (complete || platformMonotonicMilliseconds() - start >= kLineLimitMs)
                return LineEnd::Ready;
            platformSleepMilliseconds(kPassPauseMs);
        }
    }

    // The watched monitors that never answered, for the message of a run that ends so.
    std::string silent() const
    {
        std::string names;
        const auto add = [&names](bool missing, const char* name) {
            if (missing)
                names += (names.empty() ? "" : ", ") + std::string(name);
        };
        add(values_.watch.signals && !values_.signals, "signal status");
        add(values_.watch.diagnostics && !values_.diagnostics, "diagnostics");
        add(values_.watch.alarms && !values_.alarms, "alarm memory");
        return names;
    }

private:
    // One pass, in the order the main loop refreshes the windows.
    void pass(MonitorSelection& fresh)
    {
        if (linkExchange() == 0)
            linkForgetResponseCode();  // a pass without a frame must not see the last one again
        const Response& frame = linkResponse();
        if (values_.watch.signals) {
            if (const std::optional<SignalUpdate> update = signals_.pass(frame)) {
                values_.signals = update->status;
                fresh.signals = true;
            }
        }
        if (values_.watch.diagnostics) {
            if (const std::optional<DiagnosticRows> rows = readDiagnostics(frame)) {
                values_.diagnostics = *rows;
                fresh.diagnostics = true;
            }
        }
        if (values_.watch.alarms) {
            if (const std::optional<AlarmCauses> causes = alarms_.pass(frame)) {
                values_.alarms = *causes;
                fresh.alarms = true;
            }
        }
    }

    MonitorValues values_;
    SignalPoller signals_;
    AlarmMemoryPoller alarms_;
};

MonitorSelection watched(const CliOptions& options)
{
    const MonitorSelection& chosen = options.watch;
    if (!chosen.signals && !chosen.diagnostics && !chosen.alarms)
        return MonitorSelection{true, true, true};
    return chosen;
}

}  // namespace

CliResult runMonitor(const CliOptions& options)
{
    const InterruptCatch interrupts;
    Monitors monitors(watched(options));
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
