/*
 * Answers how many bytes a book's file or package takes, from a map of earlier measurements backed
 * by a property list. A request compares the stored path and modification time with those on disk,
 * and walks the file system only when they differ or no entry exists. _lock guards the map and the
 * flags; loadIfNeeded, scheduleSave and save expect the caller to hold it. The list is read before
 * the map is first used or changed, and changes are written by a delayed flush or by a direct call
 * to it. Purging asks the library which asset IDs it still knows and erases the others.
 */
#include "app/library/services/FLLibraryFileSizeManager.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>

OB_REGISTERS(FLLibraryFileSizeManager);
OB_REGISTERS(FLLibraryFileSizeManagerCacheItemRequest);

namespace {

namespace fs = std::filesystem;

Ref<OBLog> sizeLog() { return OBLog::logWithSubsystem_category("com.orivane.folians", "FileSize"); }

// What lies at the path, without following a final link: its modification time, or none.
std::optional<double> modificationTime(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    // Seconds and nanoseconds become one number: 5 s and 500000000 ns give 5.5. An unchanged file
    // yields the same double each time, which the == comparison of cached entries relies on.
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

// A file's size, or a package's: the regular files under it, links not followed.
std::optional<int64_t> measure(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return std::nullopt;
    // A link at the path itself is neither a regular file nor a directory here, so it gets no
    // size.
    if (fs::is_regular_file(status)) {
        auto size = fs::file_size(path, ec);
        return ec ? std::nullopt : std::optional<int64_t>(int64_t(size));
    }
    if (!fs::is_directory(status)) return std::nullopt;
    int64_t total = 0;
    size_t seen = 0;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Folders and links count towards the limit as well as files. A package of exactly 200000
        // entries is still measured; the next entry ends the walk without a size.
        if (++seen > FLLibraryFileSizeManager::kMaximumPackageEntries) {
            sizeLog()->error("a package with more than %zu entries is not measured: %s",
                             FLLibraryFileSizeManager::kMaximumPackageEntries, path);
            return std::nullopt;
        }
        std::error_code entryError;
        // An error on a single entry leaves that entry out of the total, while an error of the
        // walk itself, kept apart in ec, gives up the whole measurement.
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError)) continue;
        auto size = it->file_size(entryError);
        if (!entryError) total += int64_t(size);
    }
    if (ec) return std::nullopt;
    return total;
}

}  // namespace

Ref<FLLibraryFileSizeManagerCacheItemRequest> FLLibraryFileSizeManagerCacheItemRequest::initWithCacheItemRequestWithAssetID_assetURL(
    std::string assetID, OBURL* assetURL) {
    Ref<FLLibraryFileSizeManagerCacheItemRequest> r = make<FLLibraryFileSizeManagerCacheItemRequest>();
    r->_assetID = std::move(assetID);
    r->_assetURL = Ref<OBURL>(assetURL);
    return r;
}

void FLLibraryFileSizeManagerCacheItemRequest::obRegister(OBRegistry& r) {
    r.def<FLLibraryFileSizeManagerCacheItemRequest, OBObject>("FLLibraryFileSizeManagerCacheItemRequest");
}

FLLibraryFileSizeManager* FLLibraryFileSizeManager::sharedInstance() {
    // Made once, on first call. The leaked reference keeps the manager alive until the process
    // ends, so the plain pointer stays valid for callers.
    static FLLibraryFileSizeManager* shared = [] {
        Ref<FLLibraryFileSizeManager> m =
            makeWithCacheFile(OBProcessInfo::processInfo()->cachesDirectory() + "/FLLibraryFileSizeManager/FileSizes.plist");
        return m.leak();
    }();
    return shared;
}

Ref<FLLibraryFileSizeManager> FLLibraryFileSizeManager::makeWithCacheFile(std::string path) {
    Ref<FLLibraryFileSizeManager> m = adopt(new FLLibraryFileSizeManager());
    m->_cacheFile = std::move(path);
    m->_queue = obDispatchQueueCreate("com.orivane.folians.FLLibraryFileSizeManager");
    return m;
}

FLLibraryFileSizeManager::~FLLibraryFileSizeManager() = default;

void FLLibraryFileSizeManager::setLibrary(FLLibrary* library) {
    std::lock_guard g(_lock);
    _library = Weak<FLLibrary>(library);
    // Records that a library was set even when it is null. Purging then drops nothing instead of
    // turning to the default library.
    _libraryGiven = true;
}

void FLLibraryFileSizeManager::loadIfNeeded() {
    // The flag is set before reading, so a missing or unreadable file is tried once and the
    // manager goes on with an empty map.
    if (std::exchange(_loaded, true)) return;
    std::optional<OBData> data = OBData::dataWithContentsOfFile(_cacheFile);
    if (!data) return;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    if (!plist.isDictionary()) return;
    for (const auto& [assetID, value] : plist.dictionary()) {
        if (!value.isDictionary()) continue;
        Entry e{value["path"].stringValue(), value["modified"].doubleValue(), value["size"].longLongValue()};
        // Entries without a path or with a negative size are skipped; their books are simply
        // measured again when asked for.
        if (!e.path.empty() && e.size >= 0) _entries[assetID] = std::move(e);
    }
}

std::optional<int64_t> FLLibraryFileSizeManager::synchronousFileSizeForCacheItemRequest(
    FLLibraryFileSizeManagerCacheItemRequest* request) {
    if (!request || request->assetID().empty() || !request->assetURL() || !request->assetURL()->isFileURL()) return std::nullopt;
    const std::string path = request->assetURL()->path();
    // Taken before measuring. If the file changes during the walk, the entry carries the older
    // date, fails the comparison at the next request and is measured again.
    std::optional<double> modified = modificationTime(path);
    std::lock_guard g(_lock);
    loadIfNeeded();
    if (!modified) {
        // Nothing lies at the path any more, so the old size is forgotten; a save is planned only
        // if there was an entry to erase.
        if (_entries.erase(request->assetID())) scheduleSave();
        return std::nullopt;
    }
    auto found = _entries.find(request->assetID());
    if (found != _entries.end() && found->second.path == path && found->second.modified == *modified) return found->second.size;
    // Runs with _lock held, so two requests for the same package do not walk it twice; other
    // callers wait meanwhile.
    std::optional<int64_t> size = measure(path);
    if (!size) return std::nullopt;
    _entries[request->assetID()] = Entry{path, *modified, *size};
    scheduleSave();
    return size;
}

void FLLibraryFileSizeManager::purgeUnusedCacheEntries() {
    Ref<FLLibrary> library;
    std::vector<std::string> cached;
    {
        std::lock_guard g(_lock);
        loadIfNeeded();
        library = _libraryGiven ? _library.lock() : FLLibrary::defaultLibrary();
        // The IDs are copied so that the library can be asked without holding _lock, and size
        // requests can go on during the fetch.
        for (const auto& [assetID, entry] : _entries) cached.push_back(assetID);
    }
    if (!library || cached.empty()) return;
    std::set<std::string> known;
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        for (const auto& asset : library->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(cached, context))
            known.insert(asset->assetID());
    });
    std::lock_guard g(_lock);
    size_t before = _entries.size();
    std::erase_if(_entries, [&](const auto& entry) { return !known.count(entry.first); });
    // A purge that erased nothing causes no write.
    if (_entries.size() != before) scheduleSave();
}

size_t FLLibraryFileSizeManager::cachedEntryCount() const {
    std::lock_guard g(_lock);
    return _entries.size();
}

void FLLibraryFileSizeManager::scheduleSave() {
    _dirty = true;
    // One delayed flush serves all changes made until it runs: measuring 300 books within the
    // second plans a single one. The block's reference keeps the manager alive until then.
    if (std::exchange(_saveScheduled, true)) return;
    Ref<FLLibraryFileSizeManager> keep(this);
    // A scan of many books writes once, shortly after it.
    obDispatchAfterSeconds(1, _queue.get(), [keep] { keep->flush(); });
}

void FLLibraryFileSizeManager::flush() {
    std::lock_guard g(_lock);
    _saveScheduled = false;
    // _dirty is set after loadIfNeeded has run, so a flush on a manager that was never used does
    // not replace the file with an empty list. A delayed flush that follows a direct one finds
    // nothing to write.
    if (std::exchange(_dirty, false)) save();
}

void FLLibraryFileSizeManager::save() {
    OBDictionary all;
    // The three keys must match those read in loadIfNeeded.
    for (const auto& [assetID, e] : _entries) {
        OBDictionary d;
        d.set("path", OBValue(e.path));
        d.set("modified", OBValue(e.modified));
        d.set("size", OBValue(e.size));
        all.set(assetID, OBValue(std::move(d)));
    }
    std::optional<OBData> data =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(std::move(all)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string folder = fs::path(_cacheFile).parent_path().string();
    // The folder is created before the write, which fails without it. The atomic write leaves
    // either the old list or the new one in place.
    if (!data || !files->createDirectoryAtPath(folder, true) ||
        !data->writeToFile_atomically(_cacheFile, true))
        sizeLog()->error("the file sizes could not be kept: %s", _cacheFile);
}

void FLLibraryFileSizeManager::obRegister(OBRegistry& r) {
    r.def<FLLibraryFileSizeManager, OBObject>("FLLibraryFileSizeManager")
        .classMethod("sharedInstance", &FLLibraryFileSizeManager::sharedInstance)
        .exposed("purgeUnusedCacheEntries", &FLLibraryFileSizeManager::purgeUnusedCacheEntries);
}
