// The monitors' pollers against the simulated device, with no window: what
// each sends on a pass and when, and what it makes of the replies.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/link/device_operation.h"
#include "device/monitors/alarm_memory_poller.h"
#include "core/monitors/diagnostics_poller.h"
#include "device/monitors/signal_poller.h"
#include "device/radio/rf_poller.h"
#include "sim/sim_monitors.h"
#include "sim/sim_radio_control.h"
#include "support/case_names.h"
#include "support/sim_fixture.h"
#include "support/sim_commands.h"

namespace {

// Command codes the pollers send, used to pick their frames out of the sent traffic.
constexpr uint8_t kSignalRequest = 0x08;
constexpr uint8_t kShortRead = 0x05;
constexpr uint8_t kShortWrite = 0x06;
constexpr uint8_t kRadioLink = 0x82;
const SimRomId kRfModule = simRomId(0x2D, 0x00000B5E3C91);

using Bytes = std::vector<uint8_t>;

// The frame a pass of the main loop hands on: the next one received, or none.
const Response& receive()
{
    // When nothing came, the response is made to carry no code, because a failed exchange leaves
    // the response as it was; without this, a poller would be handed an earlier pass's frame
    // again.
    if (linkExchange() == 0)
        linkForgetResponseCode();
    return linkResponse();
}

Bytes statusWith(std::initializer_list<int> signals)
{
    // One bit per signal, low bit first: signal 79 sets bit 7 of byte 9, which is 0x80, the same
    // place the signal test below sets by hand.
    Bytes status(kSignalStatusBytes, 0);
    for (int signal : signals)
        status[static_cast<size_t>(signal / 8)] |= static_cast<uint8_t>(1u << (signal % 8));
    return status;
}

std::vector<int> changedSignals(const SignalUpdate& update)
{
    // Signal numbers whose changed flag is set, in rising order.
    std::vector<int> changed;
    for (int signal = 0; signal < kSignalCount; ++signal)
        if (update.changed[static_cast<size_t>(signal)])
            changed.push_back(signal);
    return changed;
}

std::vector<int> allSignals()
{
    // Every signal number from 0 to kSignalCount - 1, which is what a first status read marks as
    // changed.
    std::vector<int> all;
    for (int signal = 0; signal < kSignalCount; ++signal)
        all.push_back(signal);
    return all;
}

class MonitorPoller : public SimDeviceTest {
protected:
    void SetUp() override
    {
        // Traffic from the fixture's setup is cleared, so the counts of sent commands start with
        // the test.
        SimDeviceTest::SetUp();
        simClearTraffic();
    }
};

// ---- signal status ----

TEST_F(MonitorPoller, SignalRequestGoesOutOnEveryPassWhateverCame)
{
    SignalPoller poller;
    simQueueFrame(9, statusWith({3}));
    simQueueFrame(15, Bytes(16, 0));
    for (int pass = 0; pass < 5; ++pass)
        poller.pass(receive());
    // Five passes give five requests with data 0x00, even though the frames received were a status
    // of code 9 and an unrelated one of code 15.
    EXPECT_EQ(sentData(kSignalRequest), std::vector<Bytes>(5, Bytes{0x00}));
}

TEST_F(MonitorPoller, SignalStatusAnsweredByTheDeviceIsRead)
{
    std::array<uint8_t, kSimSignalBytes> signals{};
    signals[0] = 0x01;  // LOCK
    signals[9] = 0x80;  // signal 79
    simSetSignals(signals);
    SignalPoller poller;
    EXPECT_EQ(poller.pass(receive()), std::nullopt) << "nothing asked yet";
    std::optional<SignalUpdate> update;
    for (int pass = 0; pass < 5 && !update; ++pass)
        update = poller.pass(receive());
    ASSERT_TRUE(update.has_value());
    EXPECT_TRUE(signalBitSet(update->status.data(), 0));
    EXPECT_TRUE(signalBitSet(update->status.data(), 79));
    EXPECT_FALSE(signalBitSet(update->status.data(), 1));
}

struct SignalChangeCase {
    const char* name;
    std::vector<Bytes> before;  // replies read first
    Bytes reply;
    std::optional<std::vector<int>> changed;  // none: the reply is not read
};
void PrintTo(const SignalChangeCase& c, std::ostream* os) { *os << c.name; }

class SignalChanges : public MonitorPoller, public testing::WithParamInterface<SignalChangeCase> {};

TEST_P(SignalChanges, OnlyTheSignalsWhoseBitMovedAreChanged)
{
    const SignalChangeCase& c = GetParam();
    // Only frames the case queues come back, so each pass reads exactly one of them.
    simSetSignalReplies(false);  // only the replies of the case come
    SignalPoller poller;
    for (const Bytes& before : c.before) {
        simQueueFrame(9, before);
        poller.pass(receive());
    }
    simQueueFrame(9, c.reply);
    const std::optional<SignalUpdate> update = poller.pass(receive());
    // A reply that is not read gives no update at all, not an empty change list.
    ASSERT_EQ(update.has_value(), c.changed.has_value());
    if (update) {
        EXPECT_EQ(changedSignals(*update), *c.changed);
    }
}

// A short reply neither updates the stored status nor counts as a first reply: the next full reply
// is compared with the last full one, or changes every signal if none came before.
const SignalChangeCase kSignalChanges[] = {
    {"first reply changes every signal", {}, statusWith({}), allSignals()},
    {"the same status again changes none", {statusWith({5, 40})}, statusWith({5, 40}), std::vector<int>{}},
    {"a bit set changes that signal", {statusWith({})}, statusWith({20}), std::vector<int>{20}},
    {"a bit cleared in the last byte", {statusWith({79})}, statusWith({}), std::vector<int>{79}},
    {"compared with the last status read", {statusWith({1}), statusWith({2})}, statusWith({2, 3}),
     std::vector<int>{3}},
    {"a reply one byte short is not read", {statusWith({})}, Bytes(kSignalStatusBytes - 1, 0xFF), std::nullopt},
    {"a short reply leaves the last status",
     {statusWith({7}), Bytes(kSignalStatusBytes - 1, 0xFF)},
     statusWith({7, 8}),
     std::vector<int>{8}},
    {"a first short reply leaves every signal to change",
     {Bytes(kSignalStatusBytes - 1, 0)},
     statusWith({}),
     allSignals()},
};
INSTANTIATE_TEST_SUITE_P(Replies, SignalChanges, testing::ValuesIn(kSignalChanges),
                         [](const auto& info) { return caseName(info.param.name); });

// ---- diagnostics ----

TEST_F(MonitorPoller, DiagnosticsFrameIsReadIntoItsRows)
{
    simSetDiagnostics({0, 99, 34, -3.5f, 52.2297f, 9.999f});
    simSendDiagnosticsEvery(1);
    // readDiagnostics reads the frame a pass hands on, with no poller and no state of its own.
    const std::optional<DiagnosticRows> rows = readDiagnostics(receive());
    ASSERT_TRUE(rows.has_value());
    // The rows differ in format: whole numbers, six decimals, and two decimals with 9.999 rounded
    // to 10.00. Only the first three rows carry a good flag.
    const std::array<std::string, kDiagnosticRowCount> texts{"0", "99", "34", "-3.500000", "52.229698", "10.00"};
    const std::array<std::optional<bool>, kDiagnosticRowCount> good{false, false, true,
                                                                      std::nullopt, std::nullopt, std::nullopt};
    for (size_t row = 0; row < kDiagnosticRowCount; ++row) {
        EXPECT_EQ((*rows)[row].text, texts[row]) << "row " << row;
        EXPECT_EQ((*rows)[row].good, good[row]) << "row " << row;
    }
    EXPECT_TRUE(simCommands().empty()) << "the diagnostics ask nothing";
}

TEST_F(MonitorPoller, DiagnosticsFrameCutShortOrOfAnotherCodeIsNotRead)
{
    Bytes cut = simDiagnosticsData({});
    // First one byte short under code 15, then the full data under code 9: neither is read, so
    // both the length and the code are checked.
    cut.pop_back();
    simQueueFrame(15, cut);
    simQueueFrame(9, simDiagnosticsData({}));
    EXPECT_EQ(readDiagnostics(receive()), std::nullopt);
    EXPECT_EQ(readDiagnostics(receive()), std::nullopt);
}

// ---- alarm memory ----

TEST_F(MonitorPoller, AlarmReadGoesOutOnEveryEighthPassFromTheFirst)
{
    AlarmMemoryPoller poller;
    std::vector<int> readAt;
    // A pass counts as a read when it adds to the short-read commands sent; over 17 passes that
    // happens at 0, 8 and 16.
    for (int pass = 0; pass < 17; ++pass) {
        const size_t before = sentData(kShortRead).size();
        poller.pass(receive());
        if (sentData(kShortRead).size() > before)
            readAt.push_back(pass);
    }
    EXPECT_EQ(readAt, (std::vector<int>{0, 8, 16}));
    // Each read asks address 0x80 for 3 bytes, the same place and count that the replies and the
    // erase below use.
    for (const Bytes& read : sentData(kShortRead))
        EXPECT_EQ(read, (Bytes{0x80, 0x03}));
}

TEST_F(MonitorPoller, AlarmCausesAnsweredByTheDeviceAreRead)
{
    AlarmMemoryPoller poller;
    std::optional<AlarmCauses> causes;
    for (int pass = 0; pass < 5 && !causes; ++pass)
        causes = poller.pass(receive());
    ASSERT_TRUE(causes.has_value());
    EXPECT_EQ(*causes, kSimAlarmCauses);
}

struct AlarmReplyCase {
    const char* name;
    uint8_t code;
    Bytes data;
    // The causes a reply gives, or none when the reply is not read.
    std::optional<AlarmCauses> causes;
};
void PrintTo(const AlarmReplyCase& c, std::ostream* os) { *os << c.name; }

class AlarmReplies : public MonitorPoller, public testing::WithParamInterface<AlarmReplyCase> {};

TEST_P(AlarmReplies, OnlyAWholeReplyAtTheAlarmMemoryIsRead)
{
    const AlarmReplyCase& c = GetParam();
    AlarmMemoryPoller poller;
    poller.pass(receive());  // the first read goes out; the device's answer is dropped
    receive();
    // The reply is queued after the answer to the poller's first read was dropped, so it is the
    // one the next pass reads.
    simQueueFrame(c.code, c.data);
    EXPECT_EQ(poller.pass(receive()), c.causes);
}

// A reply echoes the address and count, then the three causes; a wrong address, a missing cause or
// another frame code gives nothing.
const AlarmReplyCase kAlarmReplies[] = {
    {"the three causes at 0x80", 6, {0x80, 0x03, 1, 12, 20}, AlarmCauses{1, 12, 20}},
    {"a reply for another address", 6, {0x40, 0x03, 1, 12, 20}, std::nullopt},
    {"a reply one cause short", 6, {0x80, 0x03, 1, 12}, std::nullopt},
    {"a frame of another code", 9, {0x80, 0x03, 1, 12, 20}, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Replies, AlarmReplies, testing::ValuesIn(kAlarmReplies),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(MonitorPoller, AlarmEraseWritesThreeZeroBytes)
{
    EXPECT_TRUE(sendAlarmMemoryErase());
    // Address 0x80, count 3, then three zeros over the causes.
    EXPECT_EQ(sentData(kShortWrite), std::vector<Bytes>{(Bytes{0x80, 0x03, 0, 0, 0})});
}

TEST_F(MonitorPoller, AlarmEraseWaitsForNoOtherOperation)
{
    // While another operation holds the device, the erase is refused rather than kept for later:
    // after a further pass nothing has been written.
    const DeviceOperation other;
    EXPECT_FALSE(sendAlarmMemoryErase());
    receive();
    EXPECT_TRUE(sentData(kShortWrite).empty());
}

// ---- RF module ----

class RfPollerTest : public MonitorPoller {
protected:
    void SetUp() override
    {
        MonitorPoller::SetUp();
        // Every test here runs with the RF module fitted under kRfModule's id.
        simFitModule(SimModuleKind::Rf, kRfModule);
        simRadioEraseAfter(0);
    }

    // Passes until one reads a report with `wanted`, at most `limit`.
    template <typename Wanted>
    std::optional<RfReportOutcome> passUntil(Wanted wanted, int limit = 20)
    {
        for (int pass = 0; pass < limit; ++pass)
            if (const std::optional<RfReportOutcome> outcome = poller.pass(receive(), kRfModule); outcome && wanted(*outcome))
                return outcome;
        return std::nullopt;
    }

    // The mode byte of the next radio link command the poller sends.
    uint8_t nextModeByte()
    {
        const size_t before = sentData(kRadioLink).size();
        for (int pass = 0; pass < 4 && sentData(kRadioLink).size() == before; ++pass)
            poller.pass(receive(), kRfModule);
        const std::vector<Bytes> commands = sentData(kRadioLink);
        // A radio link command goes out every fourth pass, so four passes are enough. 0xEE, a byte
        // no case expects, marks that none was sent.
        return commands.size() > before ? commands.back().at(0) : 0xEE;
    }

    RfPoller poller;
};

TEST_F(RfPollerTest, RadioLinkCommandEveryFourthPassWithTheModuleId)
{
    for (int pass = 0; pass < 12; ++pass)
        poller.pass(receive(), kRfModule);
    // Twelve passes give three commands, each made of two zero bytes followed by the module id's
    // bytes.
    Bytes expected{0x00, 0x00};
    expected.insert(expected.end(), kRfModule.begin(), kRfModule.end());
    EXPECT_EQ(sentData(kRadioLink), std::vector<Bytes>(3, expected));
}

TEST_F(RfPollerTest, RemoteHeardInMonitoring)
{
    simRadioHear(5, 2, 0);
    const std::optional<RfReportOutcome> outcome = passUntil([](const RfReportOutcome& o) { return o.heard; });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->joker);
    EXPECT_EQ(outcome->remote, 5);
    EXPECT_EQ(poller.mode(), RfMode::Monitoring);
}

TEST_F(RfPollerTest, AcceptedTransmitterMovesTeachingOn)
{
    poller.switchMode(RfMode::Saving);
    EXPECT_EQ(nextModeByte(), 0x81);
    simRadioPressRemote(1);
    ASSERT_TRUE(passUntil([](const RfReportOutcome& o) { return o.accepted; }).has_value());
    // Accepting the first transmitter moves on to the second, and the next command's mode byte
    // carries that number.
    EXPECT_EQ(poller.remoteNumber(), 2);
    EXPECT_EQ(nextModeByte(), 0x02);
}

TEST_F(RfPollerTest, EraseDoneEndsTheRun)
{
    simRadioEraseAfter(2);
    poller.switchMode(RfMode::Erasing);
    EXPECT_EQ(nextModeByte(), 0x80);
    ASSERT_TRUE(passUntil([](const RfReportOutcome& o) { return o.eraseDone; }).has_value());
    // When the radio reports the erase done, the poller returns to monitoring on its own, without
    // a press.
    EXPECT_EQ(poller.mode(), RfMode::Monitoring);
    EXPECT_EQ(nextModeByte(), 0x00);
}

struct RfModeCase {
    const char* name;
    std::vector<RfMode> presses;
    // Whether startMonitoring is called after the presses, as happens when a window is newly
    // opened.
    bool newWindow;
    RfMode mode;
    uint8_t modeByte;
};
void PrintTo(const RfModeCase& c, std::ostream* os) { *os << c.name; }

class RfModes : public RfPollerTest, public testing::WithParamInterface<RfModeCase> {};

TEST_P(RfModes, PressesSetTheModeTheRadioIsToldOf)
{
    const RfModeCase& c = GetParam();
    for (RfMode press : c.presses)
        poller.switchMode(press);
    if (c.newWindow)
        poller.startMonitoring();
    EXPECT_EQ(poller.mode(), c.mode);
    EXPECT_EQ(nextModeByte(), c.modeByte);
}

// A second Saving press ends saving, and a Saving press during Erasing cancels it; both end in
// Monitoring, and a new window monitors whatever came before.
const RfModeCase kRfModes[] = {
    {"monitoring at first", {}, false, RfMode::Monitoring, 0x00},
    {"saving starts at the first transmitter", {RfMode::Saving}, false, RfMode::Saving, 0x81},
    {"erasing", {RfMode::Erasing}, false, RfMode::Erasing, 0x80},
    {"a second press ends saving", {RfMode::Saving, RfMode::Saving}, false, RfMode::Monitoring, 0x00},
    {"cancel ends erasing", {RfMode::Erasing, RfMode::Saving}, false, RfMode::Monitoring, 0x00},
    {"a new window monitors", {RfMode::Erasing}, true, RfMode::Monitoring, 0x00},
};
INSTANTIATE_TEST_SUITE_P(Presses, RfModes, testing::ValuesIn(kRfModes),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(RfPollerTest, CommandRhythmRunsOnAcrossANewWindow)
{
    for (int pass = 0; pass < 3; ++pass)
        poller.pass(receive(), kRfModule);
    // startMonitoring, run when a new window opens, resets the mode but keeps the pass count.
    poller.startMonitoring();
    poller.pass(receive(), kRfModule);
    EXPECT_EQ(sentData(kRadioLink).size(), 1u) << "the fourth pass of the rhythm, not a fresh first";
}

TEST_F(RfPollerTest, ClosingDropsTheStaleReplyAndResumesTheRadio)
{
    linkSend(0x85, Bytes{0x00}.data(), 1);  // the radio suspended, as detection leaves it
    receive();
    ASSERT_TRUE(simRadioSuspended());
    // A frame of code 1 with 0x13 in the report, which is the report the final check looks for.
    simQueueFrame(1, {0x13, 1, 0, 0});  // a report nobody will read
    simClearTraffic();
    EXPECT_TRUE(sendRfMonitorClosing());
    Bytes closing{0x00, 0x01};
    // The closing command: two bytes, then eight 0xFF bytes.
    closing.insert(closing.end(), 8, 0xFF);
    EXPECT_EQ(sentData(kRadioLink), std::vector<Bytes>{closing});
    EXPECT_FALSE(simRadioSuspended());
    // The first frame received after the closing must not be the stale report, so the closing has
    // already taken it off the link.
    const std::optional<RfReport> next = rfReport(receive());
    EXPECT_FALSE(next && next->d == 0x13) << "the stale report was read after the closing";
}

}  // namespace
