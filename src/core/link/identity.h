// What the device said about itself: model, firmware and hardware variant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/i18n/messages.h"

constexpr int kModelKv512 = 512;
constexpr int kModelKv511 = 511;
constexpr int kSupportedFamily = 6;
constexpr int kHighestVariant = 13;
constexpr int kAllVehiclesFirmwareMajor = 3;

struct DeviceIdentity {
    int model_code = 0;
    int firmware_major = 0;
    int firmware_minor = 0;
    int firmware_version_number = 0;  // major * 256 + minor
    bool all_vehicles_mode = false;   // set by firmware major 3, never cleared within a run
    int hardware_family = 0;
    int hardware_variant = 0;
};

// Takes model and firmware from the identity response's data bytes.
void takeIdentityResponse(DeviceIdentity& identity, const uint8_t* data, int length);

struct VariantInfo {
    bool supported;
    int model;         // 512 or 511
    std::optional<MessageId> nameMessage;  // the name shown; none when the number is shown instead
};
VariantInfo variantInfo(int family, int variant);

// "KV512-0428"
std::string firmwareIdentifier(int model, int major, int minor);
