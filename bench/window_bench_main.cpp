// main() of the benchmarks that drive the real windows: the toolkit and the
// main window first, then Google Benchmark as usual.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "gui/app/main_window.h"
#include "gui/ui/vanished_windows.h"

int main(int argc, char** argv)
{
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s needs a display (run it under Xvfb)\n", argv[0]);
        return 1;
    }
    tolerateVanishedWindows();
    buildMainWindow(nullptr, "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
