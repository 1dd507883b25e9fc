#pragma once
// A book on its way from the desktop while the desktop sync transfers it: a
// downloading record named by the transfer (and by its store item when the
// desktop knows one), shown until the transfer is done.

#include "FLPlistImportingAsset.h"

class YFAsset;

class FLYFAsset : public OBObject, public FLAsset {
public:
    // "initWithYFAsset:dataSourceIdentifier:"
    static Ref<FLYFAsset> initWithYFAsset_dataSourceIdentifier(YFAsset* transfer, const std::string& dataSourceIdentifier);

#define FL_YF_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_YF_ASSET_GETTER)
#undef FL_YF_ASSET_GETTER

    Ref<YFAsset> syncAsset() const { return _syncAsset; }
    // The fields are a plain record's (the importing record's fields, never ephemeral).
    FLPlistImportingAssetFields fields() const;
    void update(const std::function<void(FLPlistImportingAssetFields&)>& change);
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLYFAsset() = default;
    mutable std::mutex _lock;
    FLPlistImportingAssetFields _fields;
    Ref<YFAsset> _syncAsset;
};
