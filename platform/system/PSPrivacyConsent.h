#pragma once
// What the user let each application use of the protected services (the
// media library, …): the device state's "/var/mobile/Library/Privacy/Consent.plist",
// {service: {bundle identifier: bool}}, read afresh on each question so a
// change by the settings reaches every program. Only a boolean true allows;
// an application never asked is not allowed.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBError;
class OBRegistry;

inline constexpr std::string_view PSPrivacyServiceMediaLibrary = "MediaLibrary";

class PSPrivacyConsent : public OBObject {
public:
    static std::string consentPath();  // a device path
    static bool isAllowed(std::string_view service, std::string_view bundleIdentifier);
    static bool setAllowed(bool allowed, std::string_view service, std::string_view bundleIdentifier, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    PSPrivacyConsent() = default;
};
