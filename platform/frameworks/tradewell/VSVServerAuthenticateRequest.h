#pragma once
// A client's request to run a store server's sign-in dialog in the daemon:
// the server's dialog as it came ("dialog", a dialog dictionary) and the
// authentication context to sign in with ("authenticationContext"; none: the
// active account's).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

class OBRegistry;

class VSVServerAuthenticateRequest : public OBObject {
public:
    static Ref<VSVServerAuthenticateRequest> initWithDialogDictionary(OBDictionary dialog);
    // Null unless the encoding is a dictionary holding a dialog dictionary.
    static Ref<VSVServerAuthenticateRequest> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    const OBDictionary& dialogDictionary() const noexcept { return _dialog; }
    // A copy; none when the request carries none.
    Ref<VSAuthenticationContext> authenticationContext() const;
    void setAuthenticationContext(const VSAuthenticationContext* context);

    static void obRegister(OBRegistry&);

private:
    VSVServerAuthenticateRequest() = default;
    OBDictionary _dialog;
    Ref<VSAuthenticationContext> _authenticationContext;
};
