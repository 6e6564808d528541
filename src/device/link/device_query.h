// The questions the program asks a device it has just found, in the order it
// asks them: the probe until the identity answers, the hardware variant, the
// serial number. Device I/O only, no GTK: the main window's connect sequence
// and the command line both ask them and decide themselves what to show.
#pragma once

#include <cstdint>
#include <optional>

// Exchanges until a frame with `code` arrives, at most kReplyAttempts times.
constexpr int kReplyAttempts = 99;
bool awaitReply(uint8_t code);

// One probing pass, in two halves around whatever the caller does in between.
// probeReceive: one exchange; an answer 7 with data 2, 1 switches the probing
// to the alternate command. True when the identity (code 8) arrived while
// probing: it is then linkResponse(). Outside the probing states the exchange
// still runs (the caller's refresh reads it) and the answer is false.
bool probeReceive();
// Sends the probe command of the current state (0x01 or 0x04); nothing in
// other states.
void probeSend();

enum class Identification { Identified, NoVariantReply, Unsupported };
// After the identity answer (it is linkResponse()): model and firmware are
// taken from it; for a KV512 the hardware variant is asked and the model it
// stands for taken. deviceIdentity() holds what was learnt whatever the
// outcome, so that a refusal can name it.
Identification identifyDevice();

struct HardwareVariant {
    int family = 0;
    int variant = 0;
};
// Command 0xF4; none when no answer came.
std::optional<HardwareVariant> queryHardwareVariant();

// Command 0xF6: the number as the device keeps it (-1 is "none"); none when no
// answer came.
std::optional<int32_t> querySerialNumber();
constexpr int32_t kNoSerialNumber = -1;
