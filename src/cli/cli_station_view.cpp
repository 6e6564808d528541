/*
 * Three StationViews turn station events into output. LiveLines keeps one rewritten line per port
 * for a terminal, EventLines writes one line per event for pipes and files, and JsonEvents writes
 * one JSON object per event. The two text views share TextView's summary line. Each write is
 * flushed, so output appears as each event is handled. LiveLines and JsonEvents show progress only
 * when its whole percent changes; EventLines leaves progress out.
 */
#include "cli/cli_station_view.h"

#include <map>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "core/ui/format.h"

namespace {

// Each bar character stands for 50 per mille. For example, 475 per mille fills 475*20/1000 = 9 of
// the 20 characters and shows "47%".
constexpr int kBarWidth = 20;
// A live line longer than the terminal wraps and breaks the rewriting: kept
// inside the 80 columns every terminal has.
constexpr size_t kLineWidth = 79;

std::string unitText(const std::string& identifier, const std::optional<int32_t>& serial)
{
    // An empty identifier is what a unit found in its bootloader reports.
    if (identifier.empty())
        return "bootloader";
    return identifier + (serial ? " serial " + std::to_string(*serial) : std::string());
}

std::string summaryText(const StationSummary& summary)
{
    const int units = summary.passed + summary.failed;
    // For example, one passing unit gives "station: 1 unit, 1 passed, 0 failed", with no plural s.
    return formatText("station: %d unit%s, %d passed, %d failed", units, units == 1 ? "" : "s", summary.passed,
                      summary.failed);
}

// The views that write lines of text: the summary is a line of its own.
class TextView : public StationView {
public:
    explicit TextView(std::FILE* out) : out_(out) {}

    void summary(const StationSummary& summary) override
    {
        std::fprintf(out_, "%s\n", summaryText(summary).c_str());
        std::fflush(out_);
    }

protected:
    std::FILE* out_;
};

// One line per port, in the order the ports first had a unit.
class LiveLines : public TextView {
public:
    using TextView::TextView;

    void show(const StationEvent& event) override
    {
        Port& port = portOf(event.port);
        switch (event.kind) {
        case StationEvent::Kind::Identified: port.unit = unitText(event.identifier, event.serial); break;
        case StationEvent::Kind::Step:
            port.state = stationStepName(event.step);
            port.perMille = -1;
            // A Connecting step means a new unit on this port, so the previous unit's text is
            // cleared.
            if (event.step == StationStep::Connecting)
                port.unit.clear();
            break;
        case StationEvent::Kind::Progress:
            // After a step, perMille is -1, and -1/10 truncates to 0. So progress from 0 to 9 per
            // mille is not drawn, and the bar first appears at 1%.
            if (event.perMille / 10 == port.perMille / 10)
                return;  // the bar moves by whole per cents
            port.perMille = event.perMille;
            break;
        // Setting perMille to -1 drops the bar from a finished unit's line.
        case StationEvent::Kind::Passed: port.state = "PASS, unplug it"; port.perMille = -1; break;
        case StationEvent::Kind::Failed:
            port.state = "FAIL " + event.reason;
            port.perMille = -1;
            break;
        case StationEvent::Kind::Unplugged:
            port.state = "waiting for a unit";
            port.unit.clear();
            break;
        }
        redraw();
    }

private:
    struct Port {
        std::string name;
        std::string unit;
        std::string state;
        int perMille = -1;  // none: no bar
    };

    Port& portOf(const std::string& name)
    {
        for (Port& port : ports_)
            if (port.name == name)
                return port;
        // Ports are only ever added, never removed, so the block of lines only grows at its
        // bottom.
        ports_.push_back(Port{name, {}, {}, -1});
        return ports_.back();
    }

    static std::string lineOf(const Port& port)
    {
        std::string line = formatText("%-10s %-26s %s", port.name.c_str(), port.unit.c_str(), port.state.c_str());
        if (port.perMille >= 0) {
            // Integer division rounds down, so the bar fills its last character only at 1000 per
            // mille.
            const int filled = port.perMille * kBarWidth / 1000;
            line += " [" + std::string(static_cast<size_t>(filled), '#') +
                    std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
                    std::to_string(port.perMille / 10) + "%";
        }
        // Cutting the line to 79 characters keeps the cursor-up count in redraw() equal to the
        // number of screen lines.
        if (line.size() > kLineWidth)
            line.resize(kLineWidth);
        return line;
    }

    // Back to the first line drawn, then every line again, each cleared first.
    void redraw()
    {
        // ESC [ n A moves the cursor up over the n lines drawn last. Each line then starts at
        // column 0, is erased with ESC [ 2K, and ends with LF, so the cursor ends below the block
        // again.
        if (drawn_ > 0)
            std::fprintf(out_, "\x1b[%dA", drawn_);
        for (const Port& port : ports_)
            std::fprintf(out_, "\r\x1b[2K%s\n", lineOf(port).c_str());
        drawn_ = static_cast<int>(ports_.size());
        std::fflush(out_);
    }

    std::vector<Port> ports_;
    int drawn_ = 0;
};

class EventLines : public TextView {
public:
    using TextView::TextView;

    void show(const StationEvent& event) override
    {
        std::string text;
        switch (event.kind) {
        case StationEvent::Kind::Identified: text = unitText(event.identifier, event.serial); break;
        case StationEvent::Kind::Step: text = stationStepName(event.step); break;
        // Progress lines are dropped here.
        case StationEvent::Kind::Progress: return;  // a line per step is enough where nothing is rewritten
        case StationEvent::Kind::Passed: text = "PASS"; break;
        case StationEvent::Kind::Failed: text = "FAIL " + event.reason; break;
        case StationEvent::Kind::Unplugged: text = "unplugged"; break;
        }
        // For example, "3-1 flashing", with the port key first.
        std::fprintf(out_, "%s %s\n", event.port.c_str(), text.c_str());
        std::fflush(out_);
    }
};

class JsonEvents : public StationView {
public:
    explicit JsonEvents(std::FILE* out) : out_(out) {}

    void show(const StationEvent& event) override
    {
        std::string fields;
        switch (event.kind) {
        case StationEvent::Kind::Identified:
            fields = "\"event\": \"identified\", \"identifier\": " + jsonString(event.identifier) +
                     ", \"serial\": " + (event.serial ? std::to_string(*event.serial) : std::string("null"));
            break;
        case StationEvent::Kind::Step:
            fields = "\"event\": \"step\", \"step\": " + jsonString(stationStepName(event.step));
            break;
        case StationEvent::Kind::Progress:
            // A port not seen before counts as already at 0 percent, through the map's default
            // value.
            if (event.perMille / 10 == lastPercent_[event.port])
                return;
            lastPercent_[event.port] = event.perMille / 10;
            fields = "\"event\": \"progress\", \"step\": " + jsonString(stationStepName(event.step)) +
                     ", \"percent\": " + std::to_string(event.perMille / 10);
            break;
        case StationEvent::Kind::Passed: fields = "\"event\": \"pass\""; break;
        case StationEvent::Kind::Failed: fields = "\"event\": \"fail\", \"reason\": " + jsonString(event.reason); break;
        case StationEvent::Kind::Unplugged: fields = "\"event\": \"unplugged\""; break;
        }
        // The port always comes first in the object, followed by the event's own fields.
        std::fprintf(out_, "{\"port\": %s, %s}\n", jsonString(event.port).c_str(), fields.c_str());
        std::fflush(out_);
    }

    void summary(const StationSummary& summary) override
    {
        std::fprintf(out_, "{\"event\": \"summary\", \"passed\": %d, \"failed\": %d}\n", summary.passed,
                     summary.failed);
        std::fflush(out_);
    }

private:
    std::FILE* out_;
    std::map<std::string, int> lastPercent_;  // by port
};

}  // namespace

std::unique_ptr<StationView> liveLinesView(std::FILE* out)
{
    return std::make_unique<LiveLines>(out);
}

std::unique_ptr<StationView> eventLinesView(std::FILE* out)
{
    return std::make_unique<EventLines>(out);
}

std::unique_ptr<StationView> jsonEventsView(std::FILE* out)
{
    return std::make_unique<JsonEvents>(out);
}
