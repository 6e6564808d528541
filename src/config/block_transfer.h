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

// Receive attempts per block read, and per write's read-back.
constexpr int kReadBlockAttempts = 100;
constexpr int kReadBackAttempts = 50;

// Frames the drain after a write accepts before it gives up and the write
// fails: far more than a device sends in reply to one write (the KV512 sends
// one acknowledgement), so only a device that never stops sending reaches it.
constexpr int kMaxDrainFrames = 64;

// Reads one block (command 5, or 0x11 when longAddressing). On success its `length` bytes are copied to `out`
// whichever form was used. False after 100 attempts without a code-6 reply that echoes the request.
// A reply that echoes the request but carries fewer than `length` block bytes
// counts as not matching. Refused (false, nothing sent) when the echo and the
// block do not fit one frame (kMaxFrameData) or the short form cannot express
// the block (it must lie within 512..767).
bool readBlock(uint16_t address, size_t length, bool longAddressing, uint8_t* out);

// Writes one block (short form unless longAddressing and address - 512 + length > 255), drains, reads it back in
// the same form and compares byte for byte. False on a differing read-back or no code-6 reply in 50 attempts.
// Also false when the drain sees more than kMaxDrainFrames frames (the read-back
// is then not sent), and, with nothing sent, when the payload does not fit a
// frame (kMaxFrameData) or the chosen form cannot express the block.
bool writeBlock(const uint8_t* bytes, uint16_t address, size_t length, bool longAddressing);

// The form a block is written in: long only when long addressing is on and the
// block reaches past offset 255 of the window at 512 (only blocks 950 and 970).
bool writeUsesLongForm(uint16_t address, size_t length, bool longAddressing);
