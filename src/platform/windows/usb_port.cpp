// The system's port lookup on Windows: the configuration manager's location
// path of the USB device the HID interface belongs to, e.g.
// "PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)#USB(3)": root hub port 2, the hub's
// port 3. It stays when the unit re-enumerates; the HID path does not.
#include "platform/usb_port.h"

#include <windows.h>
#include <cfgmgr32.h>

#include <array>
#include <string_view>

#include "platform/windows/utf16.h"

namespace {

// The HID path "\\?\hid#vid_12aa&pid_f1f7#7&2b3c&0&0000#{4d1e55b2-...}" is the
// device's instance id "hid\vid_12aa&pid_f1f7\7&2b3c&0&0000" made into a file name.
std::optional<std::wstring> instanceIdOf(const std::string& hidPath)
{
    std::optional<std::wstring> wide = utf16FromUtf8(hidPath);
    constexpr std::wstring_view kPrefix = L"\\\\?\\";
    if (!wide || wide->compare(0, kPrefix.size(), kPrefix) != 0)
        return std::nullopt;
    std::wstring id = wide->substr(kPrefix.size());
    const size_t interfaceClass = id.rfind(L"#{");
    if (interfaceClass == std::wstring::npos)
        return std::nullopt;
    id.resize(interfaceClass);
    for (wchar_t& c : id)
        if (c == L'#')
            c = L'\\';
    return id;
}

// The first of the node's location paths when it names a USB port.
std::optional<std::string> usbLocationOf(DEVINST node)
{
    std::array<wchar_t, 1024> paths{};
    ULONG size = static_cast<ULONG>(sizeof(wchar_t) * (paths.size() - 1));  // one zero stays at the end
    ULONG type = 0;
    if (CM_Get_DevNode_Registry_PropertyW(node, CM_DRP_LOCATION_PATHS, &type, paths.data(), &size, 0) != CR_SUCCESS)
        return std::nullopt;
    const std::wstring_view first(paths.data());
    if (first.find(L"#USB(") == std::wstring_view::npos)
        return std::nullopt;
    std::string port = utf8FromUtf16(first);
    if (port.size() > kMaxUsbPortLength)
        return std::nullopt;
    return port;
}

}  // namespace

std::optional<std::string> platformUsbPort(const std::string& hidPath)
{
    std::optional<std::wstring> id = instanceIdOf(hidPath);
    DEVINST node = 0;
    if (!id || CM_Locate_DevNodeW(&node, id->data(), CM_LOCATE_DEVNODE_NORMAL) != CR_SUCCESS)
        return std::nullopt;
    // Up from the HID interface: its USB device, or for a composite device
    // the interface's parent, a few nodes at most.
    constexpr int kMostNodesUp = 3;
    for (int up = 0; up < kMostNodesUp; ++up) {
        DEVINST parent = 0;
        if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS)
            return std::nullopt;
        if (auto port = usbLocationOf(parent))
            return port;
        node = parent;
    }
    return std::nullopt;
}
