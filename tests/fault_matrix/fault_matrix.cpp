// The fault matrix: every long device operation run against the simulated
// device with one fault placed at each command or exchange in turn, and the
// outcome checked against what the user must see and what the device must
// hold afterwards. Prints one row per cell and a summary per family; exits
// non-zero when any cell fails.
//
// A family is one row of kFamilies: an operation and a kind of fault, and the
// function that makes its cells. A new operation joins by adding its rows
// there.
//
// "No hang" is checked as a count, not a time: the polls the device saw stay
// within the attempts the operation allows itself. The seconds column is for
// the reader only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fault_matrix/fault_matrix.h"

#include <gtk/gtk.h>

#include "device/config/configuration_transfer.h"
#include "core/firmware/bootloader_packet.h"
#include "core/firmware/image.h"
#include "device/firmware/flash_procedure.h"
#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "core/link/frame.h"
#include "device/link/link.h"
#include "device/radio/ble_update.h"
#include "device/radio/tunnel.h"
#include "sim/sim_ble_bootloader.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "sim/sim_framing.h"
#include "sim/sim_radio_control.h"
#include "support/display.h"
#include "support/private_home.h"
#include "device/link/link_handle.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kShortFirmware = 4 * 256 + 28;  // short addressing
constexpr uint16_t kLongFirmware = 4 * 256 + 29;   // long addressing
constexpr size_t kFlashPayload = 10000;            // 179 blocks, the last one part filler
constexpr int kSlackPolls = 16;                    // the closing receive, drains, settling

struct Cell {
    std::string procedure;
    std::string fault;
    std::string expected;
    std::string outcome;
    bool pass = false;
    double seconds = 0;
};

struct MatrixState {
    std::vector<Cell> cells;
};

MatrixState& matrix()
{
    static MatrixState state;
    return state;
}

// ---- the simulated device -------------------------------------------------

void freshDevice(uint16_t firmware)
{
    linkClose();
    simReset();
    SimIdentity identity;
    identity.firmwareMajor = firmware >> 8;
    identity.firmwareMinor = firmware & 0xFF;
    simAddDevice(identity);
    linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
    while (linkRxPending())
        linkReceive();
    simClearTraffic();
}

Bytes memory()
{
    Bytes bytes(kSimMemorySize);
    simReadMemory(0, bytes.data(), bytes.size());
    return bytes;
}

std::string hex(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// ---- configuration read and write -----------------------------------------

DeviceVariant variantOf(uint16_t firmware) { return DeviceVariant{kModelKv512, firmware}; }

// What a read or write came to, in the words of the table: the message the
// window shows, the block it stopped at, whether the link is still open.
std::string transferOutcome(const ConfigurationTransferResult& result, MessageId failureMessage, int pollBound)
{
    std::string text = result.ok() ? "ok" : std::string("\"") + msg(failureMessage) + "\" at block " +
                                                 std::to_string(result.blocksDone);
    if (!linkIsOpen())
        text += ", link closed";
    if (simPollCount() > pollBound)
        text += ", " + std::to_string(simPollCount()) + " polls (past the bound)";
    return text;
}

std::string failedAt(MessageId message, int block, bool linkClosed)
{
    return std::string("\"") + msg(message) + "\" at block " + std::to_string(block) + (linkClosed ? ", link closed" : "");
}

int readPollBound() { return static_cast<int>(kBlockCount) * kReadBlockAttempts + kSlackPolls; }
int writePollBound()
{
    return static_cast<int>(kBlockCount) * (kMaxDrainFrames + 1 + kReadBackAttempts) + kSlackPolls;
}

struct ReadRun {
    ConfigurationTransferResult result;
    bool memoryUntouched = false;
};

ReadRun runRead(uint16_t firmware, const std::function<void()>& fault)
{
    freshDevice(firmware);
    const Bytes before = memory();
    fault();
    ConfigurationValues values;
    ReadRun run{readConfiguration(variantOf(firmware), ConfigurationSource::Device, values), false};
    run.memoryUntouched = memory() == before;
    return run;
}

std::string readOutcome(const ReadRun& run)
{
    std::string text = transferOutcome(run.result, MessageId::ConfigurationReadError, readPollBound());
    if (!run.memoryUntouched)
        text += ", device memory changed";
    return text;
}

// Every block's place in parameter memory.
struct BlockSpan {
    size_t address;
    size_t length;
};
std::vector<BlockSpan> blockSpans(uint16_t firmware)
{
    std::vector<BlockSpan> spans;
    for (BlockId block : kBlockOrder) {
        const BlockLayout layout = blockLayout(block, variantOf(firmware).longAddressing());
        spans.push_back({layout.address, layout.length});
    }
    return spans;
}

// Whether the device's code-6 reply carrying this block (short form) holds a
// hex letter: a frame without one reads the same in lower case, so that fault
// changes nothing there.
bool blockReplyHasLetters(const BlockSpan& span, const Bytes& memoryBytes)
{
    Bytes data(2 + span.length);
    data[0] = static_cast<uint8_t>(span.address - 512);
    data[1] = static_cast<uint8_t>(span.length);
    std::copy_n(memoryBytes.begin() + static_cast<long>(span.address), span.length, data.begin() + 2);
    const std::string text = simFrameText(6, data);
    return text.find_first_of("ABCDEF") != std::string::npos;
}

// The default configuration written over the stored one: every block differs.
ConfigurationValues newValues(uint16_t firmware)
{
    ConfigurationValues values;
    readConfiguration(variantOf(firmware), ConfigurationSource::Defaults, values);
    return values;
}

struct WriteRun {
    ConfigurationTransferResult result;
    Bytes before;
    Bytes after;
};

WriteRun runWrite(uint16_t firmware, const std::function<void()>& fault, const BlockStep& beforeBlock = {})
{
    freshDevice(firmware);
    WriteRun run;
    run.before = memory();
    fault();
    run.result = writeConfigurationBlocks(variantOf(firmware), newValues(firmware), SimPinBlock::Write, beforeBlock);
    run.after = memory();
    return run;
}

// Device memory after a write that stopped at `stopped` (kBlockCount: none):
// the blocks before it hold what was written, those after it what they held;
// the stopped block itself holds the new bytes when `stoppedBlockWritten`.
std::string memoryCheck(const WriteRun& run, const Bytes& written, uint16_t firmware, size_t stopped,
                        bool stoppedBlockWritten)
{
    const auto spans = blockSpans(firmware);
    for (size_t b = 0; b < spans.size(); ++b) {
        const bool shouldBeNew = b < stopped || (b == stopped && stoppedBlockWritten);
        const Bytes& want = shouldBeNew ? written : run.before;
        if (!std::equal(want.begin() + static_cast<long>(spans[b].address),
                        want.begin() + static_cast<long>(spans[b].address + spans[b].length),
                        run.after.begin() + static_cast<long>(spans[b].address)))
            return ", block " + std::to_string(b) + (shouldBeNew ? " not written" : " changed");
    }
    return "";
}

Bytes writtenMemory(uint16_t firmware)
{
    return runWrite(firmware, [] {}).after;
}

std::string writeOutcome(const WriteRun& run, const Bytes& written, uint16_t firmware, size_t stopped,
                         bool stoppedBlockWritten)
{
    return transferOutcome(run.result, MessageId::WriteError, writePollBound()) +
           memoryCheck(run, written, firmware, stopped, stoppedBlockWritten);
}

const char* addressingName(uint16_t firmware) { return firmware > kShortFirmware ? "long" : "short"; }

void readUnplugCells(uint16_t firmware)
{
    runRead(firmware, [] {});
    const std::vector<int> starts = commandStarts();
    for (size_t k = 0; k < starts.size(); ++k) {
        const std::string expected = failedAt(MessageId::ConfigurationReadError, static_cast<int>(k), true);
        addCell(std::string("config read, ") + addressingName(firmware), "unplug at command " + std::to_string(k),
                expected, [&] { return readOutcome(runRead(firmware, [&] { simUnplugAfterWrites(starts[k]); })); });
    }
}

void readUnplugShort() { readUnplugCells(kShortFirmware); }
void readUnplugLong() { readUnplugCells(kLongFirmware); }

// One frame per block comes back in a read: a fault on frame k loses block k.
void readFrameCells(const char* faultName, void (*fault)(int passed, int count, int device))
{
    freshDevice(kShortFirmware);
    const Bytes stored = memory();
    const auto spans = blockSpans(kShortFirmware);
    for (int k = 0; k < static_cast<int>(kBlockCount); ++k) {
        const bool unchanged = fault == simLowerCaseDigitsAfter && !blockReplyHasLetters(spans[k], stored);
        addCell("config read, short", std::string(faultName) + " frame " + std::to_string(k) + (unchanged ? " (no A-F)" : ""),
                unchanged ? "ok" : failedAt(MessageId::ConfigurationReadError, k, false),
                [&] { return readOutcome(runRead(kShortFirmware, [&] { fault(k, 1, 0); })); });
    }
}

void readDroppedFrames() { readFrameCells("drop", simDropFramesAfter); }
void readCorruptFrames() { readFrameCells("bad checksum on", simCorruptChecksumsAfter); }
void readLowerCaseFrames() { readFrameCells("lower case", simLowerCaseDigitsAfter); }

void readStreamingDevice()
{
    addCell("config read, short", "a frame at every poll", "ok",
            [] { return readOutcome(runRead(kShortFirmware, [] { simFrameAtEveryPoll(true); })); });
    addCell("config read, short", "an endless text before the replies", "ok",
            [] { return readOutcome(runRead(kShortFirmware, [] { simQueueOverlongText(); })); });
}

void writeUnplugCells(uint16_t firmware)
{
    const Bytes written = writtenMemory(firmware);
    const std::vector<int> starts = commandStarts();  // of that clean write
    // Commands: each block's write and read-back, then the end command 9.
    for (size_t c = 0; c < starts.size(); ++c) {
        const size_t block = std::min(c / 2, kBlockCount);
        const bool readBack = c % 2 == 1 && block < kBlockCount;
        const std::string expected =
            failedAt(MessageId::WriteError, static_cast<int>(block == kBlockCount ? kBlockCount : block), true);
        const std::string fault = "unplug at command " + std::to_string(c) +
                                  (block == kBlockCount ? " (end)" : readBack ? " (read-back)" : " (write)");
        addCell(std::string("config write, ") + addressingName(firmware), fault, expected, [&] {
            const WriteRun run = runWrite(firmware, [&] { simUnplugAfterWrites(starts[c]); });
            return writeOutcome(run, written, firmware, block, readBack || block == kBlockCount);
        });
    }
}

void writeUnplugShort() { writeUnplugCells(kShortFirmware); }
void writeUnplugLong() { writeUnplugCells(kLongFirmware); }

// Two frames per block come back in a write: its acknowledgement, which only
// the drain sees, then its read-back, which decides.
void writeFrameCells(const char* faultName, void (*fault)(int passed, int count, int device))
{
    const Bytes written = writtenMemory(kShortFirmware);
    const auto spans = blockSpans(kShortFirmware);
    for (int f = 0; f < 2 * static_cast<int>(kBlockCount); ++f) {
        const size_t block = static_cast<size_t>(f / 2);
        const bool unchanged = fault == simLowerCaseDigitsAfter && f % 2 == 1 &&
                               !blockReplyHasLetters(spans[block], written);
        const bool readBack = f % 2 == 1 && !unchanged;
        const std::string expected = readBack ? failedAt(MessageId::WriteError, static_cast<int>(block), false) : "ok";
        addCell("config write, short",
                std::string(faultName) + " frame " + std::to_string(f) +
                    (f % 2 == 0 ? " (ack)" : unchanged ? " (read-back, no A-F)" : " (read-back)"),
                expected, [&] {
                    const WriteRun run = runWrite(kShortFirmware, [&] { fault(f, 1, 0); });
                    return writeOutcome(run, written, kShortFirmware, readBack ? block : kBlockCount, true);
                });
    }
}

void writeDroppedFrames() { writeFrameCells("drop", simDropFramesAfter); }
void writeCorruptFrames() { writeFrameCells("bad checksum on", simCorruptChecksumsAfter); }
void writeLowerCaseFrames() { writeFrameCells("lower case", simLowerCaseDigitsAfter); }

// A read-back that differs in one byte must never pass as written.
void writeDifferingReadBacks()
{
    const Bytes written = writtenMemory(kShortFirmware);
    for (size_t b = 0; b < kBlockCount; ++b)
        addCell("config write, short", "read-back differs at block " + std::to_string(b),
                failedAt(MessageId::WriteError, static_cast<int>(b), false), [&] {
                    const WriteRun run = runWrite(kShortFirmware, [] {}, [&](BlockId block, const ConfigurationValues&) {
                        if (blockIndex(block) == b)
                            simCorruptReadBacks(1);
                    });
                    return writeOutcome(run, written, kShortFirmware, b, true);
                });
}

void writeStreamingDevice()
{
    const Bytes written = writtenMemory(kShortFirmware);
    addCell("config write, short", "a frame at every poll", "ok", [&] {
        const WriteRun run = runWrite(kShortFirmware, [] { simFrameAtEveryPoll(true); });
        return writeOutcome(run, written, kShortFirmware, kBlockCount, true);
    });
}

// ---- firmware flash through the bootloader --------------------------------

FirmwareImage flashImage()
{
    Bytes payload(kFlashPayload);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>((i * 131 + i / 256) & 0xFF);
    FirmwareImage image;
    if (checkImage(encodeImage(imageTypes()[0].tag, payload), &image) != ImageCheck::Usable)
        std::abort();
    return image;
}

struct FlashRun {
    OperationResult result;
    bool applicationValid = false;
    bool inBootloader = false;
    size_t blocksIntact = 0;  // leading payload blocks that stand in flash as written
};

FlashRun runFlash(const FirmwareImage& image, const std::function<void()>& fault)
{
    linkClose();
    simReset();
    simAddDevice();
    simStartInBootloader();
    linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
    simClearTraffic();
    fault();
    FlashRun run;
    run.result = runFlashProcedure(image, FlashStart::InBootloader, {});
    run.applicationValid = simApplicationValid();
    run.inBootloader = simInBootloader();
    const Bytes flash = simFlashBytes(kFlashRegionStart, image.payload.size());
    while ((run.blocksIntact + 1) * kFlashBlockSize <= flash.size() &&
           std::equal(flash.begin() + static_cast<long>(run.blocksIntact * kFlashBlockSize),
                      flash.begin() + static_cast<long>((run.blocksIntact + 1) * kFlashBlockSize),
                      image.payload.begin() + static_cast<long>(run.blocksIntact * kFlashBlockSize)))
        ++run.blocksIntact;
    return run;
}

// The message, whether the link was left empty, whether the device can start
// its application, and how much of the image stands in flash.
std::string flashOutcome(const FlashRun& run)
{
    std::string text = run.result.ok ? "ok" : std::string("\"") + msg(run.result.message) + "\"";
    text += run.applicationValid ? ", application marked" : ", no marker";
    text += ", " + std::to_string(run.blocksIntact) + " blocks";
    if (linkIsOpen())
        text += ", link still open";
    return text;
}

// The packets of a clean run, with the number of replies before each.
struct CleanFlash {
    Bytes commands;
    std::vector<int> repliesBefore;
    size_t markerWrite = 0;  // packet index of the marker's write block
};

CleanFlash cleanFlash(const FirmwareImage& image)
{
    runFlash(image, [] {});
    CleanFlash clean;
    int replies = 0;
    for (const auto& packet : simBootloaderPackets()) {
        clean.commands.push_back(packet[0]);
        clean.repliesBefore.push_back(replies);
        if (packet[0] == bootloader::Query || packet[0] == bootloader::ReadBlock)
            ++replies;
    }
    clean.markerWrite = clean.commands.size() - 5;  // write, commit, read, query, restart
    return clean;
}

// What must stand in flash when packet `p` is the first to fail: the blocks
// whose write block reached the device (the model programs on the write), and
// the marker once its write block did.
std::string expectedFlash(const CleanFlash& clean, size_t p, bool restartOnly, size_t totalBlocks)
{
    size_t blocks = 0;
    for (size_t i = 0; i < p; ++i)
        if (clean.commands[i] == bootloader::WriteBlock)
            ++blocks;
    blocks = std::min(blocks, totalBlocks);  // the marker is a write block too
    const bool marked = p > clean.markerWrite;
    std::string text = restartOnly ? "ok" : std::string("\"") + msg(MessageId::WriteError) + "\"";
    text += marked ? ", application marked" : ", no marker";
    text += ", " + std::to_string(blocks) + " blocks";
    return text;
}

void flashUnplugCells()
{
    const FirmwareImage image = flashImage();
    const CleanFlash clean = cleanFlash(image);
    const size_t totalBlocks = image.payload.size() / kFlashBlockSize;
    for (size_t p = 0; p < clean.commands.size(); ++p) {
        // The restart's own write is not examined: the device is flashed by then.
        const bool restart = clean.commands[p] == bootloader::Restart;
        addCell("firmware flash", "unplug at packet " + std::to_string(p) + " (" + hex(clean.commands[p]) + ")",
                expectedFlash(clean, p, restart, totalBlocks),
                [&] { return flashOutcome(runFlash(image, [&] { simUnplugAfterWrites(static_cast<int>(p)); })); });
    }
}

void flashSilentCells()
{
    const FirmwareImage image = flashImage();
    const CleanFlash clean = cleanFlash(image);
    const size_t totalBlocks = image.payload.size() / kFlashBlockSize;
    for (size_t p = 0; p < clean.commands.size(); ++p) {
        const uint8_t command = clean.commands[p];
        if (command != bootloader::Query && command != bootloader::ReadBlock)
            continue;  // only packets with a reply can go unanswered
        const int replies = clean.repliesBefore[p];
        // The very first query unanswered: nothing is known of the device, nothing erased.
        addCell("firmware flash", "bootloader silent from packet " + std::to_string(p) + " (" + hex(command) + ")",
                expectedFlash(clean, p, false, totalBlocks),
                [&] { return flashOutcome(runFlash(image, [&] { simBootloaderStopAnsweringAfter(replies); })); });
    }
}

void flashDifferingReadBacks()
{
    const FirmwareImage image = flashImage();
    const CleanFlash clean = cleanFlash(image);
    const size_t totalBlocks = image.payload.size() / kFlashBlockSize;
    // One cell per 16 blocks, and the last block and the marker's read-back.
    std::vector<int> skips;
    for (int k = 0; k <= static_cast<int>(totalBlocks); k += 16)
        skips.push_back(k);
    skips.push_back(static_cast<int>(totalBlocks));
    skips.push_back(static_cast<int>(totalBlocks) + 1);
    for (int skip : skips) {
        size_t p = 0;
        for (int seen = -1; p < clean.commands.size(); ++p)
            if (clean.commands[p] == bootloader::ReadBlock && ++seen == skip)
                break;
        const size_t byte = static_cast<size_t>(skip) % kBootloaderPacketSize;
        addCell("firmware flash",
                "read-back " + std::to_string(skip) + " differs (byte " + std::to_string(byte) + ")",
                expectedFlash(clean, p, false, totalBlocks),
                [&] { return flashOutcome(runFlash(image, [&] { simCorruptBootloaderReadBack(skip, byte); })); });
    }
}

// ---- the radio module tunnel ----------------------------------------------

constexpr int kTunnelPollBound = kTunnelAttempts * (kTunnelAckPolls + kTunnelReplyPolls) + kSlackPolls;
const char* const kModuleVersion = "2.1.7";

std::string runTunnel(const std::function<void()>& fault)
{
    freshDevice(kShortFirmware);
    simFitModule(SimModuleKind::Ble, simRomId(0xA1, 0x42));
    simSetModuleVersion(kModuleVersion);
    fault();
    char reply[kTunnelReplyCapacity] = {};
    const bool ok = tunnelRequest(0x01, nullptr, 0, reply, 50);
    std::string text = ok ? std::string("ok \"") + reply + "\"" : "failed";
    if (!linkIsOpen())
        text += ", link closed";
    if (simPollCount() > kTunnelPollBound)
        text += ", " + std::to_string(simPollCount()) + " polls (past the bound)";
    return text;
}

const std::string kTunnelOk = std::string("ok \"01e0") + kModuleVersion + "\"";

void tunnelModuleFaultCells(const char* name, void (*fault)(int count, int device))
{
    for (int count : {1, kTunnelAttempts - 1, kTunnelAttempts}) {
        const std::string expected = count < kTunnelAttempts ? kTunnelOk : "failed";
        addCell("tunnel GetVersion", std::string(name) + " " + std::to_string(count) + " times", expected,
                [&] { return runTunnel([&] { fault(count, 0); }); });
    }
}

void tunnelRepeatStatus() { tunnelModuleFaultCells("module answers \"6\"", simModuleRepeatStatus); }
void tunnelBadCrc() { tunnelModuleFaultCells("module reply with bad CRC", simModuleBadCrc); }
void tunnelNoAck() { tunnelModuleFaultCells("module write not acknowledged", simModuleNoAck); }
void tunnelEmptyReads() { tunnelModuleFaultCells("module read returns nothing", simModuleEmptyReads); }

void tunnelUnplugCells()
{
    runTunnel([] {});
    const std::vector<int> starts = commandStarts();
    for (size_t c = 0; c < starts.size(); ++c)
        addCell("tunnel GetVersion", "unplug at command " + std::to_string(c) + (c == 0 ? " (0x86)" : " (0x87)"),
                "failed, link closed", [&] { return runTunnel([&] { simUnplugAfterWrites(starts[c]); }); });
}

void tunnelFrameCells()
{
    // The acknowledgement is frame 0 and the reply frame 1 of the first
    // attempt; a lost one costs that attempt, the next one succeeds.
    for (int f = 0; f < 2; ++f) {
        const std::string which = f == 0 ? " (ack)" : " (reply)";
        addCell("tunnel GetVersion", "drop frame " + std::to_string(f) + which, kTunnelOk,
                [&] { return runTunnel([&] { simDropFramesAfter(f, 1); }); });
        addCell("tunnel GetVersion", "bad checksum on frame " + std::to_string(f) + which, kTunnelOk,
                [&] { return runTunnel([&] { simCorruptChecksumsAfter(f, 1); }); });
        addCell("tunnel GetVersion", "lower case frame " + std::to_string(f) + which, kTunnelOk,
                [&] { return runTunnel([&] { simLowerCaseDigitsAfter(f, 1); }); });
    }
    addCell("tunnel GetVersion", "a frame at every poll", kTunnelOk,
            [] { return runTunnel([] { simFrameAtEveryPoll(true); }); });
}

// ---- the BLE module's firmware update -------------------------------------

// Two blocks, the second partial: every kind of command the update sends, and
// the real pauses (45 ms and 30 ms a block, 3 s after the reset) stay short.
constexpr size_t kBlePayload = 40;
constexpr size_t kBleBlocks = (kBlePayload + kBleBlockSize - 1) / kBleBlockSize;
constexpr int kBleUpdatePollBound =
    kBleEnterAttempts * kBleStatusPolls + static_cast<int>(kBleBlocks) * kBleBlockTries * 2 * kBleMaxFramesPerWait +
    2 * kBleFinishAttempts * (kBleFinishAckPolls + kBleConfirmationReads * kBleConfirmationPolls) +
    2 * kBleMaxFramesPerWait + kSlackPolls;

BleImage bleImage()
{
    Bytes payload(kBlePayload);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 53 + 200);  // bit 7 set in some bytes
    return BleImage{payload.size() + kBleTagSize, payload};
}

// Updated: the whole payload in the module and both finishing commands taken
// (the reset only restarts it).
bool bleModuleUpdated(const BleImage& image)
{
    const Bytes& stored = simBleModuleImage();
    return stored.size() >= image.payload.size() &&
           std::equal(image.payload.begin(), image.payload.end(), stored.begin()) &&
           simBleFinishCommands() == std::vector<Bytes>{{0x60, 0xE0}, {0x00, 0x80}};
}

int bleResumes()
{
    int resumes = 0;
    for (const SimCommand& c : simCommands())
        if (c.code == command::RadioServiceMode && c.data == Bytes{0x01})
            ++resumes;
    return resumes;
}

// The result, whether the module holds the new image, and for a device still
// there how often the radio was resumed and whether it works normally again.
std::string bleUpdateOutcome(const std::function<void()>& fault)
{
    freshDevice(kShortFirmware);
    simFitModule(SimModuleKind::Ble, simRomId(0xA1, 0x42));
    simClearTraffic();
    fault();
    const BleImage image = bleImage();
    const OperationResult result = runBleUpdate(image, {});
    std::string text = result.ok ? "ok" : std::string("\"") + msg(result.message) + "\"";
    text += bleModuleUpdated(image) ? ", module updated" : ", module not updated";
    text += ", " + std::to_string(bleResumes()) + " resumes";
    if (linkIsOpen())
        text += simRadioSuspended() ? ", radio suspended" : "";
    else
        text += ", link closed";
    if (simPollCount() > kBleUpdatePollBound)
        text += ", " + std::to_string(simPollCount()) + " polls (past the bound)";
    return text;
}

std::string bleCommandName(const SimCommand& c)
{
    if (c.code == command::RadioServiceMode)
        return c.data == Bytes{0x00} ? "suspend" : "resume";
    if (c.code == command::ModuleWrite && c.data.size() >= 2) {
        if (c.data.size() == kBleFrameSize)
            return "block";
        if (c.data[1] == 0xC1)
            return "enter";
        if (c.data[1] == 0xC0)
            return "reset";
        return "finish";
    }
    if (c.code == command::ModuleRead && c.data.size() >= 3)
        return c.data[1] == 0xBD ? "status" : c.data[2] == 4 ? "verify" : "confirm";
    return hex(c.code);
}

void bleUpdateUnplugCells()
{
    bleUpdateOutcome([] {});
    const std::vector<int> starts = commandStarts();
    std::vector<std::string> names;
    for (const SimCommand& c : simCommands())
        names.push_back(bleCommandName(c));
    if (names.size() != starts.size()) {
        addCell("BLE firmware update", "clean run's command order", std::to_string(names.size()) + " commands",
                [&] { return std::to_string(starts.size()) + " commands"; });
        return;
    }
    const size_t reset = static_cast<size_t>(std::find(names.begin(), names.end(), "reset") - names.begin());
    const size_t lastFinish = static_cast<size_t>(names.rend() - std::find(names.rbegin(), names.rend(), "finish")) - 1;
    for (size_t c = 0; c < starts.size(); ++c) {
        // Lost before the reset: a failure, whatever the module had taken by
        // then (it holds the image once the second finishing command reached
        // it). Lost at the reset or after: every step was confirmed, the
        // update stands. The resumes counted are those sent before it went.
        const int resumesBefore =
            static_cast<int>(std::count(names.begin(), names.begin() + static_cast<long>(c), "resume"));
        std::string expected =
            c < reset ? "\"" + std::string(msg(MessageId::BleModuleCommunicationError)) + "\"" : "ok";
        expected += c > lastFinish ? ", module updated" : ", module not updated";
        expected += ", " + std::to_string(resumesBefore) + " resumes, link closed";
        addCell("BLE firmware update", "unplug at command " + std::to_string(c) + " (" + names[c] + ")", expected,
                [&] { return bleUpdateOutcome([&] { simUnplugAfterWrites(starts[c]); }); });
    }
}

void bleUpdateModuleFaultCells()
{
    const std::string failed =
        std::string("\"") + msg(MessageId::BleModuleCommunicationError) + "\", module not updated, 2 resumes";
    addCell("BLE firmware update", "bootloader never ready", failed,
            [] { return bleUpdateOutcome([] { simBleNeverReady(true); }); });
    addCell("BLE firmware update", "block at offset 32 never verified", failed,
            [] { return bleUpdateOutcome([] { simBleFailBlockAt(32); }); });
    addCell("BLE firmware update", "finishing command never confirmed", failed,
            [] { return bleUpdateOutcome([] { simBleNoConfirmation(true); }); });
    addCell("BLE firmware update", "no fault", "ok, module updated, 2 resumes", [] { return bleUpdateOutcome([] {}); });
}

// ---- the table of families ------------------------------------------------

struct Family {
    const char* group;  // what one ctest runs: configuration, firmware, tunnel, ble or windows
    const char* procedure;
    const char* fault;
    void (*cells)();
};

// One row per operation and kind of fault. Rows for a further operation go
// here, each with its own cell function.
const Family kFamilies[] = {
    {"configuration", "config read, short", "unplug at every command", readUnplugShort},
    {"configuration", "config read, long", "unplug at every command", readUnplugLong},
    {"configuration", "config read, short", "frame dropped at every exchange", readDroppedFrames},
    {"configuration", "config read, short", "frame corrupted at every exchange", readCorruptFrames},
    {"configuration", "config read, short", "frame in lower case at every exchange", readLowerCaseFrames},
    {"configuration", "config read, short", "device streaming without pause", readStreamingDevice},
    {"configuration", "config write, short", "unplug at every command", writeUnplugShort},
    {"configuration", "config write, long", "unplug at every command", writeUnplugLong},
    {"configuration", "config write, short", "frame dropped at every exchange", writeDroppedFrames},
    {"configuration", "config write, short", "frame corrupted at every exchange", writeCorruptFrames},
    {"configuration", "config write, short", "frame in lower case at every exchange", writeLowerCaseFrames},
    {"configuration", "config write, short", "read-back differs at every block", writeDifferingReadBacks},
    {"configuration", "config write, short", "device streaming without pause", writeStreamingDevice},
    {"firmware", "firmware flash", "unplug at every packet", flashUnplugCells},
    {"firmware", "firmware flash", "bootloader silent from every answered packet", flashSilentCells},
    {"firmware", "firmware flash", "read-back differs", flashDifferingReadBacks},
    {"tunnel", "tunnel GetVersion", "module answers \"6\"", tunnelRepeatStatus},
    {"tunnel", "tunnel GetVersion", "module reply with bad CRC", tunnelBadCrc},
    {"tunnel", "tunnel GetVersion", "module write not acknowledged", tunnelNoAck},
    {"tunnel", "tunnel GetVersion", "module read returns nothing", tunnelEmptyReads},
    {"tunnel", "tunnel GetVersion", "unplug at every command", tunnelUnplugCells},
    {"tunnel", "tunnel GetVersion", "frame dropped, corrupted, lower case; streaming", tunnelFrameCells},
    {"ble", "BLE firmware update", "unplug at every command", bleUpdateUnplugCells},
    {"ble", "BLE firmware update", "module faults: never ready, block not verified, no confirmation",
     bleUpdateModuleFaultCells},
    {"windows", "radio detection", "unplug at every command", detectionUnplugCells},
    {"windows", "radio detection", "frame dropped at every exchange", detectionDroppedFrames},
    {"windows", "radio detection", "frame corrupted at every exchange", detectionCorruptFrames},
    {"ble", "BLE module window", "module command fails (\"6\", bad CRC) at every opening command",
     moduleWindowOpeningCells},
    {"ble", "BLE module window", "module command fails (\"6\", bad CRC) at every refresh command",
     moduleWindowRefreshCells},
    {"windows", "\"Read\" button", "unplug at every command", readButtonUnplugCells},
    {"windows", "\"Write\" button", "unplug at every command", writeButtonUnplugCells},
    {"windows", "main loop, console, monitors", "device streaming without pause", streamingDeviceCells},
};

}  // namespace

void addCell(const std::string& procedure, const std::string& fault, const std::string& expected,
             const std::function<std::string()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    Cell cell{procedure, fault, expected, run(), false, 0};
    cell.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cell.pass = cell.outcome == cell.expected;
    matrix().cells.push_back(cell);
    std::printf("%-26s | %-40s | %-50s | %-50s | %s %.2fs\n", cell.procedure.c_str(), cell.fault.c_str(),
                cell.expected.c_str(), cell.outcome.c_str(), cell.pass ? "pass" : "FAIL", cell.seconds);
    std::fflush(stdout);
}

// The first report of a frame has bit 0 of its header set; polls have their own header.
std::vector<int> commandStarts()
{
    std::vector<int> starts;
    const auto& reports = simOutputReports();
    for (size_t i = 0; i < reports.size(); ++i)
        if (reports[i][1] != kPollHeader && (reports[i][1] & 0x01))
            starts.push_back(static_cast<int>(i));
    return starts;
}

int main(int argc, char** argv)
{
    static const PrivateHome home;  // removed also on exit()
    startToolkit(&argc, &argv);
    std::printf("%-26s | %-40s | %-50s | %-50s | result\n", "operation", "fault", "expected", "outcome");
    struct Summary {
        const Family* family;
        int cells;
        int passed;
        double seconds;
    };
    std::vector<Summary> summaries;
    // An argument runs only one group ("firmware", "windows", ...) or the
    // families whose operation contains it ("flash", "GetVersion", ...).
    const std::string only = argc > 1 ? argv[1] : "";
    for (const Family& family : kFamilies) {
        if (only != family.group && std::string(family.procedure).find(only) == std::string::npos)
            continue;
        const size_t first = matrix().cells.size();
        family.cells();
        Summary summary{&family, 0, 0, 0};
        for (size_t i = first; i < matrix().cells.size(); ++i) {
            ++summary.cells;
            summary.passed += matrix().cells[i].pass ? 1 : 0;
            summary.seconds += matrix().cells[i].seconds;
        }
        summaries.push_back(summary);
    }
    linkClose();

    int cells = 0;
    int passed = 0;
    std::printf("\n| operation | fault | cells | passed | seconds |\n|---|---|---:|---:|---:|\n");
    for (const Summary& s : summaries) {
        std::printf("| %s | %s | %d | %d | %.1f |\n", s.family->procedure, s.family->fault, s.cells, s.passed,
                    s.seconds);
        cells += s.cells;
        passed += s.passed;
    }
    std::printf("\n%d of %d cells pass\n", passed, cells);
    if (cells == 0) {
        std::printf("no family matches \"%s\"\n", only.c_str());
        return 1;
    }
    return passed == cells ? 0 : 1;
}
