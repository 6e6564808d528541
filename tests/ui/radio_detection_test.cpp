// "RF/BLE module" against the simulated 1-Wire bus: which module is found, what
// is recorded at 612 and shown, which window opens, and that every way out
// without a window resumes the radio.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gui/ui/session_windows.h"
#include "core/radio/radio_module.h"
#include "support/case_names.h"
#include "support/radio_fixture.h"
#include "support/window_widgets.h"
#include "device/link/unit_state.h"

namespace {

using RadioDetection = RadioWindowTest;

TEST_F(RadioDetection, StoredModuleOpensTheMonitorWithoutAMessage)
{
    simEmptyBusScans(3);  // the unit is still searching its bus at first
    pressModuleButton();

    ASSERT_TRUE(rfMonitorOpen());
    EXPECT_FALSE(messageBoxOpen());
    EXPECT_EQ(labelText(rfMonitorWidgets().id_label).substr(0, 14), "A0913C5E0B0000");
    EXPECT_EQ(labelText(rfMonitorWidgets().id_label), onewireIdText(kFittedModule));
    EXPECT_EQ(storedId(), kFittedModule);
    EXPECT_TRUE(sentData(0x06).empty() && sentData(0x12).empty()) << "nothing written";
    EXPECT_EQ(sentData(0x82).front(), (std::vector<uint8_t>{0x30, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(sentData(0x80).size(), 4u);
    EXPECT_EQ(sentData(0x85), (std::vector<std::vector<uint8_t>>{{0x00}})) << "the radio stays suspended";
    EXPECT_TRUE(simRadioSuspended());
    EXPECT_TRUE(sessionWindowOpen(SessionWindow::RfMonitor));
}

TEST_F(RadioDetection, ReplacedModuleIsRecordedAndAnnouncedBeforeItsWindow)
{
    const SimRomId replacement = simRomId(0xA0, 0x000012345678);
    simFitModule(SimModuleKind::Rf, replacement);
    std::string shown;
    SimRomId storedWhenShown{};
    bool monitorWhenShown = true;
    answerWhenShown(messageBoxWindow, [&](GtkWidget* box) {
        shown = messageText();
        storedWhenShown = storedId();
        monitorWhenShown = rfMonitorOpen();
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
    });
    pressModuleButton();  // waits inside until the message is dismissed

    EXPECT_EQ(shown, "New radio configured\nOnewire ID: " + onewireIdText(replacement));
    EXPECT_EQ(storedWhenShown, replacement);
    EXPECT_FALSE(monitorWhenShown);
    EXPECT_TRUE(rfMonitorOpen());
    EXPECT_EQ(onewireId(), replacement);
    EXPECT_EQ(labelText(rfMonitorWidgets().id_label), onewireIdText(replacement));
}

// Above firmware 4.28 the ID is read with long addressing and still written
// in the short form, as its block lies low in the window at 512.
class RadioDetectionLongAddressing : public RadioWindowTest {
protected:
    SimIdentity identity() const override
    {
        SimIdentity id;
        id.firmwareMinor = 29;
        return id;
    }
};

TEST_F(RadioDetectionLongAddressing, ReplacedModuleIsRecorded)
{
    const SimRomId replacement = simRomId(0xA0, 0x0000ABCDEF01);
    simFitModule(SimModuleKind::Rf, replacement);
    answerWhenShown(messageBoxWindow, [](GtkWidget* box) { gtk_button_clicked(GTK_BUTTON(findButton(box, "OK"))); });
    pressModuleButton();

    EXPECT_EQ(storedId(), replacement);
    EXPECT_TRUE(rfMonitorOpen());
    const auto reads = sentData(0x11);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front(), (std::vector<uint8_t>{0x02, 0x64, 0x08}));
    ASSERT_EQ(sentData(0x06).size(), 1u);
    EXPECT_EQ(sentData(0x06)[0].at(0), 100);  // 612 - 512
}

TEST_F(RadioDetection, PressingAgainOnlyRaisesTheOpenMonitor)
{
    pressModuleButton();
    ASSERT_TRUE(rfMonitorOpen());
    GtkWidget* window = rfMonitorWidgets().window;
    simClearTraffic();
    pressModuleButton();
    EXPECT_TRUE(simCommands().empty());
    EXPECT_EQ(rfMonitorWidgets().window, window);
}

struct FailureCase {
    const char* name;
    void (*inject)();
    const char* message;  // "" for none
};

const FailureCase kFailures[] = {
    {"no module on the bus", [] { simFitModule(SimModuleKind::None, SimRomId{}); }, "Locking/RF module not present"},
    // The last record cut short inside the module's ID: seven of its bytes,
    // or only its family code, before the checksum.
    {"a module record cut inside its ID", [] { simTruncateBusScans(5); }, "Locking/RF module not present"},
    {"a module record cut after its family code", [] { simTruncateBusScans(11); },
     "Locking/RF module not present"},
    {"no answer to service mode", [] { simAnswerServiceMode(false); }, ""},
    {"service mode answered at the 100th poll", [] { simServiceModeAnswerAtPoll(100); }, ""},
    {"the stored ID unreadable", [] { simWrongEchoes(1000); }, "Configuration read error."},
    {"the new ID not written",
     [] {
         simFitModule(SimModuleKind::Rf, simRomId(0xA0, 0x77));
         simCorruptReadBacks(1000);
     },
     "EEPROM write error."},
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class RadioDetectionFailure : public RadioWindowTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(RadioDetectionFailure, EveryFailureResumesTheRadio)
{
    const FailureCase& c = GetParam();
    c.inject();
    pressModuleButton();
    EXPECT_FALSE(rfMonitorOpen());
    EXPECT_EQ(messageBoxOpen() ? messageText() : std::string(), c.message);
    expectRadioResumed();
    dismissMessage();
}

INSTANTIATE_TEST_SUITE_P(Failure, RadioDetectionFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return caseName(info.param.name); });

// Replies that are late or short but still name the module.
struct FoundCase {
    const char* name;
    void (*inject)();
};

const FoundCase kFound[] = {
    {"service mode answered at the 99th poll", [] { simServiceModeAnswerAtPoll(99); }},
    {"the module record without its unused bytes", [] { simTruncateBusScans(4); }},
    {"the module record with one unused byte", [] { simTruncateBusScans(3); }},
};

void PrintTo(const FoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class RadioDetectionFound : public RadioWindowTest, public testing::WithParamInterface<FoundCase> {};

TEST_P(RadioDetectionFound, OpensTheMonitorWithoutAMessage)
{
    GetParam().inject();
    pressModuleButton();
    EXPECT_TRUE(rfMonitorOpen());
    EXPECT_FALSE(messageBoxOpen());
    EXPECT_EQ(sentData(0x80).size(), 1u);
    EXPECT_EQ(sentData(0x85), (std::vector<std::vector<uint8_t>>{{0x00}}));
}

INSTANTIATE_TEST_SUITE_P(Found, RadioDetectionFound, testing::ValuesIn(kFound),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(RadioDetection, AnEmptyBusIsScanned200Times)
{
    simFitModule(SimModuleKind::None, SimRomId{});
    simSetOtherBusDevices({});
    simEmptyBusScans(1000);
    pressModuleButton();
    EXPECT_EQ(messageText(), "Locking/RF module not present");
    EXPECT_EQ(sentData(0x80).size(), 200u);
    expectRadioResumed();
}

TEST_F(RadioDetection, ReopenRequestRunsDetectionOnTheNextConnectedPass)
{
    requestRadioReopen();
    runPasses(1);
    EXPECT_TRUE(rfMonitorOpen());
    simClearTraffic();
    runPasses(1);
    EXPECT_TRUE(sentData(0x85).empty()) << "the request is cleared";
}

// A device that goes before the request is served takes it along: the next
// device connected does not get a detection nobody asked it for.
TEST_F(RadioDetection, ReopenRequestGoesWithTheDevice)
{
    requestRadioReopen();
    simUnplug();
    linkExchange();  // the module reset's own exchange finds the device gone
    ASSERT_FALSE(linkIsOpen());
    ASSERT_TRUE(runPassesUntil([] { return linkState() == Searching; }, 5));
    const int next = simAddDevice(identity());
    ASSERT_TRUE(connectDevice());
    runPasses(2);
    EXPECT_FALSE(messageBoxOpen());
    for (const SimCommand& c : simCommands(next))
        EXPECT_NE(c.code, 0x85);
    dismissMessage();
}

TEST_F(RadioDetection, DeviceGoneDuringTheScanStopsQuietly)
{
    simFitModule(SimModuleKind::None, SimRomId{});
    simEmptyBusScans(1000);
    // The service mode, its answer, the ID read, the radio link command, then a few scans.
    simUnplugAfterWrites(40);
    pressModuleButton();
    EXPECT_FALSE(linkIsOpen());
    EXPECT_FALSE(sentData(0x80).empty()) << "gone during the scan, not before";
    EXPECT_FALSE(messageBoxOpen());
    EXPECT_FALSE(radioBusy());
    EXPECT_FALSE(rfMonitorOpen());
}

}  // namespace
