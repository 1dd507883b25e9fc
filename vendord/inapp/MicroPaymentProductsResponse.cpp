#include "vendord/inapp/MicroPaymentProductsResponse.h"

#include "platform/core/OBRuntime.h"
#include "vendord/inapp/MicroPaymentProduct.h"

#include <set>

OB_REGISTERS(MicroPaymentProductsResponse);

bool MicroPaymentProductsResponse::loadFromDictionary(const OBValue& dictionary) {
    std::set<std::string, std::less<>> expected(_expectedIdentifiers.begin(), _expectedIdentifiers.end());
    _products.clear();
    const OBValue& entries = dictionary["available-subproducts"];
    for (const auto& entry : entries.array()) {
        auto product = MicroPaymentProduct::initWithDictionary(entry);
        if (!product) continue;
        expected.erase(product->productIdentifier());
        _products.push_back(std::move(product));
    }
    _invalidIdentifiers.assign(expected.begin(), expected.end());
    return true;
}

void MicroPaymentProductsResponse::obRegister(OBRegistry& r) {
    r.def<MicroPaymentProductsResponse, OBObject>("MicroPaymentProductsResponse");
}
