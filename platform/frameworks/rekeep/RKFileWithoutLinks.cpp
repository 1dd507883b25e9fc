/*
 * Reads, replaces and changes the owner of single files without passing through a symbolic link.
 * Each operation first splits the device path into an open base folder and a name below it, then
 * works relative to that descriptor, which it must close on every way out. Failures are reported
 * through errno, so clean-up calls are arranged to keep the value of the call that failed. The
 * dictionary functions add property-list conversion on top of the plain read and write.
 */
#include "platform/frameworks/rekeep/RKFileWithoutLinks.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRandomData.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Keeps errno across the closes of a step's descriptors.
void closeKeepingErrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

// A write may take only part of the data, so the loop goes on from the count done so far. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, const OBData& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.bytes() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Six random bytes become twelve digits, high half first: the byte 0xAB adds "ab". Without random
// data the suffix stays empty, and the exclusive create in the writer still refuses a name that is
// taken.
std::string temporaryNameFor(const std::string& name) {
    static const char* kHex = "0123456789abcdef";
    std::string suffix;
    std::optional<OBData> random = RKRandomDataWithLength(6);
    for (size_t i = 0; random && i < random->size(); ++i) {
        suffix += kHex[random->bytes()[i] >> 4];
        suffix += kHex[random->bytes()[i] & 15];
    }
    return "." + name + "." + suffix;
}

}  // namespace

std::optional<OBData> RKReadFileWithoutLinks(std::string_view devicePath, size_t maximumLength) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return std::nullopt;
    // O_NOFOLLOW makes a link at the end fail with ELOOP. O_NONBLOCK keeps the open from hanging
    // on a FIFO that has no writer; the type check below then turns it away.
    int fd = ::openat(base, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    closeKeepingErrno(base);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    // The type is asked of the open descriptor, not of the path, so the file checked is the very
    // file that is read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (S_ISREG(status.st_mode) == false) errno = EINVAL;
        closeKeepingErrno(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            closeKeepingErrno(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Tested before the chunk is added, so the buffer never outgrows the bound. A file of
        // exactly maximumLength bytes passes; one byte more gives EFBIG.
        if (bytes.size() + size_t(n) > maximumLength) {
            ::close(fd);
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return OBData(std::move(bytes));
}

int RKWriteFileAtomicallyWithoutLinks(std::string_view devicePath, const OBData& data, mode_t mode) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return -1;
    int dir = base;
    std::string temporary = temporaryNameFor(name);
    // O_EXCL insists on a new file, so nothing already under the temporary name, link or file, is
    // opened or overwritten.
    int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        closeKeepingErrno(dir);
        return -1;
    }
    // The mode given to openat is cut by the process's umask; fchmod sets the full mode before the
    // file appears under its real name.
    bool written = writeAll(fd, data) && ::fchmod(fd, mode) == 0;
    // Some file systems report a failed write only at close, so its result decides whether the
    // rename may happen.
    if (written) written = ::close(fd) == 0;
    else closeKeepingErrno(fd);
    // Both names are in the same folder descriptor, which keeps the rename atomic. A link at the
    // target name is itself replaced, and what it points to stays unchanged.
    if (written && ::renameat(dir, temporary.c_str(), dir, name.c_str()) == 0) {
        ::close(dir);
        return 0;
    }
    // Saved first, because removing the temporary file and closing the folder may overwrite the
    // errno of the step that failed.
    int saved = errno;
    ::unlinkat(dir, temporary.c_str(), 0);
    ::close(dir);
    errno = saved;
    return -1;
}

int RKChownWithoutLinks(std::string_view devicePath, uid_t owner, gid_t group) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return -1;
    int rc = ::fchownat(base, name.c_str(), owner, group, AT_SYMLINK_NOFOLLOW);
    closeKeepingErrno(base);
    return rc;
}

std::optional<OBDictionary> RKReadDictionaryWithoutLinks(std::string_view devicePath) {
    // 16 << 20 is 16,777,216 bytes.
    static constexpr size_t kMaximumLength = 16 << 20;
    std::optional<OBData> data = RKReadFileWithoutLinks(devicePath, kMaximumLength);
    if (!data) return std::nullopt;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    if (!plist.isDictionary()) return std::nullopt;
    return plist.dictionary();
}

int RKWriteDictionaryAtomicallyWithoutLinks(std::string_view devicePath, const OBDictionary& dictionary) {
    std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(dictionary), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!data) {
        // Set here so that a dictionary that cannot be serialized also fails with -1 and a defined
        // errno.
        errno = EINVAL;
        return -1;
    }
    return RKWriteFileAtomicallyWithoutLinks(devicePath, *data, 0644);
}
