/*
 * Reads a property file from the drive through a temporary device copy, parses it, and returns
 * null at the first step that fails.
 */
#include "arkivo/drive/RKDriveProperties.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/files/RKProtectionClassFileHandleFactory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKDriveProperties);

Ref<RKDriveProperties> RKDriveProperties::propertiesWithDrive_path_error(RKDrive* drive, const std::string& path,
                                                                        Ref<OBError>* outError) {
    OBDictionary options;
    // Set before the download because dataAtPath passes these options on, so the factory is there
    // when the device copy is opened.
    options.set(std::string(RKDriveOptionFileHandleFactory),
                OBValue(Ref<OBObject>(RKProtectionClassFileHandleFactory::factoryWithProtectionClass(1))));
    std::optional<OBData> data = drive->dataAtPath_options_error(path, options, outError);
    if (!data) return nullptr;
    Ref<RKProperties> read = RKProperties::propertiesWithData_error(*data, outError);
    if (!read) return nullptr;
    // Rewraps the parsed dictionary, as the parser returns the base type.
    return adopt(new RKDriveProperties(read->dictionary()));
}

void RKDriveProperties::obRegister(OBRegistry& r) { r.def<RKDriveProperties, RKProperties>("RKDriveProperties"); }
