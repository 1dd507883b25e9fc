#pragma once
// Remote alerts: an alert another program shows for a service (the store's UI
// service shows the daemon's sheets). Activating one records its description
// and options and starts the service's registered stand-in program, which
// finds the alert by the identifier in "VYN_REMOTE_ALERT" and asks its owner
// for the rest (the store UI service sends the daemon its message 144).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// Keys of a description.
inline constexpr std::string_view PSRemoteAlertServiceNameKey = "PSRemoteAlertServiceNameKey";
inline constexpr std::string_view PSRemoteAlertViewControllerClassKey = "PSRemoteAlertViewControllerClassKey";
inline constexpr std::string_view PSRemoteAlertEnvironmentVariable = "VYN_REMOTE_ALERT";

class PSRemoteAlertService : public OBObject {
public:
    static constexpr size_t MaximumKeptAlerts = 64;
    static PSRemoteAlertService* sharedService();

    // The program that stands in for a service's alerts (a host path).
    bool registerStandIn_forServiceName(const std::string& program, const std::string& serviceName);
    // Records the alert and starts the stand-in of the service the description names; answers
    // the alert's identifier, 0 when no stand-in is registered or it could not start.
    int64_t activateAlertWithDescription_options(const OBDictionary& description, const OBDictionary& options);
    // The alerts activated, oldest first (each with "Identifier", "Description" and "Options").
    std::vector<OBDictionary> activatedAlerts();
    OBDictionary alertWithIdentifier(int64_t identifier);

    static void obRegister(OBRegistry&);

private:
    PSRemoteAlertService() = default;
};
