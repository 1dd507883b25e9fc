#pragma once
// The installer's check of what an application needs of the device: its
// required capabilities (a dictionary from a capability's name to whether it
// must be present or absent, or a list of names that must be present) against
// the device's. The device's capabilities are its model's, each of which
// "/etc/vyn/DeviceCapabilities.plist" (a dictionary of names to booleans) may
// set or clear.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSInstallerCapabilitiesMatchKey = "CapabilitiesMatch";
// The names of the capabilities that did not match, in the order they were asked for.
inline constexpr std::string_view PSInstallerMismatchedCapabilitiesKey = "MismatchedCapabilities";

class PSInstallerCapabilities : public OBObject {
public:
    // {"CapabilitiesMatch": bool, "MismatchedCapabilities": [names]}; null for anything that is
    // no dictionary or list, or that names a capability by anything but text.
    static OBValue checkCapabilities(const OBValue& capabilities);
    // The device's capabilities, names to booleans.
    static OBDictionary deviceCapabilities();

    static void obRegister(OBRegistry&);

private:
    PSInstallerCapabilities() = default;
};
