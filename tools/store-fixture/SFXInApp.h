#pragma once
// The store's in-app side, as the scenario's services "inApp" scripts it: per
// application (by bundle identifier) the products it sells, answered by the
// product-offers route for the names asked; the bag's batch limit when given.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

class SFXInApp : public OBObject {
public:
    static Ref<SFXInApp> make(OBDictionary configuration);
    static bool servesKey(std::string_view key);

    // A store route's answer (the caller holds the store's lock).
    OBTestHTTPResponse answer(std::string_view key, const OBDictionary& parameters);
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"productRequests"}: each request's parameters, in order.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXInApp() = default;
    OBTestHTTPResponse productOffers(const OBDictionary& parameters);

    OBDictionary _configuration;
    OBArray _productRequests;
};
