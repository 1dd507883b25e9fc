#pragma once
// The store's music subscription, as the scenario's services "subscription"
// scripts it: the status, the changes, the entitlements (with If-Modified-Since
// and 304), the carrier check (answers in turn, "checkBack" and "waitTime"
// among them), the carrier's header-enrichment page, and the match status.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

// The carrier's page, outside the store's routes ("{base}" in a carrier answer names this store).
inline constexpr std::string_view SFXCarrierPagePath = "/carrier/he";

class SFXSubscriptions : public OBObject {
public:
    static Ref<SFXSubscriptions> make(OBDictionary configuration);
    static bool servesKey(std::string_view key);

    // A store route's answer (the caller holds the store's lock).
    OBTestHTTPResponse answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters,
                              const std::string& base);
    OBTestHTTPResponse carrierPage(const OBTestHTTPRequest& request);
    // The bag's values: each route's address (by `storeURL`), the refresh interval and the match service's switches.
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"preflights", "reports", "changes", "carrierCalls", "entitlementRequests"}: each request's parameters.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXSubscriptions() = default;
    OBTestHTTPResponse carrierAnswer(const OBDictionary& parameters, const std::string& base);
    OBTestHTTPResponse entitlements(const OBTestHTTPRequest& request);

    OBDictionary _configuration;
    size_t _carrierAnswersUsed = 0;
    OBArray _preflights, _reports, _changes, _carrierCalls, _entitlementRequests;
};
