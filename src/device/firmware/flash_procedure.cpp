/*
 * runFlashProcedure checks the image and the link, and can switch the running device into its
 * bootloader by a command followed by rediscovery. It then hands the link's HID handle to a
 * FlashRun. FlashRun runs a fixed sequence: a query that identifies the hardware and the
 * application region, a size check, the erase, and every block written and read back. Then come a
 * commit, the marker written and read back, and a restart. Each step that fails records its
 * message in failure_ and returns false, so run() returns the first failure. Progress reaches the
 * listener through the shared status_.
 */
#include "device/firmware/flash_procedure.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "device/firmware/bootloader_port.h"
#include "core/link/commands.h"
#include "device/link/discovery.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "core/ui/format.h"
#include "device/link/link_handle.h"

namespace {

constexpr unsigned kStepPauseMs = 10;
constexpr unsigned kFinalPauseMs = 20;
// Past the payload's end the last block is filled with what erased flash holds.
constexpr uint8_t kBlockFiller = 0xFF;

std::string hexAddress(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", address);
    return text;
}

// One run against an open bootloader: holds the handle and the view.
class FlashRun {
public:
    FlashRun(HidHandle device, const FirmwareImage& image, const ProgressListener& progress)
        : device_(std::move(device)), image_(image), progress_(progress)
    {
    }

    OperationResult run()
    {
        // The handle taken over from the link is put into blocking mode, so each read waits up to
        // its timeout.
        hid_set_nonblocking(device_.get(), 0);
        if (!identify())
            return failure_;
        if (!fits())
            return failure_;
        report(OperationStage::Erasing, 0, msg(MessageId::ErasingFlashMemory));
        platformSleepMilliseconds(kStepPauseMs);
        if (!erase() || !writeBlocks())
            return failure_;
        report(OperationStage::Done, kPerMilleFull, "100%");
        platformSleepMilliseconds(kFinalPauseMs);
        // The marker is written only after the commit and a confirming query. Another query then
        // follows the marker, and the restart is last.
        if (!send(commandPacket(bootloader::Commit), "commit") || !queryVerify("after the blocks", kBootloaderReplyTimeoutMs) ||
            !writeMarker() || !queryVerify("after the marker", kBootloaderReplyTimeoutMs))
            return failure_;
        // The result is ignored because the device disconnects at once. The handle is released
        // right after.
        sendBootloaderPacket(device_.get(), commandPacket(bootloader::Restart));  // the device is gone at once
        device_.reset();
        return OperationResult{true, MessageId::SuccessfullyProgrammedDevice, {}};
    }

private:
    void report(OperationStage stage, int perMille, std::string step)
    {
        status_.stage = stage;
        status_.per_mille = perMille;
        status_.step = std::move(step);
        if (progress_)
            progress_(status_);
    }

    // This always returns false, so the steps can chain it with || after their own test.
    bool fail(std::string detail, MessageId message = MessageId::WriteError)
    {
        failure_ = OperationResult{false, message, std::move(detail)};
        return false;
    }

    bool send(const BootloaderPacket& packet, const char* what)
    {
        return sendBootloaderPacket(device_.get(), packet) || fail(std::string("failed to send ") + what);
    }

    bool queryVerify(const char* when, int timeoutMs)
    {
        return bootloaderQueryVerify(device_.get(), timeoutMs) == 0 ||
               fail(std::string("the bootloader did not confirm itself ") + when);
    }

    // Sends the packet as a write, then as a read, and requires the reply to equal it.
    bool readBack(BootloaderPacket packet, const std::string& where)
    {
        // The first byte turns the write packet into a read of the same address. The reply must
        // equal this read request byte for byte, block data included.
        packet[0] = bootloader::ReadBlock;
        BootloaderPacket reply{};
        if (!send(packet, "a read-back"))
            return false;
        if (!receiveBootloaderPacket(device_.get(), reply, kBootloaderReplyTimeoutMs))
            return fail("no read-back of " + where);
        return reply == packet || fail(where + ": read-back differs");
    }

    bool identify()
    {
        BootloaderPacket reply{};
        if (!send(commandPacket(bootloader::Query), "the query"))
            return false;
        if (!receiveBootloaderPacket(device_.get(), reply, kBootloaderReplyTimeoutMs))
            return fail("no reply to the query");
        const auto query = parseQueryReply(reply);
        if (!query)
            return fail("the query reply does not echo the query");
        query_ = *query;
        // The subject is set once and kept in status_, so every later report carries it.
        status_.subject = formatText("Firmware %s bootloader ver %d.%d", image_.type->display_name,
                                      query_.versionMajor(), query_.versionMinor());
        report(OperationStage::Identified, 0, status_.step);
        // A mismatch is refused with its own message before anything is erased.
        if (query_.hardware_type != image_.type->hardware_type)
            return fail("the device is hardware type " + std::to_string(query_.hardware_type),
                        MessageId::FileNotCompatibleWithHardware);
        return true;
    }

    // The blocks (the last one padded to a whole block) must stay below the
    // marker, or they would land outside the application area.
    bool fits()
    {
        // The division rounds up, so a payload of two and a half blocks counts as three. The check
        // then covers the padded last block.
        const size_t blocks = (image_.payload.size() + kFlashBlockSize - 1) / kFlashBlockSize;
        // This guards the unsigned subtraction: a region smaller than the marker leaves no room at
        // all.
        const uint64_t room = query_.region_length >= kMarkerSize ? query_.region_length - kMarkerSize : 0;
        if (blocks * kFlashBlockSize <= room)
            return true;
        return fail("the image is larger than the application area", MessageId::FileNotCompatibleWithHardware);
    }

    bool erase()
    {
        // The order is commit, unlock twice, then erase. The query that follows gets the long
        // timeout, because the bootloader answers only once the erase is done.
        return send(commandPacket(bootloader::Commit), "commit") && send(commandPacket(bootloader::Unlock), "unlock") &&
               send(commandPacket(bootloader::Unlock), "unlock") && send(commandPacket(bootloader::Erase), "erase") &&
               queryVerify("after the erase", kBootloaderEraseTimeoutMs);
    }

    bool writeBlocks()
    {
        const std::vector<uint8_t>& payload = image_.payload;
        int shown = -1;
        for (size_t offset = 0; offset < payload.size(); offset += kFlashBlockSize) {
            // The offset is scaled to per mille of the payload, and a report goes out only when
            // that value changes.
            const int perMille = static_cast<int>(offset * kPerMilleFull / payload.size());
            if (perMille != shown) {
                shown = perMille;
                report(OperationStage::Transferring, perMille, formatText("%d%%", perMille / 10));
            }
            std::array<uint8_t, kFlashBlockSize> block;
            // Filling before the copy pads the last block when fewer than kFlashBlockSize bytes
            // are left.
            block.fill(kBlockFiller);
            const size_t take = std::min(kFlashBlockSize, payload.size() - offset);
            std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(offset), take, block.begin());
            const uint32_t address = query_.region_start + static_cast<uint32_t>(offset);
            const auto packet = blockPacket(bootloader::WriteBlock, address, block);
            if (!packet || !send(*packet, "a block") || !readBack(*packet, "block at " + hexAddress(address)))
                return false;
        }
        return true;
    }

    bool writeMarker()
    {
        const auto marker = blockPacket(bootloader::WriteBlock, kApplicationMarkerAddress,
                                        image_.type->application_valid_marker);
        // The commit comes between the marker's write and its read-back.
        return marker && send(*marker, "the marker") && send(commandPacket(bootloader::Commit), "commit") &&
               readBack(*marker, "the marker");
    }

    HidHandle device_;
    const FirmwareImage& image_;
    const ProgressListener& progress_;
    OperationProgress status_;
    QueryReply query_{};
    OperationResult failure_;
};

}  // namespace

bool switchToBootloader()
{
    // The device restarts without a reply. Closing the link lets discovery find its new node.
    linkSend(command::EnterBootloader, nullptr, 0);  // no reply: the device restarts
    linkClose();
    // Discovery runs up to kBootloaderSearchAttempts times, with a pause after each miss.
    for (int attempt = 0; attempt < kBootloaderSearchAttempts; ++attempt) {
        switch (linkDiscover()) {
        case BootloaderFound:
            return true;
        case ProgrammerFound:
            // Not restarted yet, or back as the application: never given
            // bootloader packets; let go and wait for the bootloader.
            linkClose();
            break;
        case DeviceNotPermitted:  // the udev rule may not have reached the new node yet
        case DeviceInUse:
        case NothingFound:
            break;
        }
        platformSleepMilliseconds(kBootloaderSearchPauseMs);
    }
    return false;
}

OperationResult runFlashProcedure(const FirmwareImage& image, FlashStart start, const ProgressListener& progress)
{
    if (image.type == nullptr)
        return OperationResult{false, MessageId::FileCorrupted, "no usable image"};
    // Refused before the device is switched: it would be left in its bootloader for nothing.
    if (!payloadFitsApplicationRegion(image.payload.size()))
        return OperationResult{false, MessageId::FileNotCompatibleWithHardware,
                               "the image is larger than the application area"};
    if (!linkIsOpen())
        return OperationResult{false, MessageId::WriteError, "no device"};
    if (start == FlashStart::FromApplication) {
        OperationProgress switching;
        switching.stage = OperationStage::Starting;
        switching.step = msg(MessageId::SwitchingToFlashProgrammingMode);
        if (progress)
            progress(switching);
        platformSleepMilliseconds(kStepPauseMs);
        if (!switchToBootloader())
            return OperationResult{false, MessageId::WriteError, "the bootloader did not appear"};
    }
    // linkTakeOver moves the HID handle into the run, which owns it from here on.
    return FlashRun(linkTakeOver(), image, progress).run();
}
