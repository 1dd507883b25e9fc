#include "platform/system/PSContainerManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/zip/PSCheckedZip.h"

#include <algorithm>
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

std::string PSContainerManager::containerFolderForClass(int64_t contentClass) {
    switch (contentClass) {
    case PSContainerClassApplicationData: return "/var/mobile/Containers/Data/Application";
    case PSContainerClassPlugInData: return "/var/mobile/Containers/Data/PluginKitPlugin";
    case PSContainerClassApplicationGroup: return "/var/mobile/Containers/Shared/AppGroup";
    case PSContainerClassSystem: return "/var/containers/Data/System";
    case PSContainerClassSystemGroup: return std::string(SystemGroupContainers);
    default: return {};
    }
}

std::string PSContainerManager::containerPathForIdentifier_class(std::string_view identifier, int64_t contentClass,
                                                                 uint64_t* outError) {
    if (!PSApplicationRecord::isPlainIdentifier(identifier)) return answer(outError, PSContainerErrorInvalidIdentifier);
    std::string folder = containerFolderForClass(contentClass);
    if (folder.empty()) return answer(outError, PSContainerErrorCannotCreate);
    std::string devicePath = folder + "/" + std::string(identifier);
    std::string path = OBDeviceRoot::hostPath(devicePath);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || std::filesystem::is_symlink(path, error)) return answer(outError, PSContainerErrorCannotCreate);
    if (outError) *outError = PSContainerErrorNone;
    return devicePath;
}

std::vector<PSContainerManager::Container> PSContainerManager::containersOfClass(int64_t contentClass,
                                                                                 uint64_t* outStatus) {
    std::vector<Container> containers;
    std::string folder = containerFolderForClass(contentClass);
    if (outStatus) *outStatus = folder.empty() ? 2 : PSContainerListSuccess;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(OBDeviceRoot::hostPath(folder), error);
         !folder.empty() && !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (it->is_symlink(error) || !it->is_directory(error) || !PSApplicationRecord::isPlainIdentifier(name)) continue;
        containers.push_back({name, folder + "/" + name});
    }
    std::sort(containers.begin(), containers.end(),
              [](const Container& a, const Container& b) { return a.identifier < b.identifier; });
    return containers;
}

void PSContainerManager::obRegister(OBRegistry& r) {
    r.def<PSContainerManager, OBObject>("PSContainerManager").factory(nullptr);
}
