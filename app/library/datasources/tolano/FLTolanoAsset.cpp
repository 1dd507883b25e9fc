/*
 * Builds and guards the records of purchased books. The store-ID factory makes the minimal record,
 * and the server-item factory starts from that one and fills in the rest. Both write through
 * update(), which holds the record's lock, and the getters copy a field out under the same lock.
 */
#include "FLTolanoAsset.h"

#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "platform/core/OBRuntime.h"

#include <cstdio>

OB_REGISTERS(FLTolanoAsset);

namespace {

// A value that is not a date becomes an empty optional, so a missing date is never read as a real
// one.
std::optional<OBDate> dateOf(const OBValue& value) {
    if (value.isDate()) return value.date();
    return std::nullopt;
}

}  // namespace

Ref<FLTolanoAsset> FLTolanoAsset::newAssetFromServerItem_dataSourceIdentifier(FLTolanoServerItem* item,
                                                                             const std::string& dataSourceIdentifier) {
    if (!item) return nullptr;
    Ref<FLTolanoAsset> asset = newAssetWithStoreID_dataSourceIdentifier(item->storeID(), dataSourceIdentifier);
    // update() runs the block before it returns, so capturing the bare item pointer is enough.
    asset->update([item](FLTolanoAssetFields& f) {
        f.author = item->artist();
        f.title = item->title();
        f.sortTitle = item->sortedTitle();
        f.sortAuthor = item->sortedAuthor();
        f.url = OBURL::URLWithString(std::string(kFLTolanoAssetURLScheme) + "://book/" + f.storeID);
        f.genre = item->genre();
        f.contentType = FLAssetContentTypeEPUB;
        f.state = FLAssetStateCloud;
        f.isExplicit = item->isExplicit();
        f.purchaseDate = f.dataSourceInsertionDate = dateOf(item->purchasedAt());
        f.expectedDate = dateOf(item->expectedDate());
    });
    return asset;
}

Ref<FLTolanoAsset> FLTolanoAsset::newAssetWithStoreID_dataSourceIdentifier(const std::string& storeID,
                                                                          const std::string& dataSourceIdentifier) {
    Ref<FLTolanoAsset> asset = make();
    asset->update([&](FLTolanoAssetFields& f) {
        f.assetID = f.storeID = storeID;
        f.dataSourceIdentifier = dataSourceIdentifier;
        f.generation = kFLTolanoAssetGeneration;
    });
    return asset;
}

#define FL_TOLANO_ASSET_GETTER(kind, getter, key)         \
    fl_asset_detail::kind FLTolanoAsset::getter() const { \
        std::lock_guard hold(_lock);                      \
        return _fields.getter;                            \
    }
FL_ASSET_REQUIRED_FIELDS(FL_TOLANO_ASSET_GETTER)
FL_TOLANO_ASSET_GETTER(String, pageProgressionDirection, "pageProgressionDirection")
#undef FL_TOLANO_ASSET_GETTER

FLTolanoAssetFields FLTolanoAsset::fields() const {
    std::lock_guard hold(_lock);
    return _fields;
}

// The mutex is not recursive: the change must write to the fields it is given and not call a
// getter, fields() or update() on the same record.
void FLTolanoAsset::update(const std::function<void(FLTolanoAssetFields&)>& change) {
    std::lock_guard hold(_lock);
    change(_fields);
}

std::string FLTolanoAsset::description() const {
    // One copy under one lock, so the store ID and title belong to the same moment.
    const FLTolanoAssetFields f = fields();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<FLTolanoAsset " + std::string(address) + " storeID=" + f.storeID + " title=\"" + f.title + "\">";
}

void FLTolanoAsset::obRegister(OBRegistry& r) {
    r.def<FLTolanoAsset, OBObject>("FLTolanoAsset")
        .adopts("FLAsset")
        .exposed("pageProgressionDirection", &FLTolanoAsset::pageProgressionDirection);
}
