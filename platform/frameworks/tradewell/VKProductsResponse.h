#pragma once
// The answer to a products request: the products found and the identifiers the store does not know.

#include "VKWyre.h"
#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;
#include "VKProduct.h"

class VKProductsResponse : public OBObject, public VKWyreEncodable {
public:
    static Ref<VKProductsResponse> make() { return adopt(new VKProductsResponse()); }
    // Products of one locale identifier share one locale and keep no identifier.
    static Ref<VKProductsResponse> initWithWyreEncoding(const OBValue& encoding);

    const std::vector<Ref<VKProduct>>& products() const noexcept { return _products; }
    const std::vector<std::string>& invalidProductIdentifiers() const noexcept { return _invalidIdentifiers; }
    void _setProducts(std::vector<Ref<VKProduct>> products) { _products = std::move(products); }
    void _setInvalidIdentifiers(std::vector<std::string> identifiers) { _invalidIdentifiers = std::move(identifiers); }

    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VKProductsResponse() = default;

    std::vector<Ref<VKProduct>> _products;
    std::vector<std::string> _invalidIdentifiers;
};
