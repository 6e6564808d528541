// The BLE module's replies as the module window reads them, the icon levels
// and the module name's checks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/radio/ble_devices.h"
#include "core/radio/tunnel_line.h"
#include "support/case_names.h"

namespace {

// An accepted reply line of `command`: echo, "e0", then the payload.
std::string reply(const char* echo, const std::string& payload)
{
    return std::string(echo) + "e0" + payload;
}

TEST(BleDeviceList, SummaryGivesStateCountAndCapacity)
{
    // The payload is read as three two-digit hex fields in order: 0xE7 is the state, 0x06 the
    // count and 0x0A the capacity.
    const auto s = parseDeviceSummary(reply("08", "E7060A").c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->state, 0xE7);
    EXPECT_EQ(s->count, 6);
    EXPECT_EQ(s->capacity, 10);
    EXPECT_TRUE(registrationRunning(reply("08", "E7060A").c_str()));
    EXPECT_FALSE(registrationRunning(reply("08", "00060A").c_str()));
}

TEST(BleDeviceList, MalformedSummariesAreRefused)
{
    // The payloads are empty, one digit short, non-hex, and lowercase hex in the last field, so
    // only uppercase hex digits are accepted.
    for (const char* payload : {"", "00060", "0006ZZ", "00060a"}) {
        SCOPED_TRACE(payload);
        EXPECT_FALSE(parseDeviceSummary(reply("08", payload).c_str()));
    }
}

TEST(BleDeviceList, RowsNeverExceedTheWindow)
{
    EXPECT_EQ(rowsToFill(0), 0);
    EXPECT_EQ(rowsToFill(5), 5);
    EXPECT_EQ(rowsToFill(10), 10);
    // A count above the window, here 0xFF, is capped at kDeviceRows, and a negative count gives
    // zero rows.
    EXPECT_EQ(rowsToFill(0xFF), kDeviceRows);
    EXPECT_EQ(rowsToFill(-1), 0);
}

// One table row: the tick counter, whether registration runs, the device count, and the work
// expected from tickWork.
struct TickCase {
    const char* name;
    unsigned counter;
    bool registering;
    int deviceCount;
    TickWork work;
};

// Case names show that the phase is the counter modulo 8. For example, 8 and 16 are phase 0, 10 is
// phase 2, and 0xFFFFFFFA ends in binary 010, so it is phase 2 as well. Phase 0 reads status even
// with no devices, or polls registration while registering. Phase 2 reads activity only when there
// are devices and no registration. All other phases do nothing.
const TickCase kTicks[] = {
    {"status in phase 0", 8, false, 3, TickWork::ReadStatus},
    {"status in phase 0 without devices", 16, false, 0, TickWork::ReadStatus},
    {"activity in phase 2", 10, false, 3, TickWork::ReadActivity},
    {"no activity without devices", 10, false, 0, TickWork::Nothing},
    {"nothing in phase 1", 9, false, 3, TickWork::Nothing},
    {"nothing in phase 4", 12, false, 3, TickWork::Nothing},
    {"nothing in phase 7", 15, false, 3, TickWork::Nothing},
    {"registration poll in phase 0", 8, true, 3, TickWork::PollRegistration},
    {"no activity while registering", 10, true, 3, TickWork::Nothing},
    {"the counter wraps on in phase", 0xFFFFFFFAu, false, 3, TickWork::ReadActivity},
};

// Google Test prints a parameter with PrintTo in failure output, so a failing row shows its
// description.
void PrintTo(const TickCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleTick : public testing::TestWithParam<TickCase> {};

TEST_P(BleModuleTick, OneCommandInPhaseZeroOrTwo)
{
    const TickCase& c = GetParam();
    EXPECT_EQ(tickWork(c.counter, c.registering, c.deviceCount), c.work);
}

// caseName turns each row's description into the generated test's name.
INSTANTIATE_TEST_SUITE_P(Phase, BleModuleTick, testing::ValuesIn(kTicks),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(BleDeviceList, RecordGivesVariantTypeAndName)
{
    // From "030201Pixel 7", variant comes from the second hex pair and type from the third, and
    // the name is the rest of the line. The first pair is not checked here.
    const auto r = parseDeviceRecord(reply("07", "030201Pixel 7").c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->variant, 2);
    EXPECT_EQ(r->type, 1);
    EXPECT_EQ(r->name, "Pixel 7");
    const auto unnamed = parseDeviceRecord(reply("07", "000004").c_str());
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->name, "");
    // Two pairs with no third are refused, and so is a non-hex digit in the second pair.
    EXPECT_FALSE(parseDeviceRecord(reply("07", "0000").c_str()));
    EXPECT_FALSE(parseDeviceRecord(reply("07", "00G004x").c_str()));
}

// One row: a device type and variant, the button count expected for that type, and the icon
// expected for the pair.
struct TypeCase {
    int type;
    int variant;
    int buttons;
    TypeIcon icon;
};

void PrintTo(const TypeCase& c, std::ostream* out)
{
    *out << "type " << c.type << ", variant " << c.variant;
}

class BleDeviceTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(BleDeviceTypes, ButtonsAndIcon)
{
    const TypeCase& c = GetParam();
    EXPECT_EQ(buttonCount(c.type), c.buttons);
    EXPECT_EQ(typeIcon(c.type, c.variant), c.icon);
}

// Only type 1 is tried with several variants, and its icon depends on the variant: 2, 3 or other.
// Types 2, 3 and 4 each have their own icon and button count. Types 0, 9 and 0xFF give the unknown
// icon and five buttons.
INSTANTIATE_TEST_SUITE_P(AllTypes, BleDeviceTypes,
                         testing::Values(TypeCase{1, 2, 2, TypeIcon::Android}, TypeCase{1, 3, 2, TypeIcon::Apple},
                                         TypeCase{1, 0, 2, TypeIcon::Unknown}, TypeCase{2, 0, 1, TypeIcon::Joker},
                                         TypeCase{3, 2, 2, TypeIcon::Remote}, TypeCase{4, 0, 0, TypeIcon::Speaker},
                                         TypeCase{0, 0, 5, TypeIcon::Unknown}, TypeCase{9, 2, 5, TypeIcon::Unknown},
                                         TypeCase{0xFF, 3, 5, TypeIcon::Unknown}),
                         [](const auto& info) {
                             // The names are built from the numbers, for example "Type1Variant2",
                             // because a row has no description of its own.
                             return "Type" + std::to_string(info.param.type) + "Variant" +
                                    std::to_string(info.param.variant);
                         });

TEST(BleLevels, BatteryBounds)
{
    // Each level boundary is checked on both sides. For example, 1424 is level 0 and 1425 is level
    // 1, and every value from 1590 up to 0xFFFF is level 5.
    const std::pair<int, int> cases[] = {{0, 0},    {1424, 0}, {1425, 1}, {1486, 1}, {1487, 2}, {1532, 2},
                                         {1533, 3}, {1566, 3}, {1567, 4}, {1589, 4}, {1590, 5}, {0xFFFF, 5}};
    for (const auto& [value, level] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(batteryLevel(value), level);
    }
}

TEST(BleLevels, SignalBounds)
{
    // The signal steps up at 10, 30, 50 and 70, and anything above that, up to 255, stays at level
    // 4.
    const std::pair<int, int> cases[] = {{0, 0}, {9, 0},  {10, 1}, {29, 1},  {30, 2},
                                         {49, 2}, {50, 3}, {69, 3}, {70, 4}, {255, 4}};
    for (const auto& [value, level] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(signalLevel(value), level);
    }
}

TEST(BleActivity, FieldsComeFromTheirDigits)
{
    // pressed 02, alternate 00, index 03, unused 7F, battery 0x0636, unused word, signal 0x45
    const auto a = parseActivity(reply("15", "0200037F0636ABCD45").c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pressed, 2);
    EXPECT_EQ(a->alternate, 0);
    EXPECT_EQ(a->index, 3);
    EXPECT_EQ(a->battery, 0x636);
    EXPECT_EQ(a->signal, 0x45);
    // Seventeen hex digits, one short, are refused, and so is a blank inside the battery field.
    EXPECT_FALSE(parseActivity(reply("15", "0200037F0636ABCD4").c_str()));
    EXPECT_FALSE(parseActivity(reply("15", "0200037F06 6ABCD45").c_str()));
}

TEST(BleActivity, StatusBitsMapToRows)
{
    // Character 11 holds rows 0..3, character 10 rows 4..7.
    const auto bits = parseStatusRows(reply("02", "00000095").c_str());
    ASSERT_TRUE(bits);
    // The last two digits form the row bits as one plain hex byte: "95" gives 0x95 and "F1" gives
    // 0xF1.
    EXPECT_EQ(*bits, 0x95u);
    EXPECT_EQ(*parseStatusRows(reply("02", "000000F1").c_str()), 0xF1u);
    EXPECT_FALSE(parseStatusRows(reply("02", "0000009").c_str()));
    EXPECT_FALSE(parseStatusRows(reply("02", "000000x1").c_str()));
}

// One press case: the button index, the bit mask of pressed buttons, the alternate value, and the
// expected state and note.
struct PressCase {
    const char* what;
    int button;
    int pressed;
    int alternate;
    ButtonState state;
    PressNote note;
};

void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.what;
}

class BleButtonPresses : public testing::TestWithParam<PressCase> {};

TEST_P(BleButtonPresses, StateAndNote)
{
    const PressCase& c = GetParam();
    const ButtonView view = buttonView(c.button, c.pressed, c.alternate);
    EXPECT_EQ(view.state, c.state);
    EXPECT_EQ(view.note, c.note);
}

// Across these cases, button n counts as pressed when bit n of the mask is set. Bit 7 also presses
// button 0, but with an empty note. A non-zero alternate turns a press into PressedAlternate with
// an empty note. Plain presses of buttons 0 and 1 carry the lock notes, and button 7 stays idle
// even with every bit set.
INSTANTIATE_TEST_SUITE_P(
    Cases, BleButtonPresses,
    testing::Values(PressCase{"Idle", 0, 0, 0, ButtonState::Idle, PressNote::Untouched},
                    PressCase{"OtherButtonPressed", 0, 0x02, 0, ButtonState::Idle, PressNote::Untouched},
                    PressCase{"UnlockOpens", 0, 0x01, 0, ButtonState::Pressed, PressNote::LockOpening},
                    PressCase{"LockCloses", 1, 0x02, 0, ButtonState::Pressed, PressNote::LockClosing},
                    PressCase{"Bit7PressesButton0Quietly", 0, 0x80, 0, ButtonState::Pressed, PressNote::Empty},
                    PressCase{"Bit7LeavesButton1", 1, 0x80, 0, ButtonState::Idle, PressNote::Untouched},
                    PressCase{"Alternate", 0, 0x01, 1, ButtonState::PressedAlternate, PressNote::Empty},
                    PressCase{"AlternateLock", 1, 0x02, 5, ButtonState::PressedAlternate, PressNote::Empty},
                    PressCase{"Bell", 2, 0x04, 0, ButtonState::Pressed, PressNote::Empty},
                    PressCase{"OutsideTheRow", 7, 0xFF, 0, ButtonState::Idle, PressNote::Untouched}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.what); });

TEST(BleModuleName, TrailingBlanksGo)
{
    // Only trailing blanks are removed: a leading blank stays, and an all-blank name becomes
    // empty.
    EXPECT_EQ(trimmedName(reply("06", "My car   ").c_str()), "My car");
    EXPECT_EQ(trimmedName(reply("06", " lead").c_str()), " lead");
    EXPECT_EQ(trimmedName(reply("06", "   ").c_str()), "");
    // The limit "14" is read as hex, giving 20. A single digit is refused.
    EXPECT_EQ(*parseNameLimit(reply("06", "14").c_str()), 20);
    EXPECT_FALSE(parseNameLimit(reply("06", "1").c_str()));
}

TEST(BleModuleName, LengthChecks)
{
    EXPECT_EQ(checkModuleName("", 20), NameCheck::Empty);
    EXPECT_EQ(checkModuleName(std::string(20, 'a'), 20), NameCheck::Ok);
    EXPECT_EQ(checkModuleName(std::string(21, 'a'), 20), NameCheck::TooLong);
    // Bytes count, not characters: "ż" is two.
    EXPECT_EQ(checkModuleName("\xC5\xBC" + std::string(19, 'a'), 20), NameCheck::TooLong);
    // A limit the module states above what one module write carries still
    // refuses a name whose line would not fit.
    EXPECT_EQ(checkModuleName(std::string(kMaxTunnelPayload - 2, 'a'), 0xFF), NameCheck::Ok);
    // With a stated limit of 0xFF, the cap comes from the write size instead. The two-digit length
    // prefix plus kMaxTunnelPayload - 2 name bytes just fills kMaxTunnelPayload, and one byte more
    // does not fit.
    EXPECT_EQ(checkModuleName(std::string(kMaxTunnelPayload - 1, 'a'), 0xFF), NameCheck::TooLong);
}

TEST(BleModuleName, SetNamePayload)
{
    // The payload is the name's byte count in two uppercase hex digits, then the name: "KV car"
    // has 6 bytes and 26 bytes give "1A".
    EXPECT_EQ(setNamePayload("KV car"), "06KV car");
    EXPECT_EQ(setNamePayload(std::string(26, 'x')), "1A" + std::string(26, 'x'));
}

}  // namespace
