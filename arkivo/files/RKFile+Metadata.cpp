// The record's file-system side: reading a link's target for a backup, and
// putting directories, files and links back with their owners, modes, times,
// attributes and protection classes in a restore.
//
// Every restore walks the path from the device root without following a
// symbolic link (splitIntoBase_andRelativePath) and acts on the last component
// through the folder's descriptor, so a link restored earlier in a hostile
// backup cannot carry a later record outside its domain.

#include "arkivo/files/RKFile.h"

#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKPOSIXError.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKMobileUID.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"
#include "platform/system/PSDataProtection.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define FILE_LOG(method, ...) RK_LOG_INFO("RKFile", method, __VA_ARGS__)
// The steps of a regular file's restore: one line per step and file would cost a restore of many
// small files more than their contents, so they are kept for the debug level.
#define FILE_STEP(method, ...) RK_LOG_DEBUG("RKFile", method, __VA_ARGS__)

namespace {

constexpr int64_t kReadFailed = RKErrorCodeDeviceRead;    // 101
constexpr int64_t kWriteFailed = RKErrorCodeDeviceWrite;  // 102
// 1,048,576 bytes, where the doubling in symbolicLinkTargetWithPathFSR_error stops.
constexpr size_t kMaximumLinkTarget = 1 << 20;

// Closes a descriptor when it goes.
struct Descriptor {
    // -1 means nothing is held, and nothing is closed. Copying is ruled out because two owners
    // would close the same number twice, the second time perhaps closing a file opened since.
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads errno itself, so it has to follow the failed call directly; a call placed between them
// could replace the number.
Ref<OBError> failure(int64_t code, std::string_view path, std::string_view text) {
    return RKPOSIXErrorWithCode(code, errno, path, text);
}

// The parent folder of the path, reached without following links, and the last name.
Ref<OBError> split(const std::string& path, Descriptor* base, std::string* name) {
    // The folder's descriptor goes straight into base, which closes it when the caller returns, on
    // error paths too.
    if (splitIntoBase_andRelativePath(path, &base->fd, name)) return nullptr;
    return failure(kReadFailed, path, "openat error");
}

// Reports a broken precondition and returns it, so that checks can be chained with ||; the first
// broken one is reported and ends the chain. The restore methods then return nullptr, the same
// value as for success.
bool reportIf(bool broken, const char* method, const char* message) {
    if (broken) OB_REPORT(method, "%s", message);
    return broken;
}

struct timespec wholeSeconds(int64_t seconds) { return {time_t(seconds), 0}; }

}  // namespace

// --- Links ------------------------------------------------------------------------

std::optional<std::string> RKFile::symbolicLinkTargetWithPathFSR_error(const std::string& pathFSR,
                                                                      Ref<OBError>* outError) {
    // The whole target, however long: a target cut short would name another file.
    for (size_t size = 1024;; size *= 2) {
        // readlink neither ends the text with a zero byte nor says that it was cut, so the
        // returned count is all there is to go by.
        std::string buffer(size, '\0');
        ssize_t n = ::readlink(pathFSR.c_str(), buffer.data(), size);
        if (n < 0) {
            // EINVAL means that the path exists but is not a link; it counts as not found, like a
            // missing path.
            int64_t code = (errno == ENOENT || errno == EINVAL) ? RKErrorCodeNotFound : kReadFailed;
            obSetError(outError, failure(code, pathFSR, "readlink error"));
            return std::nullopt;
        }
        // Only a count below the buffer's size proves that the target is whole. A target of
        // exactly 1024 bytes fills the first buffer, so it is read again with 2048.
        if (size_t(n) < size) return buffer.substr(0, size_t(n));
        if (size >= kMaximumLinkTarget) {
            // readlink succeeded here, so errno holds nothing useful until it is set for failure()
            // to pick up.
            errno = ENAMETOOLONG;
            obSetError(outError, failure(kReadFailed, pathFSR, "readlink error"));
            return std::nullopt;
        }
    }
}

std::optional<std::string> RKFile::symbolicLinkTargetWithPath_error(std::string_view path, Ref<OBError>* outError) {
    return symbolicLinkTargetWithPathFSR_error(RKFileSystemRepresentation(path), outError);
}

Ref<OBError> RKFile::backupSymbolicLinkTarget() {
    const char* method = "-[RKFile backupSymbolicLinkTarget]";
    if (reportIf(!isSymbolicLink(), method, "Not a symbolic link")) return nullptr;
    if (reportIf(_target.has_value(), method, "Symbolic link target already backed up")) return nullptr;
    Ref<OBError> error;
    // On failure _target stays empty, so the call can be repeated; once it is set, the check above
    // reports another attempt and keeps the first target.
    _target = symbolicLinkTargetWithPathFSR_error(absolutePathFSR(), &error);
    return error;
}

// --- Owners, times and classes ---------------------------------------------------

struct RKFile::RestorePlace {
    // What a restore needs at hand: the owner and mode to give, the open parent folder and the
    // last name in it. The folder stays open as long as this object lives, so calls relative to
    // base.fd must be made within that time.
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t perms = 0;
    Descriptor base;
    std::string name;
};

Ref<OBError> RKFile::beginRestore(const std::string& path, RestorePlace* place) const {
    chooseOwnership(place);
    return split(path, &place->base, &place->name);
}

// In the two container domains the recorded owner and mode are set aside: the mobile user's number
// serves as user and group, with 0755 for directories and 0644 for everything else. Records of
// other domains, or with no domain, get their own values.
void RKFile::chooseOwnership(RestorePlace* place) const {
    if (_domain && (_domain->isSystemContainerDomain() || _domain->isSystemSharedContainerDomain())) {
        place->uid = RKMobileUID();
        place->gid = gid_t(RKMobileUID());
        place->perms = isDirectory() ? 0755 : 0644;
    } else {
        place->uid = _userID;
        place->gid = _groupID;
        place->perms = mode_t(permissions());
    }
}

Ref<OBError> RKFile::restoreLastModifiedWithFD(int fd) {
    FILE_LOG("-[RKFile restoreLastModifiedWithFD:]", "Restoring last modified time (%@) for %@",
             RKStringWithDate(lastModifiedDate()), description());
    // The first entry is the access time, set to now; the second is the modification time from the
    // record.
    struct timespec times[2] = {wholeSeconds(::time(nullptr)), wholeSeconds(_lastModified)};
    if (::futimens(fd, times) == 0) return nullptr;
    return failure(kWriteFailed, description(), "futimes error");
}

// The form for links, which works by name in the open folder. AT_SYMLINK_NOFOLLOW makes it set the
// link's own times and not those of its target.
Ref<OBError> RKFile::restoreLastModifiedAt(int baseFD, const std::string& name) {
    FILE_LOG("-[RKFile restoreLastModifiedWithFD:]", "Restoring last modified time (%@) for %@",
             RKStringWithDate(lastModifiedDate()), description());
    struct timespec times[2] = {wholeSeconds(::time(nullptr)), wholeSeconds(_lastModified)};
    if (::utimensat(baseFD, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) return nullptr;
    return failure(kWriteFailed, description(), "futimes error");
}

namespace {
Ref<OBError> protectionError(Ref<OBError> error) {
    // A class that cannot be given while the device is locked passes unchanged: the engine tells it apart.
    if (RKError::isError_withCode(error.get(), RKErrorCodeDeviceLocked)) return error;
    // Other failures are wrapped as a device write error, with the cause kept inside.
    return RKError::errorWithCode_error_format(kWriteFailed, error, "fcntl error");
}
}  // namespace

Ref<OBError> RKFile::setProtectionClassWithFD(int fd) {
    // A class of 0 means there is none to set, so the item keeps the class it has.
    if (_protectionClass == 0) return nullptr;
    FILE_LOG("-[RKFile setProtectionClassWithFD:]", "Restoring protection class: %d", _protectionClass);
    Ref<OBError> error;
    if (RKProtectionClass::setWithFD_value_error(fd, _protectionClass, &error)) return nullptr;
    return protectionError(error);
}

Ref<OBError> RKFile::_setProtectionClassWithPathFSR(const std::string& pathFSR) {
    if (_protectionClass == 0) return nullptr;
    FILE_LOG("-[RKFile _setProtectionClassWithPathFSR:]", "Restoring protection class: %d", _protectionClass);
    Ref<OBError> error;
    if (RKProtectionClass::setWithPathFSR_value_error(&pathFSR, _protectionClass, &error)) return nullptr;
    return protectionError(error);
}

// --- Directories -----------------------------------------------------------------

Ref<OBError> RKFile::restoreDirectoryAtPath_settingDataProtection(const std::string& path, bool dataProtection) {
    const char* method = "-[RKFile restoreDirectoryAtPath:settingDataProtection:]";
    if (reportIf(path.empty(), method, "Null path") || reportIf(!isDirectory(), method, "Not a directory")) return nullptr;
    FILE_LOG(method, "Restoring directory: %@ (%@)", description(), fileID()->string());
    RestorePlace place;
    if (Ref<OBError> e = beginRestore(path, &place)) return e;
    const Descriptor& base = place.base;
    const std::string& name = place.name;
    const mode_t perms = place.perms;
    struct stat st;
    // Looks at the entry itself without following a link. There are three cases: nothing there, so
    // make the directory; a directory there, so keep it and its contents; anything else, so remove
    // it and make the directory.
    if (::fstatat(base.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only ENOENT shows that the name is free; after any other error it is unknown what is
        // there.
        if (errno != ENOENT) return failure(kReadFailed, path, "fstatat error");
        FILE_LOG(method, "Making directory at %@ (0%3o)", path, unsigned(perms));
        // The mode given here is narrowed by the process's mask: 0775 under a mask of 022 gives
        // 0755, until the fchmod further down sets 0775.
        if (::mkdirat(base.fd, name.c_str(), perms) != 0) return failure(kWriteFailed, path, "mkdirat error");
    } else if (S_ISDIR(st.st_mode)) {
        FILE_LOG(method, "Directory already exists");
        FILE_LOG(method, "Restoring directory permissions: 0%3o", unsigned(perms));
        if (::fchmodat(base.fd, name.c_str(), perms, 0) != 0) return failure(kWriteFailed, path, "fchmodat error");
    } else {
        FILE_LOG(method, "Removing existing object %@", stringWithType(uint16_t(st.st_mode & RKFileTypeMask)).value_or("item"));
        ::unlinkat(base.fd, name.c_str(), 0);  // a failure shows as the making's
        FILE_LOG(method, "Making directory: 0%3o", unsigned(perms));
        if (::mkdirat(base.fd, name.c_str(), perms) != 0) return failure(kWriteFailed, path, "mkdirat error");
    }
    // From here on the steps go through this descriptor, so they all act on one directory even if
    // its name is given to something else. The open fails if the name is now a link or not a
    // directory.
    Descriptor dir(::openat(base.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.fd < 0) return failure(kWriteFailed, path, "openat error");
    // The process's mask must not narrow a made directory's mode.
    if (::fchmod(dir.fd, perms) != 0) return failure(kWriteFailed, path, "fchmodat error");
    FILE_LOG(method, "Restoring directory ownership: %d:%d", int(place.uid), int(place.gid));
    // May come after the mode: on Linux a change of owner does not clear a directory's mode bits,
    // unlike the set-ID bits of an executable file.
    if (::fchown(dir.fd, place.uid, place.gid) != 0) return failure(kWriteFailed, path, "fchown error");
    if (_extendedAttributes) {
        FILE_LOG(method, "Restoring directory extended attributes");
        Ref<OBError> error;
        if (!RKExtendedAttributes::setAttributes_forFD_error(*_extendedAttributes, dir.fd, &error))
            return RKError::errorWithCode_error_path_format(kWriteFailed, error, path, "setxattr error");
    }
    // The modification time is not set here; an entry made in the directory afterwards would
    // change it again. restoreLastModifiedWithFD sets it as a step of its own.
    return dataProtection ? setProtectionClassWithFD(dir.fd) : nullptr;
}

// --- Regular files -------------------------------------------------------------------

Ref<OBError> RKFile::restoreRegularFileAtPath(const std::string& path) {
    // The -1 is not used as a folder: the same two checks come first in the called method and
    // return before it opens anything.
    if (path.empty() || !isRegularFile()) return restoreRegularFileInFolder_name_path(-1, {}, path);  // reported there
    Descriptor base;
    std::string name;
    if (Ref<OBError> e = split(path, &base, &name)) return e;
    return restoreRegularFileInFolder_name_path(base.fd, name, path);
}

// Finishes a file whose contents are already in place. The folder's descriptor belongs to the
// caller and is not closed here; path serves the checks and error messages, while the file is
// found by folderFD and name alone.
Ref<OBError> RKFile::restoreRegularFileInFolder_name_path(int folderFD, const std::string& name, const std::string& path) {
    const char* method = "-[RKFile restoreRegularFileAtPath:]";
    if (reportIf(path.empty(), method, "Null path") || reportIf(!isRegularFile(), method, "Not a regular file"))
        return nullptr;
    FILE_LOG(method, "Restoring regular file: %@ (%@)", description(), fileID()->string());
    RestorePlace place;
    // Only the owner and mode are chosen, as beginRestore would walk the path again for a folder
    // that is already open.
    chooseOwnership(&place);
    // The file itself, never a link put in its place.
    Descriptor file(::openat(folderFD, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // A link under this name fails the open with ELOOP. O_NONBLOCK keeps the open from waiting if
    // the name is a pipe. A failed open gives the same text as the ownership step.
    if (file.fd < 0) return failure(kWriteFailed, path, "lchown error");
    FILE_STEP(method, "Restoring regular file ownership: %d:%d", int(place.uid), int(place.gid));
    // The owner comes before the mode, because changing the owner can clear the set-user-ID and
    // set-group-ID bits. With the order turned round, a mode of 04755 could end up as 0755.
    if (::fchown(file.fd, place.uid, place.gid) != 0) return failure(kWriteFailed, path, "lchown error");
    if (_extendedAttributes) {
        FILE_STEP(method, "Restoring regular file extended attributes");
        Ref<OBError> error;
        if (!RKExtendedAttributes::setAttributes_forFD_error(*_extendedAttributes, file.fd, &error))
            return RKError::errorWithCode_error_path_format(kWriteFailed, error, path, "setxattr error");
    }
    FILE_STEP(method, "Restoring regular file permissions: 0%3o", unsigned(place.perms));
    if (::fchmod(file.fd, place.perms) != 0) return failure(kWriteFailed, path, "lchmod error");
    FILE_STEP(method, "Restoring last modified time (%@) for %@", RKStringWithDate(lastModifiedDate()), description());
    struct timespec times[2] = {wholeSeconds(::time(nullptr)), wholeSeconds(_lastModified)};
    // The steps before this one leave the modification time alone, but a write to the contents
    // after it would replace the restored time.
    if (::futimens(file.fd, times) != 0) return failure(kWriteFailed, path, "lutimes error");
    // The class comes last, so if it cannot be given because the device is locked, the owner,
    // attributes, mode and times are already restored.
    return setProtectionClassWithFD(file.fd);
}

Ref<OBError> RKFile::restoreEmptyRegularFileAtPath(const std::string& path) {
    const char* method = "-[RKFile restoreEmptyRegularFileAtPath:]";
    if (reportIf(path.empty(), method, "Null path") || reportIf(!isRegularFile(), method, "Not a regular file") ||
        reportIf(_size != 0, method, "Not empty"))
        return nullptr;
    FILE_LOG(method, "Creating empty file");
    Descriptor base;
    std::string name;
    if (Ref<OBError> e = split(path, &base, &name)) return e;
    {
        // O_TRUNC empties a file that is already there, and O_NOFOLLOW refuses a link. A new file
        // starts with at most 0600, so other users cannot open it before its own owner and mode
        // are set. The braces close this descriptor before the file is opened again.
        Descriptor file(::openat(base.fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        // The class is not touched if the open failed. A record whose own class is 0 keeps the 4
        // given here, as setProtectionClassWithFD skips zero; any other class is set over it.
        if (file.fd < 0 || PSDataProtection::setClass(file.fd, 4) != 0) return failure(kWriteFailed, path, "open error");
    }
    // Walks the path once more and then gives the file its owner, attributes, mode, times and
    // class.
    return restoreRegularFileAtPath(path);
}

// --- Symbolic links ------------------------------------------------------------------

Ref<OBError> RKFile::restoreSymbolicLinkAtPath(const std::string& path) {
    const char* method = "-[RKFile restoreSymbolicLinkAtPath:]";
    // A link cannot be made without its target, so _target must have been set before this call.
    if (reportIf(path.empty(), method, "Null path") || reportIf(!isSymbolicLink(), method, "Not a symbolic link") ||
        reportIf(!_target, method, "Target not set for symbolic link"))
        return nullptr;
    FILE_LOG(method, "Restoring symbolic link: %@ (%@)", description(), fileID()->string());
    RestorePlace place;
    if (Ref<OBError> e = beginRestore(path, &place)) return e;
    const Descriptor& base = place.base;
    const std::string& name = place.name;
    struct stat st;
    // symlinkat does not replace an existing entry, so whatever holds the name has to go first.
    if (::fstatat(base.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        FILE_LOG(method, "Removing existing %@", stringWithType(uint16_t(st.st_mode & RKFileTypeMask)).value_or("item"));
        // The entry itself goes, never what a link there points to.
        int rc = ::unlinkat(base.fd, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
        // ENOENT means the entry went away in the meantime, which leaves the name free as wanted.
        // A directory can be removed only when empty; one with contents stops the restore here and
        // keeps them.
        if (rc != 0 && errno != ENOENT)
            return failure(kWriteFailed, path, "Error removing existing item while restoring symbolic link");
    } else if (errno != ENOENT) {
        return failure(kReadFailed, path, "fstatat error");
    }
    FILE_LOG(method, "Creating symbolic link: %@", *_target);
    // The target is written as text and not looked up, so it may name something that does not
    // exist yet.
    if (::symlinkat(_target->c_str(), base.fd, name.c_str()) != 0) return failure(kWriteFailed, path, "symlinkat error");
    // An ordinary open with O_NOFOLLOW fails on a link; with O_PATH it gives a descriptor that
    // stands for the link itself.
    Descriptor link(::openat(base.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.fd < 0) return failure(kWriteFailed, path, "fchown error");
    FILE_LOG(method, "Restoring symbolic link ownership: %d:%d", int(place.uid), int(place.gid));
    // The empty name with AT_EMPTY_PATH means the object behind the descriptor, so the link's
    // owner changes and not its target's. A plain fchown does not accept an O_PATH descriptor.
    if (::fchownat(link.fd, "", place.uid, place.gid, AT_EMPTY_PATH) != 0) return failure(kWriteFailed, path, "fchown error");
    if (_extendedAttributes && !_extendedAttributes->empty()) {
        FILE_LOG(method, "Restoring symbolic link extended attributes");
        // This file system keeps no user attributes on links; there is nothing to put them on.
        RK_LOG_DEFAULT("RKFile", method, "Extended attributes of a symbolic link are not kept here: %@", path);
    }
    // Links have no mode of their own here: the permissions step has nothing to do.
    FILE_LOG(method, "Restoring symbolic link permissions: %@", obStringWithFormat("0%3o", unsigned(place.perms)));
    // The times go by folder and name, as futimens does not accept an O_PATH descriptor either.
    return restoreLastModifiedAt(base.fd, name);
}
