#include "vendord/downloads/pipeline/DownloadTransferErrors.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

Ref<OBError> error(std::string_view domain, int64_t code, OBDictionary info = {}) { return OBError::make(std::string(domain), code, std::move(info)); }

OBDictionary status(int64_t code) { return OBDictionary{{std::string(VSErrorHTTPStatusCodeKey), code}}; }

}  // namespace

TEST(DownloadTransferErrors, EachClassAnswersByDomainCodeAndStatus) {
    OBDictionary underOSStatus{{std::string(OBUnderlyingErrorKey), OBValue(error(OBOSStatusErrorDomain, -12540))}};
    struct Case {
        const char* name;
        Ref<OBError> error;
        bool localCache, failingStatus, fallBack, discard, invalidates;
    };
    const std::vector<Case> cases = {
        {"URL -1009 without a status", error(OBURLErrorDomain, -1009), false, false, false, false, true},
        {"URL -1009 with 503", error(OBURLErrorDomain, -1009, status(503)), true, true, false, false, true},
        {"URL -1009 with 399", error(OBURLErrorDomain, -1009, status(399)), false, false, false, false, true},
        {"URL -1102", error(OBURLErrorDomain, -1102), true, false, false, false, true},
        {"URL -1001 time-out", error(OBURLErrorDomain, -1001), true, false, false, false, true},
        {"store-services 133 whatever its information", error(VSErrorDomain, 133, status(200)), true, false, false, false, true},
        {"store-services 8", error(VSErrorDomain, 8), true, false, false, false, true},
        {"store-services 3 with 403", error(VSErrorDomain, 3, status(403)), true, true, false, false, true},
        {"store-services 115 keeps the asset", error(VSErrorDomain, 115), false, false, false, false, false},
        {"another domain's 115", error(OBPOSIXErrorDomain, 115), false, false, false, false, true},
        {"another domain with a status", error(OBPOSIXErrorDomain, 5, status(500)), false, true, false, false, true},
        {"media -11900", error(DownloadTransferMediaErrorDomain, -11900), false, false, false, true, true},
        {"media -11903", error(DownloadTransferMediaErrorDomain, -11903), true, false, false, true, true},
        {"media -11828", error(DownloadTransferMediaErrorDomain, -11828), false, false, true, false, true},
        {"media -11850", error(DownloadTransferMediaErrorDomain, -11850), false, false, true, false, true},
        {"media error over an OS status -12540", error(DownloadTransferMediaErrorDomain, -11800, underOSStatus), false, false, false, true, true},
        {"a status that is no number", error(OBURLErrorDomain, -1, OBDictionary{{std::string(VSErrorHTTPStatusCodeKey), "500"}}), false, false, false,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsLocalCacheFailureError(c.error.get()), c.localCache);
        EXPECT_EQ(ErrorHasFailingHTTPStatus(c.error.get()), c.failingStatus);
        EXPECT_EQ(ShouldFallBackToFileDownload(c.error.get()), c.fallBack);
        EXPECT_EQ(ShouldDiscardPartialFileForError(c.error.get()), c.discard);
        EXPECT_EQ(ErrorInvalidatesDownloadedAsset(c.error.get()), c.invalidates);
    }
    EXPECT_FALSE(IsLocalCacheFailureError(nullptr));
}

TEST(DownloadTransferErrors, NoRoomIsAPOSIXSpaceErrorItselfOrUnderneathOrTheStoresSpaceError) {
    auto under = [](Ref<OBError> cause) { return OBDictionary{{std::string(OBUnderlyingErrorKey), OBValue(cause)}}; };
    struct Case {
        const char* name;
        Ref<OBError> error;
        bool noRoom;
    };
    const Case cases[] = {
        {"no space", OBError::posix(ENOSPC, "/x"), true},
        {"over the quota", OBError::posix(EDQUOT), true},
        {"past the file size limit", OBError::posix(EFBIG), true},
        {"the store framework's space error", error(VSErrorDomain, 103), true},
        {"the extractor's failed write over no space", error("FPExtractorErrorDomain", 7, under(OBError::posix(ENOSPC))), true},
        {"another write error", OBError::posix(EIO), false},
        {"another error over another POSIX error", error("FPExtractorErrorDomain", 7, under(OBError::posix(EACCES))), false},
        {"a space code of another domain", error(OBURLErrorDomain, ENOSPC), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOutOfSpaceError(c.error.get()), c.noRoom) << c.name;
    EXPECT_FALSE(IsOutOfSpaceError(nullptr));
}
