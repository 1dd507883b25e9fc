#pragma once
// Claims items for a store account free of charge through the store's claim
// service ("up-to-date-claim"), by store item identifiers or by bundle
// identifiers. When the sign-in the server asks for redirects the claim, it is
// sent again to that URL until an answer comes without a redirect: at most
// GratisClaimMaximumPasses requests in all, and only to http or https.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

#include <mutex>
#include <string>

class OBRegistry;
class VIStoreURLOperation;
class VSPurchase;
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVGratisRequestBody.h"

inline constexpr int GratisClaimMaximumPasses = 16;

class GratisClaimOperation : public VIOperation, public VIStoreURLOperationDelegate {
public:
    // The purchase's account and error-dialog choice; the claim's item identifiers (numbers) or bundle
    // identifiers (strings) and its request properties come beside it.
    static Ref<GratisClaimOperation> initWithPurchase(VSPurchase* purchase, const OBArray& gratisIdentifiers = {},
                                                     VSURLRequestProperties* requestProperties = nullptr);
    static Ref<GratisClaimOperation> initWithRequestBody(VSVGratisRequestBody* body);

    std::string authenticationReasonDescription() const;
    void setAuthenticationReasonDescription(std::string reason);
    OBData clientAuditTokenData() const;
    void setClientAuditTokenData(OBData data);
    bool suppressesErrorDialogs() const;
    void setSuppressesErrorDialogs(bool suppresses);
    OBValue rawOutput() const;
    Ref<VSURLConnectionResponse> URLResponse() const;

    // After a sign-in inside the request: the claim goes on for the signed-in account.
    // A sign-in of the claim's store URL operation, before it sends anything more: the claim becomes
    // the signed-in account's (its context and body).
    void operation_didAuthenticateWithDSID(VIStoreURLOperation* operation, const OBValue& dsid) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    GratisClaimOperation(Ref<VSVGratisRequestBody> body, Ref<VSURLRequestProperties> properties, bool suppresses);

    OBValue _accountID() const;
    OBValue _authenticationContext() const;
    OBData _bodyData() const;
    Ref<VSURLRequestProperties> _newDefaultRequestProperties() const;
    Ref<VSURLRequestProperties> _newRetryRequestPropertiesWithURL(const std::string& url) const;
    // Keeps the answer and reports its pings, then ends with the request's outcome.
    void finishWithOperation(VIStoreURLOperation* operation, const OBValue& output, bool succeeded, const Ref<OBError>& error);

    const Ref<VSVGratisRequestBody> _requestBody;
    const Ref<VSURLRequestProperties> _defaultRequestProperties;
    mutable std::mutex _lock;
    OBValue _accountIdentifier;
    bool _suppressesErrorDialogs = false;
    std::string _authenticationReasonDescription;
    OBData _clientAuditTokenData;
    OBValue _rawOutput;
    Ref<VSURLConnectionResponse> _urlResponse;
};
