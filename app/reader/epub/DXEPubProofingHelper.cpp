/*
 * Carries one preview sync through three calls that must come in order: the destination root is
 * stored, the host's manifest is answered with the paths to transfer, and the stop parses what
 * arrived. The middle call does the deciding: it picks paths by sync type, deletes device files,
 * resets or creates the book record, and saves before it answers. Host metadata, client manifest
 * and root are shared by these steps and emptied at the stop, while the record and its context
 * stay with the helper. Notifications frame the work, the first going out before files or record
 * change and the last after the finished record is saved.
 */
#include "DXEPubProofingHelper.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/registry/DXAsset.h"
#include "app/reader/registry/DXProofingMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

OB_REGISTERS(DXEPubProofingHelper);

namespace fs = std::filesystem;

namespace {

// Made at the first call, so the log does not depend on the order in which static objects are
// initialised.
const Ref<OBLog>& proofingLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "Proofing");
    return log;
}

// The size test finds the first path, because out then holds just the bracket: "/a" and "/b" give
// "(/a, /b)", and an empty set gives "()".
std::string listed(const DXEPubProofingHelper::PathSet& paths) {
    std::string out = "(";
    for (const std::string& path : paths) out += (out.size() > 1 ? ", " : "") + path;
    return out + ")";
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which
// bytes of non-ASCII text are wherever char is signed.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A bundle is one folder directly under the root: one plain name.
bool isPlainName(const std::string& name) {
    // "Proof.epub" passes, while "a/b" and "../Escape" fail on the slash. A single dot would name
    // the root itself and two dots its parent, and a NUL would cut the path short in the system's
    // file calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

OBValue entryValue(const OBValue& entry, std::string_view key) { return obValueForKey(entry, key); }

}  // namespace

Ref<DXEPubProofingHelper> DXEPubProofingHelper::makeWithMetadata(const OBDictionary& metadata, DXEpubInfoSource* database) {
    const OBValue hash = metadata["Package Hash"];
    // The hash must be a non-empty string because it becomes both the asset's identifier and the
    // unique part of the database key; without it no record could be found again.
    if (!hash.isString() || hash.string().empty()) return nullptr;
    std::string type = metadata["AssetType"].isString() ? metadata["AssetType"].string() : std::string();
    // A type that is missing, not a string or empty ends up the same here.
    if (type.empty()) type = "Unknown";
    Ref<DXEPubProofingHelper> helper = adopt(new DXEPubProofingHelper());
    helper->_packageHash = hash.string();
    // This metadata serves until a manifest arrives, whose own metadata then replaces it whole.
    helper->_hostManifestMetadata = metadata;
    helper->_database = Ref(database);
    helper->_asset = DXAsset::makeWithAssetType_assetID_url(type, helper->_packageHash, nullptr);
    return helper;
}

DXEPubProofingHelper::~DXEPubProofingHelper() = default;

// The choice is made at each call, not in the factory, so a helper made without a database does
// not reach for the shared one until it needs it.
DXEpubInfoSource* DXEPubProofingHelper::database() const {
    return _database ? _database.get() : DXEpubInfoSource::sharedInstance();
}

// One context is made on first need and kept. The record is looked up, created and changed in it,
// which is why a single save in saveContext covers the changes of all steps.
OBManagedObjectContext* DXEPubProofingHelper::bookMoc() {
    if (!_bookMoc) _bookMoc = database()->newManagedObjectContext();
    return _bookMoc.get();
}

std::string DXEPubProofingHelper::databaseKey() const {
    return DXBookInfo::databaseKeyFromStoreId_andUniqueId("", _packageHash);
}

// Just a record that was found is remembered; a lookup without a result is repeated at the next
// call, so a book stored in the meantime is seen. The helper owns the record, and callers get a
// plain pointer that may be null.
DXBookInfo* DXEPubProofingHelper::bookInfo() {
    const std::string key = databaseKey();
    if (!key.empty() && !_bookInfo)
        _bookInfo = database()->existingBookInfoForDatabaseKey_fromManagedObjectContext(key, bookMoc());
    return _bookInfo.get();
}

// An entry of another type reads as empty, so callers cover both a missing and a mistyped value
// with one empty() test.
std::string DXEPubProofingHelper::metadataString(std::string_view key) const {
    const OBValue value = _hostManifestMetadata[std::string(key)];
    return value.isString() ? value.string() : std::string();
}

// With root "/P" and bundle "Proof.epub" this is "/P/Proof.epub". After a stop it is null, since
// both parts have been cleared.
Ref<OBURL> DXEPubProofingHelper::assetURL() const {
    const std::string bundle = metadataString("BundleName");
    if (_dstRootPath.empty() || !isPlainName(bundle)) return nullptr;
    return OBURL::fileURLWithPath((fs::path(_dstRootPath) / bundle).string());
}

// The URL is left out, not set to null, when there is none, so an observer must expect its key to
// be absent; the sync type is there in either case.
OBDictionary DXEPubProofingHelper::syncUserInfo(int32_t syncType) const {
    OBDictionary info;
    if (Ref<OBURL> url = assetURL()) info.set(std::string(DXEpubProofingAssetURLKey), OBValue(url));
    info.set(std::string(DXEpubProofingSyncTypeKey), OBValue(int64_t(syncType)));
    return info;
}

// Stores the root without looking at the disk. The manifest step compares, deletes and builds URLs
// under it, so this call has to come first.
bool DXEPubProofingHelper::syncWillStartWithDestRootPath(const std::string& path) {
    _dstRootPath = path;
    return true;
}

// A string shorter than the prefix simply compares unequal, and position 0 is valid even in an
// empty string, so nothing throws. The comparison is of text: "/a" taken from "/a/b" leaves "/b",
// with its slash.
std::optional<std::string> DXEPubProofingHelper::stringByDeletingPrefix_fromString(const std::string& prefix,
                                                                                  const std::string& string) {
    if (string.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return string.substr(prefix.size());
}

// Works by set arithmetic on paths spelled alike on both sides. With host {/B/a, /B/b} and device
// {/B/b, /B/c}, /B/a is added, /B/c is deleted and /B/b becomes a candidate, which counts as
// updated unless its hash matches. The results are inserted into the caller's sets, which are not
// emptied first.
void DXEPubProofingHelper::diffManifest_againstBundleNamed_rootPath(const OBArray& manifest, const std::string& bundleName,
                                                                   const std::string& rootPath, PathSet& added,
                                                                   PathSet& deleted, PathSet& updated) {
    PathSet device, host, candidates;
    const fs::path bundle = fs::path(rootPath) / bundleName;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing. With no bundle on
    // disk the loop does not run, the device set stays empty and each manifest path comes out as
    // added.
    for (fs::recursive_directory_iterator it(bundle, error), end; !error && it != end; it.increment(error)) {
        // Folders are not entries themselves, just the files in them. The status is that of a link
        // and not of its target, so a link to a folder is listed like a file, and the iterator
        // does not descend into it by default.
        if (it->symlink_status(error).type() == fs::file_type::directory) continue;
        // "/P/Proof.epub/OEBPS/ch1.xhtml" becomes "/Proof.epub/OEBPS/ch1.xhtml", the host's
        // spelling; generic_string keeps the slashes forward on every platform.
        device.insert("/" + bundleName + "/" + it->path().lexically_relative(bundle).generic_string());
    }
    for (const OBValue& entry : manifest) {
        const OBValue path = entryValue(entry, "path");
        if (path.isString()) host.insert(path.string());
    }
    // These algorithms need sorted input, which std::set gives; an unsorted container here would
    // yield wrong differences.
    std::set_difference(host.begin(), host.end(), device.begin(), device.end(), std::inserter(added, added.end()));
    std::set_difference(device.begin(), device.end(), host.begin(), host.end(), std::inserter(deleted, deleted.end()));
    std::set_intersection(host.begin(), host.end(), device.begin(), device.end(),
                          std::inserter(candidates, candidates.end()));
    DXProofingMgr* hasher = DXProofingMgr::of(DXAssetEngine::proofingMgr().get());
    for (const OBValue& entry : manifest) {
        const OBValue path = entryValue(entry, "path");
        // A path erased by an earlier entry is no longer a candidate, so a file listed twice is
        // not hashed again after a match.
        if (!path.isString() || !candidates.count(path.string())) continue;
        // Joined without a separator because manifest paths begin with a slash. With no proofing
        // manager the hash is empty, as for a file that cannot be hashed.
        const std::string hash = hasher ? hasher->computeSimpleContentsHashForFileAtPath(rootPath + path.string()) : "";
        if (hash.empty()) {
            OB_REPORT("-[DXEPubProofingHelper _diffManifest:againstBundleNamed:rootPath:addedAssets:deletedAssets:"
                      "updatedAssets:]",
                      "Invalid parameter not satisfying: %s", "contentsHash");
            // The path stays a candidate, so a file whose state is unknown is transferred again
            // instead of being taken as current.
            continue;
        }
        // An entry without a string hash cannot match, so its file counts as updated.
        const OBValue hostHash = entryValue(entry, "contentsHash");
        if (hostHash.isString() && hostHash.string() == hash) candidates.erase(path.string());
    }
    updated.insert(candidates.begin(), candidates.end());
}

bool DXEPubProofingHelper::deleteFilePathsInSet(const PathSet& paths) {
    // Without a root no path can be resolved, so just the empty set succeeds.
    if (_dstRootPath.empty()) return paths.empty();
    const fs::path root = fs::path(_dstRootPath).lexically_normal();
    for (const std::string& relative : paths) {
        // The leading slash must go first, because joining an absolute path would replace the
        // root. Normalising then folds the dots: under "/P", "/Proof.epub/../../x" becomes "/x".
        const fs::path target = (root / fs::path(relative).relative_path()).lexically_normal();
        const fs::path inside = target.lexically_relative(root);
        // Seen from the root, a path outside begins with ".." and the root itself is ".". Both are
        // skipped without counting as a failure, so the loop goes on to the next path.
        if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") continue;
        std::error_code error;
        // A file that is already gone is no error to fs::remove, so deleting the same set again
        // succeeds; a folder that still has contents is one.
        fs::remove(target, error);
        if (error) {
            proofingLog()->error("Could not delete %@: %@", target.string(), error.message());
            return false;
        }
    }
    return true;
}

// Takes the structural files as full paths, cuts the root off and looks for the rest among the
// requested paths, ignoring letter case. Under root "/P", "/P/Proof.epub/META-INF/container.xml"
// is sought as "/proof.epub/meta-inf/container.xml". It reads _clientManifest, so that list must
// be filled before the call.
bool DXEPubProofingHelper::manifestChangesBookStructure(DXBookInfo* book) const {
    const std::string bundle = book->bookBundlePath().empty()
                                   ? (fs::path(_dstRootPath) / metadataString("BundleName")).string()
                                   : book->bookBundlePath();
    std::vector<std::string> full = {bundle + "/META-INF/container.xml",
                                     bundle + "/META-INF/com.orivane.folians.display-options.xml"};
    // A record without these parser paths is judged by the two fixed files alone.
    if (!book->parserOPFPath().empty()) full.push_back(book->parserOPFPath());
    if (!book->parserNCXPath().empty()) full.push_back(book->parserNCXPath());
    std::set<std::string> requested;
    for (const std::string& path : _clientManifest) requested.insert(lowered(path));
    for (const std::string& path : full)
        if (std::optional<std::string> relative = stringByDeletingPrefix_fromString(_dstRootPath, path);
            relative && requested.count(lowered(*relative)))
            return true;
    return false;
}

// The notification goes out before the record is touched, so observers are told while the old
// state still stands. The changes reach the database with the caller's saveContext.
void DXEPubProofingHelper::resetBook(DXBookInfo* book, int32_t syncType) {
    proofingLog()->info("Clearing persistent cache");
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification, this, syncUserInfo(syncType));
    book->resetAsNewlyDownloaded();
    book->setBookTitle("");
    book->setSortTitle("");
    book->setBookAuthor("");
    book->setSortAuthor("");
}

// Fills _bookInfo directly, so the next bookInfo() returns this record without a lookup although
// it is not saved yet.
void DXEPubProofingHelper::createBook() {
    proofingLog()->info("Create new book");
    _bookInfo = DXBookInfo::newBlankBook(bookMoc());
    if (!_bookInfo) {
        OB_REPORT("-[DXEPubProofingHelper clientManifestGivenHostManifestContainer:stayAlive:]",
                  "Invalid parameter not satisfying: %s", "bookInfo");
        return;
    }
    _bookInfo->setBookUniqueId(_packageHash);
    // Later helpers for the same package find the record by this key; without it each sync would
    // make another book.
    _bookInfo->setDatabaseKey(databaseKey());
    _bookInfo->setBookAuthor(metadataString("Artist"));
    _bookInfo->setBookTitle(metadataString("Name"));
    _bookInfo->setContentType(0);
}

// Does nothing when no context was made or nothing changed. A failed save is logged and the sync
// carries on.
void DXEPubProofingHelper::saveContext() {
    Ref<OBError> error;
    if (_bookMoc && _bookMoc->hasChanges() && !_bookMoc->save(&error))
        proofingLog()->error("Could not save the proofed book: %@", error ? error->description() : std::string());
}

// The refusals return null before the start is announced and before files or record are touched.
// An accepted sync that needs no files answers an empty array instead.
OBValue DXEPubProofingHelper::clientManifestGivenHostManifestContainer_stayAlive(OBObject* host, std::function<void()>) {
    const OBValue metadata = obValueForKey(host, "metadata");
    // Must come before metadataString and syncUserInfo, which read it. Metadata that is not a
    // dictionary becomes empty and so ends in the missing bundle name below.
    _hostManifestMetadata = metadata.isDictionary() ? metadata.dictionary() : OBDictionary();
    const std::string bundle = metadataString("BundleName");
    if (bundle.empty()) {
        proofingLog()->error("No bundleName given in metadata");
        return {};
    }
    // The name is about to be joined to the root, and files below that folder may be deleted, so
    // it has to be a single folder.
    if (!isPlainName(bundle)) {
        proofingLog()->error("Refusing the bundle name %@: not one folder under the proofing folder", bundle);
        return {};
    }
    const OBValue listedEntries = obValueForKey(host, "manifest");
    const OBArray manifest = listedEntries.isArray() ? listedEntries.array() : OBArray();
    // Checked before any work per entry: 100000 files pass, 100001 are refused.
    if (manifest.size() > kMaximumManifestEntries) {
        proofingLog()->error("Refusing a manifest of %@ files", int64_t(manifest.size()));
        return {};
    }
    const int32_t syncType = int32_t(obValueForKey(host, "syncType").longLongValue());
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        DXEpubProofingHelperSyncWillStartNotification, this, syncUserInfo(syncType));

    // Read once, before a record may be created below. For a new package this pointer stays null
    // to the end, so the later tests of it mean "the book existed before this sync".
    DXBookInfo* book = bookInfo();
    bool acceptAll = false;
    if (syncType == DXProofingSyncTypeRestore) {
        proofingLog()->info("Performing Restore");
        if (book) {
            // Set before the structure test, which is then skipped: a restored book is reset
            // whatever the manifest holds.
            _resetMarked = true;
            if (book->url())
                flSendIfAnswered(DXAssetEngine::libraryMgr().get(), "deleteAssetIDs:", {OBValue(OBArray{OBValue(databaseKey())})});
        }
        acceptAll = true;
    } else if (!book) {
        // This comes before the sync type is looked at further, so an incremental sync of an
        // unknown book also takes the whole manifest; there is no earlier state to build on.
        proofingLog()->info("Book doesn't exist yet");
        acceptAll = true;
    }
    _clientManifest.clear();
    if (acceptAll) {
        proofingLog()->info("No existing book.  Accepting all the files");
        for (const OBValue& entry : manifest)
            if (const OBValue path = entryValue(entry, "path"); path.isString()) _clientManifest.push_back(path.string());
    } else if (syncType == DXProofingSyncTypeInitial) {
        proofingLog()->info("Performing Initial Sync");
        PathSet added, deleted, updated;
        diffManifest_againstBundleNamed_rootPath(manifest, bundle, _dstRootPath, added, deleted, updated);
        proofingLog()->info("added: %@", listed(added));
        proofingLog()->info("deleted: %@", listed(deleted));
        proofingLog()->info("updated: %@", listed(updated));
        // A failed deletion is logged there and does not stop the sync.
        deleteFilePathsInSet(deleted);
        // Added paths come first, then updated ones, each group in sorted order because it comes
        // from a set.
        _clientManifest.assign(added.begin(), added.end());
        _clientManifest.insert(_clientManifest.end(), updated.begin(), updated.end());
    } else if (syncType == DXProofingSyncTypeIncremental) {
        proofingLog()->info("Performing Incremental Sync");
        PathSet deleted, changed;
        for (const OBValue& entry : manifest) {
            const OBValue path = entryValue(entry, "path");
            if (!path.isString()) continue;
            // Here the host's word decides and nothing is hashed: 3 deletes, 2 and 4 request, and
            // another value is reported and its path left alone. The requests keep the host's
            // order; the changed set serves the log.
            const int64_t modify = entryValue(entry, "modifyType").longLongValue();
            if (modify == 3) {
                deleted.insert(path.string());
            } else if (modify == 2 || modify == 4) {
                _clientManifest.push_back(path.string());
                changed.insert(path.string());
            } else {
                OB_REPORT("-[DXEPubProofingHelper clientManifestGivenHostManifestContainer:stayAlive:]",
                          "%s came in with a modifType = %d which is unsupported in an incremental update",
                          path.string().c_str(), int(modify));
            }
        }
        proofingLog()->info("added/updated: %@", listed(changed));
        proofingLog()->info("deleted: %@", listed(deleted));
        deleteFilePathsInSet(deleted);
    } else {
        OB_REPORT("-[DXEPubProofingHelper clientManifestGivenHostManifestContainer:stayAlive:]", "Unknown syncType");
    }

    // Has to follow the choice of paths, since it looks through the requested ones.
    if (book && !_resetMarked && manifestChangesBookStructure(book)) {
        proofingLog()->info("A major change occured.  Marking book for persistentCache clear");
        _resetMarked = true;
    }
    if (book && _resetMarked) resetBook(book, syncType);
    // Cleared so that a later sync with this helper does not inherit the reset.
    _resetMarked = false;
    if (!book) createBook();
    // Asked again instead of using book, which is null for a record just created. The downloading
    // flag stays set until a stop with reason 0.
    if (DXBookInfo* record = bookInfo()) {
        record->setIsProofingAsset(true);
        record->setCurrentlyDownloading(true);
    }
    // Saved before the answer goes back, so other contexts can already see the record as
    // downloading while files are transferred.
    saveContext();
    OBArray paths;
    for (const std::string& path : _clientManifest) paths.push_back(OBValue(path));
    return OBValue(paths);
}

// Progress is a fraction, rounded to whole percent: 0.256 is logged as 26%.
void DXEPubProofingHelper::assetFailedSync_withPath_progress(OBObject* asset, const std::string& path, float progress) {
    const std::string percent = std::to_string(std::lround(double(progress) * 100)) + "%";
    proofingLog()->error("assetFailedSync: %@, %@, %@", asset ? asset->description() : std::string("(null)"), path, percent);
}

// Reason 0 finishes the book; with another reason the record keeps its downloading flag. Either
// way the stop is announced and the sync's state emptied, so a second stop finds no root and just
// announces again.
void DXEPubProofingHelper::syncDidStopWithReason(int32_t reason) {
    proofingLog()->info("syncDidStopWithReason with %@", int64_t(reason));
    const std::string bundle = metadataString("BundleName");
    if (reason == 0 && isPlainName(bundle) && !_dstRootPath.empty()) {
        if (DXBookInfo* book = bookInfo()) {
            const std::string path = (fs::path(_dstRootPath) / bundle).string();
            proofingLog()->info("Book with ID %@ finished downloading with bookBundlePath = %@", databaseKey(), path);
            book->setCurrentlyDownloading(false);
            // Set before the parse, which works on the bundle at this path.
            book->setBookBundlePath(path);
            database()->parseBook(book);
            // The book's pages load from the new manifest and folder (media types, fonts), not a copy the
            // book URL protocol kept from before the sync.
            FLBookProtocolCache::sharedInstance()->clearCacheForDatabaseKey(databaseKey());
            _asset = Ref<OBObject>(book);
            saveContext();
            if (book->isFixedLayout()) {
                // The picture books' page images of this book are stale now.
                if (OBClass* cache = obClassNamed("DXPictureBookRenderingCache")) {
                    // The cache class is looked up by name, so this code needs no header of it,
                    // and the step is skipped where the class is not registered.
                    const OBValue made = flSendIfAnswered(cache, "initWithIdentifier:memorySize:",
                                                          {OBValue(databaseKey()), OBValue(int64_t(1024))});
                    flSendIfAnswered(made.object().get(), "clear");
                }
            }
        }
    }
    // Posted while root and metadata are still set, so an observer called during the post can
    // still ask for assetURL(). The reason passes through uint32_t, so -1 goes out as 4294967295
    // and not as a 64-bit value.
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        DXEpubProofingHelperSyncDidStopNotification, this,
        OBDictionary{{std::string(DXEpubProofingReasonKey), OBValue(uint64_t(uint32_t(reason)))}});
    // Just the state of this sync goes; record, context and asset remain with the helper.
    _hostManifestMetadata = OBDictionary();
    _clientManifest.clear();
    _dstRootPath.clear();
}

void DXEPubProofingHelper::obRegister(OBRegistry& r) {
    using C = DXEPubProofingHelper;
    // Makes the methods reachable by selector name and the class answer for the protocol, so a
    // renamed method must keep its string here.
    r.def<C, OBObject>("DXEPubProofingHelper")
        .adopts("DXProofingHelper")
        .exposed("syncWillStartWithDestRootPath:", &C::syncWillStartWithDestRootPath)
        .exposed("clientManifestGivenHostManifestContainer:stayAlive:", &C::clientManifestGivenHostManifestContainer_stayAlive)
        .exposed("assetDidSync:withPath:progress:", &C::assetDidSync_withPath_progress)
        .exposed("assetFailedSync:withPath:progress:", &C::assetFailedSync_withPath_progress)
        .exposed("syncDidStopWithReason:", &C::syncDidStopWithReason)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("bookMoc", &C::bookMoc)
        .exposed("bookInfo", &C::bookInfo)
        .exposed("dstRootPath", &C::dstRootPath)
        .exposed("setDstRootPath:", &C::setDstRootPath);
}
