// A fresh simulated device with the link open on it.
#pragma once

#include <gtest/gtest.h>

#include "device/link/link.h"
#include "sim/sim_control.h"
#include "device/link/link_handle.h"

class SimDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        linkClose();
        simReset();
        simAddDevice(identity());
        linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
        ASSERT_TRUE(linkIsOpen());
        // Drain anything a previous test left buffered in the receiver.
        while (linkRxPending())
            linkReceive();
    }
    void TearDown() override { linkClose(); }

    virtual SimIdentity identity() const { return SimIdentity(); }
};
