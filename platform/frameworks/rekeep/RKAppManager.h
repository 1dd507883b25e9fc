#pragma once
// The device's installed applications as a backup needs them: the data
// container of each (the device path its record keeps under "Container"), the
// system containers, the domain names that must not be backed up, and the
// applications' safe harbours (the saved data of applications no longer installed).
// Everything comes through the settings context's application-installation
// wrapper, found by name ("setterling"), so the framework never links the agent.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rekeep/RKContainer.h"

#include <set>
#include <string_view>
#include <string>
#include <vector>

class OBError;
class OBRegistry;

// Where the installation service keeps safe harbours, and how long one is kept.
inline constexpr std::string_view kRKSafeHarborDir = "/var/mobile/Library/SafeHarbor";
inline constexpr int64_t kRKSafeHarborExpiration = 2592000;


class RKAppManager : public OBObject {
public:
    // Over the wrapper the settings context holds; a context without one makes a manager whose
    // loading fails (code 1).
    static Ref<RKAppManager> appManagerWithSettingsContext(const OBObject* settingsContext);

    // Reads the application records again: the containers of every containerized application, of
    // its plug-ins that have one and of its groups, the system containers, the domain names that
    // management keeps out of backups and, when asked, the safe harbours of applications not
    // installed (as their applications' containers). A container without a usable path is passed
    // over (logged).
    bool loadAppsWithSafeHarbors_error(bool safeHarbors, Ref<OBError>* outError);
    // Removes the safe harbours kept longer than kRKSafeHarborExpiration.
    void removeOldSafeHarbors();

    // Sorted by identifier.
    const std::vector<Ref<RKContainer>>& allContainers() const noexcept { return _containers; }
    const std::vector<Ref<RKContainer>>& allSystemContainers() const noexcept { return _systemContainers; }
    const std::set<std::string>& allRestrictedDomainNames() const noexcept { return _restrictedDomainNames; }
    // The containers of the applications whose cloud backup the user turned off: the preference
    // "CloudBackupDisabledBundleIDs" (an array of bundle identifiers) of "com.orivane.Rekeep", read at each load.
    const std::set<std::string>& allDisabledDomainNames() const noexcept { return _disabledDomainNames; }
    // The installed (or harboured) container of the identifier, of any kind; none when there is none.
    Ref<RKContainer> containerWithIdentifier(const std::string& identifier) const;
    // A new, empty safe harbour for a backup's container of an application that is not installed,
    // kept by the installation service until the application is installed; the harbour's container.
    // Plain identifiers only (code 11); code 1 when the service turns it down.
    Ref<RKContainer> createSafeHarborForContainer_error(const RKContainer* container, Ref<OBError>* outError);
    // The content class the installation service keeps a container type under (0 for none).
    static int64_t contentClassForContainerType(int32_t type);
    // The container type of a content class (0 for none).
    static int32_t containerTypeForContentClass(int64_t contentClass);
    // The containers as a backup's properties keep them.
    OBArray containersPropertyList() const;

    static void obRegister(OBRegistry&);

private:
    explicit RKAppManager(Ref<OBObject> setterling) : _setterling(std::move(setterling)) {}
    OBArray safeHarbors() const;
    bool loadSystemContainers(Ref<OBError>* outError);
    void loadRestrictedDomainNames(const OBDictionary& apps);
    void loadDisabledDomainNames();
    Ref<OBObject> _setterling;
    std::vector<Ref<RKContainer>> _containers;
    std::vector<Ref<RKContainer>> _systemContainers;
    std::set<std::string> _restrictedDomainNames;
    std::set<std::string> _disabledDomainNames;
};
