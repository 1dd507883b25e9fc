#pragma once
// A book on its way from the desktop while the desktop sync transfers it: a
// downloading record named by the transfer (and by its store item when the
// desktop knows one), shown until the transfer is done.

#include "FLFieldsAsset.h"

class YFAsset;

class FLYFAsset : public FLFieldsAsset {
public:
    // "initWithYFAsset:dataSourceIdentifier:"
    static Ref<FLYFAsset> initWithYFAsset_dataSourceIdentifier(YFAsset* transfer, const std::string& dataSourceIdentifier);

    bool isEphemeral() const override { return false; }
    Ref<YFAsset> syncAsset() const { return _syncAsset; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLYFAsset() = default;
    Ref<YFAsset> _syncAsset;
};
