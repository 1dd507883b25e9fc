/*
 * Extends the store framework's handling of a response dictionary. The superclass judges the
 * answer first; an answer that names a failure type then goes to the error handlers, whose
 * response can overturn that judgement; last, the dictionary goes to the subscription status
 * coordinator with the account it belongs to. The handler step blocks the calling thread until the
 * session's completion block runs, so processing must not occupy a thread that the completion
 * needs. Server dialogs take a separate path, as operations on the main queue.
 */
#include "vendord/frame/DaemonProtocolDataProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSErrorSessionProperties.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatusCoordinator.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/ErrorHandlerManager.h"
#include "vendord/frame/ErrorHandlerSession.h"

OB_REGISTERS(DaemonProtocolDataProvider);

namespace {
const std::string kClassName = "DaemonProtocolDataProvider";
}

// The superclass's error stays in a local and reaches the caller only if the final result is
// false. A base failure that a handler turns into a redirect therefore returns true and leaves
// outError untouched, while a base success that a handler turns into a failure returns false with
// whatever the superclass left in the error, possibly nothing.
bool DaemonProtocolDataProvider::impl_processDictionary_error(const OBDictionary& dictionary, Ref<OBError>* outError) {
    static const OBSel sel = obSel("processDictionary:error:");
    Ref<OBError> error;
    bool result = obSendSuper<bool>(this, obClassOf<VIProtocolDataProvider>(), sel, dictionary, &error);
    if (dictionary.contains(VSErrorSessionPropertyFailureType))
        result = applyErrorHandlerResponse(*responseOfErrorHandlerForDictionary(dictionary), result);
    // Runs for failures as well as successes, and after the handlers have answered.
    VSVSubscriptionStatusCoordinator::updateWithResponseDictionary_accountIdentifier(dictionary, accountIdentifier());
    if (!result && outError) *outError = error;
    return result;
}

Ref<ErrorHandlerResponse> DaemonProtocolDataProvider::responseOfErrorHandlerForDictionary(const OBDictionary& dictionary) {
    Ref<ErrorHandlerSession> session = ErrorHandlerSession::make();
    for (std::string_view key : {VSErrorSessionPropertyFailureType, VSErrorSessionPropertyCustomerMessage,
                                 VSErrorSessionPropertyCustomerMessageTitle, VSErrorSessionPropertyNextActionURL,
                                 VSErrorSessionPropertyFailureClientInfo})
        session->setValue_forSessionProperty(dictionary[key], key);
    // Starts at 0, so the wait blocks until the completion signals; a completion that runs before
    // the wait is counted and not lost.
    Ref<OBDispatchSemaphore> answered = OBDispatchSemaphore::make(0);
    Ref<ErrorHandlerResponse> response;
    // The block captures locals by reference, which holds only because this frame waits for the
    // signal. The response is stored before signalling so that the woken thread finds it.
    ErrorHandlerManager::errorHandlerManager()->openSession_withCompletionBlock(session.get(), [&](ErrorHandlerResponse* r) {
        response = Ref<ErrorHandlerResponse>(r);
        answered->signal();
    });
    // The wait is on the requesting operation's thread; the manager's queues stay free.
    answered->wait(OBDispatchTimeForever);
    return response;
}

// The type is recorded for every response, even one that leaves the result alone: with a base
// result of true, type 9 returns true and type 2 returns false.
bool DaemonProtocolDataProvider::applyErrorHandlerResponse(const ErrorHandlerResponse& response, bool result) {
    setErrorHandlerResponseType(response.responseType());
    switch (response.responseType()) {
    case ErrorHandlerResponseTypeRedirect:
        VSDebugLog(2, "%@: Redirect from error handler: %@", kClassName,
                   response.URL() ? response.URL()->absoluteString() : std::string("(null)"));
        // A redirect counts as success only with a URL. Without one the stored redirect becomes
        // null and the result is false, even if the superclass had succeeded.
        setRedirectURL(response.URL().get());
        return bool(response.URL());
    case ErrorHandlerResponseTypeFail:
        VSDebugLog(1, "%@: Error handler resolved with type: %@", kClassName, std::to_string(response.responseType()));
        return false;
    default:
        VSDebugLog(1, "%@: Error handler resolved with type: %@", kClassName, std::to_string(response.responseType()));
        return result;
    }
}

// The first identifier that is not null wins, so the account store is asked only when the request
// itself names no account. The answer is null when there is no active account either.
OBValue DaemonProtocolDataProvider::accountIdentifier() const {
    if (OBValue dsid = authenticatedAccountDSID(); !dsid.isNull()) return dsid;
    if (OBValue required = requiredUniqueIdentifier(); !required.isNull()) return required;
    DaemonServiceSeams* seams = DaemonServiceSeams::shared();
    Ref<OBObject> account = seams->accountStoreActiveAccount().object();
    return account ? seams->sendToObject(account.get(), "VSAccount", "uniqueIdentifier") : OBValue();
}

void DaemonProtocolDataProvider::impl__presentDialog(VIDialog* dialog) {
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog);
    // Set before the operation is queued, since the main queue may start it as soon as it is
    // added.
    operation->setDisplaysOnLockscreen(displaysOnLockScreen());
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

// The selector for processing must stay the same as the one the override passes to obSendSuper.
void DaemonProtocolDataProvider::obRegister(OBRegistry& r) {
    r.def<DaemonProtocolDataProvider, VIProtocolDataProvider>("DaemonProtocolDataProvider")
        .classMethod("provider", &DaemonProtocolDataProvider::provider)
        .dispatched("processDictionary:error:", &DaemonProtocolDataProvider::impl_processDictionary_error)
        .dispatched("_presentDialog:", &DaemonProtocolDataProvider::impl__presentDialog);
}
