/*
 * Tells which protection classes restrict access, and reads or sets the class of a file by path or
 * by descriptor. The path forms convert a device path and hand on to the FSR forms, which open the
 * file, let the descriptor forms do the work and close it again. Failures come back as -1 or
 * false, with an error built from errno right after the failing call. Setting a class reports a
 * locked device with a code of its own, so callers can tell it from other refusals.
 */
#include "arkivo/files/RKProtectionClass.h"

#include "arkivo/files/RKPOSIXError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/system/PSDataProtection.h"

#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(RKProtectionClass);

// 3 counts as protected too; only 0 (nothing recorded) and 4 (readable always) do not.
bool RKProtectionClass::isProtected(int c) { return c != 0 && c != 4; }
bool RKProtectionClass::canBackupWhenLocked(int c) { return c != 1 && c != 2; }
bool RKProtectionClass::canRestoreWhenLocked(int c) { return c != 1 && c != 2; }
// The exact opposite of canBackupWhenLocked: these are the contents that cannot be read again once
// the device locks.
bool RKProtectionClass::shouldCache(int c) { return c == 1 || c == 2; }

int RKProtectionClass::openRawEncryptedWithPath_error(std::string_view path, Ref<OBError>* outError) {
    return openRawEncryptedWithPathFSR_error(RKFileSystemRepresentation(path), outError);
}

int RKProtectionClass::openRawEncryptedWithPathFSR_error(const std::string& pathFSR, Ref<OBError>* outError) {
    // This device keeps no contents encrypted at rest, so the raw contents are the contents.
    int fd = PSDataProtection::openProtected(pathFSR.c_str(), O_RDONLY | O_NOFOLLOW, 0, 0);
    if (fd < 0) obSetError(outError, RKPOSIXError(errno, pathFSR, "open_dprotected_np error"));
    // The descriptor belongs to the caller, who must close it.
    return fd;
}

int RKProtectionClass::getWithPath_error(std::string_view path, Ref<OBError>* outError) {
    return getWithPathFSR_error(RKFileSystemRepresentation(path), outError);
}

int RKProtectionClass::getWithPathFSR_error(const std::string& pathFSR, Ref<OBError>* outError) {
    int fd = openRawEncryptedWithPathFSR_error(pathFSR, outError);
    if (fd < 0) return -1;
    // A failed read leaves -1 here, which is returned once the descriptor is closed.
    int value = getWithFD_error(fd, outError);
    ::close(fd);
    return value;
}

bool RKProtectionClass::setWithPath_value_error(std::string_view path, int value, Ref<OBError>* outError) {
    std::string fsr = RKFileSystemRepresentation(path);
    return setWithPathFSR_value_error(&fsr, value, outError);
}

bool RKProtectionClass::setWithPathFSR_value_error(const std::string* pathFSR, int value, Ref<OBError>* outError) {
    // A null path is turned into an open that failed with EFAULT, so it takes the same error route
    // below and is reported as "(null)".
    int fd = pathFSR ? ::open(pathFSR->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : (errno = EFAULT, -1);
    if (fd < 0) {
        // EPERM is read as a locked device only for classes 1 and 2; with class 3 the same errno
        // ends in the plain POSIX error.
        if (errno == EPERM && !canRestoreWhenLocked(value))
            return obSetError(outError, RKError::errorWithCode_format(
                                            RKErrorCodeDeviceLocked, "open error setting protection class (device locked?)"));
        return obSetError(outError,
                          RKPOSIXError(errno, pathFSR ? *pathFSR : "(null)", "open error setting protection class"));
    }
    bool ok = setWithFD_value_error(fd, value, outError);
    ::close(fd);
    return ok;
}

int RKProtectionClass::getWithFD_error(int fd, Ref<OBError>* outError) {
    int value = PSDataProtection::getClass(fd);
    if (value < 0) obSetError(outError, RKPOSIXError(errno, {}, "fcntl error getting protection class"));
    return value;
}

bool RKProtectionClass::setWithFD_value_error(int fd, int value, Ref<OBError>* outError) {
    if (PSDataProtection::setClass(fd, value) == 0) return true;
    if (errno == EPERM && !canRestoreWhenLocked(value))
        return obSetError(outError, RKError::errorWithCode_format(
                                        RKErrorCodeDeviceLocked, "fcntl permission error setting protection class (device locked?)"));
    // Only the descriptor is known here, so the error carries no path.
    return obSetError(outError, RKPOSIXError(errno, {}, "fcntl error setting protection class"));
}

void RKProtectionClass::obRegister(OBRegistry& r) {
    r.def<RKProtectionClass, OBObject>("RKProtectionClass")
        .factory({})
        .classMethod("isProtected:", &RKProtectionClass::isProtected)
        .classMethod("canBackupWhenLocked:", &RKProtectionClass::canBackupWhenLocked)
        .classMethod("canRestoreWhenLocked:", &RKProtectionClass::canRestoreWhenLocked)
        .classMethod("shouldCache:", &RKProtectionClass::shouldCache);
}
