#include "platform/frameworks/rekeep/RKPathSplit.h"

#include "platform/core/OBDeviceRoot.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string RKFileSystemRepresentation(std::string_view devicePath) { return OBDeviceRoot::hostPath(devicePath); }

namespace {

// The names of a path, empty ones and "." left out; false for a ".." or when no last name remains.
bool components(std::string_view path, std::vector<std::string>* out) {
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(at, end - at);
        if (part == "..") return false;
        if (!part.empty() && part != ".") out->emplace_back(part);
        at = end + 1;
    }
    return !out->empty() && path.back() != '/';
}

// Walks down from `fd` (taken over: closed on the way) to the folder that holds the last part.
bool walk(int fd, const std::vector<std::string>& parts, int* outBaseFD, std::string* outName) {
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        // A link on the way shows as "not a folder" under O_DIRECTORY | O_NOFOLLOW: tell it from a file.
        struct stat st;
        if (next < 0 && saved == ENOTDIR && ::fstatat(fd, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            saved = ELOOP;
        ::close(fd);
        if (next < 0) {
            errno = saved;
            return false;
        }
        fd = next;
    }
    *outBaseFD = fd;
    *outName = parts.back();
    return true;
}

}  // namespace

bool splitIntoBase_andRelativePath(std::string_view devicePath, int* outBaseFD, std::string* outName) {
    std::vector<std::string> parts;
    if (devicePath.empty() || devicePath.front() != '/' || !components(devicePath, &parts)) {
        errno = EINVAL;
        return false;
    }
    // The root itself is where the device lives on this host: it is opened as configured.
    int fd = ::open(OBDeviceRoot::path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    return walk(fd, parts, outBaseFD, outName);
}

bool RKSplitPathInFolder(int folderFD, std::string_view path, int* outBaseFD, std::string* outName) {
    std::vector<std::string> parts;
    if (!components(path, &parts)) {
        errno = EINVAL;
        return false;
    }
    int fd = ::openat(folderFD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    return walk(fd, parts, outBaseFD, outName);
}

namespace {
// Runs the call on the folder that holds the path's last component and its name.
template <class Call>
int atParent(std::string_view devicePath, Call call) {
    int base = -1;
    std::string name;
    if (!splitIntoBase_andRelativePath(devicePath, &base, &name)) return -1;
    int rc = call(base, name.c_str());
    int saved = errno;
    ::close(base);
    errno = saved;
    return rc;
}
}  // namespace

int RKStatWithoutLinks(std::string_view devicePath, struct stat* status) {
    return atParent(devicePath, [status](int base, const char* name) {
        return ::fstatat(base, name, status, AT_SYMLINK_NOFOLLOW);
    });
}

int RKUnlinkWithoutLinks(std::string_view devicePath) {
    return atParent(devicePath, [](int base, const char* name) { return ::unlinkat(base, name, 0); });
}
