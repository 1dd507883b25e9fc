/*
 * Downloads a manifest database to a new temporary file, checks it and hands its path to a
 * database object. The failures share one way out, which logs the error, removes the file and
 * passes the error to the caller.
 */
#include "arkivo/drive/RKManifestDB+RKDrive.h"

#include "arkivo/drive/RKDrive.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <unistd.h>

Ref<RKManifestDB> manifestDBWithDrive_sourcePath_properties_domainManager_error(RKDrive* drive,
                                                                               const std::string& sourcePath,
                                                                               RKProperties* properties,
                                                                               RKDomainManager* domainManager,
                                                                               Ref<OBError>* outError) {
    std::string temporary = RKTemporaryPath();
    // Kept locally so that the log line has the error even when the caller passes no outError.
    Ref<OBError> error;
    if (temporary.empty()) {
        error = RKError::errorWithCode_format(RKErrorCodeDeviceWrite, "Error making a temporary file");
    } else if (drive->downloadFileAtPath_toPath_options_error(sourcePath, temporary, {}, &error) &&
               RKManifestDB::isIntactFileAtPath_error(temporary, &error)) {
        // The drive's copy is checked first: a damaged one would end the process once opened.
        return RKManifestDB::make(temporary, properties, domainManager);
    }
    RK_LOG_ERROR("RKManifestDB", "+[RKManifestDB manifestDBWithDrive:sourcePath:properties:domainManager:error:]",
                 "Failed to download manifest db from backup: %@", error);
    // An empty path means that no temporary file was made. Otherwise the file may be whole,
    // partial or absent; the result of unlink is ignored, so an absent one does no harm.
    if (!temporary.empty()) ::unlink(RKFileSystemRepresentation(temporary).c_str());
    obSetError(outError, error);
    return nullptr;
}

Ref<RKManifestDB> manifestDBWithDrive_sourcePath_domainManager_error(RKDrive* drive, const std::string& sourcePath,
                                                                    RKDomainManager* domainManager,
                                                                    Ref<OBError>* outError) {
    // The shorter form passes null for the properties.
    return manifestDBWithDrive_sourcePath_properties_domainManager_error(drive, sourcePath, nullptr, domainManager,
                                                                        outError);
}
