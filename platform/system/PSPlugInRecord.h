#pragma once
// A plug-in's record: what the device knows of a plug-in shipped inside an
// application, kept in that application's record under "PlugIns".

#include "platform/core/OBObject.h"
#include "platform/system/PSApplicationRecord.h"

#include <string>
#include <string_view>

class OBRegistry;

class PSPlugInRecord : public OBObject {
public:
    // The plug-in of that identifier in any application's record, or null.
    static Ref<PSPlugInRecord> recordForBundleIdentifier(std::string_view bundleIdentifier);

    static Ref<PSPlugInRecord> make(OBDictionary record, Ref<PSApplicationRecord> containingBundle) {
        return adopt(new PSPlugInRecord(std::move(record), std::move(containingBundle)));
    }

    std::string bundleIdentifier() const { return _record["BundleIdentifier"].stringValue(); }
    // The device paths of its bundle and data container; empty when it has none.
    std::string bundlePath() const { return _record["BundlePath"].stringValue(); }
    std::string dataContainerPath() const { return _record[PSApplicationRecordDataContainerKey].stringValue(); }
    OBDictionary entitlements() const { return _record[PSApplicationRecordEntitlementsKey].dictionary(); }
    OBDictionary groupContainers() const { return _record[PSApplicationRecordGroupContainersKey].dictionary(); }
    bool isProfileValidated() const { return _record["ProfileValidated"].boolValue(); }
    // The extension point it serves ("ExtensionPointIdentifier"); empty when the record names none.
    std::string extensionPointIdentifier() const { return _record["ExtensionPointIdentifier"].stringValue(); }
    // The application the plug-in ships in.
    PSApplicationRecord* containingBundle() const noexcept { return _containingBundle.get(); }

    static void obRegister(OBRegistry&);

private:
    PSPlugInRecord(OBDictionary record, Ref<PSApplicationRecord> containingBundle)
        : _record(std::move(record)), _containingBundle(std::move(containingBundle)) {}
    OBDictionary _record;
    Ref<PSApplicationRecord> _containingBundle;
};
