#pragma once
// Signs a store account in for one authentication context and leaves the
// result as an authenticate response (3 signed in). The account is found
// already signed in (prompt style 0, or 1001) or taken as it is (1000), or
// attempts run until one succeeds or the retry decision says no: a retry
// after a network failure or wrong credentials asks the user first. The
// signed-in account goes into the daemon's account store. Authentications of
// one key ("com.orivane.vendord.auth.<DSID>", "nil" without one) never run at
// the same time: the second waits for the first. Began is always followed by
// exactly one finished or failed notification.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <mutex>
#include <string>

class AuthenticateAttemptOperation;
class OBRegistry;
class VSAccount;

class AuthenticateOperation : public VIOperation {
public:
    static Ref<AuthenticateOperation> make() { return initWithAuthenticationContext(nullptr); }
    // No context: one for the account store's active account.
    static Ref<AuthenticateOperation> initWithAuthenticationContext(const VSAuthenticationContext* context);
    ~AuthenticateOperation() override;  // wipes the fingerprint sign-in's token

    Ref<VSAuthenticationContext> authenticationContext() const;
    // Set from the encoding of a context (an operation made by name).
    void setAuthenticationContextEncoding(const OBValue& encoding);
    Ref<VSAuthenticateResponse> authenticateResponse() const;
    // The wire encoding of the response, for those who make the operation by name.
    OBValue authenticateResponseEncoding() const;
    std::string clientIdentifier() const;
    void setClientIdentifier(std::string identifier);
    // The response's account, else the context's required DSID; null without either.
    OBValue authenticatedAccountDSID() const;
    std::string uniqueKey() const;
    // Network failures (but for untrusted or outdated certificates) and the framework's 109.
    static bool shouldOfferRetryForError(const OBError* error);

    static void obRegister(OBRegistry&);

protected:
    void run() override;
    void cancelRunningWork() override;

private:
    explicit AuthenticateOperation(Ref<VSAuthenticationContext> context) : _authenticationContext(std::move(context)) {}
    void runKeyed();
    Ref<VSAccount> _account() const;
    bool _runAuthenticationAttempts(Ref<OBError>* outError);
    void _handBiometricTokenToAccount();
    bool _shouldRetryAfterOperationFailed_didCancel(AuthenticateAttemptOperation* attempt, bool* didCancel);
    bool _promptForRetryWithTitle_message(const std::string& title, const std::string& message, bool* didCancel);
    void _showDialogForFailedOperation_error(AuthenticateAttemptOperation* attempt, const Ref<OBError>& error);
    bool _addAccountForAttempt_error(AuthenticateAttemptOperation* attempt, Ref<OBError>* outError);
    void _setAuthenticateResponseWithFailedAttempt_didCancel(AuthenticateAttemptOperation* attempt, bool didCancel);
    void _setAuthenticateResponseWithAccount_type(Ref<VSAccount> account, int64_t type);
    void setAuthenticateResponse(Ref<VSAuthenticateResponse> response);
    void postAuthenticationNotification(std::string_view name);

    mutable std::mutex _lock;
    Ref<VSAuthenticationContext> _authenticationContext;
    Ref<VSAuthenticateResponse> _authenticateResponse;
    std::string _clientIdentifier;
    OBData _secondaryToken;
};
