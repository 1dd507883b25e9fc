#pragma once
// Signs an account in again when its uploads or posts were refused for want
// of it: one sign-in per account at a time (they run one after another),
// every post and upload of the account that arrives meanwhile joining it.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/uploads/MediaSocialAuthenticationResponse.h"

#include <vector>

class MediaSocialAuthenticationCoordinator;
class OBRegistry;
class VIOperation;
class VIOperationQueue;

class MediaSocialAuthenticationDelegate {
public:
    virtual ~MediaSocialAuthenticationDelegate() = default;
    virtual void authenticationCoordinator_didFinishAuthenticationWithResponse(MediaSocialAuthenticationCoordinator*,
                                                                               MediaSocialAuthenticationResponse*) {}
};

class MediaSocialAuthenticationCoordinator : public OBObject {
public:
    static Ref<MediaSocialAuthenticationCoordinator> initWithDispatchQueue(OBDispatchQueue* queue);
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    void authenticateForPostWithIdentifier_accountIdentifier(int64_t post, int64_t account);
    void authenticateForUploadWithIdentifier_accountIdentifier(int64_t upload, int64_t account);
    bool isFinished() const { return _pendingResponses.empty(); }

    // The sign-in for the account: may not make a new account nor change the active one, prompt style 1.
    static Ref<VIOperation> _newAuthenticateOperationWithAccountIdentifier(int64_t account);
    static void obRegister(OBRegistry&);

private:
    explicit MediaSocialAuthenticationCoordinator(OBDispatchQueue* queue);
    MediaSocialAuthenticationResponse* _enqueueOperationIfNecessaryWithAccountIdentifier(int64_t account);
    void _finishResponse(const Ref<MediaSocialAuthenticationResponse>& response);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VIOperationQueue> _operationQueue;
    std::vector<Ref<MediaSocialAuthenticationResponse>> _pendingResponses;
    OBWeakDelegate<MediaSocialAuthenticationDelegate> _delegate;
};
