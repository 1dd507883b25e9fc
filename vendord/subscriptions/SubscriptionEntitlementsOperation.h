#pragma once
// Answers the account's subscription entitlements: from the cache while it is
// fresh, else from the store ("zbEntitlementsSrv", with If-Modified-Since the
// cache's timestamp), caching what the store sends. A failed fetch hands back
// the expired cache with the error; the operation itself always succeeds.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBDate;
class OBRegistry;
struct VSVSubscriptionEntitlements;

class SubscriptionEntitlementsOperation : public VIOperation {
public:
    // Entitlements (none when there are none) and the error.
    using EntitlementsBlock = std::function<void(const std::optional<VSVSubscriptionEntitlements>& entitlements, Ref<OBError> error)>;

    static Ref<SubscriptionEntitlementsOperation> make() { return adopt(new SubscriptionEntitlementsOperation()); }

    std::string clientIdentifier() const;
    void setClientIdentifier(std::string identifier);
    bool ignoreCaches() const;
    void setIgnoreCaches(bool ignore);
    void setSubscriptionEntitlementsBlock(EntitlementsBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SubscriptionEntitlementsOperation() = default;
    std::optional<VSVSubscriptionEntitlements> _fetchSubscriptionEntitlements_modifiedSinceDate(Ref<OBError>* error,
                                                                                                const std::optional<OBDate>& date);

    mutable std::mutex _lock;
    std::string _clientIdentifier;
    bool _ignoreCaches = false;
    EntitlementsBlock _subscriptionEntitlementsBlock;
};
