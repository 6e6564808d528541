// The module tunnel's wire forms, computed without a device: the CRC-8 of a
// line, the request line a module command travels in, the acknowledgement and
// reply frames of the two module device commands, and the judgement of a reply
// line. The device I/O that sends and waits is in radio/tunnel.h.
//
// Request line (n = payload length, n + 5 bytes):
//   CC payload KK LF     CC = command, KK = CRC-8 of "CC payload", both two
//                        upper-case hex digits
// Module write (device command 0x86), n + 9 bytes:
//   0x30, 0xBB, n + 5, 0xFF, request line
// Module read (device command 0x87), 3 bytes: 0x30, 0xBC, 0x20
// Reply line (m = reply payload length, at most 32 bytes with its CRC and LF):
//   CC 'e' S payload KK LF   S = status digit, "6" asks for the request again
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/link/frame.h"

constexpr uint8_t kModuleAppAddress = 0x30;
constexpr uint8_t kModuleBootloaderAddress = 0x00;

namespace module_op {
constexpr uint8_t WriteData = 0xBB;
constexpr uint8_t ReadData = 0xBC;
constexpr uint8_t BootloaderStatus = 0xBD;
constexpr uint8_t Reset = 0xC0;
constexpr uint8_t EnterBootloader = 0xC1;
}  // namespace module_op

constexpr uint8_t kModuleWriteFiller = 0xFF;   // fourth byte of every module write
constexpr uint8_t kModuleAckOk = 0x01;         // last echoed byte of an accepted write or read
constexpr size_t kModuleWriteHeader = 4;       // address, operation, count, filler
constexpr size_t kModuleReadMax = 32;          // bytes one module read of the tunnel asks for
constexpr size_t kTunnelReplyCapacity = kModuleReadMax + 1;  // the reply text and its NUL
constexpr size_t kLineOverhead = 5;            // command digits, CRC digits, line feed
constexpr size_t kReplyHeadChars = 4;          // command echo, "e", status digit
constexpr char kRepeatStatus = '6';
// The longest payload whose module write still fits one frame.
constexpr size_t kMaxTunnelPayload = kMaxFrameData - kModuleWriteHeader - kLineOverhead;

// Dallas/Maxim 1-Wire CRC-8 (reflected polynomial 0x8C, initial 0, no final
// XOR) over the first `length % 256` bytes: the line count on the wire is one
// byte, so no line is longer. "123456789" gives 0xA1; nothing gives 0.
uint8_t moduleCrc8(const uint8_t* bytes, size_t length);

using ModuleWriteBytes = std::array<uint8_t, kMaxFrameData>;

// The data of the module write that carries one request line (0x30, 0xBB,
// n + 5, 0xFF, line) in `out`. Returns n + 9, or 0 (nothing built) when the
// payload is longer than kMaxTunnelPayload or is missing while n > 0.
size_t buildTunnelWrite(uint8_t command, const char* payload, size_t payloadLength, ModuleWriteBytes& out);

// A frame acknowledging a module write: code 1, data address, operation, count, 0x01.
bool isModuleWriteAck(const Response& frame, uint8_t address, uint8_t operation, uint8_t count);

// A frame answering a module read: code 1, data address, operation, maximum
// count, 0x01 (then the actual count and the bytes).
bool isModuleReadReply(const Response& frame, uint8_t address, uint8_t operation, uint8_t maxCount);

// Copies the bytes of a module read reply to `out` (at least `maxCount` bytes)
// and returns their count c. Returns -1 when c exceeds `maxCount` or the bytes
// the frame carries: a reply never reaches past `out` or past the frame.
int takeModuleReadBytes(const Response& frame, uint8_t maxCount, uint8_t* out);

// Judges the bytes a module read returned for `command` and, when they hold an
// accepted reply, writes it to `reply` without its CRC digits and line feed,
// NUL-terminated, command echo and status first (its payload starts at offset
// 4). Only the last complete line counts: text after the last line feed and
// earlier lines are ignored. Refused (false, `reply` then holds no accepted
// line): no line feed, a line shorter than the echo, status and CRC, a CRC that
// differs, another command's echo, no "e", status "6", more than
// kModuleReadMax bytes.
bool parseTunnelReply(uint8_t command, const uint8_t* bytes, size_t count, char (&reply)[kTunnelReplyCapacity]);
