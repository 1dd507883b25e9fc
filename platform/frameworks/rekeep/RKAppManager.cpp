#include "platform/frameworks/rekeep/RKAppManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"
#include "platform/core/OBDate.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSSetterling.h"  // the harbour folder it must share

#include <algorithm>

namespace {

constexpr const char* kFile = "RKAppManager";
constexpr const char* kLoad = "-[RKAppManager loadAppsWithSafeHarbors:error:]";

// A container path must be an absolute device path below the root that never climbs: it becomes a
// domain's root. A trailing slash is let go.
bool isUsableContainerPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path.size() > 1 && path[0] == '/' && RKIsValidRelativePath(path.substr(1));
}

}  // namespace

static_assert(kRKSafeHarborDir == PSSafeHarborDirectory, "the framework's harbours are the installer's");

namespace {
// The container when its path is usable, else null (logged).
Ref<RKContainer> usableContainer(const std::string& identifier, int32_t type, const std::string& path) {
    if (isUsableContainerPath(path)) return RKContainer::make(identifier, type, path);
    RK_LOG_DEFAULT(kFile, kLoad, "Container %@ found with an unusable path (%@) - will not be backed up.", identifier, path);
    return nullptr;
}

void addUsable(std::vector<Ref<RKContainer>>& containers, Ref<RKContainer> container) {
    if (container) containers.push_back(std::move(container));
}

void sortAndUnique(std::vector<Ref<RKContainer>>& containers) {
    auto before = [](const Ref<RKContainer>& a, const Ref<RKContainer>& b) { return a->domainName() < b->domainName(); };
    std::sort(containers.begin(), containers.end(), before);
    containers.erase(std::unique(containers.begin(), containers.end(),
                                 [](const Ref<RKContainer>& a, const Ref<RKContainer>& b) {
                                     return a->domainName() == b->domainName();
                                 }),
                     containers.end());
}
}  // namespace

Ref<RKAppManager> RKAppManager::appManagerWithSettingsContext(const OBObject* settingsContext) {
    Ref<OBObject> setterling;
    if (settingsContext && obRespondsToSelector(settingsContext, OB_SEL("setterling")))
        setterling = obSendBoxed(settingsContext, OB_SEL("setterling")).object();
    return adopt(new RKAppManager(std::move(setterling)));
}

namespace {
// The app info's containers: its data, its groups, each plug-in's data and groups.
void addContainersOfApp(const OBValue& app, std::vector<Ref<RKContainer>>& containers) {
    auto addGroupList = [&](const OBValue& groups) {
        for (const OBValue& group : groups.isArray() ? groups.array() : OBArray())
            addUsable(containers, usableContainer(group["BundleIdentifier"].stringValue(), RKContainer::TypeGroup,
                                                  group["Container"].stringValue()));
    };
    if (!app["Container"].isString()) return;
    addUsable(containers, usableContainer(app["BundleIdentifier"].stringValue(), RKContainer::TypeApp, app["Container"].string()));
    addGroupList(app["GroupContainers"]);
    const OBValue& plugIns = app["Plugins"];
    for (const OBValue& plugIn : plugIns.isArray() ? plugIns.array() : OBArray()) {
        addUsable(containers, usableContainer(plugIn["BundleIdentifier"].stringValue(), RKContainer::TypePlugin,
                                              plugIn["Container"].stringValue()));
        addGroupList(plugIn["GroupContainers"]);
    }
}

Ref<OBError> noWrapperError() {
    return RKError::errorWithCode(RKErrorCodeGeneral, "No application-installation wrapper");
}
}  // namespace

OBArray RKAppManager::safeHarbors() const {
    return obSend<OBArray>(_setterling, OB_SEL("safeHarborsWithError:"), static_cast<Ref<OBError>*>(nullptr));
}

bool RKAppManager::loadSystemContainers(Ref<OBError>* outError) {
    std::vector<Ref<RKContainer>> systemContainers;
    for (auto [selector, type] : {std::pair{OB_SEL("systemContainersWithError:"), RKContainer::TypeSystem},
                                  std::pair{OB_SEL("systemSharedContainersWithError:"), RKContainer::TypeSystemShared}}) {
        Ref<OBError> error;
        OBDictionary list = obSend<OBDictionary>(_setterling, selector, &error);
        if (error) {
            if (outError) *outError = error;
            return false;
        }
        for (const auto& [identifier, container] : list)
            addUsable(systemContainers, usableContainer(identifier, type, container["Container"].stringValue()));
    }
    sortAndUnique(systemContainers);
    _systemContainers = std::move(systemContainers);
    return true;
}

void RKAppManager::loadRestrictedDomainNames(const OBDictionary& apps) {
    _restrictedDomainNames.clear();
    for (const std::string& identifier : PSManagedSettings::appsRestrictedFromBackup()) {
        _restrictedDomainNames.insert(RKContainer::make(identifier, RKContainer::TypeApp, {})->domainName());
        const OBValue& plugIns = apps[identifier]["Plugins"];
        for (const OBValue& plugIn : plugIns.isArray() ? plugIns.array() : OBArray())
            _restrictedDomainNames.insert(
                RKContainer::make(plugIn["BundleIdentifier"].stringValue(), RKContainer::TypePlugin, {})->domainName());
    }
}

void RKAppManager::loadDisabledDomainNames() {
    _disabledDomainNames.clear();
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep");
    OBValue listed = defaults->objectForKey("CloudBackupDisabledBundleIDs");
    for (const OBValue& identifier : listed.array())
        if (identifier.isString() && !identifier.string().empty())
            _disabledDomainNames.insert(RKContainer::make(identifier.string(), RKContainer::TypeApp, {})->domainName());
}

bool RKAppManager::loadAppsWithSafeHarbors_error(bool safeHarbors, Ref<OBError>* outError) {
    if (!_setterling) {
        if (outError) *outError = noWrapperError();
        return false;
    }
    Ref<OBError> error;
    OBDictionary apps = obSend<OBDictionary>(_setterling, OB_SEL("userAppsWithError:"), &error);
    if (error) {
        if (outError) *outError = error;
        return false;
    }
    std::vector<Ref<RKContainer>> containers;
    for (const auto& [identifier, app] : apps) addContainersOfApp(app, containers);
    for (const OBValue& harbor : safeHarbors ? this->safeHarbors() : OBArray()) {
        std::string identifier = harbor["Identifier"].stringValue();
        if (harbor["ContentClass"].longLongValue() == PSContainerClassApplicationData && apps[identifier].isNull())
            addUsable(containers, usableContainer(identifier, RKContainer::TypeApp, harbor["Path"].stringValue()));
    }
    sortAndUnique(containers);
    _containers = std::move(containers);
    if (!loadSystemContainers(outError)) return false;
    loadRestrictedDomainNames(apps);
    loadDisabledDomainNames();
    RK_LOG_INFO(kFile, kLoad, "Loaded %lu containers, %lu system containers%s", (unsigned long)_containers.size(),
                (unsigned long)_systemContainers.size(), safeHarbors ? " with safe harbors" : "");
    return true;
}

void RKAppManager::removeOldSafeHarbors() {
    constexpr const char* kRemove = "-[RKAppManager removeOldSafeHarbors]";
    double now = OBDate::now().timeIntervalSince1970();
    for (const OBValue& harbor : safeHarbors()) {
        if (!harbor["Date"].isDate() || now - harbor["Date"].date().timeIntervalSince1970() <= kRKSafeHarborExpiration) continue;
        std::string identifier = harbor["Identifier"].stringValue();
        Ref<OBError> error;
        bool removed = obSend<bool>(_setterling, OB_SEL("removeSafeHarbordWithIdentifier:type:error:"), identifier,
                                    containerTypeForContentClass(harbor["ContentClass"].longLongValue()), &error);
        RK_LOG_INFO(kFile, kRemove, "Removing old safe harbor %@: %d", identifier, removed);
    }
}

OBArray RKAppManager::containersPropertyList() const {
    OBArray list;
    for (const Ref<RKContainer>& container : _containers) list.push_back(OBValue(container->dictionary()));
    return list;
}

OB_REGISTERS(RKAppManager);

Ref<RKContainer> RKAppManager::containerWithIdentifier(const std::string& identifier) const {
    for (const auto* list : {&_containers, &_systemContainers})
        for (const Ref<RKContainer>& container : *list)
            if (container->identifier() == identifier) return container;
    return nullptr;
}

int32_t RKAppManager::containerTypeForContentClass(int64_t contentClass) {
    for (int32_t type = RKContainer::TypeApp; type <= RKContainer::TypeSystemShared; ++type)
        if (contentClassForContainerType(type) == contentClass) return type;
    return 0;
}

int64_t RKAppManager::contentClassForContainerType(int32_t type) {
    switch (type) {
        case RKContainer::TypeApp: return PSContainerClassApplicationData;
        case RKContainer::TypePlugin: return PSContainerClassPlugInData;
        case RKContainer::TypeGroup: return PSContainerClassApplicationGroup;
        case RKContainer::TypeSystem: return PSContainerClassSystem;
        case RKContainer::TypeSystemShared: return PSContainerClassSystemGroup;
        default: return 0;
    }
}

Ref<RKContainer> RKAppManager::createSafeHarborForContainer_error(const RKContainer* container, Ref<OBError>* outError) {
    constexpr const char* kCreate = "-[RKAppManager createSafeHarborForContainer:error:]";
    auto fail = [&](int64_t code, const std::string& text) -> Ref<RKContainer> {
        if (outError) *outError = RKError::errorWithCode(code, text);
        return nullptr;
    };
    const std::string& identifier = container ? container->identifier() : std::string();
    int64_t contentClass = container ? contentClassForContainerType(container->type()) : 0;
    if (!PSApplicationRecord::isPlainIdentifier(identifier) || !contentClass)
        return fail(RKErrorCodeMalformed, "Invalid container identifier: " + identifier);
    // The harbour starts as an empty folder of our own beside the harbours, never at a path the backup names.
    std::string incoming = std::string(kRKSafeHarborDir) + "/.incoming-" + identifier;
    if (!RKCreateRestoreDirectory(incoming, outError)) return nullptr;
    RK_LOG_INFO(kFile, kCreate, "Creating safe harbor for %@", identifier);
    Ref<OBError> refused;
    if (!obSend<bool>(_setterling, OB_SEL("registerSafeHarborWithIdentifier:path:type:error:"), identifier, incoming,
                      container->type(), &refused)) {
        RKRemoveTreeWithoutLinks(incoming);
        if (outError) *outError = RKError::errorWithCode(RKErrorCodeGeneral, "Error registering safe harbor for " + identifier, refused);
        return nullptr;
    }
    for (const OBValue& harbor : safeHarbors())
        if (harbor["Identifier"].stringValue() == identifier && harbor["ContentClass"].longLongValue() == contentClass) {
            Ref<RKContainer> made = RKContainer::make(identifier, container->type(), harbor["Path"].stringValue());
            _containers.push_back(made);
            return made;
        }
    return fail(RKErrorCodeGeneral, "Safe harbor for " + identifier + " not found after registering it");
}

void RKAppManager::obRegister(OBRegistry& r) {
    r.def<RKAppManager, OBObject>("RKAppManager").exposed("removeOldSafeHarbors", &RKAppManager::removeOldSafeHarbors);
}
