#pragma once
// What the store's side operations (lookups, family, claims, ask to buy,
// passes) reach that is not built here: the sign-in, the server's sign-in
// dialog, the platform's family purchase-request queue and passes classes
// (weakly linked: not on this system) and the maker's primary cloud account.
// Each call is recorded by the system's receiver and selector; an issue that
// builds a service replaces its method (subclass and `setShared`).

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <optional>
#include <string>

class LookupServiceSeams : public ServiceCallRecord {
public:
    // What the server-driven sign-in ended with.
    struct ServerAuthentication {
        OBValue authenticatedAccountDSID;  // number, or none
        std::string redirectURL;           // "" when the server sent none
        OBDictionary selectedButton;       // the dialog's button dictionary the user chose
        Ref<OBError> error;
    };

    static Ref<LookupServiceSeams> make() { return adopt(new LookupServiceSeams()); }
    static LookupServiceSeams* shared();
    static void setShared(Ref<LookupServiceSeams> seams);

    // `-[VIOperation copyAccountID:byAuthenticatingWithContext:returningError:]`. No sign-in is built
    // here: the context's required account (else the active one) counts as signed in when the account
    // store holds its token; otherwise VSErrorDomain 119.
    virtual OBValue copyAccountIDByAuthenticatingWithContext(const OBValue& context, Ref<OBError>* outError);
    // `ServerAuthenticationOperation` for a server's sign-in dialog, performing no button action. No one
    // answers dialogs here: the dialog's button marked "default" (else its first) is chosen, the account
    // is the signed-in one as above, and the dialog's "redirectURL" is the server's redirect.
    virtual ServerAuthentication runServerAuthenticationForDialog(const OBDictionary& dialog, const OBValue& context);
    // `-[VIDialogButton performDefaultActionForDialog:]` of a sign-in dialog's button.
    virtual void performDefaultActionOfButton(const OBDictionary& button, const OBDictionary& dialog);
    // `-[<family purchase-request queue> didStartNewPurchaseRequestWithInfo:]`: the weak look-up finds
    // no such queue here, so false.
    virtual bool tellFamilyQueueDidStartNewPurchaseRequest(const OBDictionary& info);
    // `-[<pass> initWithData:error:]` of the passes framework: not on this system, so none and
    // VSErrorDomain 100.
    virtual Ref<OBObject> newPassWithData(const OBData& data, Ref<OBError>* outError);
    // The person identifier of the device's primary cloud account: none here.
    virtual std::optional<std::string> primaryCloudAccountPersonIdentifier();

    static void obRegister(OBRegistry&);

protected:
    LookupServiceSeams() = default;
};
