#pragma once
// A backup's "Manifest.plist" read from the drive. Its temporary copy on the
// device is made under protection class 1, since the properties carry the
// backup's key bag.

#include "platform/frameworks/rekeep/RKProperties.h"

#include <string>

class RKDrive;

class RKDriveProperties : public RKProperties {
public:
    static Ref<RKDriveProperties> propertiesWithDrive_path_error(RKDrive* drive, const std::string& path,
                                                                Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    explicit RKDriveProperties(OBDictionary dictionary) : RKProperties(std::move(dictionary)) {}
};
