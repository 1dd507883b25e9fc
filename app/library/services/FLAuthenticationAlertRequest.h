#pragma once
// The app's one store sign-in requester: whoever needs a signed-in store account
// (the collections switch, the cloud sync after an authentication error, the
// purchase history after a 401) asks here. One alert asks the user whether to
// sign in, and its answer (or that of the sign-in it starts) goes to every caller
// that asked meanwhile. A polite request is answered NO at once, with no alert,
// after the user turned the alert down in this run.
//
// The alert goes through the services host's `presentAlertController:animated:`;
// with no host to show it, the callers are answered NO at once.

#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSAuthenticateRequest.h"

#include <functional>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class UXAlertController;

class FLAuthenticationAlertRequest : public OBObject, public VSAuthenticateRequestDelegate {
public:
    using Completion = std::function<void(bool signedIn)>;

    // "sharedRequester": made once, for the process.
    static FLAuthenticationAlertRequest* sharedRequester();
    static Ref<FLAuthenticationAlertRequest> make();
    ~FLAuthenticationAlertRequest() override;

    // "requestAuthenticationPolitely:completion:": the completion runs once, on the requester's queue.
    void requestAuthenticationPolitely_completion(bool politely, Completion completion);

    // The store framework's answer to the sign-in.
    void authenticateRequest_didReceiveResponse(VSAuthenticateRequest* request, VSAuthenticateResponse* response) override;
    // A sign-in that ended without a response answers NO and leaves the refusal as it was.
    void authenticateRequest_didFailWithError(VSAuthenticateRequest* request, OBError* error) override;

    // The alert message's key for the collection sync, bookmark sync and show-purchases switches.
    static std::string messageKeyForSwitches(bool collections, bool bookmarks, bool purchases);
    OBDispatchQueue* authQueue() const noexcept { return _authQueue.get(); }

    static void obRegister(OBRegistry&);

private:
    FLAuthenticationAlertRequest();
    // On the request queue.
    void q_finish(bool result, bool refused);
    void q_decline();
    void q_signIn();
    void _notifyHandlers(bool result);
    // On the main queue.
    void showAlert();
    Ref<UXAlertController> makeAlert();

    Ref<OBDispatchQueue> _authQueue;
    // On the request queue only.
    std::vector<Completion> _handlers;
    Ref<VSAuthenticateRequest> _authRequest;
    bool _cancelledRequest = false;
    bool _acquiringAuthentication = false;
};
