#include "tools/store-fixture/SFXInApp.h"

#include "platform/core/OBRuntime.h"
#include "tools/store-fixture/SFXStore.h"

OB_REGISTERS(SFXInApp);

namespace {

constexpr std::string_view kProductOffersKey = "p2-product-offers";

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

bool SFXInApp::servesKey(std::string_view key) { return key == kProductOffersKey; }

OBTestHTTPResponse SFXInApp::answer(std::string_view key, const OBDictionary& parameters) {
    (void)key;
    return productOffers(parameters);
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
    bag.set(std::string(kProductOffersKey), OBValue(storeURL(kProductOffersKey)));
    if (_configuration.contains("productOffersBatchLimit"))
        bag.set("p2-product-offers-batch-limit", _configuration["productOffersBatchLimit"]);
}

OBDictionary SFXInApp::state() const { return OBDictionary{{"productRequests", OBValue(_productRequests)}}; }

void SFXInApp::obRegister(OBRegistry& r) { r.def<SFXInApp, OBObject>("SFXInApp"); }
