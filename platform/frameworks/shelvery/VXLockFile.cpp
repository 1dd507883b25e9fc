/*
 * Holds an flock on a file through a descriptor that is open only while the lock is held, so _fd
 * is both the state and the resource. tryLock opens and locks in one step, and unlock or the
 * destructor undoes it. Each object's mutex keeps its threads from racing on _fd.
 */
#include "VXLockFile.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

OB_REGISTERS(VXLockFile);

Ref<VXLockFile> VXLockFile::makeWithPath(std::string hostPath) { return adopt(new VXLockFile(std::move(hostPath))); }

Ref<VXLockFile> VXLockFile::MelodexSyncLockFile() {
    return makeWithPath(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath));
}

VXLockFile::~VXLockFile() { unlock(); }

bool VXLockFile::tryLock(bool exclusive) {
    std::lock_guard<std::mutex> hold(_mutex);
    if (_fd >= 0) return false;
    const auto slash = _path.rfind('/');
    // A bare name, or a file directly under "/", has no folder to make.
    if (slash != std::string::npos && slash > 0)
        OBFileManager::defaultManager()->createDirectoryAtPath(_path.substr(0, slash), true);
    // A link planted at the lock's place is not followed: the lock is a plain file of ours.
    int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    // flock ties the lock to this particular open, so another object's descriptor conflicts even
    // in the same process. LOCK_NB turns waiting into a failure.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    _fd = fd;
    return true;
}

void VXLockFile::unlock() {
    std::lock_guard<std::mutex> hold(_mutex);
    if (_fd < 0) return;
    ::flock(_fd, LOCK_UN);
    ::close(_fd);
    _fd = -1;
}

bool VXLockFile::isLocked() const {
    std::lock_guard<std::mutex> hold(_mutex);
    return _fd >= 0;
}

void VXLockFile::obRegister(OBRegistry& r) {
    r.def<VXLockFile, OBObject>("VXLockFile")
        .classMethod("MelodexSyncLockFilePath", &VXLockFile::MelodexSyncLockFilePath)
        .classMethod("MelodexSyncLockFile", &VXLockFile::MelodexSyncLockFile)
        .exposed("tryLock:", &VXLockFile::tryLock)
        .exposed("unlock", &VXLockFile::unlock);
}
