#include "vendord/accounts/VerifyOrivaneAccountOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"

OB_REGISTERS(VerifyOrivaneAccountOperation);

namespace {

const std::string kClassName = "VerifyOrivaneAccountOperation";

std::string describe(const Ref<OBError>& error) { return error ? error->description() : std::string("(null)"); }

// Runs one change of the platform store and waits for its completion; its outcome.
bool waitFor(const std::function<void(PSAccountStore::SaveCompletion)>& change, Ref<OBError>* outError) {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    bool succeeded = false;
    change([&](bool ok, Ref<OBError> error) {
        succeeded = ok;
        if (outError) *outError = error;
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
    return succeeded;
}

}  // namespace

Ref<VerifyOrivaneAccountOperation> VerifyOrivaneAccountOperation::initWithUsername_credential(std::string username, std::string credential) {
    Ref<VerifyOrivaneAccountOperation> operation = adopt(new VerifyOrivaneAccountOperation());
    operation->_username = std::move(username);
    operation->_credential = std::move(credential);
    return operation;
}

void VerifyOrivaneAccountOperation::queueVerificationWithUsername_credential(std::string username, std::string credential) {
    VIOperationQueue::mainQueue()->addOperation(initWithUsername_credential(std::move(username), std::move(credential)).get());
}

std::string VerifyOrivaneAccountOperation::username() const {
    std::lock_guard guard(_lock);
    return _username;
}

// The first store account of the user name; else a new one, saved (used whether or not the save succeeded).
Ref<PSAccount> VerifyOrivaneAccountOperation::findOrCreateAccount() const {
    const std::string name = username();
    PSAccountStore* store = PSAccountStore::defaultStore();
    for (const Ref<PSAccount>& account : store->accountsWithAccountType(PSAccountTypeMelodexStore))
        if (account->username() == name) return account;
    VSDebugLog(2, "%@: Creating new account for orivaneID: %@ [Type: %@]", kClassName, name, std::string(PSAccountTypeMelodexStore));
    Ref<PSAccount> made = PSAccount::make(OBUUID::make()->UUIDString(), std::string(PSAccountTypeMelodexStore), name);
    made->setUsername(name);
    made->setAuthenticated(true);
    Ref<OBError> error;
    if (waitFor([&](PSAccountStore::SaveCompletion completion) { store->saveAccount_withCompletionHandler(made, completion); }, &error))
        VSDebugLog(2, "%@: Created new account for orivaneID: %@", kClassName, name);
    else
        VSDebugLog(1, "%@: Could not create new account: %@", kClassName, describe(error));
    return made;
}

void VerifyOrivaneAccountOperation::run() {
    Ref<PSAccount> account = findOrCreateAccount();
    VSDebugLog(2, "%@: Verifying OrivaneID: %@", kClassName, username());
    {
        std::lock_guard guard(_lock);
        account->setCredential(_credential);
    }
    Ref<OBError> error;
    bool verified = waitFor(
        [&](PSAccountStore::SaveCompletion completion) { PSAccountStore::defaultStore()->verifyCredentialsForAccount_withHandler(account, completion); },
        &error);
    if (verified) VSDebugLog(2, "%@: Verification succeeded", kClassName);
    else VSDebugLog(1, "%@: Verification failed with error: %@", kClassName, describe(error));
    setError(error);
    setSuccess(verified);
}

void VerifyOrivaneAccountOperation::obRegister(OBRegistry& r) {
    r.def<VerifyOrivaneAccountOperation, VIOperation>("VerifyOrivaneAccountOperation")
        .factory(nullptr)
        .exposed("username", &VerifyOrivaneAccountOperation::username);
}
