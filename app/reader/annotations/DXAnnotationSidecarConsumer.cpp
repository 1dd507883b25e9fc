/*
 * Reads another app's property list of annotation records and merges them into the annotation
 * store. A merge loads the records into memory, sorts them by UUID into inserts and updates
 * against what the store holds, applies both through one managed object context with periodic
 * saves, and then caches the generation and timestamp. A file that is missing, too large, of the
 * wrong kinds or of too high a revision yields no records. The generation and the record list are
 * members that the steps share, so a merge clears them before it reads.
 */
#include "DXAnnotationSidecarConsumer.h"

#include "app/mediacore/base/VXCoalescedAction.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/vxcommoncore/base/OBManagedObjectContext+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/frameworks/vxcommoncore/VXStopWatch.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(DXAnnotationSidecarConsumer);

namespace {

OBArray uuidArray(const std::set<std::string>& uuids) {
    OBArray array;
    for (const std::string& uuid : uuids) array.push_back(uuid);
    return array;
}

// Saves the context through the provider every so many records handled, and at the end.
Ref<VXCoalescedAction> savingEvery50(DXAnnotationProvider* provider, OBManagedObjectContext* context) {
    // The action holds its own references, so provider and context live as long as it may still
    // save.
    Ref<DXAnnotationProvider> p(provider);
    Ref<OBManagedObjectContext> c(context);
    return VXCoalescedAction::initWithAction([p, c] { p->saveManagedObjectContext(c.get()); });
}

// The regular file at the path itself, never through a link, of at most `limit` bytes; else nothing,
// with the reason as an errno value.
std::optional<OBData> readPlainFile(const std::string& path, uint64_t limit, int* failure) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a link, and O_NONBLOCK
    // keeps it from waiting for a writer when the path is a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *failure = errno;
        return std::nullopt;
    }
    // Checks the open descriptor rather than the path, so the file that is checked is the one that
    // is read even if the path is replaced meanwhile. A size equal to the limit passes.
    struct stat st {};
    *failure = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : uint64_t(st.st_size) > limit ? EFBIG : 0;
    std::vector<uint8_t> bytes;
    if (!*failure) {
        // The file may grow while it is read: never past the limit.
        uint8_t chunk[65536];
        // A read of 0 bytes is the end of the file, and an interrupted read is tried again. With a
        // limit of 100000 and a full first chunk of 65536, a second chunk may add 34464 bytes at
        // most.
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) *failure = errno;
            else if (bytes.size() + size_t(n) > limit) *failure = EFBIG;
            else bytes.insert(bytes.end(), chunk, chunk + n);
            if (*failure) break;
        }
    }
    ::close(fd);
    // After a failure the bytes read so far are dropped; the caller gets the whole file or
    // nothing.
    if (*failure) return std::nullopt;
    return OBData(std::move(bytes));
}

// Saves first because the reset discards unsaved changes. Objects fetched from the context before
// must not be used afterwards.
void saveAndReset(DXAnnotationProvider* provider, OBManagedObjectContext* context) {
    if (context->hasChanges()) provider->saveManagedObjectContext(context);
    context->reset();
}

}  // namespace

Ref<DXAnnotationSidecarConsumer> DXAnnotationSidecarConsumer::initWithName(const std::string& name) {
    return adopt(new DXAnnotationSidecarConsumer(name));
}

std::string DXAnnotationSidecarConsumer::timestampCacheKey() const { return fileName() + "-Timestamp"; }

// Gives the marker for a missing file, an empty string when the modification date is unknown, or
// the formatted date, and remembers the answer in _timestamp. The format ends at seconds, so two
// writes within one second get the same stamp.
std::string DXAnnotationSidecarConsumer::fileTimestamp() {
    OBFileManager* files = OBFileManager::defaultManager();
    if (_filePath.empty() || !files->fileExistsAtPath(_filePath)) {
        _timestamp = doesNotExistTimestamp();
        return *_timestamp;
    }
    const OBValue modified = OBValue(files->attributesOfItemAtPath(_filePath))[OBFileModificationDate];
    if (!modified.isDate()) {
        _timestamp = std::string();
        return {};
    }
    Ref<OBDateFormatter> formatter = OBDateFormatter::make();
    formatter->setDateFormat("HH:mm:ss;yyyy-MM-dd");
    _timestamp = formatter->stringFromDate(modified.date());
    return *_timestamp;
}

void DXAnnotationSidecarConsumer::cacheTimestamp() {
    // Only a real date is cached. For a missing file or an unknown date a null value takes its
    // place.
    const bool known = _timestamp && !_timestamp->empty() && *_timestamp != doesNotExistTimestamp();
    setCachedValue(timestampCacheKey(), known ? OBValue(*_timestamp) : OBValue());
}

void DXAnnotationSidecarConsumer::read() {
    // Cleared first, so an early return leaves no records from a previous read.
    _generation.reset();
    _bookmarks.clear();
    // The stamp is taken before the file is read, so it is never newer than the contents it is
    // cached for.
    if (!_timestamp) fileTimestamp();
    if (*_timestamp == doesNotExistTimestamp()) return;
    // Another app's file: the regular file at the path itself (no link), of bounded size, whose
    // sections have the expected kinds; anything else is skipped whole.
    int failure = 0;
    const std::optional<OBData> bytes = readPlainFile(_filePath, kMaximumSidecarBytes, &failure);
    if (!bytes) {
        VX_LOG("Sidecar skipped: %@ cannot be read as a plain file within its size bound: %@", _filePath,
               std::string(std::strerror(failure)));
        return;
    }
    const OBValue contents = OBPropertyListSerialization::propertyListWithData_options_format_error(*bytes, 0, nullptr, nullptr);
    const OBValue container = contents.isDictionary() ? contents[defaultBookmarkContainerKey()] : OBValue();
    const OBValue generation = container.isDictionary() ? container[defaultBookmarkGenerationKey()] : OBValue();
    const OBValue revision = container.isDictionary() ? container[defaultWrapperRevisionKey()] : OBValue();
    // With a revision present, the records lie under a key that is the revision string itself;
    // without one, under the legacy key.
    const OBValue records =
        revision.isString() ? container[revision.string()] : container.isDictionary() ? container[legacyBookmarkKey()] : OBValue();
    // Generation, revision and records may each be absent, but one of the wrong kind rejects the
    // whole file.
    const bool expected = container.isDictionary() && (generation.isNull() || generation.isInteger() || generation.isReal()) &&
                          (revision.isNull() || revision.isString()) && (records.isNull() || records.isArray());
    if (!expected) {
        VX_LOG("Sidecar skipped: %@ is not a sidecar property list of the expected kinds", _filePath);
        return;
    }
    // Set before the revision check, so a file refused for its revision still leaves its
    // generation known.
    if (generation.isInteger() || generation.isReal()) _generation = generation.unsignedLongLongValue();
    // Negative when the current annotation version is lower than the file's revision; an equal one
    // is accepted.
    if (revision.isString() &&
        DXAnnotation::compareAnnotationVersion_toVersion(kDXAnnotationVersion_Current, revision.string()) < 0) {
        VX_LOG("Can't consume sidecar. Wrapper-Revision too high. Wrapper-Revision {%@} Annotation-Current {%@}",
               revision.string(), std::string(kDXAnnotationVersion_Current));
        return;
    }
    // Entries that are not dictionaries are dropped here, so mergeBookmarks() can read keys from
    // each record it gets.
    for (const OBValue& record : records.array())
        if (record.isDictionary()) _bookmarks.push_back(record);
}

// Gives one entry per record, an empty string where there is no dictionary, so that index i here
// still means record i.
std::vector<std::string> DXAnnotationSidecarConsumer::annotationUuidsFromDictionaryRepresentations(const OBArray& records) {
    std::vector<std::string> uuids;
    for (const OBValue& record : records)
        uuids.push_back(record.isDictionary() ? DXAnnotation::annotationUuidFromDictionaryRepresentation(record) : "");
    return uuids;
}

// Keeps the same index rule. A 0 stands for no dictionary.
std::vector<uint64_t> DXAnnotationSidecarConsumer::modificationDatesFromDictionaryRepresentations(const OBArray& records) {
    std::vector<uint64_t> dates;
    for (const OBValue& record : records)
        dates.push_back(record.isDictionary() ? DXAnnotation::lastModificationFromDictionaryRepresentation(record) : 0);
    return dates;
}

bool DXAnnotationSidecarConsumer::acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID_provider(
    const std::string& assetVersion, const std::string& assetID, DXAnnotationProvider* provider) {
    // The key is the asset ID, a colon and the version, or the asset ID alone when the version is
    // empty.
    const std::string pair = assetVersion.empty() ? assetID : assetID + ":" + assetVersion;
    if (_acknowledgedMismatchingAssetIDs.count(pair)) return true;
    const bool answer = provider && provider->acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(
                                        assetVersion.empty() ? OBValue() : OBValue(assetVersion), assetID);
    // Only a yes is remembered; after a no the provider is asked again next time. Without a
    // provider the answer is no.
    if (answer) _acknowledgedMismatchingAssetIDs.insert(pair);
    return answer;
}

void DXAnnotationSidecarConsumer::mergeIntoAnnotationProvider_completionBlock(DXAnnotationProvider* provider,
                                                                              std::function<void()> block) {
    _generation.reset();
    _bookmarks.clear();
    // Answers count for a single merge only.
    _acknowledgedMismatchingAssetIDs.clear();
    if (provider && isQuillrunOrLater()) {
        read();
        if (!_bookmarks.empty()) mergeBookmarks(provider);
        // Both are cached after the merge, and also when the read gave no records.
        cacheGeneration();
        cacheTimestamp();
    }
    _bookmarks.clear();
    // The block runs in each case, even without a provider or when the release check fails, so a
    // caller may wait for it.
    if (block) block();
}

void DXAnnotationSidecarConsumer::mergeBookmarks(DXAnnotationProvider* provider) {
    Ref<VXStopWatch> stopwatch = VXStopWatch::make();
    stopwatch->setStopWatchDescription(description());
    stopwatch->start();
    Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
    // Both lists run parallel to _bookmarks and are read by the same index below.
    const std::vector<std::string> uuids = annotationUuidsFromDictionaryRepresentations(_bookmarks);
    const std::vector<uint64_t> modified = modificationDatesFromDictionaryRepresentations(_bookmarks);
    std::set<std::string> inserts, updates;
    std::map<std::string, std::set<std::string>> versionsByAsset;

    OBArray wanted;
    for (const std::string& uuid : uuids)
        if (!uuid.empty()) wanted.push_back(uuid);
    // One query fetches just the three properties needed to sort the records, instead of whole
    // annotations.
    const OBArray rows = DXAnnotation::dictionaryResultsForAssetsWithPredicate_properties_inManagedObjectContext(
        OBPredicate::predicateWithFormat("%K IN %@", "annotationUuid", wanted).get(),
        {"annotationModificationDate", "annotationDeleted", "annotationUuid"}, context.get());
    std::map<std::string, OBValue> rowByUuid;
    for (const OBValue& row : rows) rowByUuid[row["annotationUuid"].stringValue()] = row;
    for (size_t i = 0; i < _bookmarks.size(); ++i) {
        const std::string& uuid = uuids[i];
        if (uuid.empty()) continue;  // a record without a UUID is never inserted
        auto found = rowByUuid.find(uuid);
        if (found == rowByUuid.end()) {
            inserts.insert(uuid);
            continue;
        }
        const OBValue& row = found->second;
        if (row["annotationDeleted"].boolValue()) continue;  // the deletion stands
        const OBValue stored = row["annotationModificationDate"];
        // The stored date is cut to whole seconds, and one before 1970 counts as 0. A stored 100.7
        // becomes 100, so a record dated 100 is skipped and one dated 101 is an update. A row
        // without a date is updated.
        if (stored.isDate() && uint64_t(std::max(0.0, std::floor(stored.date().timeIntervalSince1970()))) >= modified[i])
            continue;  // the stored annotation is as new
        updates.insert(uuid);
        const std::string assetID = DXAnnotation::annotationAssetIDFromDictionaryRepresentation(_bookmarks[i]);
        const std::string version = _bookmarks[i][kDXAnnotationAssetVersionKey].stringValue();
        if (!assetID.empty() && !version.empty()) versionsByAsset[assetID].insert(version);
    }
    // The versions were gathered in sets, so several records of one asset and version lead to a
    // single question.
    for (const auto& [assetID, versions] : versionsByAsset)
        for (const std::string& version : versions)
            acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID_provider(version, assetID, provider);

    if (!inserts.empty() || !updates.empty()) {
        std::map<std::string, OBValue> recordByUuid;
        // A UUID that occurs twice is handled once, with the last record in the file.
        for (size_t i = 0; i < _bookmarks.size(); ++i)
            if (!uuids[i].empty()) recordByUuid[uuids[i]] = _bookmarks[i];
        if (!inserts.empty()) {
            Ref<VXCoalescedAction> save = savingEvery50(provider, context.get());
            for (const std::string& uuid : inserts) {
                Ref<DXAnnotation> annotation = newByClass<DXAnnotation>(context.get());
                // A record the store cannot take leaves no blank annotation behind.
                if (annotation && !annotation->deserializeFromDictionary_trustedSource(recordByUuid[uuid], true))
                    context->deleteObject(annotation.get());
                save->increaseCount();
            }
            // Letting go of the action triggers its closing save, which has to happen before the
            // context is reset.
            save = nullptr;
            saveAndReset(provider, context.get());
        }
        if (!updates.empty()) {
            Ref<VXCoalescedAction> save = savingEvery50(provider, context.get());
            // Fetched only after the inserts have been saved and the context reset, so these
            // objects are current and stay valid until the reset below.
            for (const Ref<DXAnnotation>& annotation : DXAnnotation::annotationsForPredicate_inManagedObjectContext(
                     OBPredicate::predicateWithFormat("%K IN %@", "annotationUuid", uuidArray(updates)).get(),
                     context.get())) {
                // Looked up with find, because the [] operator would add an empty record for a
                // UUID it does not know.
                auto record = recordByUuid.find(annotation->annotationUuid());
                if (record != recordByUuid.end()) annotation->deserializeFromDictionary_trustedSource(record->second, true);
                save->increaseCount();
            }
            save = nullptr;
            saveAndReset(provider, context.get());
        }
    }
    // When there was nothing to insert or update, this is the only save and reset of the context.
    saveAndReset(provider, context.get());
    stopwatch->report();
}

// The address tells apart two consumers of the same file in the stopwatch's report.
std::string DXAnnotationSidecarConsumer::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<DXAnnotationSidecarConsumer: " + std::string(address) + " " + _filePath + ">";
}

void DXAnnotationSidecarConsumer::obRegister(OBRegistry& r) {
    r.def<DXAnnotationSidecarConsumer, DXAnnotationSidecarProducer>("DXAnnotationSidecarConsumer")
        .factory(nullptr)
        .exposed("timestampCacheKey", &DXAnnotationSidecarConsumer::timestampCacheKey)
        .exposed("cacheTimestamp", &DXAnnotationSidecarConsumer::cacheTimestamp);
}
