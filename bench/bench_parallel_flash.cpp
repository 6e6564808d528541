// A station flashing several units at once: the same image flashed into one
// simulated unit by one kvprog-cli-sim, then into four units by four
// kvprog-cli-sim processes started together, each with its own --device. The
// programs run on the real clock, and the simulated unit takes the time a
// device does (its erase and every block write wait as the flash does), so
// the wall times show whether the runs side by side hold each other up: four
// units in parallel should take little longer than one.
//
//   bench_parallel_flash [--payload-kb N] [--runs N]
//
// Each process simulates the whole hub (KVSIM_DEVICES=4) and flashes the unit
// its --device names; a run's processes share one station log and one lock folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_image.h"
#include "core/firmware/image.h"

extern char** environ;

namespace {

constexpr int kUnits = 4;
constexpr size_t kDefaultPayloadKb = 480;
constexpr int kDefaultRuns = 3;

pid_t start(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts one process per unit at once and waits for all; the wall time in
// seconds, or a negative number when one failed.
double flashUnits(int units, const std::string& image, const std::string& log)
{
    const auto begin = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    for (int unit = 0; unit < units; ++unit)
        pids.push_back(start({KVPROG_CLI_SIM_PATH, "--device", "sim:" + std::to_string(unit), "--no-backup",
                              "--station-log", log, "flash", image}));
    bool ok = true;
    for (const pid_t pid : pids) {
        int status = 0;
        ok = ok && pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    return ok ? took.count() : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    size_t payloadKb = kDefaultPayloadKb;
    int runs = kDefaultRuns;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--payload-kb" && value > 0 && value <= 480)
            payloadKb = static_cast<size_t>(value);
        else if (option == "--runs" && value > 0 && value <= 20)
            runs = static_cast<int>(value);
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvprog-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string image = (folder / "fw.bin").string();
    const std::vector<uint8_t> bytes = benchImageBytes(payloadKb * 1024);
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ::setenv("KVSIM_DEVICES", std::to_string(kUnits).c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
    ::unsetenv("DISPLAY");

    std::vector<double> one;
    std::vector<double> four;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        one.push_back(flashUnits(1, image, (folder / "one.csv").string()));
        four.push_back(flashUnits(kUnits, image, (folder / "four.csv").string()));
        ok = ok && one.back() > 0 && four.back() > 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) {
        std::fprintf(stderr, "a flash failed\n");
        return 1;
    }
    const double oneUnit = median(one);
    const double fourUnits = median(four);
    std::printf("flash of a %zu KB image, median of %d runs, on %ld cores\n", payloadKb, runs,
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("1 unit,  1 process:   %.2f s\n", oneUnit);
    std::printf("4 units, 4 processes: %.2f s (%.2f times one unit)\n", fourUnits, fourUnits / oneUnit);
    return 0;
}
