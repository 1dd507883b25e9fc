#include "arkivo/files/RKFileHandle.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kChunk = 4096;

bool failWithClose(int fd, Ref<OBError>* outError, Ref<OBError> error) {
    ::close(fd);
    return obSetError(outError, std::move(error));
}

}  // namespace

void RKFileHandle::unrecognized(const char* selector) const { obdetail::unrecognizedSelector(this, obSel(selector)); }

std::string RKFileHandle::path() const { unrecognized("path"); }
int RKFileHandle::fd() const { unrecognized("fd"); }
std::optional<OBData> RKFileHandle::encryptionKeyWithError(Ref<OBError>*) { return std::nullopt; }
bool RKFileHandle::validateEncryptionKey_error(const OBData&, Ref<OBError>*) {
    unrecognized("validateEncryptionKey:error:");
}
bool RKFileHandle::statWithBuffer_error(struct stat*, Ref<OBError>*) { unrecognized("statWithBuffer:error:"); }
int64_t RKFileHandle::readWithBytes_length_error(void*, uint64_t, Ref<OBError>*) {
    unrecognized("readWithBytes:length:error:");
}
int64_t RKFileHandle::writeWithBytes_length_error(const void*, uint64_t, Ref<OBError>*) {
    unrecognized("writeWithBytes:length:error:");
}
bool RKFileHandle::closeWithError(Ref<OBError>*) { unrecognized("closeWithError:"); }

bool RKFileHandle::readFromPath_error(const std::string& path, Ref<OBError>* outError) {
    int fd = ::open(OBDeviceRoot::hostPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return obSetError(outError, RKError::posixErrorWithPath_format(path, "open error"));
    uint8_t buffer[kChunk];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWithClose(fd, outError, RKError::posixErrorWithPath_format(path, "read error"));
        }
        Ref<OBError> error;
        if (writeWithBytes_length_error(buffer, uint64_t(n), &error) < 0) return failWithClose(fd, outError, error);
    }
    ::close(fd);
    return true;
}

bool RKFileHandle::writeToPath_error(const std::string& path, Ref<OBError>* outError) {
    int fd = ::open(OBDeviceRoot::hostPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return obSetError(outError, RKError::posixErrorWithPath_format(path, "open error"));
    uint8_t buffer[kChunk];
    for (;;) {
        Ref<OBError> error;
        int64_t n = readWithBytes_length_error(buffer, sizeof buffer, &error);
        if (n == 0) break;
        if (n < 0) return failWithClose(fd, outError, error);
        for (int64_t done = 0; done < n;) {
            ssize_t w = ::write(fd, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return failWithClose(fd, outError, RKError::posixErrorWithPath_format(path, "write error"));
            done += w;
        }
    }
    ::close(fd);
    return true;
}

OB_REGISTERS(RKFileHandle);

void RKFileHandle::obRegister(OBRegistry& r) {
    r.def<RKFileHandle, OBObject>("RKFileHandle").factory(nullptr);
    r.protocol("RKFileHandleFactory");
}
