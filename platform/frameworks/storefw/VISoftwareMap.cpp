#include "platform/frameworks/storefw/VISoftwareMap.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"

#include <charconv>

OB_REGISTERS(VISoftwareMap);

namespace {

int64_t typeNumber(const std::string& type) {
    if (type == PSApplicationTypeSystem) return 1;
    if (type == PSApplicationTypeInternal) return 2;
    return 0;
}

// A store identifier as the installer may have kept it (a number, or its digits); null otherwise.
OBValue identifierValue(const OBValue& value) {
    if (value.isInteger()) return value;
    if (!value.isString()) return {};
    const std::string& digits = value.string();
    int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '-') return {};
    return OBValue(number);
}

// The record as the map gives it: its own facts, then the store's where the install kept them.
OBValue applicationFromRecord(const PSApplicationRecord& record) {
    OBDictionary application{{"bundleIdentifier", record.bundleIdentifier()},
                             {"applicationType", typeNumber(record.applicationType())},
                             {"bundlePath", record.bundlePath()},
                             {"shortVersionString", record.shortVersionString()},
                             {"profileValidated", record.isProfileValidated()}};
    const OBDictionary& stored = record.dictionary();
    const OBValue& store = stored[PSApplicationRecordStoreValuesKey];
    auto setIfAny = [&](const char* key, OBValue value) {
        if (!value.isNull()) application.set(key, std::move(value));
    };
    setIfAny("itemIdentifier", identifierValue(store[PSApplicationStoreItemIdentifierKey]));
    setIfAny("accountDSID", identifierValue(store[PSApplicationStoreAccountIdentifierKey]));
    if (store[PSApplicationStoreAccountNameKey].isString()) setIfAny("accountIdentifier", store[PSApplicationStoreAccountNameKey]);
    setIfAny("storeFrontIdentifier", identifierValue(store[PSApplicationStoreFrontKey]));
    if (store[PSApplicationStoreRatingRankKey].isInteger())
        application.set("contentRating", OBDictionary{{"rank", store[PSApplicationStoreRatingRankKey]}});
    const OBValue& container = stored[PSApplicationRecordDataContainerKey];
    if (container.isString() && !container.string().empty()) application.set("containerPath", container);
    const OBValue& vendor = stored[PSApplicationRecordIdentifierForVendorKey];
    if (vendor.isString() && !vendor.string().empty()) application.set("deviceIdentifierForVendor", vendor);
    return OBValue(std::move(application));
}

}  // namespace

Ref<VISoftwareMap> VISoftwareMap::loadedMap() {
    Ref<VISoftwareMap> map = adopt(new VISoftwareMap());
    for (const auto& record : PSApplicationRecord::allRecords()) map->_applications.push_back(applicationFromRecord(*record));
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
        if (application["itemIdentifier"].isInteger() && uint64_t(application["itemIdentifier"].longLongValue()) == itemIdentifier)
            return application;
    return {};
}

void VISoftwareMap::obRegister(OBRegistry& r) { r.def<VISoftwareMap, OBObject>("VISoftwareMap"); }
