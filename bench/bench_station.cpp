// kvprog-cli station with a hub of simulated units plugged in one after
// another: how long each unit takes from its first step to its PASS, against
// one unit alone on the hub, and the station's own CPU (user + system time),
// for 8, 16 and 32 units. The program runs on the real clock, and the
// simulated units take the time a device does (the erase and every block
// write of the flash wait as a device makes them wait).
//
//   bench_station [--payload-kb N] [--plug-every-ms N] [--units N ...]
//
// It reads the station's JSON events as they come, and times each unit from
// its "connecting" step to its "pass".
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_image.h"
#include "core/firmware/image.h"

namespace {

constexpr size_t kDefaultPayloadKb = 480;
constexpr int kDefaultPlugEveryMs = 250;

using Clock = std::chrono::steady_clock;

// The text between `"key": "` and the next quote, or "".
std::string field(const std::string& line, const std::string& key)
{
    const std::string start = "\"" + key + "\": \"";
    const size_t at = line.find(start);
    if (at == std::string::npos)
        return {};
    const size_t end = line.find('"', at + start.size());
    return end == std::string::npos ? std::string() : line.substr(at + start.size(), end - at - start.size());
}

struct StationRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;              // the station's user + system time
    std::vector<double> unitSeconds;    // each unit, its first step to its pass
};

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

StationRun runStation(int units, int plugEveryMs, const std::string& image)
{
    ::setenv("KVSIM_DEVICES", std::to_string(units).c_str(), 1);
    ::setenv("KVSIM_PLUG_EVERY_MS", std::to_string(plugEveryMs).c_str(), 1);
    const std::string command = std::string("\"") + KVPROG_CLI_SIM_PATH + "\" --json station --flash \"" + image +
                                "\" --count " + std::to_string(units) + " 2>/dev/null";
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const Clock::time_point begin = Clock::now();
    FILE* events = ::popen(command.c_str(), "r");
    StationRun run;
    if (!events)
        return run;
    std::map<std::string, Clock::time_point> started;
    char buffer[512];
    int passed = 0;
    while (std::fgets(buffer, sizeof buffer, events)) {
        const std::string line = buffer;
        const std::string port = field(line, "port");
        if (field(line, "step") == "connecting" && field(line, "event") == "step")
            started[port] = Clock::now();
        else if (field(line, "event") == "pass" && started.count(port)) {
            run.unitSeconds.push_back(std::chrono::duration<double>(Clock::now() - started[port]).count());
            ++passed;
        }
    }
    const int status = ::pclose(events);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    run.cpuSeconds = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && passed == units;
    return run;
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

}  // namespace

int main(int argc, char** argv)
{
    size_t payloadKb = kDefaultPayloadKb;
    int plugEveryMs = kDefaultPlugEveryMs;
    std::vector<int> counts;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--payload-kb" && value > 0 && value <= 480)
            payloadKb = static_cast<size_t>(value);
        else if (option == "--plug-every-ms" && value >= 0 && value <= 10000)
            plugEveryMs = static_cast<int>(value);
        else if (option == "--units" && value > 0 && value <= 64)
            counts.push_back(static_cast<int>(value));
    }
    if (counts.empty())
        counts = {8, 16, 32};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvprog-bench-station-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string image = (folder / "fw.bin").string();
    const std::vector<uint8_t> bytes = benchImageBytes(payloadKb * 1024);
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
    ::setenv("XDG_STATE_HOME", folder.string().c_str(), 1);
    ::unsetenv("DISPLAY");

    std::printf("station flashing a %zu KB image, units plugged %d ms apart, on %ld cores\n", payloadKb, plugEveryMs,
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("| units | wall time | per unit, mean (slowest) | against one alone | station CPU | CPU per unit |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|\n");
    const StationRun alone = runStation(1, plugEveryMs, image);
    bool ok = alone.ok;
    const auto row = [&](int units, const StationRun& run) {
        const double perUnit = mean(run.unitSeconds);
        const double slowest = run.unitSeconds.empty() ? 0 : *std::max_element(run.unitSeconds.begin(), run.unitSeconds.end());
        std::printf("| %d | %.2f s | %.2f s (%.2f s) | %.2f | %.2f s | %.3f s |\n", units, run.wallSeconds, perUnit,
                    slowest, perUnit / mean(alone.unitSeconds), run.cpuSeconds, run.cpuSeconds / units);
    };
    row(1, alone);
    for (const int units : counts) {
        const StationRun run = runStation(units, plugEveryMs, image);
        ok = ok && run.ok;
        row(units, run);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) {
        std::fprintf(stderr, "a station run failed\n");
        return 1;
    }
    return 0;
}
