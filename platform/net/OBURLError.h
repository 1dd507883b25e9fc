#pragma once
// The URL loading error domain's codes (OBURLErrorDomain, declared with the
// other domains in OBError.h), with the platform's numbers, since callers test
// them: a cancelled task is -999, a time-out -1001, a refused connection -1004.
// README.md maps the transport's failures onto them.

#include "platform/core/OBError.h"

#include <cstdint>
#include <string_view>

class OBURL;

enum OBURLErrorCode : int64_t {
    OBURLErrorUnknown = -1,
    OBURLErrorCancelled = -999,
    OBURLErrorBackgroundSessionWasDisconnected = -997,
    OBURLErrorBadURL = -1000,
    OBURLErrorTimedOut = -1001,
    OBURLErrorUnsupportedURL = -1002,
    OBURLErrorCannotFindHost = -1003,
    OBURLErrorCannotConnectToHost = -1004,
    OBURLErrorNetworkConnectionLost = -1005,
    OBURLErrorDNSLookupFailed = -1006,
    OBURLErrorHTTPTooManyRedirects = -1007,
    OBURLErrorResourceUnavailable = -1008,
    OBURLErrorNotConnectedToInternet = -1009,
    OBURLErrorRedirectToNonExistentLocation = -1010,
    OBURLErrorBadServerResponse = -1011,
    OBURLErrorUserCancelledAuthentication = -1012,
    OBURLErrorUserAuthenticationRequired = -1013,
    OBURLErrorZeroByteResource = -1014,
    OBURLErrorCannotDecodeRawData = -1015,
    OBURLErrorCannotDecodeContentData = -1016,
    OBURLErrorCannotParseResponse = -1017,
    OBURLErrorRequestBodyStreamExhausted = -1021,
    OBURLErrorFileDoesNotExist = -1100,
    OBURLErrorFileIsDirectory = -1101,
    OBURLErrorNoPermissionsToReadFile = -1102,
    OBURLErrorDataLengthExceedsMaximum = -1103,
    OBURLErrorSecureConnectionFailed = -1200,
    OBURLErrorServerCertificateHasBadDate = -1201,
    OBURLErrorServerCertificateUntrusted = -1202,
    OBURLErrorServerCertificateHasUnknownRoot = -1203,
    OBURLErrorServerCertificateNotYetValid = -1204,
    OBURLErrorClientCertificateRejected = -1205,
    OBURLErrorCannotCreateFile = -3000,
    OBURLErrorCannotOpenFile = -3001,
    OBURLErrorCannotWriteToFile = -3003,
};

// User-info keys of URL errors: the URL that failed, as an OBURL and as text.
inline constexpr std::string_view OBURLErrorFailingURLErrorKey = "OBErrorFailingURLKey";
inline constexpr std::string_view OBURLErrorFailingURLStringErrorKey = "OBErrorFailingURLStringKey";

// An error of the URL domain with the platform's description of the code, the
// failing URL when known, and what the transport said under
// OBDebugDescriptionErrorKey.
Ref<OBError> obURLError(int64_t code, const OBURL* failingURL = nullptr, std::string_view detail = {});
// The platform's text for a code ("cancelled", "The request timed out.").
std::string_view obURLErrorDescription(int64_t code);
