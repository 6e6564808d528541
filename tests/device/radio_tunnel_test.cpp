// tunnelRequest and tunnelSend against a simulated BLE module: the bytes on the
// wire, the attempts a faulty module costs, and the reply handed back.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "device/console/console_tunnel.h"
#include "core/link/commands.h"
#include "device/radio/ble_module.h"
#include "device/radio/tunnel.h"
#include "support/case_names.h"
#include "support/module_reply_waits.h"
#include "support/sim_fixture.h"
#include "support/sim_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every test has a BLE module fitted that reports version 2.1.7, so a GetVersion request with code
// 0x01 has a known reply.
class Tunnel : public SimDeviceTest {
protected:
    void SetUp() override
    {
        SimDeviceTest::SetUp();
        simFitModule(SimModuleKind::Ble, simRomId(0xA1, 0x42));
        simSetModuleVersion("2.1.7");
    }

    // Sized to kTunnelReplyCapacity and zeroed, so the std::string reads below stop at the reply's
    // terminator.
    char reply[kTunnelReplyCapacity] = {};
};

TEST_F(Tunnel, GetVersionOnTheWire)
{
    ASSERT_TRUE(tunnelRequest(0x01, nullptr, 0, reply, 50));
    // The reply holds four characters before the version text, which reply + 4 skips.
    EXPECT_EQ(std::string(reply), "01e02.1.7");
    EXPECT_EQ(std::string(reply + 4), "2.1.7");

    const std::vector<Bytes> writes = sentData(command::ModuleWrite);
    ASSERT_EQ(writes.size(), 1u);
    // Four bytes precede the module line "01CD\n"; the third, 0x05, equals that line's five
    // characters, and the same line shows up in simModuleLines.
    EXPECT_EQ(writes[0], (Bytes{0x30, 0xBB, 0x05, 0xFF, 0x30, 0x31, 0x43, 0x44, 0x0A}));
    // A single read fetches the whole reply.
    EXPECT_EQ(sentData(command::ModuleRead), (std::vector<Bytes>{{0x30, 0xBC, 0x20}}));
    EXPECT_EQ(simModuleLines(), (std::vector<std::string>{"01CD\n"}));
}

struct FaultCase {
    const char* name;
    void (*inject)();
    bool succeeds;
    size_t writes;  // attempts made
};

// Each fault that clears costs one write more than its count: status 6 three times gives three
// failed attempts plus the good one, 4 writes. An acknowledgement at poll 14 still lands within
// the first attempt while one at poll 15 does not, and faults that never clear stop at 10 writes.
const FaultCase kFaults[] = {
    {"status 6 three times", [] { simModuleRepeatStatus(3); }, true, 4},
    {"status 6 without end", [] { simModuleRepeatStatus(1000); }, false, 10},
    {"bad CRC twice", [] { simModuleBadCrc(2); }, true, 3},
    {"no acknowledgement once", [] { simModuleNoAck(1); }, true, 2},
    {"acknowledgement at the 14th poll", [] { simModuleAckAtPoll(14); }, true, 1},
    {"acknowledgement at the 15th poll", [] { simModuleAckAtPoll(15); }, true, 2},
    {"an empty read", [] { simModuleEmptyReads(1); }, true, 2},
    {"a read claiming more than its frame", [] { simModuleOverstatedReads(1); }, true, 2},
    {"module never acknowledges", [] { simModuleNoAck(1000); }, false, 10},
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class TunnelFault : public Tunnel, public testing::WithParamInterface<FaultCase> {};

TEST_P(TunnelFault, FaultsCostAttemptsUpToTen)
{
    const FaultCase& c = GetParam();
    // A reply left from an earlier request, which a failure must not hand back.
    std::strcpy(reply, "01e0stale");
    c.inject();
    EXPECT_EQ(tunnelRequest(0x01, nullptr, 0, reply, 0), c.succeeds);
    EXPECT_EQ(sentData(command::ModuleWrite).size(), c.writes);
    if (c.succeeds) {
        EXPECT_EQ(std::string(reply), "01e02.1.7");
    } else {
        // On failure the stale text is not left behind: the buffer comes back empty.
        EXPECT_EQ(std::string(reply), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Fault, TunnelFault, testing::ValuesIn(kFaults),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(Tunnel, TwoLinesAreJudgedByTheSecond)
{
    // A stale line from the module is still waiting when the reply comes.
    simModuleQueueReadBytes("01e0oldAC\n");
    // Of the stale line and the fresh one only the second decides, and the stale one costs no
    // retry, hence a single write.
    ASSERT_TRUE(tunnelRequest(0x01, nullptr, 0, reply, 0));
    EXPECT_EQ(std::string(reply), "01e02.1.7");
    EXPECT_EQ(sentData(command::ModuleWrite).size(), 1u);
}

TEST_F(Tunnel, SendWaitsOnlyForTheAcknowledgement)
{
    // tunnelSend waits only for the acknowledgement, so one write goes out and no ModuleRead
    // follows.
    EXPECT_TRUE(tunnelSend(0x13, nullptr, 0));
    EXPECT_EQ(sentData(command::ModuleWrite).size(), 1u);
    EXPECT_TRUE(sentData(command::ModuleRead).empty());

    simClearTraffic();
    simModuleNoAck(1);
    // A missing acknowledgement fails tunnelSend after its one write, with no retry, and the
    // simulator counts 49 polls for that wait.
    EXPECT_FALSE(tunnelSend(0x12, "03", 2));
    // The line here is code "12", payload "03", then "27\n"; 0x07 equals its seven characters.
    EXPECT_EQ(sentData(command::ModuleWrite), (std::vector<Bytes>{{0x30, 0xBB, 0x07, 0xFF, '1', '2', '0', '3', '2', '7', '\n'}}));
    EXPECT_EQ(simPollCount(), 49);
}

struct ReplyDelayCase {
    const char* name;
    // Runs one request through a higher-level call and reports whether it succeeded.
    bool (*ask)();
    uint64_t waitMs;
};

const ReplyDelayCase kReplyDelays[] = {
    {"module version 50 ms",
     [] {
         std::string version;
         return moduleQuery(module_cmd::GetVersion, "", kQuickReplyMs, version);
     },
     50},
    {"registration poll 50 ms", [] { return pollRegistration() != RegistrationPoll::Failed; }, 50},
    {"name limit 50 ms", [] { return readNameLimit().has_value(); }, 50},
    {"status rows 50 ms", [] { return readStatusRows().has_value(); }, 50},
    {"activity 50 ms", [] { return readActivity().activity.has_value(); }, 50},
    {"device record 100 ms", [] { return readDeviceRecord(0).has_value(); }, 100},
    {"device summary for the list 100 ms", [] { return readDeviceSummary(kListReplyMs).has_value(); }, 100},
    {"new name 300 ms", [] { return setModuleName("Garage"); }, 300},
    {"default name 300 ms", [] { return setDefaultModuleName(); }, 300},
    {"console request 500 ms",
     [] {
         char reply[kConsoleTunnelReplySize] = {};
         return consoleTunnelRequest(0x01, nullptr, 0, reply);
     },
     500},
};

void PrintTo(const ReplyDelayCase& c, std::ostream* out)
{
    *out << c.name;
}

class TunnelReplyDelay : public Tunnel, public testing::WithParamInterface<ReplyDelayCase> {};

// A module that has not prepared its reply yet has none: the wait is the
// whole of the delay, never less, and never more than that.
TEST_P(TunnelReplyDelay, ModuleGetsExactlyItsTimeBeforeTheReplyIsFetched)
{
    ASSERT_TRUE(GetParam().ask());
    // Exactly one wait is recorded, and it is exactly the listed length.
    EXPECT_EQ(moduleReplyWaits(), std::vector<uint64_t>{GetParam().waitMs});
}

INSTANTIATE_TEST_SUITE_P(Request, TunnelReplyDelay, testing::ValuesIn(kReplyDelays),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(Tunnel, RefusedWithoutSendingAnything)
{
    // One byte over kMaxTunnelPayload is enough for both calls to refuse before writing anything.
    const std::string tooLong(kMaxTunnelPayload + 1, 'x');
    EXPECT_FALSE(tunnelRequest(0x09, tooLong.c_str(), tooLong.size(), reply, 0));
    EXPECT_FALSE(tunnelSend(0x09, tooLong.c_str(), tooLong.size()));
    EXPECT_TRUE(simCommands().empty());

    linkClose();
    // A closed link fails the request as well.
    EXPECT_FALSE(tunnelRequest(0x01, nullptr, 0, reply, 0));
}

}  // namespace
