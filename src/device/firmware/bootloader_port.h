// Raw packets to and from the bootloader over an open HID handle. Every send
// is one 65-byte output report (report number 0, then the 64-byte packet);
// every reply one 64-byte input report. No GTK here.
#pragma once

#include <hidapi.h>

#include "core/firmware/bootloader_packet.h"

// How long a reply may take. A real erase of the whole region takes seconds,
// so the query that waits for it gets the long bound.
constexpr int kBootloaderReplyTimeoutMs = 5000;
constexpr int kBootloaderEraseTimeoutMs = 30000;

// True when all 65 bytes went out.
bool sendBootloaderPacket(hid_device* device, const BootloaderPacket& packet);
// True when a 64-byte reply came within the time; a time-out or a short or
// failed read is false.
bool receiveBootloaderPacket(hid_device* device, BootloaderPacket& reply, int timeoutMs);

// Query, then require the reply to start with kQueryReplyPrefix. Since the
// bootloader answers only when done, this is also the wait for an erase or a
// commit. 0 on success, -1 on a short write, a short or late read, or a mismatch.
int bootloaderQueryVerify(hid_device* device, int timeoutMs = kBootloaderReplyTimeoutMs);
