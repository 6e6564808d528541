/*
 * Asks the device questions over the link. Each query sends a command and then calls awaitReply,
 * which exchanges up to kReplyAttempts times until a response with the wanted code arrives; the
 * answer is then read from linkResponse. probeSend and probeReceive run the probe handshake, which
 * can move from Probing to ProbingAlt.
 */
#include "link/device_query.h"

#include "link/commands.h"
#include "link/link.h"
#include "link/link_state.h"

bool awaitReply(uint8_t code)
{
    for (int i = 0; i < kReplyAttempts; ++i) {
        // A failed exchange (a result other than 1) also uses up an attempt, so a silent device
        // costs kReplyAttempts exchanges before false.
        if (linkExchange() == 1 && linkResponse().code() == code)
            return true;
    }
    return false;
}

bool probeReceive()
{
    if (linkExchange() == 0)
        linkForgetResponseCode();
    const Response& response = linkResponse();
    const bool probing = linkState() == Probing || linkState() == ProbingAlt;
    if (response.code() == reply::ProbeAnswer) {
        if (response.dataByte(0) == 2 && response.dataByte(1) == 1 && linkState() == Probing)
            setLinkState(ProbingAlt);
        return false;
    }
    // A ProbeAnswer never ends the probe; an Identity reply ends it, but only while in either
    // probing state.
    return response.code() == reply::Identity && probing;
}

void probeSend()
{
    if (linkState() == Probing)
        linkSend(command::Probe, nullptr, 0);
    else if (linkState() == ProbingAlt)
        linkSend(command::AlternateProbe, nullptr, 0);
}

std::optional<HardwareVariant> queryHardwareVariant()
{
    linkSend(command::HardwareVariantQuery, nullptr, 0);
    if (!awaitReply(reply::Generic))
        return std::nullopt;
    return HardwareVariant{linkResponse().dataByte(0), linkResponse().dataByte(1)};
}

std::optional<int32_t> querySerialNumber()
{
    linkSend(command::SerialNumberQuery, nullptr, 0);
    if (!awaitReply(reply::Generic))
        return std::nullopt;
    // The bytes are read little-endian: 0x01, 0x02, 0x03, 0x04 give 0x04030201.
    return static_cast<int32_t>(static_cast<uint32_t>(linkResponse().dataByte(0)) |
                                static_cast<uint32_t>(linkResponse().dataByte(1)) << 8 |
                                static_cast<uint32_t>(linkResponse().dataByte(2)) << 16 |
                                static_cast<uint32_t>(linkResponse().dataByte(3)) << 24);
}
