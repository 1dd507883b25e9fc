/*
 * Maps paths between the device's file system and a root folder on the host. The root is chosen on
 * first use, or set explicitly, and kept under a lock; both mappings read it through path() and
 * work on text alone, without touching the disk. Only the ownership check looks at real files.
 */
#include "platform/core/OBDeviceRoot.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex gRootLock;

// Never destroyed, so paths still resolve while other static objects are torn down at exit.
std::string& rootSlot() {
    static auto* root = new std::string();
    return *root;
}

std::string defaultRoot() {
    // A variable that is set but empty counts as unset, here and below.
    if (const char* env = std::getenv("VYN_ROOT"); env && *env) return env;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/vyn/device";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/vyn/device";
}

// Drops empty, "." and ".." components, never climbing above the start.
std::string normalized(std::string_view path) {
    // "/var/../../etc/./x" leaves etc and x: the second ".." finds nothing to remove. The result
    // is "/etc/x", and "" for "/".
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (auto p : parts) {
        out += '/';
        out += p;
    }
    return out;
}

std::string trimmedRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

}  // namespace

std::string OBDeviceRoot::path() {
    std::lock_guard lock(gRootLock);
    std::string& root = rootSlot();
    // Empty means not chosen yet, so after setPath("") the next call takes the default again.
    if (root.empty()) root = trimmedRoot(defaultRoot());
    return root;
}

void OBDeviceRoot::setPath(std::string root) {
    std::lock_guard lock(gRootLock);
    rootSlot() = trimmedRoot(std::move(root));
}

std::string OBDeviceRoot::hostPath(std::string_view devicePath) { return path() + normalized(devicePath); }

std::string OBDeviceRoot::devicePath(std::string_view hostPath) {
    std::string root = path();
    std::string host = normalized(hostPath);
    if (host == root) return "/";
    // The slash check keeps siblings out: under root "/a/dev", "/a/device" is no match.
    if (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/')
        return host.substr(root.size());
    return {};
}

std::string OBDeviceRoot::runFolder() { return hostPath("/var/run"); }

std::string OBDeviceRoot::mobileHome() { return hostPath("/var/mobile"); }

bool OBDeviceRoot::isOwnedPath(const std::string& hostPath, bool folder) {
    struct stat info{};
    // lstat describes a link itself, so a link as the last component fails the type test below.
    if (::lstat(hostPath.c_str(), &info) != 0) return false;
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return false;
    bool owner = info.st_uid == 0 || info.st_uid == ::geteuid();
    return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
