#pragma once
// For the software library tests: applications registered in the test's root,
// each with its bundle container and, when given, its "MelodexMetadata.plist".

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"

#include <filesystem>
#include <optional>
#include <string>

inline std::string SoftwareLibraryTestContainer(const std::string& bundleID) { return "/var/containers/Bundle/Application/" + bundleID; }

inline std::string SoftwareLibraryTestMetadataPath(const std::string& bundleID) {
    return OBDeviceRoot::hostPath(SoftwareLibraryTestContainer(bundleID) + "/MelodexMetadata.plist");
}

inline bool SoftwareLibraryTestAddApp(const std::string& bundleID, std::optional<OBDictionary> metadata, OBDictionary extra = {},
                                      OBDictionary storeValues = {}) {
    std::string container = SoftwareLibraryTestContainer(bundleID);
    std::filesystem::create_directories(OBDeviceRoot::hostPath(container));
    if (metadata && !OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(*metadata), SoftwareLibraryTestMetadataPath(bundleID),
                                                                                         OBPropertyListBinaryFormat_v1_0, nullptr))
        return false;
    OBDictionary record{{"BundleIdentifier", bundleID},
                        {"ApplicationType", "User"},
                        {"Version", "1.0"},
                        {std::string(PSApplicationRecordBundleContainerKey), container},
                        {std::string(PSApplicationRecordStoreValuesKey), storeValues}};
    for (const auto& [key, value] : extra) record.set(key, value);
    return PSApplicationRecord::registerRecord(record);
}
