#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyrePeer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(VSEntitlementRegistry);

namespace {

std::string canonical(std::string_view path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    return error ? std::string(path) : resolved.string();
}

}  // namespace

VSEntitlementRegistry* VSEntitlementRegistry::shared() {
    static VSEntitlementRegistry* registry = [] {
        const char* folder = std::getenv("VYN_ENTITLEMENTS_DIR");
        return makeWithFolder(folder && *folder ? folder : OBDeviceRoot::hostPath("/etc/vyn/entitlements")).leak();
    }();
    return registry;
}

Ref<VSEntitlementRegistry> VSEntitlementRegistry::makeWithFolder(std::string folder) {
    return adopt(new VSEntitlementRegistry(std::move(folder)));
}

void VSEntitlementRegistry::reloadIfChanged() {
    struct stat info{};
    int64_t stamp = ::stat(_folder.c_str(), &info) == 0 ? int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec : -2;
    if (stamp == _loadedStamp) return;
    _loadedStamp = stamp;
    _entries.clear();
    std::string parent = std::filesystem::path(_folder).parent_path().string();
    if (!OBDeviceRoot::isOwnedPath(_folder, true) || !OBDeviceRoot::isOwnedPath(parent, true)) {
        if (stamp != -2) VSDebugLog(0, "VSEntitlementRegistry: %@ may be written by others; no client is entitled", _folder);
        return;
    }
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(_folder, error)) {
        if (file.path().extension() != ".plist") continue;
        if (!OBDeviceRoot::isOwnedPath(file.path().string(), false)) {
            VSDebugLog(0, "VSEntitlementRegistry: ignoring %@, which others may write", file.path().string());
            continue;
        }
        OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(file.path().string(), 0, nullptr, nullptr);
        VSEntitlementEntry entry{canonical(plist["Executable"].string()), plist["SHA256"].string(),
                                 plist["BundleIdentifier"].string(), plist["BundleVersion"].string(),
                                 plist["Entitlements"].dictionary()};
        if (plist["Executable"].string().empty() || entry.sha256.size() != 64) continue;
        _entries.push_back(std::move(entry));
    }
}

std::optional<VSEntitlementEntry> VSEntitlementRegistry::entryForExecutable(std::string_view path, std::string_view sha256) {
    if (path.empty() || sha256.empty()) return std::nullopt;
    std::string resolved = canonical(path);
    std::lock_guard lock(_lock);
    reloadIfChanged();
    for (const auto& entry : _entries)
        if (entry.executable == resolved && entry.sha256 == sha256) return entry;
    return std::nullopt;
}

std::optional<VSEntitlementEntry> VSEntitlementRegistry::entryForPeer(const VSWyrePeer* peer) {
    if (!peer || !peer->isIdentified()) return std::nullopt;
    return entryForExecutable(peer->executablePath(), peer->executableSHA256());
}

bool VSEntitlementRegistry::registerExecutable(const std::string& path, std::string bundleIdentifier,
                                               std::string bundleVersion, const OBDictionary& entitlements,
                                               Ref<OBError>* outError) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (outError) *outError = OBError::posix(errno, path);
        return false;
    }
    std::string sha256 = VSWyrePeer::sha256OfDescriptor(fd);
    ::close(fd);
    // Folders made here are made as the registry needs them; ones that were there must already be so:
    // a registry that others may write entitles nobody, and saying yes would hide that.
    std::string parent = std::filesystem::path(_folder).parent_path().string();
    std::error_code error;
    for (const std::string& folder : {parent, _folder}) {
        if (std::filesystem::exists(folder, error)) continue;
        std::filesystem::create_directories(folder, error);
        ::chmod(folder.c_str(), 0755);
    }
    for (const std::string& folder : {parent, _folder}) {
        if (OBDeviceRoot::isOwnedPath(folder, true)) continue;
        if (outError)
            *outError = OBError::make("VSErrorDomain", 107,
                                      {{"OBLocalizedDescription", folder + " may be written by others, so no client it names would be entitled"}});
        return false;
    }
    std::string resolved = canonical(path);
    OBDictionary plist{{"Executable", resolved},
                       {"SHA256", sha256},
                       {"BundleIdentifier", bundleIdentifier},
                       {"BundleVersion", bundleVersion.empty() ? std::string("1.0") : bundleVersion},
                       {"Entitlements", entitlements}};
    std::string name = bundleIdentifier.empty() ? std::filesystem::path(resolved).filename().string() : bundleIdentifier;
    for (char& c : name)
        if (c == '/') c = '_';
    std::string file = _folder + "/" + name + ".plist";
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(plist), file,
                                                                            OBPropertyListXMLFormat_v1_0, outError))
        return false;
    ::chmod(file.c_str(), 0644);
    std::lock_guard lock(_lock);
    _loadedStamp = -1;
    return true;
}

void VSEntitlementRegistry::obRegister(OBRegistry& r) { r.def<VSEntitlementRegistry, OBObject>("VSEntitlementRegistry"); }
