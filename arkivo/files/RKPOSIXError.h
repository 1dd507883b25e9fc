#pragma once
// Errors of the backup framework made from a failed system call: the code
// given (or the one errno means), the message, the path when there is one, and
// the POSIX error underneath.

#include "platform/frameworks/rekeep/RKError.h"

#include <cerrno>
#include <string_view>

inline Ref<OBError> RKPOSIXErrorWithCode(int64_t code, int errnoValue, std::string_view path, std::string_view text) {
    return RKError::errorWithCode(code, std::string(text), OBError::posix(errnoValue, path), path);
}

inline Ref<OBError> RKPOSIXError(int errnoValue, std::string_view path, std::string_view text) {
    return RKError::posixErrorWithErrno(errnoValue, std::string(text), path);
}
