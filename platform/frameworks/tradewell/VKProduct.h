#pragma once
// One product an application may sell, as the store describes it. The price
// is a decimal kept as its digits, so 0.99 stays 0.99; the locale travels as
// its identifier and is made only on the receiving side.

#include "VKWyre.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>

#include "platform/core/OBLocale.h"
class OBRegistry;

// A decimal number as plain digits ("-12.5"); rounded to cents when a product takes it.
struct VKDecimal {
    std::string digits;
    // The decimal of a number's text form; none for what is no number.
    static std::optional<VKDecimal> fromNumber(const OBValue& number);
    static std::optional<VKDecimal> fromString(std::string_view text);
    // Halves away from zero.
    VKDecimal roundedToPlaces(int places) const;
    double doubleValue() const;
    bool operator==(const VKDecimal&) const = default;
};

class VKProduct : public OBObject, public VKWyreEncodable {
public:
    static Ref<VKProduct> make() { return adopt(new VKProduct()); }
    static Ref<VKProduct> initWithWyreEncoding(const OBValue& encoding);

    const std::optional<std::string>& productIdentifier() const noexcept { return _productIdentifier; }
    const std::optional<std::string>& localizedTitle() const noexcept { return _localizedTitle; }
    const std::optional<std::string>& localizedDescription() const noexcept { return _localizedDescription; }
    const std::optional<VKDecimal>& price() const noexcept { return _price; }
    const Ref<OBLocale>& priceLocale() const noexcept { return _priceLocale; }
    bool isDownloadable() const noexcept { return _downloadable; }
    const std::optional<OBArray>& downloadContentLengths() const noexcept { return _downloadContentLengths; }
    const std::optional<std::string>& downloadContentVersion() const noexcept { return _contentVersion; }
    const std::optional<std::string>& _localeIdentifier() const noexcept { return _localeIdentifierField; }

    void _setProductIdentifier(std::optional<std::string> value) { _productIdentifier = std::move(value); }
    void _setLocalizedTitle(std::optional<std::string> value) { _localizedTitle = std::move(value); }
    void _setLocalizedDescription(std::optional<std::string> value) { _localizedDescription = std::move(value); }
    void _setPrice(std::optional<VKDecimal> price) { _price = std::move(price); }
    void _setPriceLocale(Ref<OBLocale> locale);
    void _setLocaleIdentifier(std::optional<std::string> value) { _localeIdentifierField = std::move(value); }
    void _setDownloadable(bool downloadable) noexcept { _downloadable = downloadable; }
    void _setDownloadContentLengths(std::optional<OBArray> lengths) { _downloadContentLengths = std::move(lengths); }
    void _setContentVersion(std::optional<std::string> value) { _contentVersion = std::move(value); }

    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VKProduct() = default;

    std::optional<std::string> _productIdentifier;
    std::optional<std::string> _localizedTitle;
    std::optional<std::string> _localizedDescription;
    std::optional<VKDecimal> _price;
    Ref<OBLocale> _priceLocale;
    std::optional<std::string> _localeIdentifierField;
    bool _downloadable = false;
    std::optional<OBArray> _downloadContentLengths;
    std::optional<std::string> _contentVersion;
};
