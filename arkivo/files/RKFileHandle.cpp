#include "arkivo/files/RKFileHandle.h"

#include "arkivo/files/RKPOSIXError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(RKFileHandle);

namespace {
constexpr size_t kCopyBuffer = 4096;

// Opens the device file's last component without following a link anywhere on its way.
int openDeviceFile(const std::string& path, int flags, mode_t mode) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(path, &base, &name)) return -1;
    int fd = ::openat(base, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    int saved = errno;
    ::close(base);
    errno = saved;
    return fd;
}
}  // namespace

void RKFileHandle::unrecognized(const char* selector) const { obdetail::unrecognizedSelector(this, obSel(selector)); }

std::string RKFileHandle::path() const { unrecognized("path"); }
int RKFileHandle::fd() const { return -1; }
std::optional<OBData> RKFileHandle::encryptionKeyWithError(Ref<OBError>*) { return std::nullopt; }
bool RKFileHandle::validateEncryptionKey_error(const OBData&, Ref<OBError>*) { unrecognized("validateEncryptionKey:error:"); }
bool RKFileHandle::statWithBuffer_error(struct stat*, Ref<OBError>*) { unrecognized("statWithBuffer:error:"); }
int64_t RKFileHandle::readWithBytes_length_error(void*, uint64_t, Ref<OBError>*) {
    unrecognized("readWithBytes:length:error:");
}
int64_t RKFileHandle::writeWithBytes_length_error(const void*, uint64_t, Ref<OBError>*) {
    unrecognized("writeWithBytes:length:error:");
}
bool RKFileHandle::closeWithError(Ref<OBError>*) { unrecognized("closeWithError:"); }

bool RKFileHandle::readFromPath_error(const std::string& path, Ref<OBError>* outError) {
    int fd = openDeviceFile(path, O_RDONLY, 0);
    if (fd < 0) return obSetError(outError, RKPOSIXError(errno, path, "open error"));
    uint8_t buffer[kCopyBuffer];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Ref<OBError> error = RKPOSIXError(errno, path, "read error");
            ::close(fd);
            return obSetError(outError, error);
        }
        if (n == 0) break;
        // A handle may take less than it is offered (an encrypted restore keeps whole
        // blocks): the rest is offered again, as a caller of write(2) would.
        for (ssize_t done = 0; done < n;) {
            int64_t taken = writeWithBytes_length_error(buffer + done, uint64_t(n - done), outError);
            if (taken < 0) {
                ::close(fd);
                return false;
            }
            done += ssize_t(taken);
        }
    }
    ::close(fd);
    return true;
}

bool RKFileHandle::writeToPath_error(const std::string& path, Ref<OBError>* outError) {
    int fd = openDeviceFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return obSetError(outError, RKPOSIXError(errno, path, "open error"));
    uint8_t buffer[kCopyBuffer];
    for (;;) {
        int64_t n = readWithBytes_length_error(buffer, sizeof buffer, outError);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        for (int64_t done = 0; done < n;) {
            ssize_t written = ::write(fd, buffer + done, size_t(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) {
                Ref<OBError> error = RKPOSIXError(errno, path, "write error");
                ::close(fd);
                return obSetError(outError, error);
            }
            done += written;
        }
    }
    ::close(fd);
    return true;
}

void RKFileHandle::obRegister(OBRegistry& r) {
    r.def<RKFileHandle, OBObject>("RKFileHandle")
        .factory({})
        .property("path", &RKFileHandle::path)
        .property("fd", &RKFileHandle::fd)
        // What every concrete handle answers; the base raises as an unknown selector does.
        .exposed("validateEncryptionKey:error:", &RKFileHandle::validateEncryptionKey_error)
        .exposed("statWithBuffer:error:", &RKFileHandle::statWithBuffer_error)
        .exposed("readWithBytes:length:error:", &RKFileHandle::readWithBytes_length_error)
        .exposed("writeWithBytes:length:error:", &RKFileHandle::writeWithBytes_length_error)
        .exposed("closeWithError:", &RKFileHandle::closeWithError);
    r.protocol("RKFileHandleFactory").required<Ref<RKFileHandle>(const std::string&, int, uint16_t, Ref<OBError>*)>(
        "fileHandleWithPath:flags:mode:error:");
}
