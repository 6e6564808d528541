// Wall time of "Read" and "Write" against the simulated device, next to the
// floor the device's own waits set: every exchange that polls waits 10 ms for
// the device, and a read after a poll the device has nothing to answer waits
// out its 25 ms, as on the device (the write's drain ends with such a read).
// The simulated device answers at once otherwise, so whatever shows above the
// floor is our own overhead (frames, widgets, reads no exchange needed).
// Needs a display (run it under Xvfb).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>


#include "gui/app/main_loop.h"
#include "gui/config/transfer.h"
#include "gui/app/session.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "sim/sim_control.h"
#include "gui/ui/dialogs.h"
#include "device/link/unit_state.h"

namespace {

constexpr int kConnectPasses = 60;

bool connectTo(int firmwareMinor)
{
    linkClose();
    simReset();
    setLinkState(Searching);
    teardownSession();
    SimIdentity identity;
    identity.firmwareMinor = firmwareMinor;
    simAddDevice(identity);
    for (int i = 0; i < kConnectPasses && linkState() != Connected; ++i)
        mainLoopPass();
    return linkState() == Connected;
}

template <typename Operation>
void measure(benchmark::State& state, Operation operation)
{
    if (!connectTo(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the simulated device did not connect");
        return;
    }
    long polls = 0;
    long emptyReads = 0;
    uint64_t waitedMs = 0;
    for (auto _ : state) {
        simClearTraffic();
        operation();
        polls += simPollCount();
        emptyReads += simEmptyReadCount();
        waitedMs += simEmptyReadWaitMs();
    }
    const auto perRun = [&state](double total) { return total / static_cast<double>(state.iterations()); };
    state.counters["polls"] = perRun(static_cast<double>(polls));
    state.counters["empty_reads"] = perRun(static_cast<double>(emptyReads));
    state.counters["floor_ms"] =
        perRun(static_cast<double>(polls) * kPollSettleMs + static_cast<double>(waitedMs));
}

void BM_Read(benchmark::State& state)
{
    measure(state, [] { loadConfiguration(LoadMode::Read); });
}
BENCHMARK(BM_Read)->Arg(28)->Arg(29)->ArgName("fw4.")->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Write(benchmark::State& state)
{
    measure(state, [] { writeConfiguration(); });
}
BENCHMARK(BM_Write)->Arg(28)->Arg(29)->ArgName("fw4.")->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
