#include "device/link/discovery.h"

#include <cstring>

#include "device/link/link.h"
#include "platform/clock.h"

namespace {

struct DiscoveryState {
    std::string pinnedPath;  // empty: any device of ours
};

DiscoveryState& discovery()
{
    static DiscoveryState state;
    return state;
}

constexpr unsigned kDiscoveryDelayMs = 40;
constexpr size_t kProductStringChars = 128;

bool isOurProduct(unsigned short product_id)
{
    return product_id == kProductId || product_id == kAlternateProductId;
}

// Whether the system lists a device with our ids. Listing needs no access to
// the device node, so a device listed here that would not open is one the
// user may not open.
bool ourDeviceIsListed()
{
    const std::vector<std::string> paths = listOurDevicePaths();
    const std::string& pinned = discovery().pinnedPath;
    if (pinned.empty())
        return !paths.empty();
    for (const std::string& path : paths)
        if (path == pinned)
            return true;
    return false;
}

hid_device* openOurDevice()
{
    const std::string& pinned = discovery().pinnedPath;
    if (!pinned.empty())
        return hid_open_path(pinned.c_str());
    hid_device* device = hid_open(kVendorId, kProductId, nullptr);
    return device ? device : hid_open(kVendorId, kAlternateProductId, nullptr);
}

}  // namespace

void linkPinDevice(const std::string& path)
{
    discovery().pinnedPath = path;
}

const std::string& linkPinnedDevice()
{
    return discovery().pinnedPath;
}

std::vector<std::string> listOurDevicePaths()
{
    // Bounded: a hub holds a handful of units; a system listing more is not believed.
    constexpr size_t kMaxListed = 256;
    hid_device_info* devices = hid_enumerate(kVendorId, 0);
    std::vector<std::string> paths;
    for (const hid_device_info* d = devices; d != nullptr && paths.size() < kMaxListed; d = d->next) {
        if (d->vendor_id == kVendorId && isOurProduct(d->product_id) && d->path)
            paths.emplace_back(d->path);
    }
    hid_free_enumeration(devices);
    return paths;
}

DiscoveryResult linkDiscover()
{
    platformSleepMilliseconds(kDiscoveryDelayMs);
    hid_device* device = openOurDevice();
    if (!device)
        return ourDeviceIsListed() ? DeviceNotPermitted : NothingFound;
    linkOpen(HidHandle(device));

    wchar_t wide[kProductStringChars] = {};
    char product[kProductStringChars] = {};
    if (hid_get_product_string(device, wide, kProductStringChars) == 0) {
        for (size_t i = 0; i + 1 < kProductStringChars && wide[i] != 0; ++i)
            product[i] = static_cast<char>(wide[i] & 0xFF);  // the low byte of each character
    }
    if (std::strcmp(product, "USB Bootloader") == 0)
        return BootloaderFound;
    if (std::strcmp(product, "USB HID Progr") == 0 || std::strcmp(product, "VODUD") == 0)
        return ProgrammerFound;
    linkClose();
    return NothingFound;
}
