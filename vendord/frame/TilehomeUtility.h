#pragma once
// The daemon's gateway to the home screen and the application services. This
// is the part the client model needs: application states by process and by
// identifier (8, running in front, for a live process of a recorded
// application; 0 when unknown), counted observation of identifiers, a bundle's
// info values by process, and the removal of launch snapshots. Its messages and
// alerts come with its own subsystem.

#include "platform/core/OBCountedSet.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyreServer;

inline constexpr std::string_view TilehomeUtilityApplicationStateChangeNotification =
    "TilehomeUtilityApplicationStateChangeNotification";
// Keys of that notification's user information.
inline constexpr std::string_view TilehomeApplicationStateDisplayIDKey = "TilehomeApplicationStateDisplayIDKey";
inline constexpr std::string_view TilehomeApplicationStateKey = "TilehomeApplicationStateKey";
inline constexpr uint32_t TilehomeApplicationStateUnknown = 0;
inline constexpr uint32_t TilehomeApplicationStateRunningForeground = 8;

class TilehomeUtility : public OBObject {
public:
    static TilehomeUtility* sharedInstance();
    static void observeWyreServer(VSWyreServer* server);

    uint32_t mostElevatedApplicationStateForPID(int pid);
    uint32_t applicationStateForIdentifier(std::string_view bundleIdentifier);
    void beginGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers);
    void endGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers);
    // For tests: how many observers ask for the identifier.
    size_t observationCountForIdentifierForTesting(std::string_view identifier) const;
    // The value of the Info.plist of the application bundle holding the process's executable.
    OBValue copyBundleInfoValueForKey_PID(std::string_view key, int pid);
    // Removes the application's launch snapshots ("Library/Caches/Snapshots/<identifier>").
    void removeDefaultPNGSnapshotsForIdentifier(std::string_view identifier);
    // Tells observers of the state change (the application-state monitor calls it).
    void postApplicationStateChange(std::string_view displayIdentifier, uint32_t state);

    static void obRegister(OBRegistry&);

private:
    TilehomeUtility() = default;
    mutable std::mutex _lock;
    std::map<std::string, int64_t, std::less<>> _observed;
};
