#pragma once
// The store's in-app side, as the scenario's services "inApp" scripts it: per
// application (by bundle identifier) the products it sells, answered by the
// product-offers route for the names asked; the bag's batch limit when given;
// and per application and account the queue of unfinished payments, counted
// and read in pages whose further ranges the first page names under "more".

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
    OBTestHTTPResponse answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters);
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"productRequests", "queueRequests"}: each request's parameters (a queue request's with its
    // "key" and "dsid"), in order.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXInApp() = default;
    OBTestHTTPResponse productOffers(const OBDictionary& parameters);
    OBTestHTTPResponse queueAnswer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters);

    OBDictionary _configuration;
    OBArray _productRequests;
    OBArray _queueRequests;
};
