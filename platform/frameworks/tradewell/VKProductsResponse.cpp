#include "VKProductsResponse.h"

#include "VKProduct.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"

#include <map>

OB_REGISTERS(VKProductsResponse);

OBValue VKProductsResponse::copyWyreEncoding() const {
    OBDictionary encoding;
    {
        OBArray invalid;
        invalid.reserve(_invalidIdentifiers.size());
        for (const auto& identifier : _invalidIdentifiers) invalid.emplace_back(identifier);
        VKWyreDictionarySetCFObject(encoding, "0", OBValue(std::move(invalid)));
    }
    OBArray products;
    products.reserve(_products.size());
    for (const auto& product : _products) {
        OBValue coded = product->copyWyreEncoding();
        if (coded.isDictionary()) products.push_back(std::move(coded));
    }
    encoding.set("1", OBValue(std::move(products)));
    return OBValue(std::move(encoding));
}

Ref<VKProductsResponse> VKProductsResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    auto response = make();
    if (auto invalid = VKWyreDictionaryCopyCFObjectWithClass(encoding, "0", "OBArray"))
        for (const auto& identifier : invalid->array())
            if (identifier.isString()) response->_invalidIdentifiers.push_back(identifier.string());
    const OBValue* list = encoding.dictionary().find("1");
    if (!list || !list->isArray()) return response;
    std::map<std::string, Ref<OBLocale>, std::less<>> locales;
    for (const auto& element : list->array()) {
        if (!element.isDictionary()) continue;
        auto product = VKProduct::initWithWyreEncoding(element);
        if (!product) continue;
        if (const auto& identifier = product->_localeIdentifier()) {
            auto found = locales.find(*identifier);
            if (found == locales.end()) {
                Ref<OBLocale> locale = OBLocale::localeWithLocaleIdentifier(*identifier);
                if (locale) found = locales.emplace(*identifier, locale).first;
            }
            product->_setPriceLocale(found != locales.end() ? found->second : nullptr);
            product->_setLocaleIdentifier(std::nullopt);
        }
        response->_products.push_back(std::move(product));
    }
    return response;
}

void VKProductsResponse::obRegister(OBRegistry& r) { r.def<VKProductsResponse, OBObject>("VKProductsResponse"); }
