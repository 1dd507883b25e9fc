#pragma once
// The record of a book pushed for proofing from an authoring tool: a plain
// record, filled by whoever makes it (the proofing migration of the books
// plist, the proofing source).

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>

class OBRegistry;

struct FLProofingAssetFields {
#define FL_PROOFING_ASSET_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
    FL_ASSET_REQUIRED_FIELDS(FL_PROOFING_ASSET_FIELD)
#undef FL_PROOFING_ASSET_FIELD
};

class FLProofingAsset : public OBObject, public FLAsset {
public:
    static Ref<FLProofingAsset> make() { return adopt(new FLProofingAsset()); }

#define FL_PROOFING_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_PROOFING_ASSET_GETTER)
#undef FL_PROOFING_ASSET_GETTER

    FLProofingAssetFields fields() const;
    void update(const std::function<void(FLProofingAssetFields&)>& change);

    static void obRegister(OBRegistry&);

private:
    FLProofingAsset() = default;
    mutable std::mutex _lock;
    FLProofingAssetFields _fields;
};
