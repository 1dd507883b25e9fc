#pragma once
// The domains of a restore: the run's known domains, and on demand those the
// backup names that the device lacks — system containers under fixed folders,
// and application containers from the backup's container records (a safe
// harbour for an application that is not installed). Container identifiers come
// from the backup, so only plain ones are joined to a folder.

#include "arkivo/files/RKDomainManager.h"

class RKDriveRestoreEngine;

inline constexpr const char* RKRestoreSystemContainersDataDir = "/var/mobile/Library/Backup/SystemContainers/Data";
inline constexpr const char* RKRestoreSystemContainersSharedDir = "/var/mobile/Library/Backup/SystemContainers/Shared";

class RKDriveRestoreDomainManager : public RKDomainManager {
public:
    static Ref<RKDriveRestoreDomainManager> initWithRestoreEngine(RKDriveRestoreEngine* engine);

    static void obRegister(OBRegistry&);

private:
    RKDriveRestoreDomainManager();
    Ref<RKDomain> impl_domainForName(const std::string& name);
    Ref<RKDomain> _systemContainerDomain(const std::string& name, const std::string& identifier);
    Ref<RKDomain> _appContainerDomain(const std::string& name, const std::string& identifier);

    Weak<RKDriveRestoreEngine> _restoreEngine;
};
