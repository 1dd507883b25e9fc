#include "vendord/downloads/database/DownloadsDirectory.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string madeFolder(const fs::path& folder) {
    // The parents nearly always stand already: one mkdir, not a look-up of every component first (in
    // the downloads root, each look-up of a name not there reads through one entry per download).
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return folder.string();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder.string();
}

}  // namespace

std::string DownloadsRootDirectoryPath() { return madeFolder(fs::path(OBDeviceRoot::mobileHome()) / "Media" / "Downloads"); }

std::string DownloadDirectoryPathForDownloadID(int64_t downloadID, bool create) {
    fs::path folder = fs::path(DownloadsRootDirectoryPath()) / std::to_string(downloadID);
    return create ? madeFolder(folder) : folder.string();
}

std::string PurchasesDirectoryPathForDownloadKind(std::string_view kind) {
    fs::path media = fs::path(OBDeviceRoot::mobileHome()) / "Media";
    if (VSDownloadKindIsPodcastKind(kind)) return madeFolder(media / "Podcasts");
    if (VSDownloadKindIsEBookKind(kind)) return madeFolder(media / "Books" / "Purchases");
    return madeFolder(media / "Purchases");
}

bool DownloadsPathIsInsideDownloadsRoot(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    fs::path root = fs::weakly_canonical(fs::path(DownloadsRootDirectoryPath()), error);
    if (error) return false;
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    // Strictly inside: the root itself is no file of a download.
    if (rootEnd != root.end() || pathAt == resolved.end()) return false;
    // Nor is the database beside the downloads, or its journal and write-ahead log: written
    // over, or uploaded, they would lose or give away every client's downloads.
    bool topLevel = std::next(pathAt) == resolved.end();
    return !(topLevel && pathAt->string().starts_with(DownloadDatabaseFileName));
}
