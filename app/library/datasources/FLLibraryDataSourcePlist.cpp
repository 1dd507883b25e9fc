/*
 * Turns the books named in a property list, and their folders on disk, into library records, and
 * writes additions, removals and title edits back to the same list. A fetch reads the list under
 * the sync lock, leaves out entries whose folder is missing, settles entries that share a store
 * ID, builds records and refreshes the two record caches. The caches, the lookup and the sets that
 * track restoring books are touched on _assetsQueue. Rewrites hop from the main queue to _ioQueue
 * and back, carrying the generation they were asked for under, and a successful one asks the
 * library to reload this source. Subclasses shape the reading through hooks sent by selector.
 */
#include "FLLibraryDataSourcePlist.h"

#include "FLLibraryDataSourceErrors.h"
#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourcePlistManagedBooks.h"
#include "FLLibraryDataSourcePlistProofing.h"
#include "FLLibraryDataSourcePlistSampldEdora.h"
#include "FLLibraryDataSourcePlistStashedSampldEdora.h"
#include "FLLibraryDataSourcePlistUntetheredBooks.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "app/library/services/FLLibrarySharedContainerManager.h"
#include "platform/frameworks/shelvery/SYEduCloudBookItem.h"
#include "platform/frameworks/shelvery/SYEduCloudContainer.h"
#include "platform/frameworks/shelvery/SYLibrary.h"
#include "platform/frameworks/shelvery/SYLibraryUtility.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>

OB_REGISTERS(FLLibraryDataSourcePlist);

namespace {

namespace fs = std::filesystem;

// Never destroyed: the library's fetch may still run on its queue while the app exits.
const std::string& kFullPathKey = *new std::string(kFLLibraryDataSourcePlistFullPathKey);
const std::string& kExistsKey = *new std::string(kFLLibraryDataSourcePlistExistsKey);

// symlink_status looks at the link itself, so a dangling link counts as there. A look that fails
// leaves an unknown status, which fs::exists reports as false, and the error code keeps it from
// throwing.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

// Whether the path is there (a link counts, even a dangling one), with whether it is a folder
// or a link to one, from one look where it is no link.
bool existsNoting(const std::string& path, int8_t& kind) {
    // kind is written only when the path is there; otherwise the caller's value stays. It becomes
    // 1 for a folder or a link to one and 0 for anything else, so a dangling link answers true
    // with kind 0.
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
    struct stat target {};
    kind = S_ISLNK(st.st_mode) ? stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode) : S_ISDIR(st.st_mode);
    return true;
}

// The folders and files directly inside one folder, from one listing, so a plist's thousands of
// entries cost no look on disk each. A name the listing lacks (or lists as a link, or of no known
// type) is looked up on disk, so a book that arrived since the listing is never taken for gone.
class FolderListing {
public:
    // The prefix ends in one slash, so "/b" and "/b/" both give "/b/" and a path such as "/bc/x"
    // cannot pass for a child. A folder that is empty by name or cannot be opened leaves the table
    // empty, and each question then goes to disk.
    explicit FolderListing(const std::string& dir) : _prefix(dir.empty() || dir.back() == '/' ? dir : dir + '/') {
        if (dir.empty()) return;
        DIR* d = opendir(dir.c_str());
        if (!d) return;
        while (const dirent* e = readdir(d)) {
            // Links and entries of unknown type are left out on purpose: the listing cannot say
            // whether a link leads to a folder, so those names fall through to the look on disk.
            if (e->d_type == DT_DIR) _kinds.emplace(e->d_name, int8_t(1));
            else if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) _kinds.emplace(e->d_name, int8_t(0));
        }
        closedir(d);
    }
    // As existsNoting.
    bool existsNoting(const std::string& path, int8_t& kind) const {
        // Answers from the table just for direct children. With the prefix "/b/", "/b/A.epub" is
        // looked up as "A.epub", while "/b/x/A.epub" still holds a slash after the prefix and goes
        // to disk, as does a path outside the folder.
        if (path.size() > _prefix.size() && path.compare(0, _prefix.size(), _prefix) == 0) {
            const std::string_view name = std::string_view(path).substr(_prefix.size());
            if (name.find('/') == std::string_view::npos)
                if (auto it = _kinds.find(name); it != _kinds.end()) {
                    kind = it->second;
                    return true;
                }
        }
        return ::existsNoting(path, kind);
    }

private:
    // The is_transparent mark, together with std::equal_to<>, lets find() take a string_view, so a
    // lookup builds no temporary string for the name.
    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::string _prefix;
    std::unordered_map<std::string, int8_t, Hash, std::equal_to<>> _kinds;
};

// Family purchases carry the family's id in the item's own metadata plist.
int64_t familyIDInFolder(const std::string& folder) {
    // Zero stands for "no family": an empty folder, a missing metadata file and an ID that is not
    // a number all give it. The metadata file is read from disk on each call, so callers ask this
    // late.
    if (folder.empty()) return 0;
    const std::string path = (fs::path(folder) / std::string(kVXLibraryPlistMetadataName)).string();
    if (!exists(path)) return 0;
    OBValue metadata = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    const OBValue& family = metadata["com.orivane.MelodexStore.downloadInfo"]["accountInfo"]["FamilyID"];
    return family.isNumber() ? family.longLongValue() : 0;
}

}  // namespace

// A kind with no plist behind it gives a null source here, before makeWithPlist runs. Callers must
// be ready for null.
Ref<FLLibraryDataSourcePlist> FLLibraryDataSourcePlist::initWithPlistKind(int64_t kind, std::string identifier,
                                                                         OBObject* metadataProvider,
                                                                         OBObject* coverImageHelper,
                                                                         OBObject* metadataCache) {
    Ref<VXLibraryPlist> plist = VXLibraryPlist::libraryPlistWithKind(kind);
    if (!plist) return nullptr;
    return makeWithPlist(std::move(plist), std::move(identifier), metadataProvider, coverImageHelper, metadataCache);
}

Ref<FLLibraryDataSourcePlist> FLLibraryDataSourcePlist::initWithTestPlist(VXLibraryPlist* plist, std::string identifier,
                                                                         OBObject* metadataProvider,
                                                                         OBObject* coverImageHelper,
                                                                         OBObject* metadataCache) {
    return makeWithPlist(Ref<VXLibraryPlist>(plist), std::move(identifier), metadataProvider, coverImageHelper,
                         metadataCache);
}

Ref<FLLibraryDataSourcePlist> FLLibraryDataSourcePlist::makeWithPlist(Ref<VXLibraryPlist> plist, std::string identifier,
                                                                     OBObject* metadataProvider,
                                                                     OBObject* coverImageHelper,
                                                                     OBObject* metadataCache) {
    return makeKind<FLLibraryDataSourcePlist>(std::move(plist), std::move(identifier), metadataProvider, coverImageHelper,
                                              metadataCache);
}

// Each queue has its own work: _assetsQueue for reads and the caches, _ioQueue for rewrites, which
// may sleep between attempts, and _melodexuQueue for the course covers. The provider, helper and
// cache are held weakly, so whoever passes them must keep them alive, and each use has to lock the
// reference and allow for null. The screen scale is read once here and later decides between
// thinned and full copies in newEntryWinsTie.
void FLLibraryDataSourcePlist::setUp(Ref<VXLibraryPlist> plist, std::string identifier, OBObject* provider,
                                     OBObject* helper, OBObject* cache) {
    _plist = std::move(plist);
    _identifier = std::move(identifier);
    _assetMetadataProvider = Weak<OBObject>(provider);
    _coverImageHelper = Weak<OBObject>(helper);
    _assetMetadataCache = Weak<OBObject>(cache);
    _assetsQueue = obDispatchQueueCreate("FLLibraryDataSourcePlist.assetsQueue");
    _ioQueue = obDispatchQueueCreate("FLLibraryDataSourcePlist.ioQueue");
    _melodexuQueue = obDispatchQueueCreate("com.orivane.Folians.FLLibraryDataSourcePlist.MelodexU");
    if (UXScreen* screen = UXScreen::mainScreen()) _screenScale = screen->scale();
}

// Depends on the identifier alone, so the source made for the synced books drops entries of
// unknown content type during a read, while sources with another identifier keep them.
bool FLLibraryDataSourcePlist::skipsUntypedEntries() const {
    return _identifier == kFLLibraryDataSourcePlistSyncedIdentifier;
}

std::string FLLibraryDataSourcePlist::directory() const { return _plist->directory(); }

std::string FLLibraryDataSourcePlist::booksRootPrefix() const { return VXLibraryPlist::purchasesRepositoryPath(); }

// --- Hooks -------------------------------------------------------------------------------

bool FLLibraryDataSourcePlist::wantsPlistEntry(const OBValue& entry) {
    // The hooks are sent as messages instead of being called directly, so the implementation
    // registered for the object's own class answers. The selector text must match the one given in
    // obRegister, where the default implementations are registered.
    static const OBSel sel = obSel("wantsPlistEntry:");
    return obSend<bool>(this, sel, entry);
}

void FLLibraryDataSourcePlist::q_willJoinPlistContentsOnFetch() {
    static const OBSel sel = obSel("q_willJoinPlistContentsOnFetch");
    obSend<void>(this, sel);
}

void FLLibraryDataSourcePlist::q_didJoinPlistContentsOnFetch() {
    static const OBSel sel = obSel("q_didJoinPlistContentsOnFetch");
    obSend<void>(this, sel);
}

void FLLibraryDataSourcePlist::q_updateUniqueIDIfNeededInMutableEntry_withOriginalBookEntry(OBDictionary* entry,
                                                                                          const OBValue& original) {
    static const OBSel sel = obSel("q_updateUniqueIDIfNeededInMutableEntry:withOriginalBookEntry:");
    obSend<void>(this, sel, entry, original);
}

// --- Entries and records --------------------------------------------------------------------

int16_t FLLibraryDataSourcePlist::contentTypeFromPlistEntry_logFailure(const OBValue& entry, bool logFailure) {
    // The folder name decides first, then the backup folder name, which is all an entry has while
    // its book is being restored. An entry that names neither but carries a non-empty AssetType is
    // taken as TXB. Zero means that no type was found; the filter in the read passes logFailure as
    // false because it merely tests for that.
    std::string folder = VXLibraryPlist::folderNameFromPlistEntry(entry);
    if (folder.empty()) folder = VXLibraryPlist::backupFolderNameFromPlistEntry(entry);
    int16_t type = 0;
    if (!folder.empty())
        type = FLAssetUtilities::contentTypeForPath(folder);
    else if (entry["AssetType"].isString() && !entry["AssetType"].string().empty())
        type = FLAssetContentTypeTXB;
    if (type == 0 && logFailure)
        OBLog::logWithSubsystem_category("FLLibrary", "plist")
            ->error("-[FLLibraryPlist contentTypeFromPlistEntry] could not get type for plistEntry: %@", entry);
    return type;
}

// The lock is held for the table alone, not while the identifier is worked out, since that may
// read the book. Two threads can therefore work out the same path at once, and the later store
// wins. The key is the path without allowHash, so a hash stored once also answers later calls that
// do not allow one.
std::string FLLibraryDataSourcePlist::cachedIdentifierForPath(const std::string& path, bool allowHash) {
    {
        std::lock_guard lock(_pathLock);
        if (auto it = _fullPathToAssetID.find(path); it != _fullPathToAssetID.end()) return it->second;
    }
    Ref<OBError> error;
    std::string identifier =
        SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error(path, allowHash, false, &error);
    // Failures and empty answers are not stored, so the next call for the path tries again.
    if (!error && !identifier.empty()) {
        std::lock_guard lock(_pathLock);
        _fullPathToAssetID[path] = identifier;
    }
    return identifier;
}

// The -1 says that nobody has looked at the path on disk yet. In pathKind, 0 stands for a file and
// 1 for a folder, as FolderListing reports them.
void FLLibraryDataSourcePlist::setPropertiesOfAsset_withPlistEntry(FLPlistAsset* asset, const OBDictionary& entry) {
    setPropertiesOfAsset_withPlistEntry(asset, OBValue(entry), -1);
}

void FLLibraryDataSourcePlist::setPropertiesOfAsset_withPlistEntry(FLPlistAsset* asset, const OBValue& entry,
                                                                  int8_t pathKind) {
    const OBValue& fullPath = entry[kFullPathKey];
    setPropertiesOfAsset_withPlistEntry_fullPath(asset, entry, fullPath.isString() ? fullPath.string() : std::string(), pathKind,
                                                 FLLibrarySharedContainerManager::sharedInstance());
}

// Works out the IDs and the URL first and then fills the record in one update call. The URL has
// three sources in order: the shared container's copy, a file URL built at once when pathKind is
// -1, and otherwise a path handed over after the update together with the known kind. With
// pathKind 1 and no shared copy, the URL is thus null inside the update and is set by the last
// statement.
void FLLibraryDataSourcePlist::setPropertiesOfAsset_withPlistEntry_fullPath(FLPlistAsset* asset, const OBValue& entry,
                                                                           const std::string& fullPath, int8_t pathKind,
                                                                           FLLibrarySharedContainerManager* shared) {
    // Each field of the entry is read once.
    const std::string uniqueID = VXLibraryPlist::uniqueIdFromPlistEntry(entry);
    const std::string storeID = VXLibraryPlist::storeIdFromPlistEntry(entry);
    const int16_t contentType = contentTypeFromPlistEntry_logFailure(entry, true);
    std::string assetID = storeID;
    // The asset ID is the first non-empty of: the store ID, the unique ID for a PDF, an identifier
    // found from the path without hashing, the unique ID for other types, and last a hash of the
    // book. A PDF with unique ID "U" and no store ID gets "U" without its path being asked;
    // another type with the same entry gets the path's identifier if there is one, else "U".
    // Changing this order changes the IDs of books the library already knows.
    if (assetID.empty() && contentType == FLAssetContentTypePDF && !uniqueID.empty()) assetID = uniqueID;
    if (assetID.empty() && !fullPath.empty()) assetID = cachedIdentifierForPath(fullPath, false);
    if (assetID.empty()) assetID = uniqueID;
    if (assetID.empty() && !fullPath.empty()) assetID = cachedIdentifierForPath(fullPath, true);

    std::string temporaryID = VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(entry);
    if (entry["Persistent ID"].isString() && entry["Persistent ID"].string().empty())
        VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlist _setPropertiesOfAsset:withPlistEntry:]",
                          "Malformed plist entry.  The Persistent ID should NEVER be an empty string");
    const std::string permlink = VXLibraryPlist::permlinkFromPlistEntry(entry);
    // An entry without a temporary identifier borrows one from its permlink, so a book can still
    // be found by that ID in the temporary cache.
    if (temporaryID.empty()) temporaryID = FLAssetUtilities::identifierFromPermlink(permlink);

    // An entry that has a backup folder name but no folder name is a book still on its way back
    // from a backup. It gets the downloading state, which q_processAssetStateChanges follows until
    // the folder name appears.
    const bool restoring = VXLibraryPlist::folderNameFromPlistEntry(entry).empty() &&
                           !VXLibraryPlist::backupFolderNameFromPlistEntry(entry).empty();
    const std::string scroll = VXLibraryPlist::scrollDirectionFromPlistEntry(entry);
    Ref<OBURL> sharedURL = shared ? shared->sharedURLForEntry(entry) : nullptr;

    asset->update([&](FLPlistAssetFields& f) {
        f.assetID = assetID;
        f.temporaryAssetID = temporaryID;
        f.isRestoring = restoring;
        f.state = restoring ? FLAssetStateDownloading : FLAssetStateLocal;
        // On a shared device the shared container's copy is the book's place, even beside a local copy.
        f.url = sharedURL ? sharedURL : fullPath.empty() || pathKind >= 0 ? nullptr : OBURL::fileURLWithPath(fullPath);
        f.storeID = storeID;
        f.author = VXLibraryPlist::authorFromPlistEntry(entry);
        f.title = VXLibraryPlist::titleFromPlistEntry(entry);
        f.genre = VXLibraryPlist::genreFromPlistEntry(entry);
        f.sortTitle = VXLibraryPlist::sortTitleFromPlistEntry(entry);
        // An empty sort title takes the title, which is why newEntryFromSummary can leave out a
        // sort title equal to the title.
        if (f.sortTitle.empty()) f.sortTitle = f.title;
        f.dataSourceIdentifier = _identifier;
        f.contentType = contentType;
        f.isSample = VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
        f.isProof = VXLibraryPlist::isProofedAssetFromPlistEntry(entry).boolValue();
        f.isEphemeral = VXLibraryPlist::isEphemeralFromPlistEntry(entry).boolValue();
        f.isExplicit = VXLibraryPlist::isExplicitContentFromPlistEntry(entry);
        f.versionNumber = VXLibraryPlist::publicationVersionNumberFromPlistEntry(entry);
        f.versionNumberHumanReadable = VXLibraryPlist::humanReadablePublicationVersionFromPlistEntry(entry);
        // A value other than these two leaves the field as the blank record had it. The purchase
        // date below is likewise replaced only when the entry has an import date.
        if (scroll == "horizontal" || scroll == "vertical") f.scrollDirection = scroll;
        f.isThinned = VXLibraryPlist::isThinnedAssetFromPlistEntry(entry);
        f.language = VXLibraryPlist::languageFromPlistEntry(entry);
        f.coverWritingMode = VXLibraryPlist::coverWritingModeFromPlistEntry(entry);
        f.pageProgressionDirection = VXLibraryPlist::pageProgressionFromPlistEntry(entry);
        f.permlink = permlink.empty() ? nullptr : OBURL::URLWithString(permlink);
        if (auto date = VXLibraryPlist::importDateFromPlistEntry(entry)) f.purchaseDate = date;
    });
    // A folder the read already looked at needs no look on disk: its url is made when asked for.
    if (!sharedURL && !fullPath.empty() && pathKind >= 0)
        asset->setFileURLWithPath_isDirectory(fullPath, pathKind > 0 || fullPath.back() == '/');
}

// Makes the neutral form that newEntryFromSummary turns into a plist entry, so the keys used here
// must match the ones read there. Empty texts, false flags and a missing date or URL are left out
// instead of being stored as blanks.
OBDictionary FLLibraryDataSourcePlist::summaryOfAsset(const FLAsset& asset) {
    OBDictionary summary;
    auto putText = [&](const char* key, const std::string& value) {
        if (!value.empty()) summary.set(key, value);
    };
    putText("author", asset.author());
    putText("title", asset.title());
    putText("genre", asset.genre());
    putText("storeId", asset.storeID());
    putText("assetID", asset.assetID());
    putText("sortTitle", asset.sortTitle());
    if (asset.isProof()) summary.set("proof", true);
    if (asset.isEphemeral()) summary.set("ephemeral", true);
    if (auto date = asset.purchaseDate()) summary.set("importDate", *date);
    if (Ref<OBURL> url = asset.url()) summary.set("path", url->path());
    return summary;
}

// Builds the entry for a book to be added; a null value means that no folder name remained and the
// caller must skip the book. The asset ID goes in as the entry's unique ID, which is what
// removePlistAssets_completion later compares.
OBValue FLLibraryDataSourcePlist::newEntryFromSummary(const OBDictionary& summary) {
    std::string path = summary["path"].isString() ? summary["path"].string() : std::string();
    const std::string prefix = booksRootPrefix();
    // The prefix is cut out wherever it occurs, and then one slash at either end. With the prefix
    // "/m/Purchases", the path "/m/Purchases/A.epub/" becomes "/A.epub/" and then "A.epub". The
    // test for an empty prefix is needed: find("") matches at 0 and erasing nothing would loop
    // forever.
    if (!prefix.empty())
        for (size_t at = path.find(prefix); at != std::string::npos; at = path.find(prefix))
            path.erase(at, prefix.size());
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (path.empty()) return OBValue();

    auto text = [&](const char* key) { return summary[key].isString() ? summary[key].string() : std::string(); };
    OBDictionary entry;
    entry.set(std::string(kFLLibraryDataSourcePlistInsertedKey), true);
    entry.set(VXLibraryPlist::keyNameForPath(), path);
    const std::pair<const char*, std::string> texts[] = {{"author", VXLibraryPlist::keyNameForAuthor()},
                                                         {"title", VXLibraryPlist::keyNameForTitle()},
                                                         {"genre", VXLibraryPlist::keyNameForGenre()},
                                                         {"storeId", VXLibraryPlist::keyNameForStoreId()},
                                                         {"assetID", VXLibraryPlist::keyNameForUniqueId()}};
    for (const auto& [key, entryKey] : texts)
        if (!text(key).empty()) entry.set(entryKey, text(key));
    // Written only when it differs from the title, because reading the entry back falls back to
    // the title.
    if (!text("sortTitle").empty() && text("sortTitle") != text("title"))
        entry.set(VXLibraryPlist::keyNameForSortTitle(), text("sortTitle"));
    if (summary["proof"].boolValue()) entry.set(VXLibraryPlist::keyNameForProofedAsset(), true);
    if (summary["ephemeral"].boolValue()) entry.set(VXLibraryPlist::keyNameForIsEphemeral(), true);
    if (summary["importDate"].isDate()) entry.set(VXLibraryPlist::keyNameForImportDate(), summary["importDate"]);
    if (marksNewEntriesAsSamples()) entry.set("isSample", true);
    return OBValue(std::move(entry));
}

// --- Reading ------------------------------------------------------------------------------

bool FLLibraryDataSourcePlist::isFamilyPurchase(const OBDictionary& entry) const {
    // Needs an entry that carries its full path, as workingCopy() makes it for entries that name a
    // folder. Without that path the answer is false and the disk is not touched.
    const OBValue& path = entry[kFullPathKey];
    return path.isString() && familyIDInFolder(path.string()) != 0;
}

// Decides between two entries with the same store ID; true means that the candidate replaces the
// kept one. The tests run in order of weight: higher publication version, having a folder, being
// no sample, being no family purchase, and the right thinning for the screen. With versions 3 and
// 5 the second wins at once; with 3 and 3 the next test decides. If nothing separates them, the
// earlier entry stays.
bool FLLibraryDataSourcePlist::newEntryWinsTie(const OBDictionary& kept, const OBDictionary& candidate) const {
    const OBValue k(kept), c(candidate);
    const int64_t keptVersion = VXLibraryPlist::publicationVersionFromPlistEntry(k);
    const int64_t newVersion = VXLibraryPlist::publicationVersionFromPlistEntry(c);
    if (keptVersion != newVersion) return newVersion > keptVersion;
    const bool keptHasFolder = !VXLibraryPlist::folderNameFromPlistEntry(k).empty();
    const bool newHasFolder = !VXLibraryPlist::folderNameFromPlistEntry(c).empty();
    if (!keptHasFolder && newHasFolder) return true;
    if (VXLibraryPlist::isSampleFromPlistEntry(k).boolValue() && !VXLibraryPlist::isSampleFromPlistEntry(c).boolValue())
        return true;
    // Placed after the cheaper tests because it can read a metadata file from disk for each of the
    // two books.
    if (isFamilyPurchase(kept) && !isFamilyPurchase(candidate)) return true;
    // Thinned copies are wanted at scale 1.0 and full ones at other scales. At scale 2.0 a thinned
    // kept entry gives way to a full candidate; when both are thinned or both are full, the kept
    // one stays.
    const bool wantThinned = _screenScale.load() == 1.0;
    return VXLibraryPlist::isThinnedAssetFromPlistEntry(k) != wantThinned &&
           VXLibraryPlist::isThinnedAssetFromPlistEntry(c) == wantThinned;
}

// fullPath and present are both input and output: the caller passes what it found in the plist's
// own folder. If nothing was there but the shared container has a copy, they come back pointing at
// the copy. With no container manager they stay as they were. The caller compares the path before
// and after to learn whether its note of the path's kind still fits.
void FLLibraryDataSourcePlist::q_applySharedContainerCopy(const OBValue& entry, const std::string& folder,
                                                          std::string* fullPath, bool* present) {
    FLLibrarySharedContainerManager* shared = FLLibrarySharedContainerManager::sharedInstance();
    if (!shared) return;
    Ref<OBURL> copy = shared->sharedURLForEntry(entry);
    const std::string copyPath = copy ? copy->filePath().value_or("") : std::string();
    const bool copyExists = exists(copyPath);
    if (*present && SYLibrary::defaultLibrary()->isShareableBook(entry) && !copyExists) {
        // A shareable book lives in the shared container only; the local folder goes (by its
        // plain name inside this plist's folder, never through a link).
        fullPath->clear();
        *present = false;
        removeBookFolders({folder});
    } else if (!*present && copyExists) {
        *fullPath = copyPath;
        *present = true;
    }
}

// The library's delegate answers this, and the answer is false when there is no library, no
// delegate or no such method. While it is true, a read does not treat missing folders as a reason
// to remove entries, since the restore may still bring them.
bool FLLibraryDataSourcePlist::isRestoringFromSkyvault() {
    static const OBSel sel = obSel("isRestoringFromSkyvault");
    Ref<FLLibrary> owner = library();
    Ref<OBObject> delegate = owner ? owner->delegate() : nullptr;
    return delegate && obRespondsToSelector(delegate.get(), sel) && obSend<bool>(delegate.get(), sel);
}

void FLLibraryDataSourcePlist::showConfigurationErrorAndQuit() {
    // The app delegate's alert, on the main queue; without an app delegate that answers it, none.
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        static const OBSel sel = obSel("showConfigurationErrorAndQuit");
        UXApplication* app = UXApplication::sharedApplication();
        OBObject* delegate = app ? app->delegateObject() : nullptr;
        if (delegate && obRespondsToSelector(delegate, sel)) obSend<void>(delegate, sel);
    });
}

// The dictionary form of a kept entry. A version altered by the unique ID hook wins; otherwise the
// original is copied and, for an entry that names a folder, the full path and the exists flag are
// added. These copies are made when asked for, so a read that just vends records does not pay for
// one per book.
OBDictionary FLLibraryDataSourcePlist::KeptEntry::workingCopy() const {
    if (!changed.isNull()) return changed.dictionary();
    OBDictionary entry = original.dictionary();
    if (namesFolder) {
        if (!fullPath.empty()) entry.set(kFullPathKey, fullPath);
        entry.set(kExistsKey, present);
    }
    return entry;
}

// Must give the same path that workingCopy() would store, without copying the dictionary. Once
// changed is set, the path is read from it, so a hook that alters the path is respected.
std::string FLLibraryDataSourcePlist::KeptEntry::workingFullPath() const {
    if (changed.isNull()) return namesFolder ? fullPath : std::string();
    const OBValue& path = changed[kFullPathKey];
    return path.isString() ? path.string() : std::string();
}

// The list of kinds runs parallel to the entries: kinds[i] belongs to entries[i]. Both are filled
// in the same loop, so keep the two push_back calls together. On an error the array is empty and
// outError is set.
OBArray FLLibraryDataSourcePlist::q_plistContentsArrayWithError(Ref<OBError>* outError, PathKinds* kinds) {
    OBArray entries;
    PathKinds entryKinds;
    for (const KeptEntry& kept : q_keptPlistEntriesWithError(outError)) {
        entries.push_back(OBValue(kept.workingCopy()));
        entryKinds.push_back(kept.kind);
    }
    if (kinds) *kinds = std::move(entryKinds);
    return entries;
}

// The one place where the plist is read and cleaned for vending. It filters the entries, finds
// their folders, settles duplicates by store ID and hands the losers and the missing books to
// q_deletePlistEntries. The result does not keep the plist's order: entries without a store ID
// come first in plist order, then one winner per store ID, sorted by that ID. Entries a, 9, b, 1
// (letters having no store ID) come back as a, b, 1, 9.
std::vector<FLLibraryDataSourcePlist::KeptEntry> FLLibraryDataSourcePlist::q_keptPlistEntriesWithError(Ref<OBError>* outError) {
    OBDictionary contents;
    try {
        // The lock is tried without blocking, with 25 ms between attempts and no wait after the
        // last. It covers just the loading of the contents and is released before the slower work
        // on the folders. If no attempt gets it, the contents stay empty and the read gives no
        // entries and no error.
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            Ref<VXLockFile> lock = VXLockFile::MelodexSyncLockFile();
            const bool locked = lock && lock->tryLock(false);
            if (locked) contents = _plist->contents();
            if (lock) lock->unlock();
            if (locked) break;
            if (attempt + 1 < kLockAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    } catch (const OBException& e) {
        // An exception while locking or loading is treated as a broken configuration: the alert is
        // queued on the main queue, and the caller gets a compound error carrying the exception's
        // details. An error therefore differs from an empty list, and fetches pass it on.
        showConfigurationErrorAndQuit();
        if (outError) *outError = OBError::make(std::string(kFLLibraryDataSourceDomain), kFLLibraryDataSourceCompoundError,
                                                e.userInfo().dictionary());
        return {};
    }

    const std::string dir = directory();
    // Taken once, before the loop, so the books of one read are checked against the same picture
    // of the folder.
    const FolderListing listing(dir);
    std::vector<OBDictionary> deleteList;
    std::vector<KeptEntry> kept;
    std::map<std::string, size_t> byStoreID;  // into `winners`
    std::vector<KeptEntry> winners;
    // Asked at the first missing folder and then remembered, so a read with no missing books does
    // not bother the delegate and a read with many asks once.
    std::optional<bool> restoring;
    // On a device with one user the local copy is the book; asked once per read.
    const bool multiUser = SYLibrary::defaultLibrary()->isMultiUser();
    const OBArray& books = VXLibraryPlist::booksArrayFromContents(contents);
    winners.reserve(books.size());
    for (const OBValue& original : books) {
        if (!original.isDictionary() || !wantsPlistEntry(original)) continue;
        if (skipsUntypedEntries() && contentTypeFromPlistEntry_logFailure(original, false) == FLAssetContentTypeUnknown) continue;
        KeptEntry entry;
        entry.original = original;
        const std::string folder = VXLibraryPlist::folderNameFromPlistEntry(original);
        // An entry without a folder name skips the check on disk and is kept, which is how books
        // still being restored reach the library.
        if (!folder.empty()) {
            entry.namesFolder = true;
            entry.fullPath = VXLibraryPlist::fullPathFromPlistEntry_directory(original, dir);
            entry.present = listing.existsNoting(entry.fullPath, entry.kind);
            if (multiUser) {
                const std::string looked = entry.fullPath;
                q_applySharedContainerCopy(original, folder, &entry.fullPath, &entry.present);
                // The kind was noted for the path in the plist's own folder. When the path has
                // been replaced, -1 marks it as not looked at, and the record then builds its file
                // URL directly.
                if (entry.fullPath != looked) entry.kind = -1;
            }
            // A missing book is left out of the result in either case; the restore question only
            // decides whether its entry is also removed from the plist.
            if (!entry.present) {
                if (!restoring) restoring = isRestoringFromSkyvault();
                if (!*restoring) deleteList.push_back(entry.workingCopy());
                continue;
            }
        }
        std::string storeID = VXLibraryPlist::storeIdFromPlistEntry(original);
        // Without a store ID there is nothing to compare duplicates by, so the entry is kept as it
        // is. It is also the case in which the hook may change the unique ID, which is why a full
        // copy is made here and stored as changed.
        if (storeID.empty()) {
            OBDictionary copy = entry.workingCopy();
            q_updateUniqueIDIfNeededInMutableEntry_withOriginalBookEntry(&copy, original);
            entry.changed = OBValue(std::move(copy));
            kept.push_back(std::move(entry));
            continue;
        }
        // The index is the place the entry takes if it is pushed next, so push_back must follow
        // directly when added is true. try_emplace inserts nothing for a known store ID and leaves
        // the existing index in place.
        auto [at, added] = byStoreID.try_emplace(std::move(storeID), winners.size());
        if (added) {
            winners.push_back(std::move(entry));
            continue;
        }
        // The winner takes over the slot, so the index stays valid. With versions 3, 5 and 4 for
        // one store ID, 5 replaces 3, then 4 loses to 5, and the entries for 3 and 4 go to the
        // delete list.
        KeptEntry& known = winners[at->second];
        OBDictionary candidate = entry.workingCopy();
        if (newEntryWinsTie(known.workingCopy(), candidate)) {
            deleteList.push_back(known.workingCopy());
            known = std::move(entry);
        } else {
            deleteList.push_back(std::move(candidate));
        }
    }
    if (!deleteList.empty()) q_deletePlistEntries(deleteList);
    kept.reserve(kept.size() + winners.size());
    // Each winner is moved out once, since the map holds one index per store ID. Iterating the map
    // gives the order by store ID.
    for (const auto& [storeID, index] : byStoreID) kept.push_back(std::move(winners[index]));
    return kept;
}

// Entries are removed by folder name, so those without one are passed over, and when no names
// remain nothing is written. The names go to addDeletedFiles before the rewrite is queued. The
// rewrite runs later on another queue; the read that called this does not wait for it.
void FLLibraryDataSourcePlist::q_deletePlistEntries(const std::vector<OBDictionary>& entries) {
    std::set<std::string> folders;
    for (const auto& entry : entries)
        if (std::string folder = VXLibraryPlist::folderNameFromPlistEntry(OBValue(entry)); !folder.empty()) folders.insert(folder);
    if (folders.empty()) return;
    _plist->addDeletedFiles(std::vector<std::string>(folders.begin(), folders.end()));
    q_asyncRemovePlistPaths_completion(folders, nullptr);
}

// --- Vending -------------------------------------------------------------------------------

Ref<FLPlistAsset> FLLibraryDataSourcePlist::q_recordFromKeptEntry(const KeptEntry& kept, FLLibrarySharedContainerManager* shared) {
    Ref<FLPlistAsset> record = FLPlistAsset::newBlankAsset();
    setPropertiesOfAsset_withPlistEntry_fullPath(record.get(), kept.entry(), kept.workingFullPath(), kept.kind, shared);
    return record;
}

// With clearFirst the caches come to mirror one full fetch; without it the records are merged in,
// which is right for a partial fetch that must not forget the other books. Records without an
// asset ID are not cached, not even under their temporary ID.
void FLLibraryDataSourcePlist::q_replaceCaches(const FLAssetArray& records, bool clearFirst) {
    if (clearFirst) {
        _assetCache.clear();
        _assetCacheByTemporaryAssetID.clear();
    }
    _assetCache.reserve(_assetCache.size() + records.size());
    for (const auto& object : records) {
        Ref<FLPlistAsset> record = obCast<FLPlistAsset>(object);
        if (!record) continue;
        std::string assetID = record->assetID();
        if (assetID.empty()) continue;
        // Must come before the insertion below, which moves the record away and would leave a null
        // reference here.
        if (std::string temporaryID = record->temporaryAssetID(); !temporaryID.empty())
            _assetCacheByTemporaryAssetID.insert_or_assign(std::move(temporaryID), record);
        _assetCache.insert_or_assign(std::move(assetID), std::move(record));
    }
}

// The asset ID cache is asked first, so a real ID wins when the same text is also some other
// book's temporary ID.
Ref<FLPlistAsset> FLLibraryDataSourcePlist::q_cachedRecord(const std::string& identifier) const {
    if (auto it = _assetCache.find(identifier); it != _assetCache.end()) return it->second;
    if (auto it = _assetCacheByTemporaryAssetID.find(identifier); it != _assetCacheByTemporaryAssetID.end()) return it->second;
    return nullptr;
}

// Tells the library about books that started or finished restoring, once per change. A record
// first seen as downloading is remembered and reported; seen downloading again, it is skipped;
// when it turns local, it is forgotten and reported again. A local book that was not being
// followed causes nothing. Null records are allowed, since a fetch by IDs leaves gaps for books it
// did not find.
void FLLibraryDataSourcePlist::q_processAssetStateChanges(const FLAssetArray& records) {
    FLAssetArray updated;
    for (const auto& object : records) {
        Ref<FLPlistAsset> record = obCast<FLPlistAsset>(object);
        if (!record || record->assetID().empty()) continue;
        const std::string assetID = record->assetID(), temporaryID = record->temporaryAssetID();
        const bool known = _restoringFromBackupAssetIDs.count(assetID) ||
                           (!temporaryID.empty() && _restoringFromBackupTemporaryAssetIDs.count(temporaryID));
        const int16_t state = record->state();
        if (state == FLAssetStateLocal && known) {
            // A temporary ID may be empty here; erasing it does nothing, because empty ones are
            // not inserted below.
            _restoringFromBackupAssetIDs.erase(assetID);
            _restoringFromBackupTemporaryAssetIDs.erase(temporaryID);
        } else if (state == FLAssetStateDownloading && !known) {
            _restoringFromBackupAssetIDs.insert(assetID);
            if (!temporaryID.empty()) _restoringFromBackupTemporaryAssetIDs.insert(temporaryID);
        } else {
            continue;
        }
        // The highest possible generation is given to the record before it is reported, so no
        // other generation compares as newer than this one.
        record->update([](FLPlistAssetFields& f) { f.generation = std::numeric_limits<int64_t>::max(); });
        updated.push_back(record);
    }
    Ref<FLLibrary> library = _library.lock();
    if (updated.empty() || !library) return;
    Weak<FLLibraryDataSourcePlist> weakSelf(this);
    // The block holds the source weakly and does nothing if it is gone by the time the library
    // runs it; the library and the records are held until then.
    library->addCustomOperationBlock([weakSelf, updated, library] {
        if (Ref<FLLibraryDataSourcePlist> self = weakSelf.lock()) library->libraryDataSource_updatedAssets(self.get(), updated);
    });
}

// The full fetch: the two hooks bracket the read, whether or not it fails, so a subclass can
// prepare state and drop it again. The completion runs on _assetsQueue, so it must not wait
// synchronously for that same queue.
void FLLibraryDataSourcePlist::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, completion] {
        self->q_willJoinPlistContentsOnFetch();
        Ref<OBError> error;
        const std::vector<KeptEntry> entries = self->q_keptPlistEntriesWithError(&error);
        self->q_didJoinPlistContentsOnFetch();
        if (error) {
            // After a failed read the caches are emptied, so later lookups by ID read the plist
            // again instead of answering from records of an older state.
            self->q_replaceCaches({}, true);
            if (completion) completion({}, error);
            return;
        }
        FLAssetArray records;
        records.reserve(entries.size());
        // Asked once for the whole read, as the read itself asks whether the device has several users.
        FLLibrarySharedContainerManager* shared = FLLibrarySharedContainerManager::sharedInstance();
        for (const KeptEntry& entry : entries) records.push_back(self->q_recordFromKeptEntry(entry, shared));
        self->q_processAssetStateChanges(records);
        self->q_replaceCaches(records, true);
        std::vector<std::string> ids;
        for (const auto& record : records)
            if (std::string id = obCast<FLPlistAsset>(record)->assetID(); !id.empty()) ids.push_back(id);
        if (completion) completion(ids, nullptr);
    });
}

// The result has one slot per requested ID, in the same order, and a null slot for a book that was
// not found. The plist is read only when the caches lack some ID. Asking for A, B, C with B
// unknown and the others cached costs one read and gives A, null, C if B is not in the plist
// either.
void FLLibraryDataSourcePlist::fetchAssetsWithIDs_completion(const std::vector<std::string>& ids,
                                                              FLAssetsCompletion completion) {
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, ids, completion] {
        FLAssetArray result(ids.size());
        std::set<std::string> missing;
        for (size_t i = 0; i < ids.size(); ++i)
            if (!(result[i] = self->q_cachedRecord(ids[i]))) missing.insert(ids[i]);
        if (!missing.empty()) {
            Ref<OBError> error;
            const std::vector<KeptEntry> entries = self->q_keptPlistEntriesWithError(&error);
            if (error) {
                if (completion) completion({}, error);
                return;
            }
            std::map<std::string, Ref<FLPlistAsset>> byAssetID, byTemporaryID;
            FLAssetArray built;
            FLLibrarySharedContainerManager* shared = FLLibrarySharedContainerManager::sharedInstance();
            // Entries are matched by store ID, else unique ID, and by temporary ID; the record's
            // own IDs are tried too, because a record's asset ID can come from the book's path and
            // its temporary ID from the permlink. Entries that match nothing requested are dropped
            // here and do not enter the caches.
            for (const KeptEntry& kept : entries) {
                const OBValue& entry = kept.entry();
                std::string key = VXLibraryPlist::storeIdFromPlistEntry(entry);
                if (key.empty()) key = VXLibraryPlist::uniqueIdFromPlistEntry(entry);
                const std::string entryTemporaryID = VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(entry);
                Ref<FLPlistAsset> record = self->q_recordFromKeptEntry(kept, shared);
                const bool named = missing.count(key) || (!entryTemporaryID.empty() && missing.count(entryTemporaryID));
                const std::string temporaryID = named ? entryTemporaryID : record->temporaryAssetID();
                if (!named && !missing.count(record->assetID()) && !missing.count(temporaryID)) continue;
                if (!record->assetID().empty()) byAssetID[record->assetID()] = record;
                if (!temporaryID.empty()) byTemporaryID[temporaryID] = record;
                built.push_back(record);
            }
            for (size_t i = 0; i < ids.size(); ++i) {
                if (result[i]) continue;
                if (auto it = byAssetID.find(ids[i]); it != byAssetID.end()) result[i] = it->second;
                else if (auto t = byTemporaryID.find(ids[i]); t != byTemporaryID.end()) result[i] = t->second;
            }
            // Merged, not replaced: just the requested books were built, and clearing would throw
            // out the rest.
            self->q_replaceCaches(built, false);
        }
        self->q_processAssetStateChanges(result);
        if (completion) completion(result, nullptr);
    });
}

// A fetch of one ID. The answer has a single slot that may be null, so a null first record without
// an error is turned into the "no such book" error. An asset without an ID fails at once on the
// caller's thread, while the other answers come from _assetsQueue.
void FLLibraryDataSourcePlist::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    const std::string assetID = asset ? asset->assetID() : std::string();
    auto invalid = [] { return FLLibraryDataSourceError(kFLLibraryDataSourceErrorInvalidAssetError, "No such book"); };
    if (assetID.empty()) {
        if (completion) completion(nullptr, invalid());
        return;
    }
    fetchAssetsWithIDs_completion({assetID}, [completion, invalid](const FLAssetArray& records, Ref<OBError> error) {
        if (!completion) return;
        Ref<OBObject> first = records.empty() ? nullptr : records.front();
        if (error) completion(first, error);
        else if (first) completion(first, nullptr);
        else completion(nullptr, invalid());
    });
}

// The requested size is not used: the helper's raw cover is passed on. No helper, no path and no
// image all lead to the same "No cover" error. The completion is called before this method
// returns, and after it a book with a permlink has its course cover updated, even when no image
// was found.
void FLLibraryDataSourcePlist::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                   double, double,
                                                                                   FLCoverCompletion completion) {
    const std::string path = properties["path"].isString() ? properties["path"].string() : std::string();
    Ref<OBObject> helper = _coverImageHelper.lock();
    auto* covers = dynamic_cast<FLAssetCoverImageHelper*>(helper.get());
    Ref<OBObject> image = covers && !path.empty() ? covers->rawCoverImageFromPath(path) : nullptr;
    if (completion) {
        if (image) completion(image, nullptr, nullptr);
        else completion(nullptr, nullptr, FLLibraryDataSourceError(kFLLibraryDataSourceErrorInvalidAssetError, "No cover"));
    }
    const std::string permlink = properties["permlink"].isString() ? properties["permlink"].string() : std::string();
    if (!permlink.empty())
        q_updateCourseCover(permlink, properties["assetID"].isString() ? properties["assetID"].string() : std::string(),
                            image);
}

void FLLibraryDataSourcePlist::q_updateCourseCover(const std::string& permlink, const std::string& assetID,
                                                   Ref<OBObject> image) {
    // The course-material app shows the cover this app found for its book, once per asset.
    obDispatchAsync(_melodexuQueue.get(), [permlink, assetID, image] {
        Ref<SYEduCloudContainer> container = SYEduCloudContainer::sharedEduCloudContainer();
        Ref<SYEduCloudBookItem> item = container ? container->bookItemForPermlink(permlink) : nullptr;
        // The stored asset ID marks the item as done for this book, so the image is encoded once
        // per asset. It is set after the image data and saved with it in the same update. When no
        // image was found, empty data is stored and the item still counts as done.
        if (!item || item->melodexuAssetID() == assetID) return;
        auto* cover = dynamic_cast<UXImage*>(image.get());
        item->setCloudCoverImageData(cover ? UXImageJPEGRepresentation(cover, 0.0) : OBData());
        item->setMelodexuAssetID(assetID);
        container->updateBookItem_error(item.get(), nullptr);
    });
}

std::string FLLibraryDataSourcePlist::plistDigest() { return _plist->calculateChecksum(); }

// The checksum is worked out before the lock is taken, so a slow read of the file does not hold up
// another thread that wants the stored digest.
void FLLibraryDataSourcePlist::updateFetchDigest() {
    std::string digest = plistDigest();
    std::lock_guard lock(_digestLock);
    _lastFetchDigest = std::move(digest);
}

// With no digest stored yet the answer is true, so the first question after start leads to a fetch
// instead of being taken for "nothing new".
bool FLLibraryDataSourcePlist::hasDigestChangedSinceFetch() {
    std::string current = plistDigest();
    std::lock_guard lock(_digestLock);
    return _lastFetchDigest.empty() || _lastFetchDigest != current;
}

std::string FLLibraryDataSourcePlist::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<FLLibraryDataSourcePlist=" + std::string(address) + " id=" + _identifier +
           " plist=" + std::filesystem::path(_plist->path()).filename().string() + " rank=" + std::to_string(_rank) + ">";
}

// The methods marked dispatched are the hooks that the wrappers above send by selector, so a
// subclass can register its own implementation under the same text. The two fetch hooks share one
// default. A selector misspelt here or in a wrapper is not caught by the compiler.
void FLLibraryDataSourcePlist::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlist, OBObject>("FLLibraryDataSourcePlist")
        .adopts("FLLibraryDataSource")
        .adopts("FLMaintainsFetchDigest")
        .adopts("FLAssetMetadataProvider")
        .exposed("deleteAssetIDs:completion:", &FLLibraryDataSourcePlist::deleteAssetIDs_completion)
        .exposed("storeIDsForThinnedBooks", &FLLibraryDataSourcePlist::storeIDsForThinnedBooks)
        .classMethod("initWithPlistKind:identifier:assetMetadataProvider:coverImageHelper:assetMetadataCache:",
                     &FLLibraryDataSourcePlist::initWithPlistKind)
        .exposed("identifier", &FLLibraryDataSourcePlist::identifier)
        .exposed("rank", &FLLibraryDataSourcePlist::rank)
        .exposed("setRank:", &FLLibraryDataSourcePlist::setRank)
        .exposed("isEnabled", &FLLibraryDataSourcePlist::isEnabled)
        .exposed("updateFetchDigest", &FLLibraryDataSourcePlist::updateFetchDigest)
        .exposed("reloadAssetsForAddingWithAssetIDs:", &FLLibraryDataSourcePlist::reloadAssetsForAddingWithAssetIDs)
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourcePlist::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourcePlist::fetchAssetsWithIDs_completion)
        .dispatched("wantsPlistEntry:", &FLLibraryDataSourcePlist::impl_wantsPlistEntry)
        .dispatched("q_willJoinPlistContentsOnFetch", &FLLibraryDataSourcePlist::impl_noHook)
        .dispatched("q_didJoinPlistContentsOnFetch", &FLLibraryDataSourcePlist::impl_noHook)
        .dispatched("q_updateUniqueIDIfNeededInMutableEntry:withOriginalBookEntry:",
                    &FLLibraryDataSourcePlist::impl_updateUniqueID);
}

// --- Writing --------------------------------------------------------------------------------

namespace {

// A folder the source may remove: one plain name inside the plist's own folder.
bool isRemovableFolderName(const std::string& name) {
    // Accepts "A.epub" and refuses "", ".", ".." and "x/y". The name is joined to the plist's
    // folder and removed with its whole contents, so the refused names could reach the folder
    // itself, its parent or something deeper.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string lastPathComponentOfLocation(const std::string& location) {
    Ref<OBURL> url = OBURL::URLWithString(location);
    std::string path = url && url->isFileURL() ? url->path() : location;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void FLLibraryDataSourcePlist::setDidWritePlistHandler(std::function<void()> handler) {
    std::lock_guard lock(_handlerLock);
    _didWritePlistHandler = std::move(handler);
}

// The handler is copied under the lock and called after its release, so it may set a new handler
// itself without waiting on the lock its caller holds.
void FLLibraryDataSourcePlist::q_plistWasChangedOnDisk() {
    if (Ref<FLLibrary> library = _library.lock()) library->reloadDataSource_completion(this, nullptr);
    std::function<void()> handler;
    {
        std::lock_guard lock(_handlerLock);
        handler = _didWritePlistHandler;
    }
    if (handler) handler();
}

// Sets giveUp when no later attempt can do better: the generation moved or the entry is gone.
bool FLLibraryDataSourcePlist::q_writeAttempt(const BooksChange& change, bool notify, int64_t startGeneration,
                                              bool* giveUp) {
    // The update block returns false both when there is nothing to change and when the write must
    // be given up. This flag tells the two apart, so a change that finds its work already done
    // counts as success.
    bool nothingToWrite = false;
    Ref<OBError> error;
    const bool written = _plist->updateContentsWithBlock_error(
        [&](OBDictionary& contents) {
            // The store daemon changed the plists since this write was asked for: what we read is stale.
            if (_currentQueueGeneration.load() != startGeneration) {
                *giveUp = true;
                return false;
            }
            // The change works on its own array, which is put back into the contents just for the
            // Write outcome. A change that gives up halfway therefore leaves the contents as they
            // were.
            OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
            const BooksChangeOutcome outcome = change(books);
            if (outcome == BooksChangeOutcome::Gone) {
                *giveUp = true;
                return false;
            }
            if (outcome == BooksChangeOutcome::NothingToWrite) {
                nothingToWrite = true;
                return false;
            }
            contents.set(VXLibraryPlist::keyNameForBooksArray(), OBValue(std::move(books)));
            return true;
        },
        &error);
    // Listeners hear about real writes only; an attempt that had nothing to write stays silent and
    // causes no reload.
    if (written && notify) q_plistWasChangedOnDisk();
    return written || nothingToWrite;
}

// A write makes three hops: the main queue, where the background task begins, _ioQueue, where the
// attempts run, and the main queue again, where the task ends and the completion runs. The
// generation is taken here, at the time of asking, because a plist changed while the write waits
// in the queues makes it stale. The source is held strongly throughout, so the write outlives its
// caller's reference.
void FLLibraryDataSourcePlist::q_asyncWriteBooksChange(BooksChange change, bool notify, std::function<void(bool)> completion) {
    Ref<FLLibraryDataSourcePlist> self(this);
    // Each write keeps the generation it was asked for under.
    const int64_t start = _currentQueueGeneration.load();
    ++_pendingWrites;
    obDispatchAsync(obDispatchGetMainQueue(), [self, change, notify, completion, start] {
        OBBackgroundTaskManager* tasks = OBBackgroundTaskManager::shared();
        Weak<FLLibraryDataSourcePlist> weakSelf(self.get());
        const OBBackgroundTaskIdentifier task = tasks->beginBackgroundTaskWithName_expirationHandler(
            "FLLibraryDataSourcePlist", [weakSelf] {
                // Expiration cannot stop a running attempt; it sets a flag that the loop checks
                // before each attempt. The weak reference keeps the handler from holding the
                // source.
                if (auto s = weakSelf.lock()) s->_backgroundTaskCancelled = true;
            });
        obDispatchAsync(self->_ioQueue.get(), [self, change, notify, completion, task, start] {
            self->_backgroundTaskCancelled = false;
            bool ok = false, giveUp = false;
            // The loop ends on success, on giveUp, on expiration or after kWriteAttempts tries,
            // with 25 ms between tries and none before the first. Since change may run several
            // times, it must not alter anything beyond the array it is given.
            for (int attempt = 0; attempt < kWriteAttempts && !ok && !giveUp; ++attempt) {
                if (self->_backgroundTaskCancelled) break;
                if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
                ok = self->q_writeAttempt(change, notify, start, &giveUp);
            }
            obDispatchAsync(obDispatchGetMainQueue(), [self, ok, completion, task] {
                OBBackgroundTaskManager::shared()->endBackgroundTask(task);
                if (completion) completion(ok);
                // Lowered after the completion has run, so the completion still sees its own write
                // as pending. It matches the increment made when the write was asked for, and the
                // successful and failed paths both pass here.
                --self->_pendingWrites;
            });
        });
    });
}

// Counts the entries before filtering so the change can tell whether the filter hides some. With
// 10 entries on disk and 8 visible, the list is written even if nothing matches; with 8 and 8 and
// no match, nothing is written and the completion still gets true.
void FLLibraryDataSourcePlist::q_removeEntriesMatching(std::function<bool(const OBValue&)> matches, bool notify,
                                                       std::function<void(bool)> completion) {
    const size_t unfiltered = VXLibraryPlist::booksArrayFromContents(_plist->unfilteredContents()).size();
    q_asyncWriteBooksChange(
        [matches, unfiltered](OBArray& books) {
            // Entries the filter hides go too: the rewrite holds only what is visible.
            const bool hidden = books.size() < unfiltered;
            const size_t before = books.size();
            books.erase(std::remove_if(books.begin(), books.end(), matches), books.end());
            return hidden || books.size() != before ? BooksChangeOutcome::Write : BooksChangeOutcome::NothingToWrite;
        },
        notify, std::move(completion));
}

// The names must not include an empty one: an entry without a folder name would then match and be
// removed. Both callers leave empty names out.
void FLLibraryDataSourcePlist::q_asyncRemovePlistPaths_completion(const std::set<std::string>& folderNames,
                                                                  std::function<void(bool)> completion) {
    q_removeEntriesMatching(
        [folderNames](const OBValue& entry) { return folderNames.count(VXLibraryPlist::folderNameFromPlistEntry(entry)) > 0; },
        true, std::move(completion));
}

// Prepares entries and records on the calling thread, then caches the records and queues the write
// from _assetsQueue. Assets without a file URL, or whose path leaves no folder name, are passed
// over silently. The duplicate check compares against the plist as read once at the start, not
// against the other assets of the same call. If nothing is left to add, that counts as success.
void FLLibraryDataSourcePlist::p_addPlistAssets(const FLAssetArray& assets, bool checkForDuplicates,
                                                FLSuccessCompletion completion) {
    const OBDictionary contents = checkForDuplicates ? _plist->contents() : OBDictionary();
    OBArray entries;
    FLAssetArray fresh;
    for (const auto& object : assets) {
        auto* asset = dynamic_cast<FLAsset*>(object.get());
        if (!asset) continue;
        if (checkForDuplicates && !VXLibraryPlist::entryForAssetID_contents(asset->assetID(), contents).isNull()) continue;
        Ref<OBURL> url = asset->url();
        if (!url || !url->isFileURL() || url->path().empty()) continue;
        OBValue entry = newEntryFromSummary(summaryOfAsset(*asset));
        if (entry.isNull()) continue;
        Ref<FLPlistAsset> record = FLPlistAsset::newBlankAsset();
        setPropertiesOfAsset_withPlistEntry(record.get(), entry, -1);
        const std::string givenID = asset->assetID();
        // The ID worked out from the new entry can differ from the one the caller knows, for
        // instance when it is found from the book's path. Setting the given ID makes the cached
        // record answer to the caller's ID.
        record->update([&](FLPlistAssetFields& f) { f.assetID = givenID; });
        entries.push_back(entry);
        fresh.push_back(record);
    }
    if (entries.empty()) {
        if (completion) completion(true, nullptr);
        return;
    }
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, entries, fresh, completion] {
        // Cached before the write is queued, so a fetch by ID that follows finds the new books
        // without waiting for the plist to be rewritten.
        self->q_replaceCaches(fresh, false);
        std::vector<std::string> paths;
        for (const OBValue& entry : entries) paths.push_back(VXLibraryPlist::folderNameFromPlistEntry(entry));
        self->q_asyncWriteBooksChange(
            [entries](OBArray& books) {
                // The entries go at the end of the list that is on disk at the time of the write,
                // so changes made by others since the call are kept.
                books.insert(books.end(), entries.begin(), entries.end());
                return BooksChangeOutcome::Write;
            },
            true,
            [self, paths, completion](bool ok) {
                // Runs whether or not the write succeeded, on the main queue, before the caller is
                // told the outcome.
                self->_plist->removeDeletedPaths(paths);
                if (completion)
                    completion(ok, ok ? nullptr
                                      : FLLibraryDataSourceError(kFLLibraryDataSourceErrorInvalidAssetError,
                                                                 "The books plist could not be written"));
            });
    });
}

void FLLibraryDataSourcePlist::addPlistAssetsIfNeeded_completion(const FLAssetArray& assets, FLSuccessCompletion completion) {
    p_addPlistAssets(assets, true, std::move(completion));
}

void FLLibraryDataSourcePlist::addPlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) {
    p_addPlistAssets(assets, false, std::move(completion));
}

// Matches by the entry's unique ID, the field newEntryFromSummary fills with the asset ID. Empty
// IDs are left out, or entries without a unique ID would match and go as well. The book folders
// stay on disk; a failed write reports false with no error object.
void FLLibraryDataSourcePlist::removePlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) {
    std::set<std::string> ids;
    for (const auto& object : assets)
        if (auto* asset = dynamic_cast<FLAsset*>(object.get()); asset && !asset->assetID().empty()) ids.insert(asset->assetID());
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, ids, completion] {
        if (ids.empty()) {
            if (completion) completion(true, nullptr);
            return;
        }
        self->q_removeEntriesMatching(
            [ids](const OBValue& entry) { return ids.count(VXLibraryPlist::uniqueIdFromPlistEntry(entry)) > 0; }, true,
            [completion](bool ok) {
                if (completion) completion(ok, nullptr);
            });
    });
}

void FLLibraryDataSourcePlist::updatePlistAssets_completion(const FLAssetArray&, FLSuccessCompletion) {
    VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlist updatePlistAssets:completion:]", "Not yet implemented");
}

// Collects the IDs and, for books that belong to this source, their paths, which serve as a second
// way to find an entry. The path of a book from another source is not passed on, since it says
// nothing about this plist.
void FLLibraryDataSourcePlist::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool,
                                                                  FLSuccessCompletion completion) {
    std::vector<std::string> ids;
    std::map<std::string, std::string> paths;
    for (const auto& asset : assets) {
        if (!asset || asset->assetID().empty()) continue;
        ids.push_back(asset->assetID());
        if (asset->dataSourceIdentifier() == _identifier && !asset->path().empty()) paths[asset->assetID()] = asset->path();
    }
    if (ids.empty()) return;
    deleteAssetIDs_assetIDToPath_completion(ids, paths, std::move(completion));
}

void FLLibraryDataSourcePlist::deleteAssetIDs_completion(const std::vector<std::string>& assetIDs,
                                                         FLSuccessCompletion completion) {
    deleteAssetIDs_assetIDToPath_completion(assetIDs, {}, std::move(completion));
}

// A folder that cannot be removed is logged and the others still go; no failure is reported to the
// caller. A folder that is already gone is no error for remove_all.
void FLLibraryDataSourcePlist::removeBookFolders(const std::set<std::string>& folders) {
    for (const auto& name : folders) {
        // Only a plain name inside the plist's own folder; remove_all never follows a link.
        if (!isRemovableFolderName(name)) continue;
        const fs::path target = fs::path(directory()) / name;
        std::error_code ec;
        fs::remove_all(target, ec);
        if (ec)
            OBLog::logWithSubsystem_category("FLLibrary", "plist")
                ->error("Error: failed to remove: [URL: %@] [Error: %@]", target.string(), ec.message());
    }
}

void FLLibraryDataSourcePlist::deleteAssetIDs_assetIDToPath_completion(const std::vector<std::string>& ids,
                                                                       const std::map<std::string, std::string>& paths,
                                                                       FLSuccessCompletion completion) {
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, ids, paths, completion] {
        FLAssetArray removed;
        std::set<std::string> folders;
        Ref<VXLockFile> lock = VXLockFile::MelodexSyncLockFile();
        const OBDictionary contents = lock && lock->tryLock(false) ? self->_plist->contents() : OBDictionary();
        if (lock) lock->unlock();
        for (const auto& id : ids) {
            // The asset ID is looked up first. If the plist does not know it, the known path is
            // tried, and it counts only when the plist has an entry for it, so a stale path cannot
            // lead to the removal of a folder the plist does not list.
            std::string location = VXLibraryPlist::lookupAssetURLStringFromAssetID_contents(id, contents);
            if (location.empty())
                if (auto it = paths.find(id);
                    it != paths.end() &&
                    !VXLibraryPlist::entryForAssetURL_contents(OBURL::fileURLWithPath(it->second).get(), contents).isNull())
                    location = it->second;
            if (location.empty()) continue;
            const std::string folder = lastPathComponentOfLocation(location);
            {
                // The identifier remembered for the path goes too; otherwise a different book that
                // later arrives under the same folder name would be given the old book's ID.
                std::lock_guard hold(self->_pathLock);
                self->_fullPathToAssetID.erase((fs::path(self->directory()) / folder).string());
            }
            if (folder.empty()) continue;
            folders.insert(folder);
            // The record must be fetched before it leaves the caches, because the library is told
            // which records were removed, not just their IDs.
            if (Ref<FLPlistAsset> record = self->q_cachedRecord(id)) removed.push_back(record);
            self->_assetCache.erase(id);
            self->_assetCacheByTemporaryAssetID.erase(id);
        }
        if (!folders.empty()) {
            self->_plist->addDeletedFiles(std::vector<std::string>(folders.begin(), folders.end()));
            // The folders go only after the plist has been rewritten. If the write fails, the
            // entry and its folder both stay, so the list does not name a book whose files are
            // gone.
            self->q_asyncRemovePlistPaths_completion(folders, [self, folders](bool ok) {
                if (ok) self->removeBookFolders(folders);
            });
            if (Ref<FLLibrary> library = self->_library.lock(); library && !removed.empty())
                library->libraryDataSource_removedAssets(self.get(), removed);
        }
        // Reports that the removal has been set in motion; the rewrite and the removal of the
        // folders may still be running.
        if (completion) completion(true, nullptr);
    });
}

// The title change runs through the queues in order: find the entry on _assetsQueue, rewrite the
// plist, save the title to the metadata cache back on _assetsQueue, then call the completion on
// the main queue. A book that is not found ends the work early, with the read's error if there was
// one.
void FLLibraryDataSourcePlist::updateAsset_userEditedTitle_completion(FLLibraryAsset* asset, const std::string& title,
                                                                      FLSuccessCompletion completion) {
    const std::string assetID = asset ? asset->assetID() : std::string();
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, assetID, title, completion] {
        Ref<OBError> error;
        OBArray entries = self->q_plistContentsArrayWithError(&error);
        const OBValue found = VXLibraryPlist::entryForAssetID_contents(
            assetID, OBDictionary{{VXLibraryPlist::keyNameForBooksArray(), OBValue(entries)}});
        if (assetID.empty() || found.isNull()) {
            if (completion) completion(false, error);
            return;
        }
        const std::string uniqueID = VXLibraryPlist::uniqueIdFromPlistEntry(found);
        const std::string storeID = VXLibraryPlist::storeIdFromPlistEntry(found);
        // One rewrite that replaces the entry in place: a failed write leaves the old entry, never none.
        // An entry another writer removed since the read is no rename: the write fails and the
        // metadata cache keeps the old title.
        self->q_asyncWriteBooksChange(
            [uniqueID, storeID, title](OBArray& books) {
                // The entry is searched for again in the list being written, by unique ID and
                // store ID together, since its position may have changed since the read. The first
                // match gets the new title and a sort title equal to it, so sorting follows the
                // name the user sees.
                for (OBValue& entry : books) {
                    if (VXLibraryPlist::uniqueIdFromPlistEntry(entry) != uniqueID ||
                        VXLibraryPlist::storeIdFromPlistEntry(entry) != storeID)
                        continue;
                    entry.set(VXLibraryPlist::keyNameForTitle(), title);
                    entry.set(VXLibraryPlist::keyNameForSortTitle(), title);
                    return BooksChangeOutcome::Write;
                }
                return BooksChangeOutcome::Gone;
            },
            true,
            [self, assetID, title, completion](bool ok) {
                if (!ok) {
                    if (completion) completion(false, nullptr);
                    return;
                }
                // The write's completion runs on the main queue, so this step moves back to
                // _assetsQueue before the title is saved.
                obDispatchAsync(self->_assetsQueue.get(), [self, assetID, title, completion] {
                    self->q_saveTitle(assetID, title);
                    obDispatchAsync(obDispatchGetMainQueue(), [completion] {
                        if (completion) completion(true, nullptr);
                    });
                });
            });
    });
}

// The other fields are passed empty, as only the title was edited. Without a metadata cache
// nothing happens and the edit stands in the plist alone.
void FLLibraryDataSourcePlist::q_saveTitle(const std::string& assetID, const std::string& title) {
    Ref<OBObject> cacheObject = _assetMetadataCache.lock();
    if (auto* cache = dynamic_cast<FLAssetMetadataCaching*>(cacheObject.get()))
        cache->saveTitle_author_genre_language_pageProgressionDirection_forAssetID(title, {}, {}, {}, {}, assetID);
}

// --- Reloading and the kinds ----------------------------------------------------------------

void FLLibraryDataSourcePlist::reload() {
    // Without a library there is nobody to reload for, so the call does nothing. The block holds
    // the source weakly, so a pending update does not keep it alive.
    Ref<FLLibrary> library = _library.lock();
    if (!library) return;
    Weak<FLLibraryDataSourcePlist> weakSelf(this);
    library->libraryDataSource_updateWithName_block(this, "reload", [weakSelf](OBDispatchGroup* group) {
        if (Ref<FLLibraryDataSourcePlist> self = weakSelf.lock()) self->reloadInGroup(group);
    });
}

// Fetches the named books and reports them to the library as added. The fetch leaves a null for a
// book it did not find, so nulls are filtered out first, and if no book is left the library is not
// called.
void FLLibraryDataSourcePlist::reloadAssetsForAddingWithAssetIDs(const std::vector<std::string>& assetIDs) {
    if (assetIDs.empty()) return;
    Weak<FLLibraryDataSourcePlist> weakSelf(this);
    fetchAssetsWithIDs_completion(assetIDs, [weakSelf](const FLAssetArray& assets, const Ref<OBError>&) {
        Ref<FLLibraryDataSourcePlist> self = weakSelf.lock();
        Ref<FLLibrary> library = self ? self->_library.lock() : nullptr;
        FLAssetArray found;
        for (const Ref<OBObject>& asset : assets)
            if (asset) found.push_back(asset);
        if (library && !found.empty()) library->libraryDataSource_addedAssets(self.get(), found);
    });
}

void FLLibraryDataSourcePlist::reloadInGroup(OBDispatchGroup* group) {
    if (Ref<FLLibrary> library = _library.lock()) library->libraryDataSource_reloadInGroup(this, group);
}

Ref<FLLibraryDataSourcePlist>
FLLibraryDataSourcePlist::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
    OBObject* provider, OBObject* helper, OBObject* cache) {
    // The identifier matters beyond naming the source: skipsUntypedEntries compares against it, so
    // this source is the one that drops entries of unknown type.
    return makeKind<FLLibraryDataSourcePlist>(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindSynced),
                                              std::string(kFLLibraryDataSourcePlistSyncedIdentifier), provider, helper, cache);
}

Ref<FLLibraryDataSourcePlist>
FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
    OBObject* provider, OBObject* helper, OBObject* cache) {
    return makeKind<FLLibraryDataSourcePlistUntetheredBooks>(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindUntethered),
                                                             std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier),
                                                             provider, helper, cache);
}

Ref<FLLibraryDataSourcePlist>
FLLibraryDataSourcePlist::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
    OBObject* provider, OBObject* helper, OBObject* cache) {
    return makeKind<FLLibraryDataSourcePlistManagedBooks>(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindManaged),
                                                          std::string(kFLLibraryDataSourcePlistManagedBooksIdentifier),
                                                          provider, helper, cache);
}

Ref<FLLibraryDataSourcePlist>
FLLibraryDataSourcePlist::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
    OBObject* provider, OBObject* helper, OBObject* cache) {
    return makeKind<FLLibraryDataSourcePlistProofing>(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindProofing),
                                                      std::string(kFLLibraryDataSourcePlistProofingIdentifier), provider,
                                                      helper, cache);
}

Ref<FLLibraryDataSourcePlist>
FLLibraryDataSourcePlist::sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
    OBObject* provider, OBObject* helper, OBObject* cache) {
    return makeKind<FLLibraryDataSourcePlistSampldEdora>(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindSamples),
                                                         std::string(kFLLibraryDataSourcePlistSampleIdentifier), provider,
                                                         helper, cache);
}

Ref<FLLibraryDataSourcePlist>
FLLibraryDataSourcePlist::stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
    OBObject* provider, OBObject* helper, OBObject* cache) {
    // The stash is the one kind whose folder is created here. A failure to create it is ignored
    // and the source is returned regardless; listing a missing folder simply yields no names.
    Ref<FLLibraryDataSourcePlist> stash = makeKind<FLLibraryDataSourcePlistStashedSampldEdora>(
        VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindStashedSamples),
        std::string(kFLLibraryDataSourcePlistStashedSampleIdentifier), provider, helper, cache);
    std::error_code ec;
    if (stash) fs::create_directories(stash->directory(), ec);
    return stash;
}

// --- Metadata provider --------------------------------------------------------------------

OBDictionary FLLibraryDataSourcePlist::q_plistContentsWithError(Ref<OBError>* outError) {
    // Wraps the cleaned entries in the same shape as a loaded plist, so the lookup functions that
    // expect whole contents can search them. After an error the list inside is empty.
    OBArray entries = q_plistContentsArrayWithError(outError);
    return OBDictionary{{VXLibraryPlist::keyNameForBooksArray(), OBValue(std::move(entries))}};
}

// Blocks the caller until _assetsQueue has run the block, so it must not be called from a block
// already on that queue, such as a fetch completion. A cached record answers without a read;
// otherwise the plist is read and cleaned as in a fetch.
bool FLLibraryDataSourcePlist::isThinnedFromAssetID(const std::string& assetID) {
    bool thinned = false;
    obDispatchSync(_assetsQueue.get(), [&] {
        if (Ref<FLPlistAsset> record = q_cachedRecord(assetID)) thinned = record->isThinned();
        else thinned = VXLibraryPlist::lookupIsThinnedFromAssetID_contents(assetID, q_plistContentsWithError(nullptr));
    });
    return thinned;
}

std::vector<std::string> FLLibraryDataSourcePlist::storeIDsForThinnedBooks() {
    std::vector<std::string> ids;
    obDispatchSync(_assetsQueue.get(),
                   [&] { ids = VXLibraryPlist::storeIDsforThinnedBooksFromContents(q_plistContentsWithError(nullptr)); });
    return ids;
}

// Gathers three values, with this source going first: the cached record, or the plist entry when
// nothing is cached. The provider then fills in just what is still empty. If the record has the
// language "ja" alone and the provider offers "en" and a direction, the answer holds "ja" and that
// direction, and no key for the writing mode if neither knows it.
OBDictionary FLLibraryDataSourcePlist::coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string& assetID) {
    std::string mode, language, direction;
    obDispatchSync(_assetsQueue.get(), [&] {
        if (Ref<FLPlistAsset> record = q_cachedRecord(assetID)) {
            mode = record->coverWritingMode();
            language = record->language();
            direction = record->pageProgressionDirection();
            return;
        }
        const OBValue entry = VXLibraryPlist::entryForAssetID_contents(assetID, q_plistContentsWithError(nullptr));
        mode = VXLibraryPlist::coverWritingModeFromPlistEntry(entry);
        language = VXLibraryPlist::languageFromPlistEntry(entry);
        direction = VXLibraryPlist::pageProgressionFromPlistEntry(entry);
    });
    if (mode.empty() || language.empty() || direction.empty()) {
        Ref<OBObject> providerObject = _assetMetadataProvider.lock();
        // The comparison with this keeps a source that was given itself as provider from calling
        // itself without end. The call is made outside the block on _assetsQueue, so the provider
        // may use that queue.
        if (auto* provider = dynamic_cast<FLAssetMetadataProvider*>(providerObject.get()); provider && provider != this) {
            const OBDictionary more = provider->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(assetID);
            auto fill = [&](std::string& value, const char* key) {
                if (value.empty() && more[key].isString()) value = more[key].string();
            };
            fill(mode, "coverWritingMode");
            fill(language, "language");
            fill(direction, "pageProgressionDirection");
        }
    }
    OBDictionary answer;
    if (!mode.empty()) answer.set("coverWritingMode", mode);
    if (!language.empty()) answer.set("language", language);
    if (!direction.empty()) answer.set("pageProgressionDirection", direction);
    return answer;
}

// The asset ID is tried first, then the path if one is given; a null value means that neither was
// found or the read failed. The entry is copied out inside the block, because the lookup belongs
// to the queue and a later call may replace it.
OBValue FLLibraryDataSourcePlist::plistEntryAsDictionaryFromAssetID_path(const std::string& assetID, const std::string& path) {
    OBValue entry;
    obDispatchSync(_assetsQueue.get(), [&] {
        const FLLibraryPlistLookup* lookup = q_lookupWithError(nullptr);
        if (!lookup) return;
        entry = lookup->entryForAssetID(assetID);
        if (entry.isNull() && !path.empty()) entry = lookup->entryForPath(OBURL::fileURLWithPath(path)->filePath().value_or(""));
    });
    return entry;
}

// Keeps the lookup from one call to the next as long as the stamp is unchanged, so repeated
// questions do not read and clean the plist again. The pointer stays valid only until the next
// call on the queue, which may drop or replace the lookup. Null means that the read failed.
const FLLibraryPlistLookup* FLLibraryDataSourcePlist::q_lookupWithError(Ref<OBError>* outError) {
    // A device with several users reads copies from the shared container too: its entries are read each time.
    auto stamp = [this]() -> std::optional<LookupStamp> {
        struct stat folder {};
        if (SYLibrary::defaultLibrary()->isMultiUser() || ::stat(directory().c_str(), &folder) != 0) return std::nullopt;
        // Three things must stay the same: the plist's change count, the folder's modification
        // time in nanoseconds (2 s and 5 ns give 2000000005) and its inode, which differs when
        // another folder has been put in its place. Books that come or go in the folder move its
        // time even if the plist is untouched.
        return LookupStamp{_plist->changeCount(), int64_t(folder.st_mtim.tv_sec) * 1000000000 + folder.st_mtim.tv_nsec,
                           uint64_t(folder.st_ino)};
    };
    if (std::optional<LookupStamp> now = stamp(); now && _lookup && _lookupStamp == now) return _lookup.get();
    Ref<OBError> error;
    OBDictionary contents = q_plistContentsWithError(&error);
    if (error) {
        // The old lookup is dropped after a failed read, so the next call reads again instead of
        // answering from contents that can no longer be confirmed.
        _lookup.reset();
        if (outError) *outError = error;
        return nullptr;
    }
    // Taken after the read: a read that put away entries of missing books has changed the file.
    _lookupStamp = stamp();
    _lookup = std::make_unique<FLLibraryPlistLookup>(std::move(contents));
    return _lookup.get();
}
