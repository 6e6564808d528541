// Appending device text to the log, with the console closed and with it open
// (autoscroll on): the view is updated by appending, and reloaded whole only
// after the oldest text gives way, so the time per entry must stay flat as the
// log fills and wraps. Each run appends 100,000 entries in ten slices and
// reports the time per entry of the first and of the last slice next to the
// whole run's. Needs a display for the open console (run it under Xvfb).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "gui/console/console_window.h"
#include "core/console/log.h"
#include "support/window_widgets.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kSlices = 10;
constexpr char kDeviceText[] = "GSM: registered, CSQ 21\n";

void appendEntries(benchmark::State& state, bool consoleOpen)
{
    clearLog();
    if (consoleOpen) {
        openConsole();
        while (gtk_events_pending())
            gtk_main_iteration();
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(kDeviceText);
    const size_t length = sizeof kDeviceText - 1;
    double firstSlice = 0, lastSlice = 0;
    for (auto _ : state) {
        for (int slice = 0; slice < kSlices; ++slice) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kEntries / kSlices; ++i)
                appendLogEntry(bytes, length, LogDirection::Received);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            const double perEntry = took.count() / (kEntries / kSlices);
            if (slice == 0)
                firstSlice = perEntry;
            lastSlice = perEntry;
        }
    }
    state.counters["first_slice_us"] = firstSlice;
    state.counters["last_slice_us"] = lastSlice;
    state.counters["entries"] = kEntries;
    if (GtkWidget* window = consoleWidgets().window)
        gtk_widget_destroy(window);
}

void BM_AppendConsoleClosed(benchmark::State& state)
{
    appendEntries(state, false);
}
BENCHMARK(BM_AppendConsoleClosed)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AppendConsoleOpen(benchmark::State& state)
{
    appendEntries(state, true);
}
BENCHMARK(BM_AppendConsoleOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
