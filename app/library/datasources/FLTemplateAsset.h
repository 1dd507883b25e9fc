#pragma once
// A placeholder book of the template source: every field a plain settable
// value, filled with fixed ones.

#include "FLFieldsAsset.h"

class FLTemplateAsset : public FLFieldsAsset {
public:
    // "generateNewAssetWithID:dataSourceIdentifier:"
    static Ref<FLTemplateAsset> generateNewAssetWithID_dataSourceIdentifier(const std::string& assetID,
                                                                           const std::string& dataSourceIdentifier);
    static void obRegister(OBRegistry&);

private:
    FLTemplateAsset() = default;
};
