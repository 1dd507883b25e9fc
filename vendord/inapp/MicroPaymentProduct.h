#pragma once
// One in-app product as the store's product-offers answer describes it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;
class VKProduct;

// The store's own name of an offer's dictionary of offers by kind ("STDQ").
inline constexpr std::string_view VSItemProtocolKeyStoreOffers = "VSItemProtocolKeyStoreOffers";

class MicroPaymentProduct : public OBObject {
public:
    // None (logged) for an entry without a product identifier, a locale identifier or a price.
    static Ref<MicroPaymentProduct> initWithDictionary(const OBValue& dictionary);

    const std::string& productIdentifier() const noexcept { return _productIdentifier; }
    const std::optional<std::string>& localizedTitle() const noexcept { return _localizedTitle; }
    const std::optional<std::string>& localizedDescription() const noexcept { return _localizedDescription; }
    const std::string& localeIdentifier() const noexcept { return _localeIdentifier; }
    const OBValue& price() const noexcept { return _price; }
    int64_t contentSize() const noexcept { return _contentSize; }
    const std::optional<std::string>& contentVersion() const noexcept { return _contentVersion; }
    bool isHosted() const noexcept { return _hosted; }

    Ref<VKProduct> copyProduct() const;

    static void obRegister(OBRegistry&);

private:
    MicroPaymentProduct() = default;

    std::string _productIdentifier;
    std::optional<std::string> _localizedTitle;
    std::optional<std::string> _localizedDescription;
    std::string _localeIdentifier;
    OBValue _price;
    int64_t _contentSize = 0;
    std::optional<std::string> _contentVersion;
    bool _hosted = false;
};
