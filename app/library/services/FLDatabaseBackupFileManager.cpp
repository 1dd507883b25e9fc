/*
 * Keeps the bookmarks and collections of the library in one property-list backup file and merges
 * them back from it. Each section carries a generation number. Merging imports a section only when
 * the file's number is higher than the store's, and writing puts the store's number beside its
 * data. Bookmark merges and both rewrites run as blocks on the annotation provider's ubiquity
 * queue, while collection merges wait on the library's worker queue. Every write reads the whole
 * file, replaces one section and writes it back. Separate sidecar files let two apps exchange
 * annotations, each writing under its own identifier and reading the other's.
 */
#include "FLDatabaseBackupFileManager.h"

#include "app/mediacore/base/VXCoalescedAction.h"
#include "app/reader/annotations/DXAnnotationSidecarConsumer.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/vxcommoncore/base/OBManagedObjectContext+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <cmath>
#include <set>

OB_REGISTERS(FLDatabaseBackupFileManager);

namespace {

constexpr const char* kSidecarSuffix = "-sync.plist";
constexpr const char* kBooksFolder = "/var/mobile/Media/Books";
constexpr const char* kBookmarksKey = "FLBookmark";
constexpr const char* kCollectionsArrayKey = "FLCollection";
// Written with the library's collectionsClientGeneration, and compared with it again on merging
// and before each rewrite.
constexpr const char* kRollingVersionKey = "rolling_version";
// What one backup file may cost to read; a larger one is kept aside unread.
constexpr size_t kLongestBackupFile = 256u << 20;
// A bookmark generation this far past the clock is no real one: it would win every merge.
constexpr double kLongestClockSkew = 86400;

// Lowercased because mergeSyncSidecarFileName compares it with lowercase literals. Without a main
// bundle it is empty, which the sidecar methods take as having no sidecar.
std::string ownIdentifier() {
    OBBundle* bundle = OBBundle::mainBundle();
    return bundle ? obLowercaseString(bundle->bundleIdentifier()) : std::string();
}

std::string inBooksFolder(const char* name) { return std::string(kBooksFolder) + "/" + name; }
// Takes a device path and maps it to the host itself, so a path that already went through hostPath
// must not be passed here.
bool exists(const std::string& devicePath) {
    return OBFileManager::defaultManager()->fileExistsAtPath(OBDeviceRoot::hostPath(devicePath));
}

void logLine(int line, const std::string& message) {
    VXLogger::sharedLogger()->logFile_lineNumber_format(__FILE__, line, "%@", message);
}

// A whole non-negative number of seconds, or none.
std::optional<uint64_t> generationOf(const OBValue& v) {
    if (!v.isNumber()) return std::nullopt;
    const double d = v.doubleValue();
    // The upper bound lies just under 2^64 (about 1.845e19), since converting a double outside the
    // range of uint64_t is undefined. NaN and infinity are turned away for the same reason. A
    // fraction is dropped: 12.7 gives 12.
    if (!std::isfinite(d) || d < 0 || d > 1.8e19) return std::nullopt;
    return uint64_t(d);
}

// A bookmark section: a dictionary whose generation, when there, is a number not ahead of the clock and
// whose entries, when there, are a list.
bool isBookmarkSection(const OBValue& section) {
    if (!section.isDictionary()) return false;
    const OBValue generation = section[std::string(kBookmarkGenerationKey)];
    // A section without a generation is still accepted, and the merge then counts it as 0. With
    // the clock at 1000000, a generation of 1086400 passes and 1086401 does not.
    if (!generation.isNull()) {
        const auto g = generationOf(generation);
        if (!g || double(*g) > OBDate::now().timeIntervalSince1970() + kLongestClockSkew) return false;
    }
    const OBValue entries = section[kBookmarksKey];
    return entries.isNull() || entries.isArray();
}

// Unlike a bookmark generation, the version is not held against the clock. A missing version is
// accepted here, so the file still counts as readable, but mergeCollectionsData imports nothing
// without one.
bool isCollectionSection(const OBValue& section) {
    if (!section.isDictionary()) return false;
    const OBValue version = section[kRollingVersionKey], list = section[kCollectionsArrayKey];
    return (version.isNull() || generationOf(version)) && (list.isNull() || list.isArray());
}

// Generations are stored as whole seconds, so dates must be cut down the same way before they are
// compared: 1000.9 becomes 1000. Dates at or before 1970 become 0, which also keeps a negative
// number out of the unsigned conversion.
uint64_t wholeSeconds(const OBDate& date) {
    const double s = date.timeIntervalSince1970();
    return s > 0 ? uint64_t(std::floor(s)) : 0;
}

}  // namespace

// --- Making -----------------------------------------------------------------------------------------

Ref<FLDatabaseBackupFileManager> FLDatabaseBackupFileManager::initWithLibrary_annotationProvider(FLLibrary* library,
                                                                                               DXAnnotationProvider* provider) {
    Ref<FLDatabaseBackupFileManager> manager = adopt(new FLDatabaseBackupFileManager());
    // The fields are set without the lock because no other thread can know the new object yet.
    manager->_library = Ref<FLLibrary>(library);
    manager->_annotationProvider = Ref<DXAnnotationProvider>(provider);
    return manager;
}

FLDatabaseBackupFileManager::~FLDatabaseBackupFileManager() = default;

// Returns a counted reference made under the lock, so the library stays alive for the caller after
// the lock is released. It may be null, and callers check for that.
Ref<FLLibrary> FLDatabaseBackupFileManager::library() const {
    std::lock_guard hold(_lock);
    return _library;
}

Ref<DXAnnotationProvider> FLDatabaseBackupFileManager::annotationProvider() const {
    std::lock_guard hold(_lock);
    // Falls back to the shared provider when none was given. The fallback is not stored, so it is
    // looked up again on each call.
    return _annotationProvider ? _annotationProvider : Ref<DXAnnotationProvider>(DXAnnotationProvider::sharedInstance());
}

// --- Paths ----------------------------------------------------------------------------------------------

std::string FLDatabaseBackupFileManager::backupPath() { return inBooksFolder("FoliansData2.plist"); }
std::string FLDatabaseBackupFileManager::oldBackupPath() { return inBooksFolder("FoliansData.plist"); }
std::string FLDatabaseBackupFileManager::damagedBackupPath() { return inBooksFolder("FoliansData2.damaged.plist"); }
bool FLDatabaseBackupFileManager::doesBackupExist() { return exists(backupPath()) || exists(oldBackupPath()); }
// The newer file wins whenever it exists. With neither file there this still returns the old path,
// so the reader has to test for existence itself.
std::string FLDatabaseBackupFileManager::pathForRead() const { return exists(backupPath()) ? backupPath() : oldBackupPath(); }

void FLDatabaseBackupFileManager::deleteOlderFiles() {
    if (exists(oldBackupPath())) OBFileManager::defaultManager()->removeItemAtPath(OBDeviceRoot::hostPath(oldBackupPath()));
}

// Each of the two known bundle identifiers maps to the other one's file, because an app merges
// what its counterpart wrote. Any other identifier gives an empty name, meaning there is nothing
// to merge.
std::string FLDatabaseBackupFileManager::mergeSyncSidecarFileName() {
    const std::string own = ownIdentifier();
    if (own == "com.orivane.folians") return std::string("com.orivane.melodexu") + kSidecarSuffix;
    if (own == "com.orivane.melodexu") return std::string("com.orivane.folians") + kSidecarSuffix;
    return {};
}

std::string FLDatabaseBackupFileManager::mergeSyncSidecarPath() {
    const std::string name = mergeSyncSidecarFileName();
    return name.empty() ? std::string() : DXAnnotationSidecarProducer::defaultSidecarDirectory() + "/" + name;
}

// The file this app writes, named after its own identifier. Unlike the merge name, it exists for
// any app that has an identifier.
std::string FLDatabaseBackupFileManager::rewriteSyncSidecarFileName() {
    const std::string own = ownIdentifier();
    return own.empty() ? std::string() : own + kSidecarSuffix;
}

bool FLDatabaseBackupFileManager::canModifyBackupFiles() const {
    Ref<OBObject> appInfo = DXAssetEngine::appInfoMgr();
    auto* info = dynamic_cast<DXAppInfoMgr*>(appInfo.get());
    // Only a manager that reports store demo mode forbids writing. If there is no app info
    // manager, or it is of another class, the cast gives null and writing is allowed.
    return !(info && info->isRunningInStoreDemoMode());
}

// --- The file ---------------------------------------------------------------------------------------------

OBDictionary FLDatabaseBackupFileManager::readBackupFile() {
    const std::string device = pathForRead();
    const std::string host = OBDeviceRoot::hostPath(device);
    // A missing file is not a damaged one: it gives an empty dictionary, with nothing moved or
    // logged.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(host)) return {};
    Ref<OBError> error;
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(host, kLongestBackupFile, &error);
    OBValue root = data ? OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, &error) : OBValue();
    bool sound = root.isDictionary();
    if (sound) {
        // One bad section condemns the whole file, so a sound bookmark section is set aside
        // together with a broken collection section. Collections may be absent. Bookmarks need no
        // such exception, because without a key of their own the root itself is checked as the
        // section.
        const OBValue bookmarks = _bestBookmarkBackup(root.dictionary()), collections = root[collectionsKey()];
        sound = isBookmarkSection(bookmarks) && (collections.isNull() || isCollectionSection(collections));
    }
    if (sound) return root.dictionary();
    // Kept aside for a person to look at; the stores keep what they hold and the next write starts anew.
    const std::string aside = OBDeviceRoot::hostPath(damagedBackupPath());
    OBFileManager* files = OBFileManager::defaultManager();
    // Only the latest damaged file is kept; an earlier one is removed to free the path for the
    // move.
    if (files->fileExistsAtPath(aside)) files->removeItemAtPath(aside);
    files->moveItemAtPath(host, aside);
    logLine(__LINE__, "the backup file " + device + " cannot be read and is kept aside" +
                          (error ? ": " + error->description() : std::string()));
    return {};
}

// The whole root is read back first so that the other section survives: writing bookmarks carries
// the collections along. If the file was missing or has just been set aside, the new one holds
// this section alone. No lock covers the read and the write, so calls must not overlap; the
// rewrite methods make theirs from the ubiquity queue.
void FLDatabaseBackupFileManager::_appendData_forKey_deletingKey(const OBValue& section, const std::string& key,
                                                                const std::string& deletingKey) {
    OBDictionary root = readBackupFile();
    root.set(key, section);
    if (!deletingKey.empty()) root.erase(deletingKey);
    std::optional<OBData> data =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(root), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    const std::string host = OBDeviceRoot::hostPath(pathForWrite());
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath(kBooksFolder), true);
    if (!data || !data->writeToFile_atomically(host, true)) logLine(__LINE__, "the backup file could not be written");
}

void FLDatabaseBackupFileManager::appendBookmarkData(const OBValue& section) {
    // The section moves to the current key and the version 1.5 key is erased in the same write, so
    // the file does not hold two bookmark sections under different keys.
    _appendData_forKey_deletingKey(section, currentBookmarksKey(), bookmarksKeyFromVersionOneFive());
    deleteOlderFiles();
}

void FLDatabaseBackupFileManager::appendCollectionData(const OBValue& section) { _appendData_forKey(section, collectionsKey()); }

// Tries the forms from newest to oldest. A file that holds only collections reaches the last form:
// its root passes as a bookmark section with no entries and generation 0, so it never triggers a
// bookmark import.
OBValue FLDatabaseBackupFileManager::_bestBookmarkBackup(const OBDictionary& root) {
    if (root.contains(currentBookmarksKey())) return root[currentBookmarksKey()];
    if (root.contains(bookmarksKeyFromVersionOneFive())) return root[bookmarksKeyFromVersionOneFive()];
    // The oldest form: the bookmark keys at the root.
    return OBValue(root);
}

// --- Merging ----------------------------------------------------------------------------------------------

void FLDatabaseBackupFileManager::mergeDataFromBackupFile() {
    const OBDictionary root = readBackupFile();
    // Empty when there is no file or it was just set aside.
    if (root.empty()) return;
    // This only queues the bookmark merge, while the collection merge below finishes its work
    // before returning. Bookmarks may therefore still be pending when this method ends.
    mergeBookmarksData(_bestBookmarkBackup(root));
    mergeCollectionsData(root[collectionsKey()]);
}

void FLDatabaseBackupFileManager::mergeBookmarksData(const OBValue& section) {
    Ref<FLDatabaseBackupFileManager> self(this);
    Ref<DXAnnotationProvider> provider = annotationProvider();
    obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), [self, provider, section] {
        // The section is checked again here because this method also accepts one that did not come
        // through readBackupFile. A provider that is not ready skips the merge altogether.
        if (!provider->isReady() || !isBookmarkSection(section)) return;
        const uint64_t file = generationOf(section[std::string(kBookmarkGenerationKey)]).value_or(0);
        const auto cached = provider->cachedMaxModificationTimeIntervalSince1970ForService(std::string(kFLDatabaseBackupFileServiceName));
        const uint64_t store = cached && *cached > 0 ? uint64_t(*cached) : 0;
        // With 700 in the file and 500 cached for the store, the file is imported. With the
        // numbers swapped, rewriteBookmarks is asked, which makes its own checks first. Equal
        // numbers do nothing.
        if (store < file) self->_importBookmarks(section);
        else if (file < store) self->rewriteBookmarks();
    });
}

void FLDatabaseBackupFileManager::_importBookmarks(const OBValue& section) {
    Ref<DXAnnotationProvider> provider = annotationProvider();
    const OBValue entries = section[kBookmarksKey];
    Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
    // Only the books of entries that will be taken lose what the store holds of them.
    std::set<std::string> books;
    if (entries.isArray())
        for (const OBValue& entry : entries.array())
            if (DXAnnotation::isValidForDeserialization(entry)) books.insert(DXAnnotation::annotationAssetIDFromDictionaryRepresentation(entry));
    // With no valid entry there is nothing to replace, so the delete is skipped. A book whose
    // entries are all invalid keeps its annotations in the store.
    if (!books.empty()) {
        OBArray ids(books.begin(), books.end());
        batchDeleteEntity_matching_prefetchRelationships(
            context.get(), "DXAnnotation", OBPredicate::predicateWithFormat("annotationAssetID IN[n] %@", OBValue(ids)).get(), {});
    }
    {
        Ref<VXCoalescedAction> saves = VXCoalescedAction::initWithAction([provider, context] { provider->saveManagedObjectContext(context.get()); });
        if (entries.isArray())
            for (const OBValue& entry : entries.array()) {
                if (DXAnnotation::isValidForDeserialization(entry)) {
                    Ref<DXAnnotation> annotation = newByClass<DXAnnotation>(context.get());
                    // The annotation is already in the context before its fields are read, so one
                    // that fails to deserialize has to be deleted or it would be saved half
                    // filled.
                    if (!annotation->deserializeFromDictionary_trustedSource(entry, true)) context->deleteObject(annotation.get());
                }
                saves->increaseCount();
            }
        const uint64_t generation = generationOf(section[std::string(kBookmarkGenerationKey)]).value_or(0);
        // Notes the file's own generation, not the present time. After importing generation 700
        // the cached value is 700 as well, so merging the same file again finds them equal and
        // does nothing.
        provider->cacheMaxModificationDate_forService(OBDate::withTimeIntervalSince1970(double(generation)),
                                                      std::string(kFLDatabaseBackupFileServiceName));
        provider->saveManagedObjectContext(context.get());
    }
}

void FLDatabaseBackupFileManager::mergeCollectionsData(const OBValue& section) {
    Ref<FLLibrary> lib = library();
    if (!lib) return;
    // A section without a version is never imported, and neither is one whose version equals the
    // library's. If the library is at 7, the file needs at least 8.
    if (isCollectionSection(section) && generationOf(section[kRollingVersionKey]) &&
        uint64_t(lib->collectionsClientGeneration()) < *generationOf(section[kRollingVersionKey]))
        _importCollections(section);
    // Runs whether or not anything was imported, and after the import, so the default collections
    // are set up on top of what the file brought.
    lib->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        lib->collectionController()->setupDefaultCollectionsInContext_error(context, nullptr);
        lib->collectionController()->updateExistingCollectionsInContext_error(context, nullptr);
    });
}

void FLDatabaseBackupFileManager::_importCollections(const OBValue& section) {
    Ref<FLLibrary> lib = library();
    const OBValue list = section[kCollectionsArrayKey];
    // An empty list leaves both the collections and the library's generations as they were.
    if (!lib || !list.isArray() || list.count() == 0) return;
    lib->performBlockOnWorkerQueueAndWait(
        [&](OBManagedObjectContext* context) { lib->collectionController()->importCollections_inManagedObjectContext(list, context); });
    // Relies on mergeCollectionsData having found a valid version, as the optional is read here
    // without a test. Taking over the file's number makes the next merge of the same file a no-op,
    // and the cloud generation from before the import is cleared.
    lib->setCollectionsClientGeneration(int64_t(*generationOf(section[kRollingVersionKey])));
    lib->setCollectionsCloudGeneration(OBValue());
}

// --- Writing ----------------------------------------------------------------------------------------------

OBArray FLDatabaseBackupFileManager::newBookmarkDictionarysArray(OBManagedObjectContext* context) {
    return DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(nullptr, context);
}

void FLDatabaseBackupFileManager::rewriteBookmarks() {
    if (!canModifyBackupFiles()) return;
    Ref<DXAnnotationProvider> provider = annotationProvider();
    // The date is noted before queueing, so the block can tell whether the store has changed while
    // it waited. A provider without a date has nothing to write.
    const std::optional<OBDate> noted = provider->currentMaxModificationDate();
    if (!noted) return;
    Ref<FLDatabaseBackupFileManager> self(this);
    obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), [self, provider, noted] {
        // A newer change since the note will write its own.
        const std::optional<OBDate> now = provider->currentMaxModificationDate();
        if (!now || wholeSeconds(*now) != wholeSeconds(*noted)) return;
        const auto cached = provider->cachedMaxModificationTimeIntervalSince1970ForService(std::string(kFLDatabaseBackupFileServiceName));
        // Skips the write if the cached date already covers the noted second: a cached 1000.9
        // covers a noted 1000.2, since both count as 1000. A negative cached value is raised to 0
        // before the unsigned conversion.
        if (cached && uint64_t(std::max(0.0, *cached)) >= wholeSeconds(*noted)) return;
        Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
        self->appendBookmarkData(OBValue::dictionary({{std::string(kBookmarkGenerationKey), OBValue(wholeSeconds(*noted))},
                                                      {kBookmarksKey, OBValue(self->newBookmarkDictionarysArray(context.get()))}}));
        provider->cacheMaxModificationDate_forService(*noted, std::string(kFLDatabaseBackupFileServiceName));
        provider->saveManagedObjectContext(context.get());
    });
}

bool FLDatabaseBackupFileManager::collectionsNeedWriting() {
    Ref<FLLibrary> lib = library();
    if (!lib) return false;
    const OBValue section = readBackupFile()[collectionsKey()];
    const auto written = generationOf(section[kRollingVersionKey]);
    // Tests for any difference, not only for an older file: with 9 in the file and 7 in the
    // library the section is written again. A missing or unusable version also asks for a write.
    return !written || *written != uint64_t(lib->collectionsClientGeneration());
}

void FLDatabaseBackupFileManager::rewriteCollections() {
    if (!canModifyBackupFiles()) return;
    Ref<FLLibrary> lib = library();
    if (!lib) return;
    const int64_t noted = lib->collectionsClientGeneration();
    Ref<FLDatabaseBackupFileManager> self(this);
    obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), [self, lib, noted] {
        // If the library's generation moved from 7 to 8 while the block waited, this one drops out
        // rather than store newer collections under the old number. The file is compared here, on
        // the queue, so that a write queued earlier is taken into account.
        if (lib->collectionsClientGeneration() != noted || !self->collectionsNeedWriting()) return;
        OBArray collections = lib->collectionProvider()->collectionsForBackupAndSyncAsDictionariesWithError(nullptr);
        self->appendCollectionData(OBValue::dictionary({{kRollingVersionKey, OBValue(noted)}, {kCollectionsArrayKey, OBValue(collections)}}));
    });
}

void FLDatabaseBackupFileManager::rewriteBackupFileWithCompletionBlock(Completion block) {
    if (canModifyBackupFiles()) {
        Ref<FLDatabaseBackupFileManager> self(this);
        obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), [self] {
            // Demo mode is asked about again because it may have changed since the block was
            // queued.
            if (self->canModifyBackupFiles()) self->rewriteSyncSidecarWithCompletionBlock({});
        });
        rewriteBookmarks();
        rewriteCollections();
    }
    // Queued last, behind the blocks for the sidecar, bookmarks and collections. It is also queued
    // when writing is forbidden, so a caller gets its completion in that case too.
    if (block) obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), std::move(block));
}

// --- Sidecars ---------------------------------------------------------------------------------------------

void FLDatabaseBackupFileManager::mergeSyncSidecarWithCompletionBlock(Completion block) {
    const std::string name = mergeSyncSidecarFileName();
    if (name.empty()) return;
    Ref<DXAnnotationProvider> provider = annotationProvider();
    // The name and provider are settled before queueing, so the block needs no reference to the
    // manager itself.
    obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), [name, provider, block] {
        DXAnnotationSidecarConsumer::initWithName(name)->mergeIntoAnnotationProvider_completionBlock(provider.get(), block);
    });
}

// Starts the producer on the calling thread, unlike the merge above, which queues itself.
// rewriteBackupFileWithCompletionBlock therefore calls it from a block on the ubiquity queue. This
// method does not ask canModifyBackupFiles, so that check is left to its caller.
void FLDatabaseBackupFileManager::rewriteSyncSidecarWithCompletionBlock(Completion block) {
    const std::string name = rewriteSyncSidecarFileName();
    if (name.empty()) return;
    DXAnnotationSidecarProducer::initWithName(name)->rewriteWithAnnotationProvider_completionBlock(
        annotationProvider().get(), std::move(block));
}

void FLDatabaseBackupFileManager::obRegister(OBRegistry& r) {
    r.def<FLDatabaseBackupFileManager, OBObject>("FLDatabaseBackupFileManager")
        .classMethod("backupPath", &FLDatabaseBackupFileManager::backupPath)
        .classMethod("oldBackupPath", &FLDatabaseBackupFileManager::oldBackupPath)
        .classMethod("doesBackupExist", &FLDatabaseBackupFileManager::doesBackupExist)
        .classMethod("mergeSyncSidecarFileName", &FLDatabaseBackupFileManager::mergeSyncSidecarFileName)
        .classMethod("mergeSyncSidecarPath", &FLDatabaseBackupFileManager::mergeSyncSidecarPath)
        .exposed("mergeDataFromBackupFile", &FLDatabaseBackupFileManager::mergeDataFromBackupFile)
        .exposed("rewriteBackupFileWithCompletionBlock:", &FLDatabaseBackupFileManager::rewriteBackupFileWithCompletionBlock)
        .exposed("mergeSyncSidecarWithCompletionBlock:", &FLDatabaseBackupFileManager::mergeSyncSidecarWithCompletionBlock)
        .exposed("rewriteSyncSidecarWithCompletionBlock:", &FLDatabaseBackupFileManager::rewriteSyncSidecarWithCompletionBlock)
        .exposed("canModifyBackupFiles", &FLDatabaseBackupFileManager::canModifyBackupFiles);
}
