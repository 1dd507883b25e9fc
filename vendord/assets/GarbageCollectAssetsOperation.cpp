/*
 * Makes one pass over a client's cache, manifests first and assets second, since the manifests
 * left over decide which assets are in use. _collect() does the work and returns null or the first
 * error; run() hands that to _finishWithError(), which records it and calls the completion.
 * CacheFolder gives both passes their age and remove steps on entries of an open folder, and both
 * measure age against one reading of the clock. After an error, what was already removed stays
 * removed; an error among the manifests leaves the assets untouched.
 */
#include "vendord/assets/GarbageCollectAssetsOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

OB_REGISTERS(GarbageCollectAssetsOperation);

namespace {

constexpr char kClassName[] = "GarbageCollectAssetsOperation";

Ref<OBError> posixError(int code, const std::string& path) {
    return OBError::make(std::string(OBPOSIXErrorDomain), code, OBDictionary{{"path", OBValue(path)}});
}

// One folder of the cache, opened without following a link; its entries are looked at and removed
// through it, so nothing outside it is ever touched.
class CacheFolder {
public:
    explicit CacheFolder(std::string path) : _path(std::move(path)) {
        // O_NOFOLLOW makes a link in the folder's own place fail instead of opening its target; it
        // covers the last part of the path only. errno is saved at once because later calls may
        // overwrite it.
        _fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (_fd < 0) _openError = errno;
    }
    ~CacheFolder() {
        if (_fd >= 0) ::close(_fd);
    }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

    bool isOpen() const { return _fd >= 0; }
    int openError() const { return _openError; }
    std::string pathOf(const std::string& name) const { return _path + "/" + name; }

    // Needs an open folder. The names are sorted, so entries are handled in the same order
    // whatever order readdir gives. Call it once per object: the duplicate descriptor shares its
    // read position with _fd.
    std::vector<std::string> names(Ref<OBError>* error) const {
        std::vector<std::string> found;
        // fdopendir takes over the descriptor it is given and closedir closes it; a duplicate is
        // spent on that so _fd stays open for age() and remove().
        int copy = ::dup(_fd);
        DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir) {
            if (copy >= 0) ::close(copy);
            *error = posixError(errno, _path);
            return found;
        }
        while (struct dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") found.emplace_back(entry->d_name);
        ::closedir(dir);
        std::sort(found.begin(), found.end());
        return found;
    }
    // Seconds since the entry was written (the earlier of its birth and its last change); false with the error.
    bool age(const std::string& name, double now, double* age, Ref<OBError>* error) const {
        struct statx info {};
        if (::statx(_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0) {
            *error = posixError(errno, pathOf(name));
            return false;
        }
        auto seconds = [](const struct statx_timestamp& t) { return double(t.tv_sec) + double(t.tv_nsec) / 1e9; };
        // statx counts from 1970 and now from the reference date, hence the shift by
        // OBTimeIntervalSince1970 below. A time in the future gives a negative age, which counts
        // as young.
        double written = seconds(info.stx_mtime);
        // Not every filesystem records a birth time, so it counts only when the mask says it was
        // filled in. A file born 12 days ago and changed yesterday is 12 days old; one born today
        // whose change time was set back 11 days is 11 days old.
        if (info.stx_mask & STATX_BTIME) written = std::min(written, seconds(info.stx_btime));
        *age = now - (written - OBTimeIntervalSince1970);
        return true;
    }
    // A folder goes with what is in it (links inside as themselves), anything else as itself.
    bool remove(const std::string& name, Ref<OBError>* error) const {
        struct stat info {};
        if (::fstatat(_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            *error = posixError(errno, pathOf(name));
            return false;
        }
        // unlinkat without flags refuses a directory, so folders go another way; remove_all
        // deletes the links it meets without following them.
        if (S_ISDIR(info.st_mode)) {
            std::error_code failed;
            std::filesystem::remove_all(pathOf(name), failed);
            if (failed) *error = posixError(failed.value(), pathOf(name));
            return !failed;
        }
        if (::unlinkat(_fd, name.c_str(), 0) == 0) return true;
        *error = posixError(errno, pathOf(name));
        return false;
    }

private:
    std::string _path;
    int _fd = -1;
    int _openError = 0;
};

}  // namespace

Ref<GarbageCollectAssetsOperation> GarbageCollectAssetsOperation::initWithClientIdentifier_completion(std::string clientIdentifier,
                                                                                                     Completion completion) {
    Ref<GarbageCollectAssetsOperation> operation = adopt(new GarbageCollectAssetsOperation());
    operation->_cacheManager = VSUpdatableAssetCacheManager::initWithClientIdentifier(std::move(clientIdentifier));
    operation->_completion = std::move(completion);
    return operation;
}

GarbageCollectAssetsOperation::~GarbageCollectAssetsOperation() = default;

void GarbageCollectAssetsOperation::run() {
    Ref<OBError> error = _collect();
    _finishWithError(error.get());
}

Ref<OBError> GarbageCollectAssetsOperation::_collect() {
    std::vector<Ref<VSUpdatableAssetManifest>> manifests = _cacheManager->allCachedManifests();
    // Without manifests there is no telling which assets are in use, so nothing is removed, old
    // assets included.
    if (manifests.empty()) return nullptr;
    // Highest version first: the loop below fills its places from the front, so this order decides
    // which manifests stay.
    std::stable_sort(manifests.begin(), manifests.end(), [](const auto& a, const auto& b) {
        return VSUpdatableAssetManifest::compareVersions(a->version(), b->version()) > 0;
    });
    Ref<OBURL> current = _cacheManager->resolvedCurrentManifestFileURL();
    double now = OBClock::shared().now();
    Ref<OBError> error;

    CacheFolder manifestFolder(_cacheManager->manifestsDirectoryURL()->path());
    if (!manifestFolder.isOpen()) return posixError(manifestFolder.openError(), _cacheManager->manifestsDirectoryURL()->path());
    // Plain pointers to objects owned by manifests, which must outlive this list.
    std::vector<const VSUpdatableAssetManifest*> kept;
    for (const auto& manifest : manifests) {
        std::string path = manifest->cacheURL()->path();
        std::string name = manifest->cacheURL()->lastPathComponent();
        double age = 0;
        if (!manifestFolder.age(name, now, &age, &error)) {
            VSDebugLog(0, "[%@] error fetching attributes of manifest file at path %@ %@", kClassName, path, error->description());
            return error;
        }
        // With versions 6 to 1, all 11 days old, and 1 current: 6, 5, 4 and 3 fill the four
        // places, 2 goes, and 1 stays for being current, five in all. With 6 current it takes one
        // of the four places itself, and both 2 and 1 go. A null current just leaves the other two
        // rules.
        if (current && current->path() == path) {
            VSDebugLog(3, "[%@] keeping current manfiest %@", kClassName, path);
        } else if (kept.size() < keptManifests) {
            VSDebugLog(3, "[%@] manifest file is too recent to be removed %@", kClassName, path);
        } else if (age < minimumAge) {
            VSDebugLog(3, "[%@] manifest file at url is too new to remove %@ %@", kClassName, path, age);
        } else {
            if (!manifestFolder.remove(name, &error)) {
                VSDebugLog(0, "[%@] error removing manifest file at url %@ %@", kClassName, path, error->description());
                return error;
            }
            // A removed manifest must skip the push below, or its assets would still count as
            // used.
            VSDebugLog(3, "[%@] successfuly removed manifest file at url %@", kClassName, path);
            continue;
        }
        kept.push_back(manifest.get());
    }

    std::set<std::string> used;
    for (const auto* manifest : kept)
        for (const auto& asset : manifest->assets()) used.insert(_cacheManager->assetFileName(asset.get()));
    std::string assetsPath = _cacheManager->assetsDirectoryURL()->path();
    CacheFolder assetFolder(assetsPath);
    std::vector<std::string> names = assetFolder.isOpen() ? assetFolder.names(&error) : std::vector<std::string>();
    if (!assetFolder.isOpen()) error = posixError(assetFolder.openError(), assetsPath);
    if (error) {
        VSDebugLog(0, "[%@] error fetching asset file urls from asset directory %@ %@", kClassName, assetsPath, error->description());
        return error;
    }
    for (const auto& name : names) {
        std::string path = assetFolder.pathOf(name);
        double age = 0;
        if (!assetFolder.age(name, now, &age, &error)) {
            VSDebugLog(0, "[%@] error fetching attributes of asset file at path %@ %@", kClassName, path, error->description());
            return error;
        }
        if (used.count(name)) {
            VSDebugLog(3, "[%@] keeping asset file at url %@", kClassName, path);
        } else if (age < minimumAge) {
            VSDebugLog(3, "[%@] asset file at url is too new to remove %@ %@", kClassName, path, age);
        } else if (!assetFolder.remove(name, &error)) {
            VSDebugLog(0, "[%@] error removing asset file at url %@ %@", kClassName, path, error->description());
            return error;
        } else {
            VSDebugLog(3, "[%@] successfuly removed asset file at url %@", kClassName, path);
        }
    }
    return nullptr;
}

void GarbageCollectAssetsOperation::_finishWithError(OBError* error) {
    if (error) setError(Ref<OBError>(error));
    setSuccess(!error);
    // Taken out of the member first, so it runs at most once and what it captured is released when
    // this method returns.
    Completion completion = std::exchange(_completion, nullptr);
    if (completion) completion(error);
}

void GarbageCollectAssetsOperation::obRegister(OBRegistry& r) {
    r.def<GarbageCollectAssetsOperation, VIOperation>("GarbageCollectAssetsOperation");
}
