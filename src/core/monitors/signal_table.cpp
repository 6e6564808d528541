/*
 * Names and colours each signal bit of the code-9 status and reads those bits. kSignals is indexed
 * by signal number. Compile-time checks hold every colour to 24 bits, fix the number of nameless
 * slots, and make the table size one entry per status bit. signalInfo and signalBitSet take any
 * int and treat numbers outside the table as nameless or unset. widenColour turns a table colour
 * into 16-bit channels.
 */
#include "core/monitors/signal_table.h"

#include <array>
#include <string_view>

namespace {

// The names are the device's own signal names, the same in every UI language.
// Nameless slots light up black.
constexpr std::array<SignalInfo, kSignalCount> kSignals{{
    {"LOCK", 0xCD0000},
    {"UNLOCK", 0x00CD00},
    {"UNLOCK TRUNK", 0x008B00},
    {"ALARM", 0xFF0000},
    {"ALARM_OEM", 0xEEEE00},
    {"ALARM_PAGER", 0xEEEE00},
    {"LOCK_STATE", 0xFFA54F},
    {"LOCKwoTRUNK_STATE", 0xEE9A49},
    {"DOOR_FRONT_LEFT", 0xCAE1FF},
    {"DOOR_FRONT_RIGHT", 0xBCD2EE},
    {"DOOR_REAR_LEFT", 0xBFEFFF},
    {"DOOR_REAR_RIGHT", 0xB2DFEE},
    {"TRUNK", 0x00BFFF},
    {"BONNET_(CAN)", 0x63B8FF},
    {"BONNET_(Switch)", 0x5CACEE},
    {"DOOR/TRUNK/BONNET", 0x7FFFD4},
    {"GLOBAL_IGNITION", 0xFF0000},
    {"IGNITION_(CAN)", 0xEE0000},
    {"ACC", 0xFFFF00},
    {"HZD_LEFT", 0x00FF7F},
    {"HAZARD_LIGHTS", 0xFF0000},
    {"HZD_RIGHT", 0x00FF7F},
    {"STATUS1-", 0x1E90FF},
    {"STATUS3+", 0xEE9A00},
    {"SEND_LOCK", 0xFF7256},
    {"", 0x000000},
    {"SEND_UNLOCK_ALL", 0xEE6A50},
    {"SEND_OPEN_TRUNK", 0xFFA07A},
    {"", 0x000000},
    {"SEND_CLOSE_WIN", 0xCD8162},
    {"", 0x000000},
    {"", 0x000000},
    {"SEND_HAZARD_LIGHTS", 0xFF7F00},
    {"PA_button/ultrasonic", 0xCDB5CD},
    {"LED", 0x00F5FF},
    {"ALARM_STATE", 0xFF0000},
    {"ENGINE_BLOCKED", 0xFF0000},
    {"EXT_SENSOR_INP", 0x00BFFF},
    {"EXT_SENSOR2_PRE", 0xEEEE00},
    {"EXT_SENSOR2", 0xCDCD00},
    {"OUT_IMMORELAY_(pin12)", 0xFFFACD},
    {"OUT_HAZARD_(pin11)", 0xEEE9BF},
    {"OUT_SIREN_(pin13)", 0xFFF8DC},
    {"OUT_LED_(pin10)", 0xEEE8CD},
    {"", 0x000000},
    {"", 0x000000},
    {"", 0x000000},
    {"", 0x000000},
    {"AI0_(pin9)", 0xBBFFFF},
    {"", 0x000000},
    {"DI0_(pin6)", 0x96CDCD},
    {"DI2_(pin4)", 0x668B8B},
    {"", 0x000000},
    {"DI1_(pin3)", 0x8EE5EE},
    {"", 0x000000},
    {"DI5_(pin5)", 0x53868B},
    {"RMT LOCK", 0xCD0000},
    {"RMT UNLOCK", 0x00CD00},
    {"RMT UNLOCKTRUNK", 0x008B00},
    {"", 0x000000},
    {"RMT_JOKER_BUTTON", 0x00CD66},
    {"RMT_JOKER_PASSIVE", 0x008B45},
    {"OUT_LOCK", 0xFF7256},
    {"OUT_UNLOCK", 0xEE6A50},
    {"AUX_SET", 0xBBFFFF},
    {"AUX_OUTPUT", 0xAEEEEE},
    {"AUX_STATUS", 0x96CDCD},
    {"AUX_INPUT+", 0x668B8B},
    {"AUX_INPUT-", 0x98F5FF},
    {"", 0x000000},
    {"", 0x000000},
    {"AUTO-START_mode", 0x53868B},
    {"", 0x000000},
    {"", 0x000000},
    {"", 0x000000},
    {"DOOR_(switch)", 0x90EE90},
    {"VEHICLE_SPEED_(CAN)", 0x7CCD7C},
    {"AUX_JOKER_DISARM_RDY", 0x00CD00},
    {"AUX_IGNORE_UNLOCK", 0x00CD00},
    {"STATUS2-", 0x1E90FF},
}};

// Evaluated at compile time: one colour above 0xFFFFFF, or a wrong count of empty names, stops the
// build.
constexpr bool signalTableSound()
{
    int nameless = 0;
    for (const SignalInfo& signal : kSignals) {
        if (std::string_view(signal.name).empty())
            ++nameless;
        if (signal.colour > 0xFFFFFF)
            return false;
    }
    return nameless == kNamelessSignals;
}
static_assert(signalTableSound(), "every colour fits 24 bits and exactly 17 slots are nameless");
// Each signal maps to one bit of the status bytes, so the table must have eight entries per byte.
static_assert(kSignalCount == 8 * static_cast<int>(kSignalStatusBytes), "one bit per signal");

// One shared answer for numbers outside the table, so callers always get a valid reference.
constexpr SignalInfo kOutOfRange{"", 0x000000};

}  // namespace

const SignalInfo& signalInfo(int signal)
{
    // Negative and too-large numbers give the nameless black entry instead of indexing past the
    // array.
    if (signal < 0 || signal >= kSignalCount)
        return kOutOfRange;
    return kSignals[static_cast<size_t>(signal)];
}

bool signalBitSet(const uint8_t* status, int signal)
{
    if (signal < 0 || signal >= kSignalCount)
        return false;
    // Bits run least significant first within each byte: signal 10 is bit 2 of byte 1.
    return (status[signal / 8] >> (signal % 8)) & 1;
}

Colour16 widenColour(uint32_t rgb)
{
    // Multiplying by 257 maps 0..255 onto 0..65535 exactly: 0xFF becomes 0xFFFF and 0x80 becomes
    // 0x8080.
    const auto widen = [](uint32_t channel) { return static_cast<uint16_t>((channel & 0xFF) * 257); };
    // 0xCD0000 gives red 0xCDCD and green and blue 0.
    return Colour16{widen(rgb >> 16), widen(rgb >> 8), widen(rgb)};
}
