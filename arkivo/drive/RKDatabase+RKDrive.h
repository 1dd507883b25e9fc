#pragma once
// The legacy record file of a backup on the drive, read whole from the drive.

#include <string>

class OBError;
class RKDatabase;
class RKDomainManager;
class RKDrive;
template <class T>
class Ref;

// The drive's bytes (read mapped); none with the drive's error, or with the header's.
Ref<RKDatabase> databaseWithDrive_path_domainManager_error(RKDrive* drive, const std::string& path,
                                                          RKDomainManager* domainManager, Ref<OBError>* outError);
