#include "platform/frameworks/rekeep/RKAppManager.h"

#include "platform/core/OBRuntime.h"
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
#include "platform/system/PSPlugInRecord.h"
#include "platform/system/PSSetterling.h"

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

void addGroups(const OBDictionary& groups, std::vector<Ref<RKContainer>>& containers) {
    for (const auto& [group, path] : groups)
        if (path.isString()) addUsable(containers, usableContainer(group, RKContainer::TypeGroup, path.string()));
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

void RKAppManager::addContainersOfRecord(const PSApplicationRecord& record, std::vector<Ref<RKContainer>>& containers) {
    if (!record.isContainerized() || record.dataContainerPath().empty()) return;
    addUsable(containers, usableContainer(record.bundleIdentifier(), RKContainer::TypeApp, record.dataContainerPath()));
    addGroups(record.groupContainers(), containers);
    for (const Ref<PSPlugInRecord>& plugIn : record.plugIns()) {
        if (!plugIn->dataContainerPath().empty())
            addUsable(containers, usableContainer(plugIn->bundleIdentifier(), RKContainer::TypePlugin, plugIn->dataContainerPath()));
        addGroups(plugIn->groupContainers(), containers);
    }
}

bool RKAppManager::loadAppsWithSafeHarbors_error(bool safeHarbors, Ref<OBError>*) {
    std::vector<Ref<RKContainer>> containers;
    std::set<std::string> installed;
    for (const Ref<PSApplicationRecord>& record : PSApplicationRecord::allRecords()) {
        installed.insert(record->bundleIdentifier());
        addContainersOfRecord(*record, containers);
    }
    for (const OBValue& harbor : safeHarbors ? PSSetterling::SetterlingCopySafeHarbors({}) : OBArray()) {
        std::string identifier = harbor["Identifier"].stringValue();
        if (harbor["ContentClass"].longLongValue() == PSContainerClassApplicationData && !installed.count(identifier))
            addUsable(containers, usableContainer(identifier, RKContainer::TypeApp, harbor["Path"].stringValue()));
    }
    sortAndUnique(containers);
    _containers = std::move(containers);

    std::vector<Ref<RKContainer>> systemContainers;
    for (auto [contentClass, type] : {std::pair{PSContainerClassSystem, RKContainer::TypeSystem},
                                      std::pair{PSContainerClassSystemGroup, RKContainer::TypeSystemShared}})
        for (const PSContainerManager::Container& c : PSContainerManager::defaultManager()->containersOfClass(contentClass, nullptr))
            addUsable(systemContainers, usableContainer(c.identifier, type, c.devicePath));
    sortAndUnique(systemContainers);
    _systemContainers = std::move(systemContainers);

    _restrictedDomainNames.clear();
    for (const std::string& identifier : PSManagedSettings::appsRestrictedFromBackup()) {
        _restrictedDomainNames.insert(RKContainer::make(identifier, RKContainer::TypeApp, {})->domainName());
        if (auto record = PSApplicationRecord::recordForBundleIdentifier(identifier))
            for (const Ref<PSPlugInRecord>& plugIn : record->plugIns())
                _restrictedDomainNames.insert(RKContainer::make(plugIn->bundleIdentifier(), RKContainer::TypePlugin, {})->domainName());
    }
    RK_LOG_INFO(kFile, kLoad, "Loaded %lu containers, %lu system containers%s", (unsigned long)_containers.size(),
                (unsigned long)_systemContainers.size(), safeHarbors ? " with safe harbors" : "");
    return true;
}

void RKAppManager::removeOldSafeHarbors() {
    constexpr const char* kRemove = "-[RKAppManager removeOldSafeHarbors]";
    double now = OBDate::now().timeIntervalSince1970();
    for (const OBValue& harbor : PSSetterling::SetterlingCopySafeHarbors({})) {
        if (!harbor["Date"].isDate() || now - harbor["Date"].date().timeIntervalSince1970() <= kRKSafeHarborExpiration) continue;
        std::string identifier = harbor["Identifier"].stringValue();
        bool removed = PSSetterling::SetterlingRemoveSafeHarborForContainerType(identifier, harbor["ContentClass"].longLongValue(), {});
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
    if (!PSSetterling::SetterlingRegisterSafeHarborForContainerType(incoming, identifier, contentClass, {})) {
        RKRemoveTreeWithoutLinks(incoming);
        return fail(RKErrorCodeGeneral, "Error registering safe harbor for " + identifier);
    }
    for (const OBValue& harbor : PSSetterling::SetterlingCopySafeHarbors({}))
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
