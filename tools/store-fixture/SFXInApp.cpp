#include "tools/store-fixture/SFXInApp.h"

#include "platform/core/OBRuntime.h"
#include "tools/store-fixture/SFXStore.h"

#include <algorithm>
#include <cstdlib>

OB_REGISTERS(SFXInApp);

namespace {

constexpr std::string_view kProductOffersKey = "p2-product-offers";
constexpr std::string_view kBuyKey = "p2-in-app-buy";
constexpr std::string_view kFinishKey = "p2-in-app-transaction-done";
constexpr std::string_view kRestoreKey = "p2-in-app-regrant-purchase-history";
constexpr std::string_view kQueueKeys[] = {"p2-in-app-check-download-queue", "p2-in-app-pending-transactions",
                                           "p2-in-app-check-recurring-download-queue", "p2-in-app-recurring-transactions"};

bool isCountKey(std::string_view key) { return key.find("check") != std::string_view::npos; }
bool isRecurringKey(std::string_view key) { return key.find("recurring") != std::string_view::npos; }

uint64_t transactionNumber(const OBValue& payment) { return std::strtoull(payment["transaction-id"].stringValue().c_str(), nullptr, 10); }

// One scripted product as the store writes it in an answer.
OBValue offerOfProduct(const OBValue& product) {
    OBDictionary offer{{"is-hosted", OBValue(product["hosted"].boolValue())}};
    const std::pair<const char*, const char*> fields[] = {
        {"offerName", "offerName"}, {"title", "title"}, {"description", "description"}, {"locale", "icu-locale"}, {"version", "version"}};
    for (const auto& [scenarioKey, answerKey] : fields)
        if (product[scenarioKey].isString()) offer.set(answerKey, product[scenarioKey]);
    OBDictionary standard;
    if (product["price"].isNumber()) standard.set("price", product["price"]);
    if (product["size"].isNumber()) standard.set("size", product["size"]);
    offer.set("VSItemProtocolKeyStoreOffers", OBDictionary{{"STDQ", OBValue(std::move(standard))}});
    return OBValue(std::move(offer));
}

}  // namespace

Ref<SFXInApp> SFXInApp::make(OBDictionary configuration) {
    Ref<SFXInApp> inApp = adopt(new SFXInApp());
    inApp->_configuration = std::move(configuration);
    return inApp;
}

bool SFXInApp::servesKey(std::string_view key) {
    for (auto queueKey : kQueueKeys)
        if (key == queueKey) return true;
    return key == kProductOffersKey || key == kBuyKey || key == kFinishKey || key == kRestoreKey;
}

OBTestHTTPResponse SFXInApp::answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters,
                                    const Context& context) {
    if (key == kProductOffersKey) return productOffers(parameters);
    if (key == kBuyKey) return buy(parameters, context);
    if (key == kFinishKey) return finish(parameters);
    if (key == kRestoreKey) return completedPayments(parameters, context);
    return queueAnswer(key, request, parameters);
}

// The queue of the application ("bid") and account (the request's DSID header): its payments, each with a
// numeric "transaction-id", in pages of "pageSize" (all on one page without it); "count" overrides the count,
// and a range starting at "failingRangeStart" answers 500.
OBTestHTTPResponse SFXInApp::queueAnswer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters) {
    const std::string dsid = request.header("VSHTTPHeaderXOrivaneDSID").value_or("");
    OBDictionary recorded = parameters;
    recorded.set("key", OBValue(std::string(key)));
    recorded.set("dsid", OBValue(dsid));
    _queueRequests.emplace_back(recorded);
    const OBValue& queue = _configuration["queues"][parameters["bid"].stringValue()][dsid];
    const OBValue& all = isRecurringKey(key) ? queue["recurring"] : queue["payments"];
    if (isCountKey(key)) {
        OBValue count = queue["count"].isNumber() && !isRecurringKey(key) ? queue["count"] : OBValue(int64_t(all.count()));
        return SFXStore::propertyListAnswer(OBValue(OBDictionary{{"download-queue-item-count", count}}));
    }
    return pagedAnswer(all, queue, parameters, dsid);
}

OBTestHTTPResponse SFXInApp::pagedAnswer(const OBValue& all, const OBValue& queue, const OBDictionary& parameters,
                                         const std::string& dsid) {
    const uint64_t start = std::strtoull(parameters["startId"].stringValue().c_str(), nullptr, 10);
    const uint64_t end = std::strtoull(parameters["endId"].stringValue().c_str(), nullptr, 10);
    if (start != 0 && queue["failingRangeStart"].isNumber() && start == queue["failingRangeStart"].unsignedLongLongValue())
        return SFXStore::propertyListAnswer(OBValue(OBDictionary{{"failureType", "5002"}}), 500);
    OBArray page, more;
    const size_t pageSize = queue["pageSize"].isNumber() ? size_t(queue["pageSize"].longLongValue()) : all.count();
    if (start != 0) {
        for (const auto& payment : all.array())
            if (transactionNumber(payment) >= start && transactionNumber(payment) <= end) page.push_back(payment);
    } else {
        for (size_t i = 0; i < all.count(); i += std::max<size_t>(pageSize, 1)) {
            if (i == 0) {
                for (size_t k = 0; k < std::min(pageSize, all.count()); ++k) page.push_back(all[k]);
                continue;
            }
            const size_t last = std::min(i + pageSize, all.count()) - 1;
            more.emplace_back(OBDictionary{{"startId", OBValue(int64_t(transactionNumber(all[i])))},
                                           {"endId", OBValue(int64_t(transactionNumber(all[last])))}});
        }
    }
    OBDictionary reply{{"app-list", OBValue(std::move(page))}};
    if (!dsid.empty()) reply.set("dsid", OBValue(dsid));
    if (!more.empty()) reply.set("more", OBValue(std::move(more)));
    return SFXStore::propertyListAnswer(OBValue(std::move(reply)));
}

// A product the application sells ("bid", "offerName") is bought: a new numeric transaction, with the
// product's hosted content ("contentFile", served under /files/) as its asset; "buyFailure" answers that
// failure dictionary instead. The payment waits in the account's queue until it is finished.
OBTestHTTPResponse SFXInApp::buy(const OBDictionary& parameters, const Context& context) {
    _buys.emplace_back(parameters);
    const std::string bundle = parameters["bid"].stringValue();
    const std::string name = parameters["offerName"].stringValue();
    OBValue product;
    for (const auto& candidate : _configuration["applications"][bundle]["products"].array())
        if (candidate["offerName"].stringValue() == name) product = candidate;
    if (product.isNull())
        return SFXStore::propertyListAnswer(OBValue(OBDictionary{{"failureType", "5000"}, {"customerMessage", "Not for sale."}}));
    if (product["buyFailure"].isDictionary()) return SFXStore::propertyListAnswer(product["buyFailure"]);
    const std::string dsid = context.accountDSID ? std::to_string(context.accountDSID) : "";
    const std::string quantity = parameters["quantity"].stringValue();
    OBDictionary payment{{"offer-name", OBValue(name)},
                         {"quantity", OBValue(int64_t(quantity.empty() ? 1 : std::strtoll(quantity.c_str(), nullptr, 10)))},
                         {"transaction-id", OBValue(std::to_string(++_nextTransaction))}};
    if (product["contentFile"].isString()) {
        OBDictionary asset{{"URL", OBValue(context.base + "/files/" + product["contentFile"].string())},
                           {"downloadKey", OBValue("key-" + std::to_string(_nextTransaction))}};
        if (product["size"].isNumber()) asset.set("file-size", product["size"]);
        if (product["version"].isString()) asset.set("version", product["version"]);
        payment.set("assetList", OBValue(OBArray{OBValue(std::move(asset))}));
    }
    OBDictionary queues = _configuration["queues"].dictionary();
    OBDictionary ofBundle = queues[bundle].dictionary();
    OBDictionary ofAccount = ofBundle[dsid].dictionary();
    OBArray pending = ofAccount["payments"].isArray() ? ofAccount["payments"].array() : OBArray{};
    pending.emplace_back(payment);
    ofAccount.set("payments", OBValue(std::move(pending)));
    ofBundle.set(dsid, OBValue(std::move(ofAccount)));
    queues.set(bundle, OBValue(std::move(ofBundle)));
    _configuration.set("queues", OBValue(std::move(queues)));
    OBDictionary reply{{"app-list", OBValue(OBArray{OBValue(std::move(payment))})}};
    if (!dsid.empty()) reply.set("dsid", OBValue(dsid));
    return SFXStore::propertyListAnswer(OBValue(std::move(reply)));
}

// A finished transaction leaves every queue; "finishFailure" answers that failure dictionary instead.
OBTestHTTPResponse SFXInApp::finish(const OBDictionary& parameters) {
    _finishes.emplace_back(parameters);
    if (_configuration["finishFailure"].isDictionary()) return SFXStore::propertyListAnswer(_configuration["finishFailure"]);
    const std::string transaction = parameters["transactionId"].stringValue();
    OBDictionary queues;
    for (const auto& [bundle, accounts] : _configuration["queues"].dictionary()) {
        OBDictionary ofBundle;
        for (const auto& [dsid, queue] : accounts.dictionary()) {
            OBDictionary ofAccount = queue.dictionary();
            OBArray kept;
            for (const auto& payment : queue["payments"].array())
                if (payment["transaction-id"].stringValue() != transaction) kept.push_back(payment);
            ofAccount.set("payments", OBValue(std::move(kept)));
            ofBundle.set(dsid, OBValue(std::move(ofAccount)));
        }
        queues.set(bundle, OBValue(std::move(ofBundle)));
    }
    _configuration.set("queues", OBValue(std::move(queues)));
    return SFXStore::propertyListAnswer(OBValue(OBDictionary{}));
}

// "completed" → bundle identifier: {"payments", "pageSize", "failingRangeStart"}, read like a queue.
OBTestHTTPResponse SFXInApp::completedPayments(const OBDictionary& parameters, const Context& context) {
    _restoreRequests.emplace_back(parameters);
    const OBValue& completed = _configuration["completed"][parameters["bid"].stringValue()];
    return pagedAnswer(completed["payments"], completed, parameters, context.accountDSID ? std::to_string(context.accountDSID) : "");
}

OBTestHTTPResponse SFXInApp::productOffers(const OBDictionary& parameters) {
    _productRequests.emplace_back(parameters);
    const OBValue& products = _configuration["applications"][parameters["bid"].stringValue()]["products"];
    std::string names = parameters["offerNames"].stringValue();
    OBArray offers;
    size_t start = 0;
    while (!names.empty() && start <= names.size()) {
        size_t comma = names.find(',', start);
        std::string name = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        for (const auto& product : products.array())
            if (product["offerName"].stringValue() == name) offers.push_back(offerOfProduct(product));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return SFXStore::propertyListAnswer(OBValue(OBDictionary{{"available-subproducts", OBValue(std::move(offers))}}));
}

void SFXInApp::addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const {
    for (auto key : {kProductOffersKey, kBuyKey, kFinishKey, kRestoreKey}) bag.set(std::string(key), OBValue(storeURL(key)));
    for (auto key : kQueueKeys)
        if (!isRecurringKey(key) || _configuration["recurring"].boolValue()) bag.set(std::string(key), OBValue(storeURL(key)));
    if (_configuration.contains("queueCheckInterval"))
        bag.set("p2-in-app-download-queue-check-interval", _configuration["queueCheckInterval"]);
    if (_configuration.contains("productOffersBatchLimit"))
        bag.set("p2-product-offers-batch-limit", _configuration["productOffersBatchLimit"]);
}

OBDictionary SFXInApp::state() const {
    return OBDictionary{{"productRequests", OBValue(_productRequests)}, {"queueRequests", OBValue(_queueRequests)},
                        {"buys", OBValue(_buys)}, {"finishes", OBValue(_finishes)}, {"restoreRequests", OBValue(_restoreRequests)}};
}

void SFXInApp::obRegister(OBRegistry& r) { r.def<SFXInApp, OBObject>("SFXInApp"); }
