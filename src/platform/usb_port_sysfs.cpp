#include "platform/usb_port.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "1-2.3": a bus number, a dash, then port numbers joined by dots.
bool isPortName(std::string_view text)
{
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos || !allDigits(text.substr(0, dash)))
        return false;
    std::string_view ports = text.substr(dash + 1);
    for (size_t dot; (dot = ports.find('.')) != std::string_view::npos; ports.remove_prefix(dot + 1))
        if (!allDigits(ports.substr(0, dot)))
            return false;
    return allDigits(ports);
}

// "1-2.3:1.0": a port, a colon, then the configuration and interface numbers.
std::optional<std::string> portOfInterface(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view port = name.substr(0, colon);
    const std::string_view numbers = name.substr(colon + 1);
    const size_t dot = numbers.find('.');
    if (!isPortName(port) || port.size() > kMaxUsbPortLength || dot == std::string_view::npos ||
        !allDigits(numbers.substr(0, dot)) || !allDigits(numbers.substr(dot + 1)))
        return std::nullopt;
    return std::string(port);
}

}  // namespace

std::optional<std::string> usbPortInSysfs(const std::string& sysfsRoot, const std::string& hidPath)
{
    constexpr std::string_view kNodePrefix = "/dev/hidraw";
    const std::string_view path = hidPath;
    if (path.substr(0, kNodePrefix.size()) != kNodePrefix || !allDigits(path.substr(kNodePrefix.size())))
        return std::nullopt;
    const std::string node(path.substr(std::string_view("/dev/").size()));
    std::error_code error;
    const std::filesystem::path device =
        std::filesystem::canonical(std::filesystem::path(sysfsRoot) / "class" / "hidraw" / node / "device", error);
    if (error)
        return std::nullopt;
    // The USB interface above the HID device. Devices behind a hub hang below
    // the hub itself, not its interface, so the one on the way is the unit's;
    // the nearest is taken all the same.
    std::optional<std::string> port;
    for (const std::filesystem::path& part : device)
        if (auto found = portOfInterface(part.string()))
            port = std::move(found);
    return port;
}
