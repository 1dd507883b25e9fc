#pragma once
// The sign-in a store answer asks for in the middle of a request: the answer's
// dialog is shown (or skipped when it explains nothing, or the account is
// signed in and the dialog is not forced), and a chosen button that calls for
// it signs the account in through the store operation's sign-in (in the
// daemon: the accounts' authenticate operation, with "why" = "serverDialog").
// The operation succeeds only when an account signed in. The answer, or a
// followed button's parameter, may name where the request goes next (a web
// address only). With button actions off the client performs the button.

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>

class OBRegistry;

inline constexpr std::string_view ServerAuthenticationRedirectURLKey = "redirect-url";

class ServerAuthenticationOperation : public VIOperation {
public:
    static Ref<ServerAuthenticationOperation> make() { return adopt(new ServerAuthenticationOperation()); }
    // The store's answer: its dialog under "dialog", its redirect under "redirect-url".
    void setResponseDictionary(const OBValue& response);

    bool performsButtonAction() const;
    void setPerformsButtonAction(bool performs);
    Ref<VIDialog> dialog() const;
    OBValue authenticatedAccountDSID() const;
    Ref<OBURL> redirectURL() const;
    Ref<VIDialogButton> selectedButton() const;
    Ref<VIDialogButton> performedButton() const;
    // Their places among the dialog's buttons; -1 for none.
    int64_t selectedButtonIndex() const;
    int64_t performedButtonIndex() const;
    // Whether the dialog shows above the lock screen.
    void setDisplaysOnLockscreen(bool displays);
    // The client's context (an authentication context's encoding); none: the active account's.
    void setAuthenticationContext(OBValue context);
    OBValue authenticationContext() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    ServerAuthenticationOperation() = default;
    // The button the user chose, or none when the dialog was dismissed; fails with the dialog's error.
    Ref<VIDialogButton> runDialog(Ref<OBError>* outError);
    OBValue _copyAuthenticationContext() const;
    bool _shouldSkipInitialDialog(const OBValue& context) const;
    Ref<VIDialogButton> _copyButtonToSkipDialog() const;
    bool _shouldAuthenticateForButton(const VIDialogButton* button) const;
    void _handleSelectedButton(VIDialogButton* button);
    void performOrHandOver(VIDialogButton* button);
    int64_t indexOf(const VIDialogButton* button) const;

    mutable std::mutex _lock;
    Ref<VIDialog> _dialog;
    Ref<OBURL> _redirectURL;
    OBValue _authenticatedAccountDSID;
    Ref<VIDialogButton> _selectedButton;
    Ref<VIDialogButton> _performedButton;
    bool _performsButtonAction = true;
    bool _displaysOnLockscreen = false;
    OBValue _authenticationContext;
};
