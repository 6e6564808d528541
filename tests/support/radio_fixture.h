// The main window connected to a simulated KV512 with an RF module on its
// 1-Wire bus (after a temperature sensor), the module's ID already stored.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "device/radio/detection.h"
#include "device/radio/radio_state.h"
#include "gui/radio/rf_monitor.h"
#include "support/main_window_fixture.h"
#include "gui/ui/dialogs.h"
#include "support/sim_commands.h"

inline const SimRomId kFittedModule = simRomId(0xA0, 0x00000B5E3C91);
inline const SimRomId kTemperatureSensor = simRomId(0x28, 0x0000031A7B22);
constexpr int kOnewireIdAt = 612;

class RadioWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        simAddDevice(identity());
        simFitModule(SimModuleKind::Rf, kFittedModule);
        simSetOtherBusDevices({kTemperatureSensor});
        simRadioEraseAfter(0);
        storeId(kFittedModule);
        ASSERT_TRUE(connectDevice());
        dismissMessage();
        simClearTraffic();
    }

    virtual SimIdentity identity() const { return SimIdentity(); }

    static void storeId(const SimRomId& id) { simWriteMemory(kOnewireIdAt, id.data(), id.size()); }
    static SimRomId storedId()
    {
        SimRomId id{};
        simReadMemory(kOnewireIdAt, id.data(), id.size());
        return id;
    }

    static void dismissMessage()
    {
        if (GtkWidget* box = messageBoxWindow())
            gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
    }

    static void pressModuleButton()
    {
        GtkWidget* button = findButton(connectedUi().button_area, "RF/BLE module");
        ASSERT_NE(button, nullptr);
        gtk_button_clicked(GTK_BUTTON(button));
    }

    // The radio was told to resume last, and the simulated radio works normally again.
    static void expectRadioResumed()
    {
        const auto serviceModes = sentData(0x85);
        ASSERT_FALSE(serviceModes.empty());
        EXPECT_EQ(serviceModes.front(), std::vector<uint8_t>{0x00});
        EXPECT_EQ(serviceModes.back(), std::vector<uint8_t>{0x01});
        EXPECT_FALSE(simRadioSuspended());
        EXPECT_FALSE(radioSuspended());
        EXPECT_FALSE(radioBusy());
    }
};
