#pragma once
// The store's answer to a sign-in, taken apart: its type (0 signed in;
// 1, 4 and 5 signed in while the store asks for more; 2 wrong credentials;
// 3 any other failure), the failure type and the message for the user, the
// account it names (DSID, name, token) and the storefront the store set
// ("X-Set-Melodex-Store-Front"). A reply may state its type under
// "responseType"; else a failure type "-5000" is wrong credentials, another
// failure type a failure, and a DSID with a token a sign-in.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAccount.h"

#include <string>
#include <string_view>

class OBHTTPURLResponse;
class OBRegistry;

inline constexpr std::string_view VSHTTPHeaderSetStoreFront = "X-Set-Melodex-Store-Front";
inline constexpr std::string_view VSAuthenticationInvalidCredentialsFailureType = "-5000";

inline constexpr int64_t VSAuthenticationResponseTypeSuccess = 0;
inline constexpr int64_t VSAuthenticationResponseTypeInvalidCredentials = 2;
inline constexpr int64_t VSAuthenticationResponseTypeFailed = 3;

class VSAuthenticationResponse : public OBObject {
public:
    static Ref<VSAuthenticationResponse> initWithURLResponse_dictionary(OBHTTPURLResponse* response, const OBValue& dictionary);

    int64_t responseType() const noexcept { return _responseType; }
    // The reply's "failureType" as it came (a string or a number); null without one.
    const OBValue& failureType() const noexcept { return _failureType; }
    const std::string& userMessage() const noexcept { return _userMessage; }
    const OBValue& responseDictionary() const noexcept { return _dictionary; }
    OBHTTPURLResponse* URLResponse() const noexcept { return _URLResponse.get(); }
    // 0 when the reply names no account.
    int64_t accountUniqueIdentifier() const noexcept { return _accountUniqueIdentifier; }
    const std::string& accountName() const noexcept { return _accountName; }
    // The token as sent: Base64 text.
    const std::string& token() const noexcept { return _token; }
    const std::string& storeFrontIdentifier() const noexcept { return _storeFrontIdentifier; }
    int64_t URLBagType() const noexcept { return _URLBagType; }
    void setURLBagType(int64_t type) { _URLBagType = type; }
    // A signed-in account of the reply's DSID, name, token and storefront; null without a DSID.
    Ref<VSAccount> newAccount() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSAuthenticationResponse() = default;
    Ref<OBHTTPURLResponse> _URLResponse;
    OBValue _dictionary;
    OBValue _failureType;
    int64_t _responseType = VSAuthenticationResponseTypeFailed;
    std::string _userMessage;
    int64_t _accountUniqueIdentifier = 0;
    std::string _accountName;
    std::string _token;
    std::string _storeFrontIdentifier;
    int64_t _URLBagType = 0;
};
