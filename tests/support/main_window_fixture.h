// The real main window against a fresh simulated device world.
#pragma once

#include <gtest/gtest.h>

#include "gui/app/main_loop.h"
#include "gui/app/main_window.h"
#include "gui/app/session.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "core/link/link_state.h"
#include "sim/sim_control.h"
#include "support/fresh_log.h"
#include "support/display.h"
#include "support/ui_helpers.h"
#include "support/window_widgets.h"
#include "gui/ui/shared.h"
#include "device/link/unit_state.h"

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hasDisplay()) << "window tests need a display (run them under Xvfb)";
        linkClose();
        releaseUnit();
        simReset();
        setLinkState(Searching);
        teardownSession();
        if (!sharedUi().main_window)
            buildMainWindow(nullptr, "");
        startFreshLog();
    }

    void TearDown() override { linkClose(); }

    // Passes until the connect sequence has run; false when it never did.
    static bool connectDevice(int maxPasses = 40)
    {
        return runPassesUntil([] { return linkState() == Connected; }, maxPasses);
    }
};
