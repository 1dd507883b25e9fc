#include "platform/frameworks/vxcommoncore/DXUserPublishingProductProfile.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(DXUserPublishingProductProfile);

namespace {
std::string filledArtworkTemplate(std::string address) {
    const std::string side = std::to_string(kDXUserPublishingArtworkSide);
    for (const char* mark : {"{w}", "{h}"})
        for (size_t at = address.find(mark); at != std::string::npos; at = address.find(mark, at + side.size()))
            address.replace(at, 3, side);
    return address;
}
}  // namespace

Ref<DXUserPublishingProductProfile> DXUserPublishingProductProfile::makeWithLookupResult(std::string storeId,
                                                                                       const OBValue& result) {
    if (!result.isDictionary()) return nullptr;
    Ref<DXUserPublishingProductProfile> p = adopt(new DXUserPublishingProductProfile());
    p->_storeId = std::move(storeId);
    p->_name = result["name"].stringValue();
    p->_kind = result["kind"].stringValue();
    if (result["artwork"].isString()) p->_coverURL = VSWebURLWithString(filledArtworkTemplate(result["artwork"].string()));
    if (result["url"].isString()) p->_storeURL = VSWebURLWithString(result["url"].string());
    const OBValue flag = result["isExplicit"];
    p->_explicit = (flag.isBool() || flag.isNumber()) && flag.boolValue();
    return p;
}

void DXUserPublishingProductProfile::obRegister(OBRegistry& r) {
    r.def<DXUserPublishingProductProfile, OBObject>("DXUserPublishingProductProfile")
        .exposed("storeId", &DXUserPublishingProductProfile::storeId)
        .exposed("name", &DXUserPublishingProductProfile::name)
        .exposed("coverURL", &DXUserPublishingProductProfile::coverURL)
        .exposed("storeURL", &DXUserPublishingProductProfile::storeURL)
        .exposed("isExplicit", &DXUserPublishingProductProfile::isExplicit);
}
