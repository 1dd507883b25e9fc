#include "platform/frameworks/tradewell/VSError.h"

#include "platform/net/OBURLError.h"

#include <cerrno>
#include <initializer_list>

namespace {

constexpr int kMaxUnderlyingDepth = 8;  // errors chained deeper are not looked through

bool isOneOf(int64_t code, std::initializer_list<int64_t> codes) {
    for (int64_t c : codes)
        if (c == code) return true;
    return false;
}

bool isNetworkError(const OBError* error, int depth) {
    if (!error || depth > kMaxUnderlyingDepth) return false;
    if (error->domain() == OBURLErrorDomain &&
        isOneOf(error->code(), {OBURLErrorTimedOut, OBURLErrorCannotFindHost, OBURLErrorCannotConnectToHost,
                                OBURLErrorNetworkConnectionLost, OBURLErrorDNSLookupFailed, OBURLErrorNotConnectedToInternet,
                                OBURLErrorResourceUnavailable, OBURLErrorSecureConnectionFailed}))
        return true;
    if (error->domain() == OBPOSIXErrorDomain &&
        isOneOf(error->code(), {ENETDOWN, ENETUNREACH, ENETRESET, ECONNABORTED, ECONNRESET, ETIMEDOUT, ECONNREFUSED,
                                EHOSTDOWN, EHOSTUNREACH, ENOTCONN}))
        return true;
    const OBValue* underlying = error->userInfo().find(OBUnderlyingErrorKey);
    return underlying && isNetworkError(underlying->objectAs<OBError>().get(), depth + 1);
}

}  // namespace

Ref<OBError> VSError(int64_t code, std::string_view description) {
    if (description.empty()) return OBError::make(std::string(VSErrorDomain), code);
    return OBError::make(std::string(VSErrorDomain), code, description);
}

bool VSErrorIsNetworkError(const OBError* error) { return isNetworkError(error, 0); }

Ref<OBError> VSErrorBySettingUserInfoValue(const OBError* error, std::string_view key, OBValue value) {
    OBDictionary info = error->userInfo();
    info.set(std::string(key), std::move(value));
    return OBError::make(error->domain(), error->code(), std::move(info));
}
