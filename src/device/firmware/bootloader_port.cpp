/*
 * Wraps hidapi writes and reads of bootloader packets with exact length checks. It also combines
 * them into the query handshake that confirms the bootloader and waits out slow steps.
 */
#include "device/firmware/bootloader_port.h"

bool sendBootloaderPacket(hid_device* device, const BootloaderPacket& packet)
{
    const BootloaderReport report = outputReport(packet);
    return hid_write(device, report.data(), report.size()) == static_cast<int>(kBootloaderReportSize);
}

bool receiveBootloaderPacket(hid_device* device, BootloaderPacket& reply, int timeoutMs)
{
    // The reply is zeroed first, so a short or failed read leaves no stale bytes behind.
    reply.fill(0);
    return hid_read_timeout(device, reply.data(), reply.size(), timeoutMs) == static_cast<int>(kBootloaderPacketSize);
}

int bootloaderQueryVerify(hid_device* device, int timeoutMs)
{
    BootloaderPacket reply{};
    if (!sendBootloaderPacket(device, commandPacket(bootloader::Query)) ||
        !receiveBootloaderPacket(device, reply, timeoutMs) || !queryReplyVerifies(reply))
        return -1;
    return 0;
}
