#include "platform/frameworks/tradewell/VSPurchase.h"

#include "platform/core/OBRuntime.h"

#include <random>

OB_REGISTERS(VSPurchase);

namespace {
// Identifiers are picked by the client and must not collide with another client's.
int64_t freshIdentifier() {
    static std::mutex lock;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard guard(lock);
    return int64_t(generator() >> 2) + 1;
}
}  // namespace

Ref<VSPurchase> VSPurchase::initWithBuyParameters(std::string buyParameters) {
    Ref<VSPurchase> purchase = adopt(new VSPurchase());
    purchase->_uniqueIdentifier = freshIdentifier();
    purchase->_buyParameters = std::move(buyParameters);
    return purchase;
}

Ref<VSPurchase> VSPurchase::newPurchaseWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["uniqueIdentifier"].isInteger()) return nullptr;
    Ref<VSPurchase> purchase = adopt(new VSPurchase());
    purchase->_uniqueIdentifier = encoding["uniqueIdentifier"].longLongValue();
    if (encoding["buyParameters"].isString()) purchase->_buyParameters = encoding["buyParameters"].string();
    purchase->_backgroundPurchase = encoding["isBackgroundPurchase"].boolValue();
    purchase->_accountIdentifier = encoding["accountIdentifier"].longLongValue();
    return purchase;
}

OBValue VSPurchase::copyWyreEncoding() const {
    OBDictionary encoding{{"uniqueIdentifier", _uniqueIdentifier}, {"buyParameters", _buyParameters}, {"isBackgroundPurchase", _backgroundPurchase}};
    if (_accountIdentifier) encoding.set("accountIdentifier", _accountIdentifier);
    return OBValue(encoding);
}

void VSPurchase::obRegister(OBRegistry& r) {
    r.def<VSPurchase, OBObject>("VSPurchase")
        .exposed("uniqueIdentifier", &VSPurchase::uniqueIdentifier)
        .exposed("buyParameters", &VSPurchase::buyParameters);
}
