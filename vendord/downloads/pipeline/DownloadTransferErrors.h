#pragma once
// How the pipeline sorts a transfer's error: whether the local cache server
// failed to serve the asset (the download goes to the store's server
// instead), whether a streamed media download should be fetched as a file,
// whether its partial file is worth keeping, whether a failed finish step
// leaves the downloaded asset unusable, and whether the disk had no room for
// it. None has side effects.

#include <string_view>

class OBError;

// The user information key of an HTTP status that failed a transfer.
inline constexpr std::string_view VSErrorHTTPStatusCodeKey = "VSErrorHTTPStatusCodeKey";
inline constexpr std::string_view VSDownloadErrorKeyKQDownloadQueueToken = "VSDownloadErrorKeyKQDownloadQueueToken";
inline constexpr std::string_view VSDownloadErrorKeyRetryInterval = "VSDownloadErrorKeyRetryInterval";
// The platform media framework's domain (platform/media's, not linked here: its errors reach the
// pipeline only as values).
inline constexpr std::string_view DownloadTransferMediaErrorDomain = "OBMediaErrorDomain";
// The platform's domain of raw system status codes, found under a media error.
inline constexpr std::string_view OBOSStatusErrorDomain = "OBOSStatusErrorDomain";

bool IsLocalCacheFailureError(const OBError* error);
// A status of 400 or more under `VSErrorHTTPStatusCodeKey`.
bool ErrorHasFailingHTTPStatus(const OBError* error);
bool ShouldFallBackToFileDownload(const OBError* error);
bool ShouldDiscardPartialFileForError(const OBError* error);
bool ErrorInvalidatesDownloadedAsset(const OBError* error);
// The store refused an expired download (HTTP 403, or the URL loading domain's -1102): its URLs may be refreshed.
bool CanAttemptExpiredDownloadRecoveryWithError(const OBError* error);
// The file system had no room for the transfer's bytes: a POSIX error of no space, of the quota or of the file
// size limit, itself or under the error (the streaming extractor's), or the store framework's space error (103).
bool IsOutOfSpaceError(const OBError* error);
