#include "vendord/downloads/pipeline/DownloadTransferErrors.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSError.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>

namespace {

bool among(int64_t code, std::initializer_list<int64_t> codes) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

bool inDomain(const OBError* error, std::string_view domain) { return error && error->domain() == domain; }

}  // namespace

bool ErrorHasFailingHTTPStatus(const OBError* error) {
    if (!error) return false;
    const OBValue& status = error->userInfo()[VSErrorHTTPStatusCodeKey];
    return status.isNumber() && status.longLongValue() >= 400;
}

bool IsLocalCacheFailureError(const OBError* error) {
    if (inDomain(error, DownloadTransferMediaErrorDomain)) return error->code() == -11903;
    if (inDomain(error, VSErrorDomain)) return among(error->code(), {8, 133}) || ErrorHasFailingHTTPStatus(error);
    if (inDomain(error, OBURLErrorDomain))
        return among(error->code(), {-1011, -1008, -1004, -1003, -1001, -1102, -1100}) || ErrorHasFailingHTTPStatus(error);
    return false;
}

bool ShouldFallBackToFileDownload(const OBError* error) { return inDomain(error, DownloadTransferMediaErrorDomain) && among(error->code(), {-11828, -11850}); }

bool ShouldDiscardPartialFileForError(const OBError* error) {
    if (!inDomain(error, DownloadTransferMediaErrorDomain)) return false;
    if (among(error->code(), {-11903, -11900})) return true;
    const OBValue& underlying = error->userInfo()[OBUnderlyingErrorKey];
    auto* cause = dynamic_cast<OBError*>(underlying.object().get());
    return inDomain(cause, OBOSStatusErrorDomain) && cause->code() == -12540;
}

bool ErrorInvalidatesDownloadedAsset(const OBError* error) { return !(inDomain(error, VSErrorDomain) && error->code() == 115); }

bool CanAttemptExpiredDownloadRecoveryWithError(const OBError* error) {
    if (!error) return false;
    const OBValue& status = error->userInfo()[VSErrorHTTPStatusCodeKey];
    return (status.isNumber() && status.longLongValue() == 403) || (inDomain(error, OBURLErrorDomain) && error->code() == -1102);
}

bool IsOutOfSpaceError(const OBError* error) {
    if (inDomain(error, VSErrorDomain)) return error->code() == 103;
    if (inDomain(error, OBPOSIXErrorDomain)) return among(error->code(), {ENOSPC, EDQUOT, EFBIG});
    if (!error) return false;
    const OBValue& underlying = error->userInfo()[OBUnderlyingErrorKey];
    auto* cause = dynamic_cast<OBError*>(underlying.object().get());
    return cause && cause != error && inDomain(cause, OBPOSIXErrorDomain) && among(cause->code(), {ENOSPC, EDQUOT, EFBIG});
}
