// The link against the simulated device: what goes on the wire and what comes back.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/console/log.h"
#include "device/link/link.h"
#include "sim/sim_control.h"
#include "support/sim_fixture.h"
#include "device/link/link_handle.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string reportText(const Bytes& report)
{
    // Byte 1 carries the count of text characters in bits 1 to 3, and the text starts at byte 2:
    // 0x0F gives (0x0F >> 1) & 7 = 7, and 0xC2 gives 0x61 & 7 = 1.
    const size_t chars = (report[1] >> 1) & 7;
    return std::string(report.begin() + 2, report.begin() + 2 + static_cast<long>(chars));
}

Bytes responseData()
{
    // Only the frame's data, without its code.
    const Response& r = linkResponse();
    return Bytes(r.data(), r.data() + r.dataLength());
}

using LinkTest = SimDeviceTest;

TEST_F(LinkTest, ProbeGoesOutAsTwoReports)
{
    ASSERT_TRUE(linkSend(0x01, nullptr, 0));
    const auto& reports = simOutputReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].size(), 9u);
    EXPECT_EQ(reports[0][0], 0);
    EXPECT_EQ(reports[0][1], 0x0F);
    // The frame text is split into reports of at most seven characters: the seven of the frame,
    // then the end mark '#' alone in a second report.
    EXPECT_EQ(reportText(reports[0]), "!0101AC");
    EXPECT_EQ(reports[1][1], 0xC2);
    EXPECT_EQ(reportText(reports[1]), "#");
    ASSERT_EQ(simCommands().size(), 1u);
    EXPECT_EQ(simCommands()[0].code, 0x01);
}

TEST_F(LinkTest, TextOfSevenMultipleEndsWithAFullLastPiece)
{
    const uint8_t data[3] = {0x10, 0x20, 0x30};
    // Three data bytes make the text '!' + length + code + 6 digits + checksum = 13 characters,
    // and 14 with '#'. That is two full reports, since 0xCE gives 0x67 & 7 = 7.
    ASSERT_TRUE(linkSend(0x05, data, 3));
    const auto& reports = simOutputReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0][1], 0x0F);
    EXPECT_EQ(reports[1][1], 0xCE);
    ASSERT_EQ(simCommands().size(), 1u);
    EXPECT_EQ(simCommands()[0].data, Bytes(data, data + 3));
}

TEST_F(LinkTest, RefusesMoreDataThanAFrameHolds)
{
    // 125 data bytes is the most a frame takes; one more is refused before anything is written,
    // and the link stays open.
    const Bytes big(126, 0xAB);
    EXPECT_FALSE(linkSend(0x06, big.data(), big.size()));
    EXPECT_TRUE(simOutputReports().empty());
    EXPECT_TRUE(linkIsOpen());

    const Bytes largest(125, 0xAB);
    EXPECT_TRUE(linkSend(0x06, largest.data(), largest.size()));
    ASSERT_EQ(simCommands().size(), 1u);
    EXPECT_EQ(simCommands()[0].data, largest);
}

TEST_F(LinkTest, ExchangePollsThenReturnsTheFrame)
{
    simQueueFrame(1, {6, 1});
    ASSERT_EQ(linkExchange(), 1);
    EXPECT_EQ(simPollCount(), 1);
    EXPECT_EQ(linkResponse().code(), 1);
    EXPECT_EQ(responseData(), (Bytes{6, 1}));
    // Five bytes: length, code, the two data bytes and the checksum.
    EXPECT_EQ(linkResponse().count, 5);
    EXPECT_EQ(simEmptyReadCount(), 0) << "the frame's last report ends the receive";
    EXPECT_EQ(linkExchange(), 0);  // nothing more pending: the read waits out its time
    EXPECT_EQ(simEmptyReadCount(), 1);
    EXPECT_EQ(simEmptyReadWaitMs(), static_cast<uint64_t>(kReadTimeoutMs));
}

TEST_F(LinkTest, BackToBackFramesNeedOnlyOnePoll)
{
    // Back-to-back frames both arrive after a single poll; the second waits, as linkRxPending
    // shows, until the next exchange.
    simSetBackToBack(true);
    simQueueFrame(1, {0xAA});
    simQueueFrame(6, {0x00, 0x02, 0x11, 0x22});
    ASSERT_EQ(linkExchange(), 1);
    EXPECT_EQ(linkResponse().code(), 1);
    EXPECT_TRUE(linkRxPending());
    ASSERT_EQ(linkExchange(), 1);
    EXPECT_EQ(linkResponse().code(), 6);
    EXPECT_EQ(responseData(), (Bytes{0x00, 0x02, 0x11, 0x22}));
    EXPECT_EQ(simPollCount(), 1);
    EXPECT_FALSE(linkRxPending());
}

TEST_F(LinkTest, TextMessageIsLoggedAndTheReplyStillReturned)
{
    clearLog();
    simSetBackToBack(true);
    simQueueTextMessage("GSM ok\n");
    simQueueFrame(1, {6, 1});
    // The text message is logged during the same exchange that returns the frame queued after it.
    ASSERT_EQ(linkExchange(), 1);
    EXPECT_EQ(linkResponse().code(), 1);
    EXPECT_NE(logText().find("GSM ok"), std::string::npos);
}

// A damaged frame from the device between two good ones: its exchange returns
// nothing and leaves the response as the good frame before it left it, and the
// good frame after it decodes.
struct DamageCase {
    const char* name;
    // Queues the damaged frame on the simulated device; each entry sets up a different fault.
    void (*sendDamaged)();
};

const DamageCase kDamages[] = {
    // The data byte 0xAB puts letters in the text, so lowering it changes the frame.
    {"LowerCaseDigits", [] {
         simLowerCaseDigits(1);
         simQueueFrame(1, {0xAB});
     }},
    {"WrongChecksum", [] {
         simCorruptChecksums(1);
         simQueueFrame(1, {0xAB});
     }},
    // Each text below is sound but for the fault its name says: AC is the
    // checksum of 01 01, AD that of 02 01 and 55 that of a lone 00.
    {"NoFrameStart", [] { simQueueRawText("0101AC#"); }},
    {"OtherCharacterForTheFrameStart", [] { simQueueRawText("*0101AC#"); }},
    {"LengthFieldOff", [] { simQueueRawText("!0201AD#"); }},
    {"TooShortToHoldACode", [] { simQueueRawText("!0055#"); }},
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedFrameTest : public SimDeviceTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFrameTest, IsDroppedAndTheNextGoodOneDecodes)
{
    simQueueFrame(7, {0x42});
    ASSERT_EQ(linkExchange(), 1);
    ASSERT_EQ(linkResponse().code(), 7);
    ASSERT_EQ(responseData(), Bytes{0x42});

    GetParam().sendDamaged();
    EXPECT_EQ(linkExchange(), 0) << "the damaged frame was taken";
    EXPECT_EQ(linkResponse().code(), 7);
    EXPECT_EQ(responseData(), Bytes{0x42});
    EXPECT_EQ(linkResponse().count, 4);  // length, code, data byte, checksum
    // One poll per exchange: one for the good frame and one for the damaged one.
    EXPECT_EQ(simPollCount(), 2);

    simQueueFrame(1, {0x43});
    ASSERT_EQ(linkExchange(), 1);
    EXPECT_EQ(linkResponse().code(), 1);
    EXPECT_EQ(responseData(), Bytes{0x43});
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFrameTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, LowerCaseFrameIsNotAccepted)
{
    simLowerCaseDigits(1);
    simQueueFrame(1, {0x5A});
    // Only upper-case hex digits are accepted, so the lowered frame gives no response.
    EXPECT_EQ(linkExchange(), 0);
}

TEST_F(LinkTest, OverlongTextIsEmptiedAndReadingRecovers)
{
    // After text too long for a frame the receive buffer is emptied, so the following good frame
    // decodes on its own.
    simQueueOverlongText();
    EXPECT_EQ(linkExchange(), 0);
    simQueueFrame(1, {0x77});
    ASSERT_EQ(linkExchange(), 1);
    EXPECT_EQ(linkResponse().dataByte(0), 0x77);
}

TEST_F(LinkTest, UnplugClosesTheLinkAtTheNextWrite)
{
    simUnplug();
    EXPECT_FALSE(linkSend(0x01, nullptr, 0));
    EXPECT_FALSE(linkIsOpen());

    simPlug();
    linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
    ASSERT_TRUE(linkIsOpen());
    simUnplug();
    // An unplug is only seen at the next transfer: a failed write or a poll returning -1 closes
    // the link. With the link closed, an exchange returns 0.
    EXPECT_EQ(linkPoll(), -1);
    EXPECT_FALSE(linkIsOpen());
    EXPECT_EQ(linkExchange(), 0);
}

TEST_F(LinkTest, UnplugHalfwayStopsTheRestOfTheFrame)
{
    const Bytes data(20, 0x11);  // 48 characters: 7 reports
    // Two of the seven reports go out before the unplug, and the rest of the frame is not sent.
    simUnplugAfterWrites(2);
    EXPECT_FALSE(linkSend(0x06, data.data(), data.size()));
    EXPECT_FALSE(linkIsOpen());
    EXPECT_EQ(simOutputReports().size(), 2u);
}

TEST_F(LinkTest, RandomFramesCrossTheWireIntact)
{
    // A fixed seed, so every run sends the same 60 frames.
    std::mt19937 random(20261212);
    for (int round = 0; round < 60; ++round) {
        const auto code = static_cast<uint8_t>(random() % 255);  // 255 would be logged, not returned
        // Data lengths range from 0 up to kMaxFrameData inclusive.
        Bytes data(random() % (kMaxFrameData + 1));
        for (auto& b : data)
            b = static_cast<uint8_t>(random());

        simClearTraffic();
        ASSERT_TRUE(linkSend(code, data.data(), data.size()));
        ASSERT_EQ(simCommands().size(), 1u);
        EXPECT_EQ(simCommands()[0].code, code);
        EXPECT_EQ(simCommands()[0].data, data);
        // Drains the device's answers so that the frame queued next is the one read back.
        while (linkExchange() == 1) {
        }  // whatever the device answered to that command

        simQueueFrame(code, data);
        ASSERT_EQ(linkExchange(), 1);
        EXPECT_EQ(linkResponse().code(), code);
        EXPECT_EQ(responseData(), data);
    }
}

}  // namespace
