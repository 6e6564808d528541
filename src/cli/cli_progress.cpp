#include "cli/cli_progress.h"

#include <cstdio>

#include "platform/terminal.h"

namespace {

void showProgressLine(const OperationProgress& progress)
{
    // The bar's text (the percentage while writing), over the line before.
    std::fprintf(stderr, "\r%-60.60s", progress.step.c_str());
    if (progress.stage == OperationStage::Done)
        std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

}  // namespace

ProgressListener cliProgressLine()
{
    return platformStandardErrorIsTerminal() ? ProgressListener(showProgressLine) : ProgressListener();
}
