#include "platform/frameworks/storefw/VISoftwareMap.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSPlugInRecord.h"

#include <charconv>

OB_REGISTERS(VISoftwareMap);

namespace {
constexpr std::string_view kMetadataFileName = "MelodexMetadata.plist";
constexpr size_t kMaximumMetadataBytes = size_t(1) << 20;
// Record keys the device's management and the home screen keep.
constexpr std::string_view kLaunchProhibitedKey = "IsLaunchProhibited";
constexpr std::string_view kRemovableKey = "IsRemovable";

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
// What the store's metadata tells of the account and rating when the record does not.
void takeMetadataFacts(OBDictionary& application) {
    auto metadata = VISoftwareMap::melodexMetadataForApplication(OBValue(application));
    if (!metadata) return;
    const OBValue& account = (*metadata)["com.orivane.MelodexStore.downloadInfo"]["accountInfo"];
    if (!application.contains("accountDSID"))
        if (OBValue dsid = identifierValue(account["DSPersonID"]); !dsid.isNull()) application.set("accountDSID", dsid);
    if (!application.contains("accountIdentifier") && account["AccountID"].isString()) application.set("accountIdentifier", account["AccountID"]);
    if (!application.contains("contentRating") && (*metadata)["rating"]["rank"].isInteger())
        application.set("contentRating", OBDictionary{{"rank", (*metadata)["rating"]["rank"]}});
}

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
    setIfAny("versionIdentifier", identifierValue(store[PSApplicationStoreExternalVersionIdentifierKey]));
    if (store[PSApplicationStoreAccountNameKey].isString()) setIfAny("accountIdentifier", store[PSApplicationStoreAccountNameKey]);
    setIfAny("storeFrontIdentifier", identifierValue(store[PSApplicationStoreFrontKey]));
    if (store[PSApplicationStoreRatingRankKey].isInteger())
        application.set("contentRating", OBDictionary{{"rank", store[PSApplicationStoreRatingRankKey]}});
    application.set("bundleVersion", record.bundleVersion());
    application.set("isPlaceholder", record.isPlaceholder());
    application.set("isBeta", store[PSApplicationStoreBetaKey].boolValue());
    application.set("isLaunchProhibited", stored[kLaunchProhibitedKey].boolValue());
    int64_t removable = (stored[kRemovableKey].boolValue() ? 1 : 0) | (stored[PSApplicationRecordRemovedSystemAppKey].boolValue() ? 2 : 0);
    application.set("removableStatus", removable);
    setIfAny("familyAccountIdentifier", identifierValue(store[PSApplicationStoreFamilyIdentifierKey]));
    const OBValue& bundleContainer = stored[PSApplicationRecordBundleContainerKey];
    if (bundleContainer.isString() && !bundleContainer.string().empty()) application.set("bundleContainerPath", bundleContainer);
    const OBValue& container = stored[PSApplicationRecordDataContainerKey];
    if (container.isString() && !container.string().empty()) application.set("containerPath", container);
    const OBValue& vendor = stored[PSApplicationRecordIdentifierForVendorKey];
    if (vendor.isString() && !vendor.string().empty()) application.set("deviceIdentifierForVendor", vendor);
    if (!application.contains("accountDSID") || !application.contains("contentRating")) takeMetadataFacts(application);
    return OBValue(std::move(application));
}

}  // namespace

std::optional<OBDictionary> VISoftwareMap::melodexMetadataForApplication(const OBValue& application) {
    const OBValue& container = application["bundleContainerPath"];
    if (!container.isString() || container.string().empty()) return std::nullopt;
    auto data = OBData::dataWithContentsOfRegularFile(OBDeviceRoot::hostPath(container.string() + "/" + std::string(kMetadataFileName)),
                                                      kMaximumMetadataBytes);
    if (!data) return std::nullopt;
    OBValue metadata = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    if (!metadata.isDictionary()) return std::nullopt;
    return metadata.dictionary();
}

void VISoftwareMap::removableSystemApplicationsWithCompletionBlock(const std::function<void(const OBArray&)>& block) const {
    OBArray removable;
    for (const auto& application : _applications)
        if (application["applicationType"].longLongValue() == 1 && (application["removableStatus"].longLongValue() & 1))
            removable.push_back(application);
    if (block) block(removable);
}

Ref<VISoftwareMap> VISoftwareMap::loadedMap() {
    Ref<VISoftwareMap> map = adopt(new VISoftwareMap());
    for (const auto& record : PSApplicationRecord::allRecords()) {
        for (const auto& plugIn : record->plugIns())
            if (!plugIn->bundleIdentifier().empty())
                map->_plugIns.push_back({plugIn->bundleIdentifier(), plugIn->extensionPointIdentifier(), map->_applications.size()});
        map->_applications.push_back(applicationFromRecord(*record));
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
        if (application["itemIdentifier"].isInteger() && uint64_t(application["itemIdentifier"].longLongValue()) == itemIdentifier)
            return application;
    return {};
}

OBValue VISoftwareMap::applicationForPlugInIdentifier_extensionPointIdentifier(std::string_view plugInIdentifier,
                                                                               std::string_view extensionPoint) const {
    if (plugInIdentifier.empty() || extensionPoint.empty()) return {};
    for (const auto& plugIn : _plugIns)
        if (plugIn.identifier == plugInIdentifier && plugIn.extensionPoint == extensionPoint) return _applications[plugIn.application];
    return {};
}

void VISoftwareMap::obRegister(OBRegistry& r) { r.def<VISoftwareMap, OBObject>("VISoftwareMap"); }
