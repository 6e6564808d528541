// Clicks and the one device operation at a time: a click the main loop's pass
// delivered waits for the pass and then runs as an operation of its own; a
// click during an operation the user started is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/device_operation.h"

namespace {

std::vector<std::string>& ran()
{
    static std::vector<std::string> names;
    return names;
}

void note(const std::string& name)
{
    // Run as an operation, a click holds the device: a second one is refused.
    ran().push_back(deviceOperationRunning() ? name : name + " without the device");
}

void clickRead()
{
    note("read");
}

void clickWrite()
{
    note("write");
}

void clickRow(int row)
{
    note("row " + std::to_string(row));
}

void clickReadThenWrite()
{
    note("read");
    if (!runDeviceOperation(clickWrite))
        ran().push_back("write refused");
}

class DeferredClick : public testing::Test {
protected:
    void SetUp() override { ran().clear(); }
};

TEST_F(DeferredClick, DuringThePassRunsOnceItEndsInTheOrderClickedAndOnceEach)
{
    {
        const DeviceOperation pass(DeviceHolder::MainLoopPass);
        ASSERT_TRUE(pass.started());
        EXPECT_TRUE(runDeviceOperation(clickRead));
        EXPECT_TRUE(runDeviceOperation(clickRow, 3));
        EXPECT_TRUE(runDeviceOperation(clickWrite));
        EXPECT_TRUE(runDeviceOperation(clickRead));  // a double click
        EXPECT_TRUE(runDeviceOperation(clickRow, 5));
        EXPECT_TRUE(runDeviceOperation(clickRow, 3));
        EXPECT_TRUE(ran().empty()) << "a click cut into the pass";
    }
    EXPECT_EQ(ran(), (std::vector<std::string>{"read", "row 3", "write", "row 5"}));
    EXPECT_FALSE(deviceOperationRunning());
}

TEST_F(DeferredClick, DuringAUsersOperationIsRefused)
{
    {
        const DeviceOperation read;
        EXPECT_FALSE(runDeviceOperation(clickWrite));
        EXPECT_FALSE(runDeviceOperation(clickRow, 1));
    }
    EXPECT_TRUE(ran().empty());

    // A click waiting for the pass is the user's operation once it runs.
    {
        const DeviceOperation pass(DeviceHolder::MainLoopPass);
        runDeviceOperation(clickReadThenWrite);
    }
    EXPECT_EQ(ran(), (std::vector<std::string>{"read", "write refused"}));
}

}  // namespace
