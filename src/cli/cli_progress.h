// The progress line a long command shows on standard error, when that is a terminal.
#pragma once

#include "core/link/operation_progress.h"

// A listener that rewrites one line with the step's text, or none when
// standard error is not a terminal.
ProgressListener cliProgressLine();
// Ends a progress line left open by an operation that reported no Done (one
// that failed, or that has no such step), so that what follows starts a line.
void cliEndProgressLine();
