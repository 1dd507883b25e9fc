/*
 * Makes the framework's errors and translates between its codes, errno values and errors of other
 * domains. The makers all end in errorWithCode, and the POSIX form also stores the raw errno as an
 * underlying error. Going back to an errno therefore looks down the chain of underlying errors
 * first and uses the code table only when that finds nothing.
 */
#include "platform/frameworks/rekeep/RKError.h"

#include "platform/core/OBRuntime.h"

#include <cerrno>

namespace {

// Not the inverse of codeForErrno: EPERM becomes the permission code there, which comes back as
// EACCES here, while the device locked code gives EPERM.
int errnoForCode(int64_t code) {
    switch (code) {
        case RKErrorCodeExists: return EEXIST;
        case RKErrorCodeNotFound: return ENOENT;
        case RKErrorCodeNotADirectory: return ENOTDIR;
        case RKErrorCodeIsADirectory: return EISDIR;
        case RKErrorCodePermissionDenied: return EACCES;
        case RKErrorCodeFileModified: return EAGAIN;
        case RKErrorCodeInvalidArgument: return EINVAL;
        case RKErrorCodeNoSpace: return ENOSPC;
        case RKErrorCodeDeviceLocked: return EPERM;
        default: return EIO;
    }
}

// Reads the error without a null check, so callers must rule out null first.
bool isMissingFileError(const OBError* error) {
    if (error->domain() == OBPOSIXErrorDomain) return error->code() == ENOENT;
    if (error->domain() == OBCocoaErrorDomain)
        return error->code() == OBFileNoSuchFileError || error->code() == OBFileReadNoSuchFileError;
    return false;
}

}  // namespace

Ref<OBError> RKError::errorWithCode(int64_t code, std::string description, Ref<OBError> underlying,
                                    std::string_view path) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), OBValue(std::move(description)));
    if (!path.empty()) info.set(std::string(OBFilePathErrorKey), OBValue(path));
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(std::move(underlying)));
    return OBError::make(std::string(RKErrorDomain), code, std::move(info));
}

Ref<OBError> RKError::posixErrorWithErrno(int errnoValue, std::string description, std::string_view path) {
    // Keeping the raw errno underneath preserves what the code loses. EDQUOT is stored under the
    // no space code, which alone would turn back into ENOSPC, but errnoForError still finds
    // EDQUOT.
    return errorWithCode(codeForErrno(errnoValue), std::move(description), OBError::posix(errnoValue, path), path);
}

std::string RKError::descriptionForError(const OBError* error) {
    if (!error) return "(null)";
    std::string text = error->localizedDescription();
    // Recurses down the chain, so three nested errors read as A (B (C)). Line breaks are replaced
    // afterwards, one space for each character.
    if (Ref<OBError> under = error->underlyingError()) text += " (" + descriptionForError(under.get()) + ")";
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int RKError::errnoForError(const OBError* error) {
    if (!error) return EIO;
    // Starts with the error itself, and the first POSIX error with a positive code wins, even over
    // a framework code further out.
    for (Ref<OBError> e(const_cast<OBError*>(error)); e; e = e->underlyingError())
        if (e->domain() == OBPOSIXErrorDomain && e->code() > 0) return int(e->code());
    if (error->domain() == RKErrorDomain) return errnoForCode(error->code());
    // A POSIX ENOENT has already returned from the loop, so only the Cocoa missing file codes can
    // still match.
    if (isMissingFileError(error)) return ENOENT;
    return EIO;
}

bool RKError::isError_withCode(const OBError* error, int64_t code) {
    return error && error->domain() == RKErrorDomain && error->code() == code;
}

bool RKError::isError_withCodes(const OBError* error, std::initializer_list<int64_t> codes) {
    for (int64_t code : codes) {
        // A 0 ends the list early: with 4, 0, 5 only 4 is tested.
        if (code == 0) break;
        if (isError_withCode(error, code)) return true;
    }
    return false;
}

int64_t RKError::codeForOBError(const OBError* error) {
    if (!error) return RKErrorCodeGeneral;
    if (isMissingFileError(error)) return RKErrorCodeNotFound;
    // Looks one level down and no further, unlike errnoForError. A framework error gets no special
    // treatment: code 9 with nothing underneath comes out as 1.
    Ref<OBError> under = error->underlyingError();
    if (under && under->domain() == OBPOSIXErrorDomain) {
        if (under->code() == ENOENT) return RKErrorCodeNotFound;
        if (under->code() == ENOTDIR) return RKErrorCodeNotADirectory;
    }
    if (error->domain() == OBPOSIXErrorDomain && error->code() == ENOTDIR) return RKErrorCodeNotADirectory;
    return RKErrorCodeGeneral;
}

int64_t RKError::codeForErrno(int errnoValue) {
    switch (errnoValue) {
        case EEXIST: return RKErrorCodeExists;
        case ENOENT: return RKErrorCodeNotFound;
        case ENOTDIR: return RKErrorCodeNotADirectory;
        case EISDIR: return RKErrorCodeIsADirectory;
        case EACCES: case EPERM: return RKErrorCodePermissionDenied;
        case EINVAL: return RKErrorCodeInvalidArgument;
        case ENOSPC: case EDQUOT: return RKErrorCodeNoSpace;
        default: return RKErrorCodeIO;
    }
}

OB_REGISTERS(RKError);

void RKError::obRegister(OBRegistry& r) {
    // The makers return OBError objects, so no RKError instance is created here.
    r.def<RKError, OBObject>("RKError").factory(nullptr);
}
