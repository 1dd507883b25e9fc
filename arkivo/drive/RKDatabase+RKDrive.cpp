/*
 * Loads a backup's record file in two steps, a read through the drive and then a parse of those
 * bytes, with both steps reporting through the same outError.
 */
#include "arkivo/drive/RKDatabase+RKDrive.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDomainManager.h"
#include "platform/core/OBError.h"

Ref<RKDatabase> databaseWithDrive_path_domainManager_error(RKDrive* drive, const std::string& path,
                                                          RKDomainManager* domainManager, Ref<OBError>* outError) {
    std::optional<OBData> data = drive->dataAtPath_options_error(
        path, OBDictionary{{std::string(RKDriveOptionMemoryMapped), OBValue(true)}}, outError);
    if (!data) return nullptr;
    // Moving the bytes in avoids a second copy here.
    return RKDatabase::databaseWithData_domainManager_error(std::move(*data), domainManager, outError);
}
