#include "FLLibraryDataSourcePlist.h"

#include "FLLibraryDataSourceErrors.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shelvery/SYLibraryUtility.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXScreen.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>

OB_REGISTERS(FLLibraryDataSourcePlist);

namespace {

namespace fs = std::filesystem;

const std::string kFullPathKey(kFLLibraryDataSourcePlistFullPathKey);
const std::string kExistsKey(kFLLibraryDataSourcePlistExistsKey);

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

// Family purchases carry the family's id in the item's own metadata plist.
int64_t familyIDInFolder(const std::string& folder) {
    if (folder.empty()) return 0;
    const std::string path = (fs::path(folder) / std::string(kVXLibraryPlistMetadataName)).string();
    if (!exists(path)) return 0;
    OBValue metadata = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    const OBValue& family = metadata["com.orivane.MelodexStore.downloadInfo"]["accountInfo"]["FamilyID"];
    return family.isNumber() ? family.longLongValue() : 0;
}

// The entry as the file holds it: without the keys a read adds.
OBValue fileFormOfEntry(OBDictionary entry) {
    entry.erase(kFullPathKey);
    entry.erase(kExistsKey);
    return OBValue(std::move(entry));
}

// A folder the source may remove: one plain name inside the plist's folder.
bool isRemovableFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void removeFolderInside(const std::string& directory, const std::string& name) {
    if (!isRemovableFolderName(name)) return;
    std::error_code ec;
    // remove_all never follows a link: a linked name goes, its target stays.
    fs::remove_all(fs::path(directory) / name, ec);
}

}  // namespace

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
    if (!plist) return nullptr;
    Ref<FLLibraryDataSourcePlist> source = adopt(new FLLibraryDataSourcePlist());
    source->_plist = std::move(plist);
    source->_identifier = std::move(identifier);
    source->_assetMetadataProvider = Weak<OBObject>(metadataProvider);
    source->_coverImageHelper = Weak<OBObject>(coverImageHelper);
    source->_assetMetadataCache = Weak<OBObject>(metadataCache);
    source->_assetsQueue = obDispatchQueueCreate("FLLibraryDataSourcePlist.assetsQueue");
    source->_ioQueue = obDispatchQueueCreate("FLLibraryDataSourcePlist.ioQueue");
    if (UXScreen* screen = UXScreen::mainScreen()) source->_screenScale = screen->scale();
    return source;
}

std::string FLLibraryDataSourcePlist::directory() const { return _plist->directory(); }

std::string FLLibraryDataSourcePlist::booksRootPrefix() const { return VXLibraryPlist::purchasesRepositoryPath(); }

// --- Hooks -------------------------------------------------------------------------------

bool FLLibraryDataSourcePlist::wantsPlistEntry(const OBValue& entry) {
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

std::string FLLibraryDataSourcePlist::cachedIdentifierForPath(const std::string& path, bool allowHash) {
    {
        std::lock_guard lock(_pathLock);
        if (auto it = _fullPathToAssetID.find(path); it != _fullPathToAssetID.end()) return it->second;
    }
    Ref<OBError> error;
    std::string identifier =
        SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error(path, allowHash, false, &error);
    if (!error && !identifier.empty()) {
        std::lock_guard lock(_pathLock);
        _fullPathToAssetID[path] = identifier;
    }
    return identifier;
}

void FLLibraryDataSourcePlist::setPropertiesOfAsset_withPlistEntry(FLPlistAsset* asset, const OBDictionary& entryDict) {
    const OBValue entry(entryDict);
    const std::string fullPath = entry[kFullPathKey].isString() ? entry[kFullPathKey].string() : std::string();
    const std::string uniqueID = VXLibraryPlist::uniqueIdFromPlistEntry(entry);
    std::string assetID = VXLibraryPlist::storeIdFromPlistEntry(entry);
    if (assetID.empty() && contentTypeFromPlistEntry_logFailure(entry, false) == FLAssetContentTypePDF && !uniqueID.empty())
        assetID = uniqueID;
    if (assetID.empty() && !fullPath.empty()) assetID = cachedIdentifierForPath(fullPath, false);
    if (assetID.empty()) assetID = uniqueID;
    if (assetID.empty() && !fullPath.empty()) assetID = cachedIdentifierForPath(fullPath, true);

    std::string temporaryID = VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(entry);
    if (entry["Persistent ID"].isString() && entry["Persistent ID"].string().empty())
        VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlist _setPropertiesOfAsset:withPlistEntry:]",
                          "Malformed plist entry.  The Persistent ID should NEVER be an empty string");
    if (temporaryID.empty()) temporaryID = FLAssetUtilities::identifierFromPermlink(VXLibraryPlist::permlinkFromPlistEntry(entry));

    const bool restoring = VXLibraryPlist::folderNameFromPlistEntry(entry).empty() &&
                           !VXLibraryPlist::backupFolderNameFromPlistEntry(entry).empty();
    const std::string scroll = VXLibraryPlist::scrollDirectionFromPlistEntry(entry);
    const std::string permlink = VXLibraryPlist::permlinkFromPlistEntry(entry);
    const int16_t contentType = contentTypeFromPlistEntry_logFailure(entry, true);
    const std::string identifier = _identifier;

    asset->update([&](FLPlistAssetFields& f) {
        f.assetID = assetID;
        f.temporaryAssetID = temporaryID;
        f.isRestoring = restoring;
        f.state = restoring ? FLAssetStateDownloading : FLAssetStateLocal;
        // The shared-container location comes with the shared container manager; until then the local path.
        f.url = fullPath.empty() ? nullptr : OBURL::fileURLWithPath(fullPath);
        f.storeID = VXLibraryPlist::storeIdFromPlistEntry(entry);
        f.author = VXLibraryPlist::authorFromPlistEntry(entry);
        f.title = VXLibraryPlist::titleFromPlistEntry(entry);
        f.genre = VXLibraryPlist::genreFromPlistEntry(entry);
        f.sortTitle = VXLibraryPlist::sortTitleFromPlistEntry(entry);
        if (f.sortTitle.empty()) f.sortTitle = f.title;
        f.dataSourceIdentifier = identifier;
        f.contentType = contentType;
        f.isSample = VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
        f.isProof = VXLibraryPlist::isProofedAssetFromPlistEntry(entry).boolValue();
        f.isEphemeral = VXLibraryPlist::isEphemeralFromPlistEntry(entry).boolValue();
        f.isExplicit = VXLibraryPlist::isExplicitContentFromPlistEntry(entry);
        f.versionNumber = VXLibraryPlist::publicationVersionNumberFromPlistEntry(entry);
        f.versionNumberHumanReadable = VXLibraryPlist::humanReadablePublicationVersionFromPlistEntry(entry);
        if (scroll == "horizontal" || scroll == "vertical") f.scrollDirection = scroll;
        f.isThinned = VXLibraryPlist::isThinnedAssetFromPlistEntry(entry);
        f.language = VXLibraryPlist::languageFromPlistEntry(entry);
        f.coverWritingMode = VXLibraryPlist::coverWritingModeFromPlistEntry(entry);
        f.pageProgressionDirection = VXLibraryPlist::pageProgressionFromPlistEntry(entry);
        f.permlink = permlink.empty() ? nullptr : OBURL::URLWithString(permlink);
        if (auto date = VXLibraryPlist::importDateFromPlistEntry(entry)) f.purchaseDate = date;
    });
}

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

OBValue FLLibraryDataSourcePlist::newEntryFromSummary(const OBDictionary& summary) {
    std::string path = summary["path"].isString() ? summary["path"].string() : std::string();
    const std::string prefix = booksRootPrefix();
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
    if (!text("sortTitle").empty() && text("sortTitle") != text("title"))
        entry.set(VXLibraryPlist::keyNameForSortTitle(), text("sortTitle"));
    if (summary["proof"].boolValue()) entry.set(VXLibraryPlist::keyNameForProofedAsset(), true);
    if (summary["ephemeral"].boolValue()) entry.set(VXLibraryPlist::keyNameForIsEphemeral(), true);
    if (summary["importDate"].isDate()) entry.set(VXLibraryPlist::keyNameForImportDate(), summary["importDate"]);
    return OBValue(std::move(entry));
}

// --- Reading ------------------------------------------------------------------------------

bool FLLibraryDataSourcePlist::isFamilyPurchase(const OBDictionary& entry) const {
    const OBValue& path = entry[kFullPathKey];
    return path.isString() && familyIDInFolder(path.string()) != 0;
}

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
    if (isFamilyPurchase(kept) && !isFamilyPurchase(candidate)) return true;
    const bool wantThinned = _screenScale.load() == 1.0;
    return VXLibraryPlist::isThinnedAssetFromPlistEntry(k) != wantThinned &&
           VXLibraryPlist::isThinnedAssetFromPlistEntry(c) == wantThinned;
}

OBArray FLLibraryDataSourcePlist::q_plistContentsArrayWithError(Ref<OBError>* outError) {
    OBDictionary contents;
    try {
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            Ref<VXLockFile> lock = VXLockFile::MelodexSyncLockFile();
            const bool locked = lock && lock->tryLock(false);
            if (locked) contents = _plist->contents();
            if (lock) lock->unlock();
            if (locked) break;
            if (attempt + 1 < kLockAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    } catch (const OBException& e) {
        // The shell's configuration alert quits; it is reached through the app delegate once the shell wires it.
        if (outError) *outError = OBError::make(std::string(kFLLibraryDataSourceDomain), kFLLibraryDataSourceCompoundError,
                                                e.userInfo().dictionary());
        return {};
    }

    const std::string dir = directory();
    std::vector<OBDictionary> deleteList;
    OBArray withoutStoreID;
    std::map<std::string, OBDictionary> byStoreID;
    std::optional<bool> restoring;
    for (const OBValue& original : VXLibraryPlist::booksArrayFromContents(contents)) {
        if (!original.isDictionary() || !wantsPlistEntry(original)) continue;
        OBDictionary entry = original.dictionary();
        const std::string folder = VXLibraryPlist::folderNameFromPlistEntry(original);
        if (!folder.empty()) {
            const std::string fullPath = VXLibraryPlist::fullPathFromPlistEntry_directory(original, dir);
            const bool present = exists(fullPath);
            if (!fullPath.empty()) entry.set(kFullPathKey, fullPath);
            entry.set(kExistsKey, present);
            if (!present) {
                if (!restoring) restoring = _isRestoringFromSkyvault && _isRestoringFromSkyvault();
                if (!*restoring) deleteList.push_back(entry);
                continue;
            }
        }
        const std::string storeID = VXLibraryPlist::storeIdFromPlistEntry(original);
        if (storeID.empty()) {
            q_updateUniqueIDIfNeededInMutableEntry_withOriginalBookEntry(&entry, original);
            withoutStoreID.push_back(OBValue(std::move(entry)));
            continue;
        }
        auto kept = byStoreID.find(storeID);
        if (kept == byStoreID.end()) {
            byStoreID.emplace(storeID, std::move(entry));
        } else if (newEntryWinsTie(kept->second, entry)) {
            deleteList.push_back(std::move(kept->second));
            kept->second = std::move(entry);
        } else {
            deleteList.push_back(std::move(entry));
        }
    }
    if (!deleteList.empty()) q_deletePlistEntries(deleteList);
    for (auto& [storeID, entry] : byStoreID) withoutStoreID.push_back(OBValue(std::move(entry)));
    return withoutStoreID;
}

void FLLibraryDataSourcePlist::q_deletePlistEntries(const std::vector<OBDictionary>& entries) {
    std::vector<OBValue> doomed;
    for (const auto& entry : entries) doomed.push_back(fileFormOfEntry(entry));
    Ref<OBError> error;
    const bool written = _plist->updateContentsWithBlock_error(
        [&](OBDictionary& contents) {
            OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
            const size_t before = books.size();
            for (const OBValue& gone : doomed)
                for (auto it = books.begin(); it != books.end(); ++it)
                    if (*it == gone) {
                        books.erase(it);
                        break;
                    }
            if (books.size() == before) return false;
            contents.set(VXLibraryPlist::keyNameForBooksArray(), OBValue(std::move(books)));
            return true;
        },
        &error);
    if (!written) return;
    // Only a plain name inside the plist's own folder is removed, never what an entry points at elsewhere.
    for (const auto& entry : entries)
        if (entry[kExistsKey].boolValue()) removeFolderInside(directory(), VXLibraryPlist::folderNameFromPlistEntry(OBValue(entry)));
}

// --- Vending -------------------------------------------------------------------------------

FLAssetArray FLLibraryDataSourcePlist::q_recordsFromEntries(const OBArray& entries) {
    FLAssetArray records;
    records.reserve(entries.size());
    for (const OBValue& entry : entries) {
        Ref<FLPlistAsset> record = FLPlistAsset::newBlankAsset();
        setPropertiesOfAsset_withPlistEntry(record.get(), entry.dictionary());
        records.push_back(record);
    }
    return records;
}

void FLLibraryDataSourcePlist::q_replaceCaches(const FLAssetArray& records, bool clearFirst) {
    if (clearFirst) {
        _assetCache.clear();
        _assetCacheByTemporaryAssetID.clear();
    }
    for (const auto& object : records) {
        Ref<FLPlistAsset> record = obCast<FLPlistAsset>(object);
        if (!record || record->assetID().empty()) continue;
        _assetCache[record->assetID()] = record;
        if (!record->temporaryAssetID().empty()) _assetCacheByTemporaryAssetID[record->temporaryAssetID()] = record;
    }
}

Ref<FLPlistAsset> FLLibraryDataSourcePlist::q_cachedRecord(const std::string& identifier) const {
    if (auto it = _assetCache.find(identifier); it != _assetCache.end()) return it->second;
    if (auto it = _assetCacheByTemporaryAssetID.find(identifier); it != _assetCacheByTemporaryAssetID.end()) return it->second;
    return nullptr;
}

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
            _restoringFromBackupAssetIDs.erase(assetID);
            _restoringFromBackupTemporaryAssetIDs.erase(temporaryID);
        } else if (state == FLAssetStateDownloading && !known) {
            _restoringFromBackupAssetIDs.insert(assetID);
            if (!temporaryID.empty()) _restoringFromBackupTemporaryAssetIDs.insert(temporaryID);
        } else {
            continue;
        }
        record->update([](FLPlistAssetFields& f) { f.generation = std::numeric_limits<int64_t>::max(); });
        updated.push_back(record);
    }
    Ref<FLLibrary> library = _library.lock();
    if (updated.empty() || !library) return;
    Weak<FLLibraryDataSourcePlist> weakSelf(this);
    library->addCustomOperationBlock([weakSelf, updated, library] {
        if (Ref<FLLibraryDataSourcePlist> self = weakSelf.lock()) library->libraryDataSource_updatedAssets(self.get(), updated);
    });
}

void FLLibraryDataSourcePlist::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    Ref<FLLibraryDataSourcePlist> self(this);
    obDispatchAsync(_assetsQueue.get(), [self, completion] {
        self->q_willJoinPlistContentsOnFetch();
        Ref<OBError> error;
        OBArray entries = self->q_plistContentsArrayWithError(&error);
        self->q_didJoinPlistContentsOnFetch();
        if (error) {
            self->q_replaceCaches({}, true);
            if (completion) completion({}, error);
            return;
        }
        FLAssetArray records = self->q_recordsFromEntries(entries);
        self->q_processAssetStateChanges(records);
        self->q_replaceCaches(records, true);
        std::vector<std::string> ids;
        for (const auto& record : records)
            if (std::string id = obCast<FLPlistAsset>(record)->assetID(); !id.empty()) ids.push_back(id);
        if (completion) completion(ids, nullptr);
    });
}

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
            OBArray entries = self->q_plistContentsArrayWithError(&error);
            if (error) {
                if (completion) completion({}, error);
                return;
            }
            std::map<std::string, Ref<FLPlistAsset>> byAssetID, byTemporaryID;
            FLAssetArray built;
            for (const OBValue& entry : entries) {
                std::string key = VXLibraryPlist::storeIdFromPlistEntry(entry);
                if (key.empty()) key = VXLibraryPlist::uniqueIdFromPlistEntry(entry);
                const std::string entryTemporaryID = VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(entry);
                Ref<FLPlistAsset> record = FLPlistAsset::newBlankAsset();
                self->setPropertiesOfAsset_withPlistEntry(record.get(), entry.dictionary());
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
            self->q_replaceCaches(built, false);
        }
        self->q_processAssetStateChanges(result);
        if (completion) completion(result, nullptr);
    });
}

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

void FLLibraryDataSourcePlist::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                   double, double,
                                                                                   FLCoverCompletion completion) {
    const std::string path = properties["path"].isString() ? properties["path"].string() : std::string();
    Ref<OBObject> helper = _coverImageHelper.lock();
    auto* covers = dynamic_cast<FLAssetCoverImageHelper*>(helper.get());
    Ref<OBObject> image = covers && !path.empty() ? covers->rawCoverImageFromPath(path) : nullptr;
    if (!completion) return;
    if (image) completion(image, nullptr, nullptr);
    else completion(nullptr, nullptr, FLLibraryDataSourceError(kFLLibraryDataSourceErrorInvalidAssetError, "No cover"));
}

void FLLibraryDataSourcePlist::deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool,
                                                                  FLSuccessCompletion completion) {
    // Deleting books through the library is the writing side, which is not built yet.
    if (completion)
        completion(false, FLLibraryDataSourceError(kFLLibraryDataSourceErrorAbstractMethodError, "Deleting is not built"));
}

std::string FLLibraryDataSourcePlist::plistDigest() { return _plist->calculateChecksum(); }

void FLLibraryDataSourcePlist::updateFetchDigest() {
    std::string digest = plistDigest();
    std::lock_guard lock(_digestLock);
    _lastFetchDigest = std::move(digest);
}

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

void FLLibraryDataSourcePlist::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlist, OBObject>("FLLibraryDataSourcePlist")
        .adopts("FLLibraryDataSource")
        .adopts("FLMaintainsFetchDigest")
        .classMethod("initWithPlistKind:identifier:assetMetadataProvider:coverImageHelper:assetMetadataCache:",
                     &FLLibraryDataSourcePlist::initWithPlistKind)
        .exposed("identifier", &FLLibraryDataSourcePlist::identifier)
        .exposed("rank", &FLLibraryDataSourcePlist::rank)
        .exposed("setRank:", &FLLibraryDataSourcePlist::setRank)
        .exposed("isEnabled", &FLLibraryDataSourcePlist::isEnabled)
        .exposed("updateFetchDigest", &FLLibraryDataSourcePlist::updateFetchDigest)
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourcePlist::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourcePlist::fetchAssetsWithIDs_completion)
        .dispatched("wantsPlistEntry:", &FLLibraryDataSourcePlist::impl_wantsPlistEntry)
        .dispatched("q_willJoinPlistContentsOnFetch", &FLLibraryDataSourcePlist::impl_noHook)
        .dispatched("q_didJoinPlistContentsOnFetch", &FLLibraryDataSourcePlist::impl_noHook)
        .dispatched("q_updateUniqueIDIfNeededInMutableEntry:withOriginalBookEntry:",
                    &FLLibraryDataSourcePlist::impl_updateUniqueID);
}
