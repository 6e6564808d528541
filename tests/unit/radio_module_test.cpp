// The fitted module's bus scan records and the RF module's radio reports.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/radio/radio_module.h"
#include "core/radio/rf_report.h"
#include "support/case_names.h"

namespace {

// Byte 0 holds the data length plus one, byte 1 the code, then the data and a trailing byte, and
// count covers them all; code 1 with data {0x80, 1} gives 03 01 80 01 5A and count 5.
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

// Appends one 12-byte scan record: the 8 ID bytes followed by four zero bytes.
void addRecord(std::vector<uint8_t>& data, const OnewireId& id)
{
    data.insert(data.end(), id.begin(), id.end());
    data.insert(data.end(), {0, 0, 0, 0});
}

// These three IDs differ in their first byte; findModuleRecord must pass over kSensor's record and
// report kRf or kBle.
const OnewireId kSensor{0x28, 1, 2, 3, 4, 5, 6, 0x77};
const OnewireId kRf{0xA0, 0x91, 0x3C, 0x5E, 0x0B, 0, 0, 0x42};
const OnewireId kBle{0xA1, 9, 8, 7, 6, 5, 4, 0x33};

TEST(BusScan, FirstModuleRecordAfterOtherDevices)
{
    // The data opens with 0x80 and the number of records that follow, here 3.
    std::vector<uint8_t> data{0x80, 3};
    addRecord(data, kSensor);
    addRecord(data, kRf);
    addRecord(data, kBle);
    // With both module IDs present, the first in the frame, kRf, is reported.
    EXPECT_EQ(findModuleRecord(frame(1, data)), kRf);

    std::vector<uint8_t> ble{0x80, 1};
    addRecord(ble, kBle);
    EXPECT_EQ(findModuleRecord(frame(1, ble)), kBle);
}

TEST(BusScan, NothingOutsideWholeRecords)
{
    std::vector<uint8_t> onlySensor{0x80, 1};
    addRecord(onlySensor, kSensor);
    // A sensor record alone gives nothing.
    EXPECT_FALSE(findModuleRecord(frame(1, onlySensor)));

    // A module ID cut short by the end of the frame is not a record.
    std::vector<uint8_t> cut{0x80, 2};
    addRecord(cut, kSensor);
    // kRf without its last byte, so the second record ends before its ID is whole.
    cut.insert(cut.end(), kRf.begin(), kRf.end() - 1);
    EXPECT_FALSE(findModuleRecord(frame(1, cut)));

    // A checksum that happens to read 0xA0 where the next record would start.
    Response checksum = frame(1, onlySensor);
    // The frame's last byte, outside the data, is set to kRf's first byte right where a second
    // record would begin; it must not be read as one.
    checksum.bytes[checksum.count - 1] = 0xA0;
    EXPECT_FALSE(findModuleRecord(checksum));

    std::vector<uint8_t> module{0x80, 1};
    addRecord(module, kRf);
    // Only code 1 frames hold scan records: code 6 with a whole module record gives nothing, and
    // so does a record count of zero.
    EXPECT_FALSE(findModuleRecord(frame(6, module)));
    EXPECT_FALSE(findModuleRecord(frame(1, {0x80, 0})));
}

// The last record, after a sensor's, ends with `unusedKept` of its 4 unused
// bytes, or with only `idBytes` of its ID; the checksum follows.
struct LastRecordCase {
    const char* name;
    size_t idBytes;
    size_t unusedKept;
    bool found;
};

void PrintTo(const LastRecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class BusScanLastRecord : public testing::TestWithParam<LastRecordCase> {};

TEST_P(BusScanLastRecord, CountsWhenItsIdLiesBeforeTheChecksum)
{
    const LastRecordCase& c = GetParam();
    // The sensor's whole record, then idBytes of kBle and unusedKept zero bytes in place of its
    // four unused bytes.
    std::vector<uint8_t> data{0x80, 2};
    addRecord(data, kSensor);
    data.insert(data.end(), kBle.begin(), kBle.begin() + static_cast<long>(c.idBytes));
    data.insert(data.end(), c.unusedKept, 0);
    const std::optional<OnewireId> found = findModuleRecord(frame(1, data));
    if (c.found) {
        EXPECT_EQ(found, kBle);
    } else {
        EXPECT_FALSE(found);
    }
}

// A record counts once all 8 ID bytes lie before the checksum, with or without its unused bytes; 7
// ID bytes or fewer do not count.
const LastRecordCase kLastRecords[] = {
    {"the whole record", 8, 4, true},
    {"three unused bytes", 8, 3, true},
    {"one unused byte", 8, 1, true},
    {"the ID without its unused bytes", 8, 0, true},
    {"seven ID bytes", 7, 0, false},
    {"only the family code", 1, 0, false},
};

// The lambda names each generated case after its row's name.
INSTANTIATE_TEST_SUITE_P(BusScan, BusScanLastRecord, testing::ValuesIn(kLastRecords),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(RadioLink, CommandBytes)
{
    // The command is the mode byte, a second byte, then eight ID bytes; kNoModuleId fills the ID
    // with 0xFF, as the expected bytes show.
    const RadioLinkCommand detect = radioLinkCommand(0x30, 0x00, kNoModuleId);
    EXPECT_EQ(std::vector<uint8_t>(detect.begin(), detect.end()),
              (std::vector<uint8_t>{0x30, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    const RadioLinkCommand saving = radioLinkCommand(rfModeByte(RfMode::Saving, 1), 0x00, kRf);
    // Saving for the first transmitter gives 0x81, and bytes 2 to 9 carry kRf unchanged.
    EXPECT_EQ(saving[0], 0x81);
    EXPECT_EQ(std::vector<uint8_t>(saving.begin() + 2, saving.end()), std::vector<uint8_t>(kRf.begin(), kRf.end()));
    // The ID is shown as upper-case hex, two digits per byte, in array order.
    EXPECT_EQ(onewireIdText(kRf), "A0913C5E0B000042");
}

struct ModeByteCase {
    const char* name;
    RfMode mode;
    int remoteNumber;
    uint8_t expected;
};

void PrintTo(const ModeByteCase& c, std::ostream* out)
{
    *out << c.name;
}

class RadioLinkModeByte : public testing::TestWithParam<ModeByteCase> {};

TEST_P(RadioLinkModeByte, FollowsTheRun)
{
    const ModeByteCase& c = GetParam();
    // Monitoring gives 0x00 whatever the number; saving passes 2 to 127 through, turns 1 into 0x81
    // and holds anything above 127 at 0x7F, clear of erasing's 0x80, the first transmitter's 0x81
    // and monitoring's 0x00.
    EXPECT_EQ(rfModeByte(c.mode, c.remoteNumber), c.expected);
}

// The byte carries a transmitter number up to 0x7F; above it lie the erase
// code and the first transmitter's code, and past 0xFF monitoring.
const ModeByteCase kModeBytes[] = {
    {"monitoring", RfMode::Monitoring, 3, 0x00},
    {"first transmitter", RfMode::Saving, 1, 0x81},
    {"second transmitter", RfMode::Saving, 2, 0x02},
    {"third transmitter", RfMode::Saving, 3, 0x03},
    {"erasing", RfMode::Erasing, 1, 0x80},
    {"transmitter 127", RfMode::Saving, 127, 0x7F},
    {"transmitter 128 is not the erase code", RfMode::Saving, 128, 0x7F},
    {"transmitter 129 is not the first transmitter", RfMode::Saving, 129, 0x7F},
    {"transmitter 256 is not monitoring", RfMode::Saving, 256, 0x7F},
};

INSTANTIATE_TEST_SUITE_P(RadioLink, RadioLinkModeByte, testing::ValuesIn(kModeBytes),
                         [](const auto& info) { return caseName(info.param.name); });

struct NextNumberCase {
    const char* name;
    int taught;
    int next;
};

void PrintTo(const NextNumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class RfNextRemoteNumber : public testing::TestWithParam<NextNumberCase> {};

TEST_P(RfNextRemoteNumber, StopsAtTheLastTheCommandCarries)
{
    // The next number is one past the last taught but never past 127: 126 gives 127, and 127 or
    // 200 give 127.
    EXPECT_EQ(nextRemoteNumber(GetParam().taught), GetParam().next);
}

const NextNumberCase kNextNumbers[] = {
    {"after the first", 1, 2},
    {"after 126", 126, 127},
    {"after 127", 127, 127},
    {"from past the last", 200, 127},
};

INSTANTIATE_TEST_SUITE_P(RfSaving, RfNextRemoteNumber, testing::ValuesIn(kNextNumbers),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(RfReports, OnlyCodeOneWithSevenBytes)
{
    // Only a code-1 frame with exactly four data bytes, seven bytes with length, code and trailing
    // byte, is a report; three or five data bytes, or code 9, are not.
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
    // Each report holds three values. In monitoring, a first value of 0 or a second of 3 means
    // nothing; 0x13 and 0x30 count as a joker, remote 5 is shown and remote 40 is heard but not
    // shown. Saving accepts only a first value of 2 with third 0x10 or 2, and erasing is done at
    // 0x20 but not 0x1F.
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
        // The fields are compared one by one so that a failure names the field that differs.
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
