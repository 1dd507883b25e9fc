#pragma once
// What a sign-in came to: its response type, the account it signed in (when
// it did), the server's decoded reply and the error. Travels as
// {"authenticateResponseType", "authenticatedAccount", "responseDictionary"},
// the account without its token.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAccount.h"

class OBRegistry;

// 3 is signed in; 4 to 6 signed the account in while the server asked for more.
inline constexpr int64_t VSAuthenticateResponseTypeFailed = 0;
inline constexpr int64_t VSAuthenticateResponseTypeCancelled = 1;
inline constexpr int64_t VSAuthenticateResponseTypeCreateAccount = 2;
inline constexpr int64_t VSAuthenticateResponseTypeAuthenticated = 3;
inline constexpr int64_t VSAuthenticateResponseTypeAuthenticatedWithAction = 4;
inline constexpr int64_t VSAuthenticateResponseTypeAuthenticatedWithNotice = 5;
inline constexpr int64_t VSAuthenticateResponseTypeAuthenticatedWithChange = 6;
inline constexpr int64_t VSAuthenticateResponseTypeCreationRestricted = 7;

class VSAuthenticateResponse : public OBObject {
public:
    // A response of type failed, for a request that ended in an error.
    static Ref<VSAuthenticateResponse> make() { return adopt(new VSAuthenticateResponse()); }
    static Ref<VSAuthenticateResponse> makeWithAccount_type(Ref<VSAccount> account, int64_t type);
    // Null for an encoding that is no dictionary or has no number for its type.
    static Ref<VSAuthenticateResponse> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    int64_t authenticateResponseType() const noexcept { return _authenticateResponseType; }
    void setAuthenticateResponseType(int64_t type) { _authenticateResponseType = type; }
    VSAccount* authenticatedAccount() const noexcept { return _authenticatedAccount.get(); }
    void setAuthenticatedAccount(Ref<VSAccount> account) { _authenticatedAccount = std::move(account); }
    const OBValue& responseDictionary() const noexcept { return _responseDictionary; }
    void setResponseDictionary(OBValue dictionary) { _responseDictionary = std::move(dictionary); }
    OBError* error() const noexcept { return _error.get(); }
    void setError(Ref<OBError> error) { _error = std::move(error); }

    static void obRegister(OBRegistry&);

private:
    VSAuthenticateResponse() = default;
    int64_t _authenticateResponseType = VSAuthenticateResponseTypeFailed;
    Ref<VSAccount> _authenticatedAccount;
    OBValue _responseDictionary;
    Ref<OBError> _error;
};
