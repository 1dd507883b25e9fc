#include "arkivo/engine/RKSetterling.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSPlugInRecord.h"
#include "platform/system/PSSetterling.h"

#include <mutex>
#include <optional>

namespace {

constexpr const char* kFile = "RKSetterling";
constexpr std::string_view kBundleIDKey = "BundleIdentifier";
constexpr std::string_view kPrivate = "/private";

template <class T>
OBValue box(T value) { return OBValue(std::move(value)); }

bool fail(Ref<OBError>* outError, Ref<OBError> error) {
    if (outError) *outError = std::move(error);
    return false;
}

OBDictionary containerDictionary(const std::string& identifier, int32_t type, const std::string& path) {
    return OBDictionary{{std::string(kBundleIDKey), box(identifier)},
                        {"ContainerContentClass", box(RKContainer::stringForContainerType(type))},
                        {"Container", box(RKSetterling::reportedPath(path))}};
}

// Group identifier → container path, in the table's order.
OBArray groupContainers(const OBDictionary& groups) {
    OBArray list;
    for (const auto& [group, path] : groups)
        list.push_back(box(containerDictionary(group, RKContainer::TypeGroup, path.stringValue())));
    return list;
}

// A plug-in's dictionary, or none when it cannot be backed up (logged).
std::optional<OBDictionary> plugInDictionary(const PSPlugInRecord& plugIn) {
    constexpr const char* kConvert = "-[RKSetterling _appInfoForRecord:]";
    const std::string identifier = plugIn.bundleIdentifier();
    auto skip = [&](const char* format, const std::string& shown) {
        RK_LOG_DEFAULT(kFile, kConvert, format, identifier, shown);
        return std::nullopt;
    };
    if (plugIn.dataContainerPath().empty())
        return skip("Plugin %@ found without a data container (%@) - will not be backed up.", plugIn.dataContainerPath());
    if (plugIn.bundlePath().empty())
        return skip("Plugin %@ found without a bundle URL (%@) - will not be backed up.", plugIn.bundlePath());
    if (identifier.empty())
        return skip("Plugin %@ found without a pluginIdentifier (%@) - will not be backed up.", plugIn.bundlePath());
    OBDictionary entitlements = plugIn.entitlements();
    if (entitlements.empty()) RK_LOG_DEBUG(kFile, kConvert, "Plugin %@ found without entitlements.", identifier);
    OBDictionary info = containerDictionary(identifier, RKContainer::TypePlugin, plugIn.dataContainerPath());
    info.set("Path", box(RKSetterling::reportedPath(plugIn.bundlePath())));
    info.set("Entitlements", box(std::move(entitlements)));
    info.set("GroupContainers", box(groupContainers(plugIn.groupContainers())));
    return info;
}

void setWhenPresent(OBDictionary& info, std::string_view key, const std::string& value) {
    if (!value.empty()) info.set(std::string(key), box(value));
}

OBDictionary appInfo(const std::string& identifier, const PSApplicationRecord* record, bool installed, bool placeholder) {
    OBDictionary info{{std::string(kBundleIDKey), box(identifier)},
                      {"ContainerContentClass", box(RKContainer::stringForContainerType(RKContainer::TypeApp))}};
    if (record) {
        setWhenPresent(info, "Version", record->bundleVersion());
        setWhenPresent(info, "ApplicationType", record->applicationType());
        setWhenPresent(info, "Path", RKSetterling::reportedPath(record->bundlePath()));
        setWhenPresent(info, "Container", RKSetterling::reportedPath(record->dataContainerPath()));
        if (record->dictionary()[PSApplicationRecordEntitlementsKey].isDictionary())
            info.set("Entitlements", box(record->entitlements()));
        std::vector<Ref<PSPlugInRecord>> plugIns = record->plugIns();
        if (!plugIns.empty()) {
            OBArray list;
            for (const Ref<PSPlugInRecord>& plugIn : plugIns)
                if (auto made = plugInDictionary(*plugIn)) list.push_back(box(std::move(*made)));
            info.set("Plugins", box(std::move(list)));
        }
        if (!record->groupContainers().empty()) info.set("GroupContainers", box(groupContainers(record->groupContainers())));
    }
    info.set("IsPlaceholder", box(placeholder));
    info.set("IsInstalled", box(installed));
    return info;
}

std::mutex& cacheLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// One cache per kind for the process; a change of device root (a test's fresh root) starts anew.
std::optional<OBDictionary>& cache(bool shared) {
    struct Caches { std::string root; std::optional<OBDictionary> lists[2]; };
    static auto* caches = new Caches;
    if (caches->root != OBDeviceRoot::path()) *caches = Caches{OBDeviceRoot::path(), {}};
    return caches->lists[shared ? 1 : 0];
}

}  // namespace

std::string RKSetterling::reportedPath(const std::string& path) {
    return path.starts_with(kPrivate) ? path.substr(kPrivate.size()) : path;
}

int64_t RKSetterling::contentClassForContainerType(int32_t type) { return RKAppManager::contentClassForContainerType(type); }

OBDictionary RKSetterling::userAppsWithError(Ref<OBError>*) {
    OBDictionary apps;
    for (const Ref<PSApplicationRecord>& record : PSApplicationRecord::allRecords())
        if (record->isContainerized())
            apps.set(record->bundleIdentifier(),
                     box(appInfo(record->bundleIdentifier(), record.get(), record->isInstalled(), record->isPlaceholder())));
    return apps;
}

OBDictionary RKSetterling::userAppWithBundleID_placeholder_error(const std::string& bundleID, bool placeholder, Ref<OBError>*) {
    Ref<PSApplicationProxy> proxy = placeholder ? PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true)
                                                : PSApplicationProxy::applicationProxyForIdentifier(bundleID);
    Ref<PSApplicationRecord> record = proxy ? PSApplicationRecord::recordForBundleIdentifier(bundleID) : nullptr;
    return appInfo(bundleID, record.get(), proxy && proxy->isInstalled(), proxy && proxy->isPlaceholder());
}

OBDictionary RKSetterling::_systemContainersWithError_shared(bool shared, Ref<OBError>* outError) {
    constexpr const char* kList = "-[RKSetterling _systemContainersWithError:shared:]";
    uint64_t status = 0;
    auto containers = PSContainerManager::defaultManager()->containersOfClass(
        shared ? PSContainerClassSystemGroup : PSContainerClassSystem, &status);
    if (status != PSContainerListSuccess) {
        RK_LOG_ERROR(kFile, kList, "Error fetching all system containers: %llu", (unsigned long long)status);
        fail(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "Failed to fetch system containers: %llu",
                                                     (unsigned long long)status));
        return {};
    }
    OBDictionary list;
    int32_t type = shared ? RKContainer::TypeSystemShared : RKContainer::TypeSystem;
    for (const PSContainerManager::Container& c : containers)
        list.set(c.identifier, box(containerDictionary(c.identifier, type, c.devicePath)));
    return list;
}

OBDictionary RKSetterling::cachedSystemContainers(bool shared, Ref<OBError>* outError) {
    std::lock_guard guard(cacheLock());
    std::optional<OBDictionary>& kept = cache(shared);
    if (!kept) {
        Ref<OBError> error;
        OBDictionary made = _systemContainersWithError_shared(shared, &error);
        if (error) return fail(outError, error), OBDictionary();
        kept = std::move(made);
    }
    return *kept;
}

OBDictionary RKSetterling::systemContainersWithError(Ref<OBError>* outError) { return cachedSystemContainers(false, outError); }
OBDictionary RKSetterling::systemSharedContainersWithError(Ref<OBError>* outError) { return cachedSystemContainers(true, outError); }

void RKSetterling::resetSystemContainerCaches() {
    std::lock_guard guard(cacheLock());
    cache(false).reset();
    cache(true).reset();
}

bool RKSetterling::processRestoredContainerWithIdentifier_type_error(const std::string& identifier, int32_t type,
                                                                    Ref<OBError>* outError) {
    constexpr const char* kProcess = "-[RKSetterling processRestoredContainerWithIdentifier:type:error:]";
    OBDictionary options{{"PackageType", box(std::string("Developer"))}, {"ArchiveType", box(std::string("DocumentsOnly"))}};
    int64_t contentClass = contentClassForContainerType(type);
    OBDictionary reply;
    bool processed = PSSetterling::SetterlingProcessRestoredContainerWithIdentifierOfType(
        identifier, contentClass, options, [&reply](const OBDictionary& given) { reply = given; });
    RK_LOG_DEBUG(kFile, kProcess, "SetterlingProcessRestoredContainerWithIdentifierOfType(\"%@\", %d...): %d: %@", identifier,
                 (int)contentClass, (int)processed, OBValue(reply).description());
    if (processed) return true;
    return fail(outError, RKError::errorWithCode_format(
                              RKErrorCodeGeneral, "SetterlingProcessRestoredContainerWithIdentifierOfType failed: %@", identifier));
}

bool RKSetterling::processRestoredApp_error(const OBDictionary& app, Ref<OBError>* outError) {
    if (app["IsSafeHarbor"].boolValue()) return true;
    const OBValue& containers = app["Containers"];
    for (const OBValue& value : containers.isArray() ? containers.array() : OBArray()) {
        Ref<RKContainer> container = value.isDictionary() ? RKContainer::containerWithDictionary(value.dictionary()) : nullptr;
        std::string identifier = container ? container->identifier() : value["BundleIdentifier"].stringValue();
        Ref<OBError> error;
        if (!container || !processRestoredContainerWithIdentifier_type_error(identifier, container->type(), &error))
            return fail(outError, RKError::errorWithCode_error_format(RKErrorCodeGeneral, error,
                                                                      "Error processing restored container: %@", identifier));
    }
    return true;
}

bool RKSetterling::installPlaceholderAppAtPath_bundleID_error(const std::string& path, const std::string& bundleID,
                                                             Ref<OBError>* outError) {
    OBDictionary options{{std::string(PSInstallOptionPackageType), box(std::string(PSInstallPackageTypePlaceholder))},
                         {std::string(PSInstallOptionInstallType), box(int64_t(2))},
                         {std::string(PSInstallOptionBundleIdentifier), box(bundleID)}};
    Ref<OBError> error;
    if (PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(OBDeviceRoot::hostPath(path), options,
                                                                                      &error))
        return true;
    return fail(outError, RKError::errorWithCode_error_format(RKErrorCodeGeneral, error,
                                                              "installApplication:withOptions:error: failed: %@", path));
}

bool RKSetterling::uninstallAppWithBundleID_error(const std::string& bundleID, Ref<OBError>* outError) {
    if (PSApplicationWorkspace::defaultWorkspace()->uninstallApplication_withOptions(bundleID, {})) return true;
    return fail(outError, RKError::errorWithCode_format(RKErrorCodeGeneral, "uninstallApplication:withOptions: failed: %@", bundleID));
}

OBArray RKSetterling::safeHarborsWithError(Ref<OBError>*) {
    // The service answers an empty collection rather than none, so this never fails here.
    return PSSetterling::SetterlingCopySafeHarbors({});
}

bool RKSetterling::registerSafeHarborWithIdentifier_path_type_error(const std::string& identifier, const std::string& path,
                                                                   int32_t type, Ref<OBError>* outError) {
    constexpr const char* kRegister = "-[RKSetterling registerSafeHarborWithIdentifier:path:type:error:]";
    int64_t contentClass = contentClassForContainerType(type);
    bool registered = PSSetterling::SetterlingRegisterSafeHarborForContainerType(path, identifier, contentClass, {});
    RK_LOG_DEBUG(kFile, kRegister, "SetterlingRegisterSafeHarborForContainerType(\"%@\", \"%@\", %d, NULL): %d", path,
                 identifier, (int)contentClass, (int)registered);
    if (registered) return true;
    return fail(outError, RKError::errorWithCode_format(
                              RKErrorCodeGeneral, "SetterlingRegisterSafeHarborForContainerType failed: %@: %@", identifier, path));
}

bool RKSetterling::removeSafeHarbordWithIdentifier_type_error(const std::string& identifier, int32_t type, Ref<OBError>* outError) {
    constexpr const char* kRemove = "-[RKSetterling removeSafeHarbordWithIdentifier:type:error:]";
    // A harbour of no known type is asked of content class 1.
    int64_t contentClass = type == 0 ? 1 : contentClassForContainerType(type);
    bool removed = PSSetterling::SetterlingRemoveSafeHarborForContainerType(identifier, contentClass, {});
    RK_LOG_DEBUG(kFile, kRemove, "SetterlingRemoveSafeHarborForContainerType(\"%@\", %d, NULL): %d", identifier, (int)contentClass,
                 (int)removed);
    if (removed) return true;
    return fail(outError, RKError::errorWithCode_format(RKErrorCodeGeneral,
                                                        "SetterlingRemoveSafeHarborForContainerType failed: %@", identifier));
}

OB_REGISTERS(RKSetterling);

void RKSetterling::obRegister(OBRegistry& r) {
    r.def<RKSetterling, OBObject>("RKSetterling")
        .factory(nullptr)
        .exposed("safeHarborDir", &RKSetterling::safeHarborDir)
        .exposed("userAppsWithError:", &RKSetterling::userAppsWithError)
        .exposed("userAppWithBundleID:placeholder:error:", &RKSetterling::userAppWithBundleID_placeholder_error)
        .exposed("systemContainersWithError:", &RKSetterling::systemContainersWithError)
        .exposed("systemSharedContainersWithError:", &RKSetterling::systemSharedContainersWithError)
        .exposed("processRestoredContainerWithIdentifier:type:error:",
                 &RKSetterling::processRestoredContainerWithIdentifier_type_error)
        .exposed("processRestoredApp:error:", &RKSetterling::processRestoredApp_error)
        .exposed("installPlaceholderAppAtPath:bundleID:error:", &RKSetterling::installPlaceholderAppAtPath_bundleID_error)
        .exposed("uninstallAppWithBundleID:error:", &RKSetterling::uninstallAppWithBundleID_error)
        .exposed("safeHarborsWithError:", &RKSetterling::safeHarborsWithError)
        .exposed("registerSafeHarborWithIdentifier:path:type:error:",
                 &RKSetterling::registerSafeHarborWithIdentifier_path_type_error)
        .exposed("removeSafeHarbordWithIdentifier:type:error:", &RKSetterling::removeSafeHarbordWithIdentifier_type_error);
}
