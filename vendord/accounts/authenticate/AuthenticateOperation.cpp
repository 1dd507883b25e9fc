#include "vendord/accounts/authenticate/AuthenticateOperation.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/VSAccount+Daemon.h"
#include "vendord/accounts/VerifyOrivaneAccountOperation.h"
#include "vendord/accounts/authenticate/AuthenticateAttemptOperation.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DistributedNotificationCenter.h"

#include <condition_variable>
#include <set>

OB_REGISTERS(AuthenticateOperation);

namespace {
const std::string kClassName = "AuthenticateOperation";
constexpr int64_t kErrorCancelled = 16;
constexpr int64_t kVIErrorRetryable = 109;
constexpr int64_t kVIErrorAccountMismatch = 4;

// The keys of the authentications running now: one of a key at a time.
struct RunningKeys {
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::string> keys;
};

RunningKeys& runningKeys() {
    static RunningKeys* running = new RunningKeys();
    return *running;
}

// Holds the key while the operation runs; false when a cancel ended the wait.
class KeyHold {
public:
    KeyHold(std::string key, const OBOperation& operation) : _key(std::move(key)) {
        RunningKeys& running = runningKeys();
        std::unique_lock guard(running.lock);
        running.changed.wait(guard, [&] { return !running.keys.count(_key) || operation.isCancelled(); });
        _held = !running.keys.count(_key);
        if (_held) running.keys.insert(_key);
    }
    ~KeyHold() {
        if (!_held) return;
        RunningKeys& running = runningKeys();
        {
            std::lock_guard guard(running.lock);
            running.keys.erase(_key);
        }
        running.changed.notify_all();
    }
    bool held() const { return _held; }

private:
    std::string _key;
    bool _held = false;
};

// The response type of a server reply type that signed the account in; 0 for the others.
int64_t signedInTypeOfReply(int64_t replyType) {
    switch (replyType) {
    case 0: return VSAuthenticateResponseTypeAuthenticated;
    case 1: return VSAuthenticateResponseTypeAuthenticatedWithAction;
    case 4: return VSAuthenticateResponseTypeAuthenticatedWithNotice;
    case 5: return VSAuthenticateResponseTypeAuthenticatedWithChange;
    default: return VSAuthenticateResponseTypeFailed;
    }
}

bool hasServerDialog(const VSAuthenticationResponse* reply) {
    return reply && reply->responseDictionary()[kVIDialogKey].isDictionary();
}
}  // namespace

Ref<AuthenticateOperation> AuthenticateOperation::initWithAuthenticationContext(const VSAuthenticationContext* context) {
    Ref<VSAuthenticationContext> copied = context ? context->copy()
                                                  : VSAuthenticationContext::initWithAccount(DaemonAccountStore::defaultStore()->activeAccount().get());
    return adopt(new AuthenticateOperation(copied));
}

Ref<VSAuthenticationContext> AuthenticateOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext;
}

void AuthenticateOperation::setAuthenticationContextEncoding(const OBValue& encoding) {
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithWyreEncoding(encoding);
    if (!context) return;
    std::lock_guard guard(_lock);
    _authenticationContext = context;
}

Ref<VSAuthenticateResponse> AuthenticateOperation::authenticateResponse() const {
    std::lock_guard guard(_lock);
    return _authenticateResponse;
}

OBValue AuthenticateOperation::authenticateResponseEncoding() const {
    Ref<VSAuthenticateResponse> response = authenticateResponse();
    return response ? response->copyWyreEncoding() : OBValue();
}

void AuthenticateOperation::setAuthenticateResponse(Ref<VSAuthenticateResponse> response) {
    std::lock_guard guard(_lock);
    _authenticateResponse = std::move(response);
}

std::string AuthenticateOperation::clientIdentifier() const {
    std::lock_guard guard(_lock);
    return _clientIdentifier;
}

void AuthenticateOperation::setClientIdentifier(std::string identifier) {
    std::lock_guard guard(_lock);
    _clientIdentifier = std::move(identifier);
}

OBValue AuthenticateOperation::authenticatedAccountDSID() const {
    Ref<VSAuthenticateResponse> response = authenticateResponse();
    if (response && response->authenticatedAccount()) return OBValue(response->authenticatedAccount()->uniqueIdentifier());
    std::optional<int64_t> required = authenticationContext()->requiredUniqueIdentifier();
    return required ? OBValue(*required) : OBValue();
}

std::string AuthenticateOperation::uniqueKey() const {
    std::optional<int64_t> required = authenticationContext()->requiredUniqueIdentifier();
    return "com.orivane.vendord.auth." + (required ? std::to_string(*required) : std::string("nil"));
}

bool AuthenticateOperation::shouldOfferRetryForError(const OBError* error) {
    if (!error) return false;
    if (error->domain() == VIErrorDomain) return error->code() == kVIErrorRetryable;
    if (error->domain() == OBURLErrorDomain) return error->code() != -1202 && error->code() != -1201;
    return false;
}

Ref<VSAccount> AuthenticateOperation::_account() const {
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    if (std::optional<int64_t> dsid = context->requiredUniqueIdentifier()) {
        Ref<VSAccount> account = context->accountScope() != 0 ? store->accountWithUniqueIdentifier_scope(*dsid, context->accountScope()) : nullptr;
        return account ? account : store->accountWithUniqueIdentifier(*dsid);
    }
    auto single = [&](auto matches) -> Ref<VSAccount> {
        Ref<VSAccount> found;
        int count = 0;
        for (const Ref<VSAccount>& account : store->accounts())
            if (account->accountScope() == context->accountScope() && matches(*account)) found = account, ++count;
        return count == 1 ? found : nullptr;
    };
    Ref<VSAccount> account;
    if (!context->altDSID().empty()) account = single([&](const VSAccount& a) { return a.alternateDSID() == context->altDSID(); });
    if (!account && !context->accountName().empty())
        account = single([&](const VSAccount& a) { return a.accountName() == context->accountName(); });
    return account;
}

void AuthenticateOperation::postAuthenticationNotification(std::string_view name) {
    if (DistributedNotificationCenter* center = DistributedNotificationCenter::defaultCenter()) center->postNotificationName(name);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(name, nullptr);
}

void AuthenticateOperation::cancelRunningWork() { runningKeys().changed.notify_all(); }

// --- Run ---------------------------------------------------------------------------------------

void AuthenticateOperation::run() {
    KeyHold hold(uniqueKey(), *this);
    if (!hold.held()) {
        _setAuthenticateResponseWithAccount_type(nullptr, VSAuthenticateResponseTypeCancelled);
        return setSuccess(false);
    }
    runKeyed();
}

void AuthenticateOperation::runKeyed() {
    Ref<VSAccount> account = _account();
    Ref<VSAuthenticationContext> context = authenticationContext();
    const int64_t style = context->promptStyle();
    postAuthenticationNotification(VSAuthenticateBeganNotification);
    const std::string accountText = account ? account->description() : std::string("(null)");
    if (context->requestParameters()["why"] == OBValue("serverDialog"))
        VSDebugLog(1, "%@: Server dialog authentication request with account: %@ isManaged: %d", kClassName, accountText, 0);
    else
        VSDebugLog(1, "%@: Client authentication request for account: %@ for client: %@ isManaged: %d", kClassName, accountText,
                   clientIdentifier(), 0);

    bool skip = false;
    if (style == VSAuthenticationPromptStyleNever) {
        skip = true;
    } else if (style == VSAuthenticationPromptStyleSkipWhenAuthenticated) {
        skip = account && account->isAuthenticated();
    } else if (DaemonAccountStore::isExpiredForTokenType(context->tokenType())) {
        VSDebugLog(2, "%@: Token is expired (type: %ld)", kClassName, context->tokenType());
        if (account) {
            account->resetTransientData();
            VSAccountRemoveFromKeychain(account.get());
        }
    } else {
        skip = style == 0 && account && account->isAuthenticated();
    }

    Ref<OBError> error;
    bool success = false;
    if (skip && account) {
        VSDebugLog(2, "%@: Already authenticated, skipping operation for account: %@", kClassName, accountText);
        _setAuthenticateResponseWithAccount_type(account, VSAuthenticateResponseTypeAuthenticated);
        DaemonAccountStore::resetExpirationForTokenType(context->tokenType());
        success = true;
    } else if (skip) {
        VSDebugLog(1, "%@: Skipping auth, but no account", kClassName);
        _setAuthenticateResponseWithAccount_type(nullptr, VSAuthenticateResponseTypeFailed);
    } else {
        success = _runAuthenticationAttempts(&error);
        if (success) DaemonAccountStore::resetExpirationForTokenType(context->tokenType());
    }
    postAuthenticationNotification(success ? VSAuthenticateFinishedNotification : VSAuthenticateFailedNotification);
    _handBiometricTokenToAccount();

    if (success) {
        Ref<VSAccount> signedIn = _account();
        Ref<VSAuthenticateResponse> response = authenticateResponse();
        if (!signedIn && response) signedIn = response->authenticatedAccount();
        if (signedIn && signedIn->isActive()) {
            VSDebugLog(3, "%@: Triggering claim after active user authentication", kClassName);
            DaemonServiceSeams::shared()->sendToService("GallimartdHelper", "", "checkClaimsEstablishingActiveAccounts:ignoringPrevious:",
                                                        {false, false});
        }
    }
    setError(error);
    setSuccess(success);
}

AuthenticateOperation::~AuthenticateOperation() { OBSymmetricKey::wipe(_secondaryToken); }

// A fingerprint sign-in's token goes to the account, where the buy that asked for the sign-in takes it.
void AuthenticateOperation::_handBiometricTokenToAccount() {
    OBData token;
    {
        std::lock_guard guard(_lock);
        token = _secondaryToken;
    }
    if (token.length() == 0) return;
    if (Ref<VSAccount> account = _account()) account->setBiometricToken(std::move(token));
}

bool AuthenticateOperation::_runAuthenticationAttempts(Ref<OBError>* outError) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<OBError> error;
    bool success = false;
    for (int64_t number = 0;; ++number) {
        Ref<AuthenticateAttemptOperation> attempt = AuthenticateAttemptOperation::initWithAttemptNumber_context(number, context.get());
        attempt->setClientIdentifier(clientIdentifier());
        VSDebugLog(2, "%@: Running authenticate attempt %ld", kClassName, number);
        Ref<OBError> attemptError;
        if (runSubOperation(attempt.get(), &attemptError)) {
            error = nullptr;
            success = _addAccountForAttempt_error(attempt.get(), &error);
            break;
        }
        error = attemptError;
        if (isCancelled()) {
            _setAuthenticateResponseWithAccount_type(nullptr, VSAuthenticateResponseTypeCancelled);
            break;
        }
        bool didCancel = false;
        bool retry = _shouldRetryAfterOperationFailed_didCancel(attempt.get(), &didCancel);
        if (Ref<VSAccount> account = _account(); account && account->didFallbackToPassword()) {
            account->setDidFallbackToPassword(false);
            DaemonAccountStore::defaultStore()->synchronizeData();
        }
        if (!retry) {
            VSDebugLog(2, "%@: Authentication failed, won't retry", kClassName);
            if (didCancel) error = OBError::make(std::string(VSErrorDomain), kErrorCancelled,
                                                 OBDictionary{{std::string(OBLocalizedDescriptionKey), OBValue("The sign-in was cancelled.")},
                                                              {std::string(OBUnderlyingErrorKey), OBValue(attemptError)}});
            else _showDialogForFailedOperation_error(attempt.get(), error);
            _setAuthenticateResponseWithFailedAttempt_didCancel(attempt.get(), didCancel);
            break;
        }
        Ref<VSAuthenticationContext> next = context->copy();
        Ref<SignInResponse> typed = attempt->signInResponse();
        if (typed) next->setAccountName(typed->userName());
        next->setCanCreateNewAccount(false);
        context = next;
    }
    if (outError) *outError = error;
    return success;
}

bool AuthenticateOperation::_shouldRetryAfterOperationFailed_didCancel(AuthenticateAttemptOperation* attempt, bool* didCancel) {
    if (!authenticationContext()->allowsRetry()) return false;
    Ref<VSAuthenticationResponse> reply = attempt->authenticationResponse();
    if (hasServerDialog(reply.get())) {
        VSDebugLog(1, "%@: Server presented dialog, won't retry", kClassName);
        return false;
    }
    Ref<OBError> error = attempt->error();
    if (shouldOfferRetryForError(error.get())) {
        VSDebugLog(1, "%@: Prompting for retry after error", kClassName);
        return _promptForRetryWithTitle_message(error->localizedDescription(), error->userInfo()[OBLocalizedFailureReasonErrorKey].stringValue(), didCancel);
    }
    if (reply && reply->responseType() == VSAuthenticationResponseTypeInvalidCredentials) {
        VSDebugLog(1, "%@: Prompting for retry after invalid credentials", kClassName);
        return _promptForRetryWithTitle_message(reply->userMessage(), "", didCancel);
    }
    return false;
}

bool AuthenticateOperation::_promptForRetryWithTitle_message(const std::string& title, const std::string& message, bool* didCancel) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        title.empty() ? "Sign-In Failed" : title, message, {VIDialogButton::buttonWithTitle("Cancel"), VIDialogButton::buttonWithTitle("Retry")});
    dialog->setAuthenticationContext(context->copyWyreEncoding());
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog.get());
    operation->setDisplaysOnLockscreen(context->displaysOnLockScreen());
    int64_t chosen = -1;
    operation->setOutputBlock([&chosen](VSVDialogResponse* response, OBError*) {
        if (response) chosen = response->selectedButtonIndex();
    });
    runSubOperation(operation.get(), nullptr);
    const bool retry = chosen == 1;
    if (didCancel) *didCancel = !retry;
    return retry;
}

void AuthenticateOperation::_showDialogForFailedOperation_error(AuthenticateAttemptOperation* attempt, const Ref<OBError>& error) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    if (!error || hasServerDialog(attempt->authenticationResponse().get()) || context->shouldSuppressDialogs()) return;
    // The user's own cancel needs no dialog telling them so.
    if (Ref<SignInResponse> signIn = attempt->signInResponse(); signIn && signIn->signInResponseType() == SignInResponseTypeCancelled) return;
    Ref<VIDialog> dialog = VIDialog::initWithError(error.get());
    dialog->setAuthenticationContext(context->copyWyreEncoding());
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog.get());
    operation->setDisplaysOnLockscreen(context->displaysOnLockScreen());
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

bool AuthenticateOperation::_addAccountForAttempt_error(AuthenticateAttemptOperation* attempt, Ref<OBError>* outError) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<VSAuthenticationResponse> reply = attempt->authenticationResponse();
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    Ref<VSAccount> known = _account();
    if (!reply && !attempt->biometricToken().empty()) {
        VSDebugLog(2, "%@: Authenticated using biometrics for account: %@", kClassName, known ? known->description() : std::string("(null)"));
        {
            std::lock_guard guard(_lock);
            _secondaryToken = attempt->biometricToken();
        }
        if (known) {
            // No password token is left: the next request that needs the account asks for the finger again.
            known->resetTransientData();
            known->setBiometricToken(attempt->biometricToken());
            known->setDidFallbackToPassword(false);
            VSAccountRemoveFromKeychain(known.get());
            store->synchronizeData();
        }
        _setAuthenticateResponseWithAccount_type(known, VSAuthenticateResponseTypeAuthenticated);
        return true;
    }
    if (!reply) return false;
    std::optional<int64_t> required = context->requiredUniqueIdentifier();
    if (required && *required != 0 && reply->accountUniqueIdentifier() != *required) {
        VSDebugLog(1, "%@: Identifier %lld does not match what was requested (%lld)", kClassName, reply->accountUniqueIdentifier(), *required);
        if (outError) *outError = OBError::make(std::string(VIErrorDomain), kVIErrorAccountMismatch, "The account is not the one asked for.");
        return false;
    }
    Ref<SignInResponse> signIn = attempt->signInResponse();
    Ref<VSAccount> account = reply->newAccount();
    Ref<VSAccount> signedIn;
    if (account) {
        if (signIn && !signIn->altDSID().empty()) account->setAlternateDSID(signIn->altDSID());
        if (account->accountName().empty() && signIn) account->setAccountName(signIn->userName());
        if (known) {
            account->setFreeDownloadsPasswordSetting(known->freeDownloadsPasswordSetting());
            account->setPaidPurchasesPasswordSetting(known->paidPurchasesPasswordSetting());
        }
        if (!context->persistsPasswordFallback()) account->setDidFallbackToPassword(false);
        else if (attempt->didFallbackToPassword()) account->setDidFallbackToPassword(true);
        account->setDemoAccount(context->isDemoAccount());
        account->setAccountScope(context->accountScope());
        const bool makeActive = context->canSetActiveAccount() && (!store->activeAccount() || account->isDemoAccount());
        signedIn = makeActive ? store->setActiveAccount(account) : store->addAccount(account);
        VSDebugLog(2, "%@: Authenticated account: %@", kClassName, signedIn ? signedIn->description() : std::string("(null)"));
    } else {
        VSDebugLog(1, "%@: Could not create account from response", kClassName);
    }
    if (signedIn && signedIn->isDemoAccount() && signIn) VSAccountSaveDemoPassword(signedIn.get(), signIn->password());
    if (signedIn && signIn && signIn->singleSignOnCredential())
        VerifyOrivaneAccountOperation::queueVerificationWithUsername_credential(signIn->userName(), *signIn->singleSignOnCredential());
    else
        VSDebugLog(3, "%@: No Credential for authenticated account: %@", kClassName, signedIn ? signedIn->description() : std::string("(null)"));

    auto response = VSAuthenticateResponse::makeWithAccount_type(signedIn, signedInTypeOfReply(reply->responseType()));
    response->setResponseDictionary(reply->responseDictionary());
    const int64_t type = reply->responseType();
    if (signedInTypeOfReply(type) == VSAuthenticateResponseTypeFailed && !reply->failureType().isNull()) {
        Ref<OBError> failure = OBError::make(std::string(VSServerErrorDomain), reply->failureType().longLongValue(), reply->userMessage());
        response->setError(failure);
    }
    setAuthenticateResponse(response);
    return signedIn && type == 0;
}

void AuthenticateOperation::_setAuthenticateResponseWithFailedAttempt_didCancel(AuthenticateAttemptOperation* attempt, bool didCancel) {
    auto response = VSAuthenticateResponse::make();
    response->setError(attempt->error());
    int64_t type = didCancel ? VSAuthenticateResponseTypeCancelled : VSAuthenticateResponseTypeFailed;
    Ref<VSAuthenticationResponse> reply = attempt->authenticationResponse();
    Ref<SignInResponse> signIn = attempt->signInResponse();
    if (reply) {
        response->setResponseDictionary(reply->responseDictionary());
        int64_t signedIn = signedInTypeOfReply(reply->responseType());
        if (reply->responseType() != 0 && signedIn != VSAuthenticateResponseTypeFailed) type = signedIn;
    } else if (signIn && signIn->signInResponseType() != SignInResponseTypeNone && signIn->signInResponseType() != SignInResponseTypeCredentials) {
        type = signIn->signInResponseType();
    }
    response->setAuthenticateResponseType(type);
    setAuthenticateResponse(response);
}

void AuthenticateOperation::_setAuthenticateResponseWithAccount_type(Ref<VSAccount> account, int64_t type) {
    setAuthenticateResponse(VSAuthenticateResponse::makeWithAccount_type(std::move(account), type));
}

void AuthenticateOperation::obRegister(OBRegistry& r) {
    r.def<AuthenticateOperation, VIOperation>("AuthenticateOperation")
        .exposed("setAuthenticationContextEncoding:", &AuthenticateOperation::setAuthenticationContextEncoding)
        .exposed("authenticateResponseEncoding", &AuthenticateOperation::authenticateResponseEncoding)
        .exposed("authenticatedAccountDSID", &AuthenticateOperation::authenticatedAccountDSID)
        .exposed("clientIdentifier", &AuthenticateOperation::clientIdentifier)
        .exposed("setClientIdentifier:", &AuthenticateOperation::setClientIdentifier)
        .exposed("uniqueKey", &AuthenticateOperation::uniqueKey);
}
