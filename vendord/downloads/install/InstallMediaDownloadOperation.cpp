/*
 * Installs a transferred media download: its files go to their destinations, then the media
 * library is told about them. run() drives it all, handling artwork, feed and media in that order,
 * and then takes one of two paths. A store download, or one whose transfer lies in its own
 * download folder, is imported as a new library item and gets a metadata plist; anything else
 * updates an item the library already has. Both paths build a dictionary of fields and pass it to
 * _addItemToAudetLibrary(), where a null persistent identifier means failure. If a step that
 * counts fails, the assets are rolled back and the response carries the error.
 */
#include "vendord/downloads/install/InstallMediaDownloadOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/frame/DistributedNotificationCenter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Works together with obRegister() at the end, which supplies the class name and its selector.
OB_REGISTERS(InstallMediaDownloadOperation);

namespace fs = std::filesystem;

namespace {

constexpr const char* kClassName = "InstallMediaDownloadOperation";
// Artwork read into an item: a store image, never a whole file of any size.
constexpr uintmax_t kMaximumArtworkBytes = 16u << 20;
// The media library's track property the buying account goes under.
constexpr std::string_view kStoreAccountIDProperty = "VM3TrackPropertyStoreAccountID";

// A library item identifier as the library takes it: a number, whether the row kept it as one or as text.
OBValue libraryIdentifier(const OBValue& value) { return OBValue(int64_t(VSGetItemIdentifierFromValue(value))); }

using Entity = FinishDownloadMemoryEntity;

// Gives a null value for an empty path, a missing file, anything that is not a regular file and
// anything over 16 MiB (16 << 20 = 16,777,216 bytes); callers then leave the artwork out.
// symlink_status does not follow links, so a link is refused even when it points to a regular
// file. If the size cannot be read, file_size returns the largest uintmax_t, which is over the
// limit as well.
OBValue fileContents(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(fs::symlink_status(path, ec)) || fs::file_size(path, ec) > kMaximumArtworkBytes) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return OBValue(OBData(std::move(bytes)));
}

}  // namespace

Ref<InstallMediaDownloadOperation> InstallMediaDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallMediaDownloadOperation> step = adopt(new InstallMediaDownloadOperation());
    step->setDownload(download);
    return step;
}

InstallMediaDownloadOperation::~InstallMediaDownloadOperation() = default;

std::string InstallMediaDownloadOperation::rentalsListPath() {
    return (fs::path(OBDeviceRoot::mobileHome()) / "Media" / "Melodex_Control" / "Melodex" / "Rentals.plist").string();
}

// Decides whether the library import is a new item or an update. Store downloads count at once;
// for others the transfer's path has to lie inside the folder of this download.
bool InstallMediaDownloadOperation::_isDaemonOwned() const {
    FinishDownloadMemoryEntity* d = download();
    if (d->isStoreDownload()) return true;
    std::string folder = DownloadDirectoryPathForDownloadID(d->databaseID(), true);
    fs::path local = fs::path(Entity::localPathForAsset(d->mediaAsset())).lexically_normal();
    // Compares path text alone and needs no file on disk, which matters because run() asks after
    // the media has been moved. With the folder /d/12, the path /d/12/a.m4a gives "a.m4a" and
    // counts as inside, while /d/13/a.m4a gives "../13/a.m4a" and does not.
    fs::path relative = local.lexically_relative(folder);
    // Emptiness is tested first because an empty path has no first component to look at. A result
    // of "." would be the folder itself, not a file in it.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Where the media file went: its destination folder (the purchases folder of the kind when it names none).
std::string InstallMediaDownloadOperation::_installedMediaPath() const {
    FinishDownloadAssetMemoryEntity* media = download()->mediaAsset();
    std::string name = Entity::destinationFileNameForAsset(media);
    // Without a file name the answer is empty rather than the bare folder, so
    // _newAudetLibraryItem() can tell that there is no path to pass on.
    return name.empty() ? std::string() : (fs::path(download()->destinationDirectoryPathForAsset(media)) / name).string();
}

// Collects the fields for a new library item. Optional ones are left out instead of being set to
// null, and the download's id goes in as text, so 42 becomes "42".
OBDictionary InstallMediaDownloadOperation::_newAudetLibraryItem() const {
    FinishDownloadMemoryEntity* d = download();
    OBDictionary item{{"itemDownloadIdentifier", std::to_string(d->databaseID())},
                      {"additionalEntityProperties", OBDictionary{{std::string(kStoreAccountIDProperty), d->storeAccountIdentifier()}}}};
    if (!d->libraryItemIdentifier().isNull()) item.set("libraryPersistentIdentifier", libraryIdentifier(d->libraryItemIdentifier()));
    if (d->isRestoreDownload()) item.set("downloadType", 1);
    item.set("protectionType", Entity::mediaLibraryProtectionTypeForAsset(d->mediaAsset()));
    std::string media = _installedMediaPath();
    if (!media.empty()) item.set("mediaPath", media);
    if (FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork)) {
        // Looks for the artwork in the folder the media went to. run() has installed both by now;
        // if the file is not there, as after a failed podcast artwork, the item is made without
        // artworkData.
        OBValue data = fileContents((fs::path(media).parent_path() / Entity::destinationFileNameForAsset(artwork)).string());
        if (!data.isNull()) item.set("artworkData", data);
    }
    return item;
}

// Imports the item (its fields as the library item's dictionary form) with the media library's add operation,
// run as a sub-operation. The library lives above the downloads, so both are reached by name.
InstallMediaDownloadOperation::LibraryImport InstallMediaDownloadOperation::_addItemToAudetLibrary(const OBDictionary& fields) {
    LibraryImport imported;
    // Both classes are looked up at run time, so a program without the media library gets an error
    // here and not a link failure.
    OBClass* itemClass = obClassNamed("AudetLibraryItem");
    OBClass* operationClass = obClassNamed("AddItemToAudetLibraryOperation");
    if (!itemClass || !operationClass) {
        imported.error = VSError(VSErrorUnknown, "The media library is not part of this program.");
        return imported;
    }
    Ref<OBObject> item = obSendBoxed(itemClass, obSel("initWithDictionary:"), {OBValue(fields)}).object();
    // Lets the item read its properties from the media file before the add operation receives it.
    // The file must already be at its destination, which is why run() installs the media first.
    if (item && fields["mediaPath"].isString()) obSendBoxed(item.get(), obSel("loadPropertiesFromMediaPath:"), {fields["mediaPath"]});
    Ref<OBObject> made = obSendBoxed(operationClass, obSel("initWithAudetLibraryItem:"), {OBValue(item)}).object();
    // The object made by name has no static type. The cast gives null both when nothing was made
    // and when the result is no VIOperation, and one check covers the two.
    Ref<VIOperation> operation(dynamic_cast<VIOperation*>(made.get()));
    if (!operation) {
        imported.error = VSError(VSErrorUnknown, "The media library's add operation could not be made.");
        return imported;
    }
    Ref<OBError> error;
    // Two things have to hold: the sub-operation ran, and it reports success itself.
    if (!runSubOperation(operation.get(), &error) || !operation->success()) {
        // The error from running comes first, then the operation's own, then a general one, so a
        // failed import is not left without a reason.
        imported.error = error ? error : operation->error();
        if (!imported.error) imported.error = VSError(VSErrorUnknown, "The media library did not take the item.");
        return imported;
    }
    // Callers judge success by this identifier alone; the early returns above leave it unset.
    imported.persistentIdentifier = obSendBoxed(operation.get(), obSel("insertedItemPersistentIdentifier"));
    if (Ref<OBObject> added = obSendBoxed(operation.get(), obSel("AudetLibraryItem")).object())
        imported.itemMetadata = obSendBoxed(added.get(), obSel("itemMetadata")).objectAs<StoreDownload>();
    return imported;
}

// Imports the download as a new item and then writes the metadata plist that describes it. Returns
// the library's identifier, or null with the error filled in.
OBValue InstallMediaDownloadOperation::_installDaemonOwnedDownload(Ref<OBError>* error) {
    FinishDownloadMemoryEntity* d = download();
    OBDictionary item = _newAudetLibraryItem();
    if (d->storeMetadata()) item.set("itemMetadata", OBValue(d->storeMetadata()->copyWritableMetadata()));
    LibraryImport imported = _addItemToAudetLibrary(item);
    if (imported.persistentIdentifier.isNull()) {
        VSDebugLog(1, "%@: Could not install media download: %lld, error: %@", kClassName, (long long)d->databaseID(),
                   OBValue(Ref<OBObject>(imported.error)));
        if (error) *error = imported.error;
        return {};
    }
    // Metadata handed back by the library replaces the download's own before the plist dictionary
    // is built on the next line, so the plist reflects what the library knows. In the other order
    // it would hold the older values.
    if (imported.itemMetadata) d->setStoreMetadata(imported.itemMetadata);
    OBDictionary metadata = d->newMelodexMetadataDictionary();
    // The additional info is taken out, extended and set back at the end, which keeps the keys
    // already there. If there is none, it starts out empty.
    OBDictionary info = metadata[VSDownloadMetadataKeyAdditionalInfo].isDictionary() ? metadata[VSDownloadMetadataKeyAdditionalInfo].dictionary()
                                                                                       : OBDictionary();
    info.set(std::string(VSDownloadMetadataKeyTrackPersistentID), imported.persistentIdentifier);
    // The files' names, so that a rebuild of the purchase manifest finds them from this plist alone.
    info.set(std::string(VSDownloadMetadataKeyMediaFileName), Entity::destinationFileNameForAsset(d->mediaAsset()));
    if (FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork))
        info.set(std::string(VSDownloadMetadataKeyArtworkFileName), Entity::destinationFileNameForAsset(artwork));
    if (FinishDownloadAssetMemoryEntity* feed = d->secondaryAssetForType(VSDownloadAssetTypeXMLFeed))
        info.set(std::string(VSDownloadMetadataKeyXMLFeedFileName), Entity::destinationFileNameForAsset(feed));
    metadata.set(std::string(VSDownloadMetadataKeyAdditionalInfo), OBValue(std::move(info)));
    // By this point the item is in the library, so the outcome of this write does not change the
    // result: the identifier is returned either way.
    writeBinaryPropertyList_toPath_error(OBValue(std::move(metadata)), d->MelodexMetadataDestinationPath(), nullptr);
    return imported.persistentIdentifier;
}

// Updates an item that is already in the library, which is why it cannot go on without a library
// identifier. It writes no metadata plist and makes no purchase manifest entry.
bool InstallMediaDownloadOperation::_installExternalDownload(Ref<OBError>* error) {
    FinishDownloadMemoryEntity* d = download();
    if (d->libraryItemIdentifier().isNull()) {
        VSDebugLog(1, "%@: Missing library ID for download: %lld", kClassName, (long long)d->databaseID());
        // The caller reports the failure to the user, so it says why.
        if (error) *error = VSError(10, "The download names no media library item to update.");
        return false;
    }
    FinishDownloadAssetMemoryEntity* media = d->mediaAsset();
    OBDictionary item{{"libraryPersistentIdentifier", libraryIdentifier(d->libraryItemIdentifier())},
                      {"updateType", 1},
                      // The file has moved to its destination by now: the item names where it is.
                      {"mediaPath", _installedMediaPath()},
                      {"protectionType", Entity::mediaLibraryProtectionTypeForAsset(media)}};
    if (d->isRestoreDownload()) item.set("downloadType", 1);
    if (FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork)) {
        // The artwork is read from its own destination folder here, whereas _newAudetLibraryItem()
        // reads it from the media's folder.
        OBValue data = fileContents((fs::path(d->destinationDirectoryPathForAsset(artwork)) / Entity::destinationFileNameForAsset(artwork)).string());
        if (!data.isNull()) item.set("artworkData", data);
    }
    LibraryImport imported = _addItemToAudetLibrary(item);
    if (imported.persistentIdentifier.isNull() && error) *error = imported.error;
    return !imported.persistentIdentifier.isNull();
}

// Appends the rental to the list in Rentals.plist and announces it. Entries already there and
// other keys in the file are kept, and nothing is compared, so a rental installed twice is listed
// twice.
void InstallMediaDownloadOperation::_updateRentalsPlist() {
    std::string path = rentalsListPath();
    OBValue read = OBPropertyListSerialization::propertyListWithContentsOfFile(path, OBPropertyListMutableContainers, nullptr, nullptr);
    OBDictionary list = read.isDictionary() ? read.dictionary() : OBDictionary();
    // When no list can be read, its folder may not exist either. Creation errors are ignored and
    // the is_directory test decides, which also accepts a folder that was there before.
    if (!read.isDictionary()) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (!fs::is_directory(fs::path(path).parent_path(), ec)) return;
    }
    FinishDownloadMemoryEntity* d = download();
    OBDictionary entry;
    if (!d->title().empty()) entry.set("Name", d->title());
    if (!d->downloadKind().empty()) entry.set("Kind", d->downloadKind());
    std::string media = _installedMediaPath();
    std::string mediaFolder = (fs::path(OBDeviceRoot::mobileHome()) / "Media").string();
    // Paths are stored relative to the Media folder with the slash kept:
    // <home>/Media/Purchases/a.m4v becomes /Purchases/a.m4v. The added "/" in the test stops a
    // sibling such as MediaOld from matching, and a path outside the folder is stored whole.
    if (media.starts_with(mediaFolder + "/")) media = media.substr(mediaFolder.size());
    entry.set("Path", media);
    OBArray rentals = list["Rentals"].isArray() ? list["Rentals"].array() : OBArray();
    rentals.push_back(OBValue(std::move(entry)));
    list.set("Rentals", OBValue(std::move(rentals)));
    // The notification below goes out only after the list is on disk, so whoever reacts to it can
    // read the new entry.
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(list)), path, OBPropertyListXMLFormat_v1_0, nullptr))
        return;
    VSDebugLog(2, "%@: Updated rental plist for: %@", kClassName, d->title());
    DistributedNotificationCenter::defaultCenter()->postNotificationName(InstallMediaRentalAddedNotification);
}

// Takes the download through the whole install and finishes with one response on each way out. The
// result starts as success and is changed to failure only at the end.
void InstallMediaDownloadOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(FinishDownloadResultSuccess);
    // With no download set there is nothing to install, and the step finishes as a success without
    // any identifiers.
    if (!d) {
        finishWithDownloadResponse(response.get());
        return;
    }
    FinishDownloadAssetMemoryEntity* media = d->mediaAsset();
    FinishDownloadAssetMemoryEntity* artwork = d->secondaryAssetForType(VSDownloadAssetTypeArtwork);
    FinishDownloadAssetMemoryEntity* feed = d->secondaryAssetForType(VSDownloadAssetTypeXMLFeed);
    response->setDownloadIdentifier(d->databaseID());
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), d->databaseID()));
    if (media) response->setMediaAssetIdentifier(media->databaseID());

    Ref<OBError> error;
    bool installed = true;
    // Failed artwork stops the install, except for a podcast, which goes on without it. A download
    // that has no artwork asset passes straight through.
    if (artwork && !downloadAndInstallAsset_error(artwork, &error) && !d->isPodcastDownload()) installed = false;
    // The feed's outcome is not looked at, so a feed that fails to arrive does not stop the media
    // from being installed.
    if (installed && feed) downloadAndInstallAsset_error(feed, nullptr);
    if (installed) {
        // A podcast may get here with the error of its failed artwork still set. Clearing it keeps
        // that from being reported as the reason for a later failure.
        error = nullptr;
        installed = media && installAsset_error(media, &error);
    }
    if (installed && _isDaemonOwned()) {
        OBValue libraryID = _installDaemonOwnedDownload(&error);
        installed = !libraryID.isNull();
        if (installed) {
            // Runs after the import has succeeded, so a failed install does not leave an entry in
            // the rentals list.
            if (d->isRentalDownload()) _updateRentalsPlist();
            // For protection type 2 the artwork file and metadata plist are deleted again and no
            // purchase manifest entry is made. This has to come after the import, which reads the
            // artwork from that file and writes that plist.
            if (Entity::mediaLibraryProtectionTypeForAsset(media) == 2) {
                std::error_code ignored;
                if (artwork) fs::remove(fs::path(d->destinationDirectoryPathForAsset(artwork)) / Entity::destinationFileNameForAsset(artwork), ignored);
                fs::remove(d->MelodexMetadataDestinationPath(), ignored);
            } else {
                addPurchaseManifestItemWithLibraryIdentifier(libraryID);
            }
        }
    } else if (installed) {
        installed = _installExternalDownload(&error);
    }
    if (installed) {
        response->setMediaAssetInstallPath(_installedMediaPath());
    } else {
        // All three assets are rolled back, whichever step failed. Rollback errors are dropped, so
        // the response reports what made the install fail.
        for (FinishDownloadAssetMemoryEntity* asset : {artwork, feed, media})
            if (asset) rollbackAsset_error(asset, nullptr);
        response->setError(error);
        response->setResult(FinishDownloadResultFailed);
    }
    finishWithDownloadResponse(response.get());
}

// Registers the class under its name as a kind of FinishDownloadStepOperation, with the selector
// that creates it, so it can be found and made by name.
void InstallMediaDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallMediaDownloadOperation, FinishDownloadStepOperation>("InstallMediaDownloadOperation")
        .classMethod("initWithDownload:", &InstallMediaDownloadOperation::initWithDownload);
}
