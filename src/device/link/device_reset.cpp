#include "device/link/device_reset.h"

#include "core/link/commands.h"
#include "device/link/link.h"

bool resetDevice()
{
    if (!linkSend(command::DeviceReset, nullptr, 0))
        return false;
    linkExchange();  // whatever comes back is not looked at
    return true;
}
