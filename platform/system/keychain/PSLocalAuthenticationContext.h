#pragma once
// Local authentication: a context evaluates an access control for an
// operation (asking the stand-in fingerprint sensor when the access control
// wants a finger) and remembers what it evaluated, so a key query given the
// context may use a key that asks for a finger.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

class OBError;
class OBRegistry;
class VaultryAccessControl;

inline constexpr std::string_view PSLocalAuthenticationErrorDomain = "PSLocalAuthenticationErrorDomain";
enum PSLocalAuthenticationError : int64_t {
    PSLocalAuthenticationErrorUserCancel = 1,
    PSLocalAuthenticationErrorAuthenticationFailed = 2,  // no match
    PSLocalAuthenticationErrorBiometryNotAvailable = 3,  // no sensor
    PSLocalAuthenticationErrorBiometryNotEnrolled = 4,
    PSLocalAuthenticationErrorInvalidParameter = 5,
};

// The operation of using a key to sign.
inline constexpr int64_t PSLocalAuthenticationOperationUseKeySign = 3;

// Option keys (numbers written as text): 1 the fallback title, 2 the prompt, 1003, 1011 and 1024 as the
// store's flow gives them. A prompt or title that is not text is an invalid parameter.
inline constexpr std::string_view PSLocalAuthenticationOptionFallbackTitle = "1";
inline constexpr std::string_view PSLocalAuthenticationOptionPrompt = "2";

class PSLocalAuthenticationContext : public OBObject {
public:
    using Reply = std::function<void(bool success, Ref<OBError> error)>;

    static Ref<PSLocalAuthenticationContext> make();

    // Answers before it returns, on the caller's thread.
    void evaluateAccessControl_operation_options_reply(VaultryAccessControl* accessControl, int64_t operation,
                                                       const OBDictionary& options, const Reply& reply);
    bool hasEvaluated(const VaultryAccessControl& accessControl, int64_t operation) const;
    // Forgets every evaluation.
    void invalidate();

    static void obRegister(OBRegistry&);

private:
    PSLocalAuthenticationContext() = default;
    Ref<OBError> evaluate(VaultryAccessControl* accessControl, const OBDictionary& options) const;

    mutable std::mutex _lock;
    std::vector<std::pair<Ref<VaultryAccessControl>, int64_t>> _evaluated;
};
