#pragma once
// The store's in-app side, as the scenario's services "inApp" scripts it: per
// application (by bundle identifier) the products it sells, answered by the
// product-offers route for the names asked; the bag's batch limit when given;
// per application and account the queue of unfinished payments, counted
// and read in pages whose further ranges the first page names under "more";
// the in-app buy (a bought payment joins that queue until it is finished, with
// its hosted content as a served file), the finish, and the completed payments
// a restore reads in the same pages.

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

    // Where the store serves files, and the account the request is made as (0: none).
    struct Context {
        std::string base;
        uint64_t accountDSID = 0;
    };
    // A store route's answer (the caller holds the store's lock).
    OBTestHTTPResponse answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters,
                              const Context& context);
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"productRequests", "queueRequests", "buys", "finishes", "restoreRequests"}: each request's
    // parameters (a queue request's with its "key" and "dsid"), in order.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXInApp() = default;
    OBTestHTTPResponse productOffers(const OBDictionary& parameters);
    OBTestHTTPResponse queueAnswer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters);
    OBTestHTTPResponse buy(const OBDictionary& parameters, const Context& context);
    OBTestHTTPResponse finish(const OBDictionary& parameters);
    OBTestHTTPResponse completedPayments(const OBDictionary& parameters, const Context& context);
    // One page of payments: the first (no range) names the rest under "more".
    static OBTestHTTPResponse pagedAnswer(const OBValue& all, const OBValue& queue, const OBDictionary& parameters,
                                          const std::string& dsid);

    OBDictionary _configuration;
    OBArray _productRequests;
    OBArray _queueRequests;
    OBArray _buys;
    OBArray _finishes;
    OBArray _restoreRequests;
    uint64_t _nextTransaction = 900000;
};
