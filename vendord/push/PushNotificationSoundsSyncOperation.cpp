/*
 * Brings the sound folder in line with the URL bag's list. run loads the bag and passes the list
 * to _downloadSoundFiles, which notes the files already there, has _fetchSoundFile get the listed
 * ones and unlinks the leftovers. A persistent URL cache remembers when a sound expires, so an
 * unexpired one isn't downloaded again. Listing and removal share one open folder descriptor,
 * while downloads go by path. A failed sound makes the result false without stopping the rest.
 */
#include "vendord/push/PushNotificationSoundsSyncOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/push/PushNotificationController.h"

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(PushNotificationSoundsSyncOperation);

namespace {

constexpr char kClassName[] = "PushNotificationSoundsSyncOperation";

// The name is appended to the folder's path, so a slash or ".." would lead out of the folder, and
// a zero byte would cut the name short in system calls.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool isWebURL(const std::string& url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    std::optional<std::string> scheme = parsed ? parsed->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https") && parsed->host() && !parsed->host()->empty();
}

// The sound folder, opened without following a link at its last step; -1 when it is no folder of its own.
int openSoundFolder(const std::string& path) {
    ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
    // The mkdir results are ignored because they also fail for an existing folder; this open
    // decides. Just the last two levels are created, so a path missing more than that ends in -1.
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names of the folder's plain files and links (never a folder's).
std::set<std::string> soundFileNames(int folder) {
    std::set<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it. The duplicate keeps
    // the caller's folder open for fstatat here and for the later unlinkat.
    int copy = ::dup(folder);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // Names containing ".partial-" are left out of the set, so the removal of dead files
        // doesn't touch them.
        if (name == "." || name == ".." || name.find(".partial-") != std::string::npos) continue;
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace

void PushNotificationSoundsSyncOperation::run() {
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), &error);
    // Without a bag the run ends before the folder is opened, so the sounds already there stay.
    if (!bag) {
        VSDebugLog(1, "%@: Could not load URL bag: %@", kClassName, error ? error->localizedDescription() : std::string());
        setError(error);
        return setSuccess(false);
    }
    OBValue push = bag->valueForKey("push-notifications");
    // A missing or malformed list becomes an empty value, not an error, and _downloadSoundFiles
    // still runs.
    OBValue list = push.isDictionary() && push["sound-files"].isArray() ? push["sound-files"] : OBValue();
    bool success = _downloadSoundFiles(list, &error);
    if (error) setError(error);
    setSuccess(success);
}

bool PushNotificationSoundsSyncOperation::_downloadSoundFiles(const OBValue& list, Ref<OBError>* error) {
    std::string directory = PushNotificationController::soundFilesDirectoryPath();
    int folder = openSoundFolder(directory);
    if (folder < 0) {
        VSDebugLog(1, "%@: The sound folder is not a folder: %@", kClassName, directory);
        if (error) *error = VSError(VSErrorUnknown, "The sound folder cannot be used");
        return false;
    }
    // Starts as everything present and shrinks as entries are handled. With a.caf and b.caf in the
    // folder and b.caf and c.caf listed, a.caf alone is left to remove.
    std::set<std::string> dead = soundFileNames(folder);
    const OBArray& entries = list.array();
    VSDebugLog(2, "%@: Loading %lu sound files", kClassName, uint64_t(entries.size()));
    Ref<VIURLCache> cache = VIURLCache::initWithPersistentIdentifier_memoryCapacity_diskCapacity(
        std::string(PushNotificationSoundsCacheIdentifier), cacheMemoryCapacity, cacheDiskCapacity);
    bool success = true;
    size_t taken = 0;
    for (const auto& entry : entries) {
        const OBValue& name = entry["name"];
        const OBValue& url = entry["url"];
        // A skipped entry doesn't count towards the limit or change success, and a file already
        // stored under its name stays in dead.
        if (!entry.isDictionary() || !name.isString() || !url.isString() || !isPlainName(name.string()) || !isWebURL(url.string())) continue;
        // Counting comes before the test, so exactly maximumSoundFiles entries are handled. Files
        // named just by later entries remain in dead and are removed.
        if (++taken > maximumSoundFiles) {
            VSDebugLog(1, "%@: Not loading sound files past %lu", kClassName, uint64_t(maximumSoundFiles));
            break;
        }
        Ref<OBError> fetchError;
        // The fetch stands left of && so that it runs even after an earlier failure; the other way
        // round, one failed sound would skip the rest.
        success = _fetchSoundFile(cache.get(), url.string(), name.string(), &fetchError) && success;
        // The first error is kept, and later ones don't overwrite it.
        if (fetchError && error && !*error) *error = fetchError;
        // Done after a failed fetch too, so an older copy of a listed sound isn't removed because
        // the store couldn't be reached.
        dead.erase(name.string());
    }
    VSDebugLog(2, "%@: Removing %lu dead sound files", kClassName, uint64_t(dead.size()));
    // Unlinked inside the folder opened above: a link goes itself, never what it names.
    for (const auto& name : dead) ::unlinkat(folder, name.c_str(), 0);
    ::close(folder);
    return success;
}

bool PushNotificationSoundsSyncOperation::_fetchSoundFile(VIURLCache* cache, const std::string& url, const std::string& name,
                                                          Ref<OBError>* error) {
    OBDate now = OBDate::now();
    if (std::optional<VIURLCache::CachedResponse> cached = cache ? cache->cachedResponseForURL(url) : std::nullopt) {
        OBDate expiration = cached->calculatedExpiration();
        VSDebugLog(2, "%@: Sound file expires in %.2f seconds", kClassName, expiration.timeIntervalSinceDate(now));
        // An expiry of exactly now still counts as fresh; one second past it leads to a new
        // download.
        if (expiration.timeIntervalSinceDate(now) >= 0) return true;
    }
    std::string path = PushNotificationController::soundFilesDirectoryPath() + "/" + name;
    Ref<VSURLRequestProperties> request = VSURLRequestProperties::initWithURL(url);
    request->setCachePolicy(1);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(request.get());
    Ref<VIHashedDownloadProvider> provider = VIHashedDownloadProvider::initWithLocalFilePath(path);
    provider->setMaximumLength(maximumSoundFileBytes);
    operation->setDataProvider(provider.get());
    VSDebugLog(2, "%@: Downloading sound file %@ to %@", kClassName, url, path);
    // Returning before the cache is updated means a failed download isn't recorded as fresh, and
    // the next sync tries again.
    if (!runSubOperation(operation.get(), error)) return false;
    Ref<OBHTTPURLResponse> response = operation->response();
    if (cache && response) {
        // The cached body is a single zero byte, because the entry serves to work out the expiry;
        // the sound itself goes to the provider's path.
        VIURLCache::CachedResponse fresh{response, OBData::fromString(std::string(1, '\0')), OBDate::now()};
        VSDebugLog(2, "%@: Cache sound file expiring in %.2f seconds", kClassName,
                   fresh.calculatedExpiration().timeIntervalSinceDate(OBDate::now()));
        cache->storeCachedResponse_forURL(std::move(fresh), url);
        // Each sync makes its own cache object, so the entry has to reach the disk for the next
        // one to find it.
        cache->saveMemoryCacheToDisk();
    }
    return true;
}

void PushNotificationSoundsSyncOperation::obRegister(OBRegistry& r) {
    r.def<PushNotificationSoundsSyncOperation, VIOperation>("PushNotificationSoundsSyncOperation")
        .classMethod("new", &PushNotificationSoundsSyncOperation::make);
}
