#pragma once
// The app's opt-out service: a client that sends `disableUbiquitywithReply:` (message 1)
// has cloud documents turned off for its own app on this device. Who the caller is comes
// from the kernel's facts of the connection, through the entitlement registry, never from
// the message, so no app can switch off another. The reply carries an error under "2" when
// the caller is unknown, the device is signed out, or the account refuses opting out.

#include "platform/core/OBObject.h"

#include <string_view>

class OBError;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;

inline constexpr std::string_view PSUbiquityDisableServiceName = "com.orivane.folians.WyreUbiquityDisableService";
inline constexpr int64_t PSUbiquityDisableServiceMessageDisable = 1;
inline constexpr std::string_view PSUbiquityDisableServiceErrorDomain = "PSUbiquityDisableServiceErrorDomain";
enum PSUbiquityDisableServiceError : int64_t {
    PSUbiquityDisableServiceErrorUnknownCaller = 1,
    PSUbiquityDisableServiceErrorSignedOut = 2,
    PSUbiquityDisableServiceErrorRefused = 3,
};

class PSUbiquityDisableService : public OBObject {
public:
    static Ref<PSUbiquityDisableService> make() { return adopt(new PSUbiquityDisableService); }
    // Listens on the launcher's socket of the service (or its own under the run folder).
    bool start(Ref<OBError>* error);

    // "disableUbiquitywithReply:" as it arrives.
    void disableUbiquityWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    PSUbiquityDisableService() = default;
    Ref<OBObject> _server;
};
