/*
 * Turns POSIX and std::filesystem calls into operations that answer false, empty or null on
 * failure and describe it in the caller's error. Copies, hard links and moves across file systems
 * share copyTree, while enumeration runs through walk, which builds on the public listing and
 * attribute methods. The manager keeps no fields of its own, so another process can change what it
 * works on between a check and the call that follows.
 */
#include "platform/core/OBFileManager.h"

#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExcludedFromBackupAttribute = "user.com.orivane.ExcludedFromBackup";

// Errors come as the platform reports them: the file code with the POSIX error beneath.
bool fail(Ref<OBError>* error, int code, const std::string& path, bool writing = true) {
    return obSetError(error, OBError::fileError(code, path, writing));
}

// Reads errno on entry, so it has to come straight after the failing system call; a close in
// between could replace the code.
bool failErrno(Ref<OBError>* error, const std::string& path, bool writing = true) {
    return fail(error, errno, path, writing);
}

bool failRead(Ref<OBError>* error, const std::string& path) { return fail(error, errno, path, false); }

// 10 s and 500000000 ns become 10.5. For present-day times a double cannot hold every nanosecond.
OBDate dateOf(const struct statx_timestamp& t) {
    return OBDate::withTimeIntervalSince1970(double(t.tv_sec) + double(t.tv_nsec) / 1e9);
}

std::string_view typeOf(mode_t mode) {
    if (S_ISDIR(mode)) return OBFileTypeDirectory;
    if (S_ISREG(mode)) return OBFileTypeRegular;
    if (S_ISLNK(mode)) return OBFileTypeSymbolicLink;
    if (S_ISSOCK(mode)) return OBFileTypeSocket;
    return OBFileTypeUnknown;
}

std::string xattrName(std::string_view name) {
    // Names that already carry a namespace ("user.", "trusted.", …) stay as they are.
    static const char* const spaces[] = {"user.", "trusted.", "security.", "system."};
    for (const char* s : spaces)
        if (name.substr(0, std::strlen(s)) == s) return std::string(name);
    // Linux rejects an attribute name without a known namespace, so "com.a" has to become
    // "user.com.a".
    return "user." + std::string(name);
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".". "/" and "." are their own parents, which
// createDirectoryAtPath tests to end its recursion.
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Recreates one item and calls itself for a folder's children. Nothing is undone on failure, so
// items already made stay at the destination. lstat keeps links from being followed, so a link to
// a parent folder cannot cause endless recursion.
bool copyTree(const std::string& from, const std::string& to, bool hardLinkFiles, Ref<OBError>* error) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return failErrno(error, from);
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        // Copies the link's text, so a relative target then resolves from the new folder. Links
        // take this path even when files are being hard-linked.
        fs::copy_symlink(from, to, ec);
        return ec ? fail(error, ec.value(), to) : true;
    }
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(to.c_str(), st.st_mode & 07777) != 0) return failErrno(error, to);
        DIR* dir = ::opendir(from.c_str());
        if (!dir) return failErrno(error, from);
        // Names are gathered and the handle closed before going deeper, so a deep tree does not
        // hold one descriptor per level.
        std::vector<std::string> names;
        while (dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(dir);
        for (const auto& n : names)
            if (!copyTree(from + "/" + n, to + "/" + n, hardLinkFiles, error)) return false;
        return true;
    }
    // A hard link shares the inode and with it the permissions, so no chmod follows. link fails
    // when the two paths lie on different file systems.
    if (hardLinkFiles) return ::link(from.c_str(), to.c_str()) == 0 || failErrno(error, to);
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) return fail(error, ec.value(), to);
    ::chmod(to.c_str(), st.st_mode & 07777);
    return true;
}

// Stops at the first folder it cannot read, with that error.
bool walk(const std::string& root, const std::string& relative, size_t level, std::vector<OBDirectoryEntry>& out,
          const OBFileManager& manager, Ref<OBError>* error) {
    std::string folder = relative.empty() ? root : root + "/" + relative;
    // An empty name list can mean an empty folder or a failed read. The local error tells them
    // apart, even when the caller passed none.
    Ref<OBError> failure;
    std::vector<std::string> names = manager.contentsOfDirectoryAtPath(folder, &failure);
    if (failure) return obSetError(error, failure);
    for (const auto& name : names) {
        OBDirectoryEntry entry;
        entry.relativePath = relative.empty() ? name : relative + "/" + name;
        entry.path = root + "/" + entry.relativePath;
        entry.attributes = manager.attributesOfItemAtPath(entry.path, &failure);
        if (failure) return obSetError(error, failure);
        entry.level = level;
        // Must be read before the move below takes the entry's attributes. A link to a folder has
        // the link type, so it is listed but not entered.
        bool descend = entry.isDirectory();
        // A copy: the walk below grows `out`, which would move the string under a reference.
        std::string child = entry.relativePath;
        out.push_back(std::move(entry));
        if (descend && !walk(root, child, level + 1, out, manager, error)) return false;
    }
    return true;
}

}  // namespace

OBFileManager* OBFileManager::defaultManager() {
    static OBFileManager* shared = new OBFileManager;
    return shared;
}

std::string OBFileManager::pathForDirectory(OBSearchPathDirectory directory, Ref<OBError>* error) {
    OBProcessInfo* info = OBProcessInfo::processInfo();
    std::string path;
    switch (directory) {
        case OBLibraryDirectory: path = info->libraryDirectory(); break;
        case OBDocumentDirectory: path = info->documentsDirectory(); break;
        case OBCachesDirectory: path = info->cachesDirectory(); break;
        case OBApplicationSupportDirectory: path = info->libraryDirectory() + "/Application Support"; break;
        case OBItemReplacementDirectory: path = info->temporaryDirectory(); break;
    }
    if (!createDirectoryAtPath(path, true, nullptr, error)) return {};
    return path;
}

bool OBFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool OBFileManager::isReadableFileAtPath(const std::string& path) const { return ::access(path.c_str(), R_OK) == 0; }
bool OBFileManager::isWritableFileAtPath(const std::string& path) const { return ::access(path.c_str(), W_OK) == 0; }

bool OBFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          const OBDictionary* attributes, Ref<OBError>* error) {
    if (withIntermediateDirectories) {
        bool isDirectory = false;
        // An existing folder is success at once, and the attributes are not applied to it. A file
        // in the way is EEXIST.
        if (fileExistsAtPath(path, &isDirectory)) return isDirectory || fail(error, EEXIST, path);
        std::string parent = parentOf(path);
        // For "/a/b/c" with only "/a" present, this recurses once to make "/a/b". Parents get the
        // default mode, not the caller's attributes.
        if (parent != path && !fileExistsAtPath(parent) && !createDirectoryAtPath(parent, true, nullptr, error))
            return false;
    }
    // With the flag, EEXIST is accepted because another process may have made the folder since the
    // check, and because the parent of "/a/b/" is "/a/b", which the recursion has just made.
    if (::mkdir(path.c_str(), 0755) != 0 && !(withIntermediateDirectories && errno == EEXIST))
        return failErrno(error, path);
    return !attributes || setAttributes(*attributes, path, error);
}

bool OBFileManager::createFileAtPath(const std::string& path, const OBData& contents, const OBDictionary* attributes,
                                     Ref<OBError>* error) {
    // Attributes are set after the write, so if that step fails the answer is false but the new
    // contents are already in place.
    return contents.writeToFile_options_error(path, OBDataWritingAtomic, error) &&
           (!attributes || setAttributes(*attributes, path, error));
}

std::optional<OBData> OBFileManager::contentsAtPath(const std::string& path, Ref<OBError>* error) const {
    return OBData::dataWithContentsOfFile_options_error(path, 0, error);
}

bool OBFileManager::removeItemAtPath(const std::string& path, Ref<OBError>* error) {
    struct stat st {};
    // remove_all reports no error for a missing path, so that case is caught here. lstat also lets
    // a link whose target is gone be found and removed.
    if (::lstat(path.c_str(), &st) != 0) return failErrno(error, path);
    std::error_code ec;
    fs::remove_all(path, ec);
    return ec ? fail(error, ec.value(), path) : true;
}

bool OBFileManager::moveItemAtPath(const std::string& from, const std::string& to, Ref<OBError>* error) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return failErrno(error, from);
    // rename would silently replace an existing file, so the destination is checked first. lstat
    // counts a dangling link as existing too.
    if (::lstat(to.c_str(), &st) == 0) return fail(error, EEXIST, to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // EXDEV means the paths lie on different file systems, where rename cannot work. The source is
    // removed only after the whole copy succeeded.
    if (errno != EXDEV) return failErrno(error, from);
    return copyTree(from, to, false, error) && removeItemAtPath(from, error);
}

bool OBFileManager::copyItemAtPath(const std::string& from, const std::string& to, Ref<OBError>* error) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return fail(error, EEXIST, to);
    return copyTree(from, to, false, error);
}

bool OBFileManager::linkItemAtPath(const std::string& from, const std::string& to, Ref<OBError>* error) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return fail(error, EEXIST, to);
    return copyTree(from, to, true, error);
}

bool OBFileManager::createSymbolicLinkAtPath(const std::string& path, const std::string& destination,
                                             Ref<OBError>* error) {
    return ::symlink(destination.c_str(), path.c_str()) == 0 || failErrno(error, path);
}

std::optional<std::string> OBFileManager::destinationOfSymbolicLinkAtPath(const std::string& path,
                                                                          Ref<OBError>* error) const {
    std::string target(256, '\0');
    for (;;) {
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete. A 3000-byte target is tried with room for 256, 512, 1024 and 2048 bytes and
        // accepted at 4096.
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            failRead(error, path);
            return std::nullopt;
        }
        if (size_t(n) < target.size()) {
            target.resize(size_t(n));
            return target;
        }
        target.resize(target.size() * 2);  // possibly cut: read again with more room
    }
}

std::vector<std::string> OBFileManager::contentsOfDirectoryAtPath(const std::string& path, Ref<OBError>* error) const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        failRead(error, path);
        return names;
    }
    while (dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<OBDirectoryEntry> OBFileManager::enumerateDirectoryAtPath(const std::string& path,
                                                                      Ref<OBError>* error) const {
    std::vector<OBDirectoryEntry> out;
    bool isDirectory = false;
    // This check follows links, so a path that is itself a link to a folder is walked. If walk
    // fails, the entries found so far are still returned, and only the error marks the list as
    // partial.
    if (!fileExistsAtPath(path, &isDirectory)) fail(error, ENOENT, path, false);
    else if (!isDirectory) fail(error, ENOTDIR, path, false);
    else walk(path, "", 1, out, *this, error);
    return out;
}

OBDictionary OBFileManager::attributesOfItemAtPath(const std::string& path, Ref<OBError>* error) const {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        failRead(error, path);
        return {};
    }
    OBDictionary a;
    a.set(std::string(OBFileType), OBValue(typeOf(sx.stx_mode)));
    a.set(std::string(OBFileSize), OBValue(uint64_t(sx.stx_size)));
    a.set(std::string(OBFileModificationDate), OBValue(dateOf(sx.stx_mtime)));
    // Birth times exist where the file system keeps them; else the change time stands in.
    a.set(std::string(OBFileCreationDate), OBValue(dateOf((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime)));
    a.set(std::string(OBFilePosixPermissions), OBValue(uint64_t(sx.stx_mode & 07777)));
    a.set(std::string(OBFileOwnerAccountID), OBValue(uint64_t(sx.stx_uid)));
    a.set(std::string(OBFileGroupOwnerAccountID), OBValue(uint64_t(sx.stx_gid)));
    a.set(std::string(OBFileReferenceCount), OBValue(uint64_t(sx.stx_nlink)));
    a.set(std::string(OBFileSystemFileNumber), OBValue(uint64_t(sx.stx_ino)));
    a.set(std::string(OBFileSystemNumber), OBValue(uint64_t(makedev(sx.stx_dev_major, sx.stx_dev_minor))));
    return a;
}

// Absent keys leave their property alone. The steps stop at the first failure without undoing
// earlier ones. chmod follows a final link, while the owner and date calls act on the link itself.
bool OBFileManager::setAttributes(const OBDictionary& attributes, const std::string& path, Ref<OBError>* error) {
    if (const OBValue* mode = attributes.find(OBFilePosixPermissions))
        if (::chmod(path.c_str(), mode_t(mode->unsignedLongLongValue() & 07777)) != 0) return failErrno(error, path);
    const OBValue* owner = attributes.find(OBFileOwnerAccountID);
    const OBValue* group = attributes.find(OBFileGroupOwnerAccountID);
    if (owner || group) {
        // lchown takes -1 as "leave unchanged", so setting just the owner keeps the group, and the
        // reverse.
        uid_t uid = owner ? uid_t(owner->unsignedLongLongValue()) : uid_t(-1);
        gid_t gid = group ? gid_t(group->unsignedLongLongValue()) : gid_t(-1);
        if (::lchown(path.c_str(), uid, gid) != 0) return failErrno(error, path);
    }
    if (const OBValue* modified = attributes.find(OBFileModificationDate)) {
        double t = modified->date().timeIntervalSince1970();
        struct timespec times[2];
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(t);
        // The fraction becomes nanoseconds: 12.25 gives 12 s and 250000000 ns.
        times[1].tv_nsec = long((t - double(times[1].tv_sec)) * 1e9);
        if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return failErrno(error, path);
    }
    return true;
}

std::optional<OBData> OBFileManager::extendedAttribute(const std::string& path, std::string_view name,
                                                       Ref<OBError>* error) const {
    std::string key = xattrName(name);
    for (;;) {
        // A null buffer of size 0 asks only for the value's length, which sizes the buffer for the
        // second call.
        ssize_t size = ::lgetxattr(path.c_str(), key.c_str(), nullptr, 0);
        if (size < 0) {
            failRead(error, path);
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        ssize_t n = ::lgetxattr(path.c_str(), key.c_str(), bytes.data(), bytes.size());
        if (n < 0 && errno == ERANGE) continue;  // it grew between the two calls
        if (n < 0) {
            failErrno(error, path);
            return std::nullopt;
        }
        bytes.resize(size_t(n));
        return OBData(std::move(bytes));
    }
}

bool OBFileManager::setExtendedAttribute(const std::string& path, std::string_view name, const OBData& value,
                                         Ref<OBError>* error) {
    std::string key = xattrName(name);
    return ::lsetxattr(path.c_str(), key.c_str(), value.bytes(), value.length(), 0) == 0 || failErrno(error, path);
}

bool OBFileManager::removeExtendedAttribute(const std::string& path, std::string_view name, Ref<OBError>* error) {
    std::string key = xattrName(name);
    return ::lremovexattr(path.c_str(), key.c_str()) == 0 || failErrno(error, path);
}

std::vector<std::string> OBFileManager::extendedAttributeNames(const std::string& path, Ref<OBError>* error) const {
    std::vector<std::string> names;
    ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
        failErrno(error, path);
        return names;
    }
    std::string buffer(static_cast<size_t>(size), '\0');
    size = ::llistxattr(path.c_str(), buffer.data(), buffer.size());
    if (size < 0) {
        failErrno(error, path);
        return names;
    }
    // The names come in one block, each closed by a zero byte. "user.a" and "user.b" fill 14
    // bytes: the first ends at 6, the second runs from 7 to 13, and i = 14 stops the loop.
    for (size_t i = 0; i < size_t(size);) {
        size_t end = buffer.find('\0', i);
        if (end == std::string::npos) end = size_t(size);
        names.push_back(buffer.substr(i, end - i));
        i = end + 1;
    }
    return names;
}

bool OBFileManager::setExcludedFromBackup(const std::string& path, bool excluded, Ref<OBError>* error) {
    if (!excluded) {
        // A local error lets ENODATA, a mark that was not there, count as success without touching
        // the caller's error. Other failures are passed on.
        Ref<OBError> missing;
        if (removeExtendedAttribute(path, kExcludedFromBackupAttribute, &missing)) return true;
        return missing->underlyingError()->code() == ENODATA || obSetError(error, missing);
    }
    return setExtendedAttribute(path, kExcludedFromBackupAttribute, OBData::fromString("1"), error);
}

bool OBFileManager::isExcludedFromBackup(const std::string& path) const {
    // The attribute's presence is the mark and its value is not looked at. A failed read also
    // answers false.
    return extendedAttribute(path, kExcludedFromBackupAttribute).has_value();
}

bool OBFileManager::isExcludedFromBackupWithDescriptor(int fd) const {
    return ::fgetxattr(fd, xattrName(kExcludedFromBackupAttribute).c_str(), nullptr, 0) >= 0;
}

std::optional<std::string> OBFileManager::createUniqueFile(const std::string& directory, std::string_view prefix,
                                                           Ref<OBError>* error) {
    std::string pattern = directory + "/" + std::string(prefix) + "XXXXXX";
    // mkstemp replaces the X characters in place, so pattern becomes the real path, and creates
    // the file in the same step. The file outlives the closed descriptor, and removing it is left
    // to the caller.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        failErrno(error, directory);
        return std::nullopt;
    }
    ::close(fd);
    return pattern;
}

std::optional<std::string> OBFileManager::createUniqueDirectory(const std::string& directory, std::string_view prefix,
                                                                Ref<OBError>* error) {
    std::string pattern = directory + "/" + std::string(prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        failErrno(error, directory);
        return std::nullopt;
    }
    return pattern;
}

Ref<OBMappedFile> OBMappedFile::make(const std::string& path, Ref<OBError>* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failErrno(error, path);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The error is built before close, which could change errno.
        failErrno(error, path);
        ::close(fd);
        return nullptr;
    }
    size_t length = size_t(st.st_size);
    void* bytes = nullptr;
    // mmap refuses a length of 0, so an empty file keeps a null pointer, which view() turns into
    // an empty string_view.
    if (length > 0) {
        bytes = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes == MAP_FAILED) {
            failErrno(error, path);
            ::close(fd);
            return nullptr;
        }
    }
    ::close(fd);
    // The mapping outlives its descriptor and stays on the same file: after createFileAtPath
    // renames a new file over the path, this object still shows the old bytes.
    return adopt(new OBMappedFile(static_cast<const uint8_t*>(bytes), length));
}

OBMappedFile::~OBMappedFile() {
    // Null marks an empty file, for which nothing was mapped.
    if (_bytes) ::munmap(const_cast<uint8_t*>(_bytes), _length);
}

OB_REGISTERS(OBFileManager);

void OBFileManager::obRegister(OBRegistry& r) {
    r.def<OBFileManager, OBObject>("OBFileManager").classMethod("defaultManager", &OBFileManager::defaultManager);
}

OB_REGISTERS(OBMappedFile);

void OBMappedFile::obRegister(OBRegistry& r) { r.def<OBMappedFile, OBObject>("OBMappedFile").factory({}); }
