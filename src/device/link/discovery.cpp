#include "device/link/discovery.h"

#include <hidapi.h>

#include <algorithm>
#include <cstring>

#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "platform/clock.h"
#include "platform/usb_port.h"
#include "device/link/link_handle.h"

namespace {

constexpr unsigned kDiscoveryDelayMs = 40;
constexpr size_t kProductStringChars = 128;

bool isOurProduct(unsigned short product_id)
{
    return product_id == kProductId || product_id == kAlternateProductId;
}

// Where the held unit is listed now: by its port when it has one (its path
// may have changed since), else by its path.
const ListedUnit* findHeld(const std::vector<ListedUnit>& units, const ListedUnit& held)
{
    const auto same = [&held](const ListedUnit& unit) {
        return held.port.empty() ? unit.path == held.path : unit.port == held.port;
    };
    const auto found = std::find_if(units.begin(), units.end(), same);
    return found == units.end() ? nullptr : &*found;
}

// Opens the held unit. Listing needs no access to the device node, so a unit
// listed that would not open is one the user may not open.
DiscoveryResult openHeld(const ListedUnit& held, hid_device*& device)
{
    const std::vector<ListedUnit> units = listOurUnits();
    const ListedUnit* unit = findHeld(units, held);
    if (!unit)
        return NothingFound;
    device = hid_open_path(unit->path.c_str());
    if (!device)
        return DeviceNotPermitted;
    noteHeldUnitPath(unit->path);
    return ProgrammerFound;  // open; which personality is told below
}

// Opens the first unit no other program of ours holds, and holds it.
DiscoveryResult openFree(hid_device*& device)
{
    std::vector<ListedUnit> units = listOurUnits();
    std::stable_partition(units.begin(), units.end(),
                          [](const ListedUnit& unit) { return unit.productId == kProductId; });
    DiscoveryResult missed = NothingFound;
    for (const ListedUnit& unit : units) {
        if (holdUnit(unit) == UnitHoldTry::Busy) {
            if (missed == NothingFound)
                missed = DeviceInUse;
            continue;
        }
        device = hid_open_path(unit.path.c_str());
        if (device)
            return ProgrammerFound;
        releaseUnit();
        missed = DeviceNotPermitted;
    }
    return missed;
}

}  // namespace

std::vector<ListedUnit> listOurUnits()
{
    // Bounded: a hub holds a handful of units; a system listing more is not believed.
    constexpr size_t kMaxListed = 256;
    hid_device_info* devices = hid_enumerate(kVendorId, 0);
    std::vector<ListedUnit> units;
    for (const hid_device_info* d = devices; d != nullptr && units.size() < kMaxListed; d = d->next) {
        if (d->vendor_id == kVendorId && isOurProduct(d->product_id) && d->path)
            units.push_back(ListedUnit{d->path, {}, d->product_id});
    }
    hid_free_enumeration(devices);
    for (ListedUnit& unit : units)
        unit.port = platformUsbPort(unit.path).value_or(std::string());
    return units;
}

DiscoveryResult linkDiscover()
{
    platformSleepMilliseconds(kDiscoveryDelayMs);
    hid_device* device = nullptr;
    const ListedUnit* held = heldUnit();
    const DiscoveryResult opened = held ? openHeld(*held, device) : openFree(device);
    if (!device)
        return opened;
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
    if (!held)
        releaseUnit();  // not ours to hold after all
    return NothingFound;
}
