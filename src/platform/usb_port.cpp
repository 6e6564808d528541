// The system's port lookup: what the shipped programs link.
#include "platform/usb_port.h"

std::optional<std::string> platformUsbPort(const std::string& hidPath)
{
    return usbPortInSysfs("/sys", hidPath);
}
