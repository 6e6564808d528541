// The radio windows as session windows: however their toplevel goes, the
// window and the session forget it, so no later pass touches a destroyed
// widget, and the module button builds the window anew.
#include <gtest/gtest.h>

#include <ostream>

#include "gui/ui/session_windows.h"
#include "gui/radio/module_window.h"
#include "support/case_names.h"
#include "support/radio_fixture.h"
#include "support/ui_helpers.h"

namespace {

const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);

struct RadioWindowCase {
    const char* what;
    SimModuleKind kind;
    const SimRomId* id;
    SessionWindow slot;
    bool (*open)();
};

void PrintTo(const RadioWindowCase& c, std::ostream* os)
{
    *os << c.what;
}

const RadioWindowCase kCases[] = {
    {"rf monitor", SimModuleKind::Rf, &kFittedModule, SessionWindow::RfMonitor, rfMonitorOpen},
    {"ble module window", SimModuleKind::Ble, &kBleModule, SessionWindow::ModuleWindow, moduleWindowOpen},
};

class RadioSessionWindow : public RadioWindowTest, public testing::WithParamInterface<RadioWindowCase> {
protected:
    void SetUp() override
    {
        RadioWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        simFitModule(GetParam().kind, *GetParam().id);
        storeId(*GetParam().id);
        pressModuleButton();
        ASSERT_TRUE(GetParam().open());
    }
};

TEST_P(RadioSessionWindow, DestroyedToplevelLeavesTheSession)
{
    const RadioWindowCase& c = GetParam();
    GtkWidget* window = sessionWindowWidget(c.slot);
    ASSERT_NE(window, nullptr);
    gtk_widget_destroy(window);
    EXPECT_FALSE(c.open());
    EXPECT_FALSE(sessionWindowOpen(c.slot));
    EXPECT_EQ(sessionWindowWidget(c.slot), nullptr);

    // The passes that would refresh it find nothing to touch.
    runPasses(8);
    pressModuleButton();
    EXPECT_TRUE(c.open());
    EXPECT_NE(sessionWindowWidget(c.slot), nullptr);
}

TEST_P(RadioSessionWindow, OpeningAgainPresentsTheSameWindow)
{
    const RadioWindowCase& c = GetParam();
    GtkWidget* window = sessionWindowWidget(c.slot);
    ASSERT_NE(window, nullptr);
    const int windows = toplevelCount();
    pressModuleButton();
    EXPECT_EQ(sessionWindowWidget(c.slot), window);
    EXPECT_EQ(toplevelCount(), windows);
}

INSTANTIATE_TEST_SUITE_P(Radio, RadioSessionWindow, testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.what); });

}  // namespace
