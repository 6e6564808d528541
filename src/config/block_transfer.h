// One parameter block over the link: read it (short or long addressing) and
// write it with a read-back that confirms it. Device I/O through the link of
// Part 2.1; no GTK here. The callers (loadConfiguration, writeConfiguration)
// decide which blocks go in which order and which messages follow a failure.
#pragma once

#include <cstddef>
#include <cstdint>

// Receive attempts per block read, and per write's read-back.
constexpr int kReadBlockAttempts = 100;
constexpr int kReadBackAttempts = 50;

// Reads one block (command 5, or 0x11 when longAddressing). On success its `length` bytes are copied to `out`
// whichever form was used. False after 100 attempts without a code-6 reply that echoes the request.
// Also false, with nothing sent, when the length does not fit a reply frame or the
// address cannot be expressed in the form (short form: 512..767 only).
bool readBlock(uint16_t address, size_t length, bool longAddressing, uint8_t* out);

// Writes one block (short form unless longAddressing and address - 512 + length > 255), drains, reads it back in
// the same form and compares byte for byte. False on a differing read-back or no code-6 reply in 50 attempts.
// Also false when the drain does not end within kMaxDrainFrames frames (a device
// that never stops sending), and, with nothing sent, when the length does not fit
// a frame or the address cannot be expressed in the chosen form.
bool writeBlock(const uint8_t* bytes, uint16_t address, size_t length, bool longAddressing);

// Frames the drain after a write accepts before it gives up: far more than any
// device sends in reply to one write (it sends none or one).
constexpr int kMaxDrainFrames = 64;

// The form a block is written in: long only when long addressing is on and the
// block reaches past offset 255 of the window at 512.
bool writeUsesLongForm(uint16_t address, size_t length, bool longAddressing);
