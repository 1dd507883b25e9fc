#include "platform/frameworks/storefw/VISoftwareMap.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"

OB_REGISTERS(VISoftwareMap);

namespace {

int64_t typeNumber(const std::string& type) {
    if (type == PSApplicationTypeSystem) return 1;
    if (type == PSApplicationTypeInternal) return 2;
    return 0;
}

}  // namespace

Ref<VISoftwareMap> VISoftwareMap::loadedMap() {
    Ref<VISoftwareMap> map = adopt(new VISoftwareMap());
    for (const auto& record : PSApplicationRecord::allRecords()) {
        OBValue application = OBValue::dictionary({{"bundleIdentifier", record->bundleIdentifier()},
                                                   {"applicationType", typeNumber(record->applicationType())},
                                                   {"bundlePath", record->bundlePath()},
                                                   {"shortVersionString", record->shortVersionString()},
                                                   {"profileValidated", record->isProfileValidated()}});
        uint64_t item = VSGetItemIdentifierFromValue(
            record->dictionary()[PSApplicationRecordStoreValuesKey][PSApplicationStoreItemIdentifierKey]);
        if (item) application.set("itemIdentifier", int64_t(item));
        map->_applications.push_back(std::move(application));
    }
    return map;
}

bool VISoftwareMap::haveApplicationsOfType(int64_t type) const {
    for (const auto& application : _applications)
        if (application["applicationType"].longLongValue() == type) return true;
    return false;
}

OBValue VISoftwareMap::applicationForBundleIdentifier(std::string_view bundleIdentifier) const {
    for (const auto& application : _applications)
        if (application["bundleIdentifier"].string() == bundleIdentifier) return application;
    return {};
}

OBValue VISoftwareMap::applicationForBundleIdentifier_applicationType(std::string_view bundleIdentifier, int64_t type) const {
    OBValue application = applicationForBundleIdentifier(bundleIdentifier);
    return application["applicationType"].longLongValue() == type ? application : OBValue();
}

OBValue VISoftwareMap::applicationForItemIdentifier(uint64_t itemIdentifier) const {
    if (!itemIdentifier) return {};
    for (const auto& application : _applications)
        if (uint64_t(application["itemIdentifier"].longLongValue()) == itemIdentifier) return application;
    return {};
}

void VISoftwareMap::obRegister(OBRegistry& r) { r.def<VISoftwareMap, OBObject>("VISoftwareMap"); }
