#pragma once
// The backup framework's errors: domain "RKErrorDomain" with the framework's
// codes, made with a formatted message and, where given, the path and the
// error underneath. POSIX forms take the current errno.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBStringFormat.h"

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view RKErrorDomain = "RKErrorDomain";

// The codes the framework and its callers make and test.
enum RKErrorCode : int64_t {
    RKErrorCodeGeneral = 1,
    RKErrorCodeMultipleItems = 2,       // several items of one drive request failed
    RKErrorCodeExists = 3,
    RKErrorCodeNotFound = 4,
    RKErrorCodeNotADirectory = 5,
    RKErrorCodeIsADirectory = 6,
    RKErrorCodePermissionDenied = 7,
    RKErrorCodeFileModified = 9,
    RKErrorCodeSerialization = 10,
    RKErrorCodeMalformed = 11,
    RKErrorCodeTruncated = 12,
    RKErrorCodeDatabaseLocked = 13,
    RKErrorCodeSQLite = 16,
    RKErrorCodeInvalidArgument = 21,
    RKErrorCodeBackupDisabled = 22,
    RKErrorCodeIO = 100,
    RKErrorCodeDeviceRead = 101,
    RKErrorCodeDeviceWrite = 102,
    RKErrorCodeDriveRead = 103,
    RKErrorCodeDriveWrite = 104,
    RKErrorCodeNoSpace = 105,
    RKErrorCodeScanCancelled = 202,
    RKErrorCodeUnsupportedVersion = 203,
    RKErrorCodeBackupMissing = 204,
    RKErrorCodeCorrupt = 205,
    RKErrorCodeWrongPassword = 207,
    RKErrorCodeDeviceLocked = 208,
    RKErrorCodeRestoreForbidden = 211,
    RKErrorCodeSetupNotFinished = 212,
};

class RKError : public OBObject {
public:
    // The one maker the forms below share: code, message, and optionally the error
    // underneath and the path.
    static Ref<OBError> errorWithCode(int64_t code, std::string description, Ref<OBError> underlying = nullptr,
                                      std::string_view path = {});

    template <class... A>
    static Ref<OBError> errorWithCode_format(int64_t code, std::string_view format, const A&... args) {
        return errorWithCode(code, obStringWithFormat(format, args...));
    }
    template <class... A>
    static Ref<OBError> errorWithCode_path_format(int64_t code, std::string_view path, std::string_view format,
                                                  const A&... args) {
        return errorWithCode(code, obStringWithFormat(format, args...), nullptr, path);
    }
    template <class... A>
    static Ref<OBError> errorWithCode_error_format(int64_t code, Ref<OBError> underlying, std::string_view format,
                                                   const A&... args) {
        return errorWithCode(code, obStringWithFormat(format, args...), std::move(underlying));
    }
    template <class... A>
    static Ref<OBError> errorWithCode_error_path_format(int64_t code, Ref<OBError> underlying, std::string_view path,
                                                        std::string_view format, const A&... args) {
        return errorWithCode(code, obStringWithFormat(format, args...), std::move(underlying), path);
    }

    // From errno as it stands on entry: the code that errno means here, the message,
    // and the POSIX error underneath (which errnoForError gives back).
    static Ref<OBError> posixErrorWithErrno(int errnoValue, std::string description, std::string_view path = {});
    template <class... A>
    static Ref<OBError> posixErrorWithFormat(std::string_view format, const A&... args) {
        int saved = errno;
        return posixErrorWithErrno(saved, obStringWithFormat(format, args...));
    }
    template <class... A>
    static Ref<OBError> posixErrorWithPath_format(std::string_view path, std::string_view format, const A&... args) {
        int saved = errno;
        return posixErrorWithErrno(saved, obStringWithFormat(format, args...), path);
    }

    // One line: the message, then what lies underneath in parentheses.
    static std::string descriptionForError(const OBError* error);
    // The errno that stands for the error: a POSIX error underneath, else the code's.
    static int errnoForError(const OBError* error);
    static bool isError_withCode(const OBError* error, int64_t code);
    // Codes of RKErrorDomain; the list may end with a 0, as the platform's does.
    static bool isError_withCodes(const OBError* error, std::initializer_list<int64_t> codes);
    // The framework's code for a file-system error of another domain: 4 for a
    // missing item, 5 for a path through something that is not a folder, else 1.
    static int64_t codeForOBError(const OBError* error);
    static int64_t codeForErrno(int errnoValue);

    static void obRegister(OBRegistry&);

private:
    RKError() = default;
};
