// Frames per second through the codec, and the wall time of one block read
// against the simulated device next to the floor the protocol sets.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/link/frame.h"
#include "device/link/link.h"
#include "sim/sim_control.h"
#include "device/link/link_handle.h"

namespace {

void BM_EncodeFrame(benchmark::State& state)
{
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    char text[kFrameTextCapacity];
    for (auto _ : state) {
        const size_t n = encodeFrameText(0x06, data.data(), data.size(), text);
        for (size_t i = 0; i < framePieceCount(n); ++i)
            benchmark::DoNotOptimize(framePieceReport(text, n, i));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeFrame)->Arg(0)->Arg(20)->Arg(125);

void BM_DecodeFrame(benchmark::State& state)
{
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0xA5);
    char text[kFrameTextCapacity];
    const size_t n = encodeFrameText(0x06, data.data(), data.size(), text);
    std::vector<InputReport> reports;
    for (size_t i = 0; i < framePieceCount(n); ++i) {
        const OutputReport out = framePieceReport(text, n, i);
        InputReport in{};
        const size_t chars = (out[1] >> 1) & 7;
        in[0] = static_cast<uint8_t>(kInputHasText | (chars << 1) | (i + 1 < framePieceCount(n) ? kInputMoreFollows : 0));
        std::copy(out.begin() + 2, out.begin() + 2 + static_cast<long>(chars), in.begin() + 1);
        reports.push_back(in);
    }
    FrameReceiver receiver;
    Response response;
    for (auto _ : state) {
        for (const auto& r : reports)
            receiver.feedReport(r.data());
        benchmark::DoNotOptimize(receiver.decode(response));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFrame)->Arg(0)->Arg(20)->Arg(125);

// One 16-byte block read as the configuration transfer does it: the request,
// then one exchange (poll, 10 ms, reports). The floor is the poll's 10 ms; the
// simulated device answers at once, so what shows above it is our own overhead.
void BM_BlockReadAgainstSimulator(benchmark::State& state)
{
    simReset();
    simAddDevice();
    linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
    const uint8_t request[2] = {0, 16};
    for (auto _ : state) {
        linkSend(0x05, request, sizeof request);
        if (linkExchange() != 1 || linkResponse().code() != 6)
            state.SkipWithError("no block");
    }
    state.counters["floor_ms"] = static_cast<double>(kPollSettleMs);
    linkClose();
}
BENCHMARK(BM_BlockReadAgainstSimulator)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
