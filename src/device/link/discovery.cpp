#include "device/link/discovery.h"

#include <cstring>

#include "device/link/link.h"
#include "platform/clock.h"

namespace {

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
    hid_device_info* devices = hid_enumerate(kVendorId, 0);
    bool listed = false;
    for (const hid_device_info* d = devices; d != nullptr && !listed; d = d->next)
        listed = d->vendor_id == kVendorId && isOurProduct(d->product_id);
    hid_free_enumeration(devices);
    return listed;
}

}  // namespace

DiscoveryResult linkDiscover()
{
    platformSleepMilliseconds(kDiscoveryDelayMs);
    hid_device* device = hid_open(kVendorId, kProductId, nullptr);
    if (!device)
        device = hid_open(kVendorId, kAlternateProductId, nullptr);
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
