/*
 * Asks a newly found device its questions over the shared link. awaitReply repeats exchanges until
 * a frame with the wanted code comes. probeReceive and probeSend form one probing pass, moving
 * from Probing to ProbingAlt when the device asks for it. identifyDevice reads the identity frame
 * left in linkResponse(), then, for a KV512, asks the hardware variant and maps it through
 * variantInfo, storing the identity after each step.
 */
#include "device/link/device_query.h"

#include "core/link/commands.h"
#include "core/link/identity.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "device/link/unit_state.h"

namespace {

// A probe answer (code 7) with these two data bytes asks for the alternate probe.
constexpr uint8_t kAlternateProbeAskedMajor = 2;
constexpr uint8_t kAlternateProbeAskedMinor = 1;

}  // namespace

bool awaitReply(uint8_t code)
{
    for (int i = 0; i < kReplyAttempts; ++i) {
        // A missing frame, or one with another code, uses up an attempt: at most 99 exchanges in
        // all.
        if (linkExchange() == 1 && linkResponse().code() == code)
            return true;
    }
    return false;
}

bool probeReceive()
{
    // With no frame, the code is cleared so the checks below cannot match a frame from an earlier
    // pass.
    if (linkExchange() == 0)
        linkForgetResponseCode();
    const Response& response = linkResponse();
    // Read before the state may change below.
    const bool probing = linkState() == Probing || linkState() == ProbingAlt;
    if (response.code() == reply::ProbeAnswer) {
        // Only Probing switches to the alternate probe; a probe answer never counts as the
        // identity.
        if (response.dataByte(0) == kAlternateProbeAskedMajor && response.dataByte(1) == kAlternateProbeAskedMinor &&
            linkState() == Probing)
            setLinkState(ProbingAlt);
        return false;
    }
    // An identity frame counts only while probing.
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
    if (!linkSend(command::HardwareVariantQuery, nullptr, 0) || !awaitReply(reply::Generic))
        return std::nullopt;
    // Family from data byte 0, variant from byte 1.
    return HardwareVariant{linkResponse().dataByte(0), linkResponse().dataByte(1)};
}

std::optional<int32_t> querySerialNumber()
{
    if (!linkSend(command::SerialNumberQuery, nullptr, 0) || !awaitReply(reply::Generic))
        return std::nullopt;
    // Little-endian: bytes 0x39, 0x30, 0, 0 give 12345; four 0xFF bytes give -1, kNoSerialNumber.
    return static_cast<int32_t>(static_cast<uint32_t>(linkResponse().dataByte(0)) |
                                static_cast<uint32_t>(linkResponse().dataByte(1)) << 8 |
                                static_cast<uint32_t>(linkResponse().dataByte(2)) << 16 |
                                static_cast<uint32_t>(linkResponse().dataByte(3)) << 24);
}

Identification identifyDevice()
{
    DeviceIdentity id = deviceIdentity();
    takeIdentityResponse(id, linkResponse().data(), linkResponse().dataLength());
    // Stored before the model check, so an Unsupported result can still name what was found.
    setDeviceIdentity(id);
    if (id.model_code != kModelKv512)
        return Identification::Unsupported;
    const std::optional<HardwareVariant> hardware = queryHardwareVariant();
    if (!hardware)
        return Identification::NoVariantReply;
    id.hardware_family = hardware->family;
    id.hardware_variant = hardware->variant;
    const VariantInfo variant = variantInfo(id.hardware_family, id.hardware_variant);
    // An unsupported variant keeps the KV512 model code, but the variant numbers are still stored.
    if (variant.supported)
        id.model_code = variant.model;
    setDeviceIdentity(id);
    return variant.supported ? Identification::Identified : Identification::Unsupported;
}
