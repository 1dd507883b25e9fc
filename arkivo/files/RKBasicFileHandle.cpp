#include "arkivo/files/RKBasicFileHandle.h"

#include "arkivo/files/RKPOSIXError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(RKBasicFileHandle);

RKBasicFileHandle::RKBasicFileHandle(std::string path, int fd) : _path(std::move(path)), _fd(fd) {
    RK_LOG_DEBUG("RKBasicFileHandle", "-[RKBasicFileHandle initWithPath:fd:]", "Opened file at %@", _path);
}

Ref<RKBasicFileHandle> RKBasicFileHandle::make(std::string path, int fd) {
    return adopt(new RKBasicFileHandle(std::move(path), fd));
}

Ref<RKBasicFileHandle> RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(const std::string& path, int flags,
                                                                                   uint16_t mode,
                                                                                   Ref<OBError>* outError) {
    int base = -1;
    std::string name;
    int fd = -1;
    if (splitIntoBase_andRelativePath(path, &base, &name)) {
        fd = ::openat(base, name.c_str(), flags | O_CLOEXEC, mode_t(mode));
        int saved = errno;
        ::close(base);
        errno = saved;
    }
    if (fd < 0) {
        obSetError(outError, RKPOSIXError(errno, path, "open error"));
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
    return obSetError(outError, RKPOSIXError(errno, {}, "fstat error"));
}

int64_t RKBasicFileHandle::readWithBytes_length_error(void* bytes, uint64_t length, Ref<OBError>* outError) {
    ssize_t n;
    do {
        n = ::read(_fd, bytes, size_t(length));
    } while (n < 0 && errno == EINTR);
    if (n < 0) obSetError(outError, RKPOSIXError(errno, {}, "read error"));
    return n;
}

int64_t RKBasicFileHandle::writeWithBytes_length_error(const void* bytes, uint64_t length, Ref<OBError>* outError) {
    ssize_t n;
    do {
        n = ::write(_fd, bytes, size_t(length));
    } while (n < 0 && errno == EINTR);
    if (n < 0) obSetError(outError, RKPOSIXError(errno, {}, "write error"));
    return n;
}

bool RKBasicFileHandle::closeWithError(Ref<OBError>* outError) {
    int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0) return obSetError(outError, RKPOSIXError(errno, {}, "close error"));
    RK_LOG_DEBUG("RKBasicFileHandle", "-[RKBasicFileHandle closeWithError:]", "Closed file at %@", _path);
    return true;
}

void RKBasicFileHandle::obRegister(OBRegistry& r) { r.def<RKBasicFileHandle, RKFileHandle>("RKBasicFileHandle").factory({}); }
