// One parameter block over the link: read it (short or long addressing) and
// write it with a read-back that confirms it. Device I/O through the link; no
// GTK here. The callers (loadConfiguration, writeConfiguration) decide which
// blocks go in which order and which message follows a failure.
//
// Wire forms:
//   short: read 0x05 [address - 512, length], write 0x06 [address - 512, length, bytes]
//   long:  read 0x11 [high, low, length],     write 0x12 [high, low, length, bytes]
//   reply to a read: code 6, the request's bytes echoed, then the block bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Receive attempts per block read, and per write's read-back.
constexpr int kReadBlockAttempts = 100;
constexpr int kReadBackAttempts = 50;

// Frames the drain after a write throws away before it stops draining: far
// more than a device sends in reply to one write (the KV512 sends one
// acknowledgement). A device with a frame ready at every poll reaches it; the
// read-back that follows still proves the block.
constexpr int kMaxDrainFrames = 64;

// Why a block did not go through.
enum class BlockFailure : uint8_t {
    None,
    Refused,          // the request cannot be expressed or does not fit a frame; nothing was sent
    LinkLost,         // a write to the device failed (the link is closed) or no device is open
    NoReply,          // no code-6 reply within the attempts
    EchoMismatch,     // code-6 replies came, none for this request (or too short)
    ReadBackDiffers,  // the read-back of a write is not what was written
    Undecodable,      // the block came but its contents cannot be taken in
};

// What became of one block. Converts to true when it went through, so callers
// that only need yes or no can test it directly.
struct BlockResult {
    BlockFailure failure = BlockFailure::None;
    uint16_t address = 0;

    bool ok() const { return failure == BlockFailure::None; }
    operator bool() const { return ok(); }  // NOLINT: deliberately implicit
};

// "no reply", "read-back differs", ...: words for a log line or the command line.
const char* blockFailureText(BlockFailure failure);
// "block 0x0200 (512): read-back differs"
std::string describeBlockResult(const BlockResult& result);

// Reads one block (command 5, or 0x11 when longAddressing). On success its `length` bytes are copied to `out`
// whichever form was used. Fails after 100 attempts without a code-6 reply that echoes the request.
// A reply that echoes the request but carries fewer than `length` block bytes
// counts as not matching. Refused (nothing sent) when the echo and the
// block do not fit one frame (kMaxFrameData) or the short form cannot express
// the block (it must lie within 512..767).
BlockResult readBlock(uint16_t address, size_t length, bool longAddressing, uint8_t* out);

// Writes one block (short form unless longAddressing and address - 512 + length > 255), drains at most
// kMaxDrainFrames frames, reads it back in the same form and compares byte for byte. Fails on a differing
// read-back or no code-6 reply in 50 attempts, and, with nothing sent, when the payload does not fit a frame
// (kMaxFrameData) or the chosen form cannot express the block.
BlockResult writeBlock(const uint8_t* bytes, uint16_t address, size_t length, bool longAddressing);

// The form a block is written in: long only when long addressing is on and the
// block reaches past offset 255 of the window at 512 (only blocks 950 and 970).
bool writeUsesLongForm(uint16_t address, size_t length, bool longAddressing);
