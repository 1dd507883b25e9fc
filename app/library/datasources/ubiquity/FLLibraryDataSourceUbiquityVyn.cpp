/*
 * Keeps the library's view of the books in a cloud container in step with the files there. Query
 * results arrive through the documents observer, move onto one dispatch queue, become records by
 * asset ID, and go to the library as added, updated or removed. The maps behind this have no lock
 * and belong to that queue; fields set from outside sit under _fieldsLock. The main maps are
 * archived, so a launch answers from the last known state and the first query then corrects it.
 * Opening a zipped book unpacks it into a cache folder, and local books can be moved into the
 * container.
 */
#include "FLLibraryDataSourceUbiquityVyn.h"
#include "FLUbiquityResolving.h"

#include "FLUbiquityArchiveContents.h"
#include "FLUbiquityDocumentsMonitoring.h"
#include "FLUbiquityFileNames.h"

#include "app/library/cloudbooks/FLUbiquitousBooksUploadReporting.h"
#include "app/library/cloudbooks/FLUbiquitousMetadataQueryHandlingObserver.h"
#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/library/datasources/FLLibraryDataSourceCapabilities.h"
#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityDocumentsObserver.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityItem.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/system/PSTraceEvents.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/ui/UXImage.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSFileCoordinator.h"
#include "app/library/cloudbooks/FLUbiquitousBookRecord.h"
#include "app/mediacore/base/OBFileManager+VXAdditions.h"
#include "FLUbiquityExtractOperationAttributes.h"

#include <filesystem>
#include <sys/stat.h>

#include <algorithm>

OB_REGISTERS(FLLibraryDataSourceUbiquityVyn);

namespace {

// The default for metadata reads. The thumbnail bit is cleared, so routine reads do not ask for
// the image; dq_updateThumbnailIfNeededForAssetID asks for it separately, and only until a cover
// has been seen.
constexpr uint64_t kAllButThumbnail = FLUbiquityMetadataOptionAll & ~uint64_t(FLUbiquityMetadataOptionThumbnail);
// Passed wherever a file size or byte count is asked for, and as the remaining time in moveBooks.
// This source does not measure those values, so a reader of a record or status must not take them
// for real sizes.
constexpr int64_t kLargest = INT64_MAX;

// The message stays empty, so callers have to tell errors apart by domain and code.
Ref<OBError> sourceError(int64_t code) { return OBError::make(std::string(kFLLibraryDataSourceDomain), code, ""); }

// A missing key and a value of another type both give an empty string, so callers need a single
// test for "nothing usable".
std::string stringIn(const OBDictionary& dictionary, std::string_view key) {
    const OBValue* value = dictionary.find(key);
    return value && value->isString() ? value->string() : std::string();
}

// An ID above the limit counts as no ID at all rather than being cut short, since a shortened ID
// could match another book. An ID of exactly the maximum length is still accepted. Callers skip or
// drop a file for which this is empty.
std::string assetIDIn(const std::optional<OBDictionary>& metadata) {
    if (!metadata) return {};
    std::string id = stringIn(*metadata, FLUbiquityExtendedAttributeNamePluginAssetId);
    return id.size() <= kFLLibraryDataSourceUbiquityMaximumAssetIDBytes ? id : std::string();
}

// A null URL gives no metadata, so items without a URL drop out in the callers through the same
// test as unreadable files.
std::optional<OBDictionary> metadataOf(OBURL* url, uint64_t options = kAllButThumbnail) {
    return url ? FLUbiquityMetadataHelper::sharedInstance()->ubiquityMetadataForURL_options(url, options) : std::nullopt;
}

Ref<FLLibraryDownloadStatus> status(const std::string& assetID, int64_t state, double progress, int64_t remaining) {
    return FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
        assetID, state, progress, remaining, kLargest, kLargest);
}

// Map is deduced from the first argument alone, because the type of the second depends on it
// through mapped_type. That is why the callers can pass a plain lambda and have it converted.
template <class Map>
OBDictionary copied(const Map& map, const std::function<OBValue(const typename Map::mapped_type&)>& value) {
    OBDictionary d;
    for (const auto& [key, v] : map) d.set(key, value(v));
    return d;
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------------

Ref<FLLibraryDataSourceUbiquityVyn> FLLibraryDataSourceUbiquityVyn::initWithUbiquityStatusMonitor_assetMetadataCache(
    Ref<VXUbiquityStatusMonitor> monitor, OBObject* assetMetadataCache) {
    // Checked before construction, because the source uses _monitor without testing it afterwards,
    // for instance in isEnabled and documentsFolder. The caller gets null and one assertion
    // report.
    if (!monitor) {
        VX_ASSERT_FAILURE("-[FLLibraryDataSourceUbiquityVyn initWithUbiquityStatusMonitor:assetMetadataCache:]",
                          "invalid nil value for '%s'", "ubiquityStatusMonitor");
        return nullptr;
    }
    // The steps below need a finished, reference-counted object: the monitoring and the monitor
    // are given its pointer, and async takes a reference to it. They therefore stand here and not
    // in the constructor.
    Ref<FLLibraryDataSourceUbiquityVyn> source = adopt(new FLLibraryDataSourceUbiquityVyn(monitor, assetMetadataCache));
    source->_monitoring = FLUbiquityDocumentsMonitoring::make(source.get(), monitor);
    monitor->addObserver(source.get());
    // Synchronous, so the archived books are in the maps before anyone can ask for them. A fetch
    // made right after this returns already answers with the books of the last run.
    obDispatchSync(source->_dispatchQueue.get(), [&] { source->dq_readArchive(); });
    // The caller does not wait for this scan of the unzipped folder. Work queued later, such as
    // opening a book, comes after it in the queue and so finds the copies left by earlier runs.
    source->async([](FLLibraryDataSourceUbiquityVyn& self) { self.dq_loadCounterpartInfo(); });
    return source;
}

// The unzipped books go into a folder below the caches directory that bears the archive's name.
// The archive itself is a file of that same name in the documents directory, so the two do not
// collide.
FLLibraryDataSourceUbiquityVyn::FLLibraryDataSourceUbiquityVyn(Ref<VXUbiquityStatusMonitor> monitor, OBObject* cache)
    : _identifier(kFLLibraryDataSourceUbiquityIdentifier),
      _dispatchQueue(obDispatchQueueCreate("com.orivane.folians.datasource.ubiquity.dispatchQueue")),
      _updateAssetMetadataQueue(obDispatchQueueCreate("com.orivane.folians.datasource.ubiquity.updateAssetMetadataQueue")),
      _movdEdoraToUbiquitySerialQueue(
          obDispatchQueueCreate("com.orivane.folians.datasource.ubiquity.movdEdoraToUbiquitySerialQueue")),
      _uncompressQueue(OBOperationQueue::make()),
      _monitor(std::move(monitor)),
      _assetMetadataCache(cache) {
    // Books are unpacked one at a time; further openings wait in the queue, and isBusy counts
    // them.
    _uncompressQueue->setMaxConcurrentOperationCount(1);
    OBFileManager* fm = OBFileManager::defaultManager();
    const std::string folder = fm->pathForDirectory(OBCachesDirectory) + "/" + std::string(kFLLibraryDataSourceUbiquityArchiveName) +
                               "/" + std::string(kFLUbiquityUnzippedBooksFolderName);
    fm->createDirectoryAtPath(folder, true);
    _unzippedCounterpartCacheURL = OBURL::fileURLWithPath_isDirectory(folder, true);
}

FLLibraryDataSourceUbiquityVyn::~FLLibraryDataSourceUbiquityVyn() = default;

// The queued block holds a strong reference, so the source lives until the work has run and the
// work can use self without a check. Methods with the dq_ prefix expect to be called from such a
// block, or from a synchronous one on the same queue.
void FLLibraryDataSourceUbiquityVyn::async(std::function<void(FLLibraryDataSourceUbiquityVyn&)> work) {
    Ref<FLLibraryDataSourceUbiquityVyn> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, work = std::move(work)] { work(*self); });
}

std::string FLLibraryDataSourceUbiquityVyn::archivePath() {
    return OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory) + "/" +
           std::string(kFLLibraryDataSourceUbiquityArchiveName);
}

// Empty while the monitor has no sync engine or the engine has no device. Reading the archive
// passes that on as it is, and moving a book gives up.
std::optional<std::string> FLLibraryDataSourceUbiquityVyn::documentsFolder() const {
    PSSkyvaultSyncEngine* engine = _monitor->engine();
    if (!engine || !engine->device()) return std::nullopt;
    return engine->device()->documentsPath(_monitor->containerIdentifier());
}

// --- The cache archive --------------------------------------------------------------------------------

void FLLibraryDataSourceUbiquityVyn::dq_readArchive() {
    // Fills the maps from the archive of the last run. On an early return they stay as they were,
    // empty at launch, and the first query then reports the container's books as added. A bad
    // archive thus costs time but loses no book.
    const std::string path = archivePath();
    OBFileManager* fm = OBFileManager::defaultManager();
    if (!fm->fileExistsAtPath(path)) return;
    const OBDictionary attributes = fm->attributesOfItemAtPath(path);
    // Type and size are tested before the file is read, so a folder in its place or an oversized
    // file is never loaded into memory.
    if (attributes[OBFileType].string() != OBFileTypeRegular ||
        attributes[OBFileSize].unsignedLongLongValue() > kFLLibraryDataSourceUbiquityArchiveMaximumBytes) {
        VX_LOG("Corrupt ubiquity cache or older or unrecongnized version at %@", OBURL::fileURLWithPath(path)->description());
        return;
    }
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    Ref<OBError> error;
    // Only the classes listed here may come out of the archive, so storing a new kind of object in
    // dq_persistInfoToDisk means extending this list too. If the file cannot be read, root is null
    // with no error set, and the version test below turns it away.
    const OBValue root = data ? OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(
                                    {"OBDictionary", "OBString", "OBNumber", "OBDate", "FLUbiquityAsset"}, *data, &error)
                              : OBValue();
    if (error) {
        VX_LOG("Failed to read: %@ -- %@", OBURL::fileURLWithPath(path)->description(), error->localizedDescription());
        return;
    }
    // The version must match exactly; an archive of another version is ignored, not converted.
    // Raising the constant is therefore enough to drop old archives after a change of format.
    if (!root.isDictionary() || !root["version"].isNumber() ||
        root["version"].unsignedLongLongValue() != kFLLibraryDataSourceUbiquityArchiveVersion) {
        VX_LOG("Corrupt ubiquity cache or older or unrecongnized version at %@", OBURL::fileURLWithPath(path)->description());
        return;
    }
    const std::optional<std::string> documents = documentsFolder();
    // Entries are taken over one by one: those the reader drops are logged, and the rest are still
    // used.
    FLUbiquityArchiveContents contents = FLUbiquityArchiveContents::read(root.dictionary(), documents, unzippedFolder());
    for (const std::string& dropped : contents.dropped) VX_LOG("Dropped an entry of the ubiquity cache: %@", dropped);
    _urlFromAssetID = std::move(contents.urlFromAssetID);
    _assetFromAssetID = std::move(contents.assetFromAssetID);
    _hasCoverArtFromAssetID = std::move(contents.hasCoverArtFromAssetID);
    _insertionDateFromAssetID = std::move(contents.insertionDateFromAssetID);
    // The reverse map is not archived. It is rebuilt from the URLs just read, so that both
    // directions agree from the start.
    _assetIDFromURL.clear();
    for (const auto& [id, url] : _urlFromAssetID) _assetIDFromURL[FLUbiquityURLKey(url.get())] = id;
}

// Writes the whole state each time, not a difference, so callers that handle several batches pass
// persist as false and write once at the end. URLs are stored as strings and records as copies.
// The unzipped copies are not part of it, as dq_loadCounterpartInfo finds them on disk.
void FLLibraryDataSourceUbiquityVyn::dq_persistInfoToDisk() {
    OBDictionary root;
    root.set("version", OBValue(kFLLibraryDataSourceUbiquityArchiveVersion));
    root.set("URLFromAssetID", copied(_urlFromAssetID, [](const Ref<OBURL>& u) { return OBValue(u->absoluteString()); }));
    root.set("AssetFromAssetID", copied(_assetFromAssetID, [](const Ref<FLUbiquityAsset>& a) { return OBValue(a->copy()); }));
    root.set("HasCoverArtFromAssetID", copied(_hasCoverArtFromAssetID, [](const bool& b) { return OBValue(b); }));
    root.set("InsertionDateFromAssetID", copied(_insertionDateFromAssetID, [](const OBDate& d) { return OBValue(d); }));
    Ref<OBError> error;
    // Secure coding is required here to match the reading side, which unarchives against a list of
    // classes.
    std::optional<OBData> data =
        OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(std::move(root)), true, &error);
    const std::string path = archivePath();
    // The part before the last slash is the folder; it is created first because the write needs it
    // to exist.
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true);
    // The write is atomic, so a failure midway leaves the former archive in place instead of half
    // a file. A failure is logged and otherwise ignored, as the maps in memory stay valid.
    if (!data || !data->writeToFile_atomically(path, true))
        VX_LOG("Failed to write: %@ -- %@", OBURL::fileURLWithPath(path)->description(),
               error ? error->localizedDescription() : std::string("the file could not be replaced"));
}

// The file goes along with the maps; otherwise the next launch would bring the cleared books back
// from it.
void FLLibraryDataSourceUbiquityVyn::dq_clearAllCachesAndPersistentInfoFromDisk() {
    _urlFromAssetID.clear();
    _assetFromAssetID.clear();
    _assetIDFromURL.clear();
    _hasCoverArtFromAssetID.clear();
    _insertionDateFromAssetID.clear();
    OBFileManager::defaultManager()->removeItemAtPath(archivePath());
}

// --- Data-source operations -----------------------------------------------------------------------------

std::string FLLibraryDataSourceUbiquityVyn::identifier() { return _identifier; }

bool FLLibraryDataSourceUbiquityVyn::isEnabled() { return _monitor->isUbiquityEnabled(); }

// The library is held weakly, so this gives null once it is gone. Callers keep the returned
// reference for as long as they talk to the library, and test it first.
Ref<FLLibrary> FLLibraryDataSourceUbiquityVyn::library() {
    std::lock_guard hold(_fieldsLock);
    return _library.lock();
}

void FLLibraryDataSourceUbiquityVyn::setLibrary(FLLibrary* library) {
    std::lock_guard hold(_fieldsLock);
    _library = Weak<FLLibrary>(library);
}

// Unlike the library, the reporter is held strongly and lives until it is replaced or the source
// goes.
void FLLibraryDataSourceUbiquityVyn::setUploadReporter(OBObject* reporter) {
    std::lock_guard hold(_fieldsLock);
    _uploadReporter = Ref<OBObject>(reporter);
}

void FLLibraryDataSourceUbiquityVyn::setMadeUbiquitousNotifyBlock(MadeUbiquitousNotifyBlock block) {
    std::lock_guard hold(_fieldsLock);
    _madeUbiquitousNotifyBlock = std::move(block);
}

// Answers from the maps without waiting for a query, so at launch the library hears the archived
// IDs. Monitoring is switched on after the completion has run. The first query result is then
// queued behind this block and compared with the very state the library was told about.
void FLLibraryDataSourceUbiquityVyn::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    trace(TraceFetchAssetIDsBegin);
    async([completion](FLLibraryDataSourceUbiquityVyn& self) {
        std::vector<std::string> ids;
        for (const auto& [id, url] : self._urlFromAssetID) ids.push_back(id);
        if (completion) completion(ids, nullptr);
        self.dq_setUbiquityDocumentMonitoringEnabled(true);
        trace(TraceFetchAssetIDsEnd);
    });
}

// The answer runs parallel to the request, with a null for an ID that has no record. Asking for A,
// X and B with X unknown gives three entries, the middle one null, so callers can match by
// position but must test each entry.
void FLLibraryDataSourceUbiquityVyn::fetchAssetsWithIDs_completion(const std::vector<std::string>& assetIDs,
                                                                  FLAssetsCompletion completion) {
    trace(TraceFetchAssetsBegin);
    async([assetIDs, completion](FLLibraryDataSourceUbiquityVyn& self) {
        FLAssetArray records;
        for (const std::string& id : assetIDs) records.push_back(self.dq_recordOrNull(id));
        trace(TraceFetchAssetsCompletionBegin);
        if (completion) completion(records, nullptr);
        trace(TraceFetchAssetsCompletionEnd);
        trace(TraceFetchAssetsEnd);
    });
}

// A system-wide trace shows how long the library waits for the cloud books at launch.
void FLLibraryDataSourceUbiquityVyn::trace(uint32_t code) { PSTraceEvents::emit(PSTraceEvents::debugID(kTraceClass, kTraceSubclass, code)); }

// An empty ID gives null without regard to the map, so a book without an ID can never be matched
// to a record.
Ref<OBObject> FLLibraryDataSourceUbiquityVyn::dq_recordOrNull(const std::string& assetID) const {
    auto it = _assetFromAssetID.find(assetID);
    return assetID.empty() || it == _assetFromAssetID.end() ? nullptr : Ref<OBObject>(it->second);
}

// The ID is read on the caller's thread and just the string goes to the queue, so the library
// asset is not touched there. An empty ID and an unknown one are told apart by their error codes.
void FLLibraryDataSourceUbiquityVyn::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    const std::string id = asset ? asset->assetID() : std::string();
    async([id, completion](FLLibraryDataSourceUbiquityVyn& self) {
        if (!completion) return;
        if (id.empty()) return completion(nullptr, sourceError(kFLLibraryDataSourceErrorMissingPath));
        Ref<OBObject> record = self.dq_recordOrNull(id);
        completion(record, record ? nullptr : sourceError(kFLLibraryDataSourceErrorMissingUbiquityMetadata));
    });
}

// The requested size is ignored and the stored thumbnail is returned as it is. A book that is
// unknown or has no thumbnail gives a null image and no error, so a missing cover is not a failure
// to the caller. The read happens on the dispatch queue and holds up other work there.
void FLLibraryDataSourceUbiquityVyn::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties,
                                                                                       double, double,
                                                                                       FLCoverCompletion completion) {
    const std::string id = stringIn(properties, "assetID");
    async([id, completion](FLLibraryDataSourceUbiquityVyn& self) {
        Ref<UXImage> image;
        auto it = self._urlFromAssetID.find(id);
        if (!id.empty() && it != self._urlFromAssetID.end())
            FLUbiquityMetadataHelper::sharedInstance()->retrieveThumbnailFromURL_outImage_outError_underFileCoordination(
                it->second.get(), &image, nullptr, false);
        if (completion) completion(image, nullptr, nullptr);
    });
}

// Writes the title to the file's metadata, not to the cached record. Two failures are told apart:
// without an ID or a known URL the error is the one for missing metadata, while a title that does
// not read back unchanged gives the invalid-asset error.
void FLLibraryDataSourceUbiquityVyn::updateAsset_userEditedTitle_completion(FLLibraryAsset* asset, const std::string& title,
                                                                           FLSuccessCompletion completion) {
    const std::string id = asset ? asset->assetID() : std::string();
    async([id, title, completion](FLLibraryDataSourceUbiquityVyn& self) {
        auto it = self._urlFromAssetID.find(id);
        bool written = false;
        if (!id.empty() && it != self._urlFromAssetID.end()) {
            FLUbiquityMetadataHelper::sharedInstance()->setUbiquityMetadataTitle_forURL(title, it->second.get());
            // The helper's write does not answer: the file's title read back is the write's result.
            written = stringIn(metadataOf(it->second.get(), FLUbiquityMetadataOptionTitle).value_or(OBDictionary()),
                               FLUbiquityExtendedAttributeNameTitle) == title;
        }
        if (completion)
            completion(written, written ? nullptr : sourceError(id.empty() || it == self._urlFromAssetID.end()
                                                                    ? kFLLibraryDataSourceErrorMissingUbiquityMetadata
                                                                    : kFLLibraryDataSourceErrorInvalidAssetError));
    });
}

// The observer is held weakly and adding it twice has no effect. The call waits for the dispatch
// queue, so it must not come from work already on it, and that includes an observer's
// didHandleInitialQuery, which dq_initialLoad calls there while it walks this list.
void FLLibraryDataSourceUbiquityVyn::addMetadataQueryHandlingObserver(OBObject* observer) {
    if (!observer) return;
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const Weak<OBObject>& known : _metadataQueryHandlingObservers)
            if (known.lock().get() == observer) return;
        _metadataQueryHandlingObservers.emplace_back(observer);
    });
}

// Entries whose observer has died are swept out in the same pass. Like adding, this waits for the
// dispatch queue and must not be called from it.
void FLLibraryDataSourceUbiquityVyn::removeMetadataQueryHandlingObserver(OBObject* observer) {
    obDispatchSync(_dispatchQueue.get(), [&] {
        std::erase_if(_metadataQueryHandlingObservers, [&](const Weak<OBObject>& known) {
            Ref<OBObject> held = known.lock();
            return !held || held.get() == observer;
        });
    });
}

// Waits for the dispatch queue so that the flag is read where it is written.
// makdEdoraUbiquitous_completion calls this, so the same ban on calling from the queue holds for
// that method.
bool FLLibraryDataSourceUbiquityVyn::handledInitialMetadataQuery() {
    bool handled = false;
    obDispatchSync(_dispatchQueue.get(), [&] { handled = _handledInitialMetadataQuery; });
    return handled;
}

// Covers metadata saves under way and books being unpacked. Blocks waiting on the dispatch queue
// are not counted, so a false answer does not mean that queue is empty.
bool FLLibraryDataSourceUbiquityVyn::isBusy() const {
    return _pendingMetadataSaves.load() > 0 || _uncompressQueue->operationCount() > 0;
}

// Only the map lookup runs on the dispatch queue; the file's metadata is read on the caller's
// thread, so a slow file does not hold up the queue. The path argument is not used, and an unknown
// ID gives a null value.
OBValue FLLibraryDataSourceUbiquityVyn::plistEntryAsDictionaryFromAssetID_path(const std::string& assetID, const std::string&) {
    Ref<OBURL> url;
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto it = _urlFromAssetID.find(assetID);
        if (!assetID.empty() && it != _urlFromAssetID.end()) url = it->second;
    });
    if (!url) return OBValue();
    std::optional<OBDictionary> entry = mapUbiquityMetadataToPlistMetadata(metadataOf(url.get()));
    return entry ? OBValue(std::move(*entry)) : OBValue();
}

// Missing or empty metadata gives no entry at all. Metadata that holds none of the known
// attributes gives an empty dictionary, which is a different answer.
std::optional<OBDictionary> FLLibraryDataSourceUbiquityVyn::mapUbiquityMetadataToPlistMetadata(
    const std::optional<OBDictionary>& metadata) {
    if (!metadata || metadata->empty()) return std::nullopt;
    OBDictionary entry;
    const std::pair<std::string, std::string_view> keys[] = {
        {VXLibraryPlist::keyNameForUniqueId(), FLUbiquityExtendedAttributeNamePluginAssetId},
        {VXLibraryPlist::keyNameForTitle(), FLUbiquityExtendedAttributeNameTitle},
        {VXLibraryPlist::keyNameForGenre(), FLUbiquityExtendedAttributeNameGenre},
        {VXLibraryPlist::keyNameForAuthor(), FLUbiquityExtendedAttributeNameAuthor}};
    // Empty values are left out, so a key that is present in the entry holds real text.
    for (const auto& [key, attribute] : keys)
        if (std::string value = stringIn(*metadata, attribute); !value.empty()) entry.set(key, value);
    // The flag is written only when the file has one, so "not explicit" and "not known" stay
    // distinct: a stored false becomes a false entry, an absent flag leaves the key out.
    if (const OBValue* flag = metadata->find(FLUbiquityExtendedAttributeNameExplicit); flag && !flag->isNull())
        entry.set(kFLUbiquityPlistExplicitKey, OBValue(flag->boolValue()));
    return entry;
}

// --- Monitoring ---------------------------------------------------------------------------------------------

void FLLibraryDataSourceUbiquityVyn::dq_setUbiquityDocumentMonitoringEnabled(bool enabled) { _monitoring->setEnabled(enabled); }

void FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_didLoadWithItems(VXUbiquityDocumentsObserver*, const Items& items) {
    async([items](FLLibraryDataSourceUbiquityVyn& self) { self.dq_initialLoad(items); });
}

void FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_itemsDidBecomeAvailable(VXUbiquityDocumentsObserver*,
                                                                                      const Items& items) {
    async([items](FLLibraryDataSourceUbiquityVyn& self) { self.dq_itemsDidBecomeAvailable(items, true); });
}

void FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_itemsDidBecomeUnavailable(VXUbiquityDocumentsObserver*,
                                                                                        const Items& items) {
    // Just the URLs go on to the queue. A file that has gone has no metadata left to read, so its
    // asset ID has to come from the reverse map.
    std::vector<Ref<OBURL>> urls;
    for (const Ref<VXUbiquityItem>& item : items)
        if (Ref<OBURL> url = item->url()) urls.push_back(url);
    async([urls](FLLibraryDataSourceUbiquityVyn& self) { self.dq_itemsDidBecomeUnavailable(urls, true); });
}

void FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_itemsDidChange(VXUbiquityDocumentsObserver*, const Items& items) {
    async([items](FLLibraryDataSourceUbiquityVyn& self) { self.dq_itemsDidChange(items, true); });
}

void FLLibraryDataSourceUbiquityVyn::ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>&,
                                                                                                const std::optional<OBData>&) {
    // The cached IDs and URLs describe the container of the former identity, so they are dropped
    // from memory and disk. It runs on the queue, after the work already waiting there.
    async([](FLLibraryDataSourceUbiquityVyn& self) { self.dq_clearAllCachesAndPersistentInfoFromDisk(); });
}

// --- Query results ----------------------------------------------------------------------------------------------

std::string FLLibraryDataSourceUbiquityVyn::dq_assetIDForURL(const OBURL* url) const {
    // Looks up by key, not by URL object, so separate objects for the same file find the same
    // book. An unknown URL gives an empty ID.
    auto it = _assetIDFromURL.find(FLUbiquityURLKey(url));
    return it == _assetIDFromURL.end() ? std::string() : it->second;
}

// Compares the first full query result with the cached URLs and splits it three ways. With a and b
// cached and b and c loaded, c is added, a is gone and b is treated as changed, since it may have
// been altered while the program was not running.
void FLLibraryDataSourceUbiquityVyn::dq_initialLoad(const Items& items) {
    trace(TraceInitialLoadBegin);
    std::set<std::string> known;
    for (const auto& [id, url] : _urlFromAssetID) known.insert(FLUbiquityURLKey(url.get()));
    Items added, common;
    std::set<std::string> loaded;
    for (const Ref<VXUbiquityItem>& item : items) {
        const std::string key = FLUbiquityURLKey(item->url().get());
        loaded.insert(key);
        (known.count(key) ? common : added).push_back(item);
    }
    // The gone URLs are gathered into a list of their own first, because handling them erases
    // entries from the map that is walked here.
    std::vector<Ref<OBURL>> gone;
    for (const auto& [id, url] : _urlFromAssetID)
        if (!loaded.count(FLUbiquityURLKey(url.get()))) gone.push_back(url);
    dq_itemsDidBecomeAvailable(added, false);
    dq_itemsDidBecomeUnavailable(gone, false);
    dq_itemsDidChange(common, false);
    // One write covers the three steps above, which were told not to persist by themselves.
    dq_persistInfoToDisk();
    // Set after the maps match the container. Until then makdEdoraUbiquitous_completion declines
    // to move books, as it could not tell which of them are already there.
    _handledInitialMetadataQuery = true;
    for (const Weak<OBObject>& weak : _metadataQueryHandlingObservers)
        if (Ref<OBObject> observer = weak.lock())
            if (auto* view = dynamic_cast<FLUbiquitousMetadataQueryHandlingObserver*>(observer.get())) view->didHandleInitialQuery();
    trace(TraceInitialLoadEnd);
}

// Files without a usable asset ID are skipped, as the maps and the library know a book by that ID.
// A file whose ID is written later can still come in through dq_itemsDidChange, which counts a URL
// unknown until then as added.
void FLLibraryDataSourceUbiquityVyn::dq_itemsDidBecomeAvailable(const Items& items, bool persist) {
    dq_reportProgressWithItems(items);
    FLAssetArray added;
    for (const Ref<VXUbiquityItem>& item : items) {
        Ref<OBURL> url = item->url();
        const std::optional<OBDictionary> metadata = metadataOf(url.get());
        const std::string id = assetIDIn(metadata);
        if (id.empty()) continue;
        if (Ref<FLUbiquityAsset> record = dq_updateOrInsertCacheEntryWithURL(url.get(), id, item->isLocal(), metadata)) {
            dq_updateThumbnailIfNeededForAssetID(id, url.get());
            added.push_back(record);
        }
    }
    if (persist) dq_persistInfoToDisk();
    // Told after the maps are filled, so a library that answers by fetching these IDs finds their
    // records.
    if (Ref<FLLibrary> l = library()) l->libraryDataSource_addedAssets(this, added);
}

// Drops the book from the maps, deletes its unzipped copy and tells the library. URLs that were
// never cached are passed over in silence.
void FLLibraryDataSourceUbiquityVyn::dq_itemsDidBecomeUnavailable(const std::vector<Ref<OBURL>>& urls, bool persist) {
    std::vector<std::string> removed;
    for (const Ref<OBURL>& url : urls) {
        const std::string id = dq_assetIDForURL(url.get());
        if (id.empty()) continue;
        // The ID has to be looked up before this call, which erases the link from URL to ID.
        dq_uncacheURLForAssetID(id);
        dq_removeCounterpartForAssetID(id);
        removed.push_back(id);
    }
    if (persist) dq_persistInfoToDisk();
    if (Ref<FLLibrary> l = library()) l->libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(this, removed, {});
}

// Sorts changed files by what was known before and what the file says now. A URL with no known ID
// whose file now has one is added; a known URL that still yields a record is updated; a known URL
// that no longer yields one is removed.
void FLLibraryDataSourceUbiquityVyn::dq_itemsDidChange(const Items& items, bool persist) {
    // Comes before the records are built, because it updates the set of downloading IDs from which
    // dq_updateOrInsertCacheEntryWithURL takes the record's downloading state.
    dq_reportProgressWithItems(items);
    FLAssetArray added, updated;
    std::vector<std::string> removed;
    bool changed = false;
    for (const Ref<VXUbiquityItem>& item : items) {
        Ref<OBURL> url = item->url();
        const std::optional<OBDictionary> metadata = metadataOf(url.get());
        // Unreadable metadata is not taken as a removal: the cached record stays untouched until a
        // later report.
        if (!metadata) continue;
        const std::string known = dq_assetIDForURL(url.get());
        const std::string id = assetIDIn(metadata);
        // The old record is held here, since the next step puts a new one in the map and the
        // comparison below needs both.
        auto before = _assetFromAssetID.find(id);
        Ref<FLUbiquityAsset> previous = before == _assetFromAssetID.end() ? nullptr : before->second;
        Ref<FLUbiquityAsset> record = id.empty() ? nullptr : dq_updateOrInsertCacheEntryWithURL(url.get(), id, item->isLocal(), metadata);
        // Only a new record, another state or another title counts as a change worth writing. Two
        // empty titles compare as equal, so a book that never had a title does not cause a write
        // at each report.
        if (record && (!previous || previous->state() != record->state() ||
                       ((!previous->title().empty() || !record->title().empty()) && previous->title() != record->title())))
            changed = true;
        dq_updateUbiquityAssetID(id, metadata);
        if (record) {
            (known.empty() ? added : updated).push_back(record);
            if (dq_updateThumbnailIfNeededForAssetID(id, url.get())) changed = true;
        } else if (!known.empty()) {
            removed.push_back(known);
            dq_uncacheURLForAssetID(known);
        }
    }
    // Progress reports can be frequent, so the archive is written only if something in it is worth
    // keeping. A report that leaves state, title and cover as they were causes no write, yet the
    // library is still told of the update.
    if (persist && (changed || !added.empty() || !removed.empty())) dq_persistInfoToDisk();
    Ref<FLLibrary> l = library();
    if (!l) return;
    if (!added.empty()) l->libraryDataSource_addedAssets(this, added);
    if (!updated.empty()) l->libraryDataSource_updatedAssets(this, updated);
    if (!removed.empty()) l->libraryDataSource_removedAssetsWithAssetIDs_orTemporaryAssetIDs(this, removed, {});
}

// Enters the URL in both directions and replaces the record with one built from the metadata. It
// changes memory only; writing the archive and telling the library are left to the caller. Without
// a URL or an ID it gives null and leaves the maps alone.
Ref<FLUbiquityAsset> FLLibraryDataSourceUbiquityVyn::dq_updateOrInsertCacheEntryWithURL(OBURL* url, const std::string& assetID,
                                                                                      bool downloaded,
                                                                                      const std::optional<OBDictionary>& metadata) {
    if (!url || assetID.empty()) return nullptr;
    _urlFromAssetID[assetID] = Ref<OBURL>(url);
    _assetIDFromURL[FLUbiquityURLKey(url)] = assetID;
    // try_emplace keeps a date that is already there, so a book retains the date of its first
    // appearance however often its metadata changes. A book first seen on Monday and changed on
    // Friday still counts as inserted on Monday.
    auto inserted = _insertionDateFromAssetID.try_emplace(assetID, OBDate::now()).first;
    Ref<FLUbiquityAsset> record =
        FLUbiquityAsset::newAssetFromMetadata_url_downloaded_downloading_filesize_dataSourceIdentifier_insertionDate(
            metadata, url, downloaded, _downloadingAssetIDs.count(assetID) > 0, kLargest, _identifier, inserted->second);
    if (!record) return nullptr;
    // When an unzipped copy exists, the record points to that copy, while _urlFromAssetID keeps
    // the file in the container. Without this, a metadata change would turn the record back to the
    // zipped file.
    if (auto copy = _counterpartURLFromAssetID.find(assetID); copy != _counterpartURLFromAssetID.end())
        record->update([&](FLAssetRecordFields& f) { f.url = copy->second; });
    _assetFromAssetID[assetID] = record;
    return record;
}

// The reverse entry goes first, because its key comes from the URL held in the entry erased after
// it. The insertion date goes too, so a book that returns later counts as new. An unzipped copy is
// not handled here; a caller that wants it gone calls dq_removeCounterpartForAssetID.
void FLLibraryDataSourceUbiquityVyn::dq_uncacheURLForAssetID(const std::string& assetID) {
    if (auto it = _urlFromAssetID.find(assetID); it != _urlFromAssetID.end()) {
        _assetIDFromURL.erase(FLUbiquityURLKey(it->second.get()));
        _urlFromAssetID.erase(it);
    }
    _assetFromAssetID.erase(assetID);
    _hasCoverArtFromAssetID.erase(assetID);
    _insertionDateFromAssetID.erase(assetID);
}

// Answers true just once per book, when its thumbnail is first found; after that the flag spares
// the read. The lookup enters false for a book not yet seen, so a book without a cover is tried
// again at the next change.
bool FLLibraryDataSourceUbiquityVyn::dq_updateThumbnailIfNeededForAssetID(const std::string& assetID, OBURL* url) {
    if (assetID.empty() || _hasCoverArtFromAssetID[assetID]) return false;
    const std::optional<OBDictionary> thumbnail = metadataOf(url, FLUbiquityMetadataOptionThumbnail);
    if (!thumbnail || !thumbnail->find(FLUbiquityExtendedAttributeNameThumbnail)) return false;
    // The library may hold an image made while the cover was missing. It is asked to drop its
    // images, using a bare record that carries nothing but the ID.
    if (Ref<FLLibrary> l = library()) {
        Ref<FLUbiquityAsset> named = FLUbiquityAsset::make();
        named->update([&](FLAssetRecordFields& f) { f.assetID = assetID; });
        l->libraryDataSource_removeImagesForAsset(this, named.get());
    }
    _hasCoverArtFromAssetID[assetID] = true;
    return true;
}

// Passes the file's title, author and genre on to the asset metadata cache, if one is still alive.
// With the three of them empty nothing is saved, so blank metadata does not overwrite what the
// cache holds.
void FLLibraryDataSourceUbiquityVyn::dq_updateUbiquityAssetID(const std::string& assetID,
                                                             const std::optional<OBDictionary>& metadata) {
    if (assetID.empty() || !metadata || metadata->empty()) return;
    const std::string title = stringIn(*metadata, FLUbiquityExtendedAttributeNameTitle);
    const std::string author = stringIn(*metadata, FLUbiquityExtendedAttributeNameAuthor);
    const std::string genre = stringIn(*metadata, FLUbiquityExtendedAttributeNameGenre);
    if (title.empty() && author.empty() && genre.empty()) return;
    Ref<OBObject> cache;
    {
        std::lock_guard hold(_fieldsLock);
        cache = _assetMetadataCache.lock();
    }
    auto* caching = dynamic_cast<FLAssetMetadataCaching*>(cache.get());
    if (!caching) return;
    // Raised before the block is queued and lowered after the save, so isBusy never sees a gap
    // between the two.
    ++_pendingMetadataSaves;
    Ref<FLLibraryDataSourceUbiquityVyn> self(this);
    // The save runs on a queue of its own and does not delay query results. The block holds cache
    // as well as caching: the second is a plain pointer into the object that the first keeps
    // alive.
    obDispatchAsync(_updateAssetMetadataQueue.get(), [self, cache, caching, title, author, genre, assetID] {
        caching->saveTitle_author_genre_language_pageProgressionDirection_forAssetID(title, author, genre, "", "", assetID);
        --self->_pendingMetadataSaves;
    });
}

// --- Progress ------------------------------------------------------------------------------------------------

void FLLibraryDataSourceUbiquityVyn::postStatuses(const std::vector<Ref<OBObject>>& statuses) {
    if (statuses.empty()) return;
    OBArray array;
    for (const Ref<OBObject>& s : statuses) array.push_back(OBValue(s));
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        FLLibraryDownloadStatusNotification, this, OBDictionary{{std::string(FLLibraryDownloadStatusKey), OBValue(std::move(array))}});
}

// Turns the transfer state of files into status notifications and reports to the upload reporter.
// Files whose URL has no known ID are skipped, so a new file shows progress only after it has
// entered the maps.
void FLLibraryDataSourceUbiquityVyn::dq_reportProgressWithItems(const Items& items) {
    std::vector<Ref<OBObject>> downloads;
    std::vector<std::string> completed;
    OBArray failed;
    for (const Ref<VXUbiquityItem>& item : items) {
        const std::string id = dq_assetIDForURL(item->url().get());
        if (id.empty()) continue;
        if (item->isLocal()) {
            Ref<OBError> error = item->uploadingError();
            if (item->isUploading() && !error) {
                // insert succeeds only the first time, so the start of an upload is posted once
                // and later percentages are not. A first report at 40 percent posts 0.4, and one
                // at 60 percent posts nothing.
                if (_uploadingAssetIDs.insert(id).second) {
                    const OBValue percent = item->uploadingPercent();
                    postStatuses({status(id, 9, percent.isNumber() ? percent.doubleValue() / 100 : 0, 0)});
                }
            } else if (error && !item->isUploaded()) {
                if (item->unresolvedConflict().boolValue())
                    VX_ASSERT_FAILURE("-[FLLibraryDataSourceUbiquityVyn _reportProgressWithItems:]",
                                      "Invalid parameter not satisfying: %@", "!unresolvedConflict");
                auto record = _assetFromAssetID.find(id);
                // Among upload errors, only this code for a book with a record is reported; others
                // pass without a status. The ID is not taken out of _uploadingAssetIDs, so an
                // upload that succeeds later is still reported as complete.
                if (record != _assetFromAssetID.end() && error->code() == 4354) {
                    failed.push_back(OBValue(record->second));
                    postStatuses({status(id, 10, 0, -1)});
                }
            } else if (_uploadingAssetIDs.erase(id)) {
                // erase answers 1 only for a book seen uploading before, so completion is reported
                // once. A local file that was not uploading falls to the last branch, where a
                // finished download is cleared.
                postStatuses({status(id, 11, 0, 1)});
                completed.push_back(id);
            } else {
                _downloadingAssetIDs.erase(id);
            }
        } else if (item->isNotLocal()) {
            const OBValue percent = item->downloadingPercent();
            // A download whose percentage is not yet a number changes nothing. Download statuses
            // are gathered and posted together at the end, unlike the upload ones, which go out
            // one by one.
            if (item->isDownloading() && percent.isNumber()) {
                downloads.push_back(status(id, 4, percent.doubleValue() / 100, -1));
                _downloadingAssetIDs.insert(id);
            } else if (!item->isDownloading()) {
                _downloadingAssetIDs.erase(id);
            }
        }
    }
    Ref<OBObject> reporter;
    {
        // Only the reference is copied under the lock; the reporter is called outside it. If it
        // were called inside, a reporter that calls setUploadReporter or library() would block
        // itself on the mutex.
        std::lock_guard hold(_fieldsLock);
        reporter = _uploadReporter;
    }
    if (auto* view = dynamic_cast<FLUbiquitousBooksUploadReporting*>(reporter.get())) {
        if (!completed.empty()) view->reportUploadCompleteForBooks(completed);
        if (!failed.empty()) view->reportUploadErrorForBooks(failed);
    }
    postStatuses(downloads);
}

// --- Opening ----------------------------------------------------------------------------------------------

bool FLLibraryDataSourceUbiquityVyn::resolveLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    // A book only other sources reported is theirs: declining lets the library open it as they hold it.
    if (FLLibraryAssetIsOnlyOthers(asset, identifier())) return false;
    // From here on the answer is true and the result comes through the completion, also for a null
    // asset, which then gets the missing-path error.
    const std::string id = asset ? asset->assetID() : std::string();
    async([id, completion](FLLibraryDataSourceUbiquityVyn& self) { self.dq_resolve(id, completion); });
    return true;
}

// Opens a book by the first case that fits. An unzipped copy is preferred over the cloud file; a
// file not on the device starts downloading; a folder or a PDF is used as it is; a zip archive is
// unpacked first. Anything else has no usable path and is an error.
void FLLibraryDataSourceUbiquityVyn::dq_resolve(const std::string& assetID, FLAssetCompletion completion) {
    // The code counts only when there is no record. Callers can therefore pass a record that may
    // be null along with the error that would fit, and success and failure share one line.
    auto done = [&](Ref<OBObject> record, int64_t code) {
        if (completion) completion(record, record ? nullptr : sourceError(code));
    };
    if (assetID.empty()) return done(nullptr, kFLLibraryDataSourceErrorMissingPath);
    Ref<OBObject> record = dq_recordOrNull(assetID);
    Ref<OBURL> candidate;
    if (auto copy = _counterpartURLFromAssetID.find(assetID); copy != _counterpartURLFromAssetID.end()) {
        candidate = copy->second;
    } else {
        auto cloud = _urlFromAssetID.find(assetID);
        if (cloud != _urlFromAssetID.end() && psIsUbiquitousPromiseURL(cloud->second.get())) {
            // Not on the device: the download starts, and the record tells the book is on its way.
            psStartDownloadingUbiquitousItemAtURL_error(OBFileManager::defaultManager(), cloud->second.get(), nullptr);
            return done(record, kFLLibraryDataSourceErrorMissingUbiquityMetadata);
        }
        if (cloud != _urlFromAssetID.end()) candidate = cloud->second;
    }
    const std::string path = FLUbiquityURLKey(candidate.get());
    bool isFolder = false;
    const bool exists = candidate && OBFileManager::defaultManager()->fileExistsAtPath(path, &isFolder);
    // These need no unpacking, so the completion gets the record at once. An unzipped copy that is
    // a folder ends here too, which is how a second opening avoids another extraction.
    if (exists && (isFolder || FLAssetUtilities::contentTypeForPath(path) == FLAssetContentTypePDF))
        return done(record, kFLLibraryDataSourceErrorMissingUbiquityMetadata);
    if (!exists || !SFUZipArchive::isZipArchiveAtPath(path)) return done(nullptr, kFLLibraryDataSourceErrorMissingPath);
    // Tested before any unpacking is queued, so no copy is made for a book that has no record.
    if (!record) return done(nullptr, kFLLibraryDataSourceErrorMissingUbiquityMetadata);

    Ref<OBURL> destination = OBURL::fileURLWithPath(unzippedFolder() + "/" + FLUbiquityUnzippedCopyName(candidate.get(), assetID));
    // The delegate calls hand back nothing but the operation, so the ID, the destination and the
    // completion travel with it as user context. The completion is called later, by
    // dq_finishExtraction or by the failure handler.
    Ref<FLUbiquityExtractOperationAttributes> attributes =
        FLUbiquityExtractOperationAttributes::make(assetID, destination, completion);
    Ref<FLExtractFileOperation> operation = FLExtractFileOperation::makeWithSource_destination_type_delegate_userContext(
        path, FLUbiquityURLKey(destination.get()), FLExtractFileOperationSourceTypeZipArchive, this, OBValue(attributes));
    operation->setUseFileCoordination(true);
    _uncompressQueue->addOperation(operation.get());
}

// The attributes are taken out here and the rest is moved to the dispatch queue, because finishing
// changes the maps.
void FLLibraryDataSourceUbiquityVyn::extractOperationDidFinish(FLExtractFileOperation* operation) {
    Ref<FLUbiquityExtractOperationAttributes> attributes =
        operation ? operation->userContext().objectAs<FLUbiquityExtractOperationAttributes>() : nullptr;
    if (!attributes) return;
    async([attributes](FLLibraryDataSourceUbiquityVyn& self) { self.dq_finishExtraction(*attributes); });
}

void FLLibraryDataSourceUbiquityVyn::extractOperation_didFailWithError(FLExtractFileOperation* operation, OBError*) {
    Ref<FLUbiquityExtractOperationAttributes> attributes =
        operation ? operation->userContext().objectAs<FLUbiquityExtractOperationAttributes>() : nullptr;
    // The caller gets the general extraction error, not the operation's own. The purge names no
    // copy to keep, so if the cache is over its limit it is emptied as a whole.
    async([attributes](FLLibraryDataSourceUbiquityVyn& self) {
        if (attributes && attributes->completion()) attributes->completion()(nullptr, sourceError(kFLLibraryDataSourceErrorExtractionError));
        self.dq_purgeUnzippedBooksCacheIfNeededExceptURL(nullptr);
    });
}

// Makes the unpacked copy the one the record points to, in memory and on disk, then tells the
// library and the caller. If the book was removed while it was being unpacked, there is no record
// and the completion gets an error.
void FLLibraryDataSourceUbiquityVyn::dq_finishExtraction(const FLUbiquityExtractOperationAttributes& attributes) {
    const std::string& id = attributes.assetID();
    Ref<OBURL> destination = attributes.destURL();
    Ref<FLUbiquityAsset> record;
    if (auto it = _assetFromAssetID.find(id); it != _assetFromAssetID.end()) {
        record = it->second;
        // The record is changed in place, so those who already hold it see the new URL as well.
        record->update([&](FLAssetRecordFields& f) { f.url = destination; });
    }
    dq_persistInfoToDisk();
    // The copy carries its asset ID as an extended attribute. dq_loadCounterpartInfo relies on it
    // at the next launch and deletes a copy that has none.
    OBFileManager::defaultManager()->setExtendedAttribute(FLUbiquityURLKey(destination.get()), FLUbiquityExtendedAttributeNamePluginAssetId,
                                                         OBData::fromString(id));
    _counterpartURLFromAssetID[id] = destination;
    if (Ref<FLLibrary> l = library(); l && record) l->libraryDataSource_updatedAssets(this, {record});
    if (attributes.completion())
        attributes.completion()(record, record ? nullptr : sourceError(kFLLibraryDataSourceErrorMissingUbiquityMetadata));
    // Comes last and spares the copy just made, since the caller has this moment been told to open
    // it.
    dq_purgeUnzippedBooksCacheIfNeededExceptURL(destination.get());
}

// --- The unzipped copies ------------------------------------------------------------------------------------

namespace {

// A missing, empty or overlong attribute gives an empty ID, under the same length limit as IDs
// read from cloud metadata. Callers treat such an entry as belonging to no book.
std::string copyAssetID(const std::string& path) {
    std::optional<OBData> value = OBFileManager::defaultManager()->extendedAttribute(path, FLUbiquityExtendedAttributeNamePluginAssetId);
    if (!value || value->length() == 0 || value->length() > kFLLibraryDataSourceUbiquityMaximumAssetIDBytes) return {};
    return std::string(reinterpret_cast<const char*>(value->bytes()), value->length());
}

// The folder's own entries, never followed: a link is an entry like any other.
std::vector<std::string> topLevelEntries(const std::string& folder) {
    // The names are collected before anything is done with them, because the callers delete
    // entries while they go through the list. A folder that cannot be opened gives an empty list.
    std::vector<std::string> entries;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) entries.push_back(entry.path().string());
    return entries;
}

}  // namespace

// Rebuilds the map of unzipped copies from the folder itself, by the ID that each copy carries.
// The folder belongs to this cache, so an entry without an ID could never be matched to a book and
// is deleted.
void FLLibraryDataSourceUbiquityVyn::dq_loadCounterpartInfo() {
    for (const std::string& path : topLevelEntries(unzippedFolder())) {
        struct stat st;
        // lstat looks at the link itself, not at its target. A link gets no ID, even if its target
        // carries one, and is therefore removed like other strays.
        const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        const std::string id = link ? std::string() : copyAssetID(path);
        if (!id.empty()) {
            _counterpartURLFromAssetID[id] = OBURL::fileURLWithPath(path);
            continue;
        }
        VX_LOG("Entry in unzipped book cache is missing assetID: %@", OBURL::fileURLWithPath(path)->description());
        OBFileManager::defaultManager()->removeItemAtPath(path);
    }
}

void FLLibraryDataSourceUbiquityVyn::dq_removeCounterpartForAssetID(const std::string& assetID) {
    auto it = _counterpartURLFromAssetID.find(assetID);
    if (assetID.empty() || it == _counterpartURLFromAssetID.end()) return;
    // The path comes from the map entry, so the file is removed before the entry is erased.
    OBFileManager::defaultManager()->removeItemAtPath(FLUbiquityURLKey(it->second.get()));
    _counterpartURLFromAssetID.erase(it);
}

// Below or at the limit nothing happens. Above it the cache is not trimmed by age or size: the
// whole folder is emptied except for the one copy named by the caller. A purged book is unpacked
// again when it is next opened.
void FLLibraryDataSourceUbiquityVyn::dq_purgeUnzippedBooksCacheIfNeededExceptURL(const OBURL* kept) {
    const std::string folder = unzippedFolder();
    if (FLUbiquityFolderSize(folder, kFLLibraryDataSourceUbiquityUnzippedCacheLimit) <= kFLLibraryDataSourceUbiquityUnzippedCacheLimit)
        return;
    // Compared by file name, which is enough because the entries share one folder and spares the
    // comparison of paths written differently. A null URL gives an empty name, and then nothing is
    // kept.
    const std::string keptName = kept ? std::filesystem::path(FLUbiquityURLKey(kept)).filename().string() : std::string();
    for (const std::string& path : topLevelEntries(folder)) {
        if (!keptName.empty() && std::filesystem::path(path).filename() == keptName) continue;
        struct stat st;
        const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        // The ID is stored on the file, so it has to be read before the file is removed. Without
        // erasing the map entry, dq_resolve would prefer a copy that is gone.
        if (std::string id = link ? std::string() : copyAssetID(path); !id.empty()) _counterpartURLFromAssetID.erase(id);
        OBFileManager::defaultManager()->removeItemAtPath(path);
    }
}

// --- Deleting ---------------------------------------------------------------------------------------------------

void FLLibraryDataSourceUbiquityVyn::deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                                                       FLSuccessCompletion completion) {
    // The IDs are read on the caller's thread, and assets without one are left out. Only the
    // strings go on to the queue.
    std::vector<std::string> ids;
    for (const Ref<FLLibraryAsset>& asset : assets)
        if (asset && !asset->assetID().empty()) ids.push_back(asset->assetID());
    async([ids, exhaustive, completion](FLLibraryDataSourceUbiquityVyn& self) {
        Ref<PSFileCoordinator> coordinator = PSFileCoordinator::make();
        for (const std::string& id : ids) {
            // The unzipped copy goes in both modes, since it can be made again from the cloud
            // file. This comes before the lookup, so a copy whose cloud file is no longer known is
            // removed too.
            self.dq_removeCounterpartForAssetID(id);
            auto cloud = self._urlFromAssetID.find(id);
            if (cloud == self._urlFromAssetID.end()) continue;
            Ref<OBURL> url = cloud->second;
            // The accessor gets the URL to work on and uses that one, as file coordination may
            // hand over a different location from the one asked for.
            coordinator->coordinateWritingItemAtURL_options_error_byAccessor(
                url.get(), exhaustive ? uint64_t(PSFileCoordinatorWritingForDeleting) : uint64_t(0), nullptr, [&](const Ref<OBURL>& at) {
                    OBFileManager* fm = OBFileManager::defaultManager();
                    // Not exhaustive means freeing space: the local contents are evicted and the
                    // book stays in the cloud. Exhaustive removes the file itself, but leaves one
                    // that is merely a promise on this device. The maps are not touched here;
                    // dq_itemsDidBecomeUnavailable updates them when the observer reports a file
                    // as gone.
                    if (!exhaustive) {
                        psEvictUbiquitousItemAtURL_error(fm, at.get(), nullptr);
                    } else if (!psIsUbiquitousPromiseURL(at.get())) {
                        fm->removeItemAtPath(FLUbiquityURLKey(at.get()));
                    }
                });
        }
        if (completion) completion(true, nullptr);
    });
}

// --- Moving books into the container -------------------------------------------------------------------------------

void FLLibraryDataSourceUbiquityVyn::makdEdoraUbiquitous_completion(const OBArray& records, RecordsCompletion completion) {
    // Answers with an empty list and no error when there is nothing to move, no library, or no
    // query result yet. In the last case the maps may not know the container's books, and
    // moveBooks could not tell which are already there.
    Ref<FLLibrary> l = library();
    if (records.empty() || !handledInitialMetadataQuery() || !l) {
        if (completion) completion({}, nullptr);
        return;
    }
    Ref<FLLibraryDataSourceUbiquityVyn> self(this);
    // The move needs a managed object context to look up library assets, so it runs inside a
    // background block of the library, not on the dispatch queue. That leaves moveBooks free to
    // wait for the queue.
    l->performBackgroundReadOnlyBlock([self, records, completion](OBManagedObjectContext* context) {
        self->moveBooks(records, context, completion);
    });
}

// Moves books one after another; one that cannot be moved is logged and passed over, and the rest
// go on. Each needs a library asset, a URL and metadata written to its file before it is moved.
void FLLibraryDataSourceUbiquityVyn::moveBooks(const OBArray& records, OBManagedObjectContext* context, RecordsCompletion completion) {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "ubiquity");
    std::vector<OBValue> inCloud, toMove;
    // The maps may be read only on the dispatch queue, so the split into books already in the
    // cloud and books to move is made there. The moving itself happens off the queue.
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const OBValue& record : records)
            (_urlFromAssetID.count(FLUbiquitousBookRecordAssetID(record)) ? inCloud : toMove).push_back(record);
    });
    Ref<FLLibrary> l = library();
    std::vector<Ref<OBURL>> moved;
    for (const OBValue& record : toMove) {
        const std::string id = FLUbiquitousBookRecordAssetID(record);
        Ref<OBURL> url = FLUbiquitousBookRecordURL(record);
        postStatuses({FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
            id, 9, 0, kLargest, kLargest, kLargest)});
        Ref<FLLibraryAsset> asset = l ? l->libraryAssetWithAssetID_inManagedObjectContext(id, context) : nullptr;
        const std::string where = url ? url->absoluteString() : std::string("(null)");
        if (!asset) {
            log->error("[FLLibraryDataSourceUbiquityVyn] We do NOT have a library asset but we do have a FLAsset with assetID: %@", id);
            log->error("[FLLibraryDataSourceUbiquityVyn] skipping migration of asset with assetID:{%@} at URL: %@. Reason: nil libraryAsset",
                       id, where);
            continue;
        }
        log->info("[FLLibraryDataSourceUbiquityVyn] We do have a library asset and its assetID is: %@ but we do have a FLAsset with assetID: %@",
                  asset->assetID(), id);
        if (!url) {
            log->error("[FLLibraryDataSourceUbiquityVyn] skipping migration of asset with assetID:{%@}, title: %@. Reason: nil url", id,
                       asset->title());
            continue;
        }
        // Metadata is written before the move because the file is recognised by it afterwards:
        // dq_addLocalAssetsForURLs and later query results read the asset ID from the file. A file
        // moved in without it would be skipped as unknown.
        if (!FLUbiquityMetadataHelper::sharedInstance()->setUbiquityMetadataForURL_withLibraryAsset(url.get(), asset.get())) {
            log->error("[FLLibraryDataSourceUbiquityVyn] skipping migration of asset with assetID:{%@} at URL: %@. Reason: failed xattr creation",
                       id, where);
            continue;
        }
        log->info("[FLLibraryDataSourceUbiquityVyn] about to attempt to move into ubiquity: {%@}", where);
        // A title in the record's dictionary takes precedence and becomes the file name; a record
        // of another kind uses the library asset's title.
        const std::string title = record.isDictionary() ? stringIn(record.dictionary(), "title") : asset->title();
        Ref<OBURL> inContainer;
        // Moves pass through one serial queue, so choosing a free name and taking it are not
        // interleaved with another move. Two books titled "Algebra" could otherwise both find the
        // same name free.
        obDispatchSync(_movdEdoraToUbiquitySerialQueue.get(),
                       [&] { inContainer = p_moveToUbiquityItemAtURL_preferredFileNameWithoutPathExtension(url.get(), title); });
        if (inContainer) moved.push_back(inContainer);
    }
    // Back on the dispatch queue, since the moved books now enter the maps. Two results are
    // formed: answer holds the records of the books moved now, while ids also names those that
    // were in the cloud already.
    async([moved, inCloud, completion](FLLibraryDataSourceUbiquityVyn& self) {
        FLAssetArray added = moved.empty() ? FLAssetArray() : self.dq_addLocalAssetsForURLs(moved);
        std::vector<std::string> ids;
        for (const Ref<OBObject>& record : added)
            if (auto* asset = dynamic_cast<FLUbiquityAsset*>(record.get())) ids.push_back(asset->assetID());
        for (const OBValue& record : inCloud)
            if (std::string id = FLUbiquitousBookRecordAssetID(record); !id.empty()) ids.push_back(id);
        OBArray answer;
        for (const Ref<OBObject>& record : added) answer.push_back(OBValue(record));
        MadeUbiquitousNotifyBlock notify;
        {
            // The block is copied under the lock and called after its release, so it may itself
            // use methods that take the lock.
            std::lock_guard hold(self._fieldsLock);
            notify = self._madeUbiquitousNotifyBlock;
        }
        if (!notify) {
            // Without the block the plist entries of the moved books stay; the caller still hears what moved.
            VX_LOG("No notify block: the plist entries of %@ books moved into the cloud stay", std::to_string(ids.size()));
            if (completion) completion(answer, nullptr);
            return;
        }
        // The completion is handed to the block and runs when the block calls it, so the caller
        // hears of the move only after the block has finished its part.
        notify(ids, [completion, answer] {
            if (completion) completion(answer, nullptr);
        });
    });
}

// Gives the URL inside the container, or null if the book could not be moved. Without a container
// folder there is nowhere to move to. An item that is already in the cloud is left where it is and
// its own URL returned, so a repeated call does no harm.
Ref<OBURL> FLLibraryDataSourceUbiquityVyn::p_moveToUbiquityItemAtURL_preferredFileNameWithoutPathExtension(OBURL* url,
                                                                                                          const std::string& name) {
    const std::optional<std::string> documents = documentsFolder();
    OBFileManager* fm = OBFileManager::defaultManager();
    if (!documents || !url) return nullptr;
    if (psIsUbiquitousItemAtURL(fm, url)) return Ref<OBURL>(url);
    const std::string fileName = std::filesystem::path(FLUbiquityURLKey(url)).filename().string();
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // The name comes from the title and the extension from the file, as a title has none. If
    // cleaning leaves "Algebra" unchanged and the file is "x1.epub", the result is "Algebra.epub".
    std::string cleaned = FLUbiquityCleanedFileName(name, fileName);
    if (!extension.empty()) cleaned += extension;
    fm->createDirectoryAtPath(*documents, true);
    // Picks a name not yet taken in the folder, so a book already there is not overwritten. An
    // empty result means no name was found, and the move is given up.
    const std::string free = nonCollidingNameForFileName_inDestPath(fm, cleaned, *documents);
    if (free.empty()) return nullptr;
    Ref<OBURL> destination = OBURL::fileURLWithPath(*documents + "/" + free);
    return psSetUbiquitous_itemAtURL_destinationURL_error(fm, true, url, destination.get(), nullptr) ? destination : nullptr;
}

// Enters the moved books at once instead of waiting for the next query. They count as downloaded,
// because the files come from this device. A file without a usable asset ID yields no record and
// is left out of the answer.
FLAssetArray FLLibraryDataSourceUbiquityVyn::dq_addLocalAssetsForURLs(const std::vector<Ref<OBURL>>& urls) {
    FLAssetArray added;
    for (const Ref<OBURL>& url : urls) {
        const std::optional<OBDictionary> metadata = metadataOf(url.get());
        if (Ref<FLUbiquityAsset> record = dq_updateOrInsertCacheEntryWithURL(url.get(), assetIDIn(metadata), true, metadata))
            added.push_back(record);
    }
    if (Ref<FLLibrary> l = library()) l->libraryDataSource_addedAssets(this, added);
    return added;
}

// Fetches the IDs and then their records, in two trips through the dispatch queue. A book removed
// between the two shows up as a null value, so the answer can hold nulls. As it goes through
// fetchAssetIDsWithCompletion, it also switches monitoring on.
void FLLibraryDataSourceUbiquityVyn::fetchAllUbiquitousBooksWithCompletion(RecordsCompletion completion) {
    Ref<FLLibraryDataSourceUbiquityVyn> self(this);
    fetchAssetIDsWithCompletion([self, completion](const std::vector<std::string>& ids, Ref<OBError>) {
        self->fetchAssetsWithIDs_completion(ids, [completion](const FLAssetArray& records, Ref<OBError> error) {
            OBArray answer;
            for (const Ref<OBObject>& record : records) answer.push_back(record ? OBValue(record) : OBValue());
            if (completion) completion(answer, error);
        });
    });
}

std::string FLLibraryDataSourceUbiquityVyn::description() const {
    return "<FLLibraryDataSourceUbiquityVyn identifier=" + _identifier + ">";
}

// Publishes the adopted protocols and the methods under their selector names. The strings are what
// callers by name look up, so renaming a C++ method must leave its string as it is.
void FLLibraryDataSourceUbiquityVyn::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceUbiquityVyn, OBObject>("FLLibraryDataSourceUbiquityVyn")
        .adopts("FLLibraryDataSource")
        .adopts("FLAssetMetadataProvider")
        .adopts("FLUbiquitousBooksHosting")
        .adopts("FLExtractFileOperationDelegate")
        .adopts("VXUbiquityDocumentsObserverDelegate")
        .adopts("VXUbiquityStatusChangeObserving")
        .classMethod("mapUbiquityMetadataToPlistMetadata:", &FLLibraryDataSourceUbiquityVyn::mapUbiquityMetadataToPlistMetadata)
        .exposed("identifier", &FLLibraryDataSourceUbiquityVyn::identifier)
        .exposed("rank", &FLLibraryDataSourceUbiquityVyn::rank)
        .exposed("setRank:", &FLLibraryDataSourceUbiquityVyn::setRank)
        .exposed("isEnabled", &FLLibraryDataSourceUbiquityVyn::isEnabled)
        .exposed("propagateDataProperties", &FLLibraryDataSourceUbiquityVyn::propagateDataProperties)
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourceUbiquityVyn::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourceUbiquityVyn::fetchAssetsWithIDs_completion)
        .exposed("updateAsset:userEditedTitle:completion:", &FLLibraryDataSourceUbiquityVyn::updateAsset_userEditedTitle_completion)
        .exposed("plistEntryAsDictionaryFromAssetID:path:", &FLLibraryDataSourceUbiquityVyn::plistEntryAsDictionaryFromAssetID_path)
        .exposed("storeIDsForThinnedBooks", &FLLibraryDataSourceUbiquityVyn::storeIDsForThinnedBooks)
        .exposed("addMetadataQueryHandlingObserver:", &FLLibraryDataSourceUbiquityVyn::addMetadataQueryHandlingObserver)
        .exposed("removeMetadataQueryHandlingObserver:", &FLLibraryDataSourceUbiquityVyn::removeMetadataQueryHandlingObserver)
        .exposed("setUploadReporter:", &FLLibraryDataSourceUbiquityVyn::setUploadReporter)
        .exposed("handledInitialMetadataQuery", &FLLibraryDataSourceUbiquityVyn::handledInitialMetadataQuery)
        .exposed("resolveLibraryAsset:completion:", &FLLibraryDataSourceUbiquityVyn::resolveLibraryAsset_completion)
        .exposed("deleteAssets:exhaustive:completion:", &FLLibraryDataSourceUbiquityVyn::deleteAssets_exhaustive_completion)
        .exposed("makdEdoraUbiquitous:completion:", &FLLibraryDataSourceUbiquityVyn::makdEdoraUbiquitous_completion)
        .exposed("fetchAllUbiquitousBooksWithCompletion:", &FLLibraryDataSourceUbiquityVyn::fetchAllUbiquitousBooksWithCompletion)
        .exposed("extractOperationDidFinish:", &FLLibraryDataSourceUbiquityVyn::extractOperationDidFinish)
        .exposed("extractOperation:didFailWithError:", &FLLibraryDataSourceUbiquityVyn::extractOperation_didFailWithError)
        .exposed("extractOperationDidUpdateProgress:", &FLLibraryDataSourceUbiquityVyn::extractOperationDidUpdateProgress)
        .exposed("ubiquityDocumentsObserver:didLoadWithItems:", &FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_didLoadWithItems)
        .exposed("ubiquityDocumentsObserver:itemsDidBecomeAvailable:",
                 &FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_itemsDidBecomeAvailable)
        .exposed("ubiquityDocumentsObserver:itemsDidBecomeUnavailable:",
                 &FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_itemsDidBecomeUnavailable)
        .exposed("ubiquityDocumentsObserver:itemsDidChange:", &FLLibraryDataSourceUbiquityVyn::ubiquityDocumentsObserver_itemsDidChange)
        .exposed("ubiquityStatusChangedToAvailableWithNewIdentity:oldIdentity:",
                 &FLLibraryDataSourceUbiquityVyn::ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity);
}
