#pragma once
// The library model: one library asset per book, merged from what the data
// sources report, kept in an object-graph store across launches. Sources are
// handed over once, ranked; the library sets itself as each one's library and
// fetches them (one- or two-step). Their change callbacks may come from any
// queue: each is read into snapshots at once and merged, in the order it
// came, on the worker context's queue. Named updates run one after another
// on `updatesScheduleQueue`, each with a group that the work it starts joins.
// Screens read the main-queue `uiChildContext` and hear changes through the
// table data sources.

#include "FLLibraryDataSourceProtocol.h"
#include "FLLibraryMerge.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class FLCollectionController;
class FLCollectionProvider;
class FLLibraryAsset;
class FLLibraryTableDataSource;
class OBDispatchGroup;
class OBDispatchQueue;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBNotification;
class OBPredicate;
class OBPersistentStoreCoordinator;
class OBRegistry;
class OBURL;

using FLLibraryUpdateBlock = std::function<void(OBDispatchGroup*)>;
using FLLibraryContextBlock = std::function<void(OBManagedObjectContext*)>;

// Posted (main queue) after the library's assets changed.
inline constexpr std::string_view FLLibraryDidChangeNotification = "FLLibraryDidChangeNotification";
// Posted (main queue, the library as object) when books' merged states change: under
// FLLibraryOwnershipAssetsKey an array of {FLLibraryOwnershipAssetIDKey, FLLibraryOwnershipNewStateKey};
// a book that left the library has state 0. A book that was in the library before names the source it came
// from under FLLibraryOwnershipOldDatasourceKey; a book still in the library names the source it now comes
// from under FLLibraryOwnershipNewDatasourceKey. A book that was in the library before also gives the state it
// had under FLLibraryOwnershipOldStateKey.
inline constexpr std::string_view FLLibraryOwnershipDidChangeNotification = "FLLibraryOwnershipDidChangeNotification";
inline constexpr std::string_view FLLibraryOwnershipAssetsKey = "FLLibraryOwnershipAssetsKey";
inline constexpr std::string_view FLLibraryOwnershipAssetIDKey = "FLLibraryOwnershipAssetIDKey";
inline constexpr std::string_view FLLibraryOwnershipNewStateKey = "FLLibraryOwnershipNewStateKey";
inline constexpr std::string_view FLLibraryOwnershipOldDatasourceKey = "FLLibraryOwnershipOldDatasourceKey";
inline constexpr std::string_view FLLibraryOwnershipNewDatasourceKey = "FLLibraryOwnershipNewDatasourceKey";
inline constexpr std::string_view FLLibraryOwnershipOldStateKey = "FLLibraryOwnershipOldStateKey";
// Posted when the library wants the cloud sync to fetch everything, or to send everything.
inline constexpr std::string_view FLTriggerCloudSyncGetNotification = "FLTriggerCloudSyncGetNotification";
inline constexpr std::string_view FLTriggerCloudSyncSetNotification = "FLTriggerCloudSyncSetNotification";

// The library asset's cloud sync bookkeeping: the service's version and latest change of its records.
inline constexpr const char* kFLLibraryAssetBookmarksServerVersionKey = "bookmarksServerVersion";
inline constexpr const char* kFLLibraryAssetBookmarksServerMaxModificationDateKey = "bookmarksServerMaxModificationDate";
inline constexpr const char* kFLLibraryAssetLocationServerVersionKey = "locationServerVersion";
inline constexpr const char* kFLLibraryAssetLocationServerMaxModificationDateKey = "locationServerMaxModificationDate";
// Posted (main queue) when collections arrived from the cloud.
inline constexpr std::string_view FLCollectionsDidChangeNotification = "FLCollectionsDidChangeNotification";

class FLLibrary : public OBObject {
public:
    // "instantiateLibraryWithDataSources:": a library over the app's store
    // that from now on is the default library; it fetches its sources on the
    // main queue's next turn.
    static Ref<FLLibrary> instantiateLibraryWithDataSources(const std::vector<Ref<OBObject>>& sources);
    static Ref<FLLibrary> defaultLibrary();
    static void setDefaultLibrary(FLLibrary* library);
    // The plain initialisation, over a store file of the caller's choice; null with the error.
    static Ref<FLLibrary> makeWithPersistentStorePath(const std::string& path, Ref<OBError>* outError = nullptr);
    // "<Library>/FLLibrary/FLLibrary-v1.sqlite" of the running program.
    static std::string defaultPersistentStorePath();
    static Ref<OBManagedObjectModel> managedObjectModel();
    ~FLLibrary() override;

    // "sortAndInitializeDataSources:": keeps the sources by rank (lowest first), sets itself as their library.
    void sortAndInitializeDataSources(const std::vector<Ref<OBObject>>& sources);
    std::vector<Ref<OBObject>> dataSources() const;
    Ref<OBObject> dataSourceWithIdentifier(const std::string& identifier) const;
    Ref<OBObject> dataSourceConformingToProtocol(std::string_view protocol) const;

    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    void setImageSource(OBObject* imageSource);
    OBPersistentStoreCoordinator* persistentStoreCoordinator() const { return _coordinator.get(); }

    // --- Fetching -----------------------------------------------------------------------
    // Fetches every enabled source together in one named update "reload"; tells the
    // delegate `initialDataSourceFetchInitiated` on the first. Dispatched.
    void reloadWithCompletion(std::function<void()> completion);
    void reloadDataSource_completion(OBObject* source, std::function<void()> completion);

    // --- Work -----------------------------------------------------------------------------
    // A named update: runs the block with the worker context on the worker's
    // queue, saves, and only then lets the next update start. Dispatched.
    void performNamed_workerQueueBlock(const std::string& name, FLLibraryContextBlock block);
    // Runs later on the worker's queue, in order with the merges.
    void addCustomOperationBlock(std::function<void()> block);
    // "updateLibraryAssetWithID:withLastOpenDate:": a named update stamping the book's last-open date.
    void updateLibraryAssetWithID_withLastOpenDate(const std::string& assetID, OBDate date);
    // Runs with the worker context and waits (never from the worker's queue).
    void performBlockOnWorkerQueueAndWait(const FLLibraryContextBlock& block);
    // "performBackgroundReadOnlyBlock:": runs with a context of its own on a
    // background queue; what it changes is never saved. The AndWait form waits.
    void performBackgroundReadOnlyBlock(FLLibraryContextBlock block);
    void performBackgroundReadOnlyBlockAndWait(const FLLibraryContextBlock& block);
    bool saveManagedObjectContext(OBManagedObjectContext* context);  // dispatched
    OBDispatchQueue* updatesScheduleQueue() const { return _updatesQueue.get(); }
    OBManagedObjectContext* uiChildContext() const { return _ui.get(); }
    OBManagedObjectContext* workerChildContext() const { return _worker.get(); }
    // Observable: updates or merges are pending.
    bool isProcessing() const { return _pending.load() > 0; }

    // --- What sources tell the library (any queue) ------------------------------------------
    void libraryDataSource_addedAssets(OBObject* source, const FLAssetArray& assets);
    void libraryDataSource_addedAsset(OBObject* source, OBObject* asset);
    void libraryDataSource_updatedAssets(OBObject* source, const FLAssetArray& assets);
    void libraryDataSource_removedAssets(OBObject* source, const FLAssetArray& assets);
    void libraryDataSource_removedAsset(OBObject* source, OBObject* asset);
    void libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(OBObject* source,
                                                                         const std::vector<std::string>& assetIDs,
                                                                         const std::vector<std::string>& temporaryIDs);
    void libraryDataSource_updateWithName_block(OBObject* source, const std::string& name, FLLibraryUpdateBlock block);
    void libraryDataSource_reloadInGroup(OBObject* source, OBDispatchGroup* group);
    void libraryDataSource_addedAssets_inGroup(OBObject* source, const FLAssetArray& assets, OBDispatchGroup* group);
    void libraryDataSource_removedAssets_inGroup(OBObject* source, const FLAssetArray& assets, OBDispatchGroup* group);
    void libraryDataSource_notifyBlock_inGroup(OBObject* source, std::function<void()> block, OBDispatchGroup* group);
    void libraryDataSource_removeImagesForAsset(OBObject* source, OBObject* asset);

    // --- Through the sources ------------------------------------------------------------------
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion);
    bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion);
    // Each source deletes its own; the completion hears whether all did.
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion);
    // Hidden books stay in the library, marked "assetIsHidden", over any source's record.
    void setAssetIDs_hidden(const std::vector<std::string>& assetIDs, bool hidden);
    void hideAssetsWithIDs(const std::vector<std::string>& assetIDs) { setAssetIDs_hidden(assetIDs, true); }
    bool canImportURL_options(OBURL* url, const OBDictionary& options);
    // The first source (by rank) that can import the URL takes it; false when none.
    bool importURL_options_completion(OBURL* url, const OBDictionary& options, FLAssetCompletion completion);
    std::vector<std::string> storeIDsForThinnedBooks();
    void managedBooksDidChange();
    // Each source that keeps handed-in documents drops those that waited too long in its inbox.
    void clearAgingDocumentInbox();
    // The books-plist entry of a book's file, from the first metadata provider that has one.
    OBDictionary metadataForAssetAtURL(OBURL* url);
    // "deleteAssetIDs:": removes the library entries of the books with these identifiers (their files stay), in
    // every source that keeps entries.
    void deleteAssetIDs(const OBArray& assetIDs);

    // --- Look-ups -------------------------------------------------------------------------------
    std::vector<Ref<FLLibraryAsset>> libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(
        const std::vector<std::string>& assetIDs, OBManagedObjectContext* context);
    Ref<FLLibraryAsset> libraryAssetWithAssetID_inManagedObjectContext(const std::string& assetID,
                                                                      OBManagedObjectContext* context);
    Ref<FLLibraryAsset> libraryAssetOnMainQueueWithAssetID(const std::string& assetID);
    std::vector<Ref<FLLibraryAsset>> libraryAssetsMatchingPredicate_inManagedObjectContext(const Ref<OBPredicate>& predicate,
                                                                                         OBManagedObjectContext* context);
    // The account identifiers of a book (the library asset itself answers them), on the main queue.
    void assetAccountIdentifiersForAsset_completion(FLLibraryAsset* asset, std::function<void(Ref<OBObject>)> completion);
    std::vector<Ref<FLLibraryAsset>> mostRecentlyOpenedBooks_inManagedObjectContext(uint64_t count,
                                                                                   OBManagedObjectContext* context);
    std::vector<std::string> assetIDsOfStoreAssets();
    std::vector<Ref<FLLibraryAsset>> localSeriesBooksForSeriesID_context(const std::string& seriesID,
                                                                        OBManagedObjectContext* context);
    std::string seriesAuthorForContainerID_context(const std::string& containerID, OBManagedObjectContext* context);
    static Ref<OBPredicate> predicateForAssetIDsTaggedLibraryAssets(const std::vector<std::string>& assetIDs);
    static Ref<OBPredicate> predicateForContainerLibraryAssets();
    // Books the device's search index takes: known, on the device, not hidden.
    static Ref<OBPredicate> predicateForIndexing();
    void countOfSeriesLibraryAssetsWithSeriesID_total_purchased_context(const std::string& seriesID, uint64_t* total,
                                                                       uint64_t* purchased, OBManagedObjectContext* context);

    // --- Migration and collections ----------------------------------------------------------------
    // Once per source: `migrateWithMoc:` on a context of the former book store,
    // which the app provides; without one nothing is marked done.
    void migrateLibraryIfNeeded();
    void setFormerBookStoreContextProvider(std::function<Ref<OBManagedObjectContext>()> provider);
    void cleanupDefaultCollections();
    FLCollectionProvider* collectionProvider() const { return _collectionProvider.get(); }
    FLCollectionController* collectionController() const { return _collectionController.get(); }
    Ref<FLLibraryTableDataSource> dataSourceForTableWithCollectionID_isList_isSeries(const std::string& collectionID,
                                                                                    bool isList, bool isSeries);
    void significantCollectionChange();
    // Collections' sync state: generations and the dirty mark.
    int64_t collectionsClientGeneration() const { return _collectionsClientGeneration; }
    void setCollectionsClientGeneration(int64_t g) { _collectionsClientGeneration = g; }
    OBValue collectionsCloudGeneration() const;
    void setCollectionsCloudGeneration(OBValue generation);
    bool collectionsDirty() const { return _collectionsDirty; }
    void setCollectionsDirty(bool dirty) { _collectionsDirty = dirty; }
    bool isCollectionsCloudDirty() const { return _collectionsDirty; }
    // Collections arrived from the cloud since the screens last looked.
    bool isCollectionsClientDirty() const { return _collectionsClientDirty; }
    void setCollectionsClientDirty(bool dirty) { _collectionsClientDirty = dirty; }
    // The purchase-history status's sync state, kept the same way.
    bool isTolanoStatusCloudDirty() const { return _tolanoStatusDirty; }
    void setTolanoStatusCloudDirty(bool dirty) { _tolanoStatusDirty = dirty; }
    OBValue tolanoStatusCloudGeneration() const;
    void setTolanoStatusCloudGeneration(OBValue generation);

    static void obRegister(OBRegistry&);

protected:
    // For a library of another kind (a test's): made, then its store opened (the plain initialisation).
    FLLibrary();
    bool openStore(const std::string& path, Ref<OBError>* outError);

private:

    struct Update {
        std::string name;
        FLLibraryUpdateBlock block;
    };
    void scheduleUpdate(std::string name, FLLibraryUpdateBlock block);
    void startNextUpdate();
    void beginWork() { _pending.fetch_add(1); }
    void endWork() { _pending.fetch_sub(1); }
    // Runs on the worker's queue, in the group when there is one, and saves after.
    void onWorker(OBDispatchGroup* group, std::function<void(OBManagedObjectContext*)> work,
                  std::function<void()> after = nullptr);
    FLLibraryDataSourceProtocol* knownSource(OBObject* source) const;
    void report(OBObject* source, const FLAssetArray& assets, bool removed, OBDispatchGroup* group);
    // One source's records, read into snapshots (dictionary values, each in one part): its whole answer
    // to a fetch, or what it reported.
    struct SourceSnapshots {
        std::string source;
        std::vector<OBValue> snapshots;
    };
    // Merges the sources' records in turn against one index of the assets, recomputing each touched
    // asset once at the end. `replaceAll`: each is its source's full answer. The snapshots move into
    // the assets' records.
    void mergeSnapshots(OBManagedObjectContext* context, std::vector<SourceSnapshots> answers, bool replaceAll);
    void removeSnapshots(OBManagedObjectContext* context, const std::string& source,
                         const std::vector<OBValue>& snapshots);
    void recompute(FLLibraryAsset* asset, const std::map<std::string, FLLibrarySourceTraits>& traits);
    void registerTable(FLLibraryTableDataSource* table);
    // After a worker save: ownership changes to post and ephemeral books to report.
    void flushWorkerReports(OBManagedObjectContext* context);
    friend class FLLibraryTableDataSource;
    // Fetches the enabled sources together and merges the answers that came in one worker block (one
    // save); a failed fetch is logged and changes nothing. The completion runs after the merge.
    void fetchSources(const std::vector<Ref<OBObject>>& sources, OBDispatchGroup* group, std::function<void()> completion);
    FLLibrarySourceTraits traitsOf(const std::string& source) const;
    std::map<std::string, FLLibrarySourceTraits> allTraits() const;
    void workerDidSave(Ref<OBNotification> notification);
    void impl_reloadWithCompletion(std::function<void()> completion);
    void impl_reloadDataSource_completion(OBObject* source, std::function<void()> completion);
    void impl_performNamed_workerQueueBlock(const std::string& name, FLLibraryContextBlock block);
    bool impl_saveManagedObjectContext(OBManagedObjectContext* context);
    void tellDelegate(std::string_view selector);
    bool delegateAnswers(std::string_view selector, bool otherwise);

    std::string _path;
    Ref<OBPersistentStoreCoordinator> _coordinator;
    Ref<OBManagedObjectContext> _worker;
    Ref<OBManagedObjectContext> _ui;
    Ref<OBDispatchQueue> _updatesQueue;
    Ref<OBDispatchQueue> _readOnlyQueue;
    Ref<OBObject> _saveObserver;
    Ref<FLCollectionProvider> _collectionProvider;
    Ref<FLCollectionController> _collectionController;
    std::function<Ref<OBManagedObjectContext>()> _formerStoreProvider;

    mutable std::mutex _mutex;
    std::vector<Ref<OBObject>> _sources;                 // by rank
    std::map<std::string, FLLibrarySourceTraits> _traits;
    std::deque<Update> _updates;
    bool _updateRunning = false;
    bool _fetchedOnce = false;
    std::vector<Weak<FLLibraryTableDataSource>> _tables;  // main thread
    Weak<OBObject> _delegate;
    Weak<OBObject> _imageSource;
    std::atomic<int64_t> _pending{0};
    int64_t _collectionsClientGeneration = 0;
    OBValue _collectionsCloudGeneration;
    bool _collectionsDirty = false;
    bool _collectionsClientDirty = false;
    bool _tolanoStatusDirty = false;
    OBValue _tolanoStatusCloudGeneration;
    // Worker queue only.
    OBArray _ownershipChanges;
    std::map<std::string, std::vector<std::string>> _redundantEphemeral;
};
