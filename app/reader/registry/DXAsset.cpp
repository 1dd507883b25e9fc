/*
 * Builds the asset value object, describes it as text and registers it with the runtime.
 */
#include "DXAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAsset);

Ref<DXAsset> DXAsset::makeWithAssetType_assetID_url(std::string assetType, std::string assetID, Ref<OBURL> url) {
    return adopt(new DXAsset(std::move(assetType), std::move(assetID), std::move(url)));
}

std::string DXAsset::description() const {
    // A null URL is legal here and prints as "(null)".
    return OBObject::description() + ", assetType=" + _assetType + ", assetID=" + _assetID +
           ", url=" + (_url ? _url->absoluteString() : std::string("(null)"));
}

void DXAsset::obRegister(OBRegistry& r) {
    // Class and adopted protocol share this name but are registered separately.
    r.def<DXAsset, OBObject>("DXAsset")
        .adopts("DXAsset")
        .exposed("assetType", &DXAsset::assetType)
        .exposed("assetID", &DXAsset::assetID)
        .exposed("url", &DXAsset::url);
}
