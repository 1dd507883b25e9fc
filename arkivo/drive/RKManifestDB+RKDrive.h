#pragma once
// The manifest databases of a backup on the drive: each is worked on as a local
// copy on the device, downloaded to a new temporary file first.

#include <string>

class OBError;
class RKDomainManager;
class RKDrive;
class RKManifestDB;
class RKProperties;
template <class T>
class Ref;

// A closed database object on a local copy of the drive's file; none with the drive's error
// when the copy fails, or code 11 when the copy is no intact database (the temporary file is
// removed again).
Ref<RKManifestDB> manifestDBWithDrive_sourcePath_properties_domainManager_error(RKDrive* drive,
                                                                               const std::string& sourcePath,
                                                                               RKProperties* properties,
                                                                               RKDomainManager* domainManager,
                                                                               Ref<OBError>* outError);
Ref<RKManifestDB> manifestDBWithDrive_sourcePath_domainManager_error(RKDrive* drive, const std::string& sourcePath,
                                                                    RKDomainManager* domainManager,
                                                                    Ref<OBError>* outError);
