/*
 * Simulates the BLE module's device list commands. install registers one handler per command in
 * the module's table, each wrapped so a count in failing answers status 6 first. The handlers read
 * and change the shared fields of SimBleDevices, answering in fixed-width uppercase hex built by
 * hex and reading request payloads with fromHex. Registration runs across calls: StartRegistering
 * arms pollsLeft, each GetSummary counts it down and the last one pairs nextRegistered. liveTick
 * feeds the activity queue and status bits that GetActivity and GetStatus then report, and the
 * free functions set or read one device's list for the tests.
 */
#include "sim/sim_ble_devices.h"

#include <cstdio>

#include "sim/sim_device.h"
#include "sim/sim_radio.h"

namespace {

constexpr int kGetStatus = 0x02, kGetMac = 0x03, kGetId = 0x04, kGetNameLimit = 0x05, kGetName = 0x06,
              kGetDevice = 0x07, kGetSummary = 0x08, kSetName = 0x09, kStartRegistering = 0x10,
              kStopRegistering = 0x11, kRemoveDevice = 0x12, kRemoveAll = 0x13, kGetActivity = 0x15;
constexpr int kRegisteringState = 0xE7;

// Zero-padded uppercase hex of the given width; the nine-byte buffer holds eight digits and the
// terminator, so hex(10, 2) is "0A".
std::string hex(unsigned value, int digits)
{
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Reads the two characters at `at` as hex, giving -1 when fewer than two remain or sscanf reads no
// number from them.
int fromHex(const std::string& text, size_t at)
{
    if (text.size() < at + 2)
        return -1;
    unsigned value = 0;
    if (std::sscanf(text.substr(at, 2).c_str(), "%2X", &value) != 1)
        return -1;
    return static_cast<int>(value);
}

using Reply = SimBleModule::Reply;

}  // namespace

// Starts with five paired devices, each given as variant, type and name.
SimBleDevices::SimBleDevices()
    : paired{{2, 1, "Pixel 7"}, {3, 1, "iPhone Anna"}, {0, 2, "Joker"}, {0, 3, "Remote 1"}, {0, 4, "Speaker"}}
{
}

void SimBleDevices::install(SimBleModule& module)
{
    // Each handler answers status "6" while its command is set to fail.
    auto add = [this, &module](int command, auto handler) {
        // The failure count is checked per request: while it is above zero it is decremented and
        // the handler is skipped entirely, so no state changes.
        module.answer(command, [this, command, handler](const std::string& payload) {
            auto failing_now = failing.find(command);
            if (failing_now != failing.end() && failing_now->second > 0) {
                --failing_now->second;
                return Reply{'6', ""};
            }
            return handler(payload);
        });
    };
    add(kGetStatus, [this](const std::string&) {
        // Two hex digits of the row bits after six zeros, high nibble first: statusRows 0x21
        // answers 00000021; bits above 7 are dropped.
        return Reply{'0', "000000" + hex((statusRows >> 4) & 0xF, 1) + hex(statusRows & 0xF, 1)};
    });
    add(kGetMac, [this](const std::string&) { return Reply{'0', mac}; });
    add(kGetId, [this](const std::string&) { return Reply{'0', moduleId}; });
    add(kGetNameLimit, [this](const std::string&) { return Reply{'0', hex(static_cast<unsigned>(nameLimit), 2)}; });
    add(kGetName, [this](const std::string&) { return Reply{'0', name}; });
    add(kGetDevice, [this](const std::string& payload) {
        // The index is the payload's first two hex digits; an unreadable or out-of-range index
        // answers status 1. Index 2 of the starting list answers 020002 followed by its name.
        const int index = fromHex(payload, 0);
        if (index < 0 || index >= static_cast<int>(paired.size()))
            return Reply{'1', ""};
        const SimBleDevice& d = paired[static_cast<size_t>(index)];
        return Reply{'0', hex(static_cast<unsigned>(index), 2) + hex(static_cast<unsigned>(d.variant), 2) +
                              hex(static_cast<unsigned>(d.type), 2) + d.name};
    });
    add(kGetSummary, [this](const std::string&) {
        // Each summary poll during a registration counts pollsLeft down. With registrationPolls 3
        // the first two answer state E7, and the third ends the registration, pairs nextRegistered
        // if there is room below capacity and answers state 00. A registrationPolls of 0 never
        // ends it here.
        if (registering && registrationPolls > 0 && --pollsLeft <= 0) {
            registering = false;
            if (static_cast<int>(paired.size()) < capacity)
                paired.push_back(nextRegistered);
        }
        const unsigned state = registering ? kRegisteringState : 0;
        // State, device count and capacity, two hex digits each: five devices and capacity 10 give
        // 00050A.
        return Reply{'0', hex(state, 2) + hex(static_cast<unsigned>(paired.size()), 2) +
                              hex(static_cast<unsigned>(capacity), 2)};
    });
    add(kSetName, [this](const std::string& payload) {
        const int length = fromHex(payload, 0);
        // A length of 00 restores defaultName whatever else the payload holds.
        if (length == 0) {
            name = defaultName;
            return Reply{'0', ""};
        }
        // Otherwise the payload must be exactly the two length digits plus that many name
        // characters, and no longer than nameLimit.
        if (length < 0 || length > nameLimit || static_cast<size_t>(length) + 2 != payload.size())
            return Reply{'1', ""};
        name = payload.substr(2);
        return Reply{'0', ""};
    });
    add(kStartRegistering, [this](const std::string&) {
        registering = true;
        // Starting again restarts the count even if a registration was already running.
        pollsLeft = registrationPolls;
        return Reply{'0', ""};
    });
    add(kStopRegistering, [this](const std::string&) {
        registering = false;
        return Reply{'0', ""};
    });
    // Removals are sent without reading a reply: the module keeps none waiting.
    add(kRemoveDevice, [this](const std::string& payload) {
        const int index = fromHex(payload, 0);
        // Devices after the removed one move down one index; an unknown index is ignored but still
        // answers status 0.
        if (index >= 0 && index < static_cast<int>(paired.size()))
            paired.erase(paired.begin() + index);
        return Reply{'0', "", true};
    });
    add(kRemoveAll, [this](const std::string&) {
        paired.clear();
        return Reply{'0', "", true};
    });
    add(kGetActivity, [this](const std::string&) {
        // With nothing queued the default activity is sent, all fields zero.
        SimBleActivity a;
        if (!activity.empty()) {
            a = activity.front();
            activity.pop_front();
        }
        // Fields in order, two hex digits each unless noted: pressed, alternate, index, a fixed
        // 00, battery in four, a fixed 0000, signal; 18 characters in all.
        return Reply{'0', hex(static_cast<unsigned>(a.pressed), 2) + hex(static_cast<unsigned>(a.alternate), 2) +
                              hex(static_cast<unsigned>(a.index), 2) + "00" + hex(static_cast<unsigned>(a.battery), 4) +
                              "0000" + hex(static_cast<unsigned>(a.signal), 2)};
    });
}

void SimBleDevices::liveTick(int polls)
{
    // Roughly every four seconds at the main loop's pace: a press on the next
    // device, with a battery that runs down and a signal that wanders.
    constexpr int kEvery = 160;
    // Only every 160th poll, poll 0 included, makes activity, and none while the list is empty or
    // a registration runs, which also keeps the modulo below from dividing by zero.
    if (polls % kEvery != 0 || paired.empty() || registering)
        return;
    // For polls 320 with five devices: turn 2, device 2, pressed 0x80, alternate 0, battery 1574,
    // signal 39 and status row 2; battery stays within 1381..1600 and signal within 5..84.
    const int turn = polls / kEvery;
    const int index = turn % static_cast<int>(paired.size());
    const int pressed = turn % 3 == 2 ? 0x80 : 1 << (turn % 2);
    activity.push_back({pressed, turn % 5 == 4 ? 1 : 0, index, 1600 - (turn * 13) % 220, 5 + (turn * 17) % 80});
    // One row lights at a time, cycling over at most the first eight rows.
    statusRows = 1u << (turn % static_cast<int>(paired.size() < 8 ? paired.size() : 8));
}

// Every control function below goes through the selected device's radio BLE device list.
static SimBleDevices& devicesOf(int device)
{
    return simDeviceAt(device).radio.ble.devices;
}

void simBleSetDevices(const std::vector<SimBleDevice>& devices, int device) { devicesOf(device).paired = devices; }
std::vector<SimBleDevice> simBleDevices(int device) { return devicesOf(device).paired; }
void simBleSetCapacity(int capacity, int device) { devicesOf(device).capacity = capacity; }
void simBleSetNameLimit(int limit, int device) { devicesOf(device).nameLimit = limit; }
void simBleSetModuleName(const std::string& name, int device) { devicesOf(device).name = name; }
std::string simBleModuleName(int device) { return devicesOf(device).name; }
void simBleSetDefaultName(const std::string& name, int device) { devicesOf(device).defaultName = name; }
void simBleSetMacAndId(const std::string& mac, const std::string& moduleId, int device)
{
    devicesOf(device).mac = mac;
    devicesOf(device).moduleId = moduleId;
}
void simBleSetRegistrationPolls(int polls, int device) { devicesOf(device).registrationPolls = polls; }
void simBleSetNextRegistered(const SimBleDevice& paired, int device) { devicesOf(device).nextRegistered = paired; }
bool simBleRegistering(int device) { return devicesOf(device).registering; }
void simBleQueueActivity(const SimBleActivity& activity, int device) { devicesOf(device).activity.push_back(activity); }
void simBleSetStatusRows(unsigned bits, int device) { devicesOf(device).statusRows = bits; }
void simBleFailCommand(int command, int count, int device) { devicesOf(device).failing[command] = count; }
