#pragma once
// Follows the store's bag at every load: "ExplicitOffAndPreferencesEnabled"
// or "ExplicitOffAndPreferencesDisabled" turns explicit content off on the
// device (the device-management setting); the second also restricts the
// setting so the user cannot turn it on. Each is applied only when it changed
// since the last load (kept in the daemon's defaults).

#include "platform/core/OBObject.h"

class OBRegistry;

inline constexpr std::string_view ExplicitPreferenceManagerDefaultsKeyExplicitOff = "ExplicitPreferenceManagerDefaultsKeyExplicitOff";
inline constexpr std::string_view ExplicitPreferenceManagerDefaultsKeyExplicitPreferencesDisabled =
    "ExplicitPreferenceManagerDefaultsKeyExplicitPreferencesDisabled";
// The client the restriction is applied as.
inline constexpr std::string_view ExplicitPreferenceManagerClientType = "com.orivane.vendord";

class ExplicitPreferenceManager : public OBObject {
public:
    // Made once; observes the bag loads from then on.
    static ExplicitPreferenceManager* sharedManager();
    // What a loaded bag's two flags ask of the device.
    static void applyBagFlags(bool explicitOffAndPreferencesEnabled, bool explicitOffAndPreferencesDisabled);

    static void obRegister(OBRegistry&);

private:
    ExplicitPreferenceManager();
    Ref<OBObject> _observer;
};
