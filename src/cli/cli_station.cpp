/*
 * Runs the station loop. The main thread looks at the hub for units, starts one worker thread per
 * newly filled port, and passes the workers' reports to the view. Workers hand StationEvents over
 * through Reports. Only the station thread touches ports_, summary_ and the view, while outcomes_
 * is shared under its own mutex. A worker's Passed or Failed event is the last it posts, so
 * showing that event lets the station join the thread, count the unit and append the station log.
 * Once stopping, no unit is started, and the loop ends when none is still running; then the
 * summary is printed.
 */
#include "cli/cli_station.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "cli/cli_configuration.h"
#include "cli/cli_station_log.h"
#include "cli/cli_station_unit.h"
#include "cli/cli_station_view.h"
#include "core/i18n/messages.h"
#include "device/link/unit_hold.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

namespace {

// How often the hub is looked at while no unit is being programmed.
constexpr unsigned kWatchMs = 200;
// While units are programmed the station wakes at their every report, and at
// least this often, to look at the hub.
constexpr auto kReportWait = std::chrono::milliseconds(100);

// Texts handed to the InterruptGuard that run() holds; the loop itself learns of Ctrl+C only
// through platformEndRequest().
constexpr char kFinishNotice[] =
    "kvprog-cli: Ctrl+C: no new unit is taken; the units under way finish, then the summary\n";
constexpr char kStopNotice[] = "kvprog-cli: the units under way still finish, so that none is left half-programmed\n";

// Units are keyed by USB port when the system reports one, else by path, so a new unit plugged
// into the same socket lands on the same key as the one unplugged from it.
std::string portOf(const ListedUnit& unit)
{
    return unit.port.empty() ? unit.path : unit.port;
}

// The station's side of the units' threads: what they report, in order.
class Reports {
public:
    // The notify comes after the lock is released, so the woken station thread does not block at
    // once on the mutex still held here.
    void post(StationEvent event)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(event));
        }
        arrived_.notify_one();
    }

    std::deque<StationEvent> take()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the whole queue out lets the station call the view without holding the lock,
        // and workers can keep posting meanwhile.
        return std::exchange(events_, {});
    }

    // Waits for a report (not on the clock the units run on: that goes on with them).
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // With the predicate, a report posted between take() and wait() returns at once instead of
        // being missed; otherwise the wait ends after kReportWait so the hub is still looked at.
        arrived_.wait_for(lock, kReportWait, [this] { return !events_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<StationEvent> events_;
};

// A port with a unit in it: being programmed, or done and waiting to be unplugged.
struct PortUnit {
    // done is set by unitDone after the join; the slot is erased only when done and the unit is no
    // longer listed.
    std::thread worker;  // joined once the unit's last report came
    bool done = false;
};

class Station {
public:
    Station(const CliOptions& options, StationInputs inputs, std::unique_ptr<StationView> view)
        : options_(options), inputs_(std::move(inputs)), view_(std::move(view))
    {
    }

    ~Station()
    {
        // Destroying a joinable std::thread terminates the program, so any worker not yet joined
        // is joined here.
        for (auto& [port, unit] : ports_)
            if (unit.worker.joinable())
                unit.worker.join();
    }

    CliResult run()
    {
        const InterruptGuard interrupts(kFinishNotice, kStopNotice);
        uint64_t lastWatch = 0;
        bool watched = false;
        for (;;) {
            showReports();
            // The first pass looks at the hub at once because watched is false; after that it
            // looks at most every kWatchMs, and never while stopping, so no unit starts then.
            if (!stopping() && (!watched || platformMonotonicMilliseconds() - lastWatch >= kWatchMs)) {
                watchHub();
                lastWatch = platformMonotonicMilliseconds();
                watched = true;
            }
            // Finished units still waiting to be unplugged do not count as running, so they never
            // hold up the end.
            if (stopping() && running() == 0)
                break;
            // With units running, the station sleeps on their reports (at most 100 ms); with none,
            // it sleeps the 200 ms between hub checks.
            if (running() > 0)
                reports_.wait();
            else
                platformSleepMilliseconds(kWatchMs);
        }
        showReports();
        view_->summary(summary_);
        // For example, 2 failures among 5 units end with status 1 and "2 of 5 units failed".
        if (summary_.failed > 0)
            return CliResult{kCliExitFailure, formatFailed()};
        return {};
    }

private:
    bool stopping() const
    {
        // started_ counts units started, not finished. With --count 3, no unit is taken after the
        // third starts, and the loop ends once those three are done.
        return platformEndRequest() != EndRequest::None || (options_.count && started_ >= *options_.count);
    }

    int running() const
    {
        // Counts the slots whose unit has not yet had its Passed or Failed event shown.
        int count = 0;
        for (const auto& [port, unit] : ports_)
            count += unit.done ? 0 : 1;
        return count;
    }

    std::string formatFailed() const
    {
        return std::to_string(summary_.failed) + " of " + std::to_string(summary_.passed + summary_.failed) +
               " units failed";
    }

    // New units start; ports whose finished unit was unplugged take the next one.
    void watchHub()
    {
        // Ports seen in this listing, used below to detect unplugging.
        std::set<std::string> present;
        for (const ListedUnit& unit : listOurUnits()) {
            const std::string port = portOf(unit);
            present.insert(port);
            // A port that already has a slot is skipped, whether its unit is running or done, so a
            // finished unit still plugged in is not programmed again.
            if (ports_.count(port) || stopping())
                continue;
            // Another program of ours (a kvprog-cli run, the window) works with it.
            if (holdUnit(unit) == UnitHoldTry::Busy)
                continue;
            // The hold only tests whether another program has the unit, and is let go before the
            // unit's own thread connects.
            releaseUnit();
            start(unit);
        }
        // A slot is freed only when its unit is done and its port is missing from the listing. A
        // running unit that briefly drops out of the list keeps its slot.
        for (auto it = ports_.begin(); it != ports_.end();) {
            if (it->second.done && !present.count(it->first)) {
                StationEvent unplugged;
                unplugged.kind = StationEvent::Kind::Unplugged;
                unplugged.port = it->first;
                view_->show(unplugged);
                it = ports_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void start(const ListedUnit& unit)
    {
        // Counted here, at start, which is what --count limits in stopping().
        ++started_;
        const std::string port = portOf(unit);
        // operator[] creates the slot with done false; running() counts it from now on.
        PortUnit& slot = ports_[port];
        // unit and port are copied into the thread's lambda. The reporter refers to that copy of
        // port, which lives as long as the thread runs.
        slot.worker = std::thread([this, unit, port] {
            const UnitOutcome outcome = programUnit(unit, inputs_, [this, &port](const UnitReport& report) {
                StationEvent event;
                event.port = port;
                event.step = report.step;
                event.perMille = report.perMille;
                event.identifier = report.identifier;
                event.serial = report.serial;
                // Any report that is neither Identified nor Progress becomes a Step event.
                event.kind = report.kind == UnitReport::Kind::Identified ? StationEvent::Kind::Identified
                             : report.kind == UnitReport::Kind::Progress ? StationEvent::Kind::Progress
                                                                         : StationEvent::Kind::Step;
                reports_.post(std::move(event));
            });
            finished(port, outcome);
        });
    }

    // From the unit's thread: its last report.
    void finished(const std::string& port, const UnitOutcome& outcome)
    {
        {
            // The outcome is stored before the event is posted, so unitDone finds it when the
            // station shows that event.
            const std::lock_guard<std::mutex> lock(outcomesMutex_);
            outcomes_[port] = outcome;
        }
        StationEvent event;
        event.kind = outcome.passed ? StationEvent::Kind::Passed : StationEvent::Kind::Failed;
        event.port = port;
        event.reason = outcome.reason;
        reports_.post(std::move(event));
    }

    void showReports()
    {
        // Events are shown in the order they were posted, across all ports.
        for (const StationEvent& event : reports_.take()) {
            view_->show(event);
            // Passed and Failed are each unit's last event, posted just before its thread returns.
            if (event.kind == StationEvent::Kind::Passed || event.kind == StationEvent::Kind::Failed)
                unitDone(event.port);
        }
    }

    void unitDone(const std::string& port)
    {
        PortUnit& slot = ports_[port];
        // The join is short: the thread only returns from finished() after posting this event.
        slot.worker.join();
        slot.done = true;
        UnitOutcome outcome;
        {
            const std::lock_guard<std::mutex> lock(outcomesMutex_);
            outcome = outcomes_[port];
        }
        ++(outcome.passed ? summary_.passed : summary_.failed);
        // A log that cannot be written is reported on standard error but changes neither the
        // unit's result nor the exit status.
        if (options_.stationLog && !appendStationLog(*options_.stationLog, recordOf(outcome)))
            std::fprintf(stderr, "%s: %s\n", msg(MessageId::CannotOpenFile), options_.stationLog->c_str());
    }

    static StationRecord recordOf(const UnitOutcome& outcome)
    {
        StationRecord record;
        // The time is when the station handles the result, not when the unit's thread ended.
        record.time = platformLocalTime();
        record.operation = "station";
        record.serial = outcome.serial;
        record.firmwareBefore = outcome.firmwareBefore;
        record.firmwareAfter = outcome.firmwareAfter;
        record.crc = outcome.crc;
        // The CSV result column holds "ok" or the failure reason.
        record.result = outcome.passed ? std::string("ok") : outcome.reason;
        return record;
    }

    const CliOptions& options_;
    const StationInputs inputs_;
    std::unique_ptr<StationView> view_;
    Reports reports_;
    std::map<std::string, PortUnit> ports_;  // the station's thread only
    std::mutex outcomesMutex_;
    // Written by the workers in finished() and read by the station thread in unitDone, always
    // under outcomesMutex_.
    std::map<std::string, UnitOutcome> outcomes_;
    StationSummary summary_;
    int started_ = 0;
};

// The image and the file are read once, before any unit is looked for.
std::variant<StationInputs, CliResult> inputsOf(const StationRecipe& recipe)
{
    // Either input that cannot be read ends the command before any unit is touched, so no unit is
    // half-programmed because of a bad file.
    StationInputs inputs;
    if (recipe.flash) {
        FirmwareImage image;
        const ImageCheck check = loadFirmwareImage(*recipe.flash, &image);
        // For example, "<image check message>: fw.bin" for an image that fails its check.
        if (check != ImageCheck::Usable)
            return cliFailure(std::string(msg(imageCheckMessage(check))) + ": " + *recipe.flash);
        inputs.image = std::move(image);
    }
    if (recipe.write) {
        auto lines = cfgLinesOf(*recipe.write);
        if (auto* problem = std::get_if<CliResult>(&lines))
            return *problem;
        inputs.lines = std::move(std::get<std::vector<CfgLine>>(lines));
    }
    inputs.signal = recipe.expectSignal;
    return inputs;
}

}  // namespace

CliResult runStation(const CliOptions& options)
{
    auto inputs = inputsOf(options.station);
    if (auto* problem = std::get_if<CliResult>(&inputs))
        return *problem;
    // --json always gives JSON events. Otherwise a terminal gets rewritten live lines, and a pipe
    // or file gets one line per event.
    std::unique_ptr<StationView> view = options.json                         ? jsonEventsView(stdout)
                                        : platformStandardOutputIsTerminal() ? liveLinesView(stdout)
                                                                             : eventLinesView(stdout);
    Station station(options, std::move(std::get<StationInputs>(inputs)), std::move(view));
    return station.run();
}
