/*
 * Stands between the store's download manager and the book library. News comes in through the two
 * observer callbacks and is handled on the source's own dispatch queue, where the map of records
 * is kept; from there changes go out to the library, the status notifications and the generation
 * handler. User requests take the other way, from an asset ID to its downloads and on to the
 * manager. State that other threads also reach is atomic or has a mutex of its own. The queue, the
 * library and the handlers are separate pieces, so an owner sets rank, cleaner and handlers before
 * the first report arrives.
 */
#pragma once
// The books in the store's download queue, as library assets while they
// download: one record per download of a supported kind that is no document,
// the downloads of one audiobook under one collection record. It keeps each
// record's progress and phase in step with its download, posts each record's
// download status, drops records whose downloads left the queue, carries out
// the user's pause, resume, cancel, restart and toggle, counts the queue's
// changes (its generation), and defers failed downloads until the queue is
// idle, then asks about them in one dialog.

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "FLBookDownloadController.h"
#include "FLLibraryDownloadQueueManager.h"

#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/frameworks/tradewell/VSDownloadManagerObserver.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FLVSDownloadAsset;
class OBDispatchQueue;
class OBNotification;
class OBRegistry;
class VIDialog;
class VSDownload;
class VSDownloadManager;
class VSDownloadQueue;

inline constexpr std::string_view kFLVSDownloadFirstLaunchCleanupKey = "downloadQueueController.firstLaunchCleanupKey";
inline constexpr std::string_view kFLDialogForceDisplayKey = "Folians-Force-Display";
inline constexpr std::string_view kFLDialogForceDisplayValue = "YES";
// Key in a failure dialog's user info for the array of downloads the dialog asks about, so two
// deferred failures give an array of 2. The buttons act on those downloads after the deferred list
// itself has been emptied.
inline constexpr std::string_view kFLDialogDownloadsKey = "OBArray_of_VSDownload";

class FLLibraryDataSourceVSDownload : public OBObject,
                                      public FLLibraryDataSourceProtocol,
                                      public VSDownloadManagerObserver,
                                      public FLLibraryDownloadQueueManager,
                                      public FLBookDownloadController {
public:
    using ReloadCounterpartHandler = std::function<void()>;

    // "initWithSupportedDownloadKinds:"
    static Ref<FLLibraryDataSourceVSDownload> initWithSupportedDownloadKinds(const std::set<std::string>& kinds);
    ~FLLibraryDataSourceVSDownload() override;

    // --- FLLibraryDataSource ----------------------------------------------------------------------
    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width,
                                                            double height, FLCoverCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;
    // Downloads come from the store alone, so the import, update, examine, resolve and prioritize
    // requests are declined. They return false without ever calling the completion; a caller must
    // go by the result and not wait for an answer.
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool resolveLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion) override { return false; }
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    bool canRedownloadAssets() override { return false; }
    bool canMakeAssetsLocal() override { return false; }
    Ref<FLLibrary> library() override;
    void setLibrary(FLLibrary* library) override;
    std::string identifier() override { return std::string(kFLLibraryDataSourceVSDownloadIdentifier); }
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    bool isEnabled() override { return true; }

    // --- FLLibraryDownloadQueueManager ------------------------------------------------------------
    uint64_t downloadQueueGeneration() override;
    // At most once in four hours; the first call always reloads.
    void reloadDownloadQueue() override;
    GenerationChangeHandler generationChangeHandler() override;
    void setGenerationChangeHandler(GenerationChangeHandler handler) override;

    // --- FLBookDownloadController -----------------------------------------------------------------
    void updateDownloadStatus() override;
    // The ID may be that of a single book, of one chapter or of the chapter's collection. For an
    // audiobook any of them reaches the whole group: with chapters 6001 and 6002 in collection
    // 900, pausing "6001" pauses both.
    void pauseDownloadForAssetID(const std::string& assetID) override;
    void resumeDownloadForAssetID(const std::string& assetID) override;
    void cancelDownloadForAssetID(const std::string& assetID) override;
    void restartDownloadForAssetID(const std::string& assetID) override;
    // A paused download is resumed and also moved to the front of the queue; one that is
    // downloading is paused and keeps its place.
    void togglePausedForAssetID_orTemporaryAssetID(const std::string& assetID,
                                                  const std::string& temporaryAssetID) override;
    bool explicitContentRestricted() override;
    // Turning the restriction on cancels the explicit downloads in the queue. Setting it to true
    // again sends no second cancel, and turning it off cancels nothing.
    void setExplicitContentRestricted(bool restricted) override;

    // --- The download manager's news --------------------------------------------------------------
    void downloadManagerDownloadsDidChange(VSDownloadManager* manager) override;
    // Takes only the downloads whose state changed, so a download absent from the list has not
    // left the queue; its record stays.
    void downloadManager_downloadStatesDidChange(VSDownloadManager* manager,
                                                 const std::vector<Ref<VSDownload>>& downloads) override;

    ReloadCounterpartHandler reloadCounterpartHandler();
    // Called once after a report that removed downloads, also when one chapter left and its
    // group's record stayed.
    void setReloadCounterpartHandler(ReloadCounterpartHandler handler);
    // An FLLibraryDataSourcePlistWriting object, held weakly.
    Ref<OBObject> melodexSyncedBooksPlistCleaner();
    // Since the reference is weak, the caller must keep the cleaner alive for as long as removals
    // should clean its plist.
    void setMelodexSyncedBooksPlistCleaner(OBObject* cleaner);

    // The pointer is borrowed: the source owns the queue, so don't keep it beyond the source's
    // life.
    VSDownloadQueue* downloadQueue() const { return _downloadQueue.get(); }
    OBDispatchQueue* dispatchQueue() const { return _dispatchQueue.get(); }
    // Counts downloads, not records: a book, an unnamed book and two chapters of one audiobook
    // give 4 although they make three records. Documents are left out.
    uint64_t computedDownloadQueueCount();
    size_t failedIdentifiersCount() { return p_failedIdentifiersCount(); }

    static void obRegister(OBRegistry&);

private:
    using AssetMap = std::map<std::string, Ref<FLVSDownloadAsset>>;
    // Private, so that instances come from the static maker and are held by Ref from the start.
    explicit FLLibraryDataSourceVSDownload(const std::set<std::string>& kinds);
    void startObserving();
    void firstLaunchCleanup();
    void scheduleIdleQueueCheck();
    void async(std::function<void(FLLibraryDataSourceVSDownload&)> work);
    VSDownloadManager* manager() const;

    // On the source's queue.
    void q_downloadsDidChange(VSDownloadManager* manager);
    void q_statesDidChange(VSDownloadManager* manager, const std::vector<Ref<VSDownload>>& downloads);
    void p_procezuDadorizas(const std::vector<Ref<VSDownload>>& downloads);
    FLAssetArray q_removeStaleKeys(const std::vector<std::string>& keys);
    void q_removeEverything();
    void q_raiseGeneration();
    void p_updateDownloadingAsset_withDownload(FLVSDownloadAsset* asset, VSDownload* download);
    Ref<VSDownload> p_downloadForAssetID_orTemporaryAssetID(std::string assetID, std::string temporaryAssetID);
    void p_performBlockOnAllAssetsForAssetID_block(const std::string& assetID,
                                                   const std::function<void(VSDownload*)>& block);
    void q_cancelGroup(const std::string& assetID);
    void p_prioritizeDownloadForAssetID_orTemporaryAssetID(const std::string& assetID,
                                                           const std::string& temporaryAssetID);
    void _cancelExplicitDownloadIfNeeded(VSDownload* download);
    void cleanPlistThen(const FLAssetArray& removed, std::function<void()> then);
    void callReloadCounterpart();
    void postStatus(const std::string& assetID, int64_t state, double progress, VSDownload* download);

    // Failures and dialogs.
    void p_addFailedIdentifier_download_forError(const std::string& key, VSDownload* download, OBError* error);
    // Decides from the error alone. Store codes 100 and 105, a POSIX connection reset and a
    // missing internet connection wait for the common dialog; code 101 does not and has its
    // download cancelled.
    static bool p_canErrorBeDeferred(OBError* error);
    void p_removeFailedIdentifier(const std::string& key);
    void p_clearAllFailedIdentifiers();
    size_t p_failedIdentifiersCount();
    void p_showFailedIdentifiersAlert();
    void p_showDownloadsFailureDialog(const std::vector<Ref<VSDownload>>& downloads);
    void p_downloadsFailureDialogFinished(OBNotification* notification);
    static bool p_canShowAlertForError(OBError* error);
    void p_showAlertForError_downloadIdentifier_shouldFilterDuplicates(OBError* error, int64_t downloadIdentifier,
                                                                       bool filterDuplicates);
    bool p_addNonCancellableIdentifier(int64_t identifier);
    void p_clearAllNonCancellableIdentifiers();
    void cancelReportingErrors(const std::vector<Ref<VSDownload>>& downloads, int64_t downloadIdentifier);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VSDownloadQueue> _downloadQueue;
    std::atomic<int64_t> _rank{0};

    std::mutex _fieldsLock;  // the handlers, the library, the cleaner, the restriction and the reload time
    // Weak, so the source does not keep its library alive and may find it gone while work is still
    // queued.
    Weak<FLLibrary> _library;
    GenerationChangeHandler _generationChangeHandler;
    ReloadCounterpartHandler _reloadCounterpartHandler;
    Weak<OBObject> _melodexSyncedBooksPlistCleaner;
    bool _explicitContentRestricted = false;
    // Seconds of the last reload that went through. Starting from 0 puts it so far in the past
    // that the first call passes the four-hour limit.
    double _lastDownloadQueueReload = 0;

    // On the source's queue only.
    AssetMap _downloadingAssets;
    // Written there, read anywhere.
    std::atomic<uint64_t> _downloadQueueGeneration{0};
    std::atomic<uint64_t> _computedDownloadQueueCount{0};

    // Reached from the main queue too: each under its own lock.
    std::mutex _failedLock;
    // Strong references keep a failed download usable for the dialog even if the queue has dropped
    // it meanwhile.
    std::map<std::string, Ref<VSDownload>> _failedIdentifiers;
    std::mutex _nonCancellableLock;
    // Downloads whose failed cancel has already shown a dialog, so a second failure stays silent.
    // Emptying the queue forgets them, and the same identifier may then show a dialog again.
    std::set<int64_t> _nonCancellableIdentifiers;
    std::mutex _dialogLock;
    // The key is a bare pointer used for identity and keeps no dialog alive; the value holds the
    // token for as long as the observation is needed.
    std::map<OBObject*, Ref<OBObject>> _dialogObservers;  // dialog → its did-finish token
};
