#include "platform/system/PSRemoteAlertService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSProcessSpawner.h"

#include <filesystem>
#include <unistd.h>

OB_REGISTERS(PSRemoteAlertService);

namespace {

std::string standInsPath() { return OBDeviceRoot::hostPath("/etc/vyn/remotealerts/StandIns.plist"); }
std::string alertsPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/HomeScreen/RemoteAlerts.plist"); }

}  // namespace

PSRemoteAlertService* PSRemoteAlertService::sharedService() {
    static PSRemoteAlertService* const shared = new PSRemoteAlertService();  // its first reference is never let go
    return shared;
}

bool PSRemoteAlertService::registerStandIn_forServiceName(const std::string& program, const std::string& serviceName) {
    std::error_code error;
    if (serviceName.empty() || !std::filesystem::is_regular_file(program, error) || ::access(program.c_str(), X_OK) != 0)
        return false;
    return PSLockedPropertyList::update(standInsPath(), [&](OBDictionary& standIns) {
        standIns.set(serviceName, program);
        return true;
    });
}

int64_t PSRemoteAlertService::activateAlertWithDescription_options(const OBDictionary& description,
                                                                   const OBDictionary& options) {
    std::string program = PSLockedPropertyList::read(standInsPath())[description[PSRemoteAlertServiceNameKey].string()].string();
    if (program.empty()) return 0;
    int64_t identifier = 0;
    PSLockedPropertyList::update(alertsPath(), [&](OBDictionary& all) {
        identifier = all["Next"].longLongValue() + 1;
        OBArray alerts = all["Alerts"].array();
        alerts.emplace_back(OBDictionary{{"Identifier", identifier}, {"Description", description}, {"Options", options}});
        if (alerts.size() > MaximumKeptAlerts) alerts.erase(alerts.begin());
        all.set("Next", identifier);
        all.set("Alerts", std::move(alerts));
        return true;
    });
    bool started = PSProcessSpawner::start(program, {{std::string(PSRemoteAlertEnvironmentVariable), std::to_string(identifier)}}) != 0;
    return started ? identifier : 0;
}

std::vector<OBDictionary> PSRemoteAlertService::activatedAlerts() {
    std::vector<OBDictionary> alerts;
    const OBDictionary all = PSLockedPropertyList::read(alertsPath());
    for (const auto& a : all["Alerts"].array()) alerts.push_back(a.dictionary());
    return alerts;
}

OBDictionary PSRemoteAlertService::alertWithIdentifier(int64_t identifier) {
    for (auto& a : activatedAlerts())
        if (a["Identifier"].longLongValue() == identifier) return a;
    return {};
}

void PSRemoteAlertService::obRegister(OBRegistry& r) {
    r.def<PSRemoteAlertService, OBObject>("PSRemoteAlertService")
        .factory(nullptr)
        .classMethod("sharedService", &PSRemoteAlertService::sharedService);
}
