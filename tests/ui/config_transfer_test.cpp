// "Read", "Default settings" and "Write" against the simulated device: the
// commands sent, the widgets and reference values they leave, the device's
// memory byte for byte, the checks before a write and the failures on the way.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "device/config/block_transfer.h"
#include "gui/config/page_handlers.h"
#include "support/case_names.h"
#include "support/config_pages_fixture.h"

namespace {

using ConfigTransfer = ConfigPagesTest;
using Bytes = std::vector<uint8_t>;

// Block command codes as the tests see them: a read and a write in the short form, the end of a
// write, and a read and a write in the long form.
constexpr uint8_t kRead = 0x05, kWrite = 0x06, kEnd = 0x09, kReadLong = 0x11, kWriteLong = 0x12;

// Builds a zero-padded field of `width` bytes, e.g. ("1234", 5) gives '1','2','3','4',0. The text
// must not be longer than `width`, since the copy writes past the field's end otherwise.
Bytes textField(const std::string& text, size_t width)
{
    Bytes field(width, 0);
    std::copy(text.begin(), text.end(), field.begin());
    return field;
}

// Takes `first` by value so it can append to it and return it; used to build the one block that
// holds phones 2 and 3 back to back.
Bytes joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The request bytes of a block exchange: [address - 512, length] or [high, low, length].
Bytes request(int address, int length, bool longForm)
{
    // The long form splits the address into two bytes: 950 gives {3, 182, length}. The short form
    // keeps only the offset from 512, so 548 with 16 gives {36, 16}, and only addresses 512 to 767
    // fit in its one byte.
    if (longForm)
        return {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(length)};
    return {static_cast<uint8_t>(address - 512), static_cast<uint8_t>(length)};
}

// The code and payload of one block command, which is all these tests compare.
struct Exchange {
    uint8_t code;
    Bytes data;
};

// Keeps the commands in the order blockCommands() returns them, so tests can check both the
// sequence and each payload.
std::vector<Exchange> exchanges()
{
    std::vector<Exchange> found;
    for (const SimCommand& c : blockCommands())
        found.push_back({c.code, c.data});
    return found;
}

struct FirmwareCase {
    int minor;
    bool longForm;  // of every read
    // Start addresses of the block holding phone 1 and of the block holding phones 2 and 3, which
    // follows it.
    int phone1Address, phones23Address;
    // Bytes per phone number field; the block for phones 2 and 3 is twice this long.
    size_t width;
    bool longPhoneWrites;  // the other blocks are always written in the short form
};
// On 4.28 both phone blocks lie inside the short window of 512 to 767; on 4.29 they lie beyond it,
// so only the long form can reach them.
const FirmwareCase kFirmwares[] = {
    {28, false, 564, 580, 16, false},  // 4.28 = 1052: short addressing, 16-byte numbers
    {29, true, 950, 970, 20, true},    // 4.29 = 1053: long addressing, 20-byte numbers beyond the window
};

// Lets gtest print a case as "4.28" or "4.29" in its failure messages instead of raw bytes.
void PrintTo(const FirmwareCase& c, std::ostream* out)
{
    *out << "4." << c.minor;
}

// Runs each test once per entry of kFirmwares, through the instantiation further down.
class ConfigTransferByFirmware : public ConfigPagesTest, public testing::WithParamInterface<FirmwareCase> {};

TEST_P(ConfigTransferByFirmware, ReadUsesTheFormOfTheFirmwareAndShowsEveryField)
{
    const FirmwareCase& f = GetParam();
    simAddDevice(firmware(f.minor));
    ASSERT_TRUE(connectNow());
    // An edit made before "Read": the test later expects the stored value and no mark, which
    // proves the read replaced it.
    choose(list(FieldId::OperatingMode), 0);
    // Drops the connect traffic so that only the read's commands are counted.
    simClearTraffic();

    click(button("Read"));
    EXPECT_EQ(messageText(), "Configuration read successfully.");

    // Address and length of each block, in the order they must be read. The last entry for the
    // phones spans two numbers.
    const int blocks[][2] = {{512, 9}, {524, 7}, {536, 9}, {548, 16}, {f.phone1Address, int(f.width)},
                             {f.phones23Address, int(2 * f.width)}, {710, 5}, {716, 5}};
    const std::vector<Exchange> sent = exchanges();
    // Asserted rather than expected, so the loop below never indexes past either array.
    ASSERT_EQ(sent.size(), std::size(blocks));
    for (size_t i = 0; i < sent.size(); ++i) {
        // Every read, including those of blocks below 768, uses the form that the firmware
        // chooses.
        EXPECT_EQ(sent[i].code, f.longForm ? kReadLong : kRead) << i;
        EXPECT_EQ(sent[i].data, request(blocks[i][0], blocks[i][1], f.longForm)) << i;
    }

    const SimStoredConfiguration& c = kSimStoredConfiguration;
    const std::pair<FieldId, int> lists[] = {
        {FieldId::OperatingMode, c.operatingMode},     {FieldId::GreyWireActiveSignal, c.greyWireSignal},
        {FieldId::HazardLightsMode, c.hazardLightsMode}, {FieldId::CanBusControl, c.canBusControl},
        {FieldId::AudibleConfirmation, c.audibleConfirmation}, {FieldId::PowerWindows, c.powerWindows},
        {FieldId::AntiHijack, c.antiHijack},           {FieldId::GreyWireMinLength, c.greyWireMinLength},
        {FieldId::AuxMode, c.auxMode},                 {FieldId::Immobiliser, c.immobiliser},
        {FieldId::Siren, c.siren},                     {FieldId::PowerSupplyStatus, c.powerSupplyStatus},
        {FieldId::ThresholdOption, c.thresholdOption}, {FieldId::SmsLanguage, c.smsLanguage},
    };
    for (const auto& [field, value] : lists) {
        // The key is streamed so that a failure names the field. Both the widget and the stored
        // reference must hold the value.
        EXPECT_EQ(chosen(list(field)), value) << fieldLayout(field).cfgKey;
        EXPECT_EQ(currentRecord().reference(field), value) << fieldLayout(field).cfgKey;
    }
    const std::pair<FieldId, int> pairs[] = {
        {FieldId::GpsModule, c.gpsModule},          {FieldId::Rearming, c.rearming},
        {FieldId::DisarmingByRemotes, c.disarmingByRemotes}, {FieldId::IgnitionStateSms, c.ignitionStateSms},
        {FieldId::SystemStateSms, c.systemStateSms}, {FieldId::DoorStateSms, c.doorStateSms},
        {FieldId::SmsForwarding, c.smsForwarding},
    };
    // yesNoIndex gives the chosen side of a yes/no pair.
    for (const auto& [field, value] : pairs)
        EXPECT_EQ(yesNoIndex(pair(field)), value) << fieldLayout(field).cfgKey;

    EXPECT_EQ(textOf(vehicles().can_level_entry), std::to_string(c.canLevel));
    EXPECT_EQ(selectedCarNumber(), c.carNumber);
    EXPECT_EQ(textOf(pages().ignore_code_entry), std::to_string(c.ignoreCode));
    EXPECT_EQ(textOf(pages().kvpin_entry), c.kvpin);
    EXPECT_EQ(currentRecord().reference(FieldId::Kvpin), std::stoi(c.kvpin));
    EXPECT_EQ(textOf(pages().threshold_entry), "12.5");
    EXPECT_EQ(textOf(pages().sim_pin_entry), c.simPin);
    // phone_count and voice_attempts are indexed by the stored count, so that button must be the
    // one that is on.
    EXPECT_TRUE(isOn(pages().phone_count[c.phoneCount]));
    EXPECT_TRUE(isOn(pages().voice_attempts[c.voiceCallAttempts]));
    const char* numbers[] = {c.phone1, c.phone2, c.phone3};
    for (size_t phone = 0; phone < 3; ++phone) {
        const PhoneEntryWidgets& w = pages().phones[phone];
        EXPECT_EQ(textOf(w.entry), numbers[phone]);
        EXPECT_EQ(currentRecord().phoneNumber(phone), numbers[phone]);
        // flagsA carries TEL in bits 0 to 2 and SMS in bits 3 to 5; flagsB carries AP in bits 0 to
        // 2. For phone 2 (index 1) that is TEL bit 1, SMS bit 4 and AP bit 1.
        EXPECT_EQ(isOn(w.tel), (c.flagsA >> phone & 1) != 0);
        EXPECT_EQ(isOn(w.sms), (c.flagsA >> (3 + phone) & 1) != 0);
        EXPECT_EQ(isOn(w.ap), (c.flagsB >> phone & 1) != 0);
    }
    // After a complete read the pages match their references, so neither the write label nor the
    // list mark is shown.
    EXPECT_FALSE(writeLabelRed());
    EXPECT_FALSE(listMarkShown(list(FieldId::OperatingMode)));
}

// Sets every field of both pages to values unlike the stored configuration.
void editEveryField()
{
    const std::pair<FieldId, int> lists[] = {
        {FieldId::OperatingMode, 4}, {FieldId::GreyWireActiveSignal, 3}, {FieldId::HazardLightsMode, 1},
        {FieldId::CanBusControl, 6}, {FieldId::AudibleConfirmation, 0}, {FieldId::PowerWindows, 1},
        {FieldId::AntiHijack, 3},    {FieldId::GreyWireMinLength, 4},    {FieldId::AuxMode, 15},
        {FieldId::Immobiliser, 3},   {FieldId::Siren, 0},                {FieldId::PowerSupplyStatus, 2},
        {FieldId::ThresholdOption, 1}, {FieldId::SmsLanguage, 6},
    };
    // Every value differs from the stored configuration, so each byte compared after the write
    // proves that field was taken from the page.
    for (const auto& [field, value] : lists)
        choose(fieldList(field), value);
    const std::pair<FieldId, int> pairs[] = {
        {FieldId::GpsModule, 0},        {FieldId::Rearming, 0},       {FieldId::DisarmingByRemotes, 1},
        {FieldId::IgnitionStateSms, 0}, {FieldId::SystemStateSms, 1}, {FieldId::DoorStateSms, 1},
        {FieldId::SmsForwarding, 0},
    };
    // A value of 1 clicks the pair's yes button, 0 its no button.
    for (const auto& [field, value] : pairs)
        click(value ? fieldPair(field)->yes : fieldPair(field)->no);

    // Acura TSX: CAN level 29, car number 190.
    choose(vehicleSectionWidgets().producer_list, 0);
    // Ignore code 200 reappears as the third byte of the second main block.
    setText(pageWidgets().ignore_code_entry, "200");
    // The leading zero is kept in the written text field, while the numeric reference becomes
    // 1234.
    setText(pageWidgets().kvpin_entry, "01234");
    // Three numbers: the first byte of the first GSM block.
    click(pageWidgets().phone_count[3]);
    click(pageWidgets().voice_attempts[2]);
    const PhoneEntryWidgets* phones = pageWidgets().phones.data();
    // AP first: while it is on, SMS cannot be switched off.
    setOn(phones[0].ap, false), setOn(phones[0].tel, true), setOn(phones[0].sms, false);
    setOn(phones[1].ap, false), setOn(phones[1].tel, false), setOn(phones[1].sms, true);
    setOn(phones[2].ap, true), setOn(phones[2].tel, true), setOn(phones[2].sms, false);  // stays on
    // Spaces and the tab are stripped on writing, which leaves "+48601234567".
    setText(phones[0].entry, "+48 601 234\t567");
    setText(phones[1].entry, "+4912345");
    // A lone "+" passes the number check and is written as it is.
    setText(phones[2].entry, "+");
    setText(pageWidgets().threshold_entry, "13.0");  // not used: the option is 24V
    setText(pageWidgets().sim_pin_entry, "9999");    // hidden: not written
}

TEST_P(ConfigTransferByFirmware, WriteStoresWhatThePagesShowByteForByte)
{
    const FirmwareCase& f = GetParam();
    simAddDevice(firmware(f.minor));
    ASSERT_TRUE(connectNow());
    editEveryField();
    // Guards that choosing the producer also filled the CAN level, since the written bytes depend
    // on it.
    ASSERT_EQ(textOf(vehicles().can_level_entry), "29");
    simClearTraffic();

    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");

    const Bytes main1 = {4, 28, 3, 1, 6, 0, 1, 3, 0};
    // The 200 here is the ignore code typed above.
    const Bytes main2 = {0, 1, 200, 4, 15, 3, 0};
    // TEL 1 and 3, SMS 2 and 3; AP 3; 22.0 V is raw 183.
    const Bytes gsm1 = {3, 0, 1, 1, 2, 0, 0x35, 183, 0x04};
    const Bytes kvpin = textField("01234", 16);
    const Bytes phone1 = textField("+48601234567", f.width);
    const Bytes phones23 = joined(textField("+4912345", f.width), textField("+", f.width));
    // 190 is the car number of the chosen vehicle.
    const Bytes gsm2 = {1, 6, 0x00, 190, 2};
    // One written block: where it goes, what it holds, and whether it is written in the long form.
    struct Block {
        int address;
        Bytes bytes;
        bool longWrite;
    };
    // Seven blocks; the SIM PIN block at 716 is missing because its row stays hidden. On 4.29 only
    // the two phone blocks use the long form.
    const Block blocks[] = {{512, main1, false},
                            {524, main2, false},
                            {536, gsm1, false},
                            {548, kvpin, false},
                            {f.phone1Address, phone1, f.longPhoneWrites},
                            {f.phones23Address, phones23, f.longPhoneWrites},
                            {710, gsm2, false}};
    // The address is streamed so that a failure names the block.
    for (const auto& [address, bytes, longWrite] : blocks)
        EXPECT_EQ(deviceMemory(address, bytes.size()), bytes) << address;
    EXPECT_EQ(deviceMemory(716, 5), textField("1234", 5));  // the SIM PIN row is hidden

    // Each block: its write, then the read-back in the same form; the end of the write last.
    std::vector<Exchange> expected;
    // A write carries the request header followed by the bytes; its read-back carries the same
    // header alone.
    for (const auto& [address, bytes, longWrite] : blocks) {
        expected.push_back(
            {longWrite ? kWriteLong : kWrite, joined(request(address, int(bytes.size()), longWrite), bytes)});
        expected.push_back({longWrite ? kReadLong : kRead, request(address, int(bytes.size()), longWrite)});
    }
    // The end of the write has no payload and comes once, after the last read-back.
    expected.push_back({kEnd, {}});
    const std::vector<Exchange> sent = exchanges();
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].code, expected[i].code) << i;
        EXPECT_EQ(sent[i].data, expected[i].data) << i;
    }
    // Reads wait out their time only where the device has nothing to say: at
    // each block's end of the drain, and at the receive attempt before the end.
    EXPECT_EQ(simEmptyReadCount(), int(std::size(blocks)) + 1);

    // The references are what was written, so nothing is marked.
    EXPECT_FALSE(writeLabelRed());
    // The numeric reference drops the leading zero of "01234".
    EXPECT_EQ(currentRecord().reference(FieldId::Kvpin), 1234);
    EXPECT_EQ(currentRecord().reference(FieldId::CarNumber), 190);
    EXPECT_EQ(currentRecord().phoneNumber(0), "+48601234567");
    EXPECT_EQ(textOf(pages().phones[0].entry), "+48 601 234\t567");  // the entry keeps what was typed
    // The entry's text still differs from the stripped number held as its reference, so its own
    // mark stays, although the write label is not red.
    EXPECT_TRUE(entryMarkShown(pages().phones[0].entry));
}

// The parameter says whether the SIM PIN row is revealed before "Write".
class SimPinRow : public ConfigPagesTest, public testing::WithParamInterface<bool> {};

TEST_P(SimPinRow, SimPinIsWrittenOnlyWhileRevealed)
{
    const bool revealed = GetParam();
    simAddDevice();
    ASSERT_TRUE(connectNow());
    if (revealed)
        revealSimPinRow();
    // While hidden, an entry that would fail the four-digit check is typed, to show that the
    // hidden row is neither checked nor written.
    setText(pages().sim_pin_entry, revealed ? "4321" : "12x");
    simClearTraffic();
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    int blocksWritten = 0;
    // Counts write commands of both forms.
    for (const Exchange& e : exchanges())
        blocksWritten += e.code == kWrite || e.code == kWriteLong;
    EXPECT_EQ(blocksWritten, revealed ? 8 : 7);
    // A hidden row leaves the device's own "1234" in place.
    EXPECT_EQ(deviceMemory(716, 5), textField(revealed ? "4321" : "1234", 5));
}

// Gives the two cases readable names instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Shown, SimPinRow, testing::Bool(),
                         [](const auto& info) { return info.param ? "Revealed" : "Hidden"; });

TEST_F(ConfigTransfer, NumbersBeyondThePhoneCountAreWrittenEmpty)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // "rubbish" would fail the number check, but with a count of one phone, numbers 2 and 3 are
    // not checked at all.
    setText(pages().phones[2].entry, "rubbish");
    click(pages().phone_count[1]);
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    // The default simulated device uses the 4.28 layout: phone 1 at 564, 16 bytes wide.
    EXPECT_EQ(deviceMemory(564, 16), textField("+48601234567", 16));
    // Both remaining numbers go out as 32 zero bytes.
    EXPECT_EQ(deviceMemory(580, 32), Bytes(32, 0));
    EXPECT_EQ(textOf(pages().phones[1].entry), "+4922154321");  // the entry is left as it was
    // The reference for phone 2 becomes empty, to match what the device now holds.
    EXPECT_EQ(currentRecord().phoneNumber(1), "");
}

TEST_F(ConfigTransfer, DefaultsSendNothingAndMarkNothing)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // An edit whose mark must vanish once the defaults are loaded.
    choose(list(FieldId::Siren), 0);
    simClearTraffic();

    click(button("Default settings"));
    EXPECT_EQ(messageText(), "Default settings loaded");
    // Loading the defaults is local only: no block command and no output report reaches the
    // device.
    EXPECT_TRUE(simCommands().empty());
    EXPECT_TRUE(simOutputReports().empty());

    EXPECT_EQ(chosen(list(FieldId::OperatingMode)), 0);
    EXPECT_EQ(textOf(vehicles().can_level_entry), "3");
    EXPECT_EQ(chosen(list(FieldId::GreyWireMinLength)), 2);
    EXPECT_EQ(yesNoIndex(pair(FieldId::Rearming)), 1);
    EXPECT_EQ(yesNoIndex(pair(FieldId::GpsModule)), 1);
    EXPECT_EQ(chosen(list(FieldId::PowerSupplyStatus)), 1);
    // -1 means that no row of the list is chosen.
    EXPECT_EQ(chosen(list(FieldId::ThresholdOption)), -1);
    EXPECT_EQ(chosen(list(FieldId::SmsLanguage)), 0);
    EXPECT_EQ(textOf(pages().kvpin_entry), "73916");
    EXPECT_TRUE(isOn(pages().phone_count[0]));
    EXPECT_EQ(textOf(pages().phones[0].entry), "");
    EXPECT_EQ(textOf(pages().sim_pin_entry), "");
    EXPECT_EQ(currentRecord().reference(FieldId::CarNumber), 0xFFFF);
    EXPECT_EQ(currentRecord().reference(FieldId::ThresholdOption), 0xFF);

    EXPECT_FALSE(writeLabelRed());
    // Fields without a list widget return null from list() and are skipped.
    for (const FieldLayout& field : kFieldTable) {
        if (GtkWidget* l = list(field.id)) {
            EXPECT_FALSE(listMarkShown(l)) << field.cfgKey;
        }
    }
    EXPECT_FALSE(entryMarkShown(vehicles().can_level_entry));
    EXPECT_FALSE(entryMarkShown(pages().kvpin_entry));
}

TEST_F(ConfigTransfer, ThresholdWithoutAChoiceIsWrittenFromTheTypedVoltage)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // The defaults leave the threshold option unchosen, which is the case this test needs.
    click(button("Default settings"));
    ASSERT_EQ(chosen(list(FieldId::ThresholdOption)), -1);
    setText(pages().threshold_entry, "12.5");
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    // The unchosen option is written as 0xFF, the same value that the defaults left as its
    // reference.
    EXPECT_EQ(deviceMemory(710, 1), Bytes{0xFF});
    // Byte 7 of the first GSM block holds the raw threshold, taken from the typed voltage when no
    // option is chosen.
    EXPECT_EQ(deviceMemory(536 + 7, 1), Bytes{104});
    EXPECT_EQ(currentRecord().thresholdText(), "12.5");
    EXPECT_FALSE(listMarkShown(list(FieldId::ThresholdOption)));
}

// One rejected edit: its test name, the change made on the pages, and the message that "Write"
// must show.
struct CheckCase {
    const char* name;
    std::function<void()> edit;
    const char* message;
};

// The 16-character case is rejected although it fits once its spaces are stripped, since the
// length counted includes them. The 15-character number in editEveryField is accepted.
const CheckCase kChecks[] = {
    {"four-digit KVPIN", [] { setText(pageWidgets().kvpin_entry, "1234"); }, "KVPIN five digits only !"},
    {"KVPIN with a letter", [] { setText(pageWidgets().kvpin_entry, "12a45"); }, "KVPIN five digits only !"},
    {"revealed SIM PIN of two digits",
     [] {
         revealSimPinRow();
         setText(pageWidgets().sim_pin_entry, "12");
     },
     "PIN code must be 4 digits long."},
    {"CAN level 0", [] { setText(vehicleSectionWidgets().can_level_entry, "0"); },
     "Car type selection should be 1-255."},
    {"CAN level 256", [] { setText(vehicleSectionWidgets().can_level_entry, "256"); },
     "Car type selection should be 1-255."},
    {"empty CAN level", [] { setText(vehicleSectionWidgets().can_level_entry, ""); },
     "Car type selection should be 1-255."},
    {"negative ignore code", [] { setText(pageWidgets().ignore_code_entry, "-1"); },
     "CAN-bus signal ignore code should be 0-255."},
    {"ignore code 256", [] { setText(pageWidgets().ignore_code_entry, "256"); },
     "CAN-bus signal ignore code should be 0-255."},
    {"number with a dash", [] { setText(pageWidgets().phones[1].entry, "+49-221"); }, "Wrong telephone 2 number."},
    {"number with brackets", [] { setText(pageWidgets().phones[0].entry, "+48(601)"); },
     "Wrong telephone 1 number."},
    {"16 characters on 4.28, spaces included",
     [] { setText(pageWidgets().phones[0].entry, "+48 601 234 5678"); }, "Wrong telephone 1 number."},
    {"no plus", [] { setText(pageWidgets().phones[1].entry, "0048601"); }, "Wrong telephone 2 number."},
};

// Lets gtest print a case by its name.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs once per entry of kChecks.
class FailedCheck : public ConfigPagesTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(FailedCheck, FailedChecksShowTheirMessageAndSendNothing)
{
    const CheckCase& c = GetParam();
    simAddDevice();
    ASSERT_TRUE(connectNow());
    c.edit();
    // Snapshot of 512 bytes from 512, covering every block these tests write, so that a changed
    // byte anywhere shows up.
    const Bytes before = deviceMemory(512, 512);
    simClearTraffic();
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), c.message);
    // The checks run before the first command, so nothing at all was sent.
    EXPECT_TRUE(blockCommands().empty());
    EXPECT_EQ(deviceMemory(512, 512), before);
}

// caseName turns each name into a valid gtest case name.
INSTANTIATE_TEST_SUITE_P(Check, FailedCheck, testing::ValuesIn(kChecks),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_P(ConfigTransferByFirmware, LongestNumberFollowsTheFirmware)
{
    // Eighteen characters: too long for the 16-byte fields, but within the 20-byte fields.
    const std::string eighteen = "+12345678901234567";
    const FirmwareCase& f = GetParam();
    simAddDevice(firmware(f.minor));
    ASSERT_TRUE(connectNow());
    setText(pages().phones[0].entry, eighteen);
    click(connectedUi().write_button);
    // longForm separates the two firmware cases here.
    if (f.longForm) {
        EXPECT_EQ(messageText(), "Configuration written.");
        EXPECT_EQ(deviceMemory(950, 20), textField(eighteen, 20));
    } else {
        EXPECT_EQ(messageText(), "Wrong telephone 1 number.");
    }
}

// Names the cases V4_28 and V4_29.
INSTANTIATE_TEST_SUITE_P(Firmware, ConfigTransferByFirmware, testing::ValuesIn(kFirmwares),
                         [](const auto& info) { return "V4_" + std::to_string(info.param.minor); });

TEST_F(ConfigTransfer, DifferingReadBackStopsTheWrite)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // Makes the siren differ, so that its block would have to be written.
    choose(list(FieldId::Siren), 0);
    // Corrupts one read-back: the first, which belongs to the first main block.
    simCorruptReadBacks(1);
    simClearTraffic();
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Write error!");
    // Main 1 was written and read back; nothing followed, not even the end of the write.
    const std::vector<Exchange> sent = exchanges();
    // Exactly the first write and its read-back; the write stops at the mismatch.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, kWrite);
    EXPECT_EQ(sent[1].code, kRead);
    EXPECT_EQ(deviceMemory(524 + 6, 1), Bytes{1});  // the siren was never sent
    EXPECT_TRUE(writeLabelRed());                    // no refresh after a failure
}

// A way to spoil a read's echo: its name for the test, and the simulator call that injects it.
struct EchoFault {
    const char* name;
    void (*inject)(int count, int device);
};
// One entry per faulty echo field: the address or the length.
const EchoFault kEchoFaults[] = {{"Address", simWrongEchoes}, {"Length", simWrongLengthEchoes}};

void PrintTo(const EchoFault& c, std::ostream* out)
{
    *out << c.name;
}

class WrongEcho : public ConfigPagesTest, public testing::WithParamInterface<EchoFault> {};

TEST_P(WrongEcho, AReadWhoseEchoDiffersIsSkippedAndTheLoadStops)
{
    // The call is applied as fault(count, device); here that is one faulty echo on device 0.
    const auto fault = GetParam().inject;
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // Gives OperatingMode an edited value, so the test can see whether the failed read overwrites
    // it.
    choose(list(FieldId::OperatingMode), 0);
    fault(1, 0);
    simClearTraffic();
    click(button("Read"));
    EXPECT_EQ(messageText(), "Configuration read error.");
    // Only the first read went out; the load does not go on to the later blocks.
    EXPECT_EQ(exchanges().size(), 1u);  // no block after the first
    EXPECT_EQ(chosen(list(FieldId::OperatingMode)), 0);
    // The edit survives with its mark, because the reference was not replaced.
    EXPECT_TRUE(listMarkShown(list(FieldId::OperatingMode)));
    EXPECT_TRUE(writeLabelRed());
}

INSTANTIATE_TEST_SUITE_P(Echo, WrongEcho, testing::ValuesIn(kEchoFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that stops part-way leaves the pages showing values the device never
// sent; "Write" asks before it puts them over the device's own.
std::string questionAsked;

// Raised by each answerQuestion; only the answer armed last still matches, so one armed earlier
// whose question never came cannot answer a later question.
int questionGeneration = 0;

// Answers the next question with Yes or No and keeps its text. An earlier
// answer still waiting (its question never came) stands down.
void answerQuestion(bool yes)
{
    // Cleared first, so that an empty text after the click shows that no question appeared.
    questionAsked.clear();
    const int generation = ++questionGeneration;
    answerWhenShown(
        [generation]() -> GtkWidget* {
            // Takes a dialog only if its title is "Question", so any other dialog is left alone.
            GtkWidget* dialog = findToplevel(GTK_TYPE_DIALOG);
            const bool question =
                dialog && std::string(gtk_window_get_title(GTK_WINDOW(dialog))) == "Question";
            // An answer from an older generation returns null and never fires.
            return generation == questionGeneration && question ? dialog : nullptr;
        },
        [yes](GtkWidget* dialog) {
            // Keeps the label text so that tests can check what was asked.
            if (GtkWidget* label = findWidget(dialog, GTK_TYPE_LABEL))
                questionAsked = labelText(label);
            // Clicks the button chosen when the answer was armed.
            gtk_button_clicked(GTK_BUTTON(findButton(dialog, yes ? "Yes" : "No")));
        });
}

// The parameter is the 0-based block whose reply is lost.
class PartialRead : public ConfigTransfer, public testing::WithParamInterface<int> {
protected:
    // Connects, then a "Read" whose block number `failing` (0-based) never comes.
    void readFailingAt(int failing)
    {
        simAddDevice();
        ASSERT_TRUE(connectNow());
        // Drops one frame after `failing` frames have passed.
        simDropFramesAfter(failing, 1);  // the reply to that block
        click(button("Read"));
        // The message is dismissed, so later checks of messageText see only what the write shows.
        ASSERT_EQ(messageText(), "Configuration read error.");
        dismissMessage();
        simClearTraffic();
    }
};

TEST_P(PartialRead, WriteAsksFirstAndNoSendsNothing)
{
    readFailingAt(GetParam());
    // Armed before the click, since the question appears during it.
    answerQuestion(false);
    click(connectedUi().write_button);
    EXPECT_NE(questionAsked.find("read only in part"), std::string::npos) << questionAsked;
    // With "No", not a single block command goes out and no message follows.
    EXPECT_TRUE(exchanges().empty());
    EXPECT_EQ(messageText(), "");

    answerQuestion(true);
    click(connectedUi().write_button);
    EXPECT_FALSE(questionAsked.empty());
    EXPECT_EQ(messageText(), "Configuration written.");
    dismissMessage();
    // Seven writes, seven read-backs and the end: 15.
    EXPECT_EQ(exchanges().size(), 2u * 7 + 1);  // seven blocks with their read-backs, then the end

    // What the device holds now is what the pages show: no more question.
    simClearTraffic();
    // An answer is armed anyway; if a question did come it would be answered instead of blocking
    // the test.
    answerQuestion(false);
    click(connectedUi().write_button);
    // An empty text shows that no question was shown this time.
    EXPECT_TRUE(questionAsked.empty());
    EXPECT_EQ(messageText(), "Configuration written.");
}

// Loses the reply of each block in turn, from 0 up to kBlockCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryBlock, PartialRead, testing::Range(0, static_cast<int>(kBlockCount)),
                         [](const auto& info) { return "Block" + std::to_string(info.param); });

class PartialReadCleared : public PartialRead {};

TEST_P(PartialReadCleared, ByACompleteReadOrTheDefaults)
{
    // A read that fails at block 3 leaves the partial state that a later write would ask about.
    readFailingAt(3);
    // Parameter 0 clears that state with a complete read, 1 with the defaults.
    click(button(GetParam() == 0 ? "Read" : "Default settings"));
    dismissMessage();
    simClearTraffic();
    answerQuestion(false);  // should one come, it would otherwise wait for ever
    click(connectedUi().write_button);
    EXPECT_TRUE(questionAsked.empty());
    EXPECT_EQ(messageText(), "Configuration written.");
}

// Names the two cases after the action that clears the partial state.
INSTANTIATE_TEST_SUITE_P(Each, PartialReadCleared, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Read" : "DefaultSettings"; });

// A device with a frame ready at every poll: the drain after each write stops
// at its bound and the read-backs still prove the blocks.
TEST_F(ConfigTransfer, AChattyDeviceIsReadAndWritten)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // Switched on after connecting, so only the read and the write face a device that always has a
    // frame ready.
    simFrameAtEveryPoll(true);
    click(button("Read"));
    EXPECT_EQ(messageText(), "Configuration read successfully.");
    dismissMessage();
    choose(list(FieldId::Siren), 0);
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    // The siren byte at offset 6 of the second main block now holds the chosen 0.
    EXPECT_EQ(deviceMemory(524 + 6, 1), Bytes{0});
    // Switched off again before the test ends.
    simFrameAtEveryPoll(false);
}

TEST_F(ConfigTransfer, Kv511WritesItsMissingFieldsAsZero)
{
    // The second argument selects the device variant that lacks some fields.
    simAddDevice(firmware(28, 12));
    const uint8_t ones[] = {1, 1};
    // Ones at offsets 5 and 6 of the first main block, and at offsets 0 and 1 of the second.
    simWriteMemory(512 + 5, ones, 2);
    simWriteMemory(524, ones, 2);
    ASSERT_TRUE(connectNow());
    // connectNow has already loaded the references; these fields read as 0 although their bytes
    // hold 1.
    EXPECT_EQ(currentRecord().reference(FieldId::AudibleConfirmation), 0);
    EXPECT_EQ(currentRecord().reference(FieldId::Rearming), 0);
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    // The bytes at offsets 5 and 6, which held 1, are written back as 0.
    EXPECT_EQ(deviceMemory(512, 9), (Bytes{1, 52, 1, 2, 3, 0, 0, 2, 1}));
    EXPECT_EQ(deviceMemory(524, 7), (Bytes{0, 0, 12, 3, 5, 1, 1}));
}

}  // namespace
