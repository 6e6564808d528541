/*
 * Turns the device's identity reply and its hardware variant into model and firmware facts, and
 * formats a firmware identifier. takeIdentityResponse fills the model and firmware fields of a
 * DeviceIdentity. variantInfo looks up family-6 variants in a fixed table. The hardware family and
 * variant fields are not set here.
 */
#include "core/link/identity.h"

#include <cstdio>

#include "core/i18n/messages.h"

namespace {

// Family 6, variants 1..13: the model each variant is, and its name.
struct VariantRow {
    int model;
    std::optional<MessageId> nameMessage;
};
// Indexed by variant - 1, so entry 0 is variant 1; the array size ties the table to
// kHighestVariant.
constexpr VariantRow kFamily6Variants[kHighestVariant] = {
    {kModelKv512, MessageId::DeviceVoranGpsAlarm},   // 1
    {kModelKv512, MessageId::DeviceVoranGpsAlarm},   // 2
    {kModelKv512, MessageId::DeviceVoranGpsAlarm},   // 3
    {kModelKv511, MessageId::DeviceVoranGpsAlarm},   // 4
    {kModelKv512, MessageId::DeviceVoranGpsAlarm},   // 5
    {kModelKv511, MessageId::DeviceVoranGpsPager},   // 6
    {kModelKv512, MessageId::DeviceVoranGpsPager},   // 7
    {kModelKv511, MessageId::DeviceVoranGpsPager},   // 8
    {kModelKv512, MessageId::DeviceVoranGpsPager},   // 9
    {kModelKv511, MessageId::DeviceVoranGpsPager},   // 10
    {kModelKv512, MessageId::DeviceHeliovardaKv512}, // 11
    {kModelKv511, MessageId::DeviceHeliovardaKv511}, // 12
    {kModelKv511, std::nullopt},                     // 13: no name, the number is shown
};

}  // namespace

void takeIdentityResponse(DeviceIdentity& identity, const uint8_t* data, int length)
{
    // Bytes past `length` read as 0, so a short reply gives zeros rather than a read beyond the
    // data.
    const auto at = [&](int i) { return i < length ? data[i] : 0; };
    // Little-endian: the bytes 0x00, 0x02 give model 512.
    identity.model_code = at(0) + 256 * at(1);
    identity.firmware_major = at(2);
    identity.firmware_minor = at(3);
    // Firmware 4.28 gives 4 * 256 + 28 = 1052.
    identity.firmware_version_number = identity.firmware_major * 256 + identity.firmware_minor;
    // This only ever sets the flag; a later identity with another major does not clear it.
    if (identity.firmware_major == kAllVehiclesFirmwareMajor)
        identity.all_vehicles_mode = true;
}

VariantInfo variantInfo(int family, int variant)
{
    // Anything outside family 6, variants 1 to 13, comes back unsupported, with model 0 and no
    // name.
    if (family != kSupportedFamily || variant < 1 || variant > kHighestVariant)
        return VariantInfo{false, 0, std::nullopt};
    const VariantRow& row = kFamily6Variants[variant - 1];
    return VariantInfo{true, row.model, row.nameMessage};
}

std::string firmwareIdentifier(int model, int major, int minor)
{
    char text[32];
    // Model 512 with firmware 4.28 gives "KV512-0428". %02d pads to two digits but does not cut
    // larger values.
    std::snprintf(text, sizeof text, "KV%d-%02d%02d", model, major, minor);
    return text;
}
