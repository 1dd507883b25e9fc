#pragma once
// The daemon's own credential prompt, as store dialogs: when no account is
// known and the context allows it, first whether to use an existing account
// or create one (never offered while device management forbids account
// changes: type 7); then the user name and password, asked again while a
// field is blank. A demo account with a saved password is signed in without
// a dialog. Sign-in dialogs of the daemon never show two at a time.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "vendord/accounts/authenticate/SignInResponse.h"

#include <mutex>
#include <string>

class OBRegistry;
class VIDialog;

inline constexpr std::string_view SignInPromptLockIdentifier = "com.orivane.vendord.lock.signin";
// The device-management setting whose explicit no forbids creating or changing accounts.
inline constexpr std::string_view SignInPromptAccountModificationSetting = "allowAccountModification";

class SignInPromptOperation : public VIOperation {
public:
    static Ref<SignInPromptOperation> initWithAuthenticationContext(const VSAuthenticationContext* context);

    int64_t attemptNumber() const;
    void setAttemptNumber(int64_t attempt);
    Ref<VSAuthenticationContext> authenticationContext() const;
    std::string reasonDescriptionFormat() const;
    void setReasonDescriptionFormat(std::string format);
    Ref<SignInResponse> signInResponse() const;
    // The sign-in dialog as it will be shown.
    Ref<VIDialog> _newSignInDialog() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit SignInPromptOperation(Ref<VSAuthenticationContext> context) : _authenticationContext(std::move(context)) {}
    std::string _activeUserName() const;
    std::string _reasonDescriptionWithAccountName(const std::string& name) const;
    int64_t _responseTypeByPromptingToCreateAccount(Ref<OBError>* outError);
    Ref<SignInResponse> _copyResponseByPromptingForCredentials(Ref<OBError>* outError);
    Ref<SignInResponse> _copyResponseUsingDialog_displayOnLockscreen_error(VIDialog* dialog, bool lockscreen, Ref<OBError>* outError);
    // The dialog answered, under the sign-in lock: the chosen button's index (-1 none) and the text values.
    int64_t runDialog(VIDialog* dialog, bool lockscreen, std::vector<std::string>* values, Ref<OBError>* outError);
    void setResponse(Ref<SignInResponse> response);

    mutable std::mutex _lock;
    const Ref<VSAuthenticationContext> _authenticationContext;
    int64_t _attemptNumber = 0;
    std::string _reasonDescriptionFormat;
    Ref<SignInResponse> _response = SignInResponse::make();
};
