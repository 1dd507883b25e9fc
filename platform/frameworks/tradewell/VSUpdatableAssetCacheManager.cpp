#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"
#include "platform/system/PSDeviceServiceState.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <optional>
#include <unistd.h>

OB_REGISTERS(VSUpdatableAssetCacheManager);

namespace {

constexpr std::string_view kAssetsFolder = "Assets";
constexpr std::string_view kManifestsFolder = "Manifests";
constexpr std::string_view kCurrentManifestName = "CurrentManifest.json";
constexpr std::string_view kManifestPrefix = "manifest-";
constexpr std::string_view kManifestSuffix = ".json";

// A plain file of the folder, read without following a link, at most the manifest's bound.
std::optional<OBData> readManifestFile(int folder, const std::string& name) {
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::string bytes;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= VSUpdatableAssetManifestJSONParser::maximumManifestBytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == bytes.size();
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return OBData::fromString(bytes);
}

bool isManifestFileName(const std::string& name) {
    return name.size() > kManifestPrefix.size() + kManifestSuffix.size() && name.starts_with(kManifestPrefix) && name.ends_with(kManifestSuffix);
}

}  // namespace

Ref<VSUpdatableAssetCacheManager> VSUpdatableAssetCacheManager::initWithClientIdentifier(std::string clientIdentifier) {
    Ref<VSUpdatableAssetCacheManager> manager = adopt(new VSUpdatableAssetCacheManager());
    manager->_clientIdentifier = std::move(clientIdentifier);
    return manager;
}

VSUpdatableAssetCacheManager::~VSUpdatableAssetCacheManager() = default;

Ref<OBURL> VSUpdatableAssetCacheManager::cacheRoot() const {
    if (!PSDeviceServiceState::isPlainFileName(_clientIdentifier)) return nullptr;
    return OBURL::fileURLWithPath_isDirectory(OBDeviceRoot::path() + "/var/mobile/Library/Caches/com.orivane.vendord/UpdatableAssets/" + _clientIdentifier,
                                              true);
}

Ref<OBURL> VSUpdatableAssetCacheManager::urlInRoot(const std::string& name, bool isDirectory) const {
    Ref<OBURL> root = cacheRoot();
    return root ? OBURL::fileURLWithPath_isDirectory(root->path() + "/" + name, isDirectory) : nullptr;
}

Ref<OBURL> VSUpdatableAssetCacheManager::assetsDirectoryURL() const { return urlInRoot(std::string(kAssetsFolder), true); }
Ref<OBURL> VSUpdatableAssetCacheManager::manifestsDirectoryURL() const { return urlInRoot(std::string(kManifestsFolder), true); }
Ref<OBURL> VSUpdatableAssetCacheManager::currentManifestFileURL() const { return urlInRoot(std::string(kCurrentManifestName), false); }

std::string VSUpdatableAssetCacheManager::assetFileName(const VSUpdatableAsset* asset) const {
    if (!asset || !VSUpdatableAssetManifestJSONParser::isValidVersion(asset->version()) || !PSDeviceServiceState::isPlainFileName(asset->name()))
        return {};
    std::string name = asset->version() + "_" + asset->name();
    return PSDeviceServiceState::isPlainFileName(name) ? name : std::string();
}

Ref<OBURL> VSUpdatableAssetCacheManager::assetFileURL(const VSUpdatableAsset* asset) const {
    std::string name = assetFileName(asset);
    Ref<OBURL> folder = assetsDirectoryURL();
    return name.empty() || !folder ? nullptr : OBURL::fileURLWithPath(folder->path() + "/" + name);
}

std::string VSUpdatableAssetCacheManager::manifestFileName(const VSUpdatableAssetManifest* manifest) const {
    if (!manifest || !VSUpdatableAssetManifestJSONParser::isValidVersion(manifest->version())) return {};
    return std::string(kManifestPrefix) + manifest->version() + std::string(kManifestSuffix);
}

Ref<OBURL> VSUpdatableAssetCacheManager::manifestFileURL(const VSUpdatableAssetManifest* manifest) const {
    std::string name = manifestFileName(manifest);
    Ref<OBURL> folder = manifestsDirectoryURL();
    return name.empty() || !folder ? nullptr : OBURL::fileURLWithPath(folder->path() + "/" + name);
}

std::string VSUpdatableAssetCacheManager::currentManifestLinkDestination(const VSUpdatableAssetManifest* manifest) const {
    std::string name = manifestFileName(manifest);
    return name.empty() ? std::string() : std::string(kManifestsFolder) + "/" + name;
}

bool VSUpdatableAssetCacheManager::setCacheURLsOnManifestAndAssets_error(VSUpdatableAssetManifest* manifest, Ref<OBError>* error) const {
    Ref<OBURL> own = manifestFileURL(manifest);
    if (!own) {
        if (error) *error = VSError(VSErrorInvalidArgument, "The manifest names no cache file");
        return false;
    }
    for (const auto& asset : manifest->assets())
        if (!assetFileURL(asset.get())) {
            if (error) *error = VSError(VSErrorInvalidArgument, "An asset names no cache file: " + asset->name());
            return false;
        }
    manifest->setCacheURL(own);
    for (const auto& asset : manifest->assets()) asset->setCacheURL(assetFileURL(asset.get()));
    return true;
}

Ref<VSUpdatableAssetManifest> VSUpdatableAssetCacheManager::manifestInFolderNamed(const std::string& name) const {
    Ref<OBURL> folder = manifestsDirectoryURL();
    if (!folder || !isManifestFileName(name) || !PSDeviceServiceState::isPlainFileName(name)) return nullptr;
    int fd = ::open(folder->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::optional<OBData> data = readManifestFile(fd, name);
    ::close(fd);
    Ref<VSUpdatableAssetManifest> manifest = data ? VSUpdatableAssetManifestJSONParser::manifestWithData_error(*data, nullptr) : nullptr;
    // A file whose manifest is of another version is not that version's manifest.
    if (!manifest || manifestFileName(manifest.get()) != name || !setCacheURLsOnManifestAndAssets_error(manifest.get(), nullptr)) return nullptr;
    return manifest;
}

Ref<OBURL> VSUpdatableAssetCacheManager::resolvedCurrentManifestFileURL() const {
    Ref<OBURL> link = currentManifestFileURL();
    Ref<OBURL> folder = manifestsDirectoryURL();
    if (!link || !folder) return nullptr;
    char target[4096];
    ssize_t length = ::readlink(link->path().c_str(), target, sizeof target - 1);
    if (length <= 0) return nullptr;
    std::string destination(target, size_t(length));
    std::string prefix = std::string(kManifestsFolder) + "/";
    std::string name = destination.starts_with(prefix) ? destination.substr(prefix.size()) : std::string();
    if (!PSDeviceServiceState::isPlainFileName(name) || !isManifestFileName(name)) return nullptr;
    return OBURL::fileURLWithPath(folder->path() + "/" + name);
}

Ref<VSUpdatableAssetManifest> VSUpdatableAssetCacheManager::loadCurrentCachedManifest() const {
    Ref<OBURL> current = resolvedCurrentManifestFileURL();
    return current ? manifestInFolderNamed(current->lastPathComponent()) : nullptr;
}

std::vector<Ref<VSUpdatableAssetManifest>> VSUpdatableAssetCacheManager::allCachedManifests() const {
    std::vector<Ref<VSUpdatableAssetManifest>> manifests;
    Ref<OBURL> folder = manifestsDirectoryURL();
    DIR* dir = folder ? ::opendir(folder->path().c_str()) : nullptr;
    if (!dir) return manifests;
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir))
        if (isManifestFileName(entry->d_name)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (Ref<VSUpdatableAssetManifest> manifest = manifestInFolderNamed(name)) manifests.push_back(std::move(manifest));
    return manifests;
}

void VSUpdatableAssetCacheManager::obRegister(OBRegistry& r) {
    using C = VSUpdatableAssetCacheManager;
    r.def<C, OBObject>("VSUpdatableAssetCacheManager")
        .classMethod("initWithClientIdentifier:", &C::initWithClientIdentifier)
        .exposed("cacheRoot", &C::cacheRoot)
        .exposed("assetsDirectoryURL", &C::assetsDirectoryURL)
        .exposed("manifestsDirectoryURL", &C::manifestsDirectoryURL)
        .exposed("currentManifestFileURL", &C::currentManifestFileURL)
        .exposed("loadCurrentCachedManifest", &C::loadCurrentCachedManifest);
}
