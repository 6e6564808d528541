// The one progress window of the long operations: what a step changes on
// screen, the line naming the other side, and that it stays until its holder
// lets it go.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/ui_helpers.h"
#include "gui/ui/progress_window.h"

namespace {

// findToplevelTitled looks the window up by this title, both while it should be shown and after it
// should be gone, so no other toplevel in these tests may carry it.
constexpr char kTitle[] = "Progress under test";

// Builds one Transferring step; per_mille is in thousandths, so the tests expect the bar at
// per_mille / 1000 (250 gives 0.25, 660 gives 0.66), and subject defaults to empty.
OperationProgress stepOf(int perMille, const char* step, const char* subject = "")
{
    OperationProgress progress;
    progress.stage = OperationStage::Transferring;
    progress.per_mille = perMille;
    progress.step = step;
    progress.subject = subject;
    return progress;
}

// GTK may return null for a bar without text; mapping that to "" lets the result be compared with
// the expected C string.
std::string barText(GtkWidget* bar)
{
    const char* text = gtk_progress_bar_get_text(GTK_PROGRESS_BAR(bar));
    return text ? text : "";
}

// The first label under the window, or none.
GtkWidget* subjectLabel(GtkWidget* window)
{
    return findWidget(window, GTK_TYPE_LABEL);
}

// One row: whether the window has the subject line, the steps fed to its listener in order, and
// what must be on screen after the last of them.
struct StepsCase {
    const char* name;
    bool subjectLine;
    std::vector<OperationProgress> steps;
    double fraction;      // the bar after the steps
    const char* barText;
    const char* subject;  // the line over the bar, or none without one
};
// gtest names a failing row by this instead of dumping its bytes.
void PrintTo(const StepsCase& row, std::ostream* out)
{
    *out << row.name;
}

// The second row sets the bar to 0.66 while its empty step text leaves "Checking" shown. The last
// row passes a subject that must not appear, because its window was built without the line.
const StepsCase kSteps[] = {
    {"a step with text replaces the text", false, {stepOf(100, "10%"), stepOf(250, "25%")}, 0.25, "25%", nullptr},
    {"an empty step keeps the text shown", false, {stepOf(330, "Checking"), stepOf(660, "")}, 0.66, "Checking",
     nullptr},
    {"the subject goes to the line over the bar", true, {stepOf(0, "Switching", "Firmware KV512 bootloader ver 1.4")},
     0.0, "Switching", "Firmware KV512 bootloader ver 1.4"},
    {"a later step without a subject keeps the line", true,
     {stepOf(0, "Switching", "Firmware KV512 bootloader ver 1.4"), stepOf(500, "50%")}, 0.5, "50%",
     "Firmware KV512 bootloader ver 1.4"},
    {"a window without the line shows no subject", false, {stepOf(0, "Switching", "Firmware KV512")}, 0.0,
     "Switching", nullptr},
};

class ProgressWindowSteps : public testing::TestWithParam<StepsCase> {};

// The steps go straight through the listener, one call each, and the window found by its title is
// then read back widget by widget.
TEST_P(ProgressWindowSteps, ShowWhatTheLastStepsSaid)
{
    const StepsCase& row = GetParam();
    ProgressWindowLook look;
    look.title = kTitle;
    look.subjectLine = row.subjectLine;
    ProgressWindow window(look);
    const ProgressListener listener = window.listener();
    for (const OperationProgress& step : row.steps)
        listener(step);

    GtkWidget* shown = findToplevelTitled(kTitle);
    ASSERT_NE(shown, nullptr);
    GtkWidget* bar = findWidget(shown, GTK_TYPE_PROGRESS_BAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), row.fraction);
    EXPECT_EQ(barText(bar), row.barText);
    // A null subject in the row means the window must hold no label at all, not an empty one.
    if (row.subject) {
        ASSERT_NE(subjectLabel(shown), nullptr);
        EXPECT_EQ(labelText(subjectLabel(shown)), row.subject);
    } else {
        EXPECT_EQ(subjectLabel(shown), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgressWindowSteps, testing::ValuesIn(kSteps),
                         [](const auto& info) { return caseName(info.param.name); });

struct LookCase {
    const char* name;
    ProgressWindowLook look;
    // Every row's width is barWidth plus twice the border: 400 + 2·5 = 410 and 600 + 2·4 = 608.
    // barPadding changes only the height: 58 − 2·4 = 50 against 50 − 2·5 = 40 for the bare bar, so
    // a padding of 5 adds 10.
    int windowWidth;   // border, bar and padding
    int windowHeight;
};
void PrintTo(const LookCase& row, std::ostream* out)
{
    *out << row.name;
}

// Fields not set here keep the defaults of ProgressWindowLook.
ProgressWindowLook lookOf(int barWidth, int border, bool subjectLine, int rowSpacing, int barPadding)
{
    ProgressWindowLook look;
    look.title = kTitle;
    look.barWidth = barWidth;
    look.border = border;
    look.subjectLine = subjectLine;
    look.rowSpacing = rowSpacing;
    look.barPadding = barPadding;
    return look;
}

const LookCase kLooks[] = {
    {"a bare bar", lookOf(400, 5, false, 0, 0), 410, 50},
    {"a bar with padding", lookOf(600, 4, false, 0, 5), 608, 58},
    {"a subject line over the bar", lookOf(600, 4, true, 5, 0), 608, 93},
};

class ProgressWindowLooks : public testing::TestWithParam<LookCase> {};

TEST_P(ProgressWindowLooks, AreSizedByTheirLookAndRefuseTheirCloseBox)
{
    const LookCase& row = GetParam();
    {
        ProgressWindow window(row.look);
        GtkWidget* shown = findToplevelTitled(kTitle);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(shown)));
        GtkRequisition size{};
        gtk_widget_size_request(shown, &size);
        EXPECT_EQ(size.width, row.windowWidth);
        EXPECT_EQ(size.height, row.windowHeight);

        // A close through the window frame must leave the same toplevel in place. Only the end of
        // the holder's scope removes it.
        closeByFrame(shown);
        EXPECT_EQ(findToplevelTitled(kTitle), shown) << "the close box must not end a running operation's window";
    }
    EXPECT_EQ(findToplevelTitled(kTitle), nullptr) << "gone with its holder";
}

INSTANTIATE_TEST_SUITE_P(Looks, ProgressWindowLooks, testing::ValuesIn(kLooks),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
