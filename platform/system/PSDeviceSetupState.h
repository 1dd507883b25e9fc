#pragma once
// Two facts of the device's set-up that the backup agent checks before a backup:
// whether the setup assistant still has to run, and whether the device runs in
// the ephemeral multi-user mode. Both are false unless set (a property list
// under the root, written by tools and tests).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSSetupAssistantNeedsToRunKey = "SetupAssistantNeedsToRun";
inline constexpr std::string_view PSEphemeralMultiUserKey = "EphemeralMultiUser";
inline constexpr std::string_view PSUserAssignedDeviceNameKey = "UserAssignedDeviceName";

class PSDeviceSetupState : public OBObject {
public:
    static bool setupAssistantNeedsToRun() { return flag(PSSetupAssistantNeedsToRunKey); }
    static bool isEphemeralMultiUser() { return flag(PSEphemeralMultiUserKey); }
    static bool setFlag(std::string_view key, bool value);
    // The name the user gave the device while setting it up; empty until one is given.
    static std::string userAssignedDeviceName();
    static bool setUserAssignedDeviceName(const std::string& name);
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSDeviceSetupState() = default;
    static bool flag(std::string_view key);
    static bool setValue(std::string_view key, const OBValue& value);
};
