/*
 * Models one simulated device's application side. write takes 9-byte output reports, rebuilds
 * command text from them and answers each parsed frame in onCommand. read hands out queued input
 * reports. Answers wait as frame texts in pending, or in held for a later poll, and become input
 * reports only when a poll report arrives, so no reply can be read before the next poll. Injected
 * faults are counters that each outgoing frame or block read uses up, and once the bootloader is
 * active both write and read go to its hooks.
 */
#include "sim/sim_device.h"

#include <cctype>
#include <cstring>

#include "platform/clock.h"
#include "sim/sim_framing.h"

namespace {

constexpr int kShortAddressBase = 512;
constexpr uint8_t kReportHeaderPoll = 0x60;
constexpr uint8_t kEndlessFrameCode = 1;

// Where the device keeps its configuration. Laid out here from the device's
// own memory map, apart from the program's block tables on purpose.
constexpr int kMain1At = 0x200;
constexpr int kMain2At = 0x20C;
constexpr int kGsm1At = 0x218;
constexpr int kKvpinAt = 0x224;
constexpr int kPhone1ShortAt = 0x234;
constexpr int kPhones23ShortAt = 0x244;
constexpr int kPhoneShortWidth = 16;
constexpr int kPhone1LongAt = 0x3B6;
constexpr int kPhones23LongAt = 0x3CA;
constexpr int kPhoneLongWidth = 20;
constexpr int kGsm2At = 0x2C6;
constexpr int kSimPinAt = 0x2CC;
// Firmware counted as major * 256 + minor, so 4.28 is 1052; anything above it stores phone numbers
// in the long 20-byte fields.
constexpr int kLastShortFirmware = 4 * 256 + 28;
constexpr int kModelKv512 = 512;

}  // namespace

bool SimDevice::write(const uint8_t* report, size_t length)
{
    if (!plugged || length < 9)
        return false;
    // Every accepted write counts down, bootloader writes included. The write that finds 0 unplugs
    // the device and fails; -1 never reaches 0.
    if (unplugAfterWrites == 0) {
        plugged = false;
        return false;
    }
    if (unplugAfterWrites > 0)
        --unplugAfterWrites;
    if (bootloader.active)
        return simBootloaderWrite(*this, report, length);
    outputReports.emplace_back(report, report + length);
    outputReportTimes.push_back(platformMonotonicMilliseconds());

    // Bit 0 of the header starts a frame, bits 1-3 give how many characters follow from byte 2,
    // and both top bits set end it. Header 0xC7, for example, carries 3 characters and is a whole
    // frame in one report.
    const uint8_t header = report[1];
    if (header == kReportHeaderPoll) {
        onPoll();
        return true;
    }
    const size_t chars = (header >> 1) & 7;
    if (header & 0x01)
        rxText.clear();
    rxText.append(reinterpret_cast<const char*>(report + 2), chars);
    // Text that does not parse is dropped without a reply, and the buffer starts over either way.
    if ((header & 0xC0) == 0xC0) {
        if (auto frame = simParseFrame(rxText)) {
            commands.push_back(SimCommand{frame->code, frame->data, platformMonotonicMilliseconds()});
            onCommand(frame->code, frame->data);
            if (commandHook) {
                const auto hook = commandHook;  // the hook may replace itself
                hook(commands.back());
            }
        }
        rxText.clear();
    }
    return true;
}

int SimDevice::read(uint8_t* out, size_t length)
{
    if (!plugged)
        return -1;
    if (bootloader.active)
        return simBootloaderRead(*this, out, length);
    if (inputReports.empty())
        return 0;
    const std::vector<uint8_t> report = inputReports.front();
    inputReports.pop_front();
    inputReportTimes.push_back(platformMonotonicMilliseconds());
    // A shorter buffer gets the report's first bytes, and the rest of that report is lost.
    const size_t n = std::min(length, report.size());
    std::memcpy(out, report.data(), n);
    return static_cast<int>(n);
}

void SimDevice::queueFrame(uint8_t code, const std::vector<uint8_t>& data)
{
    pending.push_back(simFrameText(code, data));
}

void SimDevice::queueFrameAtPoll(uint8_t code, const std::vector<uint8_t>& data, int poll)
{
    // A frame for poll 3 is held with a count of 3. onPoll counts it down and moves it to pending
    // at the third poll, before that poll sends.
    if (poll <= 1)
        queueFrame(code, data);
    else
        held.push_back(HeldFrame{poll, simFrameText(code, data)});
}

void SimDevice::storeConfiguration()
{
    memory.fill(0);
    const SimStoredConfiguration& c = kSimStoredConfiguration;
    const bool kv512 = identity.model == kModelKv512;
    const auto put = [this](int at, int value) { memory[static_cast<size_t>(at)] = static_cast<uint8_t>(value); };
    const auto putText = [this](int at, const char* text, int width) {
        for (int i = 0; i < width && text[i] != '\0'; ++i)
            memory[static_cast<size_t>(at + i)] = static_cast<uint8_t>(text[i]);
    };

    put(kMain1At + 0, c.operatingMode);
    // The level is stored one lower, so 53 becomes 52.
    put(kMain1At + 1, c.canLevel - 1);
    put(kMain1At + 2, c.greyWireSignal);
    put(kMain1At + 3, c.hazardLightsMode);
    put(kMain1At + 4, c.canBusControl);
    put(kMain1At + 5, kv512 ? c.audibleConfirmation : 0);
    put(kMain1At + 6, kv512 ? c.powerWindows : 0);
    put(kMain1At + 7, c.antiHijack);
    put(kMain1At + 8, c.gpsModule);

    put(kMain2At + 0, kv512 ? c.rearming : 0);
    put(kMain2At + 1, kv512 ? c.disarmingByRemotes : 0);
    put(kMain2At + 2, c.ignoreCode);
    put(kMain2At + 3, c.greyWireMinLength);
    put(kMain2At + 4, c.auxMode);
    put(kMain2At + 5, c.immobiliser);
    put(kMain2At + 6, c.siren);

    put(kGsm1At + 0, c.phoneCount);
    put(kGsm1At + 1, c.ignitionStateSms);
    put(kGsm1At + 2, c.systemStateSms);
    put(kGsm1At + 3, c.doorStateSms);
    put(kGsm1At + 4, c.powerSupplyStatus);
    put(kGsm1At + 5, c.smsForwarding);
    put(kGsm1At + 6, c.flagsA);
    put(kGsm1At + 7, c.thresholdRaw);
    put(kGsm1At + 8, c.flagsB);

    // The KVPIN fills its 5 bytes and the SIM PIN its 4 with no 0 byte after them.
    putText(kKvpinAt, c.kvpin, 5);

    const bool longNumbers = identity.firmwareMajor * 256 + identity.firmwareMinor > kLastShortFirmware;
    const int width = longNumbers ? kPhoneLongWidth : kPhoneShortWidth;
    const int phone1At = longNumbers ? kPhone1LongAt : kPhone1ShortAt;
    const int phones23At = longNumbers ? kPhones23LongAt : kPhones23ShortAt;
    // Each number gets at most width - 1 characters into zeroed memory, so a 0 byte always follows
    // it. Phones 2 and 3 lie back to back.
    putText(phone1At, c.phone1, width - 1);
    putText(phones23At, c.phone2, width - 1);
    putText(phones23At + width, c.phone3, width - 1);

    put(kGsm2At + 0, c.thresholdOption);
    put(kGsm2At + 1, c.smsLanguage);
    // Stored big-endian: 1057 becomes 0x04, 0x21.
    put(kGsm2At + 2, c.carNumber >> 8);
    put(kGsm2At + 3, c.carNumber & 0xFF);
    put(kGsm2At + 4, c.voiceCallAttempts);

    putText(kSimPinAt, c.simPin, 4);
    simStoreAlarmMemory(memory);
}

void SimDevice::onPoll()
{
    ++polls;
    // Every held frame loses one poll here. Those that reach 0 join pending in held order, behind
    // frames already there.
    for (auto it = held.begin(); it != held.end();) {
        if (--it->polls > 0) {
            ++it;
            continue;
        }
        pending.push_back(it->text);
        it = held.erase(it);
    }
    if (lively)
        liveTick();
    simMonitorsOnPoll(*this);
    // Queued before draining, so at every poll a stuck device's code-1 frame joins the line.
    if (sendingEndlessly)
        queueFrame(kEndlessFrameCode, {0x00});
    std::string text;
    while (!pending.empty()) {
        std::string frame = pending.front();
        pending.pop_front();
        // Without backToBack one frame leaves per poll, but a dropped frame does not use up the
        // poll, because the loop goes on to the next one. framesBeforeFaults is spent first: 2
        // passed and 1 drop lets two frames through before one vanishes.
        if (framesBeforeFaults > 0) {
            --framesBeforeFaults;
            text += frame;  // the frames let through untouched before a fault lands
        } else if (dropFrames > 0) {
            --dropFrames;
            continue;
        } else {
            text += applyFaults(frame);
        }
        if (!backToBack)
            break;
    }
    for (auto& report : simInputReports(text))
        inputReports.push_back(report);
}

std::string SimDevice::applyFaults(std::string text)
{
    // The character before the last turns from '0' to '1', or from anything else to '0', so it
    // always differs. Texts under 4 characters are left alone and keep the count.
    if (corruptChecksums > 0 && text.size() >= 4) {
        --corruptChecksums;
        char& digit = text[text.size() - 2];
        digit = digit == '0' ? '1' : '0';
    }
    if (lowerCaseDigits > 0) {
        --lowerCaseDigits;
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

void SimDevice::onCommand(uint8_t code, const std::vector<uint8_t>& data)
{
    const auto identityFrame = [this] {
        // Code 8, model low byte first: model 512 on firmware 4.28 gives 0x00, 0x02, 4, 28.
        queueFrame(8, {static_cast<uint8_t>(identity.model & 0xFF), static_cast<uint8_t>(identity.model >> 8),
                       static_cast<uint8_t>(identity.firmwareMajor), static_cast<uint8_t>(identity.firmwareMinor)});
    };
    std::vector<SimFrame> radioReplies;
    int atPoll = 1;
    // The radio model sees each command first. When it takes one, its replies go out at the poll
    // it chose and the codes below are not checked.
    if (radio.onCommand(code, data, radioReplies, atPoll)) {
        for (const SimFrame& frame : radioReplies)
            queueFrameAtPoll(frame.code, frame.data, atPoll);
        return;
    }
    switch (code) {
    case 0x01:  // probe
        if (identity.probeAnswersCode7)
            queueFrame(7, {identity.code7Data[0], identity.code7Data[1]});
        else
            identityFrame();
        break;
    case 0x04:  // alternate probe
        identityFrame();
        break;
    case 0xF4:  // hardware variant
        if (identity.answersVariantQuery)
            queueFrame(1, {static_cast<uint8_t>(identity.family), static_cast<uint8_t>(identity.variant)});
        break;
    case 0xF6: {  // serial number, little-endian
        if (!identity.answersSerialQuery)
            break;
        // A serial of -1 becomes 0xFFFFFFFF and goes out as four 0xFF bytes.
        const auto serial = static_cast<uint32_t>(identity.serial);
        queueFrame(1, {static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8),
                       static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 24)});
        break;
    }
    case 0x05:  // read, short addressing: offset from 512, length
        // Offset 5 with length 8 reads addresses 517 to 524 and echoes both bytes first.
        if (data.size() >= 2)
            answerBlockRead({data[0], data[1]}, kShortAddressBase + data[0], data[1]);
        break;
    case 0x11:  // read, long addressing: address high, low, length
        if (data.size() >= 3)
            answerBlockRead({data[0], data[1], data[2]}, data[0] * 256 + data[1], data[2]);
        break;
    case 0x06:  // write, short addressing; acknowledged with code 1
        // A write shorter than its length byte stores nothing, yet it is still acknowledged and
        // still marks a read-back as due.
        if (data.size() >= 2 && data.size() >= 2u + data[1])
            writeBlock(kShortAddressBase + data[0], data.data() + 2, data[1]);
        queueFrame(1, {code});
        onBlockWrite();
        break;
    case 0x12:  // write, long addressing; acknowledged with code 1
        if (data.size() >= 3 && data.size() >= 3u + data[2])
            writeBlock(data[0] * 256 + data[1], data.data() + 3, data[2]);
        queueFrame(1, {code});
        onBlockWrite();
        break;
    case 0x08:  // signal status
        simAnswerSignalRequest(*this);
        break;
    case 0x10:  // restart into the bootloader
        simEnterBootloader(*this);
        break;
    // Only queued output goes; partial command text and fault counters stay.
    case 0xFA:  // reset: whatever was waiting is gone
        pending.clear();
        held.clear();
        inputReports.clear();
        break;
    default:
        break;
    }
}

void SimDevice::answerBlockRead(const std::vector<uint8_t>& echo, int address, int length)
{
    std::vector<uint8_t> reply = echo;
    if (wrongEchoes > 0) {
        --wrongEchoes;
        // Flips bit 0 of the first echo byte: the offset for short reads, the address high byte
        // for long ones.
        reply[0] ^= 0x01;
    }
    if (wrongLengthEchoes > 0) {
        --wrongLengthEchoes;
        reply[echo.size() - 1] ^= 0x01;
    }
    for (int i = 0; i < length; ++i) {
        const int at = address + i;
        // Addresses outside 0..4095 read as 0.
        reply.push_back(at >= 0 && at < kSimMemorySize ? memory[static_cast<size_t>(at)] : 0);
    }
    // Any block read clears readBackDue, so only the first read after a write counts as a
    // read-back. A zero-length read clears it without using up the fault.
    if (readBackDue && corruptReadBacks > 0 && length > 0) {
        --corruptReadBacks;
        reply[echo.size()] ^= 0xFF;
    }
    readBackDue = false;
    queueFrame(6, reply);
}

void SimDevice::onBlockWrite()
{
    readBackDue = true;
    if (endlessAfterWrite)
        sendingEndlessly = true;
}

void SimDevice::writeBlock(int address, const uint8_t* bytes, size_t length)
{
    // Bytes outside 0..4095 are skipped, and the rest are still stored.
    for (size_t i = 0; i < length; ++i) {
        const int at = address + static_cast<int>(i);
        if (at >= 0 && at < kSimMemorySize)
            memory[static_cast<size_t>(at)] = bytes[i];
    }
}

void SimDevice::liveTick()
{
    static const char* const kMessages[] = {"GSM: registered, CSQ 21\n", "GPS: fix, 7 satellites\n",
                                            "Supply 12.6V\n"};
    radio.liveTick(polls);
    // Roughly every ten seconds at the main loop's pace.
    if (polls % 400 == 0) {
        // The first message comes at poll 400 and is index 1, the GPS line. Poll 800 gives the
        // supply line and poll 1200 the GSM one.
        const std::string text = kMessages[(polls / 400) % 3];
        queueFrame(0xFF, std::vector<uint8_t>(text.begin(), text.end()));
    }
}
