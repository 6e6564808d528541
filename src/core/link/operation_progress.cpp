/*
 * Formats an operation's outcome for display and turns done-of-total counts into a per-mille bar
 * fraction.
 */
#include "core/link/operation_progress.h"

std::string describeOperationResult(const OperationResult& result)
{
    std::string text = msg(result.message);
    if (!result.detail.empty())
        text += " (" + result.detail + ")";
    return text;
}

int perMilleOf(long long done, long long total)
{
    if (total <= 0 || done >= total)
        return kPerMilleFull;
    if (done <= 0)
        return 0;
    // Truncates: 1 of 3 gives 333.
    return static_cast<int>(done * kPerMilleFull / total);
}
