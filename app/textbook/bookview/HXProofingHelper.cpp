#include "app/textbook/bookview/HXProofingHelper.h"

#include "app/reader/registry/DXProofingHelperDelegate.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

#include <filesystem>
#include <set>
#include <system_error>

OB_REGISTERS(HXProofingHelper);

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "Classes/HXProofingHelper";

HXOrivanePubAssetPlugin* plugin() { return HXOrivanePubAssetPlugin::sharedPlugin(); }

template <class... A>
void tellProgress(OBObject* target, const char* selector, A... args) {
    const OBSel sel = obSel(selector);
    if (target && obRespondsToSelector(target, sel)) obSend<void>(target, sel, args...);
}

}  // namespace

Ref<HXProofingHelper> HXProofingHelper::makeWithMetadata(const OBDictionary& metadata) {
    Ref<HXProofingHelper> helper = adopt(new HXProofingHelper());
    helper->_hostManifestMetadata = metadata;
    return helper;
}

HXProofingHelper::~HXProofingHelper() {
    stopStallTimer();
    dismissAlert();
}

bool HXProofingHelper::isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// "/Book/a/b.xml": under the folder, every step a plain name.
bool HXProofingHelper::isPathInsideBundle(const std::string& path, const std::string& bundle) {
    const std::string prefix = "/" + bundle + "/";
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return false;
    size_t start = prefix.size();
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (!isPlainName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

std::string HXProofingHelper::metadataString(const char* key) const {
    const OBValue v = _hostManifestMetadata[key];
    return v.isString() ? v.string() : std::string();
}

std::string HXProofingHelper::bundleName() const {
    const std::string name = metadataString("BundleName");
    if (name.empty()) {
        RVU_ASSERT_FAILURE(kSource, "No bundleName given in metadata");
        return {};
    }
    if (!isPlainName(name)) {
        RVU_ASSERT_FAILURE(kSource, "Refusing the bundle name %s: not one folder under the proofing folder", name.c_str());
        return {};
    }
    return name;
}

// Sync start.

bool HXProofingHelper::syncWillStartWithDestRootPath(const std::string& path) {
    _haveOpenedBook = false;
    _dstRootPath = path;
    _syncedAssetCount = 0;
    if (plugin()->currentProof()) RVU_ASSERT_FAILURE(kSource, "Last Proof didn't complete");
    plugin()->setCurrentProof(Ref<OBObject>(this));
    _status = Syncing;
    restartStallTimer();
    return true;
}

// The client manifest.

OBValue HXProofingHelper::clientManifestGivenHostManifestContainer_stayAlive(OBObject* host, std::function<void()> stayAlive) {
    if (stayAlive) stayAlive();
    const OBValue metadata = obValueForKey(host, "metadata");
    _hostManifestMetadata = metadata.isDictionary() ? metadata.dictionary() : OBDictionary();
    const std::string bundle = bundleName();
    if (bundle.empty()) return {};
    std::error_code error;
    _preexistingDirectory = _dstRootPath.empty() || fs::exists(fs::path(_dstRootPath) / bundle, error);
    readMetadataFields();
    collectManifest(host, stayAlive);
    OBArray paths;
    paths.reserve(_clientManifest.size());
    for (const std::string& p : _clientManifest) paths.emplace_back(p);
    return OBValue(std::move(paths));
}

void HXProofingHelper::readMetadataFields() {
    _landscapePreviewPath = metadataString("Landscape Preview Path");
    _coverImagePath = metadataString("CoverImage");
    const OBValue page = _hostManifestMetadata["Page Index"];
    _pageIndex = page.isNumber() ? page.longLongValue() : kPageIndexNotFound;
    _chapterGUID = metadataString("Chapter GUID");
    const OBValue orientation = _hostManifestMetadata["Supported Orientation"];
    const int64_t o = orientation.isNumber() ? orientation.longLongValue() : 0;
    _orientationLock = o == 4 ? 1 : o == 2 ? 2 : 3;
}

// Every path in order; a path outside the book's folder is never asked for (the sync would write it there).
void HXProofingHelper::collectManifest(OBObject* host, const std::function<void()>& stayAlive) {
    const OBValue entries = obValueForKey(host, "manifest");
    const OBArray& list = entries.isArray() ? entries.array() : OBArray();
    _clientManifest.clear();
    if (list.size() > kMaximumManifestEntries) {
        RVU_ASSERT_FAILURE(kSource, "Refusing a manifest of %zu files", list.size());
        return;
    }
    const std::string bundle = metadataString("BundleName");
    _clientManifest.reserve(list.size());
    size_t seen = 0;
    for (const OBValue& entry : list) {
        const OBValue path = obValueForKey(entry, "path");
        if (path.isString() && isPathInsideBundle(path.string(), bundle)) _clientManifest.push_back(path.string());
        else RVU_ASSERT_FAILURE(kSource, "Skipping a manifest path outside the book: %s", path.isString() ? path.string().c_str() : "(none)");
        if (++seen % kKeepAliveEvery == 0 && stayAlive) stayAlive();
    }
}

size_t HXProofingHelper::distinctManifestCount() const {
    return std::set<std::string>(_clientManifest.begin(), _clientManifest.end()).size();
}

// Files arriving.

void HXProofingHelper::assetDidSync_withPath_progress(OBObject* asset, const std::string& path, float progress) {
    restartStallTimer();
    dismissAlert();
    ++_syncedAssetCount;
    tellProgress(progressDelegate(), "proofingHelper:didSyncAsset:withPath:progress:", static_cast<OBObject*>(this), asset, path,
                 double(progress));
    if (!_haveOpenedBook && (_coverImagePath.empty() || isCoverImagePath(path))) p_requestBookOpen();
}

void HXProofingHelper::assetFailedSync_withPath_progress(OBObject* asset, const std::string& path, float progress) {
    restartStallTimer();
    dismissAlert();
    tellProgress(progressDelegate(), "proofingHelper:didFailAsset:withPath:progress:", static_cast<OBObject*>(this), asset, path,
                 double(progress));
}

void HXProofingHelper::assetDidChangeDownloadProgress_withPath_downloadProgress(OBObject*, const std::string&, float) {
    restartStallTimer();
}

// Sync stop.

void HXProofingHelper::syncDidStopWithReason(int32_t reason) {
    Ref<HXProofingHelper> keep(this);
    stopStallTimer();
    dismissAlert();
    if (reason == StopCancelled) setStatus(Cancelled);
    else if (reason != StopNormal) setStatus(Failed);
    else {
        removeUnneededFiles();
        if (_syncedAssetCount < distinctManifestCount()) setStatus(Incomplete);
        else {
            setStatus(Complete);
            p_requestBookOpen();
        }
    }
    clearCurrentProofUnlessOpened(reason);
}

void HXProofingHelper::setStatus(int64_t status) {
    if (status == _status) return;
    _status = status;
    tellProgress(progressDelegate(), "proofingHelper:changedStatus:", static_cast<OBObject*>(this), status);
}

void HXProofingHelper::clearCurrentProofUnlessOpened(int32_t reason) {
    Ref<OBObject> current = plugin()->currentProof();
    if (!current) return;
    if (current.get() != this) {
        auto urlOf = [](OBObject* proof) {
            auto* helper = dynamic_cast<HXProofingHelper*>(proof);
            HXAsset* a = helper ? helper->asset() : nullptr;
            return a && a->url() ? a->url()->path() : std::string("(none)");
        };
        RVU_ASSERT_FAILURE(kSource, "Multiple Concurrent Proofs: %s, %s", urlOf(this).c_str(), urlOf(current.get()).c_str());
        return;
    }
    if (reason == StopNormal && _haveOpenedBook && !_openBookFailed) return;
    plugin()->setCurrentProof(nullptr);
}

// Files of an earlier preview the new manifest no longer lists go; folders stay, links are not followed.
void HXProofingHelper::removeUnneededFiles() {
    if (!_preexistingDirectory || _dstRootPath.empty()) return;
    const std::string bundle = metadataString("BundleName");
    if (!isPlainName(bundle)) return;
    const fs::path folder = fs::path(_dstRootPath) / bundle;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return;
    const std::set<std::string> wanted(_clientManifest.begin(), _clientManifest.end());
    std::vector<fs::path> unneeded;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status s = it->symlink_status(error);
        if (error || fs::is_directory(s)) continue;
        const std::string key = "/" + bundle + "/" + it->path().lexically_relative(folder).generic_string();
        if (!wanted.count(key)) unneeded.push_back(it->path());
    }
    for (const fs::path& file : unneeded) {
        std::error_code removeError;
        fs::remove(file, removeError);
        if (removeError) RVU_ASSERT_FAILURE(kSource, "Could not remove %s: %s", file.c_str(), removeError.message().c_str());
    }
}

// Opening.

void HXProofingHelper::p_requestBookOpen() {
    if (_haveOpenedBook || _openBookFailed || !asset()) return;
    if (plugin()->currentProof().get() != this) plugin()->setCurrentProof(Ref<OBObject>(this));
    Ref<OBObject> d = delegate();
    try {
        if (DXProofingHelperDelegate* source = DXProofingHelperDelegate::of(d.get()))
            source->proofingHelper_requestOpenAssetID_animated(this, assetID(), true);
        _haveOpenedBook = true;
    } catch (const std::exception& e) {
        RVU_ASSERT_FAILURE(kSource, "Exception thrown opening proof :%s", e.what());
        _openBookFailed = true;
    }
}

HXAsset* HXProofingHelper::asset() {
    if (mAsset) return mAsset.get();
    if (_dstRootPath.empty()) {
        RVU_ASSERT_FAILURE(kSource, "Proof root path not set yet");
        return nullptr;
    }
    if (_hostManifestMetadata.empty()) {
        RVU_ASSERT_FAILURE(kSource, "Host Manifest not set yet");
        return nullptr;
    }
    const std::string bundle = bundleName();
    if (bundle.empty()) return nullptr;
    Ref<OBURL> url = OBURL::fileURLWithPath_isDirectory(_dstRootPath, true)->URLByAppendingPathComponent_isDirectory(bundle, true);
    if (!url) {
        RVU_ASSERT_FAILURE(kSource, "Proof has nil bundle URL");
        return nullptr;
    }
    mAsset = HXAsset::assetWithURL_assetID(url, assetID());
    return mAsset.get();
}

std::string HXProofingHelper::assetID() {
    Ref<OBObject> d = delegate();
    DXProofingHelperDelegate* source = DXProofingHelperDelegate::of(d.get());
    return source ? source->proofingHelper_assetIDFromMetadata(this, _hostManifestMetadata) : std::string();
}

OBDictionary HXProofingHelper::bookOpenOptions() { return {{"DXHelperNumberIsOrivanePubKey", OBValue(true)}}; }

OBValue HXProofingHelper::helperMetadataForKey(const std::string& key) {
    if (key != "DXHelperStringMetadataAssetIDKey") return {};
    HXAsset* a = asset();
    return a ? OBValue(a->assetID()) : OBValue();
}

Ref<OBURL> HXProofingHelper::embeddedArtURL() {
    HXAsset* a = _coverImagePath.empty() ? nullptr : asset();
    if (!a || !a->url()) return nullptr;
    std::string cover = _coverImagePath;
    if (!cover.empty() && cover[0] == '/') cover.erase(0, 1);
    const Ref<OBURL> bookURL = a->url();
    const size_t at = cover.find(bookURL->lastPathComponent());
    const Ref<OBURL> base = at == 0 || at == 1 ? bookURL->URLByDeletingLastPathComponent() : bookURL;
    return base ? base->URLByAppendingPathComponent(cover) : nullptr;
}

bool HXProofingHelper::isLandscapePreview(const std::string& path) const {
    return !_landscapePreviewPath.empty() && path.find(_landscapePreviewPath) != std::string::npos;
}

bool HXProofingHelper::isCoverImagePath(const std::string& path) const {
    return !_coverImagePath.empty() && path.find(_coverImagePath) != std::string::npos;
}

// Cancel.

void HXProofingHelper::cancel() {
    Ref<HXProofingHelper> keep(this);
    stopStallTimer();
    if (_haveOpenedBook && !_openBookFailed) tellProgress(plugin()->currentBook().get(), "closeDocument");
    if (plugin()->currentProof().get() == this) plugin()->setCurrentProof(nullptr);
    Ref<OBObject> d = delegate();
    if (DXProofingHelperDelegate* source = DXProofingHelperDelegate::of(d.get())) source->proofingHelperRequestsSyncCancel(this);
}

// The stall timer and its alert.

// The session tells of progress on its own queue too: the timer lives on the main run loop, and only the main
// thread touches it.
void HXProofingHelper::restartStallTimer() {
    if (!OBThread::isMainThread()) {
        Weak<HXProofingHelper> weak(this);
        return obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<HXProofingHelper> self = weak.lock()) self->restartStallTimer();
        });
    }
    stopStallTimer();
    Weak<HXProofingHelper> weak(this);
    _stalledConnectionTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kStallInterval, false, [weak](OBTimer*) {
        if (Ref<HXProofingHelper> self = weak.lock()) self->stallTimerFired();
    });
}

void HXProofingHelper::stopStallTimer() {
    Ref<OBTimer> timer = std::move(_stalledConnectionTimer);
    if (!timer) return;
    if (OBThread::isMainThread()) return timer->invalidate();
    obDispatchAsync(obDispatchGetMainQueue(), [timer] { timer->invalidate(); });
}

void HXProofingHelper::stallTimerFired() {
    stopStallTimer();
    dismissAlert();
    showStallAlert();
}

void HXProofingHelper::showStallAlert() {
    Weak<HXProofingHelper> weak(this);
    _alertController = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        HXLocalizedString("Inactive Preview Connection"),
        HXLocalizedString("Wait to see if the connection becomes active, or cancel the preview and try again."), UXAlertControllerStyleAlert);
    _alertController->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Cancel"), UXAlertActionStyleCancel,
                                                                             [weak](UXAlertAction*) {
                                                                                 if (Ref<HXProofingHelper> self = weak.lock()) self->cancel();
                                                                             })
                                    .get());
    _alertController->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Wait"), UXAlertActionStyleDefault,
                                                                             [weak](UXAlertAction*) {
                                                                                 if (Ref<HXProofingHelper> self = weak.lock()) {
                                                                                     self->_alertController = nullptr;
                                                                                     self->restartStallTimer();
                                                                                 }
                                                                             })
                                    .get());
    HXOrivanePubAssetPlugin::presentAlertController_animated(_alertController.get(), true);
}

void HXProofingHelper::dismissAlert() {
    if (!_alertController) return;
    Ref<UXAlertController> alert = std::move(_alertController);
    alert->dismissViewControllerAnimated_completion(true, {});
}

void HXProofingHelper::obRegister(OBRegistry& r) {
    using C = HXProofingHelper;
    r.def<C, OBObject>("HXProofingHelper")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("DXProofingHelper")
        .exposed("initWithMetadata:", &C::setHostManifestMetadata)
        .exposed("syncWillStartWithDestRootPath:", &C::syncWillStartWithDestRootPath)
        .exposed("clientManifestGivenHostManifestContainer:stayAlive:", &C::clientManifestGivenHostManifestContainer_stayAlive)
        .exposed("clientManifestGivenHostManifestContainer:", &C::clientManifestGivenHostManifestContainer)
        .exposed("assetDidSync:withPath:progress:", &C::assetDidSync_withPath_progress)
        .exposed("assetFailedSync:withPath:progress:", &C::assetFailedSync_withPath_progress)
        .exposed("assetDidChangeDownloadProgress:withPath:downloadProgress:", &C::assetDidChangeDownloadProgress_withPath_downloadProgress)
        .exposed("syncDidStopWithReason:", &C::syncDidStopWithReason)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("bookOpenOptions", &C::bookOpenOptions)
        .exposed("wantsAutoOpenAfterSync", &C::wantsAutoOpenAfterSync)
        .exposed("cancel", &C::cancel)
        .exposed("progressDelegate", &C::progressDelegate)
        .exposed("setProgressDelegate:", &C::setProgressDelegate)
        .exposed("status", &C::status)
        .exposed("hostManifestMetadata", &C::hostManifestMetadata)
        .exposed("clientManifest", &C::clientManifest)
        .exposed("dstRootPath", &C::dstRootPath)
        .exposed("coverImagePath", &C::coverImagePath)
        .exposed("pageIndex", &C::pageIndex)
        .exposed("chapterGUID", &C::chapterGUID)
        .exposed("orientationLock", &C::orientationLock)
        .exposed("alertController", &C::alertController)
        .exposed("stalledConnectionTimer", &C::stalledConnectionTimer)
        .exposed("asset", &C::asset)
        .exposed("assetID", &C::assetID)
        .exposed("helperMetadataForKey:", &C::helperMetadataForKey)
        .exposed("embeddedArtURL", &C::embeddedArtURL)
        .exposed("isLandscapePreview:", &C::isLandscapePreview)
        .exposed("isCoverImagePath:", &C::isCoverImagePath)
        .exposed("p_requestBookOpen", &C::p_requestBookOpen);
}
