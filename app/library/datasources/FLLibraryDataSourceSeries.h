#pragma once
// The library's series: a record for every series item and container the
// series manager knows, built afresh on every answer. A book entering the
// library has the manager look up the series of the library's store books;
// what the manager then learns is reported to the library.

#include "FLLibraryDataSource.h"

#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <string>
#include <vector>

class FLCloudSyncManager;
class FLSeriesManager;
class OBManagedObjectContext;
class OBNotification;
class OBRegistry;

class FLLibraryDataSourceSeries : public FLLibraryDataSource {
public:
    // "init": the shared series manager, artwork cache and cloud sync manager. The artwork cache is the
    // books views' "FLSeriesArtworkImageCache", reached by name (it lives above the sources).
    static Ref<FLLibraryDataSourceSeries> make();
    ~FLLibraryDataSourceSeries() override;

    // Tools and tests: a manager, cache or cloud sync manager of their own, set before the first fetch.
    void setSeriesManager(Ref<FLSeriesManager> manager);
    // Any object answering "imageForStoreID:" and "fetchAllImageAssetsIgnoringLocalCache:".
    void setSeriesArtworkImageCache(Ref<OBObject> cache);
    void setCloudSyncManager(Ref<FLCloudSyncManager> manager);

    uint64_t propagateDataProperties() override { return kPropagatedProperties; }
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    bool resolveLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion) override { return false; }
    // The series artwork cache's image for the properties' "storeID", on the source's queue.
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double, double,
                                                            FLCoverCompletion completion) override;
    // The series items, then the containers.
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    // A null in place of each id the manager does not know.
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) override;

    void _ownershipDidChange(OBNotification* notification);
    void _updateSeriesManager();
    void _seriesUpdated(OBNotification* notification);
    FLAssetArray _arrayOfSeriesAssetsFromDavuIDs_insertNullsForMissingAssets(const std::vector<std::string>& davuIDs,
                                                                           bool insertNulls);
    std::vector<std::string> _arrayOfAllSeriesContainerAssetIDs();
    // The most recently opened local book of the series (the lowest in the series among equals), or none.
    Ref<FLLibraryAsset> _latestOpenedLibraryAssetForSeriesID_inMOC(const std::string& seriesID, OBManagedObjectContext* context);

    OBDispatchQueue* dispatchQueue() const { return _dispatchQueue.get(); }
    void setDispatchQueue(Ref<OBDispatchQueue> queue) { _dispatchQueue = std::move(queue); }

    bool isListeningForSeriesUpdates() const { return _listeningForSeriesUpdates; }
    bool isListeningForLibraryUpdates() const { return _listeningForLibraryUpdates; }

    // Title, author, genre, store, description and series fields go to the books of a series.
    static constexpr uint64_t kPropagatedProperties = 126;

    static void obRegister(OBRegistry&);

private:
    FLLibraryDataSourceSeries();
    Ref<FLSeriesManager> seriesManager();
    Ref<FLCloudSyncManager> cloudSyncManager();
    Ref<OBObject> imageCache();
    // Of the ids, those the library holds a book for.
    std::vector<std::string> existingAssetIDsFromAssetIDs(FLLibrary* library, const std::vector<std::string>& assetIDs);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::mutex _collaboratorsLock;  // the three below, made on first use from any queue
    Ref<FLSeriesManager> _seriesManager;
    Ref<OBObject> _imageCache;
    Ref<FLCloudSyncManager> _cloudSyncManager;
    std::mutex _observeLock;
    std::atomic<bool> _listeningForSeriesUpdates{false};
    std::atomic<bool> _listeningForLibraryUpdates{false};
};
