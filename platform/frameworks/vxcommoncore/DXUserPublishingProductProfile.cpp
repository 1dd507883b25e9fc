/*
 * Turns one dictionary of a store lookup into a profile that has no setters, and picks the button
 * text from its price. Each value passes its own filter on the way in: addresses must be web
 * addresses, and the author, price and buy parameters must be bounded text. A value that is
 * refused becomes empty or null without failing the rest, so readers must expect gaps.
 */
#include "platform/frameworks/vxcommoncore/DXUserPublishingProductProfile.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(DXUserPublishingProductProfile);

namespace {
std::string filledArtworkTemplate(std::string address) {
    const std::string side = std::to_string(kDXUserPublishingArtworkSide);
    // Both marks are three characters long, hence the 3 in the replacement. The search resumes
    // behind the inserted number, so "{w}x{h}bb.jpg" becomes "300x300bb.jpg" and repeated marks
    // are filled too.
    for (const char* mark : {"{w}", "{h}"})
        for (size_t at = address.find(mark); at != std::string::npos; at = address.find(mark, at + side.size()))
            address.replace(at, 3, side);
    return address;
}
// The text when it is short enough and holds no control character (a price shows as it is, never cut).
std::string boundedText(const OBValue& value, size_t limit) {
    // The limit counts bytes, not characters, and a text of exactly the limit is kept.
    if (!value.isString() || value.string().size() > limit) return {};
    for (unsigned char c : value.string())
        if (c < 0x20 || c == 0x7f) return {};
    return value.string();
}

// Buy parameters are a query string: printable ASCII without spaces.
std::string boundedParameters(const OBValue& value) {
    if (!value.isString() || value.string().size() > DXUserPublishingProductProfile::kMaximumBuyParametersLength) return {};
    for (unsigned char c : value.string())
        if (c <= 0x20 || c >= 0x7f) return {};
    return value.string();
}
}  // namespace

Ref<DXUserPublishingProductProfile> DXUserPublishingProductProfile::makeWithLookupResult(std::string storeId,
                                                                                       const OBValue& result) {
    if (!result.isDictionary()) return nullptr;
    Ref<DXUserPublishingProductProfile> p = adopt(new DXUserPublishingProductProfile());
    // The identifier is the caller's; the result's own "id" is not read or compared.
    p->_storeId = std::move(storeId);
    p->_name = result["name"].stringValue();
    p->_kind = result["kind"].stringValue();
    if (result["artwork"].isString()) p->_coverURL = VSWebURLWithString(filledArtworkTemplate(result["artwork"].string()));
    if (result["url"].isString()) p->_storeURL = VSWebURLWithString(result["url"].string());
    p->_author = boundedText(result["artistName"], 1024);
    // Only the first offer counts. With no list or an empty one the value is no dictionary, and
    // price and parameters stay empty.
    const OBValue offer = result["offers"].isArray() && !result["offers"].array().empty() ? result["offers"].array().front() : OBValue();
    if (offer.isDictionary()) {
        p->_priceString = boundedText(offer["priceFormatted"], kMaximumPriceLength);
        p->_buyParameters = boundedParameters(offer["buyParams"]);
    }
    const OBValue flag = result["isExplicit"];
    // A text such as "true" is neither boolean nor number and counts as not explicit.
    p->_explicit = (flag.isBool() || flag.isNumber()) && flag.boolValue();
    return p;
}

std::string DXUserPublishingProductProfile::actionTextWithType(int64_t type) const {
    // An empty price means free here, and a price that was refused as too long is empty as well,
    // so it also gives "Get".
    if (type == 1) return _priceString.empty() ? "Get" : "Buy";
    return _priceString.empty() ? "Get" : _priceString;
}

void DXUserPublishingProductProfile::obRegister(OBRegistry& r) {
    r.def<DXUserPublishingProductProfile, OBObject>("DXUserPublishingProductProfile")
        .exposed("storeId", &DXUserPublishingProductProfile::storeId)
        .exposed("name", &DXUserPublishingProductProfile::name)
        .exposed("coverURL", &DXUserPublishingProductProfile::coverURL)
        .exposed("storeURL", &DXUserPublishingProductProfile::storeURL)
        .exposed("isExplicit", &DXUserPublishingProductProfile::isExplicit)
        .exposed("title", &DXUserPublishingProductProfile::title)
        .exposed("author", &DXUserPublishingProductProfile::author)
        .exposed("priceString", &DXUserPublishingProductProfile::priceString)
        .exposed("buyParameters", &DXUserPublishingProductProfile::buyParameters)
        .exposed("actionTextWithType:", &DXUserPublishingProductProfile::actionTextWithType);
}
