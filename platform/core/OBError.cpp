/*
 * Builds error objects and turns them into text. The factories gather a user info dictionary and
 * end in the first make(); fileError() also nests a posix() error, which underlyingError() reads
 * back. The text methods look up the description in that dictionary.
 */
#include "platform/core/OBError.h"

#include "platform/core/OBRuntime.h"

#include <cerrno>
#include <cstring>

Ref<OBError> OBError::make(std::string domain, int64_t code, OBDictionary userInfo) {
    return adopt(new OBError(std::move(domain), code, std::move(userInfo)));
}

// An empty description is not stored, so localizedDescription() falls back to its general
// sentence.
Ref<OBError> OBError::make(std::string domain, int64_t code, std::string_view description) {
    OBDictionary info;
    if (!description.empty()) info.set(std::string(OBLocalizedDescriptionKey), OBValue(description));
    return make(std::move(domain), code, std::move(info));
}

Ref<OBError> OBError::posix(int errnoValue, std::string_view path) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), OBValue(std::strerror(errnoValue)));
    if (!path.empty()) info.set(std::string(OBFilePathErrorKey), OBValue(path));
    return make(std::string(OBPOSIXErrorDomain), errnoValue, std::move(info));
}

namespace {

// "/tmp/a.txt" gives "a.txt"; a path without a slash is returned whole, and one ending in a slash
// gives an empty name.
std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int64_t readErrorCode(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return OBFileReadNoSuchFileError;
        case EACCES: case EPERM: return OBFileReadNoPermissionError;
        default: return OBFileReadUnknownError;
    }
}

// The same errno can map differently from reading: ENOENT gives 4 here but 260 in readErrorCode.
// An exceeded quota (EDQUOT) counts as out of space.
int64_t writeErrorCode(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return OBFileNoSuchFileError;
        case EACCES: case EPERM: return OBFileWriteNoPermissionError;
        case EEXIST: return OBFileWriteFileExistsError;
        case ENOSPC: case EDQUOT: return OBFileWriteOutOfSpaceError;
        case EROFS: return OBFileWriteVolumeReadOnlyError;
        default: return OBFileWriteUnknownError;
    }
}

}  // namespace

// For ENOENT on "/tmp/a.txt" while reading, the code is 260 and the description starts: The file
// "a.txt" couldn't be opened. The message shows only the file name; the full path is kept under
// OBFilePathErrorKey.
Ref<OBError> OBError::fileError(int err, const std::string& path, bool writing) {
    std::string what = writing ? "couldn't be saved" : "couldn't be opened";
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey),
             OBValue("The file \"" + fileName(path) + "\" " + what + ": " + std::strerror(err) + "."));
    info.set(std::string(OBFilePathErrorKey), OBValue(path));
    info.set(std::string(OBUnderlyingErrorKey), OBValue(posix(err, path)));
    return make(std::string(OBCocoaErrorDomain), writing ? writeErrorCode(err) : readErrorCode(err), std::move(info));
}

// A description that is missing, empty or not a string gives the general sentence, for example
// "(OBPOSIXErrorDomain error 2.)" at its end.
std::string OBError::localizedDescription() const {
    const OBValue& d = _userInfo[OBLocalizedDescriptionKey];
    if (d.isString() && !d.string().empty()) return d.string();
    return "The operation couldn't be completed. (" + _domain + " error " + std::to_string(_code) + ".)";
}

Ref<OBError> OBError::underlyingError() const { return _userInfo[OBUnderlyingErrorKey].objectAs<OBError>(); }

// Has no fallback sentence: without a string description the quoted part is left out. With one,
// the text is also part of the user info printed after it.
std::string OBError::description() const {
    std::string out = "Error Domain=" + _domain + " Code=" + std::to_string(_code);
    const OBValue& d = _userInfo[OBLocalizedDescriptionKey];
    if (d.isString()) out += " \"" + d.string() + "\"";
    if (!_userInfo.empty()) out += " UserInfo=" + OBValue(_userInfo).description();
    return out;
}

// The cast yields null for a null pointer or an unrelated class, so both compare unequal. Fields
// added by a subclass are not compared here.
bool OBError::isEqual(const OBObject* other) const {
    auto* e = dynamic_cast<const OBError*>(other);
    return e && e->_domain == _domain && e->_code == _code && e->_userInfo == _userInfo;
}

OB_REGISTERS(OBError);

void OBError::obRegister(OBRegistry& r) {
    r.def<OBError, OBObject>("OBError")
        .exposed("domain", &OBError::domain)
        .exposed("code", &OBError::code)
        .exposed("userInfo", &OBError::userInfo)
        .exposed("localizedDescription", &OBError::localizedDescription)
        .factory({});
}
