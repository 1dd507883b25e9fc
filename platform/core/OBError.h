#pragma once
// Errors: a domain, a code and user info with the standard keys. An operation
// that can fail takes `Ref<OBError>* outError`, null when the caller does not
// want the error, and fills it through obSetError.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view OBLocalizedDescriptionKey = "OBLocalizedDescription";
inline constexpr std::string_view OBLocalizedFailureReasonErrorKey = "OBLocalizedFailureReason";
inline constexpr std::string_view OBLocalizedRecoverySuggestionErrorKey = "OBLocalizedRecoverySuggestion";
inline constexpr std::string_view OBUnderlyingErrorKey = "OBUnderlyingError";
inline constexpr std::string_view OBFilePathErrorKey = "OBFilePath";
inline constexpr std::string_view OBURLErrorKey = "OBURL";
inline constexpr std::string_view OBDebugDescriptionErrorKey = "OBDebugDescription";

// The platform's own error domains.
inline constexpr std::string_view OBCocoaErrorDomain = "OBCocoaErrorDomain";
inline constexpr std::string_view OBPOSIXErrorDomain = "OBPOSIXErrorDomain";
inline constexpr std::string_view OBURLErrorDomain = "OBURLErrorDomain";

// Codes of OBCocoaErrorDomain: files, bundle modules, property lists and archives.
inline constexpr int64_t OBFileNoSuchFileError = 4;
inline constexpr int64_t OBFileReadUnknownError = 256;
inline constexpr int64_t OBFileReadNoPermissionError = 257;
inline constexpr int64_t OBFileReadNoSuchFileError = 260;
inline constexpr int64_t OBFileWriteUnknownError = 512;
inline constexpr int64_t OBFileWriteNoPermissionError = 513;
inline constexpr int64_t OBFileWriteFileExistsError = 516;
inline constexpr int64_t OBFileWriteOutOfSpaceError = 640;
inline constexpr int64_t OBFileWriteVolumeReadOnlyError = 642;
inline constexpr int64_t OBExecutableLoadError = 3587;
inline constexpr int64_t OBPropertyListReadCorruptError = 3840;
inline constexpr int64_t OBPropertyListReadUnknownVersionError = 3841;
inline constexpr int64_t OBPropertyListWriteInvalidError = 3852;
inline constexpr int64_t OBCoderReadCorruptError = 4864;
inline constexpr int64_t OBCoderValueNotFoundError = 4865;
inline constexpr int64_t OBCoderInvalidValueError = 4866;

class OBError : public OBObject {
public:
    static Ref<OBError> make(std::string domain, int64_t code, OBDictionary userInfo = {});
    // The common case: a domain, a code and a description.
    static Ref<OBError> make(std::string domain, int64_t code, std::string_view description);
    // An error of the POSIX domain from errno, with the path when given.
    static Ref<OBError> posix(int errnoValue, std::string_view path = {});
    // A file operation's error as the platform reports it: OBCocoaErrorDomain with the
    // file code for errno, the path, and the POSIX error underneath.
    static Ref<OBError> fileError(int errnoValue, const std::string& path, bool writing);

    const std::string& domain() const noexcept { return _domain; }
    int64_t code() const noexcept { return _code; }
    const OBDictionary& userInfo() const noexcept { return _userInfo; }
    // The description in the user info, else "The operation couldn't be completed. (domain error code.)".
    std::string localizedDescription() const;
    Ref<OBError> underlyingError() const;

    std::string description() const override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

protected:
    // For error classes that add fields of their own.
    OBError(std::string domain, int64_t code, OBDictionary userInfo)
        : _domain(std::move(domain)), _code(code), _userInfo(std::move(userInfo)) {}

private:

    std::string _domain;
    int64_t _code;
    OBDictionary _userInfo;
};

// Fills *outError when the caller asked for it; answers false so callers can `return obSetError(…)`.
inline bool obSetError(Ref<OBError>* outError, Ref<OBError> error) {
    if (outError) *outError = std::move(error);
    return false;
}
