#include "YFAsset.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(YFAsset);

Ref<YFAsset> YFAsset::makeWithDictionary(const OBDictionary& d) {
    Ref<YFAsset> a = adopt(new YFAsset);
    a->_identifier = d["identifier"].string();
    a->_dataclass = d["dataclass"].string();
    if (a->_identifier.empty() || a->_dataclass.empty()) return nullptr;
    a->_prettyName = d["prettyName"].string();
    a->_assetType = d["assetType"].string();
    a->_iconPath = d["icon"].string();
    a->_downloadProgress = std::clamp(d["downloadProgress"].floatValue(), 0.0f, 1.0f);
    a->_totalBytes = d["totalBytes"].isNumber() && d["totalBytes"].longLongValue() > 0 ? uint64_t(d["totalBytes"].longLongValue()) : 0;
    if (d["storeItemIdentifier"].isNumber()) a->_storeItemIdentifier = d["storeItemIdentifier"].longLongValue();
    return a;
}

Ref<OBURL> YFAsset::icon() const { return _iconPath.empty() ? nullptr : OBURL::fileURLWithPath(_iconPath); }

OBDictionary YFAsset::storeInfo() const {
    OBDictionary d;
    if (_storeItemIdentifier) d.set("storeItemIdentifier", *_storeItemIdentifier);
    return d;
}

void YFAsset::obRegister(OBRegistry& r) {
    r.def<YFAsset, OBObject>("YFAsset")
        .exposed("identifier", &YFAsset::identifier)
        .exposed("prettyName", &YFAsset::prettyName)
        .exposed("dataclass", &YFAsset::dataclass)
        .exposed("downloadProgress", &YFAsset::downloadProgress)
        .exposed("totalBytes", &YFAsset::totalBytes);
}
