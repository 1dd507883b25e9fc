/*
 * Holds one exclusive flock for the whole process, keeping its descriptor in gLockFD from acquire
 * to release. A mutex guards that descriptor, so threads share the process's single hold. Asking
 * whether the lock is held answers from gLockFD first and otherwise tries the file itself.
 */
#include "platform/frameworks/rekeep/RKRestoreLock.h"

#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr const char* kLockFolder = "/var/mobile/Library/Rekeep";
constexpr const char* kLockName = "RestoreLock";

std::mutex gLockMutex;
// Negative while this process does not hold the lock; otherwise the open descriptor that carries
// it.
int gLockFD = -1;

// The lock file, opened through its folder without following a link.
int openLockFile() {
    std::string folder = RKFileSystemRepresentation(kLockFolder);
    // The result is not checked: if the folder is still missing, the split below fails and reports
    // it.
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, nullptr);
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(std::string(kLockFolder) + "/" + kLockName, &base, &name)) return -1;
    int fd = ::openat(base, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(base);
    return fd;
}

}  // namespace

bool RKAcquireRestoreLock(bool blocking) {
    std::lock_guard guard(gLockMutex);
    // flock belongs to the open file, so a second open here would conflict with our own hold.
    // Holds are not counted: after two acquires, one release frees the lock.
    if (gLockFD >= 0) return true;
    int fd = openLockFile();
    if (fd < 0) {
        RK_LOG_ERROR("RKRestoreLock", "RKAcquireRestoreLock", "Error opening restore lock: %s", std::strerror(errno));
        return false;
    }
    int rc;
    // A signal can interrupt the wait, which is no refusal, so the call is repeated.
    do rc = ::flock(fd, LOCK_EX | (blocking ? 0 : LOCK_NB));
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        RK_LOG_ERROR("RKRestoreLock", "RKAcquireRestoreLock", "Restore lock is held: %s", std::strerror(errno));
        ::close(fd);
        return false;
    }
    gLockFD = fd;
    return true;
}

void RKReleaseRestoreLock() {
    std::lock_guard guard(gLockMutex);
    if (gLockFD < 0) return;
    ::flock(gLockFD, LOCK_UN);
    ::close(gLockFD);
    gLockFD = -1;
}

bool RKIsRestoreLockHeld() {
    std::lock_guard guard(gLockMutex);
    if (gLockFD >= 0) return true;
    int fd = openLockFile();
    if (fd < 0) return false;
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    // Just EWOULDBLOCK proves another holder; other errors count as not held.
    bool held = rc != 0 && errno == EWOULDBLOCK;
    // Getting the lock means nobody had it, so the probe gives it straight back.
    if (rc == 0) ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}
