#include "arkivo/files/RKBasicFileHandle.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <fcntl.h>
#include <unistd.h>

RKBasicFileHandle::RKBasicFileHandle(std::string path, int fd) : _path(std::move(path)), _fd(fd) {
    RK_LOG_DEBUG("RKBasicFileHandle", "-[RKBasicFileHandle initWithPath:fd:]", "Opened file at %@", _path);
}

Ref<RKBasicFileHandle> RKBasicFileHandle::make(std::string path, int fd) {
    return adopt(new RKBasicFileHandle(std::move(path), fd));
}

Ref<RKBasicFileHandle> RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                                   uint16_t mode, Ref<OBError>* outError) {
    int fd = ::open(OBDeviceRoot::hostPath(path).c_str(), flags | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        obSetError(outError, RKError::posixErrorWithPath_format(path, "open error"));
        return nullptr;
    }
    return make(path, fd);
}

std::optional<OBData> RKBasicFileHandle::encryptionKeyWithError(Ref<OBError>* outError) {
    obSetError(outError, RKError::errorWithCode_format(RKErrorCodeNotFound, "File has no encryption key"));
    return std::nullopt;
}

bool RKBasicFileHandle::statWithBuffer_error(struct stat* buffer, Ref<OBError>* outError) {
    if (::fstat(_fd, buffer) == 0) return true;
    return obSetError(outError, RKError::posixErrorWithFormat("fstat error"));
}

int64_t RKBasicFileHandle::readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) {
    ssize_t n = ::read(_fd, bytes, size_t(length));
    if (n < 0) obSetError(outError, RKError::posixErrorWithFormat("read error"));
    return n;
}

int64_t RKBasicFileHandle::writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) {
    ssize_t n = ::write(_fd, bytes, size_t(length));
    if (n < 0) obSetError(outError, RKError::posixErrorWithFormat("write error"));
    return n;
}

bool RKBasicFileHandle::closeWithError(Ref<OBError>* outError) {
    if (::close(_fd) != 0) return obSetError(outError, RKError::posixErrorWithFormat("close error"));
    RK_LOG_DEBUG("RKBasicFileHandle", "-[RKBasicFileHandle closeWithError:]", "Closed file at %@", _path);
    return true;
}

OB_REGISTERS(RKBasicFileHandle);

void RKBasicFileHandle::obRegister(OBRegistry& r) {
    r.def<RKBasicFileHandle, RKFileHandle>("RKBasicFileHandle").factory(nullptr);
}
