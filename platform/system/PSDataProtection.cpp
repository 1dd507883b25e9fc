#include "platform/system/PSDataProtection.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/PSLockState.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::atomic<bool> gRecordsOnly{false};

bool noAttributes(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

bool deniedWhileLocked(int protectionClass) {
    return (protectionClass == 1 || protectionClass == 2) && PSLockState::current() == PSDeviceLockStateLocked;
}

std::string recordFolder() { return OBDeviceRoot::hostPath("/var/db/dataprotection"); }

// A record names the file by device and inode and keeps its birth time, so a
// new file that reuses the inode of a removed one does not inherit its class.
struct Identity {
    std::string name;
    long long birth = 0;
};

bool identify(int fd, Identity* out) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return false;
    out->name = std::to_string((unsigned long long)sx.stx_dev_major) + "." +
                std::to_string((unsigned long long)sx.stx_dev_minor) + "-" + std::to_string((unsigned long long)sx.stx_ino);
    out->birth = (sx.stx_mask & STATX_BTIME) ? (long long)sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec : 0;
    return true;
}

int parseClass(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && value >= 0 ? value : 0;
}

int recordedClass(int fd) {
    Identity id;
    if (!identify(fd, &id)) return -1;
    FILE* f = std::fopen((recordFolder() + "/" + id.name).c_str(), "re");
    if (!f) return 0;
    int cls = 0;
    long long birth = -1;
    int fields = std::fscanf(f, "%d %lld", &cls, &birth);
    std::fclose(f);
    return fields == 2 && birth == id.birth && cls > 0 ? cls : 0;
}

int recordClass(int fd, int protectionClass) {
    Identity id;
    if (!identify(fd, &id)) return -1;
    std::string folder = recordFolder();
    std::string path = folder + "/" + id.name;
    if (protectionClass == 0) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
        return 0;
    }
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true)) return -1;
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "we");
    if (!f) return -1;
    bool ok = std::fprintf(f, "%d %lld\n", protectionClass, id.birth) > 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
        return -1;
    }
    return 0;
}

}  // namespace

int PSDataProtection::getClass(int fd) {
    if (!gRecordsOnly.load()) {
        char buffer[16];
        ssize_t n = fgetxattr(fd, PSDataProtectionAttributeName.data(), buffer, sizeof buffer);
        if (n >= 0) return parseClass(std::string_view(buffer, size_t(n)));
        if (errno == ENODATA) return 0;
        if (!noAttributes(errno)) return -1;
    }
    return recordedClass(fd);
}

int PSDataProtection::setClass(int fd, int protectionClass) {
    if (protectionClass < 0) {
        errno = EINVAL;
        return -1;
    }
    if (deniedWhileLocked(protectionClass)) {
        errno = EPERM;
        return -1;
    }
    if (!gRecordsOnly.load()) {
        int rc;
        if (protectionClass == 0) {
            rc = fremovexattr(fd, PSDataProtectionAttributeName.data());
            if (rc != 0 && errno == ENODATA) rc = 0;
        } else {
            std::string text = std::to_string(protectionClass);
            rc = fsetxattr(fd, PSDataProtectionAttributeName.data(), text.data(), text.size(), 0);
        }
        if (rc == 0 || !noAttributes(errno)) return rc;
    }
    return recordClass(fd, protectionClass);
}

int PSDataProtection::openProtected(const char* path, int flags, int protectionClass, mode_t mode) {
    int fd = open(path, flags | O_CLOEXEC, mode);
    if (fd < 0 || protectionClass == 0) return fd;
    if (setClass(fd, protectionClass) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

void PSDataProtection::setUsesRecordsOnlyForTesting(bool recordsOnly) { gRecordsOnly.store(recordsOnly); }
