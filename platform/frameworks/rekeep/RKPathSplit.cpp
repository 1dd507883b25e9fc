#include "platform/frameworks/rekeep/RKPathSplit.h"

#include "platform/core/OBDeviceRoot.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

std::string RKFileSystemRepresentation(std::string_view devicePath) { return OBDeviceRoot::hostPath(devicePath); }

namespace {

bool components(std::string_view path, std::vector<std::string>* out) {
    if (path.empty() || path.front() != '/') return false;
    size_t at = 1;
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

}  // namespace

bool splitIntoBase_andRelativePath(std::string_view devicePath, int* outBaseFD, std::string* outName) {
    std::vector<std::string> parts;
    if (!components(devicePath, &parts)) {
        errno = EINVAL;
        return false;
    }
    // The root itself is where the device lives on this host: it is opened as configured.
    int fd = ::open(OBDeviceRoot::path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        ::close(fd);
        if (next < 0) {
            // A link on the way shows as "not a folder" under O_DIRECTORY | O_NOFOLLOW.
            errno = saved == ENOTDIR ? ELOOP : saved;
            return false;
        }
        fd = next;
    }
    *outBaseFD = fd;
    *outName = parts.back();
    return true;
}
