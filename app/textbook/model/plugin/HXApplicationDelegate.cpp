#include "HXApplicationDelegate.h"

#include "app/reader/registry/DXAssetProtocol.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <set>

OB_REGISTERS(HXApplicationDelegate);

namespace {

std::string keyOf(OBURL* url) { return url ? url->absoluteString() : std::string(); }

// One plain file name: a context folder never names another folder.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string documentsFolder() { return OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory); }

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Once per identifier and process: a folder the older layout kept in application support moves here.
void moveOlderContextFolder(const std::string& assetID, const std::string& target) {
    static std::mutex lock;
    static std::set<std::string> moved;
    std::lock_guard hold(lock);
    if (!moved.insert(assetID).second) return;
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string support = files->pathForDirectory(OBApplicationSupportDirectory);
    if (support.empty()) return;
    const std::string older = support + "/Documents/" + assetID;
    struct stat info {};
    if (!isRealFolder(older) || ::lstat(target.c_str(), &info) == 0) return;
    Ref<OBError> error;
    if (!files->moveItemAtPath(older, target, &error))
        RVU_ASSERT_FAILURE("+[HXApplicationDelegate contextDirectoryForAsset:]", "%@",
                           error ? error->localizedDescription() : std::string("move failed"));
}

}  // namespace

Ref<HXBookDescription> HXApplicationDelegate::descriptionForURL(OBURL* url) {
    std::lock_guard hold(_lock);
    if (Ref<HXBookDescription> cached = cachedBookDescriptionForURL(url)) return cached;
    if (!url || !HXIsBookAtPath(url->path())) return nullptr;
    clearBookDescriptionCache();
    Ref<HXBookDescription> description = HXBookDescription::descriptionWithURL(url);
    if (description) cacheBookDescription_forURL(description, url);
    return description;
}

Ref<HXBookDescription> HXApplicationDelegate::cachedBookDescriptionForURL(OBURL* url) const {
    auto found = _descriptions.find(keyOf(url));
    return found == _descriptions.end() ? nullptr : found->second;
}

void HXApplicationDelegate::cacheBookDescription_forURL(Ref<HXBookDescription> description, OBURL* url) {
    if (url && description) _descriptions[keyOf(url)] = std::move(description);
}

void HXApplicationDelegate::uncacheBookDescriptionForURL(OBURL* url) { _descriptions.erase(keyOf(url)); }

void HXApplicationDelegate::clearBookDescriptionCache() { _descriptions.clear(); }

std::string HXApplicationDelegate::contextDirectoryForAsset(OBObject* asset) {
    DXAssetProtocol* record = DXAssetProtocol::of(asset);
    const std::string assetID = record ? record->assetID() : std::string();
    const std::string documents = documentsFolder();
    if (!isPlainName(assetID) || documents.empty()) {
        RVU_ASSERT_FAILURE("+[HXApplicationDelegate contextDirectoryForAsset:]",
                           "Invalid parameter not satisfying: %@", std::string("assetID is one plain file name"));
        return {};
    }
    const std::string folder = documents + "/" + assetID;
    moveOlderContextFolder(assetID, folder);
    return folder;
}

void HXApplicationDelegate::ensureContextDirectoryExists(OBObject* asset) {
    const std::string folder = contextDirectoryForAsset(asset);
    bool isFolder = false;
    if (folder.empty() || (OBFileManager::defaultManager()->fileExistsAtPath(folder, &isFolder) && isFolder)) return;
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, &error))
        RVU_ASSERT_FAILURE("+[HXApplicationDelegate ensureContextDirectoryExists:]", "ensureContextDirectoryExists error: %@",
                           error ? error->localizedDescription() : std::string());
}

void HXApplicationDelegate::removeContextDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (path.empty() || slash == std::string::npos || !isPlainName(path.substr(slash + 1)) || !isRealFolder(path)) return;
    const std::string documents = realPath(documentsFolder());
    if (documents.empty() || realPath(path.substr(0, slash)) != documents) return;
    OBFileManager::defaultManager()->removeItemAtPath(path);  // a failed removal leaves the folder; nothing to report
}

void HXApplicationDelegate::obRegister(OBRegistry& r) {
    using C = HXApplicationDelegate;
    r.def<C, RVKApplicationDelegate>("HXApplicationDelegate")
        .factory(nullptr)
        .exposed("descriptionForURL:", &C::descriptionForURL)
        .exposed("cachedBookDescriptionForURL:", &C::cachedBookDescriptionForURL)
        .exposed("cacheBookDescription:forURL:", &C::cacheBookDescription_forURL)
        .exposed("uncacheBookDescriptionForURL:", &C::uncacheBookDescriptionForURL)
        .exposed("clearBookDescriptionCache", &C::clearBookDescriptionCache)
        .classMethod("contextDirectoryForAsset:", &C::contextDirectoryForAsset)
        .classMethod("ensureContextDirectoryExists:", &C::ensureContextDirectoryExists);
}
