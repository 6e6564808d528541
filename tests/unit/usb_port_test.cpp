// The USB port of a hidraw node, read from a sysfs tree laid out the way the
// kernel lays it out: the node's `device` link leads to the HID device below
// the USB interface, whose name carries the port.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/usb_port.h"
#include "support/scratch_folder.h"

namespace {

struct PortCase {
    const char* name;
    const char* device;  // where hidraw3's device link leads, below the sysfs root; null: no link
    const char* hidPath;
    std::optional<std::string> port;
};

const PortCase kPortCases[] = {
    {"OnARootHubPort", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:12AA:F1F7.0001", "/dev/hidraw3",
     "1-2"},
    {"BehindAHub", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3:1.0/0003:12AA:F1F7.000A", "/dev/hidraw3",
     "1-2.3"},
    {"BehindTwoHubsOnBusTwelve",
     "devices/pci0000:00/0000:00:14.0/usb12/12-1/12-1.4/12-1.4.2/12-1.4.2:1.1/0003:12AA:F1F5.0B0C", "/dev/hidraw3",
     "12-1.4.2"},
    // A virtual HID device (uhid) or one on Bluetooth has no USB port.
    {"NotOnUsb", "devices/virtual/misc/uhid/0003:12AA:F1F7.0002", "/dev/hidraw3", std::nullopt},
    {"NoSuchNode", nullptr, "/dev/hidraw3", std::nullopt},
    {"NotAHidrawPath", "devices/pci0000:00/usb1/1-2/1-2:1.0/0003:12AA:F1F7.0001", "/dev/hidraw3/../hidraw3",
     std::nullopt},
    {"AnotherSystemsPath", "devices/pci0000:00/usb1/1-2/1-2:1.0/0003:12AA:F1F7.0001", "sim:0", std::nullopt},
    // Folders whose names only look like an interface are not taken for one.
    {"NoInterfaceNamed", "devices/pci0000:00/usb1/1-2/1-2:x.0/0003:12AA:F1F7.0001", "/dev/hidraw3", std::nullopt},
};

void PrintTo(const PortCase& row, std::ostream* out)
{
    *out << row.name;
}

class UsbPortInSysfs : public testing::TestWithParam<PortCase> {};

TEST_P(UsbPortInSysfs, IsTheInterfacesPort)
{
    const PortCase& row = GetParam();
    ScratchFolder sysfs;
    const std::filesystem::path root = sysfs.path();
    std::filesystem::create_directories(root / "class" / "hidraw" / "hidraw3");
    if (row.device) {
        std::filesystem::create_directories(root / row.device);
        // Relative, as the kernel's links are.
        std::filesystem::create_directory_symlink(std::filesystem::path("../../..") / row.device,
                                                  root / "class" / "hidraw" / "hidraw3" / "device");
    }
    EXPECT_EQ(usbPortInSysfs(sysfs.path(), row.hidPath), row.port);
}

INSTANTIATE_TEST_SUITE_P(Sysfs, UsbPortInSysfs, testing::ValuesIn(kPortCases),
                         [](const testing::TestParamInfo<PortCase>& info) { return info.param.name; });

}  // namespace
