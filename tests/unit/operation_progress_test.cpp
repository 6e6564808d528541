// The shared shape of long operations: the share of the work as per mille, and
// a result told as its message with the place of a failure.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/link/operation_progress.h"
#include "support/case_names.h"

namespace {

// One row: the done and total counts and the expected thousandths.
struct ShareCase {
    const char* name;
    long long done;
    long long total;
    int perMille;
};
// Prints only the row name when gtest reports a failing row.
void PrintTo(const ShareCase& row, std::ostream* out)
{
    *out << row.name;
}

// perMilleOf gives done * 1000 / total rounded down and held within 0 to 1000, with an empty total
// counting as finished: 3 of 8 gives 3000 / 8 = 375, 1 of 3 gives 333. The last row's product,
// 3e12, is far past 32 bits.
const ShareCase kShares[] = {
    {"nothing done yet", 0, 8, 0},
    {"three of eight rounds down", 3, 8, 375},
    {"one of three rounds down", 1, 3, 333},
    {"all done", 8, 8, 1000},
    {"more than all stays full", 9, 8, 1000},
    {"nothing to do is full", 0, 0, 1000},
    {"a negative count stays at zero", -1, 8, 0},
    {"large files do not overflow", 3'000'000'000LL, 4'000'000'000LL, 750},
};

class OperationShare : public testing::TestWithParam<ShareCase> {};

TEST_P(OperationShare, IsThousandthsBoundedToTheBar)
{
    EXPECT_EQ(perMilleOf(GetParam().done, GetParam().total), GetParam().perMille);
}

INSTANTIATE_TEST_SUITE_P(Shares, OperationShare, testing::ValuesIn(kShares),
                         [](const auto& info) { return caseName(info.param.name); });

struct ResultCase {
    const char* name;
    OperationResult result;
    const char* text;
};
void PrintTo(const ResultCase& row, std::ostream* out)
{
    *out << row.name;
}

// Success yields the message text alone; a failure with a detail appends it in parentheses after a
// space, and an empty detail adds nothing.
const ResultCase kResults[] = {
    {"success has no brackets", {true, MessageId::SuccessfullyProgrammedDevice, ""}, "Successfully programmed device."},
    {"failure names its place", {false, MessageId::WriteError, "block at 0x1D006038: read-back differs"},
     "Write error! (block at 0x1D006038: read-back differs)"},
    {"failure without a place", {false, MessageId::FileCorrupted, ""}, "File corrupted !"},
};

class OperationResultText : public testing::TestWithParam<ResultCase> {};

TEST_P(OperationResultText, IsTheMessageThenTheDetail)
{
    // The expected texts are the English ones, so the current language must be English when this
    // runs.
    EXPECT_EQ(describeOperationResult(GetParam().result), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Results, OperationResultText, testing::ValuesIn(kResults),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
