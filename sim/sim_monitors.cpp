#include "sim/sim_monitors.h"

#include <cstring>

#include "sim/sim_device.h"
#include "sim/sim_framing.h"

namespace {

constexpr uint8_t kSignalStatusCode = 9;
constexpr uint8_t kDiagnosticsCode = 15;
constexpr int kLivePollsPerStep = 25;  // about a second at the main loop's pace
constexpr int kStoryLength = 16;

// Signals the lively device plays with (numbers from the device's signal list).
enum LiveSignal : int {
    Lock = 0,
    Unlock = 1,
    LockState = 6,
    LockWithoutTrunkState = 7,
    DoorFrontLeft = 8,
    DoorTrunkBonnet = 15,
    GlobalIgnition = 16,
    IgnitionCan = 17,
    Acc = 18,
    HazardLeft = 19,
    HazardLights = 20,
    HazardRight = 21,
    SendLock = 24,
    SendUnlockAll = 26,
    Led = 34,
    OutHazard = 41,
    OutLed = 43,
    InputDi0 = 50,
    RemoteLock = 56,
    RemoteUnlock = 57,
    OutLock = 62,
    OutUnlock = 63,
    AuxSet = 64,
    DoorSwitch = 75,
    VehicleSpeed = 76,
};

void putFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(bits >> shift));
}

void setSignal(SimMonitors& monitors, int signal, bool on)
{
    uint8_t& byte = monitors.signals[static_cast<size_t>(signal / 8)];
    const auto bit = static_cast<uint8_t>(1u << (signal % 8));
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

// A car locked with a remote, unlocked, a door opened, the engine started and
// driven off, over and over.
void liveStep(SimMonitors& m)
{
    const int step = m.liveStep++;
    const int at = step % kStoryLength;
    const bool locked = at < 8;
    const bool lockPulse = at == 0;
    const bool unlockPulse = at == 8;
    const bool door = at >= 9 && at < 12;
    const bool ignition = at >= 11 && at < 15;
    const bool driving = at >= 12 && at < 14;
    const bool hazards = (lockPulse || unlockPulse || at == 1 || at == 9) && step % 2 == 0;

    m.signals.fill(0);
    for (int signal : {Lock, SendLock, OutLock, RemoteLock})
        setSignal(m, signal, lockPulse);
    for (int signal : {Unlock, SendUnlockAll, OutUnlock, RemoteUnlock})
        setSignal(m, signal, unlockPulse);
    for (int signal : {LockState, LockWithoutTrunkState})
        setSignal(m, signal, locked);
    for (int signal : {Led, OutLed})
        setSignal(m, signal, locked && step % 2 == 1);
    for (int signal : {DoorFrontLeft, DoorTrunkBonnet, DoorSwitch})
        setSignal(m, signal, door);
    for (int signal : {GlobalIgnition, IgnitionCan, Acc, InputDi0})
        setSignal(m, signal, ignition);
    for (int signal : {HazardLeft, HazardLights, HazardRight, OutHazard})
        setSignal(m, signal, hazards);
    setSignal(m, VehicleSpeed, driving);
    setSignal(m, AuxSet, true);

    SimDiagnostics& d = m.diagnostics;
    d.gsmRegistered = step % 20 == 19 ? 0 : 1;
    d.gsmCsq = 17 + (step * 7) % 15;      // now and then 17 or 18: weak
    d.gpsHdop = 5 + (step * 3) % 35;      // now and then 35 or more: poor
    d.supplyVoltage = (ignition ? 13.8f : 12.4f) + 0.01f * static_cast<float>(step % 7);
    if (driving) {
        d.longitude += 0.0004f;
        d.latitude += 0.0002f;
    }
}

}  // namespace

void simMonitorsOnPoll(SimDevice& device)
{
    SimMonitors& m = device.monitors;
    // The poll count already includes this poll. The story starts at once, so
    // that the first signal reply already shows a car (locked, AUX set).
    const bool liveDue = device.lively && (m.liveStep == 0 || device.polls % kLivePollsPerStep == 0);
    if (liveDue)
        liveStep(m);
    const bool periodicDue = m.diagnosticsEvery > 0 && device.polls % m.diagnosticsEvery == 0;
    if ((liveDue || periodicDue) && m.sendsDiagnostics)
        device.queueFrame(kDiagnosticsCode, simDiagnosticsData(m.diagnostics));
}

void simAnswerSignalRequest(SimDevice& device)
{
    if (!device.monitors.answersSignalRequests)
        return;
    const std::vector<uint8_t> status(device.monitors.signals.begin(), device.monitors.signals.end());
    const std::string text = simFrameText(kSignalStatusCode, status);
    // The device keeps one status reply waiting: a new request refreshes it
    // instead of queueing a second, so a monitor that asks on every pass does
    // not fall further behind each time another frame comes in between.
    for (std::string& waiting : device.pending) {
        if (waiting.compare(0, 5, text, 0, 5) == 0) {  // "!" length code
            waiting = text;
            return;
        }
    }
    device.pending.push_back(text);
}

void simStoreAlarmMemory(std::array<uint8_t, kSimMemorySize>& memory)
{
    for (size_t i = 0; i < kSimAlarmCauses.size(); ++i)
        memory[kSimAlarmMemoryAddress + i] = kSimAlarmCauses[i];
}

std::vector<uint8_t> simDiagnosticsData(const SimDiagnostics& values)
{
    std::vector<uint8_t> data{static_cast<uint8_t>(values.gsmRegistered), static_cast<uint8_t>(values.gsmCsq),
                              static_cast<uint8_t>(values.gpsHdop), 0};
    putFloat(data, values.longitude);
    putFloat(data, values.latitude);
    putFloat(data, values.supplyVoltage);
    return data;
}

// ---- control ----

void simSetSignals(const std::array<uint8_t, kSimSignalBytes>& signals, int device)
{
    simDeviceAt(device).monitors.signals = signals;
}

void simSetSignalReplies(bool on, int device)
{
    simDeviceAt(device).monitors.answersSignalRequests = on;
}

void simSetDiagnostics(const SimDiagnostics& values, int device)
{
    simDeviceAt(device).monitors.diagnostics = values;
}

void simSendDiagnosticsEvery(int polls, int device)
{
    simDeviceAt(device).monitors.diagnosticsEvery = polls > 0 ? polls : 0;
}

void simSendDiagnostics(bool on, int device)
{
    simDeviceAt(device).monitors.sendsDiagnostics = on;
}
