#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/AppSettings.h"

// The unit addresses one scan thread asks, in the order it asks them: the two
// model IDs first (a device is most likely still at its factory address),
// then 1 to 26 and 29 to 247. An address that answered is cleared, so the
// same thread does not ask it again on a later setting or host.
class ProbeOrder
{
public:
    static constexpr std::size_t kSize = AppSettings::kDeviceAddressMax - AppSettings::kDeviceAddressMin + 1;

    ProbeOrder();

    // 0 for an address that already answered.
    uint8_t operator[](std::size_t index) const { return units[index]; }
    void MarkAnswered(std::size_t index) { units[index] = 0; }

private:
    std::array<uint8_t, kSize> units{};
};
