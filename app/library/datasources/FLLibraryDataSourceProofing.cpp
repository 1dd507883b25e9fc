/*
 * Presents the book being previewed over a PRClientSession as a library data source. The session's
 * callbacks drive it: a start resets per-sync flags, the host's manifest is checked and turned
 * into a record and a client manifest, each synced file moves the progress and may put the book in
 * the library, and the stop clears that state and may open the book. The record and the host's
 * metadata are shared with the library's fetch and cover requests, so both are read and written on
 * _syncQueue. Plist writes are counted so that removal and opening can wait for them.
 */
#include "FLLibraryDataSourceProofing.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourceSupport.h"
#include "preview/FLProofingAsset.h"
#include "preview/PRManifestContainer.h"

#include "app/mediacore/base/VXSleepManager.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/DXProofingHelper.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <limits>

OB_REGISTERS(FLLibraryDataSourceProofing);

namespace {

// Drops leading and trailing slashes and keeps inner ones: "//a/b/" gives "a/b", and "///" gives
// an empty string.
std::string trimmedSlashes(std::string text) {
    while (!text.empty() && text.front() == '/') text.erase(0, 1);
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// A missing key and a value of another type both come back as an empty string, so callers need
// only one test for "not given".
std::string metadataString(const OBDictionary& metadata, std::string_view key) {
    const OBValue& value = metadata[key];
    return value.isString() ? value.string() : std::string();
}

// The book's folder in the proofing folder: one plain name, never a way out of it.
bool isPlainName(const std::string& name) {
    // With "/" and the two dot names refused, folder + "/" + name is always a direct child of the
    // folder: "Book.epub" passes, "a/b" and ".." do not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

Ref<FLLibraryDataSourceProofing> FLLibraryDataSourceProofing::make() {
    Ref<FLLibraryDataSourceProofing> source = adopt(new FLLibraryDataSourceProofing());
    // The delegate is set once the object is fully built and owned by a Ref, so a callback that
    // takes a Ref to the source has a live count to work with.
    source->_proofingSession->setDelegate(source.get());
    return source;
}

FLLibraryDataSourceProofing::FLLibraryDataSourceProofing() {
    setIdentifier(std::string(kFLLibraryDataSourceProofingIdentifier));
    _proofingSession = PRClientSession::make();
    _syncQueue = obDispatchQueueCreate("com.orivane.folians.FLLibraryDataSourceProofingQueue");
}

FLLibraryDataSourceProofing::~FLLibraryDataSourceProofing() {
    // The delegate goes before the stop, so that a stop reported by the session cannot call back
    // into an object that is being destroyed. The helper is detached for the same reason.
    _proofingSession->setDelegate(nullptr);
    if (DXProofingHelper* helper = DXProofingHelper::of(_proofingHelper.get())) helper->setDelegate(nullptr);
    _proofingSession->stopSession();
    if (_holdsIdleTimer) VXSleepManager::sharedInstance()->releaseIdleTimerDisabledForObject(this);
}

std::string FLLibraryDataSourceProofing::computeSimpleContentsHashForFileAtPath(const std::string& path) {
    return PRAsset::simpleContentsHashForFileAtPath(path).value_or("");
}

Ref<FLProofingAsset> FLLibraryDataSourceProofing::proofingAsset() {
    Ref<FLProofingAsset> record;
    // Waits for _syncQueue, so this must not be called from a block already running on that queue.
    obDispatchSync(_syncQueue.get(), [&] { record = _proofingAsset; });
    return record;
}

// Share of the client manifest handled so far, from 0 to 1: 3 files out of 12 give 0.25. An empty
// manifest has nothing to divide by, so it reads 0 until a first file is counted and 1 after. The
// cap covers a session that reports more files than the manifest lists.
double FLLibraryDataSourceProofing::syncProgress() const {
    if (_clientManifest.empty()) return _assetSyncCount ? 1.0 : 0.0;
    return std::min(1.0, double(_assetSyncCount) / double(_clientManifest.size()));
}

// --- The data-source side --------------------------------------------------------------------------------

void FLLibraryDataSourceProofing::fetchAssetsWithCompletion(FLAssetsCompletion completion) {
    // The Ref keeps the source alive until the block has run. The completion is called on
    // _syncQueue with either one record or an empty list; having no preview is not an error.
    Ref<FLLibraryDataSourceProofing> self(this);
    obDispatchAsync(_syncQueue.get(), [self, completion] {
        FLAssetArray records;
        if (self->_proofingAsset) records.push_back(self->_proofingAsset);
        if (completion) completion(records, nullptr);
    });
}

// Answers at once with neither an asset nor an error.
void FLLibraryDataSourceProofing::assetForLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion completion) {
    if (completion) completion(nullptr, nullptr);
}

void FLLibraryDataSourceProofing::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool,
                                                                    FLSuccessCompletion completion) {
    // The IDs are copied out before the hop to the queue, so the block does not depend on the
    // caller's array. Null entries are skipped.
    std::vector<std::string> ids;
    for (const auto& asset : assets)
        if (asset) ids.push_back(asset->assetID());
    Ref<FLLibraryDataSourceProofing> self(this);
    obDispatchAsync(_syncQueue.get(), [self, ids, completion] {
        // Only a request that names the current preview gets an error. For other assets the answer
        // is still false, but without one.
        const bool current = self->_proofingAsset &&
                             std::find(ids.begin(), ids.end(), self->_proofingAsset->assetID()) != ids.end();
        if (current)
            VX_ASSERT_FAILURE("-[FLLibraryDataSourceProofing deleteAssets:exhaustive:completion:]", "Not implemented");
        // Nothing was deleted, so nothing is reported as deleted.
        if (completion)
            completion(false, current ? FLLibraryDataSourceError(kFLLibraryDataSourceErrorAbstractMethodError,
                                                                 "A book in preview cannot be deleted")
                                      : nullptr);
    });
}

void FLLibraryDataSourceProofing::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                    double, double,
                                                                                    FLCoverCompletion completion) {
    const std::string assetID = metadataString(properties, "assetID");
    Ref<FLLibraryDataSourceProofing> self(this);
    obDispatchAsync(_syncQueue.get(), [self, assetID, completion] {
        Ref<OBObject> image;
        // An empty ID is refused explicitly, since a record without an ID would otherwise match a
        // request without one. When a condition fails, the completion still runs, with a null
        // image.
        if (self->_proofingAsset && self->_hostManifestMetadata && !assetID.empty() &&
            self->_proofingAsset->assetID() == assetID) {
            const std::string cover = metadataString(*self->_hostManifestMetadata, "CoverImage");
            // A manifest holding just the cover lets the cover go through the same folder check
            // that a whole manifest can use.
            Ref<PRManifestContainer> check = PRManifestContainer::make();
            check->setManifest({PRAsset::assetForPath_modifyType_contentsHash(cover, 0, std::nullopt)});
            // The cover's path comes from the host: read only inside the proofing folder.
            if (!cover.empty() && check->assetsStayInsideFolder(PRClientSession::proofingFolder()))
                image = UXImage::imageWithContentsOfFile(PRClientSession::proofingFolder() + "/" + trimmedSlashes(cover));
        }
        if (completion) completion(image, nullptr, nullptr);
    });
}

// --- Records -----------------------------------------------------------------------------------------------

std::string FLLibraryDataSourceProofing::assetIDFromMetadata(const OBDictionary& metadata) {
    // The first ID found wins: the host's own AssetID, then the store ID, then the unique ID. With
    // an empty AssetID and a store ID of "123", the result is "123". It stays empty when all three
    // are.
    std::string id = metadataString(metadata, "AssetID");
    if (id.empty()) id = VXLibraryPlist::storeIdFromPlistEntry(OBValue(metadata));
    if (id.empty()) id = VXLibraryPlist::uniqueIdFromPlistEntry(OBValue(metadata));
    return id;
}

std::string FLLibraryDataSourceProofing::proofingHelper_assetIDFromMetadata(OBObject*, const OBDictionary& metadata) {
    return assetIDFromMetadata(metadata);
}

// Builds the book's record from the host's metadata, without storing it. A missing BundleName is
// reported, yet a record is still returned, so the caller has to check the name before using the
// result.
Ref<FLProofingAsset> FLLibraryDataSourceProofing::recordFromMetadata(const OBDictionary& metadata) {
    const OBValue entry(metadata);
    const std::string bundle = metadataString(metadata, "BundleName");
    if (bundle.empty())
        VX_ASSERT_FAILURE("-[FLLibraryDataSourceProofing session:clientManifestGivenHostManifest:stayAlive:]",
                          "invalid nil value for '%s'", "bundleName");
    Ref<FLProofingAsset> record = FLProofingAsset::make();
    record->update([&](FLProofingAssetFields& f) {
        f.assetID = assetIDFromMetadata(metadata);
        // For a name that is not plain the URL stays unset, so the record never points outside the
        // proofing folder.
        if (isPlainName(bundle))
            f.url = OBURL::fileURLWithPath_isDirectory(PRClientSession::proofingFolder() + "/" + bundle, true);
        f.isProof = true;
        // The record starts as downloading and becomes local in sessionSyncDidStop_reason, when
        // the sync ends with reason 0.
        f.state = FLAssetStateDownloading;
        f.storeID = VXLibraryPlist::storeIdFromPlistEntry(entry);
        f.author = VXLibraryPlist::authorFromPlistEntry(entry);
        f.title = VXLibraryPlist::titleFromPlistEntry(entry);
        f.sortTitle = VXLibraryPlist::sortTitleFromPlistEntry(entry);
        if (f.sortTitle.empty()) f.sortTitle = f.title;
        f.genre = VXLibraryPlist::genreFromPlistEntry(entry);
        f.dataSourceIdentifier = identifier();
        f.contentType = FLAssetUtilities::contentTypeForPath(bundle);
        f.versionNumber = VXLibraryPlist::publicationVersionNumberFromPlistEntry(entry);
        const std::string scroll = VXLibraryPlist::scrollDirectionFromPlistEntry(entry);
        // Other values leave the field at its default instead of passing unknown text on.
        if (scroll == "horizontal" || scroll == "vertical") f.scrollDirection = scroll;
    });
    return record;
}

// --- The session's news -------------------------------------------------------------------------------------

bool FLLibraryDataSourceProofing::sessionSyncWillStart(PRClientSession*) {
    VXSleepManager* sleep = VXSleepManager::sharedInstance();
    // Retained once per object: a second start without a stop between must not retain again,
    // because the stop releases once.
    if (!sleep->hasObjectRetainedIdleTimerDisabled(this)) sleep->retainIdleTimerDisabledForObject(this);
    _holdsIdleTimer = true;
    // Both flags belong to one sync. Left set, they would keep the next book from being added or
    // let it in before its folder has received a file.
    _addedLibraryAsset = false;
    _bundleRootExists = false;
    return true;
}

// Turns the host's manifest into the list of files this side asks for, or returns null to refuse
// it. The record, metadata, helper and client manifest are stored only after the last refusal
// point, so a refused manifest does not replace what was there.
Ref<PRManifestContainer> FLLibraryDataSourceProofing::session_clientManifestGivenHostManifest_stayAlive(
    PRClientSession*, PRManifestContainer* host, std::function<void()> stayAlive) {
    if (!host) {
        VX_ASSERT_FAILURE("-[FLLibraryDataSourceProofing session:clientManifestGivenHostManifest:stayAlive:]",
                          "invalid nil value for '%s'", "hostManifest");
        return nullptr;
    }
    // A host manifest without metadata is treated as an empty dictionary, which then fails the
    // name check below.
    const OBDictionary metadata = host->metadata().value_or(OBDictionary());
    if (!isPlainName(metadataString(metadata, "BundleName"))) {
        recordFromMetadata(metadata);  // reports a missing name
        return nullptr;
    }
    Ref<FLProofingAsset> record = recordFromMetadata(metadata);
    // An injected registry takes precedence over the shared one. If it is of another type the cast
    // gives null, no plugin is found, and the missing helper is reported below.
    auto* registry = _registry ? dynamic_cast<DXPluginRegistry*>(_registry.get()) : DXPluginRegistry::sharedInstance();
    Ref<OBObject> plugin = registry ? registry->pluginForAssetType(metadataString(metadata, "AssetType")) : nullptr;
    DXPlugin* p = DXPlugin::of(plugin.get());
    Ref<OBObject> helperObject = p ? p->proofingHelperForMetadata(metadata) : nullptr;
    DXProofingHelper* helper = DXProofingHelper::of(helperObject.get());
    if (!helper) {
        VX_ASSERT_FAILURE("-[FLLibraryDataSourceProofing session:clientManifestGivenHostManifest:stayAlive:]",
                          "invalid nil value for '%s'", "proofingHelper");
        return nullptr;
    }
    // The delegate must be in place before the helper starts work, since the helper can ask back
    // through it for the asset ID.
    helper->setDelegate(this);
    if (!helper->syncWillStartWithDestRootPath(PRClientSession::proofingFolder())) return nullptr;
    // stayAlive is moved into the helper here and must not be used afterwards.
    OBValue paths = helper->clientManifestGivenHostManifestContainer_stayAlive(host, std::move(stayAlive));
    if (!paths.isArray()) return nullptr;

    std::vector<Ref<PRAsset>> assets;
    // Entries that are not strings are dropped; the number of those kept becomes the divisor in
    // syncProgress().
    for (const OBValue& path : paths.array())
        if (path.isString()) assets.push_back(PRAsset::assetForPath_modifyType_contentsHash(path.string(), 0, std::nullopt));
    Ref<PRManifestContainer> client = PRManifestContainer::make();
    client->setContainerVersion(1);
    client->setMetadata(OBDictionary{{"DestRoot", "Books/Proofing"}});
    client->setManifest(assets);
    // Both values change in one block, so a fetch or cover request on the queue cannot pair the
    // new record with the old metadata.
    obDispatchSync(_syncQueue.get(), [&] {
        _proofingAsset = record;
        _hostManifestMetadata = metadata;
    });
    _proofingHelper = helperObject;
    _clientManifest = assets;
    if (Ref<FLLibrary> library = this->library())
        if (FLCollectionController* collections = library->collectionController()) collections->resetCollections();
    return client;
}

// Tells whether a path is the bundle or lies in it, ignoring outer slashes. The added "/" stops a
// mere shared prefix from counting: for bundle "Book.epub", "Book.epub" and "Book.epub/a.xml"
// match but "Book.epub2/a.xml" does not. Equal lengths get no slash, so that the bundle itself
// still matches.
bool FLLibraryDataSourceProofing::isInsideBundle(const std::string& path, const OBDictionary& metadata) const {
    std::string bundle = trimmedSlashes(metadataString(metadata, "BundleName"));
    const std::string trimmed = trimmedSlashes(path);
    if (bundle.empty()) return false;
    if (trimmed.size() > bundle.size()) bundle += "/";
    return trimmed.rfind(bundle, 0) == 0;
}

void FLLibraryDataSourceProofing::session_assetDidSync_withPath(PRClientSession*, const std::string& assetID,
                                                               const std::string& path) {
    // Counted first, so the progress used below already includes this file.
    ++_assetSyncCount;
    const double progress = syncProgress();
    if (!_addedLibraryAsset) {
        std::optional<OBDictionary> metadata;
        Ref<FLProofingAsset> record;
        // Copies are taken on the queue and used off it; addAssetToLibraryIfNeeded calls out to
        // the library and should not hold the queue.
        obDispatchSync(_syncQueue.get(), [&] {
            metadata = _hostManifestMetadata;
            record = _proofingAsset;
        });
        if (metadata && record) {
            // Once one file of the bundle has arrived the flag stays set, so later files outside
            // it can still trigger the add.
            if (!_bundleRootExists) _bundleRootExists = isInsideBundle(path, *metadata);
            const std::string cover = metadataString(*metadata, "CoverImage");
            // The book is added as soon as its folder has a file, unless a cover is promised. Then
            // the add waits for the cover or for more than a tenth of the files: with 40 files and
            // no cover yet, the fifth (0.125) adds it, while the fourth (exactly 0.1) does not.
            if (_bundleRootExists && (!metadata->contains("CoverImage") || path == cover || progress > 0.1))
                addAssetToLibraryIfNeeded(record);
        }
    }
    // Tested again because the add may just have happened, in which case this same file posts the
    // first progress.
    if (_addedLibraryAsset) updateProofingProgress();
    Ref<PRAsset> asset = PRAsset::assetForPath_modifyType_contentsHash(path, 0, std::nullopt);
    if (!assetID.empty()) asset = PRAsset::assetFromDictionary(OBDictionary{{"path", path}, {"assetID", assetID}});
    if (DXProofingHelper* helper = DXProofingHelper::of(_proofingHelper.get()))
        helper->assetDidSync_withPath_progress(asset.get(), path, float(progress));
}

void FLLibraryDataSourceProofing::session_assetFailedSync_withPath_errorCode(PRClientSession*, const std::string&,
                                                                            const std::string& path, int32_t) {
    // A failed file counts as handled, so progress can still reach the end: three synced and one
    // failed out of four give 1.0. A failure does not itself add the book.
    ++_assetSyncCount;
    if (_addedLibraryAsset) updateProofingProgress();
    Ref<PRAsset> asset = PRAsset::assetForPath_modifyType_contentsHash(path, 0, std::nullopt);
    if (DXProofingHelper* helper = DXProofingHelper::of(_proofingHelper.get()))
        helper->assetFailedSync_withPath_progress(asset.get(), path, float(syncProgress()));
}

void FLLibraryDataSourceProofing::session_assetDidChangeDownloadProgress_withPath_progress(PRClientSession*,
                                                                                          const std::string& assetID,
                                                                                          const std::string& path,
                                                                                          double progress) {
    // The helper need not implement this callback, so it is asked first; without it the update is
    // dropped.
    if (!_proofingHelper || !obRespondsToSelector(_proofingHelper.get(), OB_SEL("assetDidChangeDownloadProgress:withPath:downloadProgress:")))
        return;
    Ref<PRAsset> asset = PRAsset::assetForPath_modifyType_contentsHash(path, 0, std::nullopt);
    (void)assetID;
    DXProofingHelper::of(_proofingHelper.get())->assetDidChangeDownloadProgress_withPath_downloadProgress(asset.get(), path,
                                                                                                       float(progress));
}

// Runs its work once per sync; sessionSyncWillStart clears the flag. Called while files arrive,
// and again at a successful stop for a book that never met the earlier conditions.
void FLLibraryDataSourceProofing::addAssetToLibraryIfNeeded(const Ref<FLProofingAsset>& record) {
    if (_addedLibraryAsset || !record) return;
    if (Ref<FLLibrary> library = this->library()) library->libraryDataSource_addedAsset(this, record.get());
    _addedLibraryAsset = true;
    writeFreshEntry(record);
}

// A fresh entry for the book: the old one goes first. The chain holds the writer, not this source, so the add
// still follows the remove when the preview has gone meanwhile.
void FLLibraryDataSourceProofing::writeFreshEntry(const Ref<FLProofingAsset>& record) {
    auto writer = _plistWriter.lock();
    // Without a writer nothing is counted, so afterEntryWrites runs its work immediately.
    if (!writer) return;
    // Shared with the callbacks, so the count and the waiting work outlive this source if it goes
    // away first.
    std::shared_ptr<PendingEntryWrites> pending = _entryWrites;
    ++pending->count;
    // On the main queue: a removal of nothing completes on the writer's own queue.
    auto settled = [pending] {
        obDispatchAsync(obDispatchGetMainQueue(), [pending] {
            // Overlapping writes share the count: with two under way, the first to settle leaves 1
            // and returns, and the second reaches 0 and runs the waiting work. The list is emptied
            // before it is run, so work that queues more does not alter the list being walked.
            if (--pending->count > 0) return;
            for (auto& waiting : std::exchange(pending->waiting, {})) waiting();
        });
    };
    OBWeakDelegate<FLLibraryDataSourcePlistWriting> weakWriter = _plistWriter;
    writer->removePlistAssets_completion({record}, [weakWriter, record, settled](bool, Ref<OBError>) {
        auto w = weakWriter.lock();
        // Each path has to settle exactly once. Leaving here without it would keep the count above
        // zero and the waiting work would not be released.
        if (!w) return settled();
        w->addPlistAssets_completion({record}, [settled](bool, Ref<OBError>) { settled(); });
    });
}

// Runs the work at once when no entry is being written, otherwise after the last write settles or
// after the given seconds. Without a bound it waits for the writes alone. The count and list are
// changed on the main queue, so call it there.
void FLLibraryDataSourceProofing::afterEntryWrites(std::function<void()> then, std::optional<double> bound) {
    if (_entryWrites->count == 0) return then();
    // Whichever comes first, the writes or the bound, runs it; the other finds it gone.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    auto run = [once] {
        // The stored function is taken out before it is called, so a later run, or one made from
        // inside it, finds nothing to do.
        if (auto f = std::exchange(*once, nullptr)) f();
    };
    _entryWrites->waiting.push_back(run);
    if (bound) obDispatchAfterSeconds(*bound, obDispatchGetMainQueue(), run);
}

// Posts the book's progress to the library. Below 1.0 the status is 4, from 1.0 on it is 5.
// Progress is counted in files, so the byte counts are given as unknown. With no current record
// nothing is posted.
void FLLibraryDataSourceProofing::updateProofingProgress() {
    Ref<FLProofingAsset> record = proofingAsset();
    if (!record) return;
    const double progress = syncProgress();
    FLPostDownloadStatus(this, record->assetID(), progress < 1.0 ? 4 : 5, progress, 0, kFLUnknownByteCount, kFLUnknownByteCount);
}

// Ends the sync; reason 0 is success. The order matters: the record is taken out, the book is
// added or its entry removed, the library is told, the open is arranged, and only then are the
// helper and the counters let go.
void FLLibraryDataSourceProofing::sessionSyncDidStop_reason(PRClientSession*, int32_t reason) {
    std::optional<OBDictionary> metadata;
    Ref<FLProofingAsset> record;
    // Taking both out in one block means later fetches see no preview, while this method keeps the
    // record for the steps below.
    obDispatchSync(_syncQueue.get(), [&] {
        metadata = std::exchange(_hostManifestMetadata, std::nullopt);
        record = std::exchange(_proofingAsset, nullptr);
    });
    // After the fresh entry's writes, or their add would bring the book back.
    if (record && reason != 0 && _plistWriter.lock()) {
        OBWeakDelegate<FLLibraryDataSourcePlistWriting> weakWriter = _plistWriter;
        afterEntryWrites([weakWriter, record] {
            if (auto w = weakWriter.lock()) w->removePlistAssets_completion({record}, nullptr);
        }, std::nullopt);
    }
    // A small book may finish without having been added, for example when its cover never came, so
    // it is added here. This also starts the entry writes that the open below waits for.
    if (record && reason == 0) {
        addAssetToLibraryIfNeeded(record);
        record->update([](FLProofingAssetFields& f) { f.state = FLAssetStateLocal; });
    }
    DXProofingHelper* helper = DXProofingHelper::of(_proofingHelper.get());
    const bool autoOpen = reason == 0 && helper && obRespondsToSelector(_proofingHelper.get(), OB_SEL("wantsAutoOpenAfterSync")) &&
                          helper->wantsAutoOpenAfterSync();
    if (_dataSourcePreRemovalHandler) _dataSourcePreRemovalHandler();
    Ref<FLLibrary> library = this->library();
    // The preview record leaves the library on success as well; the opening goes by the plist
    // entry instead.
    if (library && record) library->libraryDataSource_removedAsset(this, record.get());
    if (autoOpen && record && library) {
        // Taken now: the helper is let go below, before the library gets to open the book.
        const OBDictionary options = openOptions();
        Weak<FLLibraryDataSourceProofing> weak(this);
        const std::string assetID = record->assetID();
        // The book is opened by its plist entry once the library lists it, so the open waits for the entry's writes.
        afterEntryWrites([weak, assetID, options] {
            if (Ref<FLLibraryDataSourceProofing> self = weak.lock()) self->scheduleOpen(assetID, options);
        }, kOpenWaitSeconds);
    }
    // Reasons 0 and 1 pass through and others become 2, so a reason of 7 reaches the helper as 2.
    if (helper) helper->syncDidStopWithReason(reason == 0 ? 0 : reason == 1 ? 1 : 2);
    if (_holdsIdleTimer) VXSleepManager::sharedInstance()->releaseIdleTimerDisabledForObject(this);
    _holdsIdleTimer = false;
    // Cleared last, because the raw helper pointer used above is valid only while this reference
    // is held. The count is reset here and not at the start of a sync, so the next one relies on
    // this line to begin from zero.
    _proofingHelper = nullptr;
    _clientManifest.clear();
    _assetSyncCount = 0;
}

// A library update of its own, so the open follows the reloads asked before it (the entry's among them) and
// runs after their merges.
void FLLibraryDataSourceProofing::scheduleOpen(const std::string& assetID, const OBDictionary& options) {
    Ref<FLLibrary> library = this->library();
    if (!library) return;
    // The library holds these blocks, so they carry weak references: a pending open neither keeps
    // the source or library alive nor runs once the source has gone.
    Weak<FLLibraryDataSourceProofing> weak(this);
    Weak<FLLibrary> weakLibrary(library.get());
    library->libraryDataSource_updateWithName_block(this, "notify", [weak, weakLibrary, assetID, options](OBDispatchGroup* group) {
        Ref<FLLibraryDataSourceProofing> self = weak.lock();
        Ref<FLLibrary> lib = weakLibrary.lock();
        if (!self || !lib) return;
        lib->libraryDataSource_notifyBlock_inGroup(self.get(), [weak, assetID, options] {
            if (Ref<FLLibraryDataSourceProofing> s = weak.lock()) s->openBook(assetID, options);
        }, group);
    });
}

// The helper's open options, where it gives them, with the presenter's close-and-reopen.
OBDictionary FLLibraryDataSourceProofing::openOptions() const {
    // The close-and-reopen flag is set after the helper's options are copied in, so it holds even
    // if the helper gave that key another value.
    OBDictionary options;
    if (_proofingHelper && obRespondsToSelector(_proofingHelper.get(), OB_SEL("bookOpenOptions")))
        options = DXProofingHelper::of(_proofingHelper.get())->bookOpenOptions();
    options.set("FLBookPresentingCloseAndReopenAssetIfNeeded", true);
    return options;
}

void FLLibraryDataSourceProofing::openBook(const std::string& assetID, const OBDictionary& options) {
    if (_openHandler) _openHandler(assetID, options);
}

// Registers the names by which the class, its protocols and the listed members can be reached at
// run time. Lookups go by string, so renaming a C++ method leaves its selector text here
// unchanged.
void FLLibraryDataSourceProofing::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceProofing, FLLibraryDataSource>("FLLibraryDataSourceProofing")
        .adopts("PRClientSessionDelegate")
        .adopts("DXProofingHelperDelegate")
        .adopts("DXProofingMgr")
        .ivar("_addedLibraryAsset", &FLLibraryDataSourceProofing::_addedLibraryAsset)
        .ivar("_bundleRootExists", &FLLibraryDataSourceProofing::_bundleRootExists)
        .exposed("startSession", &FLLibraryDataSourceProofing::startSession)
        .exposed("stopSession", &FLLibraryDataSourceProofing::stopSession)
        .exposed("computeSimpleContentsHashForFileAtPath:", &FLLibraryDataSourceProofing::computeSimpleContentsHashForFileAtPath)
        .exposed("session:assetDidChangeDownloadProgress:withPath:progress:",
                 &FLLibraryDataSourceProofing::session_assetDidChangeDownloadProgress_withPath_progress)
        .exposed("proofingHelper:assetIDFromMetadata:", &FLLibraryDataSourceProofing::proofingHelper_assetIDFromMetadata);
}
