#pragma once
// The sign-in a store answer asks for in the middle of a request: the answer's
// dialog is shown to the user and the chosen button kept; with button actions
// on (the default) the chosen button then performs its own action. The answer
// may name where the request goes next ("redirect-url", a web address only).
// Signing in itself is not built yet: no account is ever signed in here, so
// `authenticatedAccountDSID` stays none.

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
    // Whether the dialog shows above the lock screen.
    void setDisplaysOnLockscreen(bool displays);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    ServerAuthenticationOperation() = default;
    // The button the user chose, or none when the dialog was dismissed; fails with the dialog's error.
    Ref<VIDialogButton> runDialog(Ref<OBError>* outError);

    mutable std::mutex _lock;
    Ref<VIDialog> _dialog;
    Ref<OBURL> _redirectURL;
    OBValue _authenticatedAccountDSID;
    Ref<VIDialogButton> _selectedButton;
    Ref<VIDialogButton> _performedButton;
    bool _performsButtonAction = true;
    bool _displaysOnLockscreen = false;
};
