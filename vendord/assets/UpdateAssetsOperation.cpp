/*
 * Updates one client's asset cache in a single pass: run fetches and parses the manifest, compares
 * its version with the cached or shipped one, fills in missing assets and moves the
 * current-manifest link last. The steps hand errors back to run, which ends each of its paths in
 * _finishWithError. _cacheManager supplies the cache paths, and _lastModified carries the manifest
 * response's header to the completion. Manifest and asset downloads share one method, which keeps
 * the body in memory or writes it to a file depending on whether a local path is given.
 */
#include "vendord/assets/UpdateAssetsOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetController.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/frame/DistributedNotificationCenter.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(UpdateAssetsOperation);

namespace {

constexpr char kClassName[] = "UpdateAssetsOperation";

std::string text(const OBURL* url) { return url ? url->absoluteString() : std::string("(none)"); }
std::string text(const OBError* error) { return error ? error->description() : std::string("(none)"); }

Ref<OBError> posixError(const std::string& path) {
    return OBError::make(std::string(OBPOSIXErrorDomain), errno, OBDictionary{{"path", OBValue(path)}});
}

// The folder made when missing; a link or a file in its place is refused.
Ref<OBError> ensureFolder(const OBURL* url) {
    if (!url) return VSError(VSErrorInvalidArgument, "The client names no asset cache");
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(url->path(), true, nullptr, &error)) return error;
    struct stat info {};
    // lstat looks at the entry itself, so a link to a real folder fails S_ISDIR, where stat would
    // have accepted it.
    if (::lstat(url->path().c_str(), &info) != 0) return posixError(url->path());
    if (!S_ISDIR(info.st_mode)) return VSError(VSErrorInvalidArgument, "The cache's folder is no folder: " + url->path());
    return nullptr;
}

// A shipped file copied into the cache: read without following a link, written beside the target and
// renamed into place, so a reader never sees a part and a link at the target is replaced, not followed.
Ref<OBError> copyShippedFile(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return posixError(from);
    struct stat info {};
    // The checks run on the open descriptor, so they describe the very file read below even if the
    // path is replaced meanwhile. The limit is inclusive: 256u << 20 is 268435456 bytes, and a
    // file of exactly that size passes.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > UpdateAssetsOperation::maximumAssetBytes) {
        ::close(in);
        return VSError(VSErrorInvalidArgument, "The shipped asset is no file of a permitted size: " + from);
    }
    std::string partial = to + ".partial-XXXXXX";
    // mkostemp fills in the X's in the string itself, so partial then holds the name that rename
    // and unlink use. Lying in the target's folder keeps both on one file system, as rename needs.
    // The file starts with mode 0600, hence the fchmod that lets other users read it.
    int out = ::mkostemp(partial.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return posixError(to);
    }
    ::fchmod(out, 0644);
    char buffer[1 << 16];
    bool ok = true;
    for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0) ok = false;
        // write may take fewer bytes than asked, so the rest is offered again: with n at 65536 and
        // a first write of 40000, the next starts at offset 40000 with 25536 left.
        for (ssize_t written = 0; ok && written < n;) {
            ssize_t w = ::write(out, buffer + written, size_t(n - written));
            if (w <= 0) ok = false;
            else written += w;
        }
    }
    // Flushed before the rename, so that after a crash the final name doesn't stand for contents
    // that never reached the disk.
    Ref<OBError> error = ok && ::fsync(out) == 0 ? nullptr : posixError(to);
    ::close(in);
    // close runs whatever happened before, but its failure is recorded only when there is no
    // earlier error to report.
    if (::close(out) != 0 && !error) error = posixError(to);
    if (!error && ::rename(partial.c_str(), to.c_str()) != 0) error = posixError(to);
    if (error) ::unlink(partial.c_str());
    return error;
}

}  // namespace

// The client identifier goes into the cache manager and isn't kept here. A null bundledManifestURL
// means nothing is shipped, and an unset previousLastModified makes the manifest request
// unconditional.
Ref<UpdateAssetsOperation> UpdateAssetsOperation::
    initWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_previousLastModified_completion(
        Ref<OBURL> manifestURL, Ref<OBURL> bundledManifestURL, std::string clientIdentifier, std::optional<std::string> userAgent,
        bool scheduledInBackground, std::optional<std::string> previousLastModified, Completion completion) {
    Ref<UpdateAssetsOperation> operation = adopt(new UpdateAssetsOperation());
    operation->_manifestURL = std::move(manifestURL);
    operation->_bundledManifestURL = std::move(bundledManifestURL);
    operation->_cacheManager = VSUpdatableAssetCacheManager::initWithClientIdentifier(std::move(clientIdentifier));
    operation->_userAgent = std::move(userAgent);
    operation->_scheduledInBackground = scheduledInBackground;
    operation->_previousLastModified = std::move(previousLastModified);
    operation->_completion = std::move(completion);
    return operation;
}

UpdateAssetsOperation::~UpdateAssetsOperation() = default;

Ref<OBError> UpdateAssetsOperation::errorWithCode(int64_t code, std::string_view description) {
    return OBError::make(std::string(UpdateAssetsOperationErrorDomain), code, description);
}

bool UpdateAssetsOperation::isWebURL(const OBURL* url) {
    std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https") && url->host() && !url->host()->empty();
}

// --- downloads -------------------------------------------------------------------------------

Ref<VIStoreURLOperation> UpdateAssetsOperation::_downloadRemoteFile_toLocalPath_expectedMD5_ifModifiedSince_error(
    const OBURL* remote, const OBURL* local, const std::string& md5, const std::optional<std::string>& since, Ref<OBError>* error) {
    // Only the web: a manifest cannot send the daemon to a file or another scheme.
    if (!isWebURL(remote)) {
        if (error) *error = VSError(VSErrorNoURL, "Not a web address: " + text(remote));
        return nullptr;
    }
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(remote->absoluteString());
    // Not a store request: the store's header fields stay off the manifest's hosts.
    properties->setMelodexStoreRequest(false);
    properties->setCachePolicy(1);
    if (_userAgent) properties->setUserAgent(*_userAgent);
    if (since) properties->setValue_forHTTPHeaderField(*since, "If-Modified-Since");
    properties->setAllowedRetryCount(_scheduledInBackground ? 1 : 0);
    properties->setTimeoutInterval(_scheduledInBackground ? 60 : 30);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    // A local path selects the asset case, where the provider gets the file, the expected digest
    // and the length limit. Without one the body is read from the operation's output, as
    // _fetchAndParseManifest does.
    if (local) {
        Ref<VIHashedDownloadProvider> file = VIHashedDownloadProvider::initWithLocalFilePath(local->path());
        file->setExpectedMD5(md5);
        file->setMaximumLength(maximumAssetBytes);
        operation->setDataProvider(file.get());
    } else {
        operation->setDataProvider(VIURLOperationDataProvider::make().get());
    }
    Ref<OBError> failure;
    if (runSubOperation(operation.get(), &failure)) return operation;
    Ref<OBHTTPURLResponse> response = operation->response();
    // A 304 that runSubOperation reports as a failure is still a valid answer for the manifest, so
    // the operation is returned and the failure dropped. Asset requests send no If-Modified-Since,
    // so a 304 there stays a failure.
    if (!local && response && response->statusCode() == 304) return operation;
    if (failure && failure->domain() == VIErrorDomain && failure->code() == VIErrorHashMismatch)
        failure = errorWithCode(UpdateAssetsOperationErrorDigestMismatch, "The file's MD5 differs from the manifest's");
    if (error) *error = failure;
    return nullptr;
}

// Failures are logged and end as null, so a broken shipped manifest counts as nothing shipped and
// doesn't stop the update.
Ref<VSUpdatableAssetManifest> UpdateAssetsOperation::_bundledManifest() {
    if (!_bundledManifestURL) return nullptr;
    Ref<OBError> error;
    Ref<VSUpdatableAssetManifest> manifest = VSUpdatableAssetController::bundledManifestAtURL_error(_bundledManifestURL.get(), &error);
    if (manifest) return manifest;
    std::string url = text(_bundledManifestURL.get());
    // The no-version test has to come first, as the next branch takes any error of the same
    // domain.
    if (error && error->domain() == VSUpdatableAssetManifestErrorDomain && error->code() == VSUpdatableAssetManifestErrorNoVersion)
        VSDebugLog(0, "[%@]: Bundled manifest at path has a no version %@", kClassName, url);
    else if (error && error->domain() == VSUpdatableAssetManifestErrorDomain)
        VSDebugLog(0, "[%@]: Error parsing bundled manifest %@: %@", kClassName, url, text(error.get()));
    else
        VSDebugLog(0, "[%@]: Unable to load bundled manifest data at url %@", kClassName, url);
    return nullptr;
}

// A folder that can't be opened gives an empty set, so all assets count as uncached. Apart from
// the two dot entries, names are taken without a look at type or contents.
std::set<std::string> UpdateAssetsOperation::_allCachedAssetFileNames() {
    std::set<std::string> names;
    Ref<OBURL> folder = _cacheManager->assetsDirectoryURL();
    DIR* dir = folder ? ::opendir(folder->path().c_str()) : nullptr;
    if (!dir) return names;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(dir);
    return names;
}

// An asset counts as cached by its file name alone. The name carries the version, so with 1_logo
// in the folder, version 2 of logo looks for 2_logo and is listed as uncached.
std::vector<Ref<VSUpdatableAsset>> UpdateAssetsOperation::_uncachedAssetsForManifest(const VSUpdatableAssetManifest* manifest) {
    std::set<std::string> cached = _allCachedAssetFileNames();
    std::vector<Ref<VSUpdatableAsset>> uncached;
    for (const auto& asset : manifest->assets())
        if (!cached.count(_cacheManager->assetFileName(asset.get()))) uncached.push_back(asset);
    return uncached;
}

// --- the update ------------------------------------------------------------------------------

void UpdateAssetsOperation::run() {
    Ref<VSUpdatableAssetManifest> manifest;
    OBData data;
    bool notModified = false;
    Ref<OBError> error = _fetchAndParseManifest(&manifest, &data, &notModified);
    // A null error alone doesn't promise a manifest: with notModified set it is still null, so
    // both are tested before it is used. Not modified ends as a success.
    if (error || notModified) return _finishWithError(error.get());
    Ref<VSUpdatableAssetManifest> bundled;
    if (!_shouldUpdateToManifest_bundledManifest(manifest.get(), &bundled)) return _finishWithError(nullptr);
    error = _updateToManifest_data_bundledManifest(manifest.get(), data, bundled.get());
    _finishWithError(error.get());
}

// A null return has two meanings: either notModified is set and the other outputs are untouched,
// or manifest and data are both filled and the version is non-empty.
Ref<OBError> UpdateAssetsOperation::_fetchAndParseManifest(Ref<VSUpdatableAssetManifest>* manifest, OBData* data, bool* notModified) {
    std::string url = text(_manifestURL.get());
    Ref<OBError> error;
    Ref<VIStoreURLOperation> load =
        _downloadRemoteFile_toLocalPath_expectedMD5_ifModifiedSince_error(_manifestURL.get(), nullptr, "", _previousLastModified, &error);
    Ref<OBHTTPURLResponse> response = load ? load->response() : nullptr;
    // Recorded ahead of the checks below, so the completion gets the header's value for a 304 and
    // also when the body can't be used. When the download itself fails there is no load and
    // _lastModified stays unset.
    if (response) _lastModified = response->valueForHTTPHeaderField("Last-Modified");
    if (response && response->statusCode() == 304) {
        *notModified = true;
        return nullptr;
    }
    if (error) {
        VSDebugLog(0, "%@: Error downloading manifest from URL %@: %@", kClassName, url, text(error.get()));
        return error;
    }
    // load can be null with no error set; the empty OBValue then fails isData, and the case is
    // reported as code 100, like an empty body.
    OBValue output = load ? load->output() : OBValue();
    if (!output.isData() || output.data().length() == 0) {
        error = errorWithCode(UpdateAssetsOperationErrorNoData, "The manifest request brought no data");
        VSDebugLog(0, "%@: Error parsing manifest from URL %@: %@", kClassName, url, text(error.get()));
        return error;
    }
    *data = output.data();
    *manifest = VSUpdatableAssetManifestJSONParser::manifestWithData_error(*data, &error);
    if (!*manifest) {
        if (!error) error = errorWithCode(UpdateAssetsOperationErrorNoManifest, "The manifest data holds no manifest");
        VSDebugLog(0, "%@: Error parsing manifest from URL %@: %@", kClassName, url, text(error.get()));
        return error;
    }
    if ((*manifest)->version().empty()) {
        error = errorWithCode(UpdateAssetsOperationErrorNoVersion, "The manifest has no version");
        VSDebugLog(0, "%@: Manifest at URL has no version %@: %@", kClassName, url, text(error.get()));
        return error;
    }
    return nullptr;
}

// A cached manifest settles the question alone: *bundled then stays null, so missing assets are
// downloaded, not copied. With neither a cached nor a shipped manifest, any fetched version is
// accepted.
bool UpdateAssetsOperation::_shouldUpdateToManifest_bundledManifest(const VSUpdatableAssetManifest* fetched,
                                                                    Ref<VSUpdatableAssetManifest>* bundled) {
    std::string url = text(_manifestURL.get());
    if (Ref<VSUpdatableAssetManifest> cached = _cacheManager->loadCurrentCachedManifest()) {
        // Negative means the first argument is older: cached 2 against fetched 3 gives an update,
        // 3 against 3 gives zero and none.
        int order = VSUpdatableAssetManifest::compareVersions(cached->version(), fetched->version());
        if (order > 0)
            VSDebugLog(2, "%@: Version of Manifest at URL is older than cached version. URL %@ fetched manifest version %@ cached manifest version %@",
                       kClassName, url, fetched->version(), cached->version());
        return order < 0;
    }
    *bundled = _bundledManifest();
    if (!*bundled) return true;
    int order = VSUpdatableAssetManifest::compareVersions((*bundled)->version(), fetched->version());
    if (order > 0)
        VSDebugLog(2, "%@: Version of Manifest at URL is older than bundled version. URL %@ fetched manifest version %@ bundled manifest version %@",
                   kClassName, url, fetched->version(), (*bundled)->version());
    return order < 0;
}

// The order of the steps protects readers: by the time the link moves, the assets and the manifest
// file are in place. Assets fetched before a failure stay in the folder, where the next run finds
// them by name and fetches just the rest.
Ref<OBError> UpdateAssetsOperation::_updateToManifest_data_bundledManifest(VSUpdatableAssetManifest* manifest, const OBData& data,
                                                                          const VSUpdatableAssetManifest* bundled) {
    Ref<OBURL> assets = _cacheManager->assetsDirectoryURL(), manifests = _cacheManager->manifestsDirectoryURL();
    if (Ref<OBError> error = ensureFolder(assets.get())) {
        VSDebugLog(0, "%@: Error creating assets directory %@: %@", kClassName, text(assets.get()), text(error.get()));
        return error;
    }
    if (Ref<OBError> error = ensureFolder(manifests.get())) {
        VSDebugLog(0, "%@: Error creating manifests directory %@: %@", kClassName, text(manifests.get()), text(error.get()));
        return error;
    }
    for (const auto& asset : _uncachedAssetsForManifest(manifest))
        if (Ref<OBError> error = _fetchAsset_forManifest_bundledManifest(asset.get(), manifest, bundled)) return error;
    Ref<OBURL> file = _cacheManager->manifestFileURL(manifest);
    Ref<OBError> error;
    // The bytes are written as received, not rebuilt from the parsed manifest, so fields the
    // parser ignores are kept too.
    if (!file || !OBFileManager::defaultManager()->createFileAtPath(file->path(), data, nullptr, &error)) {
        if (!error) error = VSError(VSErrorInvalidArgument, "The manifest names no cache file");
        VSDebugLog(0, "%@: Error writing manifest to file URL %@: %@", kClassName, text(file.get()), text(error.get()));
        return error;
    }
    // Done before the link moves, so a manifest that fails here doesn't become current.
    if (!_cacheManager->setCacheURLsOnManifestAndAssets_error(manifest, &error)) {
        VSDebugLog(0, "%@: Invalid asset on manifest %@ %@:  %@", kClassName, text(_manifestURL.get()), manifest->version(), text(error.get()));
        return error;
    }
    if ((error = _pointCurrentManifestAt(manifest))) return error;
    // Posted only after the link has moved, so a listener that loads the current manifest on this
    // notice finds the new one.
    DistributedNotificationCenter::defaultCenter()->postNotificationName(kVSNotificationAssetsUpdated);
    return nullptr;
}

Ref<OBError> UpdateAssetsOperation::_fetchAsset_forManifest_bundledManifest(const VSUpdatableAsset* asset, const VSUpdatableAssetManifest* manifest,
                                                                           const VSUpdatableAssetManifest* bundled) {
    Ref<OBURL> destination = _cacheManager->assetFileURL(asset);
    if (!destination) return VSError(VSErrorInvalidArgument, "The asset names no cache file: " + asset->name());
    const VSUpdatableAsset* shipped = bundled ? bundled->assetWithName(asset->name()) : nullptr;
    std::optional<std::string> shippedPath = shipped && shipped->cacheURL() ? shipped->cacheURL()->filePath() : std::nullopt;
    // The shipped copy serves only for an equal version and an existing file: with logo 1 shipped
    // and logo 2 in the manifest, the download below runs. Once this branch is taken, a failed
    // copy is the asset's error, with no fallback to the network.
    if (shipped && shipped->version() == asset->version() && shippedPath && OBFileManager::defaultManager()->fileExistsAtPath(*shippedPath)) {
        Ref<OBError> error = copyShippedFile(*shippedPath, destination->path());
        if (error)
            VSDebugLog(0, "%@: Error copying bundled asset %@. manifest URL %@ manifest version %@ bundled asset version %@ bundled asset file URL %@ asset version %@ asset file URL %@: %@",
                       kClassName, asset->name(), text(_manifestURL.get()), manifest->version(), shipped->version(), text(shipped->cacheURL()),
                       asset->version(), text(destination.get()), text(error.get()));
        return error;
    }
    // A relative address is resolved against the manifest's: files/logo-2 beside /m/manifest.json
    // becomes /m/files/logo-2. The download method then checks the scheme and host of the result.
    Ref<OBURL> remote = asset->serverURLRelativeToManifestURL(_manifestURL.get());
    Ref<OBError> error;
    // A file downloaded is kept only once its digest matches: one without a digest is never kept.
    if (asset->md5().empty()) error = errorWithCode(UpdateAssetsOperationErrorDigestMismatch, "The manifest names no MD5 for the asset");
    else _downloadRemoteFile_toLocalPath_expectedMD5_ifModifiedSince_error(remote.get(), destination.get(), asset->md5(), std::nullopt, &error);
    if (error)
        VSDebugLog(0, "%@: Error retriving asset %@. manifest URL %@ manifest version %@ asset URL %@ asset version %@ asset file URL %@: %@", kClassName,
                   asset->name(), text(_manifestURL.get()), manifest->version(), text(remote.get()), asset->version(), text(destination.get()),
                   text(error.get()));
    return error;
}

// The new link is made beside the old one and renamed over it: readers see the old manifest or the new.
Ref<OBError> UpdateAssetsOperation::_pointCurrentManifestAt(const VSUpdatableAssetManifest* manifest) {
    Ref<OBURL> link = _cacheManager->currentManifestFileURL();
    std::string destination = _cacheManager->currentManifestLinkDestination(manifest);
    Ref<OBError> error;
    if (!link || destination.empty()) {
        error = VSError(VSErrorInvalidArgument, "The manifest names no cache file");
    } else {
        // A .new link left by an interrupted run would make symlink fail with EEXIST, so it is
        // removed first; there is usually none, and the result of unlink is ignored.
        std::string partial = link->path() + ".new";
        ::unlink(partial.c_str());
        // rename acts on the links themselves: the old link is replaced and the manifest file it
        // led to is left alone. The || stops at the first failure, so rename doesn't run without a
        // new link.
        if (::symlink(destination.c_str(), partial.c_str()) != 0 || ::rename(partial.c_str(), link->path().c_str()) != 0) {
            // Built before the unlink, which could overwrite errno.
            error = posixError(link->path());
            ::unlink(partial.c_str());
        }
    }
    if (error)
        VSDebugLog(0, "%@: Error creating symbolic link for current manifest %@ -> %@:  %@", kClassName, text(link.get()),
                   text(manifest->cacheURL()), text(error.get()));
    return error;
}

// Error and success are set before the callback, so it sees the operation's final state. Taking
// the completion out of the member means it runs at most once and the operation no longer holds
// what it captured.
void UpdateAssetsOperation::_finishWithError(OBError* error) {
    if (error) setError(Ref<OBError>(error));
    setSuccess(!error);
    Completion completion = std::exchange(_completion, nullptr);
    if (completion) completion(error, _lastModified);
}

void UpdateAssetsOperation::obRegister(OBRegistry& r) { r.def<UpdateAssetsOperation, VIOperation>("UpdateAssetsOperation"); }
