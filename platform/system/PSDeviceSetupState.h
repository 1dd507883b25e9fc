#pragma once
// Two facts of the device's set-up that the backup agent checks before a backup:
// whether the setup assistant still has to run, and whether the device runs in
// the ephemeral multi-user mode. Both are false unless set (a property list
// under the root, written by tools and tests).

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSSetupAssistantNeedsToRunKey = "SetupAssistantNeedsToRun";
inline constexpr std::string_view PSEphemeralMultiUserKey = "EphemeralMultiUser";

class PSDeviceSetupState : public OBObject {
public:
    static bool setupAssistantNeedsToRun() { return flag(PSSetupAssistantNeedsToRunKey); }
    static bool isEphemeralMultiUser() { return flag(PSEphemeralMultiUserKey); }
    static bool setFlag(std::string_view key, bool value);
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSDeviceSetupState() = default;
    static bool flag(std::string_view key);
};
