#pragma once
// One product-offers answer read against the batch that was asked for: the
// products it describes, and the asked identifiers it does not.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

#include "vendord/inapp/MicroPaymentProduct.h"
class OBRegistry;

class MicroPaymentProductsResponse : public OBObject {
public:
    static Ref<MicroPaymentProductsResponse> make() { return adopt(new MicroPaymentProductsResponse()); }

    const std::vector<std::string>& expectedIdentifiers() const noexcept { return _expectedIdentifiers; }
    void setExpectedIdentifiers(std::vector<std::string> identifiers) { _expectedIdentifiers = std::move(identifiers); }
    const std::vector<Ref<MicroPaymentProduct>>& products() const noexcept { return _products; }
    const std::vector<std::string>& invalidIdentifiers() const noexcept { return _invalidIdentifiers; }

    // Always succeeds: an answer without "available-subproducts" makes every asked identifier invalid.
    bool loadFromDictionary(const OBValue& dictionary);

    static void obRegister(OBRegistry&);

private:
    MicroPaymentProductsResponse() = default;

    std::vector<std::string> _expectedIdentifiers;
    std::vector<Ref<MicroPaymentProduct>> _products;
    std::vector<std::string> _invalidIdentifiers;
};
