#pragma once
// The course-material books in the course container of Skyvault as cloud books of the
// library: one record per file Shelvery's course container knows by permlink, named by
// the temporary asset ID the permlink gives. Opening one asks Shelvery to add the book to
// the library; deleting one removes its file from the container. Followed, like the
// cloud-documents source, through a documents observer; nothing is archived: the maps are
// filled from the container at launch (`preWarm`).

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityDocumentsObserverDelegate.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusChangeObserving.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FLUbiquityDocumentsMonitoring;
class OBDispatchQueue;
class OBRegistry;
class VXUbiquityStatusMonitor;

class FLLibraryDataSourceMelodexUVyn : public OBObject,
                                       public FLLibraryDataSourceProtocol,
                                       public VXUbiquityDocumentsObserverDelegate,
                                       public VXUbiquityStatusChangeObserving {
public:
    using Items = VXUbiquityDocumentsObserverDelegate::Items;
    using AddedAssetsNotifyBlock = std::function<void(const std::vector<std::string>& temporaryAssetIDs)>;

    // "initWithUbiquityStatusMonitor:"
    static Ref<FLLibraryDataSourceMelodexUVyn> initWithUbiquityStatusMonitor(Ref<VXUbiquityStatusMonitor> monitor);
    // "preWarm": fills the maps from the container, on the source's queue.
    void preWarm();

    // --- FLLibraryDataSource ------------------------------------------------------------------
    std::string identifier() override { return _identifier; }
    bool isEnabled() override;
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    Ref<FLLibrary> library() override;
    void setLibrary(FLLibrary* library) override;
    bool propagateNilAssetID() override { return true; }
    bool canRedownloadAssets() override { return true; }
    bool canMakeAssetsLocal() override { return true; }
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& temporaryIDs, FLAssetsCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;

    // --- The observer and the monitor ------------------------------------------------------------
    void ubiquityDocumentsObserver_didLoadWithItems(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityDocumentsObserver_itemsDidBecomeAvailable(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityDocumentsObserver_itemsDidBecomeUnavailable(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityDocumentsObserver_itemsDidChange(VXUbiquityDocumentsObserver*, const Items& items) override;
    // Account changes are not handled here.
    void ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>&,
                                                                     const std::optional<OBData>&) override {}

    // Run after each initial load (the shell: the untethered plist source reloads).
    void setReloadCounterpartHandler(std::function<void()> handler);
    // Run with the temporary IDs of books added or opened.
    void setAddedAssetsNotifyBlock(AddedAssetsNotifyBlock block);
    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    // Whether a first query result was handled (tools and tests).
    bool hasLoaded() const noexcept { return _loaded.load(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit FLLibraryDataSourceMelodexUVyn(Ref<VXUbiquityStatusMonitor> monitor);
    void async(std::function<void(FLLibraryDataSourceMelodexUVyn&)> work);
    static std::vector<Ref<OBURL>> urlsOf(const Items& items);

    // On the dispatch queue.
    void dq_initialLoad(const std::vector<Ref<OBURL>>& urls);
    void dq_available(const std::vector<Ref<OBURL>>& urls);
    void dq_unavailable(const std::vector<Ref<OBURL>>& urls);
    void dq_changed(const std::vector<Ref<OBURL>>& urls);
    void dq_enter(const std::string& key, OBURL* url, const std::string& temporaryID, const std::string& permlink);
    void dq_forget(const std::string& key);
    void dq_thumbnailCheck(const std::string& temporaryID, OBURL* url);
    std::string dq_permlinkForTemporaryID(const std::string& temporaryID) const;
    AddedAssetsNotifyBlock addedAssetsNotifyBlock();

    const std::string _identifier;
    std::atomic<int64_t> _rank{0};
    std::atomic<bool> _loaded{false};
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VXUbiquityStatusMonitor> _monitor;
    Ref<FLUbiquityDocumentsMonitoring> _monitoring;

    mutable std::mutex _fieldsLock;
    Weak<FLLibrary> _library;
    std::function<void()> _reloadCounterpartHandler;
    AddedAssetsNotifyBlock _addedAssetsNotifyBlock;

    // On the dispatch queue only; URLs by their key (FLUbiquityURLKey).
    std::map<std::string, Ref<OBURL>> _urlFromTemporaryAssetID;
    std::map<std::string, std::string> _temporaryAssetIDFromURL;
    std::map<std::string, std::string> _permlinkFromURL;
    std::map<std::string, bool> _hasCoverArtFromTemporaryAssetID;
};
