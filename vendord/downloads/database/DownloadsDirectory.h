#pragma once
// Where the downloads live: the downloads root ("Media/Downloads" in the
// shared resources folder, "/var/mobile" on the device) holds the database
// and one scratch folder per download, named by its id; finished items go to
// the purchase folders of their kind.

#include <cstdint>
#include <string>
#include <string_view>

// The store's dictionary of a download, in its scratch folder.
inline constexpr std::string_view DownloadStoreMetadataFileName = "MelodexMetadata.plist";

// The downloads root on the host, made with its parent folders when missing.
std::string DownloadsRootDirectoryPath();
// The root plus the download id in decimal; made only when asked (a failure is ignored).
std::string DownloadDirectoryPathForDownloadID(int64_t downloadID, bool create);
// "Media/Podcasts", "Media/Books/Purchases" or "Media/Purchases" by kind, made when missing.
std::string PurchasesDirectoryPathForDownloadKind(std::string_view kind);
// Whether a path a client gave lies inside the downloads root, once "." and "..",
// and any links that exist, are resolved, and is not the downloads database or one
// of its journal files. Client paths must: the daemon writes and uploads the files
// they name.
bool DownloadsPathIsInsideDownloadsRoot(std::string_view path);
