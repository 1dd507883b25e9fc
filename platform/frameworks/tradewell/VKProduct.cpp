#include "VKProduct.h"

#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"

#include <charconv>
#include <cstdlib>

OB_REGISTERS(VKProduct);

namespace {

void setString(OBDictionary& encoding, const char* key, const std::optional<std::string>& value) {
    if (value) VKWyreDictionarySetCFObject(encoding, key, OBValue(*value));
}

// Adds one unit in the last place of a run of decimal digits; true when it carried out of the front.
bool incrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

}  // namespace

std::optional<VKDecimal> VKDecimal::fromString(std::string_view text) {
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool sawDigit = false, sawPoint = false;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') sawDigit = true;
        else if (text[k] == '.' && !sawPoint) sawPoint = true;
        else return std::nullopt;
    }
    if (!sawDigit) return std::nullopt;
    std::string digits(text[0] == '+' ? text.substr(1) : text);
    if (digits[digits[0] == '-' ? 1 : 0] == '.') digits.insert(digits[0] == '-' ? 1 : 0, "0");
    return VKDecimal{std::move(digits)};
}

std::optional<VKDecimal> VKDecimal::fromNumber(const OBValue& number) {
    if (!number.isInteger() && !number.isReal()) return std::nullopt;
    if (number.isInteger())
        return VKDecimal{number.isUnsigned() ? std::to_string(number.unsignedLongLongValue())
                                             : std::to_string(number.longLongValue())};
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number.doubleValue(), std::chars_format::fixed);
    if (result.ec != std::errc()) return std::nullopt;
    return fromString(std::string_view(buffer, size_t(result.ptr - buffer)));
}

VKDecimal VKDecimal::roundedToPlaces(int places) const {
    const bool negative = !digits.empty() && digits[0] == '-';
    std::string magnitude = negative ? digits.substr(1) : digits;
    const size_t point = magnitude.find('.');
    if (point != std::string::npos && magnitude.size() - point - 1 > size_t(places)) {
        const char next = magnitude[point + 1 + size_t(places)];
        magnitude.resize(point + 1 + size_t(places));
        if (next >= '5' && incrementDigits(magnitude)) magnitude.insert(0, "1");
    }
    if (magnitude.find('.') != std::string::npos) {
        while (magnitude.back() == '0') magnitude.pop_back();
        if (magnitude.back() == '.') magnitude.pop_back();
    }
    const bool zero = magnitude.find_first_not_of("0.") == std::string::npos;
    return VKDecimal{(negative && !zero ? "-" : "") + magnitude};
}

double VKDecimal::doubleValue() const { return std::strtod(digits.c_str(), nullptr); }

void VKProduct::_setPriceLocale(Ref<OBLocale> locale) { _priceLocale = std::move(locale); }

OBValue VKProduct::copyWyreEncoding() const {
    OBDictionary encoding;
    setString(encoding, "0", _contentVersion);
    setString(encoding, "1", _localizedDescription);
    encoding.set("2", _downloadable);
    if (_downloadContentLengths) VKWyreDictionarySetCFObject(encoding, "3", OBValue(*_downloadContentLengths));
    setString(encoding, "4", _productIdentifier);
    setString(encoding, "5", _localeIdentifierField);
    if (_price) encoding.set("6", _price->doubleValue());
    setString(encoding, "7", _localizedTitle);
    return OBValue(std::move(encoding));
}

Ref<VKProduct> VKProduct::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    auto product = make();
    product->_contentVersion = VKWyreDictionaryCopyString(encoding, "0");
    product->_localizedDescription = VKWyreDictionaryCopyString(encoding, "1");
    product->_productIdentifier = VKWyreDictionaryCopyString(encoding, "4");
    product->_localeIdentifierField = VKWyreDictionaryCopyString(encoding, "5");
    product->_localizedTitle = VKWyreDictionaryCopyString(encoding, "7");
    product->_downloadable = VKWyreBooleanReading(VKWyreDictionaryCopyCFObject(encoding, "2")).value_or(false);
    if (auto lengths = VKWyreDictionaryCopyCFObjectWithClass(encoding, "3", "OBArray"))
        product->_downloadContentLengths = lengths->array();
    if (auto price = VKWyreDictionaryCopyCFObjectWithClass(encoding, "6", "OBNumber"))
        if (auto decimal = VKDecimal::fromNumber(*price)) product->_price = decimal->roundedToPlaces(2);
    return product;
}

void VKProduct::obRegister(OBRegistry& r) {
    r.def<VKProduct, OBObject>("VKProduct").exposed("isDownloadable", &VKProduct::isDownloadable);
}
