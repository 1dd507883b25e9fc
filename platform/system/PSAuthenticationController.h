#pragma once
// The device's credential prompt for a service account: a device alert asking
// for the user name (unless the context fixes it) and the password, with
// "Sign In", "Cancel" and, when the context allows it, "Create Account". Each
// try is told to the delegate, which says whether the results will do; a try
// with a blank field, or one the delegate turns down, asks again, at most
// kMaximumTries times. The completion runs once, on a thread of its own, with
// the results ("username", "password", "altDSID") or an error of
// PSAuthenticationErrorDomain: -7003 cancelled, -7016 create an account
// instead, -7028 too many tries, -7010 the prompt could not be shown. The
// password is never logged or kept past the completion.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;
#include "platform/system/PSUserAlert.h"

inline constexpr std::string_view PSAuthenticationErrorDomain = "PSAuthenticationErrorDomain";
inline constexpr int64_t PSAuthenticationErrorUserCancelled = -7003;
inline constexpr int64_t PSAuthenticationErrorIncorrectCredentials = -7006;
inline constexpr int64_t PSAuthenticationErrorPromptUnavailable = -7010;
inline constexpr int64_t PSAuthenticationErrorCreateAccount = -7016;
inline constexpr int64_t PSAuthenticationErrorTooManyTries = -7028;

inline constexpr std::string_view PSAuthenticationUsernameKey = "username";
inline constexpr std::string_view PSAuthenticationPasswordKey = "password";
inline constexpr std::string_view PSAuthenticationAltDSIDKey = "altDSID";

// What the prompt is for.
class PSAuthenticationContext : public OBObject {
public:
    static Ref<PSAuthenticationContext> make() { return adopt(new PSAuthenticationContext()); }
    std::string reason;
    int64_t serviceType = 0;
    std::string username;
    bool isUsernameEditable = true;
    bool isCreateAccountAllowed = false;
    std::string DSID;
    std::string altDSID;
    bool isProxyingForApp = false;
    std::string proxiedAppName;
    bool shouldForceInteractiveAuth = false;

    // What the delegate keeps across tries.
    OBDictionary clientInfo() const;
    void setClientInfo(OBDictionary info);

private:
    PSAuthenticationContext() = default;
    mutable std::mutex _lock;
    OBDictionary _clientInfo;
};

class PSAuthenticationController;

class PSAuthenticationControllerDelegate {
public:
    virtual ~PSAuthenticationControllerDelegate() = default;
    // Whether the try's results will do; a turned-down try asks again.
    virtual bool authenticationController_shouldContinueWithAuthenticationResults_error_forContext(
        PSAuthenticationController*, const OBDictionary& results, OBError* error, PSAuthenticationContext* context) = 0;
};

class PSAuthenticationController : public OBObject {
public:
    static constexpr int kMaximumTries = 3;
    using Completion = std::function<void(const OBDictionary& results, const Ref<OBError>& error)>;

    static Ref<PSAuthenticationController> make() { return adopt(new PSAuthenticationController()); }
    // Held weakly; the delegate derives from PSAuthenticationControllerDelegate.
    void setDelegate(OBObject* delegate);
    void authenticateWithContext_completion(Ref<PSAuthenticationContext> context, Completion completion);
    // Takes the prompt down: the completion hears -7003.
    void cancel();

    static Ref<OBError> error(int64_t code, std::string description);
    static void obRegister(OBRegistry&);

private:
    PSAuthenticationController() = default;
    void run(const Ref<PSAuthenticationContext>& context, const Completion& completion);
    // One alert shown and answered: the response flags and the text values.
    uint64_t ask(const OBDictionary& alert, std::vector<std::string>& values);
    bool tellDelegate(const OBDictionary& results, OBError* error, PSAuthenticationContext* context);

    std::mutex _lock;
    Weak<OBObject> _delegate;
    Ref<PSUserAlert> _alert;
    bool _cancelled = false;
};
