/*
 * Keeps a list of TFLAsset records for a library and answers fetches while the list may change.
 * Creation fills the list through virtual calls, so a subclass only states its own rank and count.
 * Each access to the list takes _assetsLock, and lookups work on a copy, so no completion runs
 * with the lock held. Additions and removals run in a block handed to the library, which is then
 * told of them in that block's group.
 */
#include "app/devtools/testing/TFLLibraryDataSource.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

#include <algorithm>

OB_REGISTERS(TFLLibraryDataSource);

namespace {

// Each fetch creates a new queue under this one label, so two fetches are not ordered against each
// other.
constexpr const char* kQueueLabel = "com.orivane.TFLLibraryDataSource";

FLAssetArray asRecords(const std::vector<Ref<TFLAsset>>& assets) { return FLAssetArray(assets.begin(), assets.end()); }

}  // namespace

// makeSource calls this once the constructor has finished, so defaultRank(), assetCount() and the
// class name are already the subclass's. From the base constructor the same calls would reach the
// base versions.
void TFLLibraryDataSource::setUpRecords() {
    setRank(defaultRank());
    std::vector<Ref<TFLAsset>> made = createAssets_seed(assetCount(), 0);
    std::lock_guard hold(_assetsLock);
    _assets = std::move(made);
}

std::string TFLLibraryDataSource::identifier() { return obClass()->name(); }

std::vector<Ref<TFLAsset>> TFLLibraryDataSource::createAssets_seed(uint64_t count, uint64_t first) {
    std::vector<Ref<TFLAsset>> made;
    made.reserve(count);
    const std::string source = identifier();
    // Count 2 from first 7 gives seeds 7 and 8, whose asset IDs are "8" and "9".
    for (uint64_t i = 0; i < count; ++i) made.push_back(TFLAsset::makeWithDataSourceIdentifier_seed(source, int64_t(first + i)));
    return made;
}

std::vector<Ref<TFLAsset>> TFLLibraryDataSource::assets() const {
    std::lock_guard hold(_assetsLock);
    return _assets;
}

void TFLLibraryDataSource::setAssets(std::vector<Ref<TFLAsset>> assets) {
    std::lock_guard hold(_assetsLock);
    _assets = std::move(assets);
}

// A null completion starts no work. The block holds the source and its queue by Ref, so both last
// until it has run.
void TFLLibraryDataSource::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    if (!completion) return;
    Ref<TFLLibraryDataSource> self(this);
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate(kQueueLabel);
    obDispatchAsync(queue.get(), [queue, self, completion = std::move(completion)] {
        std::vector<std::string> ids;
        for (const Ref<TFLAsset>& asset : self->assets()) ids.push_back(asset->assetID());
        completion(ids, nullptr);
    });
}

void TFLLibraryDataSource::fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) {
    if (!completion) return;
    Ref<TFLLibraryDataSource> self(this);
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate(kQueueLabel);
    obDispatchAsync(queue.get(), [queue, self, assetIDs, completion = std::move(completion)] {
        // The null marker where no record has the identifier; a later record replaces an earlier one.
        FLAssetArray found(assetIDs.size());
        for (const Ref<TFLAsset>& asset : self->assets()) {
            // The search stops at the first match, so an ID asked for twice fills only its first
            // position. Asking ten records for "3", "99", "1" gives 3, null, 1.
            const auto at = std::find(assetIDs.begin(), assetIDs.end(), asset->assetID());
            if (at != assetIDs.end()) found[size_t(at - assetIDs.begin())] = asset;
        }
        completion(found, nullptr);
    });
}

// Answers on the caller's thread before returning, with a null record and a null error when asset
// is null or nothing matches. The first match wins here, while the fetch by IDs keeps the last.
void TFLLibraryDataSource::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    if (!completion) return;
    Ref<OBObject> found;
    if (asset) {
        const std::string wanted = asset->assetID();
        for (const Ref<TFLAsset>& record : assets())
            if (record->assetID() == wanted) {
                found = record;
                break;
            }
    }
    completion(found, nullptr);
}

// Without a library the call does nothing, and the list stays as it was.
void TFLLibraryDataSource::addAssets(const std::vector<Ref<TFLAsset>>& added) {
    Ref<FLLibrary> owner = library();
    if (!owner) return;
    Ref<TFLLibraryDataSource> self(this);
    owner->libraryDataSource_updateWithName_block(this, "addAssets", [self, added](OBDispatchGroup* group) {
        {
            // The lock ends with this scope, before the library is told: a call back into assets()
            // from there would block on the same mutex.
            std::lock_guard hold(self->_assetsLock);
            self->_assets.insert(self->_assets.end(), added.begin(), added.end());
        }
        // The library is looked up again when the block runs; if it is gone by then, the list
        // keeps the change and no notice is sent.
        if (Ref<FLLibrary> library = self->library()) library->libraryDataSource_addedAssets_inGroup(self.get(), asRecords(added), group);
    });
}

void TFLLibraryDataSource::removeAssets(const std::vector<Ref<TFLAsset>>& removed) {
    Ref<FLLibrary> owner = library();
    if (!owner) return;
    Ref<TFLLibraryDataSource> self(this);
    owner->libraryDataSource_updateWithName_block(this, "removeAssets", [self, removed](OBDispatchGroup* group) {
        {
            std::lock_guard hold(self->_assetsLock);
            // Compares the references, not the asset IDs, so a separate record made with an equal
            // ID stays.
            std::erase_if(self->_assets, [&](const Ref<TFLAsset>& a) { return std::find(removed.begin(), removed.end(), a) != removed.end(); });
        }
        if (Ref<FLLibrary> library = self->library()) library->libraryDataSource_removedAssets_inGroup(self.get(), asRecords(removed), group);
    });
}

void TFLLibraryDataSource::obRegister(OBRegistry& r) {
    using C = TFLLibraryDataSource;
    r.def<C, FLLibraryDataSource>("TFLLibraryDataSource")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("defaultRank", &C::defaultRank)
        .exposed("assetCount", &C::assetCount)
        .exposed("createAssets:seed:", &C::createAssets_seed)
        .exposed("addAssets:", &C::addAssets)
        .exposed("removeAssets:", &C::removeAssets)
        .property("assets", &C::assets, &C::setAssets)
        .property("canRedownloadAssets", &C::canRedownloadAssets, &C::setCanRedownloadAssets)
        .exposed("canMakeAssetsLocal", &C::canMakeAssetsLocal)
        .exposed("fetchAssetIDsWithCompletion:", &C::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &C::fetchAssetsWithIDs_completion)
        .exposed("assetForLibraryAsset:completion:", &C::assetForLibraryAsset_completion);
}
