/*
 * Fixes a bag's expiry moment when the bag is made, then answers typed questions from the stored
 * dictionary. The accessors here check the shape of a value first, so a malformed entry reads the
 * same as an absent one.
 */
#include "platform/frameworks/storefw/VIURLBag.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(VIURLBag);

namespace {
constexpr double DefaultLifetime = 24 * 60 * 60;
}

Ref<VIURLBag> VIURLBag::makeWithDictionary(OBDictionary dictionary) {
    // Read before the dictionary is moved into the bag. A string such as "60" is not a number here
    // and gets the default.
    double lifetime = dictionary["bag-expiry"].isNumber() ? dictionary["bag-expiry"].doubleValue() : DefaultLifetime;
    return adopt(new VIURLBag(std::move(dictionary), OBClock::shared().now() + lifetime));
}

// The end moment itself counts as stale: a bag made at 1000 for 60 seconds is expired at 1060.
bool VIURLBag::isExpired() const { return OBClock::shared().now() >= _invalidationTime; }

OBValue VIURLBag::availableStorefrontItemKinds() const {
    const OBValue& kinds = _dictionary["availableStorefrontItemKinds"];
    return kinds.isArray() ? kinds : OBValue();
}

Ref<VSNetworkConstraints> VIURLBag::networkConstraintsForDownloadKind(std::string_view kind) const {
    const OBValue& byKind = _dictionary[VIURLBagNetworkConstraintsKey];
    if (!byKind.isDictionary() || !byKind[kind].isDictionary()) return nullptr;
    Ref<VSNetworkConstraints> constraints = VSNetworkConstraints::make();
    constraints->setSizeLimitsWithStoreConstraintDictionary(byKind[kind].dictionary());
    return constraints;
}

Ref<OBURL> VIURLBag::urlForKey(std::string_view key) const { return VSWebURLWithValue(_dictionary[key]); }

void VIURLBag::obRegister(OBRegistry& r) { r.def<VIURLBag, OBObject>("VIURLBag").exposed("urlForKey:", &VIURLBag::urlForKey); }
