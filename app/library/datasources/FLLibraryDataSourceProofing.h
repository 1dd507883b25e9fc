#pragma once
// The book an author is previewing from the desktop authoring tool. It owns
// the client session with the tool, is the delegate of the book type's
// proofing helper (which picks the files and applies them), and is the
// proofing manager the helpers hash files through. While the book syncs it
// shows as a downloading proof with its progress; its entry goes into the
// proofing-books plist, which keeps it in the library afterwards.

#include "FLLibraryDataSource.h"
#include "FLLibraryDataSourceCapabilities.h"

#include "app/library/datasources/preview/PRClientSession.h"
#include "app/reader/registry/DXProofingHelperDelegate.h"
#include "app/reader/registry/DXProofingMgr.h"

#include <memory>
#include <optional>
#include <vector>

class FLProofingAsset;
class OBDispatchQueue;
class OBRegistry;
class PRAsset;

class FLLibraryDataSourceProofing : public FLLibraryDataSource,
                                    public PRClientSessionDelegate,
                                    public DXProofingHelperDelegate,
                                    public DXProofingMgr {
public:
    using PreRemovalHandler = std::function<void()>;
    // Opens the previewed book once its sync ended, when the helper wants it (the shell's book presenter).
    using OpenHandler = std::function<void(const std::string& assetID, const OBDictionary& options)>;

    static Ref<FLLibraryDataSourceProofing> make();
    ~FLLibraryDataSourceProofing() override;

    // --- FLLibraryDataSource ----------------------------------------------------------------------
    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion completion) override;
    // A previewed book is not deleted here: the delete fails (with no) and the book stays.
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;

    // --- DXProofingMgr ------------------------------------------------------------------------------
    void startSession() override { _proofingSession->startSession(); }
    void stopSession() override { _proofingSession->stopSession(); }
    std::string computeSimpleContentsHashForFileAtPath(const std::string& path) override;

    // --- PRClientSessionDelegate --------------------------------------------------------------------
    void sessionClientDidConnect(PRClientSession*) override {}
    void sessionClientDidDisconnect(PRClientSession*) override {}
    void sessionPinged(PRClientSession*) override {}
    bool sessionSyncWillStart(PRClientSession* session) override;
    void sessionSyncDidStop_reason(PRClientSession* session, int32_t reason) override;
    Ref<PRManifestContainer> session_clientManifestGivenHostManifest_stayAlive(PRClientSession* session,
                                                                               PRManifestContainer* host,
                                                                               std::function<void()> stayAlive) override;
    void session_assetDidSync_withPath(PRClientSession* session, const std::string& assetID, const std::string& path) override;
    void session_assetFailedSync_withPath_errorCode(PRClientSession* session, const std::string& assetID,
                                                    const std::string& path, int32_t code) override;
    void session_assetDidChangeDownloadProgress_withPath_progress(PRClientSession* session, const std::string& assetID,
                                                                 const std::string& path, double progress) override;

    // --- DXProofingHelperDelegate -----------------------------------------------------------------
    // The plug-in's helper of the last sync; none before one.
    OBObject* proofingHelper() const noexcept { return _proofingHelper.get(); }
    bool proofingHelperRequestsSyncCancel(OBObject*) override { return _proofingSession->cancelSyncing() == 0; }
    bool proofingHelperRequestsSyncRestart(OBObject*) override { return _proofingSession->restartSyncing() == 0; }
    bool proofingHelper_requestOpenAssetID_animated(OBObject*, const std::string&, bool) override { return true; }
    std::string proofingHelper_assetIDFromMetadata(OBObject*, const OBDictionary& metadata) override;

    PRClientSession* proofingSession() const { return _proofingSession.get(); }
    Ref<OBObject> plistWriter() const { return _plistWriter.object(); }
    void setPlistWriter(OBObject* writer) { _plistWriter.set(writer); }
    void setDataSourcePreRemovalHandler(PreRemovalHandler handler) { _dataSourcePreRemovalHandler = std::move(handler); }
    void setOpenHandler(OpenHandler handler) { _openHandler = std::move(handler); }
    // The registry the helpers come from (the shared one unless set; tests).
    void setPluginRegistry(OBObject* registry) { _registry = Ref<OBObject>(registry); }
    Ref<FLProofingAsset> proofingAsset();
    double syncProgress() const;

    // How long the open after a sync waits at most for the book's plist entry to be written and listed.
    static constexpr double kOpenWaitSeconds = 10;

    static std::string assetIDFromMetadata(const OBDictionary& metadata);
    static void obRegister(OBRegistry&);

private:
    FLLibraryDataSourceProofing();
    Ref<FLProofingAsset> recordFromMetadata(const OBDictionary& metadata);
    void addAssetToLibraryIfNeeded(const Ref<FLProofingAsset>& record);
    // The book's plist entries written in flight and what waits for them; shared with the writes' completions
    // so a write settles whether or not this source is still there (on the main thread).
    struct PendingEntryWrites {
        int count = 0;
        std::vector<std::function<void()>> waiting;
    };
    void writeFreshEntry(const Ref<FLProofingAsset>& record);
    // Runs `then` on the main thread once the entry writes in flight have completed, or `bound` seconds later
    // at most when a bound is given.
    void afterEntryWrites(std::function<void()> then, std::optional<double> bound);
    void scheduleOpen(const std::string& assetID, const OBDictionary& options);
    void updateProofingProgress();
    void openBook(const std::string& assetID, const OBDictionary& options);
    OBDictionary openOptions() const;
    bool isInsideBundle(const std::string& path, const OBDictionary& metadata) const;

    Ref<PRClientSession> _proofingSession;
    Ref<OBDispatchQueue> _syncQueue;
    OBWeakDelegate<FLLibraryDataSourcePlistWriting> _plistWriter;
    PreRemovalHandler _dataSourcePreRemovalHandler;
    OpenHandler _openHandler;
    Ref<OBObject> _registry;
    // On the main thread.
    bool _addedLibraryAsset = false;
    bool _bundleRootExists = false;
    bool _holdsIdleTimer = false;
    std::shared_ptr<PendingEntryWrites> _entryWrites = std::make_shared<PendingEntryWrites>();
    Ref<OBObject> _proofingHelper;
    std::vector<Ref<PRAsset>> _clientManifest;
    uint64_t _assetSyncCount = 0;
    // On the sync queue.
    std::optional<OBDictionary> _hostManifestMetadata;
    Ref<FLProofingAsset> _proofingAsset;
};
