#include "platform/system/PSContainerManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSCheckedZip.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

OB_REGISTERS(PSContainerManager);

namespace {

constexpr std::string_view SystemGroupContainers = "/var/containers/Shared/SystemGroup";

struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string answer(uint64_t* outError, PSContainerError code) {
    if (outError) *outError = code;
    return {};
}

// The folder that holds the last component, opened component by component from the
// container without following links (made when `make`); the last component in `leaf`.
bool openParent(int container, std::string_view relative, bool make, Fd& parent, std::string& leaf) {
    if (relative.empty() || relative.front() == '/' || !PSCheckedZip::isSafeEntryName(relative)) return false;
    std::vector<std::string> parts = PSCheckedZip::components(relative);
    leaf = parts.back();
    parent = Fd(::dup(container));
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (make && ::mkdirat(parent.fd, parts[i].c_str(), 0755) != 0 && errno != EEXIST) return false;
        Fd next(::openat(parent.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) return false;
        parent = std::move(next);
    }
    return parent.fd >= 0;
}

}  // namespace

PSContainerManager* PSContainerManager::defaultManager() {
    static PSContainerManager* const shared = new PSContainerManager();  // its first reference is never let go
    return shared;
}

std::string PSContainerManager::systemGroupContainerPathForIdentifier(std::string_view identifier, uint64_t* outError) {
    if (!PSApplicationRecord::isPlainIdentifier(identifier)) return answer(outError, PSContainerErrorInvalidIdentifier);
    std::string path = OBDeviceRoot::hostPath(std::string(SystemGroupContainers) + "/" + std::string(identifier));
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || std::filesystem::is_symlink(path, error)) return answer(outError, PSContainerErrorCannotCreate);
    if (outError) *outError = PSContainerErrorNone;
    return path;
}

std::string PSContainerManager::stageContainerContent(std::string_view identifier, std::string_view source,
                                                      std::string_view destination, uint64_t* outError) {
    std::string container = systemGroupContainerPathForIdentifier(identifier, outError);
    if (container.empty()) return {};
    Fd root(::open(container.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Fd from, to;
    std::string fromName, toName;
    if (root.fd < 0 || !openParent(root.fd, source, false, from, fromName))
        return answer(outError, PSContainerErrorInvalidPath);
    struct stat st;
    if (::fstatat(from.fd, fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return answer(outError, PSContainerErrorNoSuchItem);
    if (S_ISLNK(st.st_mode)) return answer(outError, PSContainerErrorInvalidPath);
    if (!openParent(root.fd, destination, true, to, toName)) return answer(outError, PSContainerErrorInvalidPath);
    if (::renameat(from.fd, fromName.c_str(), to.fd, toName.c_str()) != 0)
        return answer(outError, PSContainerErrorMoveFailed);
    if (outError) *outError = PSContainerErrorNone;
    std::vector<std::string> parts = PSCheckedZip::components(destination);
    std::string path = container;
    for (const auto& p : parts) path += "/" + p;
    return path;
}

void PSContainerManager::obRegister(OBRegistry& r) {
    r.def<PSContainerManager, OBObject>("PSContainerManager").factory(nullptr);
}
