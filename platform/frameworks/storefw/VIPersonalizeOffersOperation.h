#pragma once
// Asks the store for the offers of some items as the request's account sees
// them (a buy, or a download again of what it owns): one store request to the
// address the production bag gives under `VIURLBagKeyPersonalizeOffers`, a
// property-list POST of the items and the device's store identifier, signed as
// the account. The store's answer, a dictionary, is handed back as it came.

#include "platform/frameworks/storefw/VIOperation.h"

#include <string_view>

class OBRegistry;
class VIPersonalizeOffersRequest;

// The bag key of the store's offers service.
inline constexpr std::string_view VIURLBagKeyPersonalizeOffers = "VIURLBagKeyPersonalizeOffers";

class VIPersonalizeOffersOperation : public VIOperation {
public:
    static Ref<VIPersonalizeOffersOperation> initWithPersonalizeOffersRequest(VIPersonalizeOffersRequest* request);

    // The store's answer once the run succeeded; none before or after a failure.
    OBValue response() const;
    std::string userAgent() const;
    void setUserAgent(std::string agent);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    VIPersonalizeOffersOperation() = default;
    mutable std::mutex _lock;
    Ref<VIPersonalizeOffersRequest> _request;
    OBValue _response;
    std::string _userAgent;
};
