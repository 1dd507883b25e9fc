#pragma once
// A sign-in the daemon runs for the client (message 57, answered as a response
// on an endpoint of the request's own). The delegate is told once, on any
// thread: authenticateRequest:didReceiveResponse: with the response, or, when
// it failed (the daemon's refusal or error, a wrong answer, the daemon going,
// the time-out), authenticateRequest:didFailWithError:. A cancelled request
// tells its delegate nothing.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <functional>
#include <mutex>

class OBRegistry;

inline constexpr int64_t VSAuthenticateRequestMessage = 57;

class VSAuthenticateRequest;

class VSAuthenticateRequestDelegate {
public:
    virtual ~VSAuthenticateRequestDelegate() = default;
    virtual void authenticateRequest_didReceiveResponse(VSAuthenticateRequest*, VSAuthenticateResponse*) {}
    virtual void authenticateRequest_didFailWithError(VSAuthenticateRequest*, OBError*) {}
};

class VSAuthenticateRequest : public OBObject {
public:
    // For the account (none: whichever account the user signs in with).
    static Ref<VSAuthenticateRequest> initWithAccount(VSAccount* account);
    // For the context as it is now (its initial password travels to the daemon, never further).
    static Ref<VSAuthenticateRequest> initWithAuthenticationContext(const VSAuthenticationContext* context);

    // Held weakly; the delegate derives from VSAuthenticateRequestDelegate.
    void setDelegate(OBObject* delegate);
    void start();
    void cancel();
    // {"authenticationContext": the context's encoding} as the daemon reads requests.
    OBValue copyWyreEncoding() const;
    void setTimeoutInterval(double seconds) { _timeout = seconds; }

    static void obRegister(OBRegistry&);

private:
    explicit VSAuthenticateRequest(Ref<VSAuthenticationContext> context) : _context(std::move(context)) {}
    void answered(const OBValue& response, const Ref<OBError>& error);

    Ref<VSAuthenticationContext> _context;
    double _timeout = 300;
    std::mutex _lock;
    Weak<OBObject> _delegate;
    std::function<void(const Ref<OBError>&)> _giveUp;
};
