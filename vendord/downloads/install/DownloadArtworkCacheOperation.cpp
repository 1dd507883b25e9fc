/*
 * Finds one download's thumbnail and publishes it with a success flag. A run first tries the
 * "thumbnail" file in the download's folder and turns to the URL only when that yields nothing.
 * The URL's scheme then picks the route: a file is read in place after a folder check, an http or
 * https address is fetched through a sub-operation and written to the cache, and other schemes are
 * refused. The result sits behind a lock, so it can be read from a thread other than the one
 * running the operation.
 */
#include "vendord/downloads/install/DownloadArtworkCacheOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadsDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(DownloadArtworkCacheOperation);

namespace fs = std::filesystem;

namespace {

constexpr const char* kClassName = "DownloadArtworkCacheOperation";

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The file's real path lies in the folder's real path.
bool liesInside(const std::string& path, const std::string& folder) {
    // An unset client container path ends here, so it admits no file at all.
    if (folder.empty()) return false;
    std::error_code ec;
    // Both sides are resolved first, so ".." parts and links are gone before the comparison. The
    // weak form also accepts a path whose last parts do not exist.
    fs::path real = fs::weakly_canonical(path, ec), base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // With folder /d/20, the path /d/20/art.jpg gives "art.jpg" and passes, while /d/21/art.jpg
    // gives "../21/art.jpg" and is refused for its leading "..".
    fs::path relative = real.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

Ref<DownloadArtworkCacheOperation> DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL(int64_t downloadID, Ref<OBURL> thumbnailURL) {
    Ref<DownloadArtworkCacheOperation> op = adopt(new DownloadArtworkCacheOperation());
    op->_downloadID = downloadID;
    op->_thumbnailURL = std::move(thumbnailURL);
    return op;
}

// Differs from the plain form only in the flag, which steers the network request and not the
// cache: both forms use the same file for the same identifier.
Ref<DownloadArtworkCacheOperation> DownloadArtworkCacheOperation::initWithStoreDownloadIdentifier_thumbnailURL(int64_t downloadID,
                                                                                                             Ref<OBURL> thumbnailURL) {
    Ref<DownloadArtworkCacheOperation> op = initWithDownloadIdentifier_thumbnailURL(downloadID, std::move(thumbnailURL));
    op->_isStoreDownload = true;
    return op;
}

DownloadArtworkCacheOperation::~DownloadArtworkCacheOperation() = default;

std::optional<OBData> DownloadArtworkCacheOperation::artworkData() const {
    std::lock_guard guard(_artworkLock);
    return _artworkData;
}

// run() calls this once at its end, so a caller of artworkData() gets either nothing or the
// finished result, as its own copy.
void DownloadArtworkCacheOperation::_setArtworkData(std::optional<OBData> data) {
    std::lock_guard guard(_artworkLock);
    _artworkData = std::move(data);
}

// A regular file, opened without following a link, within the size bound.
std::optional<OBData> DownloadArtworkCacheOperation::_loadFileArtwork(const std::string& path, Ref<OBError>* error) const {
    // Callers that do not care why a load failed may pass a null error.
    auto fail = [&](int code, const std::string& text) -> std::optional<OBData> {
        if (error) *error = OBError::make("OBPOSIXErrorDomain", code, text);
        return std::nullopt;
    };
    // O_NOFOLLOW makes the open fail when the last path component is a link; it does not look at
    // earlier components.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(errno, std::strerror(errno));
    struct stat st{};
    std::string bytes;
    // The checks use the open descriptor rather than the path, so they describe the very file that
    // is read next. A directory opens successfully but fails S_ISREG.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaximumArtworkSize;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        // A read shorter than the reported size counts as failure, so cut-off artwork is not
        // returned.
        ok = ::read(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }
    ::close(fd);
    if (!ok) return fail(EINVAL, "The artwork is no readable file within the size bound.");
    return OBData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<OBData> DownloadArtworkCacheOperation::_fetchArtwork(Ref<OBError>* error) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(_thumbnailURL->absoluteString());
    // The store flag sets the request kind, the bag type and the trust flag together; a URL from a
    // plain download goes out with the trust flag off.
    properties->setMelodexStoreRequest(_isStoreDownload);
    properties->setURLBagType(_isStoreDownload ? 0 : 2);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(_isStoreDownload);
    Ref<VIURLOperationDataProvider> provider = VIURLOperationDataProvider::make();
    operation->setDataProvider(provider.get());
    if (!runSubOperation(operation.get(), error)) return std::nullopt;
    const OBValue& output = provider->output();
    // The size bound applies here as well as to files, so a fetched thumbnail that gets cached can
    // also pass the check when it is read back.
    if (!output.isData() || output.data().length() > kMaximumArtworkSize) return std::nullopt;
    return output.data();
}

void DownloadArtworkCacheOperation::run() {
    std::string folder = DownloadDirectoryPathForDownloadID(_downloadID, true);
    std::string cache = (fs::path(folder) / "thumbnail").string();
    Ref<OBError> failure;
    // No error is collected, because a missing cache file is the normal first-time case and must
    // not show up as the operation's failure.
    std::optional<OBData> data = _loadFileArtwork(cache, nullptr);
    if (data) {
        VSDebugLog(2, "%@: Using cached thumbnail for download: %lld", kClassName, (long long)_downloadID);
    } else if (_thumbnailURL) {
        VSDebugLog(2, "%@: Loading thumbnail from URL: %@", kClassName, _thumbnailURL->absoluteString());
        // Schemes are case-insensitive, so "HTTPS" has to take the same branch as "https".
        std::string scheme = lowercase(_thumbnailURL->scheme().value_or(std::string()));
        if (scheme == "file") {
            std::string path = _thumbnailURL->path();
            if (liesInside(path, folder) || liesInside(path, _clientContainerPath)) data = _loadFileArtwork(path, &failure);
            else failure = VSError(128, "A file thumbnail is read only from the download's or the client's folder.");
            if (!data)
                VSDebugLog(1, "%@: Could not load artwork file: %@: %@", kClassName, _thumbnailURL->absoluteString(),
                           failure ? failure->description() : std::string());
        } else if (scheme == "http" || scheme == "https") {
            data = _fetchArtwork(&failure);
            Ref<OBError> ignored;
            // A failed cache write does not fail the operation, since the data is already in hand;
            // the next run simply fetches again. Writing atomically keeps a half-written file from
            // being taken for a cached thumbnail.
            if (data) data->writeToFile_options_error(cache, OBDataWritingAtomic, &ignored);
        } else {
            failure = VSError(128, "A thumbnail comes only over http, https or from a file.");
        }
    }
    // Without a cached file and without a URL, this ends with no data, no error and success false,
    // so a missing error alone does not mean that artwork was found.
    _setArtworkData(data);
    setError(failure);
    setSuccess(data.has_value());
}

void DownloadArtworkCacheOperation::obRegister(OBRegistry& r) {
    r.def<DownloadArtworkCacheOperation, VIOperation>("DownloadArtworkCacheOperation")
        .classMethod("initWithDownloadIdentifier:thumbnailURL:", &DownloadArtworkCacheOperation::initWithDownloadIdentifier_thumbnailURL)
        .classMethod("initWithStoreDownloadIdentifier:thumbnailURL:", &DownloadArtworkCacheOperation::initWithStoreDownloadIdentifier_thumbnailURL)
        .exposed("isStoreDownload", &DownloadArtworkCacheOperation::isStoreDownload);
}
