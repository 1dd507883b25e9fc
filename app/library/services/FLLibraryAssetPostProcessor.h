#pragma once
// Gives the store books of the library that still lack it the store's explicit-content flag
// ("isExplicit"), from the product profiles of the publishing service: at launch and whenever a
// book newly enters the library. A store book is asked for at most once a process run unless its
// request fails.

#include "platform/core/OBObject.h"

#include <atomic>
#include <set>
#include <string>
#include <vector>

class DXUserPublishing;
class FLLibrary;
class FLLibraryAsset;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBNotification;
class OBRegistry;

class FLLibraryAssetPostProcessor : public OBObject {
public:
    // "initWithLibrary:": over the shared publishing service.
    static Ref<FLLibraryAssetPostProcessor> initWithLibrary(FLLibrary* library);
    static Ref<FLLibraryAssetPostProcessor> initWithLibrary_userPublishing(FLLibrary* library, DXUserPublishing* publishing);
    ~FLLibraryAssetPostProcessor() override;

    void performPostProcessing();
    // A pass when a change entry has no previous data source, that is when a book newly entered the library.
    void ownershipDidChange(OBNotification* notification);

    FLLibrary* library() const noexcept { return _library.get(); }
    OBDispatchQueue* queue() const noexcept { return _queue.get(); }
    // The store IDs asked for (or answered) in this run.
    std::set<std::string> qDownloadingStoreIDs() const;
    // Passes started and not finished yet (tests wait for none).
    int64_t pendingPasses() const noexcept { return _pending.load(); }

    static void obRegister(OBRegistry&);

private:
    FLLibraryAssetPostProcessor() = default;
    void _postProcess();
    std::vector<Ref<FLLibraryAsset>> _libraryAssetsForPostProcessingInManagedObjectContext(OBManagedObjectContext* context);

    Ref<FLLibrary> _library;
    Ref<DXUserPublishing> _publishing;
    Ref<OBDispatchQueue> _queue;
    std::set<std::string> _qDownloadingStoreIDs;  // on the queue
    Ref<OBObject> _observer;
    std::atomic<int64_t> _pending{0};
};
