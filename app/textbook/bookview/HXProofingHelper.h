#pragma once
// The textbook's side of one author preview: the library's preview data source
// forwards every step of a desktop sync to it. It asks for the host's files
// (only plain paths inside the book's folder), counts those that arrive, has
// the book opened as soon as its cover (else its first file) is there, removes
// files of an earlier preview that the new one no longer lists, keeps the
// status the preview's book view follows, and warns when the connection stalls
// for 30 seconds. The host's metadata and manifest come from the desktop, so
// they are checked before any path is built from them. Main thread.

#include "app/reader/registry/DXProofingHelper.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class HXAsset;
class OBRegistry;
class OBTimer;
class OBURL;
class UXAlertController;

class HXProofingHelper : public OBObject, public DXProofingHelper {
public:
    enum Status : int64_t { NotStarted = 0, Syncing = 1, Complete = 2, Failed = 3, Incomplete = 4, Cancelled = 5 };
    enum StopReason : int32_t { StopNormal = 0, StopCancelled = 1, StopFailed = 2 };
    static constexpr double kStallInterval = 30;
    static constexpr size_t kKeepAliveEvery = 500;
    // Most files one manifest may list.
    static constexpr size_t kMaximumManifestEntries = 100000;
    static constexpr int64_t kPageIndexNotFound = INT64_MAX;

    static Ref<HXProofingHelper> makeWithMetadata(const OBDictionary& metadata);  // "initWithMetadata:"
    ~HXProofingHelper() override;

    // A folder name of one plain component, and a manifest path inside that folder ("/Book/a/b.xml").
    static bool isPlainName(const std::string& name);
    static bool isPathInsideBundle(const std::string& path, const std::string& bundle);

    // DXProofingHelper.
    bool syncWillStartWithDestRootPath(const std::string& path) override;
    OBValue clientManifestGivenHostManifestContainer_stayAlive(OBObject* hostManifest, std::function<void()> stayAlive) override;
    OBValue clientManifestGivenHostManifestContainer(OBObject* hostManifest) {
        return clientManifestGivenHostManifestContainer_stayAlive(hostManifest, {});
    }
    void assetDidSync_withPath_progress(OBObject* asset, const std::string& path, float progress) override;
    void assetFailedSync_withPath_progress(OBObject* asset, const std::string& path, float progress) override;
    void assetDidChangeDownloadProgress_withPath_downloadProgress(OBObject*, const std::string&, float) override;
    void syncDidStopWithReason(int32_t reason) override;
    Ref<OBObject> delegate() override { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) override { _delegate = Weak<OBObject>(delegate); }
    OBDictionary bookOpenOptions() override;
    bool wantsAutoOpenAfterSync() override { return true; }
    void cancel();

    // The preview.
    OBObject* progressDelegate() const { return _progressDelegate.lock().get(); }
    void setProgressDelegate(OBObject* delegate) { _progressDelegate = Weak<OBObject>(delegate); }
    int64_t status() const noexcept { return _status; }
    const OBDictionary& hostManifestMetadata() const noexcept { return _hostManifestMetadata; }
    void setHostManifestMetadata(OBDictionary metadata) { _hostManifestMetadata = std::move(metadata); }
    const std::vector<std::string>& clientManifest() const noexcept { return _clientManifest; }
    const std::string& dstRootPath() const noexcept { return _dstRootPath; }
    void setDstRootPath(std::string path) { _dstRootPath = std::move(path); }
    const std::string& coverImagePath() const noexcept { return _coverImagePath; }
    int64_t pageIndex() const noexcept { return _pageIndex; }
    const std::string& chapterGUID() const noexcept { return _chapterGUID; }
    int32_t orientationLock() const noexcept { return _orientationLock; }
    UXAlertController* alertController() const noexcept { return _alertController.get(); }
    OBTimer* stalledConnectionTimer() const noexcept { return _stalledConnectionTimer.get(); }
    bool haveOpenedBook() const noexcept { return _haveOpenedBook; }
    uint64_t syncedAssetCount() const noexcept { return _syncedAssetCount; }

    HXAsset* asset();       // "asset": made once both the root and the metadata are known
    std::string assetID();  // "assetID": the delegate's for the metadata
    OBValue helperMetadataForKey(const std::string& key);
    Ref<OBURL> embeddedArtURL();
    bool isLandscapePreview(const std::string& path) const;
    bool isCoverImagePath(const std::string& path) const;

    static void obRegister(OBRegistry&);

private:
    HXProofingHelper() = default;
    std::string metadataString(const char* key) const;
    std::string bundleName() const;  // "BundleName" when it is a plain name, else empty (reported)
    void readMetadataFields();
    void collectManifest(OBObject* host, const std::function<void()>& stayAlive);
    size_t distinctManifestCount() const;
    void setStatus(int64_t status);
    void removeUnneededFiles();
    void clearCurrentProofUnlessOpened(int32_t reason);
    void p_requestBookOpen();
    void restartStallTimer();
    void stopStallTimer();
    void stallTimerFired();
    void dismissAlert();
    void showStallAlert();

    Ref<HXAsset> mAsset;
    Weak<OBObject> _delegate;
    Weak<OBObject> _progressDelegate;
    int64_t _status = NotStarted;
    OBDictionary _hostManifestMetadata;
    std::vector<std::string> _clientManifest;
    std::string _dstRootPath;
    std::string _landscapePreviewPath;
    std::string _coverImagePath;
    int64_t _pageIndex = kPageIndexNotFound;
    std::string _chapterGUID;
    uint64_t _syncedAssetCount = 0;
    bool _haveOpenedBook = false;
    bool _openBookFailed = false;
    Ref<OBTimer> _stalledConnectionTimer;
    bool _preexistingDirectory = false;
    int32_t _orientationLock = 3;
    Ref<UXAlertController> _alertController;
};
