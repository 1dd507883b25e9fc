#pragma once
// What the store's side operations (lookups, family, claims, ownership, passes)
// share in building their requests: the production bag loaded inside the
// operation, parameters as a query, the authentication context read as the
// daemon passes it (a dictionary), and the signed-in account's token.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;
class VIOperation;
class VIURLBag;
class VSURLRequestProperties;

// The authentication context's keys besides the store framework's own.
inline constexpr std::string_view kSideStoreContextPromptStyleKey = "promptStyle";
inline constexpr std::string_view kSideStoreContextSuppressesDialogsKey = "suppressesDialogs";
inline constexpr std::string_view kSideStoreContextReasonKey = "reasonDescription";
inline constexpr std::string_view kSideStoreContextHTTPHeadersKey = "HTTPHeaders";
inline constexpr std::string_view kSideStoreContextUserAgentKey = "userAgent";
inline constexpr std::string_view kSideStoreContextClientIdentifierHeaderKey = "clientIdentifierHeader";

class SideStoreRequest : public OBObject {
public:
    // The production bag, its User-Agent the given one, loaded as a sub-operation of `owner`.
    static Ref<VIURLBag> loadedURLBag(VIOperation* owner, const std::string& userAgent, Ref<OBError>* outError);
    // Gives the properties the web address of the production bag under their bag key (loaded as a
    // sub-operation of `owner` with their user agent); false with the error when there is none.
    static bool resolveURLBagKey(VIOperation* owner, VSURLRequestProperties* properties, Ref<OBError>* outError);
    // A web address of the bag under `key`, or none.
    static std::optional<std::string> webURLForKey(const VIURLBag* bag, std::string_view key);
    // `url` with the parameters added to its query (in key order); none when it is no URL.
    static std::optional<std::string> URLByAddingQuery(const std::string& url, const OBDictionary& parameters);
    // The parameters as a URL form ("a=1&b=two", percent-encoded, in key order).
    static std::string formEncoded(const OBDictionary& parameters);
    // Whether the string is an http or https URL with a host: nothing else leaves the daemon.
    static bool isWebURL(std::string_view url);

    // A dictionary context, or an empty one for anything else.
    static OBDictionary contextDictionary(const OBValue& context);
    static std::string userAgentOfContext(const OBValue& context);
    static OBValue requiredAccountOfContext(const OBValue& context);
    // The context with `key` set (a copy; a context that is none becomes a dictionary).
    static OBValue contextBySetting(const OBValue& context, std::string_view key, OBValue value);
    // The token of the context's required account under VSHTTPHeaderXToken; without one, of the active
    // account when `orActive` (a request that needs an account), else none.
    static void addAccountHeaders(VSURLRequestProperties* properties, const OBValue& context, bool orActive);
    // A store request with the context and the provider (which gets the context too); it signs in first
    // when neither the context nor the headers name an account.
    static Ref<class VIStoreURLOperation> storeURLOperation(VSURLRequestProperties* properties, const OBValue& context,
                                                            class VIURLOperationDataProvider* provider);

    static void obRegister(OBRegistry&);

private:
    SideStoreRequest() = default;
};
