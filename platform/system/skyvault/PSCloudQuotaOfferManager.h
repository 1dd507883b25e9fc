#pragma once
// The account's current storage upgrade offer, as the cloud says it (the control tool's
// "offer"). A fetch reads it in the background and posts
// PSCloudQuotaCurrentOfferDidChangeNotification on the main queue when it is done; an
// answer stays fresh for a minute of the dispatch clock, so observers that fetch again on
// the notification do not loop.

#include "PSCloudQuotaOffer.h"
#include "platform/core/OBObject.h"

#include <mutex>
#include <optional>

class OBRegistry;

inline constexpr std::string_view PSCloudQuotaCurrentOfferDidChangeNotification = "PSCloudQuotaCurrentOfferDidChangeNotification";

class PSCloudQuotaOfferManager : public OBObject {
public:
    static PSCloudQuotaOfferManager* sharedOfferManager();
    static Ref<PSCloudQuotaOfferManager> make() { return adopt(new PSCloudQuotaOfferManager); }

    static constexpr double kFreshness = 60;
    // True when a fetch was started (its notification will come); false while one runs or
    // the last answer is fresh.
    bool fetchOfferIfNeeded();
    Ref<PSCloudQuotaOffer> currentOffer() const;

    static void obRegister(OBRegistry&);

private:
    PSCloudQuotaOfferManager() = default;
    mutable std::mutex _mutex;
    Ref<PSCloudQuotaOffer> _current;
    bool _fetching = false;
    std::optional<double> _fetchedAt;
};
