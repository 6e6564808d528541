// The pure side of the live monitors: the signal table and its bits, the
// diagnostic values with their good ranges and texts, the alarm memory's
// replies and cause texts.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/i18n/language.h"
#include "core/monitors/alarm_memory.h"
#include "core/monitors/diagnostics_values.h"
#include "core/monitors/signal_table.h"
#include "support/case_names.h"
#include "support/comma_locale.h"

namespace {

// Switches the current language the same way a --lang option does, so alarm texts come out in that
// language.
void useLanguage(const char* code)
{
    const char* argv[] = {"kvprog", "--lang", code, nullptr};
    chooseLanguage(3, argv, "", std::nullopt);
}

// ---- signals ----

TEST(SignalTable, LandmarkEntriesSitInTheirSlots)
{
    // A row lost or doubled anywhere shifts every later slot: check across the table.
    struct Case {
        // The name and colour a slot must hold; colours are 0xRRGGBB, as the widening test below
        // shows.
        int signal;
        const char* name;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, "LOCK", 0xCD0000},
        {7, "LOCKwoTRUNK_STATE", 0xEE9A49},
        {15, "DOOR/TRUNK/BONNET", 0x7FFFD4},
        {24, "SEND_LOCK", 0xFF7256},
        {26, "SEND_UNLOCK_ALL", 0xEE6A50},
        {33, "PA_button/ultrasonic", 0xCDB5CD},
        {39, "EXT_SENSOR2", 0xCDCD00},
        {40, "OUT_IMMORELAY_(pin12)", 0xFFFACD},
        {48, "AI0_(pin9)", 0xBBFFFF},
        {55, "DI5_(pin5)", 0x53868B},
        {60, "RMT_JOKER_BUTTON", 0x00CD66},
        {68, "AUX_INPUT-", 0x98F5FF},
        {71, "AUTO-START_mode", 0x53868B},
        {75, "DOOR_(switch)", 0x90EE90},
        {79, "STATUS2-", 0x1E90FF},
    };
    // Rows spread from 0 to 79 catch a lost or doubled row anywhere before them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        EXPECT_STREQ(signalInfo(c.signal).name, c.name);
        EXPECT_EQ(signalInfo(c.signal).colour, c.colour);
    }
}

TEST(SignalTable, NamelessSlotsAreExactlyTheDevicesUnnamedBits)
{
    // These slots have empty names; signalInfo also gives an empty name outside the table, at -1
    // and kSignalCount.
    const std::set<int> expected{25, 28, 30, 31, 44, 45, 46, 47, 49, 52, 54, 59, 69, 70, 72, 73, 74};
    std::set<int> nameless;
    for (int signal = 0; signal < kSignalCount; ++signal)
        if (std::strlen(signalInfo(signal).name) == 0)
            nameless.insert(signal);
    EXPECT_EQ(nameless, expected);
    EXPECT_STREQ(signalInfo(-1).name, "");
    EXPECT_STREQ(signalInfo(kSignalCount).name, "");
}

TEST(SignalBits, LeastSignificantBitFirstInByteOrder)
{
    // Signal s is bit s % 8 of byte s / 8: 0x01 in byte 0 is signal 0, and 0x80 in byte 9 is 9 * 8
    // + 7 = 79.
    const uint8_t status[kSignalStatusBytes] = {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
    std::vector<int> set;
    // Signals from -8 to kSignalCount + 7 are asked, and those outside the table report unset.
    for (int signal = -8; signal < kSignalCount + 8; ++signal)
        if (signalBitSet(status, signal))
            set.push_back(signal);
    EXPECT_EQ(set, (std::vector<int>{0, 79}));

    // 0x02 in byte 1 is 1 * 8 + 1 = 9 and 0x10 in byte 3 is 3 * 8 + 4 = 28; their neighbours 8 and
    // 29 stay clear.
    const uint8_t one[kSignalStatusBytes] = {0, 0x02, 0, 0x10, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(signalBitSet(one, 9));
    EXPECT_TRUE(signalBitSet(one, 28));
    EXPECT_FALSE(signalBitSet(one, 8));
    EXPECT_FALSE(signalBitSet(one, 29));
}

TEST(SignalColours, EachChannelTimes257)
{
    struct Case {
        uint32_t rgb;
        Colour16 expected;
    };
    const Case cases[] = {
        {0xCD0000, {0xCDCD, 0, 0}},
        {0x1E90FF, {0x1E1E, 0x9090, 0xFFFF}},
        {0x000000, {0, 0, 0}},
        {0xFFFFFF, {0xFFFF, 0xFFFF, 0xFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        // Multiplying by 257 copies the byte into both halves: 0xCD * 257 = 0xCDCD, and 0xFF gives
        // 0xFFFF.
        const Colour16 got = widenColour(c.rgb);
        EXPECT_EQ(got.red, c.expected.red);
        EXPECT_EQ(got.green, c.expected.green);
        EXPECT_EQ(got.blue, c.expected.blue);
    }
}

// ---- diagnostics ----

struct RangeCase {
    // Label of the predicate under test, also used to build the case name.
    const char* what;
    bool (*good)(uint8_t);
    uint8_t value;
    bool expected;
};

// Lets gtest print a failing case as its label and value.
void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.what << " " << int(c.value);
}

class DiagnosticRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(DiagnosticRanges, GreenOnlyInsideTheGoodRange)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(c.good(c.value), c.expected) << c.what << " " << int(c.value);
}

// Each predicate is checked on both sides of its edges: registration is good at 1 and 255 but not
// 0, CSQ at 19, 31, 98 and 100 but not 0, 18 or 99, HDOP at 1 and 34 but not 0, 35 or 255.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, DiagnosticRanges,
    testing::Values(RangeCase{"registered", gsmRegistrationGood, 0, false},
                    RangeCase{"registered", gsmRegistrationGood, 1, true},
                    RangeCase{"registered", gsmRegistrationGood, 255, true},
                    RangeCase{"csq", gsmCsqGood, 0, false}, RangeCase{"csq", gsmCsqGood, 18, false},
                    RangeCase{"csq", gsmCsqGood, 19, true}, RangeCase{"csq", gsmCsqGood, 31, true},
                    RangeCase{"csq", gsmCsqGood, 98, true}, RangeCase{"csq", gsmCsqGood, 99, false},
                    RangeCase{"csq", gsmCsqGood, 100, true}, RangeCase{"hdop", gpsHdopGood, 0, false},
                    RangeCase{"hdop", gpsHdopGood, 1, true}, RangeCase{"hdop", gpsHdopGood, 34, true},
                    RangeCase{"hdop", gpsHdopGood, 35, false}, RangeCase{"hdop", gpsHdopGood, 255, false}),
    [](const auto& info) { return caseName(info.param.what) + std::to_string(info.param.value); });

TEST(DiagnosticFrame, DecodesLittleEndianFloats)
{
    // 21.0122 = 0x41A818FC, 52.2297 = 0x4250EB36, 12.345 = 0x4145851F
    const uint8_t data[kDiagnosticsBytes] = {1,    23,   9,    0x77, 0xFC, 0x18, 0xA8, 0x41,
                                             0x36, 0xEB, 0x50, 0x42, 0x1F, 0x85, 0x45, 0x41};
    // The layout checked here: bytes 0 to 2 are GSM registration, CSQ and HDOP, then from byte 4
    // come three little-endian floats, longitude, latitude and supply voltage; byte 3 is not
    // checked.
    DiagnosticReadings v;
    ASSERT_TRUE(decodeDiagnostics(data, sizeof data, v));
    EXPECT_EQ(v.gsmRegistered, 1);
    EXPECT_EQ(v.gsmCsq, 23);
    EXPECT_EQ(v.gpsHdop, 9);
    // Six decimals show the float as stored: 21.0122 comes back as 21.012199.
    EXPECT_EQ(coordinateText(v.longitude), "21.012199");
    EXPECT_EQ(coordinateText(v.latitude), "52.229698");
    // Two decimals round 12.345f, stored just above 12.345, up to 12.35.
    EXPECT_EQ(voltageText(v.supplyVoltage), "12.35");
}

TEST(DiagnosticFrame, ShortFrameIsNotReadPastItsEnd)
{
    const uint8_t data[kDiagnosticsBytes] = {1, 23, 9};
    DiagnosticReadings v;
    v.gsmCsq = 77;
    // A frame one byte short and a null pointer with length 0 are both refused, and the readings
    // keep their earlier values.
    EXPECT_FALSE(decodeDiagnostics(data, kDiagnosticsBytes - 1, v));
    EXPECT_FALSE(decodeDiagnostics(nullptr, 0, v));
    EXPECT_EQ(v.gsmCsq, 77);
}

TEST(DiagnosticText, PrintfFormats)
{
    struct Case {
        float value;
        const char* voltage;
        const char* coordinate;
    };
    // Voltages get two decimals and coordinates six; 123.456f shows its float error at the sixth
    // decimal.
    const Case cases[] = {
        {12.345f, "12.35", "12.345000"},
        {0.0f, "0.00", "0.000000"},
        {5.5f, "5.50", "5.500000"},
        {-1.25f, "-1.25", "-1.250000"},
        {123.456f, "123.46", "123.456001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voltage);
        EXPECT_EQ(voltageText(c.value), c.voltage);
        EXPECT_EQ(coordinateText(c.value), c.coordinate);
    }
    // Single bytes print as plain unsigned decimals.
    EXPECT_EQ(diagnosticByteText(0), "0");
    EXPECT_EQ(diagnosticByteText(255), "255");
}

// The device's numbers read the same under a locale whose decimal point is a
// comma (the toolkit sets LC_NUMERIC from the environment at start).
struct LocaleTextCase {
    // Case name, the float, and the two texts expected whatever the numeric locale.
    const char* name;
    float value;
    const char* voltage;
    const char* coordinate;
};

class DiagnosticTextUnderACommaLocale : public testing::TestWithParam<LocaleTextCase> {};

TEST_P(DiagnosticTextUnderACommaLocale, KeepsThePointAndThePrintfShape)
{
    // Tries to set a locale whose decimal point is a comma; when none can be set the test still
    // runs and only prints a note.
    const CommaNumericLocale comma;
    if (!CommaNumericLocale::commaInForce())
        std::cout << "note: no locale with a decimal comma could be set; the texts are checked as they are\n";
    // The decimal point must stay a point while the comma locale is in force.
    EXPECT_EQ(voltageText(GetParam().value), GetParam().voltage);
    EXPECT_EQ(coordinateText(GetParam().value), GetParam().coordinate);
}

// The extremes show the texts are never cut short: the largest float prints all 39 integer digits,
// and NaN and infinity keep their short spellings.
INSTANTIATE_TEST_SUITE_P(
    Values, DiagnosticTextUnderACommaLocale,
    testing::Values(
        LocaleTextCase{"supply voltage rounded up", 12.345f, "12.35", "12.345000"},
        LocaleTextCase{"negative coordinate", -3.5f, "-3.50", "-3.500000"},
        LocaleTextCase{"zero", 0.0f, "0.00", "0.000000"},
        LocaleTextCase{"float noise shown as printf shows it", 123.456f, "123.46", "123.456001"},
        LocaleTextCase{"largest float written out whole", std::numeric_limits<float>::max(),
                       "340282346638528859811704183484516925440.00",
                       "340282346638528859811704183484516925440.000000"},
        LocaleTextCase{"not a number", std::numeric_limits<float>::quiet_NaN(), "nan", "nan"},
        LocaleTextCase{"negative infinity", -std::numeric_limits<float>::infinity(), "-inf", "-inf"}),
    [](const testing::TestParamInfo<LocaleTextCase>& info) { return caseName(info.param.name); });

// ---- alarm memory ----

TEST(AlarmMemory, CauseTexts)
{
    useLanguage("en");
    // Cause 0 reads as "---", known causes have their own texts, and 21 and 255 fall back to a
    // numbered text.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "---"},
        {1, "FL door"},
        {2, "FR door"},
        {5, "trunk"},
        {9, "ACC"},
        {10, "ignition"},
        {11, "ignition (additional input)"},
        {19, "geofence function"},
        {20, "programmer connected"},
        {21, "Alarm no 21"},
        {255, "Alarm no 255"},
    };
    for (const auto& [cause, text] : cases) {
        SCOPED_TRACE(int(cause));
        EXPECT_EQ(alarmCauseText(cause), text);
    }
    useLanguage("pl");
    // The numbered fallback follows the current language.
    EXPECT_EQ(alarmCauseText(42), "Alarm nr 42");
    // English is put back because the current language is shared with later tests.
    useLanguage("en");
}

TEST(AlarmMemory, RepliesThatCarryTheCauses)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        bool taken;
    };
    // Only a reply whose first byte is 0x80 and that holds three cause bytes after its two leading
    // bytes is taken; anything shorter or starting otherwise is refused.
    const Case cases[] = {
        {"echo 0x80, three causes", {0x80, 0x03, 1, 0, 20}, true},
        {"another block", {0x81, 0x03, 1, 0, 20}, false},
        {"a configuration block", {0x00, 0x09, 1, 0, 20, 0, 0, 0, 0, 0, 0}, false},
        {"cut after two causes", {0x80, 0x03, 1, 0}, false},
        {"only the echo", {0x80, 0x03}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 9, 9, 9 shows that a refused reply leaves the causes untouched.
        AlarmCauses causes{9, 9, 9};
        EXPECT_EQ(alarmCausesFromReply(c.data.data(), c.data.size(), causes), c.taken);
        EXPECT_EQ(causes, c.taken ? (AlarmCauses{1, 0, 20}) : (AlarmCauses{9, 9, 9}));
    }
}

TEST(AlarmMemory, ReadOnEveryEighthRefreshAcrossTheWrap)
{
    // The read is due on counters divisible by 8.
    std::vector<uint32_t> due;
    for (uint32_t counter = 0; counter < 20; ++counter)
        if (alarmReadDue(counter))
            due.push_back(counter);
    EXPECT_EQ(due, (std::vector<uint32_t>{0, 8, 16}));
    // 0xFFFFFFF8 is divisible by 8 and so due; since 2^32 is too, the next due counter after the
    // wrap is 0, keeping the spacing at 8.
    EXPECT_TRUE(alarmReadDue(0xFFFFFFF8u));
    EXPECT_FALSE(alarmReadDue(0xFFFFFFFFu));
}

}  // namespace
