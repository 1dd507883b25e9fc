/*
 * Brings book files and folders into the library: a handed-in path is identified, then joined to
 * an import of the same book, answered with the copy the library has, or queued for extraction
 * into the delegate's folder. Control moves from a one-at-a-time operation queue to the main
 * thread, where the extract operation reports, then to the work queue, which checks and describes
 * the unpacked book and passes it to the plist writer. Each started import ends on the ivar serial
 * queue, which guards the map of imports in flight and their completion blocks. An archive also
 * shows a downloading record in the library, so each of its ways out has to withdraw it. The same
 * queues serve covers for running imports and the clearing of old inbox files.
 */
#include "FLLibraryDataSourcePlistImporting.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourceSupport.h"

#include "app/mediacore/base/OBFileManager+VXAdditions.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubPackageDocument.h"
#include "app/reader/bookmodel/covers/DXBookInfo+CoverImages.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/frameworks/shelvery/SYLibraryUtility.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/ui/UXImage.h"

#include <filesystem>
#include <fstream>
#include <limits>

OB_REGISTERS(FLPlistImportingOperationAttributes);
OB_REGISTERS(FLLibraryDataSourcePlistImporting);

namespace fs = std::filesystem;

namespace {

// Inbox files younger than this are left alone by q_clearInbox.
constexpr double kInboxAgeSeconds = 300;
constexpr int64_t kFLImportFailedErrorCode = 512;

// Looks at the path itself without following links, so a dangling link counts as there. An empty
// path, or one whose status can't be read, counts as absent.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A path is deleted only when it is there; failures are ignored.
void removePath(const std::string& path) {
    std::error_code ec;
    if (exists(path)) fs::remove_all(path, ec);
}

Ref<OBError> invalidAsset(const std::string& why) {
    return FLLibraryDataSourceError(kFLLibraryDataSourceErrorInvalidAssetError, why);
}

// An unpacked EPUB is a book only when its container names a package document that reads: any other zip would
// stand on the shelf as a book no reader opens.
bool readsAsBook(int16_t contentType, const std::string& destination) {
    // Only EPUBs are parsed here; a PDF or TXB passes unchecked and depends on the plugin lookup
    // in work_finish.
    if (contentType != FLAssetContentTypeEPUB) return true;
    Ref<OBError> error;
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(destination, &error);
    std::optional<std::string> package = folder ? FLEpubPackageDocument::packagePathFromContainer(*folder, &error) : std::nullopt;
    // A package path is only obtained through a folder that opened, so testing package also guards
    // the use of folder.
    return package && FLEpubPackageDocument::parse(*folder, *package, &error).has_value();
}

// A file handed in without an identifier of its own (a zipped book, a PDF) is
// known by its contents, so the same book handed in twice is found again.
std::string contentIdentifier(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    OBDigest digest(OBDigest::Algorithm::SHA256);
    // Reads 64 KiB at a time. The last, partial read fails but still leaves bytes in gcount, which
    // is why the loop tests both: a file of 70000 bytes is digested as 65536 and then 4464.
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) digest.update(buffer, size_t(in.gcount()));
    // Keeps the first 32 of the 64 hex digits, so the identifier has 35 characters with its
    // prefix. Changing the length or the prefix would stop books imported earlier from being
    // recognised by their contents.
    return "id-" + digest.finish().hexadecimalString().substr(0, 32);
}

// Prefers the identifier the book itself carries and hashes the contents only for a regular file.
// A folder or a link without an identifier gives an empty string, which q_startImport turns into a
// refusal.
std::string bookIdentifier(const std::string& path) {
    Ref<OBError> error;
    std::string identifier = SYLibraryUtility::identifierFromBookPath_error(path, &error);
    std::error_code ec;
    if (identifier.empty() && fs::is_regular_file(fs::symlink_status(path, ec))) identifier = contentIdentifier(path);
    return identifier;
}

// The name a book is stored under: the handed-in name, a colon made "_"; no
// name that could leave the folder.
std::string plainFileName(const std::string& sourcePath) {
    std::string name = fs::path(sourcePath).filename().string();
    for (char& c : name)
        if (c == ':') c = '_';
    // A path such as "/x/Book.epub/" has an empty last component and is refused here. The empty
    // answer makes destinationPathFor report that there is no place for the book.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return {};
    return name;
}

// A file that is missing, unreadable or not a dictionary at its root gives an empty dictionary, so
// callers can look for keys without checking for failure first.
OBDictionary readDictionary(const std::string& path) {
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return plist.isDictionary() ? plist.dictionary() : OBDictionary();
}

// Turns a value that is missing or not a string into an empty string, which fillFromBook treats as
// not known. The helper must not be null.
std::string helperString(DXHelper* helper, std::string_view key) {
    OBValue value = helper->helperMetadataForKey(std::string(key));
    return value.isString() ? value.string() : std::string();
}

}  // namespace

// --- Attributes -------------------------------------------------------------------------------------

Ref<FLPlistImportingOperationAttributes> FLPlistImportingOperationAttributes::initWithAssetID_contentType(
    std::string assetID, int16_t contentType) {
    // Sets the permanent identifier only; the other maker sets the temporary one only.
    // q_startImport uses this one, and that identifier must stay as it is during the import
    // because it is also the key in the map of imports in flight.
    Ref<FLPlistImportingOperationAttributes> a = adopt(new FLPlistImportingOperationAttributes());
    a->assetID = std::move(assetID);
    a->contentType = contentType;
    return a;
}

Ref<FLPlistImportingOperationAttributes> FLPlistImportingOperationAttributes::initWithTemporaryAssetID_contentType(
    std::string temporaryAssetID, int16_t contentType) {
    Ref<FLPlistImportingOperationAttributes> a = adopt(new FLPlistImportingOperationAttributes());
    a->temporaryAssetID = std::move(temporaryAssetID);
    a->contentType = contentType;
    return a;
}

void FLPlistImportingOperationAttributes::obRegister(OBRegistry& r) {
    r.def<FLPlistImportingOperationAttributes, OBObject>("FLPlistImportingOperationAttributes");
}

// --- Set-up -------------------------------------------------------------------------------------------

Ref<FLLibraryDataSourcePlistImporting> FLLibraryDataSourcePlistImporting::initWithMetadataCache_importingDelegate(
    OBObject* metadataCache, OBObject* importingDelegate) {
    return adopt(new FLLibraryDataSourcePlistImporting(metadataCache, importingDelegate));
}

FLLibraryDataSourcePlistImporting::FLLibraryDataSourcePlistImporting(OBObject* metadataCache, OBObject* importingDelegate)
    : _metadataCache(metadataCache), _importingDelegate(importingDelegate) {
    setIdentifier(std::string(kFLLibraryDataSourcePlistImportingIdentifier));
    _assetImportingQueue = OBOperationQueue::make();
    // One operation at a time is a rule the code depends on. Between looking for an import in
    // flight and registering a new one, no second q_import can slip in, so the same book handed in
    // twice can't start two extractions.
    _assetImportingQueue->setMaxConcurrentOperationCount(1);
    // This queue guards _importingOperationsInFlight. Being serial, it must not be waited on from
    // a block already running on it, so code that runs there reads the map directly and does not
    // call inFlight.
    _ivarSerialQueue = obDispatchQueueCreate("com.orivane.folians.FLLibraryDataSourcePlistImporting.ivarSerialQueue");
    _workQueue = obDispatchQueueCreate("com.orivane.folians.FLLibraryDataSourcePlistImporting.workQueue");
    // The destination folder is made up front. A failure is only logged and construction goes on;
    // an import then fails later, when its file can't be placed.
    if (auto d = _importingDelegate.lock()) {
        Ref<OBError> error;
        if (!OBFileManager::defaultManager()->createDirectoryAtPath(d->importDestinationPathForAssetImporter(this), true, nullptr,
                                                                    &error) &&
            error)
            OBLog::logWithSubsystem_category("FLLibrary", "import")->error("%@", error->localizedDescription());
    }
}

FLLibraryDataSourcePlistImporting::~FLLibraryDataSourcePlistImporting() = default;

// Returns a copy taken under the lock, so the caller runs the handler with the lock released and
// the handler may itself set a new one.
FLLibraryDataSourcePlistImporting::ReloadCounterpartHandler FLLibraryDataSourcePlistImporting::reloadCounterpartHandler()
    const {
    std::lock_guard hold(_handlerLock);
    return _reloadCounterpartHandler;
}

void FLLibraryDataSourcePlistImporting::setReloadCounterpartHandler(ReloadCounterpartHandler handler) {
    std::lock_guard hold(_handlerLock);
    _reloadCounterpartHandler = std::move(handler);
}

// A path set explicitly wins; otherwise it is the Inbox folder inside the documents directory.
std::string FLLibraryDataSourcePlistImporting::inboxPath() const {
    return _inboxPath.empty() ? OBProcessInfo::processInfo()->documentsDirectory() + "/Inbox" : _inboxPath;
}

// --- Importing ----------------------------------------------------------------------------------------

bool FLLibraryDataSourcePlistImporting::canImportURL_options(OBURL* url, const OBDictionary&) {
    if (!url || !url->isFileURL()) return false;
    const int16_t type = FLAssetUtilities::contentTypeForPath(url->path());
    return type == FLAssetContentTypeEPUB || type == FLAssetContentTypePDF || type == FLAssetContentTypeTXB;
}

// False means the URL was not taken and the completion will not be called. True means only that
// the import was queued; its outcome comes through the completion.
bool FLLibraryDataSourcePlistImporting::importURL_options_completion(OBURL* url, const OBDictionary& options,
                                                                     FLAssetCompletion completion) {
    if (!canImportURL_options(url, options)) return false;
    // The block holds the source weakly, so a waiting import does not keep it alive, while the URL
    // is held strongly until the block has run.
    Weak<FLLibraryDataSourcePlistImporting> weak(this);
    Ref<OBURL> held(url);
    _assetImportingQueue->addOperationWithBlock([weak, held, completion] {
        if (Ref<FLLibraryDataSourcePlistImporting> self = weak.lock()) self->q_import(held, completion);
    });
    return true;
}

// Runs on the import queue. The order matters: a running import is looked for first, then a book
// already in the library, and only when neither answers is a new extraction started. Both
// shortcuts need an identifier, so an empty one goes straight to q_startImport, which refuses it.
void FLLibraryDataSourcePlistImporting::q_import(Ref<OBURL> url, FLAssetCompletion completion) {
    const std::string sourcePath = url->path();
    const std::string assetID = bookIdentifier(sourcePath);
    if (assetID.empty()) VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlistImporting importURL:options:completion:]",
                                           "invalid nil value for '%s'", "assetID");
    if (!assetID.empty() && (q_joinImportInFlight(assetID, sourcePath, completion) ||
                             q_handBackPresentBook(assetID, sourcePath, completion)))
        return;
    q_startImport(assetID, sourcePath, std::move(completion));
}

bool FLLibraryDataSourcePlistImporting::q_joinImportInFlight(const std::string& assetID, const std::string& sourcePath,
                                                            const FLAssetCompletion& completion) {
    bool joined = false;
    // On the queue that ends imports: an import is either still there to join or already answered.
    obDispatchSync(_ivarSerialQueue.get(), [&] {
        auto it = _importingOperationsInFlight.find(assetID);
        if (it == _importingOperationsInFlight.end()) return;
        // The stored block is replaced by one that calls the earlier block first, so callers are
        // answered in the order they came. With files A, B and C of one book, A's extraction runs
        // once and its end answers A, then B, then C, removing the files of B and C on success.
        FLAssetCompletion earlier = std::move(it->second->importCompletionBlock);
        it->second->importCompletionBlock = [earlier, completion, sourcePath](Ref<OBObject> record, Ref<OBError> error) {
            if (earlier) earlier(record, error);
            // A book in the library, as a present one's, needs no second file; a refused one keeps it.
            if (record) removePath(sourcePath);
            if (completion) completion(record, error);
        };
        joined = true;
    });
    return joined;
}

// Answers true when the library already holds the book, in which case the completion has been
// passed on and the caller must not use it again. Without a library it answers false and the
// import goes ahead.
bool FLLibraryDataSourcePlistImporting::q_handBackPresentBook(const std::string& assetID, const std::string& sourcePath,
                                                             const FLAssetCompletion& completion) {
    Ref<FLLibrary> library = this->library();
    if (!library) return false;
    Ref<FLLibraryAsset> present;
    const std::string mine = identifier();
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(assetID, context);
        // A book counts as present when it is local, downloading, or owned by the ubiquity source
        // or by this one. A record of another source that is neither local nor downloading does
        // not count, so importing the file can still bring in a local copy.
        if (asset && (asset->isLocal() || asset->isDownloading() ||
                      asset->dataSourceIdentifier() == kFLLibraryDataSourceUbiquityIdentifier ||
                      asset->dataSourceIdentifier() == mine))
            present = asset;
    });
    if (!present) return false;
    library->assetForLibraryAsset_completion(present.get(), [completion, sourcePath](Ref<OBObject> record, Ref<OBError>) {
        // The file goes first: whoever hears of the end finds it gone.
        removePath(sourcePath);
        if (completion) completion(record, nullptr);
    });
    return true;
}

// Picks a free path in the delegate's folder. On failure it returns an empty string and sets the
// error, which q_startImport hands to the caller in place of its general one.
std::string FLLibraryDataSourcePlistImporting::destinationPathFor(const std::string& sourcePath, Ref<OBError>* outError) {
    auto delegate = _importingDelegate.lock();
    const std::string folder = delegate ? delegate->importDestinationPathForAssetImporter(this) : std::string();
    const std::string name = plainFileName(sourcePath);
    if (folder.empty() || name.empty()) {
        obSetError(outError, invalidAsset("No place in the library for " + sourcePath));
        return {};
    }
    const std::string destination =
        folder + "/" + nonCollidingNameForFileName_inDestPath(OBFileManager::defaultManager(), name, folder);
    // A dangling link under the chosen name would be written through: never take it.
    if (exists(destination)) {
        obSetError(outError, invalidAsset("The library already holds " + destination));
        return {};
    }
    return destination;
}

// Checks the handed-in item, registers the import and queues the extraction. A refusal at this
// stage deletes the source, unlike a refusal in failNoHelper, which leaves the handed-in file in
// place.
void FLLibraryDataSourcePlistImporting::q_startImport(const std::string& assetID, const std::string& sourcePath,
                                                      FLAssetCompletion completion) {
    std::error_code ec;
    const bool folder = fs::is_directory(fs::symlink_status(sourcePath, ec));
    Ref<OBError> error;
    // Without an identifier or an existing source no destination is sought, so the error stays
    // null and the caller gets the "Not a book" message below.
    const std::string destination = assetID.empty() || !exists(sourcePath) ? std::string()
                                                                            : destinationPathFor(sourcePath, &error);
    const int16_t contentType = FLAssetUtilities::contentTypeForPath(destination);
    // Whatever is neither a folder nor a PDF must be a zip. A file "Book.epub" is an archive to
    // unpack; a folder "Book.epub" or a file "Paper.pdf" is placed as it is.
    const bool archive = !folder && contentType != FLAssetContentTypePDF;
    if (destination.empty() || (archive && !SFUZipArchive::isZipArchiveAtPath(sourcePath))) {
        removePath(sourcePath);
        if (completion) completion(nullptr, error ? error : invalidAsset("Not a book: " + sourcePath));
        return;
    }
    Ref<FLPlistImportingAsset> record = FLPlistImportingAsset::newBlankAsset();
    record->update([&](FLAssetRecordFields& f) {
        f.assetID = assetID;
        f.dataSourceIdentifier = identifier();
        f.contentType = contentType;
        // An archive shows as downloading until it is unpacked, and work_finish then sets it to
        // local. A folder or PDF is local from the start and is not announced to the library here.
        f.state = archive ? FLAssetStateDownloading : FLAssetStateLocal;
    });
    Attributes attributes = FLPlistImportingOperationAttributes::initWithAssetID_contentType(assetID, contentType);
    attributes->asset = record;
    attributes->importCompletionBlock = std::move(completion);
    attributes->assetSourcePath = sourcePath;
    attributes->isZipArchive = archive;
    // Registered before the operation is queued, so the import can be found by later hand-ins,
    // cover requests and fetches from the moment extraction can begin.
    obDispatchSync(_ivarSerialQueue.get(), [&] { _importingOperationsInFlight[assetID] = attributes; });
    if (archive)
        if (Ref<FLLibrary> library = this->library()) library->libraryDataSource_addedAsset(this, record.get());
    // The attributes travel as the operation's user context, which is how the delegate methods
    // find their way back to this import; attributesOf reads them out again.
    Ref<FLExtractFileOperation> operation = FLExtractFileOperation::makeWithSource_destination_type_delegate_userContext(
        sourcePath, destination, archive ? FLExtractFileOperationSourceTypeZipArchive : FLExtractFileOperationSourceTypeFile,
        this, OBValue(attributes));
    _assetImportingQueue->addOperation(operation.get());
}

// --- The extract operation's news -----------------------------------------------------------------------

FLLibraryDataSourcePlistImporting::Attributes FLLibraryDataSourcePlistImporting::attributesOf(
    FLExtractFileOperation* operation) const {
    // Null when the context holds no attributes object; the delegate methods then return without
    // doing anything.
    return obCast<FLPlistImportingOperationAttributes>(operation->userContext().object());
}

void FLLibraryDataSourcePlistImporting::extractOperationDidUpdateProgress(FLExtractFileOperation* operation) {
    Attributes attributes = attributesOf(operation);
    if (!attributes || attributes->bookIdentifier().empty()) return;
    const double progress = operation->progress();
    // Posts status 4 while progress is below 1.0 and 5 once it reaches it, so 0.4 goes out with 4.
    // Byte counts are given as unknown, leaving the fraction as the only measure.
    FLPostDownloadStatus(this, attributes->bookIdentifier(), progress < 1.0 ? 4 : 5, progress, 0, kFLUnknownByteCount,
                         kFLUnknownByteCount);
}

void FLLibraryDataSourcePlistImporting::extractOperationDidFinish(FLExtractFileOperation* operation) {
    if (!OBThread::isMainThread())
        VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlistImporting extractOperationDidFinish:]",
                          "extractOperationDidFinish: called from background thread");
    Attributes attributes = attributesOf(operation);
    if (!attributes) return;
    Ref<FLLibraryDataSourcePlistImporting> self(this);
    std::string destination = operation->destinationFilePath();
    // Opening and parsing the book is moved off the main thread. The strong reference keeps this
    // source alive until work_finish has run.
    obDispatchAsync(_workQueue.get(), [self, attributes, destination] { self->work_finish(attributes, destination); });
}

// Runs on the work queue. It decides whether the result is a readable book, completes the record,
// then hands it to the plist writer; the import ends only when the writer calls back.
void FLLibraryDataSourcePlistImporting::work_finish(Attributes attributes, std::string destination) {
    std::error_code ec;
    Ref<OBURL> url = OBURL::fileURLWithPath_isDirectory(destination, fs::is_directory(fs::symlink_status(destination, ec)));
    Ref<OBObject> plugin = DXPluginRegistry::sharedInstance()->pluginForURL(url.get());
    DXPlugin* p = DXPlugin::of(plugin.get());
    Ref<OBObject> helper = p ? p->helperForURL_withOptions(url.get(), {}) : nullptr;
    auto writer = _plistWriter.lock();
    // The tests stop at the first failure, so the package document is parsed only when a helper
    // and a writer exist. A plist writer that is gone ends the import the same way as a book no
    // plugin can open.
    if (!DXHelper::of(helper.get()) || !writer || !readsAsBook(attributes->contentType, destination))
        return failNoHelper(attributes, destination);

    // An unpacked book names itself: the untethered plist knows it by that name from now on.
    Ref<OBError> ignored;
    std::string assetID = SYLibraryUtility::identifierFromBookPath_error(destination, &ignored);
    // The unpacked book may name itself differently from the archive, whose name can be a content
    // hash. Only the record takes the new identifier. The attributes keep the old one, because
    // endImport removes the import from the map through them.
    if (assetID.empty()) assetID = attributes->assetID;
    Ref<FLPlistImportingAsset> record = attributes->asset;
    record->update([&](FLAssetRecordFields& f) {
        f.assetID = assetID;
        f.temporaryAssetID = attributes->temporaryAssetID;
        f.contentType = attributes->contentType;
        f.url = url;
        f.dataSourceInsertionDate = OBDate::now();
        f.state = FLAssetStateLocal;
    });
    fillFromBook(attributes, destination, helper.get());

    Ref<FLLibraryDataSourcePlistImporting> self(this);
    // The steps on the writer's answer run in a fixed order: the counterpart reloads, an archive's
    // downloading record leaves the library, and endImport then removes the source file and
    // answers the callers. Whoever waits for the completion therefore hears last.
    writer->addPlistAssets_completion({record}, [self, attributes, url](bool, Ref<OBError>) {
        OBLog::logWithSubsystem_category("FLLibrary", "import")
            ->info("[FLLibraryDataSourcePlistImporting] now calling the reloadCounterpart for asset with assetID/URL [%@ | %@]",
                   attributes->bookIdentifier(), url->absoluteString());
        if (auto reload = self->reloadCounterpartHandler()) reload();
        if (attributes->isZipArchive)
            if (Ref<FLLibrary> library = self->library()) library->libraryDataSource_removedAsset(self.get(), attributes->asset.get());
        self->endImport(attributes, attributes->asset, nullptr, true);
    });
}

// Fills the record from the book's helper and, for anything but a PDF, from the metadata plist in
// its folder. It must run after work_finish has set the final identifier, since the metadata cache
// is saved under the record's identifier at the end.
void FLLibraryDataSourcePlistImporting::fillFromBook(const Attributes& attributes, const std::string& destination,
                                                     OBObject* helperObject) {
    DXHelper* helper = DXHelper::of(helperObject);
    const bool pdf = attributes->contentType == FLAssetContentTypePDF;
    OBDictionary metadata = pdf ? OBDictionary() : readDictionary(destination + "/" + std::string(kVXLibraryPlistMetadataName));
    std::string title = pdf ? std::string() : helperString(helper, DXHelperStringMetadataTitleKey);
    // The fallback drops only the last extension: "Vol. 1.epub" becomes "Vol. 1". A PDF takes this
    // path each time because its own title isn't read, and the name is written back to the helper
    // when it can accept metadata.
    if (title.empty()) title = fs::path(destination).stem().string();
    if (pdf && !title.empty() && obRespondsToSelector(helperObject, OB_SEL("setMetadata:forKey:")))
        helper->setMetadata_forKey(OBValue(title), std::string(DXHelperStringMetadataTitleKey));
    const std::string author = helperString(helper, DXHelperStringMetadataAuthorKey);
    const std::string language = helperString(helper, DXHelperStringMetadataLanguageKey);
    const std::string progression = helperString(helper, DXHelperStringMetadataPageProgressionKey);
    attributes->asset->update([&](FLAssetRecordFields& f) {
        // The store id and sample flag change only when the plist has their keys; otherwise the
        // record keeps the values it had.
        if (metadata.contains("itemId")) f.storeID = metadata["itemId"].stringValue();
        if (metadata.contains("isSample")) f.isSample = metadata["isSample"].boolValue();
        if (!title.empty()) f.title = title;
        if (!author.empty()) f.author = author;
        // The sort fields are filled only when empty, so a value already on the record is kept.
        // The title has to be set first, as sortTitle copies it.
        if (f.sortTitle.empty()) f.sortTitle = f.title;
        if (f.sortAuthor.empty() && !author.empty()) f.sortAuthor = author;
        f.purchaseDate = OBDate::now();
    });
    if (auto cache = _metadataCache.lock())
        cache->saveTitle_author_genre_language_pageProgressionDirection_forAssetID(title, author, "", language, progression,
                                                                                  attributes->asset->assetID());
}

// A book no reader can open is not the library's: what was unpacked goes, the
// handed-in file stays where it was (a placed file goes back there).
void FLLibraryDataSourcePlistImporting::failNoHelper(const Attributes& attributes, const std::string& destination) {
    if (attributes->isZipArchive) {
        removePath(destination);
    } else if (!exists(attributes->assetSourcePath)) {
        std::error_code ec;
        fs::rename(destination, attributes->assetSourcePath, ec);
        if (ec) removePath(destination);
    }
    if (attributes->isZipArchive)
        if (Ref<FLLibrary> library = this->library()) library->libraryDataSource_removedAsset(this, attributes->asset.get());
    endImport(attributes, nullptr, invalidAsset("No reader opens " + attributes->assetSourcePath), false);
}

// Handles an extraction that failed. The operation's own error is not passed on: callers get an
// error in this source's domain that names the handed-in path.
void FLLibraryDataSourcePlistImporting::extractOperation_didFailWithError(FLExtractFileOperation* operation, OBError*) {
    if (!OBThread::isMainThread())
        VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlistImporting extractOperationDidFail:]",
                          "extractOperationDidFail: called from background thread");
    Attributes attributes = attributesOf(operation);
    if (!attributes) return;
    // The operation can ask for its destination to be left alone; otherwise a partly written
    // result is removed.
    if (!operation->skipCleanupDestinationFile()) removePath(operation->destinationFilePath());
    // The downloading record of an archive leaves the library with its import.
    if (attributes->isZipArchive)
        if (Ref<FLLibrary> library = this->library()) library->libraryDataSource_removedAsset(this, attributes->asset.get());
    OBDictionary info{{std::string(OBLocalizedDescriptionKey), "The book " + attributes->assetSourcePath + " cannot be imported"}};
    if (Ref<OBURL> url = attributes->asset->url()) info.set(std::string(OBURLErrorKey), OBValue(url));
    endImport(attributes, nullptr, OBError::make(std::string(kFLLibraryDataSourceDomain), kFLImportFailedErrorCode, info),
              true);
}

// The common end of a started import. Forgetting the import, deleting the source and answering
// happen in one block on the serial queue, so a second hand-in either joins before it or finds
// nothing to join. The source is kept only when failNoHelper ends the import.
void FLLibraryDataSourcePlistImporting::endImport(const Attributes& attributes, Ref<OBObject> record, Ref<OBError> error,
                                                 bool deleteSource) {
    Ref<FLLibraryDataSourcePlistImporting> self(this);
    obDispatchAsync(_ivarSerialQueue.get(), [self, attributes, record, error, deleteSource] {
        self->_importingOperationsInFlight.erase(attributes->bookIdentifier());
        if (deleteSource) removePath(attributes->assetSourcePath);
        // The block is read here, on the queue, and not when endImport is called, because a
        // hand-in that joined in between has replaced it. It runs on this serial queue, so a
        // completion must not wait on that queue.
        if (attributes->importCompletionBlock) attributes->importCompletionBlock(record, error);
    });
}

// --- Looking up ------------------------------------------------------------------------------------------

FLLibraryDataSourcePlistImporting::Attributes FLLibraryDataSourcePlistImporting::inFlight(const std::string& identifier) {
    Attributes found;
    obDispatchSync(_ivarSerialQueue.get(), [&] {
        if (auto it = _importingOperationsInFlight.find(identifier); it != _importingOperationsInFlight.end())
            found = it->second;
    });
    return found;
}

// Hands out the records of all imports in flight, folders and PDFs included, and not just the
// archives announced to the library. An empty map gives an empty list without an error.
void FLLibraryDataSourcePlistImporting::fetchAssetsWithCompletion(FLAssetsCompletion completion) {
    Ref<FLLibraryDataSourcePlistImporting> self(this);
    obDispatchAsync(_ivarSerialQueue.get(), [self, completion] {
        FLAssetArray records;
        for (const auto& [id, attributes] : self->_importingOperationsInFlight) records.push_back(attributes->asset);
        if (completion) completion(records, nullptr);
    });
}

void FLLibraryDataSourcePlistImporting::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    Ref<FLLibraryDataSourcePlistImporting> self(this);
    // The lookup block reads the map without a lock, which is right only because it is passed
    // together with the queue that guards the map.
    FLAnswerRecordForTemporaryAssetID(asset, _ivarSerialQueue.get(), [self](const std::string& id) {
        auto it = self->_importingOperationsInFlight.find(id);
        return it == self->_importingOperationsInFlight.end() ? nullptr : Ref<OBObject>(it->second->asset);
    }, std::move(completion));
}

void FLLibraryDataSourcePlistImporting::deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool,
                                                                          FLSuccessCompletion completion) {
    // This source deletes nothing: it reports no success and gives no error.
    if (completion) completion(false, nullptr);
}

void FLLibraryDataSourcePlistImporting::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                          double, double,
                                                                                          FLCoverCompletion completion) {
    // The permanent identifier is tried first and the temporary one only when it is empty or not a
    // string.
    std::string identifier = properties["assetID"].isString() ? properties["assetID"].string() : std::string();
    if (identifier.empty() && properties["temporaryAssetID"].isString()) identifier = properties["temporaryAssetID"].string();
    if (identifier.empty())
        VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlistImporting bookCoverForLibraryAssetProperties:size:completion:]",
                          "invalid nil value for '%s'", "identifier");
    Ref<FLLibraryDataSourcePlistImporting> self(this);
    obDispatchAsync(_ivarSerialQueue.get(), [self, identifier, completion] {
        auto it = self->_importingOperationsInFlight.find(identifier);
        if (!completion) return;
        // A book not being imported gives neither an image nor an error. One that is not an
        // archive gives an error, since covers are read here from zip entries.
        if (it == self->_importingOperationsInFlight.end()) return completion(nullptr, nullptr, nullptr);
        if (!it->second->isZipArchive) return completion(nullptr, nullptr, invalidAsset("Not an archive"));
        Ref<OBError> error;
        // The archive is read on the serial queue on purpose or not, but with an effect to keep:
        // endImport deletes the source on that same queue, so the file can't disappear through it
        // during the reading.
        Ref<OBObject> image = self->coverFromArchive(it->second->assetSourcePath, &error);
        completion(image, nullptr, error);
    });
}

// Tries the artwork entry first; when it is missing or empty, the metadata plist is asked for the
// path of the cover. Null can come back without an error, for instance when the archive doesn't
// open or the image is rejected, so callers must test the image and not the error.
Ref<OBObject> FLLibraryDataSourcePlistImporting::coverFromArchive(const std::string& archivePath, Ref<OBError>* outError) {
    // The common root folder is not collapsed, so the names looked up below have to match the
    // entry names as they stand in the zip.
    Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(archivePath, false, nullptr);
    if (!archive) return nullptr;
    std::optional<OBData> data;
    if (Ref<SFUZipEntry> artwork = archive->entryWithName(kVXLibraryPlistArtworkName)) data = artwork->data();
    if (!data || data->length() == 0) {
        Ref<SFUZipEntry> metadataEntry = archive->entryWithName(kVXLibraryPlistMetadataName);
        if (!metadataEntry) {
            obSetError(outError, FLLibraryDataSourceError(kFLLibraryDataSourceErrorMissingMelodexMetadata, "No metadata"));
            return nullptr;
        }
        // Read in memory: the entry never needs a copy in the temporary folder.
        std::optional<OBData> plist = metadataEntry->data();
        OBValue entry = plist ? OBPropertyListSerialization::propertyListWithData_options_format_error(*plist, 0, nullptr,
                                                                                                     nullptr)
                              : OBValue();
        if (!entry.isDictionary()) return nullptr;
        const std::string coverPath = VXLibraryPlist::coverPathFromPlistEntry(entry);
        if (coverPath.empty()) {
            obSetError(outError, FLLibraryDataSourceError(kFLLibraryDataSourceErrorMissingCoverPath, "No cover path"));
            return nullptr;
        }
        Ref<SFUZipEntry> cover = archive->entryWithName(coverPath);
        data = cover ? cover->data() : std::nullopt;
    }
    // Reached from both routes, so a cover named by the metadata passes the same image check as
    // the artwork entry.
    if (!data || isUndesirableImageData(*data)) return nullptr;
    return UXImage::imageWithData(*data);
}

// --- The inbox ------------------------------------------------------------------------------------------------

void FLLibraryDataSourcePlistImporting::clearAgingDocumentInbox() {
    Weak<FLLibraryDataSourcePlistImporting> weak(this);
    // Uses the import queue, so clearing doesn't overlap with a hand-in being examined or a file
    // being extracted.
    _assetImportingQueue->addOperationWithBlock([weak] {
        if (Ref<FLLibraryDataSourcePlistImporting> self = weak.lock()) self->q_clearInbox();
    });
}

void FLLibraryDataSourcePlistImporting::q_clearInbox() {
    // Taken once, so that all files are measured against the same moment however long the loop
    // takes.
    const OBDate start = OBDate::now();
    std::error_code ec;
    // A folder that can't be opened ends the loop at once. Inside it the error code is shared with
    // the status and remove calls, but a successful increment clears it, so one file that can't be
    // removed does not stop the rest.
    for (fs::directory_iterator it(inboxPath(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        // Only the inbox's own files: a folder or a link is never followed or removed.
        if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
        const OBValue created = OBFileManager::defaultManager()->attributesOfItemAtPath(path)[OBFileCreationDate];
        // The interval is negative for a date in the past. A file made 60 seconds ago gives -60,
        // which is above -300, and is kept; one made 400 seconds ago gives -400 and goes on to the
        // next test. A file without a creation date is kept.
        if (!created.isDate() || created.date().timeIntervalSinceDate(start) > -kInboxAgeSeconds) continue;
        if (canImportURL_options(OBURL::fileURLWithPath(path).get(), {})) {
            const std::string id = bookIdentifier(path);
            // An old file is still kept while its book is being imported, because the extraction
            // or a cover request may need it.
            if (!id.empty() && inFlight(id)) continue;
        }
        fs::remove(path, ec);
    }
}

// --- The store id of an unpacked book ------------------------------------------------------------------------

std::string FLLibraryDataSourcePlistImporting::p_itemIdStringFromPlistEntry(const OBValue& value) {
    std::string text = value.isString() ? value.string() : value.isNumber() ? value.stringValue() : std::string();
    return text.size() < 2 ? std::string() : text;
}

std::string FLLibraryDataSourcePlistImporting::p_storeIdFromEpubDirectory(const std::string& folder) {
    return p_itemIdStringFromPlistEntry(readDictionary(folder + "/" + std::string(kVXLibraryPlistMetadataName))["itemId"]);
}

void FLLibraryDataSourcePlistImporting::obRegister(OBRegistry& r) {
    // The quoted names are the selectors under which these methods are exposed, so they must keep
    // matching what callers ask for even when a C++ method is renamed.
    r.def<FLLibraryDataSourcePlistImporting, FLLibraryDataSource>("FLLibraryDataSourcePlistImporting")
        .adopts("FLAssetImporting")
        .adopts("FLExtractFileOperationDelegate")
        .exposed("extractOperationDidFinish:", &FLLibraryDataSourcePlistImporting::extractOperationDidFinish)
        .exposed("extractOperation:didFailWithError:", &FLLibraryDataSourcePlistImporting::extractOperation_didFailWithError)
        .exposed("extractOperationDidUpdateProgress:", &FLLibraryDataSourcePlistImporting::extractOperationDidUpdateProgress)
        .exposed("clearAgingDocumentInbox", &FLLibraryDataSourcePlistImporting::clearAgingDocumentInbox)
        .exposed("setPlistWriter:", &FLLibraryDataSourcePlistImporting::setPlistWriter);
    r.protocol("FLAssetImporting");
}
