#include "vendord/frame/TilehomeUtility.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSApplicationRecord.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

OB_REGISTERS(TilehomeUtility);

namespace {

std::string executableOf(int pid) {
    char path[64], target[PATH_MAX];
    std::snprintf(path, sizeof path, "/proc/%d/exe", pid);
    ssize_t n = ::readlink(path, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

}  // namespace

TilehomeUtility* TilehomeUtility::sharedInstance() {
    static TilehomeUtility* utility = adopt(new TilehomeUtility()).leak();
    return utility;
}

void TilehomeUtility::observeWyreServer(VSWyreServer*) {}

uint32_t TilehomeUtility::mostElevatedApplicationStateForPID(int pid) {
    std::string executable = executableOf(pid);
    if (executable.empty()) return TilehomeApplicationStateUnknown;
    return PSApplicationRecord::recordContainingPath(executable) ? TilehomeApplicationStateRunningForeground
                                                                 : TilehomeApplicationStateUnknown;
}

uint32_t TilehomeUtility::applicationStateForIdentifier(std::string_view bundleIdentifier) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record || record->bundlePath().empty()) return TilehomeApplicationStateUnknown;
    std::string bundle = OBDeviceRoot::hostPath(record->bundlePath()) + "/";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        if (executableOf(std::atoi(name.c_str())).starts_with(bundle)) return TilehomeApplicationStateRunningForeground;
    }
    return TilehomeApplicationStateUnknown;
}

void TilehomeUtility::beginGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(_lock);
    for (const auto& identifier : identifiers) _observed[identifier] += 1;
}

void TilehomeUtility::endGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(_lock);
    for (const auto& identifier : identifiers) {
        auto it = _observed.find(identifier);
        if (it != _observed.end() && --it->second <= 0) _observed.erase(it);
    }
}

size_t TilehomeUtility::observationCountForIdentifierForTesting(std::string_view identifier) const {
    std::lock_guard lock(_lock);
    auto it = _observed.find(identifier);
    return it == _observed.end() ? 0 : size_t(it->second);
}

OBValue TilehomeUtility::copyBundleInfoValueForKey_PID(std::string_view key, int pid) {
    auto record = PSApplicationRecord::recordContainingPath(executableOf(pid));
    if (!record) return {};
    auto bundle = OBBundle::bundleWithPath(OBDeviceRoot::hostPath(record->bundlePath()));
    return bundle ? bundle->objectForInfoDictionaryKey(key) : OBValue();
}

void TilehomeUtility::removeDefaultPNGSnapshotsForIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.find('/') != std::string_view::npos || identifier == "..") return;
    std::error_code ignored;
    std::filesystem::remove_all(OBDeviceRoot::hostPath("/var/mobile/Library/Caches/Snapshots/" + std::string(identifier)),
                                ignored);
}

void TilehomeUtility::postApplicationStateChange(std::string_view displayIdentifier, uint32_t state) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        TilehomeUtilityApplicationStateChangeNotification, this,
        OBDictionary{{std::string(TilehomeApplicationStateDisplayIDKey), std::string(displayIdentifier)},
                     {std::string(TilehomeApplicationStateKey), state}});
}

void TilehomeUtility::obRegister(OBRegistry& r) {
    r.def<TilehomeUtility, OBObject>("TilehomeUtility")
        .classMethod("sharedInstance", &TilehomeUtility::sharedInstance)
        .classMethod("observeWyreServer:", &TilehomeUtility::observeWyreServer);
}
