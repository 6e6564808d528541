/*
 * Simulates the device's 1-Wire bus and its radio module at the byte level. SimRadio::onCommand
 * takes each radio command code and fills `replies` and `atPoll`: bus scans list ROM IDs, service
 * mode sets `suspended`, radio link commands go through SimRfModule::report, and module writes and
 * reads go first to the BLE bootloader, then to SimBleModule. The BLE module turns each written
 * line into a reply line in `outbox`, and reads drain it. Fault counters are spent one use at a
 * time, and the sim* control functions at the end only set fields on simDeviceAt(device).radio.
 */
#include "sim/sim_radio.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "sim/sim_device.h"
#include "sim/sim_framing.h"

namespace {

constexpr uint8_t kCodeGeneric = 1;
constexpr uint8_t kBusScan = 0x80;
constexpr uint8_t kRadioLink = 0x82;
constexpr uint8_t kServiceMode = 0x85;
constexpr uint8_t kModuleWrite = 0x86;
constexpr uint8_t kModuleRead = 0x87;

constexpr uint8_t kAppAddress = 0x30;
constexpr uint8_t kOpWrite = 0xBB;
constexpr uint8_t kOpRead = 0xBC;
constexpr uint8_t kOpReset = 0xC0;
constexpr uint8_t kAccepted = 0x01;

constexpr uint8_t kLinkMonitoring = 0x00;
constexpr uint8_t kLinkDetecting = 0x30;
constexpr uint8_t kLinkErasing = 0x80;
constexpr uint8_t kLinkFirstSaving = 0x81;
constexpr uint8_t kLinkClosing = 0x01;
constexpr uint8_t kJokerBit = 0x10;
constexpr uint8_t kEraseDone = 0x20;

// Each ROM ID in a bus scan reply is followed by this many zero bytes, so a record is 12 bytes.
constexpr int kUnusedRecordBytes = 4;

constexpr uint8_t kLinkLastRemote = 0x7F;
constexpr uint8_t kNoModule = 0xFF;

bool saving(uint8_t mode)
{
    // 0x30 (detecting) also lies in 2..0x7F, so it counts as saving here; onCommand tests
    // detecting() before it calls report.
    return mode == kLinkFirstSaving || (mode >= 2 && mode <= kLinkLastRemote);
}

// Detection addresses no module in particular; the monitor always names its
// module, so saving transmitter 0x30 is not taken for detection.
bool detecting(const std::vector<uint8_t>& data)
{
    // Every byte from index 2 on must be 0xFF, and a two-byte request passes because all_of over
    // nothing is true: {0x30, x} and {0x30, x, 0xFF, 0xFF} both count as detection, {0x30, x,
    // 0x30} does not.
    return data.size() >= 2 && data[0] == kLinkDetecting &&
           std::all_of(data.begin() + 2, data.end(), [](uint8_t b) { return b == kNoModule; });
}

// Two uppercase hex digits of the low byte, e.g. 0x1F3 gives "F3"; the 3-char buffer holds the two
// digits and the NUL.
std::string hexByte(unsigned value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}


}  // namespace

// The 1-Wire (Maxim) CRC-8: reflected polynomial 0x8C, start value 0, least significant bit first;
// no bytes give 0.
uint8_t simOnewireCrc(const uint8_t* bytes, size_t count)
{
    uint8_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
    }
    return crc;
}

// The serial goes in least significant byte first and only its low 48 bits are kept: serial 0x0102
// gives id[1] = 0x02, id[2] = 0x01, and the rest of the serial bytes are 0.
SimRomId simRomId(uint8_t family, uint64_t serial)
{
    SimRomId id{};
    id[0] = family;
    for (int i = 0; i < 6; ++i)
        id[static_cast<size_t>(1 + i)] = static_cast<uint8_t>(serial >> (8 * i));
    id[7] = simOnewireCrc(id.data(), 7);
    return id;
}

// ---- BLE module application ----

SimBleModule::SimBleModule()
{
    // GetVersion captures `this` and reads `version` at each call, so simSetModuleVersion changes
    // later answers.
    answer(0x01, [this](const std::string&) { return Reply{'0', version}; });  // GetVersion
    devices.install(*this);
}

void SimBleModule::answer(int command, Handler handler)
{
    // A second handler for the same command replaces the first.
    handlers_[command] = std::move(handler);
}

std::vector<SimFrame> SimBleModule::write(uint8_t operation, const std::vector<uint8_t>& bytes)
{
    // A dropped write takes no line and leaves outbox untouched, and it adds no frame.
    if (noAcks > 0) {
        --noAcks;
        return {};
    }
    // Other operations are only acknowledged.
    if (operation == kOpWrite)
        takeLine(std::string(bytes.begin(), bytes.end()));
    else if (operation == kOpReset)
        outbox.clear();
    // The acknowledgement echoes address, operation and the byte count, the count cut to 8 bits.
    return {SimFrame{kCodeGeneric, {kAppAddress, operation, static_cast<uint8_t>(bytes.size()), kAccepted}}};
}

std::vector<SimFrame> SimBleModule::read(uint8_t operation, uint8_t maxCount)
{
    // Reply layout: address, operation, the requested maximum, accepted, then the byte count and
    // the bytes themselves.
    std::vector<uint8_t> data{kAppAddress, operation, maxCount, kAccepted};
    size_t count = 0;
    // An empty read sends no bytes but keeps them in outbox for the next read.
    if (emptyReads > 0)
        --emptyReads;
    else
        count = std::min<size_t>(outbox.size(), maxCount);
    if (overstatedReads > 0) {
        --overstatedReads;
        // The count byte claims 8 more bytes than the frame carries.
        data.push_back(static_cast<uint8_t>(count + 8));
    } else {
        data.push_back(static_cast<uint8_t>(count));
    }
    data.insert(data.end(), outbox.begin(), outbox.begin() + static_cast<long>(count));
    outbox.erase(0, count);
    return {SimFrame{kCodeGeneric, data}};
}

// "CC payload KK\n" in, "CCeS payload KK\n" out. A line the module cannot
// read gets no answer; the program then reads nothing.
void SimBleModule::takeLine(const std::string& line)
{
    // Every line is recorded, unreadable ones too, so faultsFromLine counts them as well.
    lines.push_back(line);
    // At least two command digits, two CRC digits and the line feed.
    if (line.size() < 5 || line.back() != '\n')
        return;
    // In "01AB\n" the body is "01" and the CRC text is "AB"; the CRC is compared in uppercase, so
    // lowercase digits fail.
    const std::string body = line.substr(0, line.size() - 3);
    const std::string crc = line.substr(line.size() - 3, 2);
    if (hexByte(simOnewireCrc(reinterpret_cast<const uint8_t*>(body.data()), body.size())) != crc)
        return;
    const int high = simHexDigitValue(body[0]), low = simHexDigitValue(body[1]);
    if (high < 0 || low < 0)
        return;
    const int command = high * 16 + low;
    const auto handler = handlers_.find(command);
    // A command with no handler is answered with status '1' and no payload.
    Reply reply = handler != handlers_.end() ? handler->second(body.substr(2)) : Reply{'1', ""};
    // The line is already in `lines`, so faultsFromLine 0 lets the first line fault, and 2 holds
    // the faults until the third line.
    const bool faultsDue = lines.size() > faultsFromLine;
    // This replaces any reply, a silent one too, so a '6' is sent even where no answer was due.
    if (repeatStatus > 0 && faultsDue) {
        --repeatStatus;
        reply = Reply{'6', ""};
    }
    if (reply.silent)
        return;
    // Command 0x01 with version "2.1.7" gives "01e02.1.7", then its two CRC digits and '\n'.
    std::string out = hexByte(static_cast<unsigned>(command)) + "e" + reply.status + reply.payload;
    std::string check = hexByte(simOnewireCrc(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
    if (badCrc > 0 && faultsDue) {
        --badCrc;
        // '0' becomes '1' and any other digit becomes '0', so the digit always differs.
        check[1] = check[1] == '0' ? '1' : '0';
    }
    outbox += out + check + "\n";  // after anything the program has not fetched yet
}

// ---- RF module ----

std::vector<uint8_t> SimRfModule::report(uint8_t modeByte)
{
    const std::vector<uint8_t> nothing{0, 0, 0, 0};
    mode = modeByte;
    // Erasing commands must come in a row, since any other mode resets the count; with eraseAfter
    // 3 the third one forgets every taught transmitter and reports 0x20, and 0 never erases.
    if (mode == kLinkErasing) {
        ++eraseCommands;
        if (eraseAfter > 0 && eraseCommands >= eraseAfter) {
            eraseCommands = 0;
            taught = 0;
            return {kEraseDone, 0, 0, 0};
        }
    } else {
        eraseCommands = 0;
    }
    // Raw reports go before presses in every mode.
    if (!heard.empty()) {
        std::vector<uint8_t> raw = heard.front();
        heard.pop_front();
        return raw;
    }
    if (presses.empty())
        return nothing;
    Press& press = presses.front();
    // Saving teaches one transmitter per press and reports the new count: with taught 2 the report
    // is {3, 1, 0x10, 0}.
    if (saving(mode)) {
        presses.pop_front();
        ++taught;
        return {static_cast<uint8_t>(taught), 1, 0x10, 0};
    }
    // Outside monitoring a press is dropped unreported, and so is a non-joker remote above the
    // taught count: with taught 2, remote 3 is dropped.
    if (mode != kLinkMonitoring || (!press.joker && press.remote > taught)) {
        presses.pop_front();
        return nothing;
    }
    // A joker sets bit 0x10 on the remote number: joker remote 3 reports 0x13.
    const uint8_t d = static_cast<uint8_t>(press.joker ? (kJokerBit | press.remote) : press.remote);
    // The press stays at the front for `left` link commands; a press queued with 0 or less still
    // gets one report.
    if (--press.left <= 0)
        presses.pop_front();
    return {d, 1, 0, 0};
}

// ---- the bus and the radio commands ----

bool SimRadio::onCommand(uint8_t code, const std::vector<uint8_t>& data, std::vector<SimFrame>& replies, int& atPoll)
{
    // Replies go out at the next poll unless a case below takes a delay.
    atPoll = 1;
    switch (code) {
    // 0x00 suspends the radio and any other value resumes it, even when no answer is sent.
    case kServiceMode:
        if (!data.empty())
            suspended = data[0] == 0x00;
        if (answersServiceMode && !data.empty()) {
            replies.push_back({kCodeGeneric, {kServiceMode, data[0]}});
            // The set delay applies to this one answer, then falls back to 1.
            atPoll = std::exchange(serviceAnswerAtPoll, 1);
        }
        return true;
    case kBusScan: {
        std::vector<uint8_t> reply{kBusScan, 0};
        // An empty scan still answers, with a count of 0 and no record.
        if (emptyScans > 0) {
            --emptyScans;
        } else {
            std::vector<SimRomId> bus = otherBusDevices;
            if (kind != SimModuleKind::None)
                bus.push_back(id);
            reply[1] = static_cast<uint8_t>(bus.size());
            for (const SimRomId& rom : bus) {
                reply.insert(reply.end(), rom.begin(), rom.end());
                reply.insert(reply.end(), kUnusedRecordBytes, 0);
            }
            // The cut never reaches the two header bytes and the count byte is not lowered: one
            // device gives 14 bytes, truncateScans 5 leaves 9, and 20 leaves 2 while still
            // claiming 1 record.
            const size_t cut = std::min(static_cast<size_t>(truncateScans), reply.size() - 2);
            reply.resize(reply.size() - cut);
        }
        replies.push_back({kCodeGeneric, reply});
        return true;
    }
    case kRadioLink:
        // A closing command (0x01 in the second byte) ends a suspension.
        if (data.size() >= 2 && data[1] == kLinkClosing)
            suspended = false;
        // A detection request is answered with nothing heard and does not call report, so the mode
        // and the queued presses are kept.
        if (kind == SimModuleKind::Rf && detecting(data))
            replies.push_back({kCodeGeneric, {0, 0, 0, 0}});
        else if (kind == SimModuleKind::Rf && !data.empty())
            replies.push_back({kCodeGeneric, rf.report(data[0])});
        else
            replies.push_back({kCodeGeneric, {kRadioLink}});
        return true;
    case kModuleWrite: {
        // Short writes, or writes without a BLE module, are taken with no reply.
        if (kind != SimModuleKind::Ble || data.size() < 4)
            return true;
        if (bleBootloader.onWrite(data, replies))
            return true;
        // The count is capped at the bytes present: data of 6 bytes claiming 10 gives 2.
        const size_t count = std::min<size_t>(data[2], data.size() - 4);
        const std::vector<uint8_t> bytes(data.begin() + 4, data.begin() + 4 + static_cast<long>(count));
        if (data[0] == kAppAddress) {
            for (SimFrame& frame : ble.write(data[1], bytes))
                replies.push_back(frame);
            if (!replies.empty())
                atPoll = std::exchange(moduleAckAtPoll, 1);
        } else {
            // Other addresses get a plain acceptance echoing address, operation and count.
            replies.push_back({kCodeGeneric, {data[0], data[1], data[2], kAccepted}});
        }
        return true;
    }
    case kModuleRead:
        if (kind == SimModuleKind::Ble && bleBootloader.onRead(data, replies))
            return true;
        // Only reads at the application address with the read operation reach the module; other
        // reads are taken with no reply.
        if (kind == SimModuleKind::Ble && data.size() >= 3 && data[0] == kAppAddress && data[1] == kOpRead) {
            for (SimFrame& frame : ble.read(data[1], data[2]))
                replies.push_back(frame);
        }
        return true;
    default:
        // Codes that are not radio commands are left to the caller.
        return false;
    }
}

void SimRadio::liveTick(int polls)
{
    if (kind == SimModuleKind::Ble)
        ble.devices.liveTick(polls);
    if (kind != SimModuleKind::Rf)
        return;
    // Roughly every six seconds a remote in monitoring, every three seconds a
    // transmitter while saving, at the main loop's pace.
    if (rf.mode == kLinkMonitoring && polls % 240 == 0 && rf.presses.empty()) {
        // polls 240 queue remote 2, 480 a joker remote 3, 720 remote 1; a press is queued only
        // when none is waiting.
        const int turn = (polls / 240) % 3;
        rf.presses.push_back({turn == 2 ? 3 : turn + 1, turn == 2, rf.holdReports});
    } else if (saving(rf.mode) && polls % 120 == 0 && rf.presses.empty()) {
        // While saving, a press of remote 0 that teaches the next transmitter.
        rf.presses.push_back({0, false, 1});
    }
}

// ---- control ----

void simFitModule(SimModuleKind kind, const SimRomId& id, int device)
{
    SimRadio& radio = simDeviceAt(device).radio;
    // The other bus devices are kept.
    radio.kind = kind;
    radio.id = id;
}

void simSetOtherBusDevices(const std::vector<SimRomId>& ids, int device) { simDeviceAt(device).radio.otherBusDevices = ids; }
void simEmptyBusScans(int count, int device) { simDeviceAt(device).radio.emptyScans = count; }
void simTruncateBusScans(int bytes, int device) { simDeviceAt(device).radio.truncateScans = bytes; }
void simAnswerServiceMode(bool on, int device) { simDeviceAt(device).radio.answersServiceMode = on; }
void simServiceModeAnswerAtPoll(int poll, int device) { simDeviceAt(device).radio.serviceAnswerAtPoll = poll; }
bool simRadioSuspended(int device) { return simDeviceAt(device).radio.suspended; }

void simRadioHear(uint8_t d, uint8_t kind, uint8_t detail, int device)
{
    simDeviceAt(device).radio.rf.heard.push_back({d, kind, detail, 0});
}

void simRadioPressRemote(int remote, bool joker, int device)
{
    SimRfModule& rf = simDeviceAt(device).radio.rf;
    // The hold count is taken when the press is queued, so a later holdReports change leaves
    // queued presses alone.
    rf.presses.push_back({remote, joker, rf.holdReports});
}

void simRadioEraseAfter(int commands, int device) { simDeviceAt(device).radio.rf.eraseAfter = commands; }
int simRadioTaughtCount(int device) { return simDeviceAt(device).radio.rf.taught; }
int simRadioPendingReports(int device) { return static_cast<int>(simDeviceAt(device).radio.rf.heard.size()); }

const std::vector<std::string>& simModuleLines(int device) { return simDeviceAt(device).radio.ble.lines; }
void simSetModuleVersion(const std::string& version, int device) { simDeviceAt(device).radio.ble.version = version; }
void simModuleRepeatStatus(int count, int device) { simDeviceAt(device).radio.ble.repeatStatus = count; }
void simModuleBadCrc(int count, int device) { simDeviceAt(device).radio.ble.badCrc = count; }
void simModuleFaultsFromLine(size_t line, int device) { simDeviceAt(device).radio.ble.faultsFromLine = line; }
void simModuleNoAck(int count, int device) { simDeviceAt(device).radio.ble.noAcks = count; }
void simModuleAckAtPoll(int poll, int device) { simDeviceAt(device).radio.moduleAckAtPoll = poll; }
void simModuleEmptyReads(int count, int device) { simDeviceAt(device).radio.ble.emptyReads = count; }
// Appended behind any reply line already waiting.
void simModuleQueueReadBytes(const std::string& bytes, int device) { simDeviceAt(device).radio.ble.outbox += bytes; }
void simModuleOverstatedReads(int count, int device) { simDeviceAt(device).radio.ble.overstatedReads = count; }
