/*
 * Holds three values fixed at construction and serves them through the asset protocol, so a holder
 * can't see them change.
 */
#pragma once
// An unchanging handle of one asset: its type, identifier and URL.

#include "DXAssetProtocol.h"

#include "platform/core/OBURL.h"

class DXAsset : public OBObject, public DXAssetProtocol {
public:
    // "initWithAssetType:assetID:url:"
    static Ref<DXAsset> makeWithAssetType_assetID_url(std::string assetType, std::string assetID, Ref<OBURL> url);

    std::string assetType() override { return _assetType; }
    std::string assetID() override { return _assetID; }
    // Returns a further reference to the same URL object, or null if the asset was made without
    // one.
    Ref<OBURL> url() override { return _url; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DXAsset(std::string assetType, std::string assetID, Ref<OBURL> url)
        : _assetType(std::move(assetType)), _assetID(std::move(assetID)), _url(std::move(url)) {}

    const std::string _assetType;
    const std::string _assetID;
    const Ref<OBURL> _url;
};
