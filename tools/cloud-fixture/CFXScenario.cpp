#include "tools/cloud-fixture/CFXScenario.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(CFXScenario);

namespace {

struct ScenarioError {
    std::string message;
};

uint64_t unsignedNumber(const OBValue& value, const char* what) {
    if (value.isNull()) return 0;
    if (!value.isNumber() || value.doubleValue() < 0) throw ScenarioError{std::string(what) + " must be a number of 0 or more"};
    return value.unsignedLongLongValue();
}

CFXScenario::Backup backupWithJSON(const OBValue& json) {
    CFXScenario::Backup backup;
    std::optional<OBData> udid = OBData::fromHexadecimalString(json["udid"].string());
    if (!json["udid"].isString() || !udid || udid->length() == 0) throw ScenarioError{"a backup needs \"udid\" in hexadecimal"};
    backup.udid = *udid;
    backup.lastModified = unsignedNumber(json["lastModified"], "\"lastModified\"");
    backup.quotaUsed = unsignedNumber(json["quotaUsed"], "\"quotaUsed\"");
    for (const OBValue& each : json["snapshots"].array()) {
        CFXScenario::Snapshot snapshot;
        uint64_t number = unsignedNumber(each["snapshotID"], "\"snapshotID\"");
        if (number == 0 || number > UINT32_MAX) throw ScenarioError{"\"snapshotID\" must be from 1 to 4294967295"};
        snapshot.snapshotID = uint32_t(number);
        snapshot.lastModified = unsignedNumber(each["lastModified"], "\"lastModified\"");
        snapshot.committed = unsignedNumber(each["committed"], "\"committed\"");
        snapshot.deviceName = each["deviceName"].stringValue();
        backup.snapshots[snapshot.snapshotID] = snapshot;
    }
    return backup;
}

}  // namespace

Ref<CFXScenario> CFXScenario::make() { return adopt(new CFXScenario()); }

Ref<CFXScenario> CFXScenario::makeWithJSON(const OBValue& document, Ref<OBError>* error) {
    Ref<CFXScenario> scenario = make();
    try {
        if (!document.isDictionary()) throw ScenarioError{"a scenario is a JSON object"};
        if (!document["configuration"].isNull() && !document["configuration"].isDictionary())
            throw ScenarioError{"\"configuration\" must be an object"};
        scenario->configuration = document["configuration"].dictionary();
        for (const OBValue& each : document["backups"].array()) {
            Backup backup = backupWithJSON(each);
            scenario->backups[backup.udid.hexadecimalString()] = std::move(backup);
        }
    } catch (const ScenarioError& e) {
        if (error) *error = OBError::make("CFXScenario", 1, e.message);
        return nullptr;
    }
    return scenario;
}

void CFXScenario::obRegister(OBRegistry& r) { r.def<CFXScenario, OBObject>("CFXScenario"); }
