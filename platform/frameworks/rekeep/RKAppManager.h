#pragma once
// The device's installed applications as a backup needs them: the data
// container of each (the device path its record keeps under "Container"), the
// system containers, the domain names that must not be backed up, and the
// applications' safe harbours (the saved data of applications no longer installed).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rekeep/RKContainer.h"

#include <set>
#include <string>
#include <vector>

class OBError;
class OBRegistry;


class RKAppManager : public OBObject {
public:
    static Ref<RKAppManager> appManager() { return adopt(new RKAppManager); }

    // Reads the application records again; a record without a usable container is passed over (logged).
    bool loadAppsWithSafeHarbors_error(bool safeHarbors, Ref<OBError>* outError);
    // Removes the safe harbours past their expiration.
    void removeOldSafeHarbors();

    // Sorted by identifier.
    const std::vector<Ref<RKContainer>>& allContainers() const noexcept { return _containers; }
    const std::vector<Ref<RKContainer>>& allSystemContainers() const noexcept { return _systemContainers; }
    const std::set<std::string>& allRestrictedDomainNames() const noexcept { return _restrictedDomainNames; }
    // The containers as a backup's properties keep them.
    OBArray containersPropertyList() const;

    static void obRegister(OBRegistry&);

private:
    RKAppManager() = default;
    std::vector<Ref<RKContainer>> _containers;
    std::vector<Ref<RKContainer>> _systemContainers;
    std::set<std::string> _restrictedDomainNames;
};
