#include "device/config/block_transfer.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/config/blocks.h"
#include "core/link/commands.h"
#include "core/link/frame.h"
#include "device/link/link.h"

namespace {

constexpr int kShortWindowBase = kShortAddressBase;
constexpr int kShortWindowSize = static_cast<int>(kShortAddressWindow);
constexpr size_t kShortEchoLength = 2;  // address - 512, length
constexpr size_t kLongEchoLength = 3;   // high, low, length

// The bytes a request starts with, which a code-6 reply echoes.
struct Echo {
    std::array<uint8_t, kLongEchoLength> bytes{};
    size_t length = 0;
};

// The short form reaches the window 512..767 only, and the whole block must lie in it.
bool shortFormCanExpress(uint16_t address, size_t length)
{
    const int offset = static_cast<int>(address) - kShortWindowBase;
    return offset >= 0 && offset < kShortWindowSize && length <= static_cast<size_t>(kShortWindowSize - offset);
}

// The request bytes of a block in either form; none when the form cannot express it.
bool makeEcho(uint16_t address, size_t length, bool longForm, Echo& echo)
{
    if (length > 0xFF)
        return false;
    if (longForm) {
        echo.bytes = {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
                      static_cast<uint8_t>(length)};
        echo.length = kLongEchoLength;
        return true;
    }
    if (!shortFormCanExpress(address, length))
        return false;
    echo.bytes = {static_cast<uint8_t>(address - kShortWindowBase), static_cast<uint8_t>(length), 0};
    echo.length = kShortEchoLength;
    return true;
}

bool echoes(const Response& response, const Echo& echo)
{
    if (response.dataLength() < static_cast<int>(echo.length))
        return false;
    return std::memcmp(response.data(), echo.bytes.data(), echo.length) == 0;
}

BlockResult failed(BlockFailure failure, uint16_t address)
{
    return BlockResult{failure, address};
}

// A send that failed closed the link; a send refused with the link open cannot
// happen here, as every request was checked against the frame size first.
BlockResult sendFailure(uint16_t address)
{
    return failed(BlockFailure::LinkLost, address);
}

// The attempts ran out: the link went, or replies came for another request, or none at all.
BlockResult exhausted(uint16_t address, bool sawOtherBlockReply)
{
    if (!linkIsOpen())
        return failed(BlockFailure::LinkLost, address);
    return failed(sawOtherBlockReply ? BlockFailure::EchoMismatch : BlockFailure::NoReply, address);
}

}  // namespace

const char* blockFailureText(BlockFailure failure)
{
    switch (failure) {
    case BlockFailure::None: return "done";
    case BlockFailure::Refused: return "request refused, nothing sent";
    case BlockFailure::LinkLost: return "link lost";
    case BlockFailure::NoReply: return "no reply";
    case BlockFailure::EchoMismatch: return "replies did not echo the request";
    case BlockFailure::ReadBackDiffers: return "read-back differs";
    case BlockFailure::Undecodable: return "contents not understood";
    }
    return "unknown";
}

std::string describeBlockResult(const BlockResult& result)
{
    char text[96];
    std::snprintf(text, sizeof text, "block 0x%04X (%u): %s", result.address, result.address,
                  blockFailureText(result.failure));
    return text;
}

bool writeUsesLongForm(uint16_t address, size_t length, bool longAddressing)
{
    return longAddressing &&
           static_cast<long long>(address) - kShortWindowBase + static_cast<long long>(length) > kShortWindowSize - 1;
}

BlockResult readBlock(uint16_t address, size_t length, bool longAddressing, uint8_t* out)
{
    Echo echo;
    if (!makeEcho(address, length, longAddressing, echo) || echo.length + length > kMaxFrameData ||
        (out == nullptr && length > 0))
        return failed(BlockFailure::Refused, address);
    const uint8_t code = longAddressing ? command::ReadBlockLong : command::ReadBlockShort;
    if (!linkSend(code, echo.bytes.data(), echo.length))
        return sendFailure(address);

    const int needed = static_cast<int>(echo.length + length);
    bool sawOtherBlockReply = false;
    for (int attempt = 0; attempt < kReadBlockAttempts; ++attempt) {
        if (linkExchange() != 1)
            continue;
        const Response& response = linkResponse();
        if (response.code() != reply::BlockContents)
            continue;
        if (!echoes(response, echo) || response.dataLength() < needed) {
            sawOtherBlockReply = true;
            continue;
        }
        // The block follows the echo: at data offset 2 (short) or 3 (long).
        if (length > 0)
            std::memcpy(out, response.data() + echo.length, length);
        return BlockResult{BlockFailure::None, address};
    }
    return exhausted(address, sawOtherBlockReply);
}

BlockResult writeBlock(const uint8_t* bytes, uint16_t address, size_t length, bool longAddressing)
{
    const bool longForm = writeUsesLongForm(address, length, longAddressing);
    Echo echo;
    if (!makeEcho(address, length, longForm, echo) || echo.length + length > kMaxFrameData ||
        (bytes == nullptr && length > 0))
        return failed(BlockFailure::Refused, address);

    // The payload: the request bytes, then the block.
    std::array<uint8_t, kMaxFrameData> payload{};
    std::memcpy(payload.data(), echo.bytes.data(), echo.length);
    if (length > 0)
        std::memcpy(payload.data() + echo.length, bytes, length);
    const size_t payloadLength = echo.length + length;

    if (!linkSend(longForm ? command::WriteBlockLong : command::WriteBlockShort, payload.data(), payloadLength))
        return sendFailure(address);

    // Drain the write's replies: until an attempt yields nothing, or the bound.
    for (int frames = 0; frames < kMaxDrainFrames && linkExchange() == 1; ++frames) {
    }

    // Read back in the same form; the first code-6 reply decides.
    if (!linkSend(longForm ? command::ReadBlockLong : command::ReadBlockShort, echo.bytes.data(), echo.length))
        return sendFailure(address);
    for (int attempt = 0; attempt < kReadBackAttempts; ++attempt) {
        if (linkExchange() != 1)
            continue;
        const Response& response = linkResponse();
        if (response.code() != reply::BlockContents)
            continue;
        if (!echoes(response, echo))
            return failed(BlockFailure::EchoMismatch, address);
        const bool same = response.dataLength() == static_cast<int>(payloadLength) &&
                          std::memcmp(response.data(), payload.data(), payloadLength) == 0;
        return same ? BlockResult{BlockFailure::None, address} : failed(BlockFailure::ReadBackDiffers, address);
    }
    return exhausted(address, false);
}
