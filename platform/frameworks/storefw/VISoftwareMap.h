#pragma once
// The software on the device as the store sees it, from the application
// records. Application types: 0 user applications, 1 system applications,
// 2 internal ones. An application travels as a dictionary {"bundleIdentifier",
// "applicationType", "bundlePath", "shortVersionString", "profileValidated"}, with
// what the installer kept of the store when it knows it: "itemIdentifier",
// "accountDSID" and "versionIdentifier" (numbers; the last the store's id of the installed version), "accountIdentifier" (the account's name),
// "storeFrontIdentifier", "contentRating" ({"rank"}) and
// "deviceIdentifierForVendor" (a UUID string), and its data container's device
// path as "containerPath". Also "bundleVersion", "bundleContainerPath", the flags
// "isPlaceholder", "isBeta" and "isLaunchProhibited", "familyAccountIdentifier"
// and "removableStatus" (1 a system application that may be removed, 2 one
// that was); an account or rating the record lacks comes from the application's
// "MelodexMetadata.plist".

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class VISoftwareMap : public OBObject {
public:
    // The map of what is installed now.
    static Ref<VISoftwareMap> loadedMap();

    bool haveApplicationsOfType(int64_t type) const;
    // Null when no such application is installed.
    OBValue applicationForBundleIdentifier(std::string_view bundleIdentifier) const;
    OBValue applicationForBundleIdentifier_applicationType(std::string_view bundleIdentifier, int64_t type) const;
    // Null when no installed application is that store item (0 is none).
    OBValue applicationForItemIdentifier(uint64_t itemIdentifier) const;
    // The application shipping the plug-in of that identifier at that extension point; null when none does.
    OBValue applicationForPlugInIdentifier_extensionPointIdentifier(std::string_view plugInIdentifier,
                                                                    std::string_view extensionPoint) const;
    // Every application, in order of bundle identifier.
    const OBArray& applications() const noexcept { return _applications; }
    // The system applications that may be removed, handed to the block before the call returns.
    void removableSystemApplicationsWithCompletionBlock(const std::function<void(const OBArray&)>& block) const;
    // The store's metadata kept in the application's bundle container (at most 1 MiB); none when it
    // cannot be read as a dictionary.
    static std::optional<OBDictionary> melodexMetadataForApplication(const OBValue& application);

    static void obRegister(OBRegistry&);

private:
    VISoftwareMap() = default;
    struct PlugIn {
        std::string identifier, extensionPoint;
        size_t application;  // index in _applications
    };
    OBArray _applications;
    std::vector<PlugIn> _plugIns;
};
