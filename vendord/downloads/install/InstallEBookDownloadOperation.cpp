/*
 * Installs a book and lists it in a book manifest. The run first settles whether the book is
 * shared between users, then moves or unpacks it into the manifest's folder or the shared staging
 * folder, puts artwork and store metadata with it, and last writes the manifest entry. The entry
 * follows the files so that it does not name a book that is not there yet, and the response
 * follows the entry. The shared flag, the path of an existing shared book and a numbered file name
 * are kept in fields by the earlier steps and read when the entry is made.
 */
#include "vendord/downloads/install/InstallEBookDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/flowpack/FPExtractor.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSDeviceServiceState.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/EBookManifest.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

OB_REGISTERS(InstallEBookDownloadOperation);

namespace fs = std::filesystem;

namespace {

constexpr const char* kClassName = "InstallEBookDownloadOperation";
// Each manifest write tries the desktop-sync lock for about a second; a manifest still unwritten after this
// long leaves the download installing for the next start rather than hold a finishing slot.
constexpr auto kManifestWriteWait = std::chrono::minutes(5);
// The pause between two attempts. With about a second spent in each attempt, five minutes allow
// for roughly 240 of them.
constexpr auto kManifestWritePause = std::chrono::milliseconds(250);

// Looks at the path itself and not through a link, so a dangling link counts as existing and its
// name is not handed out as free. An empty path does not exist.
bool exists(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// A link to a folder is not a real folder here. Such a path is handled like a single file, and
// nothing is deleted through it.
bool isRealFolder(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A path with its extension replaced (a book's neighbours take its name).
std::string withExtension(const std::string& path, const std::string& extension) {
    // Replaces the last extension only: Book.epub with ".plist" becomes Book.plist, in the same
    // folder.
    return fs::path(path).replace_extension(extension).string();
}

// Leaves the key out for null and for an empty string, so a manifest entry has no blank fields.
// Zero and false are real values and are written.
void setWhenPresent(OBDictionary& entry, std::string key, const OBValue& value) {
    if (value.isNull() || (value.isString() && value.string().empty())) return;
    entry.set(std::move(key), value);
}

// Joins the tail to the shared books container's path, or gives nothing when the container cannot
// be found. The second argument is the log format, with one place for the container's path. The
// folder itself is not created here.
std::optional<std::string> containerFolder(const char* tail, const char* line) {
    uint64_t failure = 0;
    std::string container = PSContainerManager::defaultManager()->systemGroupContainerPathForIdentifier(kSharedBooksContainerIdentifier, &failure);
    if (container.empty()) {
        VSDebugLog(1, "Error getting system group container: %llu", (unsigned long long)failure);
        return std::nullopt;
    }
    VSDebugLog(1, line, container);
    return (fs::path(container) / tail).string();
}

}  // namespace

Ref<InstallEBookDownloadOperation> InstallEBookDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallEBookDownloadOperation> step = adopt(new InstallEBookDownloadOperation());
    step->setDownload(download);
    return step;
}

InstallEBookDownloadOperation::~InstallEBookDownloadOperation() = default;

std::optional<std::string> InstallEBookDownloadOperation::sharedBookContainerPath() {
    return containerFolder("Library", "Using system group container path is: %s");
}

// The staging folder lies in the same container as the final one. A shared book is first built
// here, and run then has the container service move it up to Library.
std::optional<std::string> InstallEBookDownloadOperation::sharedBookContainerCachesPath() {
    return containerFolder("Library/Caches/Staging", "Using system group container path is %s");
}

std::string InstallEBookDownloadOperation::_syncedBooksPath() { return fs::path(EBookManifest::syncedBookManifest()->manifestPath()).parent_path().string(); }

// Gives a null value when the download has no store metadata, which setWhenPresent then leaves
// out. The download itself must be set.
OBValue InstallEBookDownloadOperation::storeMetadataValue(std::string_view key) const {
    StoreDownload* store = download()->storeMetadata();
    return store ? store->valueForMetadataKey(key) : OBValue();
}

// Decides which manifest the book belongs to, and with it the folder. An entry with the download's
// library identifier settles it, with the synced manifest asked first. Otherwise the place of the
// transferred file decides.
Ref<EBookManifest> InstallEBookDownloadOperation::_bookManifest() {
    Ref<EBookManifest> synced = EBookManifest::syncedBookManifest(), purchased = EBookManifest::purchasedBookManifest();
    OBValue item = download()->libraryItemIdentifier();
    if (!item.isNull()) {
        if (!synced->manifestEntriesWithProperty_equalToValue_limitCount("Persistent ID", item, 1).empty()) return synced;
        if (!purchased->manifestEntriesWithProperty_equalToValue_limitCount("Persistent ID", item, 1).empty()) return purchased;
    }
    fs::path local = fs::path(FinishDownloadMemoryEntity::localPathForAsset(download()->mediaAsset())).lexically_normal();
    fs::path relative = local.lexically_relative(fs::path(_syncedBooksPath()).lexically_normal());
    // A file belongs to the synced books when its path relative to their folder does not lead
    // upwards. With the folder /b/Sync, /b/Sync/x.epub gives x.epub and counts as synced, while
    // /b/Other/x.epub gives ../Other/x.epub and counts as purchased. The comparison is on the text
    // of the paths, and links are not followed.
    return !relative.empty() && *relative.begin() != ".." ? synced : purchased;
}

// Searches in the same order as _bookManifest, so an entry found here is in the manifest chosen
// there. A download without a library identifier has no existing entry.
std::optional<OBDictionary> InstallEBookDownloadOperation::_existingManifestEntry() {
    OBValue item = download()->libraryItemIdentifier();
    if (item.isNull()) return std::nullopt;
    for (const Ref<EBookManifest>& manifest : {EBookManifest::syncedBookManifest(), EBookManifest::purchasedBookManifest()}) {
        OBArray found = manifest->manifestEntriesWithProperty_equalToValue_limitCount("Persistent ID", item, 1);
        if (!found.empty()) return found[0].dictionary();
    }
    return std::nullopt;
}

// Takes the first storefront that is not empty: the download's own, then that of the account it
// was bought with, then the device's.
std::string InstallEBookDownloadOperation::_storeFrontIdentifier() const {
    OBValue own = download()->storeFrontIdentifier();
    if (!own.isNull() && !own.stringValue().empty()) return own.stringValue();
    if (Ref<VSAccount> account = VSAccountStore::defaultStore()->accountWithUniqueIdentifier(download()->storeAccountIdentifier().longLongValue()))
        if (!account->storeFrontIdentifier().empty()) return account->storeFrontIdentifier();
    return VSDevice::currentDevice()->storeFrontIdentifier();
}

// Builds a complete entry from the download and its store metadata. An empty file name stands for
// the asset's destination name. Values the download lacks leave no key behind.
OBDictionary InstallEBookDownloadOperation::_newManifestEntry_withFileName(bool forSharedManifest, const std::string& fileName) {
    FinishDownloadMemoryEntity* d = download();
    OBDictionary entry;
    entry.set("Path", fileName.empty() ? FinishDownloadMemoryEntity::destinationFileNameForAsset(d->mediaAsset()) : fileName);
    entry.set("isSample", d->isSampleDownload());
    setWhenPresent(entry, "Album", d->collectionName());
    setWhenPresent(entry, "Artist", d->artistName());
    setWhenPresent(entry, "artwork-template-name", d->artworkTemplateName());
    setWhenPresent(entry, "Genre", d->genreName());
    setWhenPresent(entry, "Persistent ID", d->libraryItemIdentifier());
    // The account's identifier and name, and the mark for a shared file, go only into a user's own
    // manifest. The entry in the shared manifest is made without them.
    if (!forSharedManifest) {
        OBValue account = d->storeAccountIdentifier();
        setWhenPresent(entry, "DSID", account);
        std::string name = d->storeAccountName();
        // The name is looked up only when the download has an account identifier but no name. An
        // unknown account is replaced by the active one, and if there is none either, the key is
        // left out.
        if (name.empty() && !account.isNull()) {
            Ref<VSAccountStore> accounts = VSAccountStore::defaultStore();
            Ref<VSAccount> known = accounts->accountWithUniqueIdentifier(account.longLongValue());
            if (!known) known = accounts->activeAccount();
            if (known) name = known->accountName();
        }
        setWhenPresent(entry, "OrivaneID", name);
        if (_isSharedDownload) entry.set("usesSharedAsset", true);
    }
    setWhenPresent(entry, "MelodexU Permlink", d->downloadPermalink());
    setWhenPresent(entry, "Storefront ID", _storeFrontIdentifier());
    setWhenPresent(entry, "XID", d->storeXID());
    setWhenPresent(entry, "Name", d->title());
    // Zero means that there is no identifier, so the key is left out. _isEntryOfThisBook relies on
    // this when it reads a missing "s" as 0.
    if (int64_t item = d->storeItemIdentifier().longLongValue()) entry.set("s", uint64_t(item));
    if (int64_t collection = d->storeCollectionIdentifier().longLongValue()) entry.set("PlaylistID", uint64_t(collection));
    setWhenPresent(entry, "Copyright", storeMetadataValue(VSDownloadMetadataKeyCopyright));
    if (storeMetadataValue(VSDownloadMetadataKeyExplicitContent).boolValue()) entry.set("isExplicit", true);
    setWhenPresent(entry, "Human Readable Publication Version", storeMetadataValue(VSDownloadMetadataKeyHumanReadablePublicationVersion));
    setWhenPresent(entry, "Languages", storeMetadataValue(VSDownloadMetadataKeyLanguages));
    setWhenPresent(entry, "PageProgression", storeMetadataValue(VSDownloadMetadataKeyPageProgression));
    setWhenPresent(entry, "Page Progression Direction", storeMetadataValue(VSDownloadMetadataKeyPageProgressionDirection));
    setWhenPresent(entry, "Publication Version", storeMetadataValue(VSDownloadMetadataKeyPublicationVersion));
    setWhenPresent(entry, "Release Date", storeMetadataValue(VSDownloadMetadataKeyReleaseDateString));
    setWhenPresent(entry, "Sort Artist", storeMetadataValue(VSDownloadMetadataKeySortArtist));
    setWhenPresent(entry, "Sort Album", storeMetadataValue(VSDownloadMetadataKeySortCollection));
    setWhenPresent(entry, "Sort Name", storeMetadataValue(VSDownloadMetadataKeySortTitle));
    if (StoreDownload* store = d->storeMetadata()) {
        OBValue primary = store->primaryAssetDictionary();
        // The flavor comes from the primary asset when the store describes one, otherwise from the
        // general asset information. If neither is a dictionary, the entry has no flavor.
        if (!primary.isDictionary()) primary = store->valueForMetadataKey(VSDownloadMetadataKeyAssetInfo);
        if (primary.isDictionary()) setWhenPresent(entry, "Flavor", primary.dictionary()[VSDownloadMetadataKeyAssetFlavor]);
    }
    return entry;
}

// Compares by the strongest identifier that either side has: store item, then permalink, then
// library identifier, then name. If one side has it and the other does not, they are different
// books. A download of item 42 does not match an entry without an item, even when both have the
// same name.
bool InstallEBookDownloadOperation::_isEntryOfThisBook(const OBDictionary& entry) const {
    FinishDownloadMemoryEntity* d = download();
    int64_t item = d->storeItemIdentifier().longLongValue(), listed = entry["s"].longLongValue();
    if (item != 0 || listed != 0) return item == listed;
    std::string permalink = d->downloadPermalink(), listedPermalink = entry["MelodexU Permlink"].stringValue();
    if (!permalink.empty() || !listedPermalink.empty()) return permalink == listedPermalink;
    OBValue library = d->libraryItemIdentifier(), listedLibrary = entry["Persistent ID"];
    if (!library.isNull() || !listedLibrary.isNull()) return library.stringValue() == listedLibrary.stringValue();
    return entry["Name"].stringValue() == d->title();
}

// Returns the name unchanged when no entry uses it or when the entries using it are this same
// book, so installing a book again keeps its name. Otherwise it looks for a numbered name, and an
// empty result means that none was free.
std::string InstallEBookDownloadOperation::_nameFreeOfOtherBooks_inManifest_folder(const std::string& name, EBookManifest* manifest,
                                                                                  const std::string& folder) {
    auto heldByAnother = [&](const std::string& candidate) {
        // Asks for every entry with this path, because an entry of this book could be listed ahead
        // of another book's.
        for (const OBValue& entry : manifest->manifestEntriesWithProperty_equalToValue_limitCount("Path", candidate, SIZE_MAX))
            if (!_isEntryOfThisBook(entry.dictionary())) return true;
        return false;
    };
    if (!heldByAnother(name)) return name;
    const std::string stem = fs::path(name).stem().string(), extension = fs::path(name).extension().string();
    for (int n = 1; n < kMaximumNumberedNames; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + extension;
        // A numbered name must be free both on disk and in the manifest: if Book.epub belongs to
        // another book and Book-1.epub is a file without an entry, the result is Book-2.epub. The
        // disk check also avoids files whose entry was never written.
        if (!exists((fs::path(folder) / candidate).string()) && manifest->manifestEntriesWithProperty_equalToValue_limitCount("Path", candidate, 1).empty()) {
            VSDebugLog(1, "%@: %@ is another book's, installing as %@", kClassName, name, candidate);
            return candidate;
        }
    }
    // All the numbers below the limit are taken. The caller turns the empty name into an error
    // instead of replacing another book.
    return {};
}

// Moves a folder or a single file into place unless it is there already.
bool InstallEBookDownloadOperation::_installFolderOrFile_toPath_error(const std::string& local, const std::string& destination, Ref<OBError>* error) {
    // The transfer may already have gone straight to its final place. Both paths are normalised
    // first, so that /b/./x.epub and /b/x.epub count as the same and the book is not moved onto
    // itself.
    if (fs::path(local).lexically_normal() == fs::path(destination).lexically_normal()) {
        VSDebugLog(2, "%@: Book already at destination: %@", kClassName, destination);
    } else {
        VSDebugLog(2, "%@: Moving file: %@ to path: %@", kClassName, local, destination);
        // The move takes its target by pointer, so it works on a copy, and the attributes below
        // are applied to the destination as it was asked for.
        std::string target = destination;
        if (!moveFile_toPath_installBehavior_error(local, &target, 0, error)) return false;
    }
    applyFileAttributesOfAsset_toPath(download()->mediaAsset(), destination);
    return true;
}

// Brings the book from its transferred place to its folder, unpacking it if need be. Both output
// strings are filled in before the move, so they mean something only when the result is true.
bool InstallEBookDownloadOperation::_installMediaAsset_assetInstalledPath_fileName_error(std::string* installedPath, std::string* fileName,
                                                                                       Ref<OBError>* error) {
    FinishDownloadAssetMemoryEntity* asset = download()->mediaAsset();
    std::string local = FinishDownloadMemoryEntity::localPathForAsset(asset);
    // A book named by a local file URL is not at the local path until this call, so it has to come
    // before the check for a missing file.
    moveSourceFileOfAsset_toLocalPath(asset);
    if (!exists(local)) {
        VSDebugLog(1, "%@: Could not install non-existant file: %@", kClassName, local);
        if (error) *error = VSError(7, "The book's file is missing.");
        return false;
    }
    Ref<EBookManifest> manifest = _bookManifest();
    std::string name = FinishDownloadMemoryEntity::destinationFileNameForAsset(asset);
    // A synced book keeps the name of its transferred file and borrows the extension when it has
    // none: a file 1234 with the destination name Book.epub becomes 1234.epub. The test compares
    // object identity, so it needs the manifest accessor to return the same object on each call.
    if (manifest.get() == EBookManifest::syncedBookManifest().get()) {
        std::string own = fs::path(local).filename().string();
        if (!fs::path(own).has_extension() && fs::path(name).has_extension()) own += fs::path(name).extension().string();
        // The transferred file's name is used only if it is a plain file name. Otherwise the
        // asset's destination name stays.
        if (PSDeviceServiceState::isPlainFileName(own)) name = own;
    }
    // A shared book goes to the staging folder first and not to a manifest's folder. Only this
    // shared branch can come back without a folder, when the container is not found.
    std::optional<std::string> folder = _isSharedDownload ? sharedBookContainerCachesPath() : std::optional<std::string>(manifest->manifestDirectory());
    if (!folder || name.empty()) {
        if (error) *error = VSError(10, "The book has no place to go.");
        return false;
    }
    if (!_isSharedDownload) {
        std::string free = _nameFreeOfOtherBooks_inManifest_folder(name, manifest.get(), *folder);
        if (free.empty()) {
            if (error) *error = VSError(10, "The book has no free name to go under.");
            return false;
        }
        // Remembered so that _addPurchaseManifestItem lists the book under the numbered name. It
        // stays unset when the wanted name was free, and the asset's destination name is then used
        // there.
        if (free != name) _freeFileName = name = free;
    }
    std::string destination = (fs::path(*folder) / name).string();
    VSDebugLog(2, "%@: Saving Book to : %@", kClassName, destination);
    *fileName = name;
    *installedPath = destination;
    // A book that is already a folder needs no unpacking and can be moved as it is.
    if (isRealFolder(local)) {
        // A book streamed into its folder carries the extractor's resumption record, which is no part of the book.
        ::unlink((fs::path(local) / FPExtractorStateFileName).c_str());
        return _installFolderOrFile_toPath_error(local, destination, error);
    }

    std::string unzipped;
    Ref<OBError> unzipError;
    // A single file is first treated as an archive, whatever its extension. If that works, the
    // unpacked folder takes the destination's name, so an installed Book.epub can be a folder.
    if (unzipAsset_unzippedPath_error(asset, &unzipped, &unzipError)) {
        std::string target = destination;
        if (!moveFile_toPath_installBehavior_error(unzipped, &target, 0, error)) return false;
        VSDebugLog(2, "%@: Installed file: %@", kClassName, destination);
        return true;
    }
    std::error_code ignored;
    // Clears away what a failed extraction left beside the transfer. That there is often nothing
    // to remove is no error.
    fs::remove_all(local + ".ext", ignored);
    std::string extension = fs::path(destination).extension().string();
    // These two formats are archives, so a failed extraction means a damaged book and fails the
    // install. For other files, such as a PDF, the failure is expected and the file is moved in as
    // it is.
    if (extension == ".epub" || extension == ".folians") {
        VSDebugLog(1, "%@: Failing install after unzip failure for file: %@, error: %@", kClassName, local,
                   unzipError ? unzipError->description() : std::string());
        if (error) *error = unzipError ? unzipError : VSError(7, "The book could not be unpacked.");
        return false;
    }
    return _installFolderOrFile_toPath_error(local, destination, error);
}

// Artwork and metadata are extras: their errors are not collected, and the book counts as
// installed without them. For a folder they go inside under fixed names. For a single file they
// sit beside it under the book's name, so Book.pdf with a .jpg artwork gets Book.jpg.
void InstallEBookDownloadOperation::_placeArtworkAndMetadataBesideBookAtPath(const std::string& installedPath, bool isFolder) {
    FinishDownloadMemoryEntity* d = download();
    if (FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork)) {
        if (downloadAsset_error(artwork, nullptr)) {
            std::string place = isFolder ? (fs::path(installedPath) / kVXLibraryPlistArtworkName).string()
                                         : withExtension(installedPath, fs::path(artwork->destinationFileName()).extension().string());
            moveAsset_toPath_installBehavior_error(artwork, &place, 0, nullptr);
        }
    }
    // Store metadata goes only beside purchased books, and only for a book bought from the store.
    if (_bookManifest().get() != EBookManifest::purchasedBookManifest().get() || !d->isStoreDownload() || !d->storeMetadata()) return;
    std::string place = isFolder ? (fs::path(installedPath) / kVXLibraryPlistMetadataName).string() : withExtension(installedPath, ".plist");
    writeBinaryPropertyList_toPath_error(OBValue(d->newMelodexMetadataDictionary()), place, nullptr);
}

// Removes an earlier entry of the same book before a new one is added, so that the manifest does
// not list it twice. The store item is tried first and the permalink only if no entry was found
// that way. A zero item is skipped because it identifies no book.
void InstallEBookDownloadOperation::_removeDuplicateEntry(EBookManifest* manifest) {
    FinishDownloadMemoryEntity* d = download();
    OBValue item = d->storeItemIdentifier();
    if (item.longLongValue() != 0 && !manifest->manifestEntriesWithProperty_equalToValue_limitCount("s", item, 1).empty()) {
        manifest->removeManifestEntryWithStoreItemID(item);
        return;
    }
    std::string permalink = d->downloadPermalink();
    if (!permalink.empty() && !manifest->manifestEntriesWithProperty_equalToValue_limitCount("MelodexU Permlink", permalink, 1).empty())
        manifest->removeManifestEntryWithDownloadPermalink(permalink);
}

// The entry exists only in memory until it is written: the download is not reported finished before, so a
// daemon that exits meanwhile leaves it installing, and its next start installs it again.
bool InstallEBookDownloadOperation::_writeManifest(EBookManifest* manifest) {
    // A steady clock keeps the limit at five minutes even if the device's time is changed
    // meanwhile.
    auto giveUp = std::chrono::steady_clock::now() + kManifestWriteWait;
    while (!manifest->synchronizeData()) {
        // Cancelling is noticed after a failed attempt, so the first attempt is made even for a
        // cancelled step, and giving up can take one attempt and one pause longer.
        if (isCancelled() || std::chrono::steady_clock::now() >= giveUp) {
            VSDebugLog(1, "%@: Leaving download installing, its manifest is not written: %@", kClassName, manifest->manifestPath());
            return false;
        }
        std::this_thread::sleep_for(kManifestWritePause);
    }
    return true;
}

// Lists the installed book and returns true once the manifests concerned are written. The argument
// says that the shared container already holds the book, in which case only the user's own
// manifest changes.
bool InstallEBookDownloadOperation::_addPurchaseManifestItem(bool existingSharedBook) {
    Ref<EBookManifest> manifest = _bookManifest();
    std::string fileName = _freeFileName.value_or(FinishDownloadMemoryEntity::destinationFileNameForAsset(download()->mediaAsset()));
    if (!_isSharedDownload) {
        VSDebugLog(2, "%@: Updating purchase manifest: %@", kClassName, manifest->manifestPath());
        // An entry already there may still be waiting to be written (an earlier attempt of this install).
        if (manifest->manifestEntriesWithProperty_equalToValue_limitCount("Path", fileName, 1).empty()) {
            // A library book that is already listed gets just a new path, and the other values of
            // its entry stay. A book without an entry gets a complete new one.
            if (auto existing = _existingManifestEntry())
                manifest->setValue_forKey_inEntryWithProperty_equalToValue(fileName, "Path", "Persistent ID", download()->libraryItemIdentifier());
            else
                manifest->addManifestEntry(_newManifestEntry_withFileName(false, _freeFileName.value_or(std::string())));
        }
        return _writeManifest(manifest.get());
    }
    VSDebugLog(2, "%@: Updating purchase manifest at shared path: %@", kClassName, manifest->manifestPath());
    // Unlike the ordinary case above, an old entry is replaced as a whole, so the values of an
    // earlier version do not stay behind.
    _removeDuplicateEntry(manifest.get());
    // For a book that is already shared, the entry points to the path found in the shared manifest
    // and not to a name worked out from this download.
    manifest->addManifestEntry(_newManifestEntry_withFileName(false, existingSharedBook && _bookPath ? *_bookPath : fileName));
    // The shared manifest is touched only after the user's own is on disk. If this write fails,
    // the shared one is left as it was.
    if (!_writeManifest(manifest.get())) return false;
    if (existingSharedBook) return true;
    Ref<EBookManifest> shared = EBookManifest::sharedPurchasedBookManifest();
    // Without a shared manifest the user's own entry is enough, and the step counts as done.
    if (!shared) return true;
    VSDebugLog(2, "%@: Updating shared manifest at path: %@", kClassName, shared->manifestPath());
    _removeDuplicateEntry(shared.get());
    // Here the flag is true, so this entry leaves out the account details that the user's own
    // entry has.
    shared->addManifestEntry(_newManifestEntry_withFileName(true, fileName));
    return _writeManifest(shared.get());
}

// Leads the install from start to response. The result begins as success and is changed where
// something goes wrong: Failed with an error when the book could not be put in place,
// DownloadRemoved without one when a manifest stayed unwritten.
void InstallEBookDownloadOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(FinishDownloadResultSuccess);
    if (!d) {
        finishWithDownloadResponse(response.get());
        return;
    }
    response->setDownloadIdentifier(d->databaseID());
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), d->databaseID()));
    if (d->mediaAsset()) response->setMediaAssetIdentifier(d->mediaAsset()->databaseID());
    // Set before anything else, since the choice of folder and of manifest entries depends on it.
    // On a device with one user, a download marked as shared is installed like any other.
    _isSharedDownload = d->isSharedDownload() && DownloadsServiceSeams::shared()->workspaceIsMultiUser();

    if (_isSharedDownload) {
        // Looks for a copy that another user's download already installed. A store book is looked
        // up by item and publication version together, other books by their permalink.
        Ref<EBookManifest> shared = EBookManifest::sharedPurchasedBookManifest();
        if (shared && d->isStoreDownload())
            _bookPath = shared->bookPathForDavuID_withPublicationVersion(d->storeItemIdentifier(), storeMetadataValue(VSDownloadMetadataKeyPublicationVersion));
        else if (shared && !d->downloadPermalink().empty())
            _bookPath = shared->bookPathPermalink(d->downloadPermalink());
        VSDebugLog(2, _bookPath ? "%@: We have an existing shared download: %lld" : "%@: We have a new shared download: %lld", kClassName,
                   (long long)d->databaseID());
        VSDebugLog(2, "%@: Shared book container location is: %@", kClassName, sharedBookContainerPath().value_or(std::string()));
        // The book is in the shared container already, so no file is moved and only this user's
        // manifest gets an entry. This response carries no install path.
        if (_bookPath) {
            if (!_addPurchaseManifestItem(true)) response->setResult(FinishDownloadResultDownloadRemoved);
            finishWithDownloadResponse(response.get());
            return;
        }
    } else {
        VSDebugLog(2, "%@: We have a normal download: %lld", kClassName, (long long)d->databaseID());
    }

    std::string installed, name;
    Ref<OBError> error;
    if (!_installMediaAsset_assetInstalledPath_fileName_error(&installed, &name, &error)) {
        response->setError(error);
        response->setResult(FinishDownloadResultFailed);
        finishWithDownloadResponse(response.get());
        return;
    }
    // Whether the book is a folder is asked of the installed path, because a single transferred
    // file may have been unpacked into one. This comes before the staging below, so that what is
    // put inside a book's folder moves with it.
    _placeArtworkAndMetadataBesideBookAtPath(installed, isRealFolder(installed));
    if (_isSharedDownload) {
        uint64_t failure = 0;
        // Both paths are relative to the container: Book.epub goes from
        // Library/Caches/Staging/Book.epub to Library/Book.epub. The first has to agree with
        // sharedBookContainerCachesPath, where the book was just put.
        std::string staged = PSContainerManager::defaultManager()->stageContainerContent(
            kSharedBooksContainerIdentifier, (fs::path("Library/Caches/Staging") / name).string(), (fs::path("Library") / name).string(), &failure);
        if (staged.empty()) {
            VSDebugLog(2, "%@: Failed to stage path: %llu", kClassName, (unsigned long long)failure);
        } else {
            VSDebugLog(2, "%@: Successfully staged path: %s", kClassName, staged);
            // From here the final path counts, so the response does not name the staging folder
            // the book has left.
            installed = staged;
            if (!_addPurchaseManifestItem(false)) response->setResult(FinishDownloadResultDownloadRemoved);
        }
    } else if (!_addPurchaseManifestItem(false)) {
        response->setResult(FinishDownloadResultDownloadRemoved);
    }
    response->setMediaAssetInstallPath(installed);
    finishWithDownloadResponse(response.get());
}

// InstallDownloadOperation finds this class by its name as text, so the name registered here has
// to match the one returned there.
void InstallEBookDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallEBookDownloadOperation, FinishDownloadStepOperation>("InstallEBookDownloadOperation")
        .ivar("_isSharedDownload", &InstallEBookDownloadOperation::_isSharedDownload)
        .classMethod("initWithDownload:", &InstallEBookDownloadOperation::initWithDownload);
}
