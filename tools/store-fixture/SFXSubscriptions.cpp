#include "tools/store-fixture/SFXSubscriptions.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/testing/OBTestHTTPRecorder.h"
#include "tools/store-fixture/SFXStore.h"

#include <ctime>

OB_REGISTERS(SFXSubscriptions);

namespace {

OBValue configured(const OBDictionary& configuration, std::string_view key, OBValue fallback) {
    const OBValue& given = configuration[key];
    return given.isNull() ? fallback : given;
}

// "{base}" in every text of the answer becomes the store's address.
OBValue withBase(const OBValue& value, const std::string& base) {
    if (value.isString()) {
        std::string text = value.string();
        for (size_t at; (at = text.find("{base}")) != std::string::npos;) text.replace(at, 6, base);
        return OBValue(text);
    }
    if (!value.isDictionary()) return value;
    OBDictionary replaced;
    for (const auto& [key, entry] : value.dictionary()) replaced.set(key, withBase(entry, base));
    return OBValue(std::move(replaced));
}

// Seconds since 1970 of an HTTP date, -1 when it is none.
int64_t secondsOfHTTPDate(const std::string& text) {
    std::tm parts{};
    if (!strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts)) return -1;
    return int64_t(timegm(&parts));
}

}  // namespace

Ref<SFXSubscriptions> SFXSubscriptions::make(OBDictionary configuration) {
    Ref<SFXSubscriptions> made = adopt(new SFXSubscriptions());
    made->_configuration = std::move(configuration);
    return made;
}

bool SFXSubscriptions::servesKey(std::string_view key) {
    for (std::string_view served : {"getSubscriptionStatusSrv", "getSubscriptionStatus", "enableSubscription", "disableSubscrption",
                                    "zbEntitlementsSrv", "zorbiHeaderEnrichment", "zorbiHeaderEnrichmentResponse", "getMatchStatusSrv"})
        if (key == served) return true;
    return false;
}

OBTestHTTPResponse SFXSubscriptions::answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters,
                                            const std::string& base) {
    if (key == "getSubscriptionStatusSrv")
        return SFXStore::propertyListAnswer(configured(_configuration, "status", OBValue::dictionary({{"status", int64_t(3)}})));
    if (key == "zbEntitlementsSrv") return entitlements(request);
    if (key == "zorbiHeaderEnrichment") {
        _preflights.push_back(OBValue(parameters));
        return carrierAnswer(parameters, base);
    }
    if (key == "zorbiHeaderEnrichmentResponse") {
        _reports.push_back(OBValue(parameters));
        // As the store judges it: the line is known only when the carrier's page answered.
        if (parameters["responseCode"].stringValue() != "200")
            return SFXStore::propertyListAnswer(
                configured(_configuration, "failedReportAnswer", OBValue::dictionary({{"zorbiCarrierBundleStatus", int64_t(2)}})));
        return SFXStore::propertyListAnswer(
            configured(_configuration, "reportAnswer", OBValue::dictionary({{"zorbiCarrierBundleStatus", int64_t(1)}})));
    }
    if (key == "getMatchStatusSrv")
        return SFXStore::propertyListAnswer(OBValue::dictionary({{"isMatchSubscriber", configured(_configuration, "matchSubscriber", true)}}));
    // A change: enable, disable or the status refresh.
    _changes.push_back(OBValue::dictionary({{"key", std::string(key)}, {"parameters", OBValue(parameters)}}));
    return SFXStore::propertyListAnswer(OBValue::dictionary({{"statusCode", configured(_configuration, "changeStatusCode", int64_t(0))}}));
}

OBTestHTTPResponse SFXSubscriptions::carrierAnswer(const OBDictionary&, const std::string& base) {
    const OBArray answers = configured(_configuration, "carrierAnswers", OBValue(OBArray{OBValue::dictionary({{"zorbiCarrierBundleStatus", int64_t(2)}})}))
                                .array();
    if (answers.empty()) return SFXStore::propertyListAnswer(OBValue::dictionary({{"zorbiCarrierBundleStatus", int64_t(2)}}));
    // In turn; the last one answers every check after it.
    const OBValue& next = answers[std::min(_carrierAnswersUsed++, answers.size() - 1)];
    return SFXStore::propertyListAnswer(withBase(next, base));
}

// The carrier identifies the line only for traffic from its own network: here, requests that came by
// the cellular stand-in, told by the address they left from.
OBTestHTTPResponse SFXSubscriptions::carrierPage(const OBTestHTTPRequest& request) {
    const bool cellular = request.remoteAddress == configured(_configuration, "cellularAddress", "127.0.0.2").stringValue();
    _carrierCalls.push_back(OBValue::dictionary({{"method", request.method}, {"SOAPAction", request.header("SOAPAction").value_or("")},
                                                 {"bodyLength", int64_t(request.body.size())}, {"from", request.remoteAddress},
                                                 {"cellular", cellular}}));
    if (!cellular) return OBTestHTTPResponse::text(configured(_configuration, "offNetworkPage", "not on this network").stringValue(), 403);
    return OBTestHTTPResponse::text(configured(_configuration, "carrierPage", "line identified").stringValue());
}

OBTestHTTPResponse SFXSubscriptions::entitlements(const OBTestHTTPRequest& request) {
    const std::string since = request.header("If-Modified-Since").value_or("");
    _entitlementRequests.push_back(OBValue::dictionary({{"If-Modified-Since", since}}));
    const int64_t modified = configured(_configuration, "entitlementsModified", int64_t(1000000000)).longLongValue();
    const int64_t asked = since.empty() ? -1 : secondsOfHTTPDate(since);
    if (asked >= modified) return OBTestHTTPResponse::text("", 304);
    return SFXStore::propertyListAnswer(
        OBValue::dictionary({{"entitlements", configured(_configuration, "entitlements", OBValue::dictionary({{"music", true}}))}}));
}

void SFXSubscriptions::addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const {
    for (std::string_view key : {"getSubscriptionStatusSrv", "getSubscriptionStatus", "enableSubscription", "disableSubscrption",
                                 "zbEntitlementsSrv", "zorbiHeaderEnrichment", "zorbiHeaderEnrichmentResponse", "getMatchStatusSrv"})
        bag.set(std::string(key), OBValue(storeURL(key)));
    bag.set("zbEntitlementsRefreshIntervalInSeconds", configured(_configuration, "refreshInterval", int64_t(3600)));
    bag.set("isMatchServiceEnabled", configured(_configuration, "matchServiceEnabled", true));
    if (_configuration["cloudWelcome"].isString()) bag.set("cloud-welcome", _configuration["cloudWelcome"]);
}

OBDictionary SFXSubscriptions::state() const {
    return {{"preflights", OBValue(_preflights)},
            {"reports", OBValue(_reports)},
            {"changes", OBValue(_changes)},
            {"carrierCalls", OBValue(_carrierCalls)},
            {"entitlementRequests", OBValue(_entitlementRequests)}};
}

void SFXSubscriptions::obRegister(OBRegistry& r) { r.def<SFXSubscriptions, OBObject>("SFXSubscriptions"); }
