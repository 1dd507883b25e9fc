#pragma once
// A placeholder book of the template source: every field a plain settable
// value, filled with fixed ones.

#include "FLPlistImportingAsset.h"

class FLTemplateAsset : public OBObject, public FLAsset {
public:
    // "generateNewAssetWithID:dataSourceIdentifier:"
    static Ref<FLTemplateAsset> generateNewAssetWithID_dataSourceIdentifier(const std::string& assetID,
                                                                           const std::string& dataSourceIdentifier);

#define FL_TEMPLATE_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_TEMPLATE_ASSET_GETTER)
#undef FL_TEMPLATE_ASSET_GETTER

    void update(const std::function<void(FLPlistImportingAssetFields&)>& change);

    static void obRegister(OBRegistry&);

private:
    FLTemplateAsset() = default;
    mutable std::mutex _lock;
    FLPlistImportingAssetFields _fields;
};
