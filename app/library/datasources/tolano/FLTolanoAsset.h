#pragma once
// The record of one purchase-history item: a book the signed-in store account
// bought or preordered, on the device or not. It is a cloud book whose address
// is "folians-purchases://book/<store id>", so the library shows it as a
// purchase that can be downloaded. A minimal record carries only a store id,
// for a removal.

#include "platform/frameworks/fllibrary/FLAsset.h"

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class FLTolanoServerItem;
class OBRegistry;

inline constexpr std::string_view kFLTolanoAssetURLScheme = "folians-purchases";
// Purchase-history records never lose a merge on their generation.
inline constexpr int64_t kFLTolanoAssetGeneration = INT64_MAX;

struct FLTolanoAssetFields {
#define FL_TOLANO_ASSET_FIELD(kind, getter, key) fl_asset_detail::kind getter{};
    FL_ASSET_REQUIRED_FIELDS(FL_TOLANO_ASSET_FIELD)
#undef FL_TOLANO_ASSET_FIELD
    std::string pageProgressionDirection;  // never filled
};

class FLTolanoAsset : public OBObject, public FLAsset {
public:
    static Ref<FLTolanoAsset> make() { return adopt(new FLTolanoAsset()); }
    // "newAssetFromServerItem:dataSourceIdentifier:"
    static Ref<FLTolanoAsset> newAssetFromServerItem_dataSourceIdentifier(FLTolanoServerItem* item,
                                                                         const std::string& dataSourceIdentifier);
    // "newAssetWithStoreID:dataSourceIdentifier:"
    static Ref<FLTolanoAsset> newAssetWithStoreID_dataSourceIdentifier(const std::string& storeID,
                                                                      const std::string& dataSourceIdentifier);

#define FL_TOLANO_ASSET_GETTER(kind, getter, key) fl_asset_detail::kind getter() const override;
    FL_ASSET_REQUIRED_FIELDS(FL_TOLANO_ASSET_GETTER)
#undef FL_TOLANO_ASSET_GETTER
    std::string pageProgressionDirection() const;

    FLTolanoAssetFields fields() const;
    // Every setter: the change runs under the record's lock.
    void update(const std::function<void(FLTolanoAssetFields&)>& change);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FLTolanoAsset() = default;
    mutable std::mutex _lock;
    FLTolanoAssetFields _fields;
};
