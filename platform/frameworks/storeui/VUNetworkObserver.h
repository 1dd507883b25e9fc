#pragma once
// The store UI's view of the network: whether there is one (the store
// framework's network type) and whether the line's carrier is one the store
// partners with, known once checkPartnerAvailability has read the carrier
// identity (a carrier whose country and network codes the store names under
// "partner-carriers" of the bag: entries "MCC-MNC"). A change is posted as
// "VUNetworkObserverPartnerAvailabilityChangedNotification" on the asking thread.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>

class OBRegistry;

inline constexpr std::string_view VUNetworkObserverPartnerAvailabilityChangedNotification =
    "VUNetworkObserverPartnerAvailabilityChangedNotification";
inline constexpr std::string_view VUURLBagPartnerCarriersKey = "partner-carriers";

class VUNetworkObserver : public OBObject {
public:
    static VUNetworkObserver* sharedInstance();

    bool isNetworkAvailable() const;
    // The carrier read now against the partners given (the bag's "partner-carriers"; the process's bag
    // when none is given).
    void checkPartnerAvailability();
    void checkPartnerAvailabilityWithPartners(const OBValue& partners);
    bool isPartnerAvailable() const;

    static void obRegister(OBRegistry&);

private:
    VUNetworkObserver() = default;
    mutable std::mutex _lock;
    bool _partnerAvailable = false;
};
