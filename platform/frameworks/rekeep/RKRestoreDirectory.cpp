/*
 * Removes, creates, renames and links entries by acting on a folder's open descriptor plus a name,
 * instead of handing a whole path to the kernel. Removal, rename and link get that pair from
 * splitIntoBase_andRelativePath and must close the descriptor it hands out, while
 * RKMakeDirectoriesWithoutLinks walks from the root itself. Results travel as 0 or -1 with errno,
 * so errno is saved around the close calls that follow a failure. RKCreateRestoreDirectory builds
 * on the removal and turns errno into an OBError. The free-space answer stands apart and rests on
 * one atomic override.
 */
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"

#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/system/PSFreeSpace.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A restored tree may nest as deep as its paths allow; past this the removal stops
// rather than hold a descriptor per level without end.
constexpr int kMaximumDepth = 512;

// Negative means no override is set, so 0 stays usable as a pinned answer for a full disk.
std::atomic<int64_t> gFreeSpaceForTesting{-1};

// Reads the whole listing before the caller deletes anything, so removals cannot disturb a
// directory stream that is still being read. A folder that cannot be listed gives an empty list;
// if it does hold entries, the caller's later AT_REMOVEDIR then fails.
std::vector<std::string> namesIn(int dirFD) {
    std::vector<std::string> names;
    // closedir also closes the descriptor given to fdopendir, so the stream gets a duplicate and
    // the caller's dirFD stays open for work on the children.
    int listFD = ::dup(dirFD);
    if (listFD < 0) return names;
    DIR* dir = ::fdopendir(listFD);
    if (!dir) {
        ::close(listFD);
        return names;
    }
    while (struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

// Deletes depth first: a folder's children go before the folder, because AT_REMOVEDIR takes only
// an empty one. An entry that vanishes between the steps counts as removed.
int removeAt(int folderFD, const std::string& name, int depth) {
    struct stat st;
    // AT_SYMLINK_NOFOLLOW makes a link to a folder report itself as a link, so it goes to the
    // plain unlink below and its target is never listed.
    if (::fstatat(folderFD, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -1;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(folderFD, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : -1;
    // The named entry has depth 0, so folders at depths 0 to 511 are opened and one at depth 512
    // gives ELOOP. Files and links at that depth are still unlinked, as this check comes after
    // theirs.
    if (depth >= kMaximumDepth) {
        errno = ELOOP;
        return -1;
    }
    // O_NOFOLLOW covers the gap since fstatat: if the folder was swapped for a link meanwhile, the
    // open fails instead of entering it.
    int dirFD = ::openat(folderFD, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFD < 0) return -1;
    for (const std::string& child : namesIn(dirFD))
        if (removeAt(dirFD, child, depth + 1) != 0) {
            // The first failure ends the removal, and siblings already deleted stay deleted. close
            // may overwrite errno, so the child's reason is put back for the caller.
            int saved = errno;
            ::close(dirFD);
            errno = saved;
            return -1;
        }
    ::close(dirFD);
    return ::unlinkat(folderFD, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : -1;
}

}  // namespace

int RKRemoveTreeAt(int folderFD, const std::string& name) { return removeAt(folderFD, name, 0); }

int RKRemoveTreeWithoutLinks(const std::string& devicePath) {
    int base = -1;
    std::string name;
    // ENOENT here means a folder on the way is missing, so the entry cannot exist either and there
    // is nothing to remove.
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return errno == ENOENT ? 0 : -1;
    int rc = RKRemoveTreeAt(base, name);
    int saved = errno;
    ::close(base);
    errno = saved;
    return rc;
}

bool RKCreateRestoreDirectory(const std::string& devicePath, Ref<OBError>* outError) {
    // Reads errno when called, so nothing that may change errno can stand between the failing step
    // and this call.
    auto fail = [&](const char* text) {
        if (outError) *outError = RKError::posixErrorWithErrno(errno, text, devicePath);
        return false;
    };
    if (RKRemoveTreeWithoutLinks(devicePath) != 0) return fail("Error removing existing restore directory");
    // "/var/a/b" gives "/var/a"; "/b" gives an empty parent, which needs no creating.
    std::string parent = devicePath.substr(0, devicePath.find_last_of('/'));
    Ref<OBError> error;
    if (!parent.empty() &&
        !OBFileManager::defaultManager()->createDirectoryAtPath(RKFileSystemRepresentation(parent), true, nullptr, &error)) {
        if (outError) *outError = error;
        return false;
    }
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return fail("Error creating restore directory");
    // An existing entry is an error here, not a success: the old tree was removed above, so the
    // folder must be new.
    int rc = ::mkdirat(base, name.c_str(), 0755);
    int saved = errno;
    ::close(base);
    errno = saved;
    return rc == 0 || fail("Error creating restore directory");
}

// Walks down one component at a time, making each folder inside the one just opened and then
// opening it in turn. Apart from the moment of stepping down, one descriptor is held however deep
// the path is.
int RKMakeDirectoriesWithoutLinks(const std::string& devicePath) {
    if (devicePath.empty() || devicePath[0] != '/') {
        errno = EINVAL;
        return -1;
    }
    int dirFD = ::open(RKFileSystemRepresentation("/").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFD < 0) return -1;
    size_t start = 1;
    while (start < devicePath.size()) {
        size_t end = devicePath.find('/', start);
        if (end == std::string::npos) end = devicePath.size();
        std::string name = devicePath.substr(start, end - start);
        start = end + 1;
        // Doubled slashes give empty names: "/var//mobile" yields "var", "", "mobile", and the
        // middle one is skipped.
        if (name.empty()) continue;
        // ".." would climb out of the folder just reached, so both dot names are refused. Folders
        // made for earlier components remain.
        if (name == "." || name == "..") {
            ::close(dirFD);
            errno = EINVAL;
            return -1;
        }
        if (::mkdirat(dirFD, name.c_str(), 0755) != 0 && errno != EEXIST) break;
        // EEXIST from mkdirat does not tell what exists there; this open does, failing for a link
        // or a plain file.
        int next = ::openat(dirFD, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        ::close(dirFD);
        errno = saved;
        if (next < 0) return -1;
        dirFD = next;
    }
    int saved = errno;
    bool done = start >= devicePath.size();
    ::close(dirFD);
    errno = saved;
    return done ? 0 : -1;
}

namespace {
// Runs the step on the two ends' folders and names; -1 with errno when either cannot be reached.
template <class Step>
int withBothEnds(const std::string& first, const std::string& second, Step step) {
    int firstBase = -1, secondBase = -1;
    std::string firstName, secondName;
    if (!splitIntoBase_andRelativePath(first, &firstBase, &firstName)) return -1;
    if (!splitIntoBase_andRelativePath(second, &secondBase, &secondName)) {
        // Only the first descriptor is open at this point; the second split's errno has to survive
        // closing it.
        int saved = errno;
        ::close(firstBase);
        errno = saved;
        return -1;
    }
    int rc = step(firstBase, firstName, secondBase, secondName);
    int saved = errno;
    ::close(firstBase);
    ::close(secondBase);
    errno = saved;
    return rc;
}
}  // namespace

int RKRenameWithoutLinks(const std::string& fromDevicePath, const std::string& toDevicePath) {
    return withBothEnds(fromDevicePath, toDevicePath, [](int from, const std::string& a, int to, const std::string& b) {
        // renameat moves a link itself rather than its target, and replaces an existing file at
        // the new name.
        return ::renameat(from, a.c_str(), to, b.c_str());
    });
}

int RKLinkWithoutLinks(const std::string& existingDevicePath, const std::string& newDevicePath) {
    return withBothEnds(existingDevicePath, newDevicePath, [](int from, const std::string& a, int to, const std::string& b) {
        // Flag 0 leaves out AT_SYMLINK_FOLLOW, so a link at the source is not resolved. Unlike the
        // rename, linkat fails with EEXIST when the new name is taken.
        return ::linkat(from, a.c_str(), to, b.c_str(), 0);
    });
}

uint64_t RKFreeDiskSpace() {
    int64_t pinned = gFreeSpaceForTesting.load();
    if (pinned >= 0) return uint64_t(pinned);
    return PSFreeSpace::availableBytes();
}

void RKSetFreeDiskSpaceForTesting(std::optional<uint64_t> bytes) {
    // Values above INT64_MAX are clamped, since a plain cast would make them negative and so read
    // as no override.
    gFreeSpaceForTesting.store(bytes ? int64_t(*bytes > uint64_t(INT64_MAX) ? INT64_MAX : *bytes) : -1);
}
