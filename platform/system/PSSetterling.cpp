#include "platform/system/PSSetterling.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSLockedPropertyList.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int64_t kApplicationDataClass = PSContainerClassApplicationData;

std::string harborsPath() { return OBDeviceRoot::hostPath(std::string(PSSafeHarborDirectory) + "/SafeHarbors.plist"); }

std::string harborKey(std::string_view identifier, int64_t contentClass) {
    return std::string(identifier) + "-" + std::to_string(contentClass);
}

// A device path a backup may name: absolute, with no empty, "." or ".." component and no NUL.
bool isSafeDevicePath(std::string_view path) {
    if (path.size() < 2 || path[0] != '/' || path.find('\0') != std::string_view::npos) return false;
    for (size_t at = 1; at <= path.size();) {
        size_t end = std::min(path.find('/', at), path.size());
        std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = end + 1;
    }
    return true;
}

bool isRealFolder(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the restored container of the identifier and class lies on the device, or empty.
std::string restoredContainerPath(std::string_view identifier, int64_t contentClass) {
    if (contentClass == kApplicationDataClass) {
        auto record = PSApplicationRecord::recordForBundleIdentifier(identifier);
        return record ? record->dictionary()[PSApplicationRecordDataContainerKey].stringValue() : std::string();
    }
    std::string folder = PSContainerManager::containerFolderForClass(contentClass);
    return folder.empty() ? folder : folder + "/" + std::string(identifier);
}

// Gives the folder's tree to the running (mobile) user, never following a link out of it.
bool giveToMobileUser(const std::string& hostPath) {
    std::error_code error;
    if (::lchown(hostPath.c_str(), ::getuid(), ::getgid()) != 0) return false;
    for (auto it = fs::recursive_directory_iterator(hostPath, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (::lchown(it->path().c_str(), ::getuid(), ::getgid()) != 0) return false;
    return !error;
}

}  // namespace

OBArray PSSetterling::SetterlingCopySafeHarbors(const OBDictionary&) {
    OBArray harbors;
    for (const auto& [key, harbor] : PSLockedPropertyList::read(harborsPath())) harbors.push_back(harbor);
    return harbors;
}

bool PSSetterling::SetterlingRegisterSafeHarborForContainerType(std::string_view devicePath, std::string_view identifier,
                                                                int64_t contentClass, const OBDictionary&) {
    if (!PSApplicationRecord::isPlainIdentifier(identifier) || !isSafeDevicePath(devicePath)) return false;
    std::string source = OBDeviceRoot::hostPath(std::string(devicePath));
    std::string key = harborKey(identifier, contentClass);
    std::string keptDevice = std::string(PSSafeHarborDirectory) + "/" + key;
    bool registered = false;
    PSLockedPropertyList::update(harborsPath(), [&](OBDictionary& harbors) {
        if (harbors.find(key) || !isRealFolder(source)) return false;
        std::error_code error;
        fs::rename(source, OBDeviceRoot::hostPath(keptDevice), error);
        if (error) return false;
        harbors.set(key, OBValue(OBDictionary{{"Identifier", OBValue(std::string(identifier))},
                                              {"ContentClass", OBValue(contentClass)},
                                              {"Path", OBValue(keptDevice)},
                                              {"OriginalPath", OBValue(std::string(devicePath))},
                                              {"Date", OBValue(OBDate::now())}}));
        return registered = true;
    });
    return registered;
}

bool PSSetterling::SetterlingRemoveSafeHarborForContainerType(std::string_view identifier, int64_t contentClass,
                                                              const OBDictionary&) {
    if (!PSApplicationRecord::isPlainIdentifier(identifier)) return false;
    std::string key = harborKey(identifier, contentClass);
    bool removed = false;
    PSLockedPropertyList::update(harborsPath(), [&](OBDictionary& harbors) {
        const OBValue* harbor = harbors.find(key);
        if (!harbor) return false;
        std::error_code error;
        fs::remove_all(OBDeviceRoot::hostPath((*harbor)["Path"].stringValue()), error);
        harbors.erase(key);
        return removed = true;
    });
    return removed;
}

bool PSSetterling::takeSafeHarborForIdentifier_toPath(std::string_view identifier, std::string_view devicePath) {
    if (!PSApplicationRecord::isPlainIdentifier(identifier) || !isSafeDevicePath(devicePath)) return false;
    std::string key = harborKey(identifier, kApplicationDataClass);
    bool taken = false;
    PSLockedPropertyList::update(harborsPath(), [&](OBDictionary& harbors) {
        const OBValue* harbor = harbors.find(key);
        if (!harbor) return false;
        std::string destination = OBDeviceRoot::hostPath(std::string(devicePath));
        std::error_code error;
        fs::create_directories(fs::path(destination).parent_path(), error);
        fs::rename(OBDeviceRoot::hostPath((*harbor)["Path"].stringValue()), destination, error);
        if (error) return false;
        harbors.erase(key);
        return taken = true;
    });
    return taken;
}

bool PSSetterling::SetterlingProcessRestoredContainerWithIdentifierOfType(
    std::string_view identifier, int64_t contentClass, const OBDictionary&,
    const std::function<void(const OBDictionary&)>& reply) {
    std::string devicePath = PSApplicationRecord::isPlainIdentifier(identifier)
                                 ? restoredContainerPath(identifier, contentClass)
                                 : std::string();
    std::string hostPath = isSafeDevicePath(devicePath) ? OBDeviceRoot::hostPath(devicePath) : std::string();
    bool processed = !hostPath.empty() && isRealFolder(hostPath) && giveToMobileUser(hostPath);
    if (reply)
        reply(OBDictionary{{"Identifier", OBValue(std::string(identifier))},
                           {"Status", OBValue(processed ? "Processed" : "Refused")}});
    return processed;
}

OB_REGISTERS(PSSetterling);

void PSSetterling::obRegister(OBRegistry& r) { r.def<PSSetterling, OBObject>("PSSetterling").factory(nullptr); }
