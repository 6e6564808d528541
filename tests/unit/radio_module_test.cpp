// The fitted module's bus scan records and the RF module's radio reports.
#include <gtest/gtest.h>

#include <vector>

#include "radio/radio_module.h"
#include "radio/rf_report.h"

namespace {

Response frame(uint8_t code, const std::vector<uint8_t>& data)
{
    Response r;
    r.bytes[0] = static_cast<uint8_t>(data.size() + 1);
    r.bytes[1] = code;
    std::copy(data.begin(), data.end(), r.bytes + 2);
    r.bytes[2 + data.size()] = 0x5A;  // checksum, not checked here
    r.count = static_cast<int>(data.size()) + 3;
    return r;
}

void addRecord(std::vector<uint8_t>& data, const OnewireId& id)
{
    data.insert(data.end(), id.begin(), id.end());
    data.insert(data.end(), {0, 0, 0, 0});
}

const OnewireId kSensor{0x28, 1, 2, 3, 4, 5, 6, 0x77};
const OnewireId kRf{0xA0, 0x91, 0x3C, 0x5E, 0x0B, 0, 0, 0x42};
const OnewireId kBle{0xA1, 9, 8, 7, 6, 5, 4, 0x33};

TEST(BusScan, FirstModuleRecordAfterOtherDevices)
{
    std::vector<uint8_t> data{0x80, 3};
    addRecord(data, kSensor);
    addRecord(data, kRf);
    addRecord(data, kBle);
    EXPECT_EQ(findModuleRecord(frame(1, data)), kRf);

    std::vector<uint8_t> ble{0x80, 1};
    addRecord(ble, kBle);
    EXPECT_EQ(findModuleRecord(frame(1, ble)), kBle);
}

TEST(BusScan, NothingOutsideWholeRecords)
{
    std::vector<uint8_t> onlySensor{0x80, 1};
    addRecord(onlySensor, kSensor);
    EXPECT_FALSE(findModuleRecord(frame(1, onlySensor)));

    // A module ID cut short by the end of the frame is not a record.
    std::vector<uint8_t> cut{0x80, 2};
    addRecord(cut, kSensor);
    cut.insert(cut.end(), kRf.begin(), kRf.end());
    EXPECT_FALSE(findModuleRecord(frame(1, cut)));

    // A checksum that happens to read 0xA0 where the next record would start.
    Response checksum = frame(1, onlySensor);
    checksum.bytes[checksum.count - 1] = 0xA0;
    EXPECT_FALSE(findModuleRecord(checksum));

    std::vector<uint8_t> module{0x80, 1};
    addRecord(module, kRf);
    EXPECT_FALSE(findModuleRecord(frame(6, module)));
    EXPECT_FALSE(findModuleRecord(frame(1, {0x80, 0})));
}

TEST(RadioLink, CommandBytes)
{
    const RadioLinkCommand detect = radioLinkCommand(0x30, 0x00, kNoModuleId);
    EXPECT_EQ(std::vector<uint8_t>(detect.begin(), detect.end()),
              (std::vector<uint8_t>{0x30, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    const RadioLinkCommand saving = radioLinkCommand(rfModeByte(RfMode::Saving, 1), 0x00, kRf);
    EXPECT_EQ(saving[0], 0x81);
    EXPECT_EQ(std::vector<uint8_t>(saving.begin() + 2, saving.end()), std::vector<uint8_t>(kRf.begin(), kRf.end()));
    EXPECT_EQ(onewireIdText(kRf), "A0913C5E0B000042");
}

TEST(RadioLink, ModeByteFollowsTheRun)
{
    EXPECT_EQ(rfModeByte(RfMode::Monitoring, 3), 0x00);
    EXPECT_EQ(rfModeByte(RfMode::Saving, 1), 0x81);
    EXPECT_EQ(rfModeByte(RfMode::Saving, 2), 0x02);
    EXPECT_EQ(rfModeByte(RfMode::Saving, 3), 0x03);
    EXPECT_EQ(rfModeByte(RfMode::Erasing, 1), 0x80);
}

TEST(RfReports, OnlyCodeOneWithSevenBytes)
{
    EXPECT_TRUE(rfReport(frame(1, {5, 1, 0, 0})));
    EXPECT_FALSE(rfReport(frame(1, {5, 1, 0})));
    EXPECT_FALSE(rfReport(frame(1, {5, 1, 0, 0, 0})));
    EXPECT_FALSE(rfReport(frame(9, {5, 1, 0, 0})));
}

struct ReportCase {
    const char* name;
    RfMode mode;
    RfReport report;
    RfReportOutcome expected;
};

TEST(RfReports, Outcomes)
{
    using M = RfMode;
    const ReportCase cases[] = {
        {"joker 0x13", M::Monitoring, {0x13, 1, 0}, {.heard = true, .joker = true, .showText = true, .highlight = true}},
        {"remote 5", M::Monitoring, {5, 2, 0}, {.heard = true, .remote = 5, .showText = true, .highlight = true}},
        {"remote 40 not shown", M::Monitoring, {40, 1, 0}, {.heard = true, .remote = 40}},
        {"joker past 31 shown as joker", M::Monitoring, {0x30, 1, 0}, {.heard = true, .joker = true, .showText = true, .highlight = true}},
        {"other event kind", M::Monitoring, {5, 3, 0}, {}},
        {"nothing heard", M::Monitoring, {0, 1, 0}, {}},
        {"saving accepted 1/0x10", M::Saving, {2, 1, 0x10}, {.accepted = true, .highlight = true}},
        {"saving accepted 2/2", M::Saving, {2, 2, 2}, {.accepted = true, .highlight = true}},
        {"saving other event", M::Saving, {2, 1, 0}, {}},
        {"saving ignores remotes", M::Saving, {5, 1, 0}, {}},
        {"erasing 0x1F goes on", M::Erasing, {0x1F, 0, 0}, {}},
        {"erasing 0x20 done", M::Erasing, {0x20, 0, 0}, {.eraseDone = true}},
        {"erasing ignores remotes", M::Erasing, {5, 1, 0}, {}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RfReportOutcome got = judgeRfReport(c.mode, c.report);
        EXPECT_EQ(got.accepted, c.expected.accepted);
        EXPECT_EQ(got.eraseDone, c.expected.eraseDone);
        EXPECT_EQ(got.heard, c.expected.heard);
        EXPECT_EQ(got.joker, c.expected.joker);
        EXPECT_EQ(got.remote, c.expected.remote);
        EXPECT_EQ(got.showText, c.expected.showText);
        EXPECT_EQ(got.highlight, c.expected.highlight);
    }
}

}  // namespace
