#include "cli/cli_progress.h"

#include <cstdio>

#include "platform/terminal.h"

namespace {

struct ProgressLineState {
    bool open = false;  // a line was drawn and not ended yet
};

ProgressLineState& progressLine()
{
    static ProgressLineState state;
    return state;
}

void showProgressLine(const OperationProgress& progress)
{
    // The bar's text (the percentage while writing), over the line before.
    std::fprintf(stderr, "\r%-60.60s", progress.step.c_str());
    progressLine().open = progress.stage != OperationStage::Done;
    if (progress.stage == OperationStage::Done)
        std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

}  // namespace

ProgressListener cliProgressLine()
{
    progressLine().open = false;
    return platformStandardErrorIsTerminal() ? ProgressListener(showProgressLine) : ProgressListener();
}

void cliEndProgressLine()
{
    if (!progressLine().open)
        return;
    progressLine().open = false;
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
}
