// hidapi's C functions on top of the simulated devices, and the control API.
#include <hidapi.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/usb_port.h"
#include "sim/sim_control.h"
#include "sim/sim_device.h"

struct hid_device_ {
    int device;
    int generation;  // of the device when opened
};

namespace {

struct SimRegistry {
    std::vector<std::unique_ptr<SimDevice>> devices;
    bool configured = false;  // set by simReset/simAddDevice: no default device then
};

// One lock for the whole hub: kvprog-cli's station talks to its units from a
// thread each. Recursive: a hook a test sets may call the control functions
// from inside a hidapi call. Never held while the device waits.
std::recursive_mutex& hubLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}
using HubLock = std::lock_guard<std::recursive_mutex>;

// Never destroyed: the program's own statics may still close a device during exit.
SimRegistry& registry()
{
    static SimRegistry* state = new SimRegistry;
    return *state;
}

SimDevice& device(int index)
{
    auto& devices = registry().devices;
    if (index < 0 || index >= static_cast<int>(devices.size()))
        std::abort();  // a test asked for a device it never added
    return *devices[static_cast<size_t>(index)];
}

// How long a re-enumerating device is off the bus.
constexpr unsigned kReenumerationMs = 150;

// The hub as the system sees it now: devices that went are off the bus, and
// those that came (plugged, or back from a re-enumeration) take the lowest
// free number, first come first served, the way Linux numbers hidraw nodes.
// Run before anything looks at the bus.
void settleBus()
{
    auto& devices = registry().devices;
    const uint64_t now = platformMonotonicMilliseconds();
    std::vector<bool> taken;
    std::vector<SimDevice*> arriving;
    for (auto& held : devices) {
        SimDevice& device = *held;
        if (device.unplugAtMs != 0 && now >= device.unplugAtMs) {
            device.plugged = false;
            device.unplugAtMs = 0;
        }
        const bool onBus = device.plugged && now >= device.returnsAtMs;
        if (!onBus)
            device.node = -1;
        else if (device.node < 0)
            arriving.push_back(&device);
        else {
            if (taken.size() <= static_cast<size_t>(device.node))
                taken.resize(static_cast<size_t>(device.node) + 1);
            taken[static_cast<size_t>(device.node)] = true;
        }
    }
    std::stable_sort(arriving.begin(), arriving.end(),
                     [](const SimDevice* a, const SimDevice* b) { return a->returnsAtMs < b->returnsAtMs; });
    for (SimDevice* device : arriving) {
        const auto free = std::find(taken.begin(), taken.end(), false);
        device->node = static_cast<int>(free - taken.begin());
        if (free == taken.end())
            taken.push_back(true);
        else
            *free = true;
    }
}

// Off the bus until `returnsAtMs`: its handles die, what it was sending is lost.
void leaveBus(SimDevice& device, uint64_t returnsAtMs)
{
    ++device.generation;
    device.open = false;
    device.node = -1;
    device.returnsAtMs = returnsAtMs;
    device.bootloader.replies.clear();
    device.pending.clear();
    device.held.clear();
    device.inputReports.clear();
    device.rxText.clear();
}

SimDevice* deviceOf(hid_device* handle)
{
    settleBus();  // a device unplugged meanwhile does not answer
    auto& devices = registry().devices;
    if (handle == nullptr || handle->device < 0 || handle->device >= static_cast<int>(devices.size()))
        return nullptr;
    SimDevice* sim = devices[static_cast<size_t>(handle->device)].get();
    return sim->generation == handle->generation ? sim : nullptr;
}

int envInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// KVSIM_RADIO=rf (the default), ble or none; a temperature sensor shares the bus.
void fitDefaultRadio(SimDevice& sim)
{
    const char* value = std::getenv("KVSIM_RADIO");
    const std::string kind = value ? value : "rf";
    sim.radio.otherBusDevices = {simRomId(0x28, 0x0000031A7B22)};
    sim.radio.rf.holdReports = 8;
    sim.radio.rf.eraseAfter = 12;
    if (kind == "rf")
        sim.radio.kind = SimModuleKind::Rf;
    else if (kind == "ble")
        sim.radio.kind = SimModuleKind::Ble;
    sim.radio.id = simRomId(sim.radio.kind == SimModuleKind::Ble ? 0xA1 : 0xA0, 0x00000B5E3C91);
}

// The most units KVSIM_DEVICES may ask for: a station's hubs, not a fleet.
constexpr int kMaxDefaultDevices = 64;

// kvprog-sim without a test in charge: one lively KV512 (or KVSIM_DEVICES of
// them, the serial numbers counting up from KVSIM_SERIAL), shaped by KVSIM_* variables.
void addDefaultDevices()
{
    const int count = std::clamp(envInt("KVSIM_DEVICES", 1), 1, kMaxDefaultDevices);
    for (int unit = 0; unit < count; ++unit) {
        SimIdentity identity;
        identity.model = envInt("KVSIM_MODEL", identity.model);
        identity.firmwareMajor = envInt("KVSIM_FIRMWARE_MAJOR", identity.firmwareMajor);
        identity.firmwareMinor = envInt("KVSIM_FIRMWARE_MINOR", identity.firmwareMinor);
        identity.family = envInt("KVSIM_FAMILY", identity.family);
        identity.variant = envInt("KVSIM_VARIANT", identity.variant);
        identity.serial = envInt("KVSIM_SERIAL", identity.serial);
        if (identity.serial >= 0)
            identity.serial += unit;
        const int index = simAddDevice(identity);
        device(index).lively = true;
        fitDefaultRadio(device(index));
        if (envInt("KVSIM_BOOTLOADER", 0) != 0)
            simStartInBootloader(index);
        device(index).openDenied = envInt("KVSIM_DENY_OPEN", 0) != 0;
        simSendDiagnostics(envInt("KVSIM_DIAGNOSTICS", 1) != 0, index);
    }
    // KVSIM_PLUG_EVERY_MS=N: unit i is plugged in i * N ms after the start, as
    // units plugged one after another into a station's hub.
    if (const int every = envInt("KVSIM_PLUG_EVERY_MS", 0); every > 0)
        for (int unit = 1; unit < count; ++unit)
            simPlugAt(platformMonotonicMilliseconds() + static_cast<uint64_t>(unit) * static_cast<uint64_t>(every), unit);
    // Neighbours (units 0 and 1, 2 and 3, ...) trade numbers whenever one
    // restarts, as two units flashed side by side may on Linux.
    if (envInt("KVSIM_HUB_TRADES", 0) != 0)
        for (int unit = 0; unit + 1 < count; unit += 2)
            simTradeNumbersWith(unit + 1, unit);
}

constexpr std::string_view kPathPrefix = "sim:";

std::string pathOf(const SimDevice& device)
{
    return device.node < 0 ? std::string() : std::string(kPathPrefix) + std::to_string(device.node);
}

// "sim:N" names the device on the bus under number N now; anything else names none.
int deviceOfPath(const char* path)
{
    const std::string_view text = path ? path : "";
    if (text.size() <= kPathPrefix.size() || text.substr(0, kPathPrefix.size()) != kPathPrefix)
        return -1;
    int node = -1;
    const char* first = text.data() + kPathPrefix.size();
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), node);
    if (error != std::errc() || end != text.data() + text.size() || node < 0)
        return -1;
    settleBus();
    auto& devices = registry().devices;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i]->node == node)
            return static_cast<int>(i);
    return -1;
}

// The open itself, for hid_open and hid_open_path alike.
hid_device* openDevice(size_t index)
{
    SimDevice& candidate = *registry().devices[index];
    if (candidate.node < 0 || candidate.open || candidate.openDenied || !simAdmitOpen(candidate))
        return nullptr;
    candidate.open = true;
    return new hid_device_{static_cast<int>(index), candidate.generation};
}

wchar_t* wideCopy(const std::string& text)
{
    auto* wide = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    for (size_t i = 0; wide && i < text.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return wide;
}

}  // namespace

// ---- hidapi ----

int HID_API_EXPORT hid_init(void)
{
    const HubLock lock(hubLock());
    if (!registry().configured)
        addDefaultDevices();
    return 0;
}

int HID_API_EXPORT hid_exit(void)
{
    return 0;
}

hid_device* HID_API_EXPORT hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t*)
{
    const HubLock lock(hubLock());
    settleBus();
    auto& devices = registry().devices;
    for (size_t i = 0; i < devices.size(); ++i) {
        SimDevice& candidate = *devices[i];
        if (candidate.node >= 0 && !candidate.open && !candidate.openDenied && candidate.identity.vendorId == vendor_id &&
            candidate.identity.productId == product_id) {
            if (hid_device* opened = openDevice(i))
                return opened;
        }
    }
    return nullptr;
}

hid_device* HID_API_EXPORT hid_open_path(const char* path)
{
    const HubLock lock(hubLock());
    const int index = deviceOfPath(path);
    return index < 0 ? nullptr : openDevice(static_cast<size_t>(index));
}

// Lists the devices on the bus in the order of their numbers, whether or not
// they may be opened; 0 matches any id.
hid_device_info* HID_API_EXPORT hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    const HubLock lock(hubLock());
    settleBus();
    std::vector<const SimDevice*> onBus;
    for (const auto& device : registry().devices)
        if (device->node >= 0)
            onBus.push_back(device.get());
    std::sort(onBus.begin(), onBus.end(), [](const SimDevice* a, const SimDevice* b) { return a->node < b->node; });
    hid_device_info* first = nullptr;
    hid_device_info** link = &first;
    for (const SimDevice* device : onBus) {
        const SimDevice& candidate = *device;
        if ((vendor_id != 0 && candidate.identity.vendorId != vendor_id) ||
            (product_id != 0 && candidate.identity.productId != product_id))
            continue;
        auto* info = new hid_device_info{};
        info->path = strdup(pathOf(candidate).c_str());
        info->vendor_id = candidate.identity.vendorId;
        info->product_id = candidate.identity.productId;
        info->product_string = wideCopy(simProductString(candidate));
        *link = info;
        link = &info->next;
    }
    return first;
}

void HID_API_EXPORT hid_free_enumeration(hid_device_info* devices)
{
    while (devices) {
        hid_device_info* next = devices->next;
        std::free(devices->path);
        std::free(devices->product_string);
        delete devices;
        devices = next;
    }
}

void HID_API_EXPORT hid_close(hid_device* handle)
{
    const HubLock lock(hubLock());
    if (SimDevice* sim = deviceOf(handle))
        sim->open = false;
    delete handle;
}

int HID_API_EXPORT hid_write(hid_device* handle, const unsigned char* data, size_t length)
{
    unsigned pauseMs = 0;
    {
        const HubLock lock(hubLock());
        SimDevice* sim = deviceOf(handle);
        if (!sim || !sim->write(data, length))
            return -1;
        pauseMs = std::exchange(sim->busyMs, 0u);
    }
    // The device takes its time (an erase, a block write): the hub is free meanwhile.
    if (pauseMs > 0)
        platformSleepMilliseconds(pauseMs);
    return static_cast<int>(length);
}

int HID_API_EXPORT hid_read_timeout(hid_device* handle, unsigned char* data, size_t length, int milliseconds)
{
    int got = -1;
    {
        const HubLock lock(hubLock());
        SimDevice* sim = deviceOf(handle);
        if (!sim)
            return -1;
        got = sim->read(data, length);
        if (got == 0 && milliseconds > 0) {
            ++sim->emptyReads;
            sim->emptyReadWaitMs += static_cast<unsigned>(milliseconds);
        }
    }
    // Nothing to read: the read waits out its time, as on the device (the hub is free meanwhile).
    if (got == 0 && milliseconds > 0)
        platformSleepMilliseconds(static_cast<unsigned>(milliseconds));
    return got;
}

int HID_API_EXPORT hid_read(hid_device* handle, unsigned char* data, size_t length)
{
    return hid_read_timeout(handle, data, length, -1);
}

int HID_API_EXPORT hid_set_nonblocking(hid_device* handle, int)
{
    const HubLock lock(hubLock());
    return deviceOf(handle) ? 0 : -1;
}

int HID_API_EXPORT hid_get_product_string(hid_device* handle, wchar_t* string, size_t maxlen)
{
    const HubLock lock(hubLock());
    SimDevice* sim = deviceOf(handle);
    if (!sim || maxlen == 0)
        return -1;
    const std::string& name = simProductString(*sim);
    size_t i = 0;
    for (; i + 1 < maxlen && i < name.size(); ++i)
        string[i] = static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
    string[i] = L'\0';
    return 0;
}

const wchar_t* HID_API_EXPORT hid_error(hid_device*)
{
    return L"simulated device";
}

// ---- the port lookup, as the system would give it for the hub's paths ----

std::optional<std::string> platformUsbPort(const std::string& hidPath)
{
    const HubLock lock(hubLock());
    const int index = deviceOfPath(hidPath.c_str());
    if (index < 0 || device(index).port.empty())
        return std::nullopt;
    return device(index).port;
}

// ---- control ----

SimDevice& simDeviceAt(int index)
{
    return device(index);
}

void simReset()
{
    registry().devices.clear();
    registry().configured = true;
}

int simAddDevice(const SimIdentity& identity)
{
    auto& reg = registry();
    reg.configured = true;
    reg.devices.push_back(std::make_unique<SimDevice>());
    SimDevice& added = *reg.devices.back();
    added.identity = identity;
    added.storeConfiguration();
    added.port = "1-1." + std::to_string(reg.devices.size());
    added.returnsAtMs = platformMonotonicMilliseconds();
    settleBus();
    return static_cast<int>(reg.devices.size()) - 1;
}

void simReenumerate(SimDevice& device)
{
    const uint64_t back = platformMonotonicMilliseconds() + kReenumerationMs;
    settleBus();
    SimDevice* partner = device.tradePartner >= 0 ? &simDeviceAt(device.tradePartner) : nullptr;
    if (!partner || partner->node < 0 || device.node < 0) {
        leaveBus(device, back);
        return;
    }
    // The one that had the higher number comes back first and takes the lower.
    SimDevice& first = device.node > partner->node ? device : *partner;
    SimDevice& second = &first == &device ? *partner : device;
    leaveBus(first, back);
    leaveBus(second, back + 1);
}

std::string simPath(int index)
{
    settleBus();
    return pathOf(device(index));
}

const std::string& simPort(int index) { return device(index).port; }
void simSetPort(const std::string& port, int index) { device(index).port = port; }

void simPlugAt(uint64_t timeMs, int index)
{
    SimDevice& sim = device(index);
    sim.plugged = true;
    sim.returnsAtMs = timeMs;
    settleBus();
}

void simUnplugAt(uint64_t timeMs, int index)
{
    device(index).unplugAtMs = timeMs;
}

void simTradeNumbersWith(int partner, int index)
{
    device(partner);  // one never added aborts here
    device(index).tradePartner = partner;
    device(partner).tradePartner = index;
}

SimIdentity& simIdentity(int index) { return device(index).identity; }

void simUnplug(int index)
{
    SimDevice& sim = device(index);
    sim.plugged = false;
    settleBus();
    sim.pending.clear();
    sim.held.clear();
    sim.inputReports.clear();
}

void simPlug(int index)
{
    SimDevice& sim = device(index);
    if (!sim.plugged)
        sim.returnsAtMs = platformMonotonicMilliseconds();
    sim.plugged = true;
    sim.unplugAfterWrites = -1;
    settleBus();
}

void simUnplugAfterWrites(int writes, int index) { device(index).unplugAfterWrites = writes; }
void simWhenCommand(std::function<void(const SimCommand&)> hook, int index)
{
    device(index).commandHook = std::move(hook);
}
bool simIsOpen(int index) { return device(index).open; }
void simDenyOpen(bool on, int index) { device(index).openDenied = on; }

void simStoreConfiguration(int index) { device(index).storeConfiguration(); }

void simReadMemory(int address, uint8_t* out, size_t length, int index)
{
    const auto& memory = device(index).memory;
    for (size_t i = 0; i < length; ++i) {
        const size_t at = static_cast<size_t>(address) + i;
        out[i] = at < memory.size() ? memory[at] : 0;
    }
}

void simWriteMemory(int address, const uint8_t* bytes, size_t length, int index)
{
    auto& memory = device(index).memory;
    for (size_t i = 0; i < length; ++i) {
        const size_t at = static_cast<size_t>(address) + i;
        if (at < memory.size())
            memory[at] = bytes[i];
    }
}

void simQueueFrame(uint8_t code, const std::vector<uint8_t>& data, int index) { device(index).queueFrame(code, data); }

void simQueueTextMessage(const std::string& text, int index)
{
    device(index).queueFrame(0xFF, std::vector<uint8_t>(text.begin(), text.end()));
}

void simQueueRawText(const std::string& text, int index) { device(index).pending.push_back(text); }
void simSetBackToBack(bool on, int index) { device(index).backToBack = on; }
void simDropFrames(int count, int index) { device(index).dropFrames = count; }
void simDropFramesAfter(int passed, int count, int index)
{
    device(index).framesBeforeFaults = passed;
    device(index).dropFrames = count;
}
void simCorruptChecksums(int count, int index) { device(index).corruptChecksums = count; }
void simLowerCaseDigits(int count, int index) { device(index).lowerCaseDigits = count; }
void simCorruptChecksumsAfter(int passed, int count, int index)
{
    device(index).framesBeforeFaults = passed;
    device(index).corruptChecksums = count;
}
void simLowerCaseDigitsAfter(int passed, int count, int index)
{
    device(index).framesBeforeFaults = passed;
    device(index).lowerCaseDigits = count;
}
void simQueueOverlongText(int index) { device(index).pending.push_back("!" + std::string(1100, 'A')); }
void simWrongEchoes(int count, int index) { device(index).wrongEchoes = count; }
void simWrongLengthEchoes(int count, int index) { device(index).wrongLengthEchoes = count; }
void simCorruptReadBacks(int count, int index) { device(index).corruptReadBacks = count; }

void simFrameAtEveryPoll(bool on, int index)
{
    device(index).sendingEndlessly = on;
}

void simEndlessFramesAfterWrite(bool on, int index)
{
    SimDevice& sim = device(index);
    sim.endlessAfterWrite = on;
    if (!on)
        sim.sendingEndlessly = false;
}
const std::vector<SimCommand>& simCommands(int index) { return device(index).commands; }
int simPollCount(int index) { return device(index).polls; }
int simEmptyReadCount(int index) { return device(index).emptyReads; }
uint64_t simEmptyReadWaitMs(int index) { return device(index).emptyReadWaitMs; }
const std::vector<std::vector<uint8_t>>& simOutputReports(int index) { return device(index).outputReports; }
const std::vector<uint64_t>& simOutputReportTimes(int index) { return device(index).outputReportTimes; }
const std::vector<uint64_t>& simInputReportTimes(int index) { return device(index).inputReportTimes; }

void simClearTraffic(int index)
{
    device(index).commands.clear();
    device(index).outputReports.clear();
    device(index).outputReportTimes.clear();
    device(index).inputReportTimes.clear();
    device(index).polls = 0;
    device(index).emptyReads = 0;
    device(index).emptyReadWaitMs = 0;
}

void simSetLively(bool on, int index) { device(index).lively = on; }
