/*
 * Reads and writes one archive per book and holds its results in a map while the book is open.
 * Saving and loading both get their path from archiveStorageURLForAssetID, so the name check and
 * the folder check come before either touches the disk. A load decodes the file through
 * initWithCoder, compares book version and date, and then queues a background trim of the folder.
 * Trims are tracked in one process-wide dispatch group, which waitForPendingEvictions waits on.
 * The map of results has no lock of its own.
 */
#include "HXReflowablePaginationCache.h"

#include "app/textbook/model/HXBookFileReading.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <map>

OB_REGISTERS(HXReflowablePaginationCache);

namespace {

constexpr std::string_view kFolderName = "PaginationCache";

// One group for the whole process, made on first use. Its reference is given up with leak(), so
// the group is never destroyed and the raw pointer captured by a background trim stays valid even
// during process exit.
OBDispatchGroup* pendingEvictions() {
    static OBDispatchGroup* group = [] {
        Ref<OBDispatchGroup> g = OBDispatchGroup::make();
        return g.leak();
    }();
    return group;
}

// The caches folder's "PaginationCache", made when missing; none unless it is a real folder.
std::optional<std::string> cacheFolder() {
    const std::string caches = OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory);
    if (caches.empty()) return std::nullopt;
    const std::string folder = caches + "/" + std::string(kFolderName);
    struct stat st {};
    // lstat reports a link itself and not its target, so a link to a folder fails the S_ISDIR test
    // below and no cache is read or written through it.
    if (::lstat(folder.c_str(), &st) != 0) {
        // The outcome of the creation is not looked at; the second lstat decides. That also covers
        // a folder that another thread made between the two calls.
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        if (::lstat(folder.c_str(), &st) != 0) return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) return std::nullopt;
    return folder;
}

// Tests for overflow before adding, because unsigned addition would wrap to a small number. With b
// = 5 and a = max - 1, a is above max - 5, so the answer is max.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Two missing dates do not count as the same, so a caller that passes a date never accepts an
// archive stored without one. The comparison is exact, with no tolerance.
bool sameDate(const std::optional<OBDate>& a, const std::optional<OBDate>& b) {
    return a && b && a->timeIntervalSinceReferenceDate() == b->timeIntervalSinceReferenceDate();
}

}  // namespace

// The asset ID is not checked here. A cache with an ID that is not plain still works in memory,
// but its archive() writes nothing.
Ref<HXReflowablePaginationCache> HXReflowablePaginationCache::makeWithAssetID_bookVersionString_modificationDate(
    std::string assetID, std::string bookVersionString, std::optional<OBDate> modificationDate) {
    Ref<HXReflowablePaginationCache> cache = make();
    cache->_assetID = std::move(assetID);
    cache->_bookVersionString = std::move(bookVersionString);
    cache->_bookModificationDate = modificationDate;
    return cache;
}

// ".." is refused anywhere in the name, so "a..b" fails too. A NUL is refused because the C file
// calls would end the path there and reach a different file.
bool HXReflowablePaginationCache::isPlainAssetID(std::string_view assetID) {
    return !assetID.empty() && assetID.size() <= kMaximumAssetIDLength && assetID != "." &&
           assetID.find('/') == std::string_view::npos && assetID.find("..") == std::string_view::npos &&
           assetID.find('\0') == std::string_view::npos;
}

// Asking for a path makes the cache folder as a side effect. The book's file itself need not
// exist.
std::optional<std::string> HXReflowablePaginationCache::archiveStorageURLForAssetID(std::string_view assetID) {
    if (!isPlainAssetID(assetID)) return std::nullopt;
    std::optional<std::string> folder = cacheFolder();
    if (!folder) return std::nullopt;
    return *folder + "/" + std::string(assetID);
}

// A file that cannot be read, a failed decode and a root object of another class give the same
// null, so the caller cannot tell them apart.
Ref<HXReflowablePaginationCache> HXReflowablePaginationCache::unarchiveFile(const std::string& path) {
    std::optional<OBData> data = HXReadSmallRegularFile(path, kMaximumFileSize);
    if (!data) return nullptr;
    try {
        Ref<OBError> error;
        return OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(*data, &error).objectAs<HXReflowablePaginationCache>();
    } catch (const OBException&) {
        return nullptr;  // an archive a class refused to read counts as no cache
    }
}

Ref<HXReflowablePaginationCache> HXReflowablePaginationCache::loadFromArchiveWithAssetID_bookVersionString_modificationDate(
    std::string_view assetID, std::optional<std::string> bookVersionString, std::optional<OBDate> modificationDate) {
    // This return comes before the trim is queued, so switching loading off also leaves the folder
    // untouched.
    if (OBUserDefaults::standardUserDefaults()->boolForKey(HXPaginationCacheDisableLoadingDefaultsKey) || assetID.empty())
        return nullptr;
    std::optional<std::string> path = archiveStorageURLForAssetID(assetID);
    if (!path) return nullptr;
    Ref<HXReflowablePaginationCache> cache = unarchiveFile(*path);
    // Either check is skipped when the caller passes no value or the cache is already null.
    if (cache && bookVersionString && cache->_bookVersionString != *bookVersionString) cache = nullptr;
    else if (cache && modificationDate && !sameDate(cache->_bookModificationDate, modificationDate)) cache = nullptr;

    // The asset ID holds no "/", so the last slash is the one between folder and file name.
    const std::string folder = path->substr(0, path->rfind('/'));
    OBDispatchGroup* group = pendingEvictions();
    // Entered before the block is queued: a wait that starts right after this load would otherwise
    // find the group empty and return before the trim has run. The trim is queued even when no
    // cache was found, and after the file was read.
    group->enter();
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityBackground), [folder, group] {
        evictOlderCacheFiles(folder);
        group->leave();
    });
    return cache;
}

void HXReflowablePaginationCache::waitForPendingEvictions() { pendingEvictions()->wait(OBDispatchTimeForever); }

// Works in two passes: the first adds up sizes and sorts files by modification time, the second
// deletes from the oldest end. Files of 2,000,000, 2,000,000 and 1,000,001 bytes total 5,000,001,
// so the oldest goes and 3,000,001 bytes remain.
void HXReflowablePaginationCache::evictOlderCacheFiles(const std::string& folder) {
    struct File {
        std::string path;
        uint64_t size;
    };
    // Oldest first; a file dated as one listed before takes its place, while both sizes count.
    std::map<std::pair<int64_t, int64_t>, File> byDate;
    uint64_t total = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // The entry is looked up relative to the open folder and links are not followed, so links
        // and subfolders are neither counted nor deleted.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const uint64_t size = uint64_t(st.st_size);
        total = saturatingAdd(total, size);
        byDate[{int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)}] = File{folder + "/" + name, size};
    }
    ::closedir(dir);
    for (auto it = byDate.begin(); total > kMaximumFolderSize && it != byDate.end(); it = byDate.erase(it)) {
        ::unlink(it->second.path.c_str());  // errors ignored; a folder put in its place is not removed
        // A saturated total can be smaller than the sum of the sizes listed; this stops the
        // subtraction from wrapping to a huge number.
        if (it->second.size > total) break;
        total -= it->second.size;
    }
}

// Results stored under an equal key replace the earlier ones. A null on either side is ignored, so
// the map holds no null entries.
void HXReflowablePaginationCache::cacheResult_forKey(Ref<Results> results, Ref<HXPaginationResultsKey> key) {
    if (!results || !key) return;
    _mutableResults[std::move(key)] = std::move(results);
}

// The map compares keys by content, so a newly made key for the same node and presentation type
// finds the entry.
Ref<HXModelContentNodeReflowablePaginationResults> HXReflowablePaginationCache::cachedResultsForKey(
    HXPaginationResultsKey* key) const {
    if (!key) return nullptr;
    auto it = _mutableResults.find(Ref<HXPaginationResultsKey>(key));
    return it != _mutableResults.end() ? it->second : nullptr;
}

// The order is that of the hash map and carries no meaning. The list holds its own references to
// the keys.
std::vector<Ref<HXPaginationResultsKey>> HXReflowablePaginationCache::keyEnumerator() const {
    std::vector<Ref<HXPaginationResultsKey>> keys;
    keys.reserve(_mutableResults.size());
    for (const auto& [key, results] : _mutableResults) keys.push_back(key);
    return keys;
}

void HXReflowablePaginationCache::archive() {
    if (_assetID.empty()) return;
    std::optional<std::string> path = archiveStorageURLForAssetID(_assetID);
    if (!path) return;
    Ref<OBError> error;
    std::optional<OBData> data =
        OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(Ref<OBObject>(this)), false, &error);
    // Written whole beside the old file and renamed over it, so a reader never meets half a cache.
    if (data) OBFileManager::defaultManager()->createFileAtPath(*path, *data);
}

// The key strings must match those in initWithCoder. A change to what is stored calls for a new
// kEncodingVersion, since the reader refuses any other number.
void HXReflowablePaginationCache::encodeWithCoder(OBCoder* coder) {
    // The results go as a list of key and record pairs: archived dictionaries are keyed by strings.
    OBArray entries;
    entries.reserve(_mutableResults.size());
    for (const auto& [key, results] : _mutableResults)
        entries.push_back(OBValue(OBDictionary{{"key", OBValue(key)}, {"results", OBValue(results)}}));
    coder->encodeInt64_forKey(kEncodingVersion, "encodingVersion");
    coder->encodeObject_forKey(OBValue(_assetID), "assetID");
    coder->encodeObject_forKey(OBValue(_bookVersionString), "bookVersionString");
    // Left out when there is no date; the reader then finds no date value and leaves the field
    // empty.
    if (_bookModificationDate) coder->encodeObject_forKey(OBValue(*_bookModificationDate), "modificationDate");
    coder->encodeObject_forKey(OBValue(std::move(entries)), "cachedResults");
}

// Returns false to refuse the whole archive: for another encoding version, or when the coder has
// recorded an error by the end, even if some records were already taken in.
bool HXReflowablePaginationCache::initWithCoder(OBCoder* coder) {
    if (coder->decodeInt64ForKey("encodingVersion") != kEncodingVersion) return false;
    const OBValue assetID = coder->decodeObjectForKey("assetID");
    const OBValue version = coder->decodeObjectForKey("bookVersionString");
    const OBValue date = coder->decodeObjectForKey("modificationDate");
    // A value of the wrong type becomes an empty string and not a failure; the version check after
    // loading can still reject the cache.
    _assetID = assetID.isString() ? assetID.string() : std::string();
    _bookVersionString = version.isString() ? version.string() : std::string();
    if (date.isDate()) _bookModificationDate = date.date();
    const OBValue entries = coder->decodeObjectForKey("cachedResults");
    if (!entries.isArray()) return !coder->error();
    for (const OBValue& entry : entries.array()) {
        Ref<HXPaginationResultsKey> key = entry.dictionary()["key"].objectAs<HXPaginationResultsKey>();
        Ref<Results> results = entry.dictionary()["results"].objectAs<Results>();
        // A record that fails its checks, or belongs to another node or type than its key, is dropped whole.
        if (!key || key->contentNodeGUID().empty() || !key->presentationType() || !results || !results->isWellFormed())
            continue;
        // Lookups go by the key alone, so a mismatched pair would hand one node's pages to another
        // node or page size.
        if (results->nodeGUID() != key->contentNodeGUID() ||
            !results->presentationType()->isEqualIncludingSize(key->presentationType()))
            continue;
        _mutableResults[std::move(key)] = std::move(results);
    }
    return !coder->error();
}

void HXReflowablePaginationCache::obRegister(OBRegistry& r) {
    using C = HXReflowablePaginationCache;
    // Archives record their classes by name, so changing this string makes the files already on
    // disk unreadable.
    r.def<C, OBObject>("HXReflowablePaginationCache")
        .adopts("OBCoding")
        .exposed("encodeWithCoder:", &C::encodeWithCoder)
        .exposed("initWithCoder:", &C::initWithCoder)
        .exposed("assetID", &C::assetID)
        .exposed("bookVersionString", &C::bookVersionString)
        .exposed("cacheResult:forKey:", &C::cacheResult_forKey)
        .exposed("cachedResultsForKey:", &C::cachedResultsForKey)
        .exposed("archive", &C::archive)
        .classMethod("_evictOlderCacheFiles:", &C::evictOlderCacheFiles);
}
