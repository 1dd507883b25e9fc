#include "vendord/uploads/MediaSocialAuthenticationCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/authenticate/AuthenticateOperation.h"
#include "vendord/uploads/MediaSocialStrings.h"

OB_REGISTERS(MediaSocialAuthenticationCoordinator);

Ref<MediaSocialAuthenticationCoordinator> MediaSocialAuthenticationCoordinator::initWithDispatchQueue(OBDispatchQueue* queue) {
    return adopt(new MediaSocialAuthenticationCoordinator(queue));
}

MediaSocialAuthenticationCoordinator::MediaSocialAuthenticationCoordinator(OBDispatchQueue* queue)
    : _dispatchQueue(queue), _operationQueue(VIOperationQueue::make("com.orivane.vendord.MediaSocialAuthenticationCoordinator")) {
    _operationQueue->setMaxConcurrentOperationCount(1);
}

void MediaSocialAuthenticationCoordinator::authenticateForPostWithIdentifier_accountIdentifier(int64_t post, int64_t account) {
    _enqueueOperationIfNecessaryWithAccountIdentifier(account)->addPostIdentifier(post);
}

void MediaSocialAuthenticationCoordinator::authenticateForUploadWithIdentifier_accountIdentifier(int64_t upload, int64_t account) {
    _enqueueOperationIfNecessaryWithAccountIdentifier(account)->addUploadIdentifier(upload);
}

Ref<VIOperation> MediaSocialAuthenticationCoordinator::_newAuthenticateOperationWithAccountIdentifier(int64_t account) {
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
    context->setRequiredUniqueIdentifier(account);
    context->setCanCreateNewAccount(false);
    context->setCanSetActiveAccount(false);
    context->setPromptStyle(1);
    Ref<VSAccount> known = DaemonAccountStore::defaultStore()->accountWithUniqueIdentifier(account);
    std::optional<std::string> reason = known && !known->accountName().empty()
                                            ? MediaSocialStrings::format("MEDIA_SOCIAL_ENTER_PASSWORD_FORMAT_%@", {known->accountName()})
                                            : MediaSocialStrings::string("MEDIA_SOCIAL_ENTER_PASSWORD_NO_ACCOUNT");
    if (reason) context->setReasonDescription(*reason);
    return AuthenticateOperation::initWithAuthenticationContext(context.get());
}

MediaSocialAuthenticationResponse* MediaSocialAuthenticationCoordinator::_enqueueOperationIfNecessaryWithAccountIdentifier(int64_t account) {
    for (const auto& pending : _pendingResponses)
        if (pending->accountIdentifier == account) return pending.get();
    Ref<MediaSocialAuthenticationResponse> response = MediaSocialAuthenticationResponse::init();
    response->accountIdentifier = account;
    _pendingResponses.push_back(response);
    Ref<VIOperation> operation = _newAuthenticateOperationWithAccountIdentifier(account);
    Weak<MediaSocialAuthenticationCoordinator> weak(this);
    Weak<VIOperation> weakOperation(operation.get());
    operation->setCompletionBlock([weak, weakOperation, response] {
        Ref<MediaSocialAuthenticationCoordinator> self = weak.lock();
        if (!self) return;
        Ref<VIOperation> finished = weakOperation.lock();
        Ref<VSAuthenticateResponse> result;
        if (auto* authenticate = dynamic_cast<AuthenticateOperation*>(finished.get())) result = authenticate->authenticateResponse();
        obDispatchAsync(self->_dispatchQueue.get(), [self, response, result] {
            response->authenticateResponse = result;
            self->_finishResponse(response);
        });
    });
    _operationQueue->addOperation(operation.get());
    return response.get();
}

void MediaSocialAuthenticationCoordinator::_finishResponse(const Ref<MediaSocialAuthenticationResponse>& response) {
    std::erase(_pendingResponses, response);
    if (auto delegate = _delegate.lock()) delegate->authenticationCoordinator_didFinishAuthenticationWithResponse(this, response.get());
}

void MediaSocialAuthenticationCoordinator::obRegister(OBRegistry& r) {
    r.def<MediaSocialAuthenticationCoordinator, OBObject>("MediaSocialAuthenticationCoordinator");
}
