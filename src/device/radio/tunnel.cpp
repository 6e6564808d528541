/*
 * Carries module tunnel lines over the link. tunnelRequest builds the write once, then repeats
 * attempts while the link is open. Each attempt writes the line, waits for an acknowledgement
 * echoing the line length, sleeps, issues a module read and passes the returned bytes to
 * parseTunnelReply. tunnelSend only writes the line and waits for the acknowledgement, with its
 * own poll count.
 */
#include "device/radio/tunnel.h"

#include "core/link/commands.h"
#include "device/link/link.h"
#include "platform/clock.h"

namespace {

// Polls until `matches` accepts the frame received, at most `polls` times.
template <typename Match>
bool awaitFrame(int polls, Match matches)
{
    for (int i = 0; i < polls; ++i) {
        if (linkExchange() == 1 && matches(linkResponse()))
            return true;
    }
    return false;
}

// Sends the request line and waits for its acknowledgement.
bool writeLine(const ModuleWriteBytes& write, size_t length, int ackPolls)
{
    // Byte 2 of the built write holds the line length that the acknowledgement must echo, together
    // with the application address and the write operation.
    const uint8_t lineLength = write[2];
    if (!linkSend(command::ModuleWrite, write.data(), length))
        return false;
    return awaitFrame(ackPolls, [lineLength](const Response& frame) {
        return isModuleWriteAck(frame, kModuleAppAddress, module_op::WriteData, lineLength);
    });
}

bool attempt(uint8_t command, const ModuleWriteBytes& write, size_t length, char (&reply)[kTunnelReplyCapacity],
             unsigned replyDelayMs)
{
    if (!writeLine(write, length, kTunnelAckPolls))
        return false;
    platformSleepMilliseconds(replyDelayMs);

    constexpr uint8_t kReadMax = static_cast<uint8_t>(kModuleReadMax);
    const uint8_t read[] = {kModuleAppAddress, module_op::ReadData, kReadMax};
    if (!linkSend(command::ModuleRead, read, sizeof read))
        return false;
    if (!awaitFrame(kTunnelReplyPolls, [](const Response& frame) {
            return isModuleReadReply(frame, kModuleAppAddress, module_op::ReadData, kReadMax);
        }))
        return false;

    uint8_t bytes[kModuleReadMax];
    const int count = takeModuleReadBytes(linkResponse(), kReadMax, bytes);
    // An empty or failed read ends this attempt, and the next attempt writes the whole line again.
    if (count <= 0)
        return false;
    return parseTunnelReply(command, bytes, static_cast<size_t>(count), reply);
}

}  // namespace

bool tunnelRequest(uint8_t command, const char* payload, size_t payloadLength, char (&reply)[kTunnelReplyCapacity],
                   unsigned replyDelayMs)
{
    // Cleared first, so a payload refused by buildTunnelWrite leaves an empty reply.
    reply[0] = '\0';
    ModuleWriteBytes write{};
    const size_t length = buildTunnelWrite(command, payload, payloadLength, write);
    if (length == 0)
        return false;
    for (int i = 0; i < kTunnelAttempts; ++i) {
        // Checked before each attempt, so a closed link stops the loop instead of spending the
        // remaining attempts.
        if (!linkIsOpen())
            return false;
        if (attempt(command, write, length, reply, replyDelayMs))
            return true;
    }
    // Cleared again after every attempt has failed, so the caller sees an empty line whatever the
    // attempts left in it.
    reply[0] = '\0';
    return false;
}

bool tunnelSend(uint8_t command, const char* payload, size_t payloadLength)
{
    ModuleWriteBytes write{};
    const size_t length = buildTunnelWrite(command, payload, payloadLength, write);
    return length != 0 && writeLine(write, length, kTunnelSendAckPolls);
}
