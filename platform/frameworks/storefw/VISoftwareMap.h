#pragma once
// The software on the device as the store sees it, from the application
// records. Application types: 0 user applications, 1 system applications,
// 2 internal ones. An application travels as a dictionary {"bundleIdentifier",
// "applicationType", "bundlePath", "shortVersionString", "profileValidated",
// and "itemIdentifier" (the store's item, from the record's store values) when
// it came from the store}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string_view>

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
    // Every application, in order of bundle identifier.
    const OBArray& applications() const noexcept { return _applications; }

    static void obRegister(OBRegistry&);

private:
    VISoftwareMap() = default;
    OBArray _applications;
};
