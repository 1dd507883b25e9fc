#pragma once
// Asks the store for the metadata of items described by lookup properties: a
// location lookup (nearby applications) when the properties carry a location,
// the unpersonalized platform lookup for personalization style 2, else the
// platform lookup, which for style 1 signs in and asks again when the first
// answer was not personalized.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

#include <mutex>
#include <string>

class OBRegistry;
class VIStoreURLOperation;
class VIURLBag;
#include "platform/frameworks/tradewell/VSLookupProperties.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"

class LookupRequestOperation : public VIOperation, public VIStoreURLOperationDelegate {
public:
    static Ref<LookupRequestOperation> initWithLookupProperties(VSLookupProperties* properties);

    Ref<VSLookupProperties> lookupProperties() const;
    OBValue authenticationContext() const;
    void setAuthenticationContext(OBValue context);
    std::string clientIdentifierHeader() const;
    void setClientIdentifierHeader(std::string header);
    std::string userAgent() const;
    void setUserAgent(std::string agent);
    int64_t personalizationStyle() const;
    void setPersonalizationStyle(int64_t style);
    Ref<VSLookupResponse> lookupResponse() const;
    // Each request of its store URL operations is stamped with the time it goes out (a retry's too).
    void operation_willSendRequest(VIStoreURLOperation* operation, OBMutableURLRequest* request) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit LookupRequestOperation(Ref<VSLookupProperties> properties) : _properties(std::move(properties)) {}

    Ref<VIStoreURLOperation> _newStoreURLOperationWithBagKey(const VIURLBag* bag, const std::string& key);
    Ref<VSLookupResponse> _newLookupResponseWithResultsFromOperation(VIStoreURLOperation* operation) const;
    bool _performPlatformLookup(const VIURLBag* bag, Ref<OBError>* outError);
    void _personalize(const VIURLBag* bag);
    bool _performJSSignLookupWithURLBag_error(const VIURLBag* bag, Ref<OBError>* outError);
    bool _performLocationLookup(Ref<OBError>* outError);
    OBValue _authenticationContext() const;
    void _setAccountID(const OBValue& accountID);
    void setLookupResponse(Ref<VSLookupResponse> response);

    const Ref<VSLookupProperties> _properties;
    mutable std::mutex _lock;
    OBValue _context;
    std::string _clientIdentifierHeader;
    Ref<VSLookupResponse> _response;
    std::string _userAgent;
    int64_t _personalizationStyle = 0;
};
