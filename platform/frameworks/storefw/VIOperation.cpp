/*
 * Gives store operations a guarded outcome, a way to run other operations inside their own run(),
 * and helpers for bags and accounts built on that. A subclass's run() calls a helper, which starts
 * a sub-operation and blocks until it is done. The outcome lock covers success, error and the list
 * of running sub-operations, which cancelling walks to pass the cancel down. It is not held while
 * a sub-operation runs.
 */
#include "platform/frameworks/storefw/VIOperation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSError.h"

OB_REGISTERS(VIOperation);

bool VIOperation::success() const {
    std::lock_guard lock(_outcomeLock);
    return _success;
}

// The reference is copied under the lock, so the caller's error stays alive if another thread sets
// a new one.
Ref<OBError> VIOperation::error() const {
    std::lock_guard lock(_outcomeLock);
    return _error;
}

void VIOperation::setSuccess(bool success) {
    std::lock_guard lock(_outcomeLock);
    _success = success;
}

void VIOperation::setError(const Ref<OBError>& error) {
    std::lock_guard lock(_outcomeLock);
    _error = error;
}

void VIOperation::impl_main() {
    // An operation cancelled before it starts never enters run(), so its outcome stays as it was.
    if (!isCancelled()) run();
}

bool VIOperation::runSubOperation(OBOperation* operation, Ref<OBError>* error) {
    Ref<OBOperation> sub(operation);
    {
        std::lock_guard lock(_outcomeLock);
        // Listed before the cancel check below. A cancel that came earlier is seen by the check,
        // and a later one finds the operation in the list; the other order would leave a gap
        // between them.
        _subOperations.push_back(sub);
    }
    if (isCancelled()) sub->cancel();
    sub->start();
    // start() may return before the work is done, so an unfinished operation is waited for on this
    // thread.
    if (!sub->isFinished()) sub->waitUntilFinished();
    {
        std::lock_guard lock(_outcomeLock);
        std::erase(_subOperations, sub);
    }
    auto* storeOperation = dynamic_cast<VIOperation*>(operation);
    // Only store operations carry a success flag. Another kind counts as successful unless it was
    // cancelled, and then gives no error.
    bool succeeded = storeOperation ? storeOperation->success() : !sub->isCancelled();
    if (error) *error = storeOperation ? storeOperation->error() : Ref<OBError>();
    return succeeded;
}

bool VIOperation::loadURLBagWithContext_returningError(VSURLBagContext* context, Ref<OBError>* error) {
    return bool(loadedURLBagWithContext_returningError(context, error));
}

Ref<VIURLBag> VIOperation::loadedURLBagWithContext_returningError(VSURLBagContext* context, Ref<OBError>* error) {
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(context);
    Ref<OBError> failure;
    Ref<VIURLBag> bag = runSubOperation(load.get(), &failure) ? load->URLBag() : nullptr;
    // A null bag comes with an error even if the load gave none. On success the caller's error is
    // left untouched.
    if (!bag && error) *error = failure ? failure : VSError(VSErrorUnknown, "The URL bag did not load.");
    return bag;
}

Ref<VISoftwareMap> VIOperation::loadSoftwareMapReturningError(Ref<OBError>*) { return VISoftwareMap::loadedMap(); }

bool VIOperation::copyAccountID_byAuthenticatingWithContext_returningError(OBValue* accountID, const OBValue& context, Ref<OBError>* error) {
    // Sent by name, so a subclass that registers its own method for this selector is used in place
    // of the one below.
    static const OBSel sel = obSel("copyAccountID:byAuthenticatingWithContext:returningError:");
    return obSend<bool>(this, sel, accountID, context, error);
}

bool VIOperation::impl_copyAccountID_byAuthenticatingWithContext_returningError(OBValue* accountID, const OBValue& context,
                                                                                 Ref<OBError>* error) {
    // In the daemon the accounts' operation signs in (it may prompt); it is found by name.
    if (OBClass* cls = obClassNamed("AuthenticateOperation")) {
        Ref<OBObject> made = cls->makeInstance();
        if (auto* signIn = dynamic_cast<VIOperation*>(made.get())) {
            // A context that is not a dictionary is replaced by an empty one.
            obSend<void>(signIn, obSel("setAuthenticationContextEncoding:"), context.isDictionary() ? context : OBValue(OBDictionary{}));
            Ref<OBError> failure;
            bool signedIn = runSubOperation(signIn, &failure);
            OBValue response = obSend<OBValue>(signIn, obSel("authenticateResponseEncoding"));
            OBValue dsid = response["authenticatedAccount"]["uniqueIdentifier"];
            // Success, the response type and an integer identifier are all needed. If one is
            // lacking the call fails here and does not fall back to the stored accounts.
            if (signedIn && response["authenticateResponseType"] == OBValue(int64_t(3)) && dsid.isInteger()) {
                if (accountID) *accountID = dsid;
                return true;
            }
            if (error) *error = failure ? failure : VSError(VSErrorNoAccount, "No account signed in.");
            return false;
        }
    }
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    // A required identifier picks that account alone: if it cannot be used, the active account is
    // not tried in its place.
    const OBValue& required = context[kVIAuthenticationContextRequiredUniqueIdentifierKey];
    Ref<VSAccount> account = !store               ? nullptr
                             : required.isNumber() ? store->accountWithUniqueIdentifier(required.longLongValue())
                                                   : store->activeAccount();
    // An account without a token does not count as signed in.
    if (account && !account->secureToken().empty()) {
        if (accountID) *accountID = OBValue(account->uniqueIdentifier());
        return true;
    }
    if (error) *error = VSError(VSErrorNoAccount, "No account is signed in.");
    return false;
}

void VIOperation::impl_cancel() {
    // Marks this operation cancelled before the list is read, which is what the check in
    // runSubOperation relies on.
    OBOperation::impl_cancel();
    std::vector<Ref<OBOperation>> running;
    {
        std::lock_guard lock(_outcomeLock);
        // Works from a copy, so the lock is free while the cancels run; a sub-operation that ends
        // meanwhile needs it to be taken off the list.
        running = _subOperations;
    }
    for (auto& sub : running) sub->cancel();
    cancelRunningWork();
}

void VIOperation::obRegister(OBRegistry& r) {
    // The long selector must match the string sent by copyAccountID, colons included, for that
    // call to arrive here.
    r.def<VIOperation, OBOperation>("VIOperation")
        .dispatched("main", &VIOperation::impl_main)
        .dispatched("cancel", &VIOperation::impl_cancel)
        .dispatched("copyAccountID:byAuthenticatingWithContext:returningError:",
                    &VIOperation::impl_copyAccountID_byAuthenticatingWithContext_returningError);
}
