#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSPlugInRecord.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

OB_REGISTERS(PSApplicationRecord);

namespace {

std::string recordsFolder() { return OBDeviceRoot::hostPath("/var/db/vyn/applications"); }

std::string recordPath(std::string_view identifier) {
    return recordsFolder() + "/" + std::string(identifier) + ".plist";
}

Ref<PSApplicationRecord> readRecord(const std::string& path, Ref<PSApplicationRecord> (*wrap)(OBDictionary)) {
    OBValue value = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    if (!value.isDictionary() || !value["BundleIdentifier"].isString()) return nullptr;
    return wrap(value.dictionary());
}

}  // namespace

Ref<PSApplicationRecord> PSApplicationRecord::recordForBundleIdentifier(std::string_view bundleIdentifier) {
    if (!isPlainIdentifier(bundleIdentifier)) return nullptr;
    std::string path = recordPath(bundleIdentifier);
    if (!std::filesystem::exists(path)) return nullptr;
    return readRecord(path, [](OBDictionary d) { return adopt(new PSApplicationRecord(std::move(d))); });
}

std::vector<Ref<PSApplicationRecord>> PSApplicationRecord::allRecords() {
    std::vector<Ref<PSApplicationRecord>> records;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(recordsFolder(), error)) {
        if (entry.path().extension() != ".plist") continue;
        if (auto record = readRecord(entry.path(), [](OBDictionary d) { return adopt(new PSApplicationRecord(std::move(d))); }))
            records.push_back(record);
    }
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a->bundleIdentifier() < b->bundleIdentifier(); });
    return records;
}

bool PSApplicationRecord::registerRecord(const OBDictionary& record) {
    std::string identifier = record["BundleIdentifier"].string();
    if (!isPlainIdentifier(identifier)) return false;
    if (!PSLockedPropertyList::update(recordPath(identifier), [&](OBDictionary& stored) {
            stored = record;
            return true;
        }))
        return false;
    PSNotifyCenter::shared()->post(PSApplicationRegisteredNotification);
    return true;
}

bool PSApplicationRecord::updateRecord(std::string_view bundleIdentifier,
                                       const std::function<bool(OBDictionary&)>& edit) {
    if (!isPlainIdentifier(bundleIdentifier)) return false;
    bool found = false;
    bool written = PSLockedPropertyList::update(recordPath(bundleIdentifier), [&](OBDictionary& stored) {
        found = stored["BundleIdentifier"].isString();
        return found && edit(stored);
    });
    if (found && written) PSNotifyCenter::shared()->post(PSApplicationRegisteredNotification);
    return found && written;
}

bool PSApplicationRecord::isPlainIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > 255 || identifier.front() == '.') return false;
    for (char c : identifier)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

void PSApplicationRecord::unregisterRecord(std::string_view bundleIdentifier) {
    std::error_code ignored;
    if (isPlainIdentifier(bundleIdentifier) && std::filesystem::remove(recordPath(bundleIdentifier), ignored))
        PSNotifyCenter::shared()->post(PSApplicationUnregisteredNotification);
}

Ref<PSApplicationRecord> PSApplicationRecord::recordContainingPath(std::string_view hostPath) {
    for (const auto& record : allRecords()) {
        std::string bundle = OBDeviceRoot::hostPath(record->bundlePath());
        if (!record->bundlePath().empty() && hostPath.size() > bundle.size() && hostPath.starts_with(bundle) &&
            hostPath[bundle.size()] == '/')
            return record;
    }
    return nullptr;
}

bool PSApplicationRecord::hasValidState() const {
    std::string type = applicationType();
    bool known = type == PSApplicationTypeUser || type == PSApplicationTypeSystem || type == PSApplicationTypeInternal;
    std::error_code error;
    return known && !bundlePath().empty() && std::filesystem::is_directory(OBDeviceRoot::hostPath(bundlePath()), error);
}

bool PSApplicationRecord::isContainerized() const {
    const OBValue& containerized = _record[PSApplicationRecordContainerizedKey];
    return containerized.isBool() ? containerized.boolValue() : _record[PSApplicationRecordDataContainerKey].isString();
}

std::vector<Ref<PSPlugInRecord>> PSApplicationRecord::plugIns() const {
    std::vector<Ref<PSPlugInRecord>> plugIns;
    const OBValue& list = _record["PlugIns"];
    for (const OBValue& plugIn : list.isArray() ? list.array() : OBArray())
        if (plugIn.isDictionary())
            plugIns.push_back(PSPlugInRecord::make(plugIn.dictionary(), const_cast<PSApplicationRecord*>(this)));
    return plugIns;
}

void PSApplicationRecord::obRegister(OBRegistry& r) { r.def<PSApplicationRecord, OBObject>("PSApplicationRecord"); }
