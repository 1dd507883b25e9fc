#include "platform/frameworks/rekeep/RKAppManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"
#include "platform/system/PSApplicationRecord.h"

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

bool RKAppManager::loadAppsWithSafeHarbors_error(bool safeHarbors, Ref<OBError>*) {
    std::vector<Ref<RKContainer>> containers;
    for (const Ref<PSApplicationRecord>& record : PSApplicationRecord::allRecords()) {
        const OBValue& container = record->dictionary()["Container"];
        if (!container.isString()) continue;
        if (!isUsableContainerPath(container.string())) {
            RK_LOG_DEFAULT(kFile, kLoad, "App %@ found with an unusable data container (%@) - will not be backed up.",
                           record->bundleIdentifier(), container.string());
            continue;
        }
        containers.push_back(RKContainer::make(record->bundleIdentifier(), RKContainer::TypeApp, container.string()));
    }
    std::sort(containers.begin(), containers.end(),
              [](const Ref<RKContainer>& a, const Ref<RKContainer>& b) { return a->identifier() < b->identifier(); });
    _containers = std::move(containers);
    RK_LOG_INFO(kFile, kLoad, "Loaded %lu apps%s", (unsigned long)_containers.size(),
                safeHarbors ? " with safe harbors" : "");
    return true;
}

void RKAppManager::removeOldSafeHarbors() {
    // This device keeps no safe harbours yet (the restore engine makes them), so none can be old.
    RK_LOG_INFO(kFile, "-[RKAppManager removeOldSafeHarbors]", "No safe harbors to remove");
}

OBArray RKAppManager::containersPropertyList() const {
    OBArray list;
    for (const Ref<RKContainer>& container : _containers) list.push_back(OBValue(container->dictionary()));
    return list;
}

OB_REGISTERS(RKAppManager);

void RKAppManager::obRegister(OBRegistry& r) {
    r.def<RKAppManager, OBObject>("RKAppManager").exposed("removeOldSafeHarbors", &RKAppManager::removeOldSafeHarbors);
}
