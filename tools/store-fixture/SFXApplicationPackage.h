#pragma once
// Application packages the fixture serves: an item whose scenario entry has
// "application" {"name", "bundleId", "version"} is an application download
// whose file is a zip of "Payload/<name>.app" (its Info.plist and a small
// executable), made when the scenario is read. The item's metadata names the
// bundle identifier and version unless the scenario gives its own (a package
// that is not the application the store announced).

#include "platform/core/OBValue.h"

#include <map>
#include <string>

struct SFXItem;

class SFXApplicationPackage {
public:
    // Writes the package of the item's "application" entry under the device root's "/tmp/store-fixture";
    // false when the entry is missing (nothing done) or the package cannot be written.
    static bool prepareItem(const OBValue& entry, SFXItem& item, std::map<std::string, std::string>& files);
    static bool writePackage(const std::string& path, const std::string& name, const std::string& bundleId, const std::string& version);
};
