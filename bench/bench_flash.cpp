// Flashing a 480 KB image into the simulated device: wall time, CPU time and
// the number of progress updates, next to the floor the procedure's own
// pauses set (10 ms before the erase, 20 ms after the last block, and from the
// application 10 ms before the switch plus the rediscovery's 40 ms per attempt
// and 20 ms after each miss). The simulated device answers at once, so what
// shows above the floor is our own work: packets, read-back compares, progress.
// The simulated device runs on the same thread, so its share is in the CPU time too.
// Needs no display: the procedure has no window of its own.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_image.h"
#include "core/firmware/image.h"
#include "device/firmware/flash_procedure.h"
#include "device/link/discovery.h"
#include "device/link/link.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "device/link/link_handle.h"

namespace {

constexpr size_t kPayloadBytes = 480 * 1024;
constexpr double kPausesMs = 10 + 20;
constexpr double kSwitchPauseMs = 10;
constexpr double kDiscoveryDelayMs = 40;
constexpr double kMissPauseMs = kBootloaderSearchPauseMs;

void BM_Flash480K(benchmark::State& state)
{
    const bool fromApplication = state.range(0) == 1;
    FirmwareImage image;
    if (checkImage(benchImageBytes(kPayloadBytes), &image) != ImageCheck::Usable) {
        state.SkipWithError("the benchmark image does not pass its own check");
        return;
    }
    long updates = 0;
    long runs = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        linkClose();
        simReset();
        simAddDevice();
        if (!fromApplication)
            simStartInBootloader();
        linkOpen(HidHandle(hid_open(kVendorId, kProductId, nullptr)));
        state.ResumeTiming();
        const OperationResult result =
            runFlashProcedure(image, fromApplication ? FlashStart::FromApplication : FlashStart::InBootloader,
                              [&updates](const OperationProgress& s) {
                                  if (s.stage == OperationStage::Transferring || s.stage == OperationStage::Done)
                                      ++updates;
                              });
        ok = ok && result.ok;
        ++runs;
    }
    if (!ok)
        state.SkipWithError("a flash failed");
    // The simulated device stays away for three opens while it restarts: three
    // misses, then the attempt that finds it.
    const double floorMs = kPausesMs + (fromApplication ? kSwitchPauseMs + 3 * (kDiscoveryDelayMs + kMissPauseMs) +
                                                              kDiscoveryDelayMs
                                                        : 0);
    state.counters["progress_updates"] = static_cast<double>(updates) / static_cast<double>(runs);
    state.counters["floor_ms"] = floorMs;
    state.counters["blocks"] = static_cast<double>((kPayloadBytes + 55) / 56);
}
BENCHMARK(BM_Flash480K)->Arg(0)->Arg(1)->ArgName("fromApplication")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
