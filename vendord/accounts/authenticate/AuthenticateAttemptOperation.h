#pragma once
// One try at signing a store account in. The credentials come from the
// context's initial password (first attempt only), else from the device's
// credential prompt (after the create-account question when no account is
// known); they go to the store as "authenticateAccount", or headless as
// "authenticateSrv" when dialogs are suppressed and the bag has it. The reply
// is kept taken apart; its cookies go to the cookie storage, the storefront it
// sets to the device, and its token must be Base64 of at most
// kMaximumTokenBytes (else the attempt fails with VSErrorDomain 100 and keeps
// nothing). No password or token is logged: logged texts show "****".

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSAuthenticationResponse.h"
#include "platform/system/PSAuthenticationController.h"
#include "vendord/accounts/authenticate/SignInResponse.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;
class VSAccount;
class VSURLRequestProperties;

class AuthenticateAttemptOperation : public VIOperation,
                                     public VIStoreURLOperationDelegate,
                                     public PSAuthenticationControllerDelegate {
public:
    static constexpr size_t kMaximumTokenBytes = 64 * 1024;

    static Ref<AuthenticateAttemptOperation> make() { return initWithAttemptNumber_context(0, nullptr); }
    // No context: one for the account store's active account.
    static Ref<AuthenticateAttemptOperation> initWithAttemptNumber_context(int64_t attempt, const VSAuthenticationContext* context);
    ~AuthenticateAttemptOperation() override;  // wipes the fingerprint sign-in's token

    int64_t attemptNumber() const;
    Ref<VSAuthenticationContext> authenticationContext() const;
    Ref<VSAuthenticationResponse> authenticationResponse() const;
    OBData biometricToken() const;
    std::string clientIdentifier() const;
    void setClientIdentifier(std::string identifier);
    Ref<SignInResponse> signInResponse() const;
    bool didFallbackToPassword() const;
    // The request of the format for the sign-in response, as it will be sent.
    Ref<VSURLRequestProperties> newRequestProperties(bool headless) const;
    // Every literal occurrence of the password replaced by "****".
    static std::string sanitizedString(std::string text, const std::string& password);
    std::string operation_sanitizedStringForString(VIStoreURLOperation* operation, const std::string& text) const;

    bool authenticationController_shouldContinueWithAuthenticationResults_error_forContext(
        PSAuthenticationController*, const OBDictionary& results, OBError* error, PSAuthenticationContext* context) override;

    static void obRegister(OBRegistry&);

    // The fingerprint state after a server sign-in of the DSID: the first generation registers the reply's
    // token (and may offer the opt-in), the second keeps its state only.
    void _updateBiometricsWithAccountID_token_canPromptUser(int64_t dsid, const OBData& token, bool canPromptUser);
    void _updateBiometricsWithAccountID(int64_t dsid);

protected:
    void run() override;
    void cancelRunningWork() override;

private:
    AuthenticateAttemptOperation(int64_t attempt, Ref<VSAuthenticationContext> context);
    Ref<VSAccount> _account() const;
    bool _promptForCredentials(Ref<OBError>* outError);
    bool _promptWithAuthenticationController(Ref<OBError>* outError);
    bool _runCreateAccountPrompt(Ref<OBError>* outError);
    bool _shouldUseHeadlessRequest();
    bool _sendAuthenticateRequest(Ref<OBError>* outError);
    bool _handleResponseFromOperation(VIStoreURLOperation* operation, Ref<OBError>* outError);
    bool _acceptToken(Ref<OBError>* outError);
    void _setStoreFront();
    void _sendMetrics();
    // Fingerprints (AuthenticateAttemptOperation+Biometrics.cpp).
    int64_t _biometricAvailability() const;
    // The match's type (0 without one); on a match its fingers and token.
    int64_t _promptForBiometricMatch(Ref<OBError>* outError, OBArray* identities, std::optional<OBData>* token);
    // The fingerprint road before the password: true when it decided the attempt (its outcome in `success`).
    bool _signInWithBiometrics(bool* success, Ref<OBError>* outError);
    void _updateBiometricsAfterSignIn(int64_t dsid, const std::optional<OBData>& token);
    void setSignInResponse(Ref<SignInResponse> response);
    void setAuthenticationResponse(Ref<VSAuthenticationResponse> response);
    void recordEvent(OBDictionary event);
    OBDictionary passwordSettings() const;

    const int64_t _attemptNumber;
    const Ref<VSAuthenticationContext> _authenticationContext;
    mutable std::mutex _lock;
    Ref<VSAuthenticationResponse> _authenticationResponse;
    OBData _biometricToken;
    std::string _clientIdentifier;
    bool _didFallbackToPassword = false;
    std::string _biometricReason;  // the password prompt's reason the fingerprint step chose
    std::string _storeFrontIdentifier;
    Ref<SignInResponse> _signInResponse;
    OBArray _accumulatedMetricsEvents;
    Ref<PSAuthenticationController> _prompt;
};
