#pragma once
// Keeps four derived values of the library's books in step with the annotation store: the is-new
// mark (a book is new until it has any annotation, an audiobook until it has been played, a series
// container while one of its local books is new), the reading-progress high-water mark copied from
// the book's global annotation, the next-in-series flag of the volume after the furthest owned one
// once that is read past 80 percent, and the book's own EPUB identifier. It follows saves of both
// stores and ownership changes by itself; recomputations run on a low-priority global queue, each
// with contexts of its own.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DXAnnotationProvider;
class FLLibrary;
class FLLibraryAsset;
class FLLibraryAssetIsNewManager;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBNotification;
class OBRegistry;

class FLLibraryAssetIsNewManagerDelegate {
public:
    virtual ~FLLibraryAssetIsNewManagerDelegate() = default;
    // Whether annotation sync is on.
    virtual bool isSyncingEnabledForIsNewManager(FLLibraryAssetIsNewManager* manager) = 0;
};

class FLLibraryAssetIsNewManager : public OBObject {
public:
    using AssetIDs = std::optional<std::vector<std::string>>;  // none: every book

    // Plain "init": raises, naming the designated initialiser.
    [[noreturn]] static Ref<FLLibraryAssetIsNewManager> make();
    // "initWithLibrary:annotationProvider:"
    static Ref<FLLibraryAssetIsNewManager> initWithLibrary_annotationProvider(FLLibrary* library,
                                                                             DXAnnotationProvider* provider);
    // The app's launch: one background pass sets every book's EPUB identifier, is-new mark and high-water
    // mark (what updateStaleEpubIDs, resetIsNewIfNeeded and the plain start do) in one context and one save.
    static Ref<FLLibraryAssetIsNewManager> launchWithLibrary_annotationProvider(FLLibrary* library,
                                                                               DXAnnotationProvider* provider);
    ~FLLibraryAssetIsNewManager() override;

    // Both return at once; an empty list does nothing.
    void resetIsNewForAssetIDs(AssetIDs assetIDs);
    void resetProgressHighWaterMarkForAssetIDs(AssetIDs assetIDs);
    void resetIsNewIfNeeded() { resetIsNewForAssetIDs(std::nullopt); }
    void resetProgressHighWaterMarkIfNeeded() { resetProgressHighWaterMarkForAssetIDs(std::nullopt); }
    void updateStaleEpubIDs();
    // On the caller's thread; stops after the book that yields `stopEpubID` (when not empty).
    void updateLibraryAssetEpubIDsStoppingAtEpubID(const std::string& stopEpubID);

    void mocDidSave(OBNotification* notification);
    void libraryOwnershipDidChange(OBNotification* notification);

    FLLibrary* library() const noexcept { return _library.get(); }
    DXAnnotationProvider* annotationProvider() const noexcept { return _annotationProvider.get(); }
    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    std::set<std::string> markedAssets() const;
    OBDispatchQueue* markedAssetsQueue() const noexcept { return _markedAssetsQueue.get(); }
    OBDispatchQueue* processEPUBIDQueue() const noexcept { return _processEPUBIDQueue.get(); }
    // Background jobs started and not finished yet (tests wait for none).
    int64_t pendingJobs() const noexcept { return _pending.load(); }

    static void obRegister(OBRegistry&);

private:
    FLLibraryAssetIsNewManager() = default;
    static Ref<FLLibraryAssetIsNewManager> makeObserving(FLLibrary* library, DXAnnotationProvider* provider);
    void startObserving();
    // Runs the job on a low-priority global queue, counted in pendingJobs.
    void inBackground(std::function<void()> job);
    Ref<OBManagedObjectContext> newLibraryContext() const;

    void p_cloudSyncAssets(const std::vector<std::string>& assetIDs);
    // Answers false when it ended early because the program is on its way out; the books not reached
    // keep no value and are looked up by the next pass.
    bool p_processEpubIDForLibraryAssets_stoppingAtEpubID(const std::vector<Ref<FLLibraryAsset>>& assets,
                                                         const std::string& stopEpubID);
    void p_processEpubIDForAssetIDs(const std::vector<std::string>& assetIDs);
    bool _resetNextForSeriesID_inMOC(const std::string& seriesID, OBManagedObjectContext* context);
    void _resetReadingProgressWatermark();
    void resetIsNewNow(const AssetIDs& assetIDs);
    void resetHighWaterMarkNow(const AssetIDs& assetIDs);
    void updateEverythingNow();
    void bumpMissingWatermarks();
    // These change the books in the context and leave the save to the caller.
    void applyIsNew(OBManagedObjectContext* context, const AssetIDs& assetIDs);
    void applyHighWaterMarks(OBManagedObjectContext* context, const AssetIDs& assetIDs);
    bool applyEpubIDs(OBManagedObjectContext* context, const std::string& stopEpubID);
    bool wantsNew(FLLibraryAsset* asset, const std::set<std::string>& annotated);
    void annotationStoreDidSave(const OBDictionary& info);
    void libraryDidSave(OBManagedObjectContext* saving, const OBDictionary& info);

    Ref<FLLibrary> _library;
    Ref<DXAnnotationProvider> _annotationProvider;
    OBWeakDelegate<FLLibraryAssetIsNewManagerDelegate> _delegate;
    std::set<std::string> _markedAssets;
    Ref<OBDispatchQueue> _markedAssetsQueue;
    Ref<OBDispatchQueue> _processEPUBIDQueue;
    std::vector<Ref<OBObject>> _observers;
    std::atomic<int64_t> _pending{0};
};
