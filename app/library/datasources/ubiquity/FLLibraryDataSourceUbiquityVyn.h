#pragma once
// The books in the books container of Skyvault, moved there from this device or
// another of the account: one record per book file (known by the asset ID its
// extended attributes carry), followed through a documents observer, with download
// and upload progress, and kept in a cache archive so the library lists them at the
// next launch before the cloud answers. Opening a zipped book unpacks it into a
// bounded cache of copies; local books move into the container through this source.
//
// Every map lives on the dispatch queue; public operations and observer callbacks hop
// onto it. The synchronous ones (the query-handling observers, the metadata provider,
// the archive read at set-up) must not be called from that queue.

#include "FLUbiquityAsset.h"
#include "FLUbiquityFileNames.h"

#include "app/library/cloudbooks/FLUbiquitousBooksHosting.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/fllibrary/FLExtractFileOperation.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityDocumentsObserverDelegate.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusChangeObserving.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FLUbiquityDocumentsMonitoring;
class FLUbiquityExtractOperationAttributes;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBOperationQueue;
class OBRegistry;
class VXUbiquityDocumentsObserver;
class VXUbiquityItem;
class VXUbiquityStatusMonitor;

inline constexpr std::string_view kFLLibraryDataSourceUbiquityArchiveName = "FLLibraryDataSourceUbiquityVyn";
inline constexpr uint64_t kFLLibraryDataSourceUbiquityArchiveVersion = 4;
// What a launch reads of the archive at most.
inline constexpr uint64_t kFLLibraryDataSourceUbiquityArchiveMaximumBytes = uint64_t(16) << 20;
// The unzipped copies together stay under this, but for the copy just made.
inline constexpr uint64_t kFLLibraryDataSourceUbiquityUnzippedCacheLimit = 52428800;
// The longest asset ID taken from an archive or a file's attribute.
inline constexpr size_t kFLLibraryDataSourceUbiquityMaximumAssetIDBytes = 4096;

class FLLibraryDataSourceUbiquityVyn : public OBObject,
                                       public FLLibraryDataSourceProtocol,
                                       public FLAssetMetadataProvider,
                                       public FLUbiquitousBooksHosting,
                                       public FLExtractFileOperationDelegate,
                                       public VXUbiquityDocumentsObserverDelegate,
                                       public VXUbiquityStatusChangeObserving {
public:
    using Items = VXUbiquityDocumentsObserverDelegate::Items;
    // The system trace events of the launch's fetches and of the first query result (their codes).
    static constexpr uint32_t kTraceClass = 0x2B, kTraceSubclass = 0x3C;
    enum TraceCode : uint32_t {
        TraceFetchAssetIDsBegin = 0,
        TraceFetchAssetIDsEnd = 1,
        TraceFetchAssetsBegin = 2,
        TraceFetchAssetsEnd = 3,
        TraceFetchAssetsCompletionBegin = 4,
        TraceFetchAssetsCompletionEnd = 5,
        TraceInitialLoadBegin = 6,
        TraceInitialLoadEnd = 7,
    };
    // Asset IDs of books moved into the container, and the block to call when their plist entries went.
    using MadeUbiquitousNotifyBlock = std::function<void(const std::vector<std::string>& assetIDs, std::function<void()> done)>;

    // "initWithUbiquityStatusMonitor:assetMetadataCache:": the cache (an FLAssetMetadataCaching) is held weakly.
    static Ref<FLLibraryDataSourceUbiquityVyn> initWithUbiquityStatusMonitor_assetMetadataCache(
        Ref<VXUbiquityStatusMonitor> monitor, OBObject* assetMetadataCache);
    ~FLLibraryDataSourceUbiquityVyn() override;

    // "mapUbiquityMetadataToPlistMetadata:": the file's metadata as a books-plist entry; none when empty.
    static std::optional<OBDictionary> mapUbiquityMetadataToPlistMetadata(const std::optional<OBDictionary>& metadata);

    // --- FLLibraryDataSource ------------------------------------------------------------------
    std::string identifier() override;
    bool isEnabled() override;
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    Ref<FLLibrary> library() override;
    void setLibrary(FLLibrary* library) override;
    uint64_t propagateDataProperties() override { return uint64_t(1) << 13; }
    bool canRedownloadAssets() override { return true; }
    bool canMakeAssetsLocal() override { return true; }
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs, FLAssetsCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    // Completes with whether the title reached the cloud file.
    void updateAsset_userEditedTitle_completion(FLLibraryAsset* asset, const std::string& title,
                                                FLSuccessCompletion completion) override;
    bool resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;

    // --- FLAssetMetadataProvider --------------------------------------------------------------
    bool isThinnedFromAssetID(const std::string&) override { return false; }
    std::vector<std::string> storeIDsForThinnedBooks() override { return {}; }
    OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string&) override { return {}; }
    OBValue plistEntryAsDictionaryFromAssetID_path(const std::string& assetID, const std::string& path) override;

    // --- FLUbiquitousBooksHosting --------------------------------------------------------------
    void makdEdoraUbiquitous_completion(const OBArray& records, RecordsCompletion completion) override;
    void fetchAllUbiquitousBooksWithCompletion(RecordsCompletion completion) override;

    // --- The documents observer, the status monitor and extractions -----------------------------
    void ubiquityDocumentsObserver_didLoadWithItems(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityDocumentsObserver_itemsDidBecomeAvailable(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityDocumentsObserver_itemsDidBecomeUnavailable(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityDocumentsObserver_itemsDidChange(VXUbiquityDocumentsObserver*, const Items& items) override;
    void ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>& newIdentity,
                                                                     const std::optional<OBData>& oldIdentity) override;
    void extractOperationDidFinish(FLExtractFileOperation* operation) override;
    void extractOperation_didFailWithError(FLExtractFileOperation* operation, OBError* error) override;
    void extractOperationDidUpdateProgress(FLExtractFileOperation*) override {}

    // --- Properties -------------------------------------------------------------------------
    // An FLUbiquitousBooksUploadReporting object (held strongly).
    void setUploadReporter(OBObject* reporter);
    void setMadeUbiquitousNotifyBlock(MadeUbiquitousNotifyBlock block);
    // Told (FLUbiquitousMetadataQueryHandlingObserver) once the first query result was handled; held weakly.
    void addMetadataQueryHandlingObserver(OBObject* observer);
    void removeMetadataQueryHandlingObserver(OBObject* observer);
    bool handledInitialMetadataQuery();
    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    VXUbiquityStatusMonitor* ubiquityStatusMonitor() const noexcept { return _monitor.get(); }
    // The folder "unzipped-books" in "FLLibraryDataSourceUbiquityVyn" of the user's caches folder.
    const Ref<OBURL>& unzippedCounterpartCacheURL() const noexcept { return _unzippedCounterpartCacheURL; }
    // The archive file in the user's documents folder.
    static std::string archivePath();
    // Whether extractions or metadata saves are still under way (for tools and tests).
    bool isBusy() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FLLibraryDataSourceUbiquityVyn(Ref<VXUbiquityStatusMonitor> monitor, OBObject* cache);
    void async(std::function<void(FLLibraryDataSourceUbiquityVyn&)> work);

    // --- On the dispatch queue ------------------------------------------------------------------
    void dq_readArchive();
    void dq_persistInfoToDisk();
    void dq_clearAllCachesAndPersistentInfoFromDisk();
    void dq_setUbiquityDocumentMonitoringEnabled(bool enabled);
    void dq_initialLoad(const Items& items);
    void dq_itemsDidBecomeAvailable(const Items& items, bool persist);
    void dq_itemsDidBecomeUnavailable(const std::vector<Ref<OBURL>>& urls, bool persist);
    void dq_itemsDidChange(const Items& items, bool persist);
    void dq_reportProgressWithItems(const Items& items);
    Ref<FLUbiquityAsset> dq_updateOrInsertCacheEntryWithURL(OBURL* url, const std::string& assetID, bool downloaded,
                                                            const std::optional<OBDictionary>& metadata);
    bool dq_updateThumbnailIfNeededForAssetID(const std::string& assetID, OBURL* url);
    void dq_updateUbiquityAssetID(const std::string& assetID, const std::optional<OBDictionary>& metadata);
    void dq_uncacheURLForAssetID(const std::string& assetID);
    void dq_removeCounterpartForAssetID(const std::string& assetID);
    void dq_purgeUnzippedBooksCacheIfNeededExceptURL(const OBURL* kept);
    void dq_loadCounterpartInfo();
    void dq_resolve(const std::string& assetID, FLAssetCompletion completion);
    void dq_finishExtraction(const FLUbiquityExtractOperationAttributes& attributes);
    std::vector<Ref<OBObject>> dq_addLocalAssetsForURLs(const std::vector<Ref<OBURL>>& urls);
    Ref<OBObject> dq_recordOrNull(const std::string& assetID) const;
    static void trace(uint32_t code);
    std::string dq_assetIDForURL(const OBURL* url) const;
    void postStatuses(const std::vector<Ref<OBObject>>& statuses);
    // The books container's documents folder; none without an engine.
    std::optional<std::string> documentsFolder() const;
    std::string unzippedFolder() const { return FLUbiquityURLKey(_unzippedCounterpartCacheURL.get()); }

    // --- Moving books in (on the move queue) ------------------------------------------------------
    Ref<OBURL> p_moveToUbiquityItemAtURL_preferredFileNameWithoutPathExtension(OBURL* url, const std::string& name);
    void moveBooks(const OBArray& records, OBManagedObjectContext* context, RecordsCompletion completion);

    const std::string _identifier;
    std::atomic<int64_t> _rank{0};
    Ref<OBDispatchQueue> _dispatchQueue, _updateAssetMetadataQueue, _movdEdoraToUbiquitySerialQueue;
    Ref<OBOperationQueue> _uncompressQueue;
    Ref<VXUbiquityStatusMonitor> _monitor;
    Ref<OBURL> _unzippedCounterpartCacheURL;
    std::atomic<int> _pendingMetadataSaves{0};

    mutable std::mutex _fieldsLock;  // the library, the reporter, the notify block and the cache
    Weak<FLLibrary> _library;
    Ref<OBObject> _uploadReporter;
    MadeUbiquitousNotifyBlock _madeUbiquitousNotifyBlock;
    Weak<OBObject> _assetMetadataCache;

    Ref<FLUbiquityDocumentsMonitoring> _monitoring;

    // On the dispatch queue only.
    std::map<std::string, Ref<OBURL>> _urlFromAssetID;
    std::map<std::string, Ref<OBURL>> _counterpartURLFromAssetID;
    std::map<std::string, std::string> _assetIDFromURL;  // by the URL's absolute string
    std::map<std::string, Ref<FLUbiquityAsset>> _assetFromAssetID;
    std::map<std::string, bool> _hasCoverArtFromAssetID;
    std::map<std::string, OBDate> _insertionDateFromAssetID;
    std::set<std::string> _uploadingAssetIDs, _downloadingAssetIDs;
    std::vector<Weak<OBObject>> _metadataQueryHandlingObservers;
    bool _handledInitialMetadataQuery = false;
};
