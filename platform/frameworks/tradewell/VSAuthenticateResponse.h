#pragma once
// What a sign-in came to: its response type and, when it signed an account in,
// that account. Travels as {"authenticateResponseType", "authenticatedAccount"}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAccount.h"

class OBRegistry;

inline constexpr int64_t VSAuthenticateResponseTypeFailed = 0;
inline constexpr int64_t VSAuthenticateResponseTypeCancelled = 1;
inline constexpr int64_t VSAuthenticateResponseTypeSucceeded = 2;

class VSAuthenticateResponse : public OBObject {
public:
    // A response of type failed, for a request that ended in an error.
    static Ref<VSAuthenticateResponse> make() { return adopt(new VSAuthenticateResponse()); }
    // Null for an encoding that is no dictionary or has no number for its type.
    static Ref<VSAuthenticateResponse> initWithWyreEncoding(const OBValue& encoding);

    int64_t authenticateResponseType() const noexcept { return _authenticateResponseType; }
    VSAccount* authenticatedAccount() const noexcept { return _authenticatedAccount.get(); }

    static void obRegister(OBRegistry&);

private:
    VSAuthenticateResponse() = default;
    int64_t _authenticateResponseType = VSAuthenticateResponseTypeFailed;
    Ref<VSAccount> _authenticatedAccount;
};
