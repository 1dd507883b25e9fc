#pragma once
// The buy of one in-app payment: the application's identity completed (the
// installed application, or a system application's claim), the buy
// parameters built from the payment, and the buy itself through the ordinary
// purchase operation against the in-app buy address; its answer is parsed as
// an in-app queue answer for the client to merge.

#include "platform/core/OBData.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr std::string_view BuyMicroPaymentBagKey = "p2-in-app-buy";

// The application's values a store request carries: "bid", "bvrs", "appDavuId", "appExtVrsId", "vid".
OBDictionary MicroPaymentAppInfoParameters(const PaywickClientIdentity* identity);

class BuyMicroPaymentOperation : public VIOperation {
public:
    static Ref<BuyMicroPaymentOperation> make() { return adopt(new BuyMicroPaymentOperation()); }

    // Each guarded by the operation's lock.
    std::optional<std::string> applicationUsername() const;
    void setApplicationUsername(std::optional<std::string> value);
    std::optional<std::string> buyParameters() const;
    void setBuyParameters(std::optional<std::string> value);
    OBData clientAuditTokenData() const;
    void setClientAuditTokenData(OBData value);
    Ref<PaywickClientIdentity> clientIdentity() const;
    void setClientIdentity(const PaywickClientIdentity* identity);
    std::optional<std::string> partnerIdentifier() const;
    void setPartnerIdentifier(std::optional<std::string> value);
    std::optional<std::string> partnerTransactionIdentifier() const;
    void setPartnerTransactionIdentifier(std::optional<std::string> value);
    std::optional<std::string> productIdentifier() const;
    void setProductIdentifier(std::optional<std::string> value);
    int64_t quantity() const;
    void setQuantity(int64_t value);
    std::optional<OBData> requestData() const;
    void setRequestData(std::optional<OBData> value);
    bool simulatesAskToBuyInSandbox() const;
    void setSimulatesAskToBuyInSandbox(bool value);
    Ref<MicroPaymentQueueResponse> response() const;

    // The query the buy sends (values of the caller's own kept as given); none without one.
    std::optional<std::string> _fullBuyParameters();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    BuyMicroPaymentOperation() = default;
    void _runPurchaseOperation();

    mutable std::mutex _fieldsLock;
    std::optional<std::string> _applicationUsername;
    std::optional<std::string> _buyParameters;
    OBData _clientAuditTokenData;
    Ref<PaywickClientIdentity> _clientIdentity;
    std::optional<std::string> _partnerIdentifier;
    std::optional<std::string> _partnerTransactionIdentifier;
    std::optional<std::string> _productIdentifier;
    int64_t _quantity = 1;
    std::optional<OBData> _requestData;
    bool _simulatesAskToBuyInSandbox = false;
    Ref<MicroPaymentQueueResponse> _response;
    OBValue _installedApplication;  // only while running
};
