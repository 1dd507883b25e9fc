#pragma once
// What the device's conditions are for work that waits on them (scheduled
// activities, background jobs): the network (none, Wi-Fi, cellular), roaming,
// external power and since when. Shared by every program through a file in the
// run folder; a change is announced system-wide. Without a file the network is
// what the system's interfaces show, with no roaming, on external power since
// the clock's start.

#include <optional>
#include <string_view>

inline constexpr std::string_view PSDeviceConditionsDidChangeNotification = "com.orivane.device.conditions";

enum PSDeviceNetwork : int {
    PSDeviceNetworkNone = 0,
    PSDeviceNetworkWiFi = 1,
    PSDeviceNetworkCellular = 2,
};

class PSDeviceConditions {
public:
    struct Snapshot {
        PSDeviceNetwork network = PSDeviceNetworkNone;
        bool roaming = false;
        bool externalPower = true;
        double externalPowerSince = 0;  // on the dispatch clock
    };

    static Snapshot current();
    // The network the file names (set with vyn-launcherctl); none when no file names one.
    static std::optional<PSDeviceNetwork> pinnedNetwork();
    // Each writes the file and posts the change; turning external power on notes the time.
    static bool setNetwork(PSDeviceNetwork network);
    static bool setRoaming(bool roaming);
    static bool setExternalPower(bool on);

    static const char* networkName(PSDeviceNetwork network);

    // A setting in words, as vyn-launcherctl takes it: "network none|wifi|cellular", "roaming on|off",
    // "power on|off", "freespace BYTES|off" (pins what PSFreeSpace answers). Applying answers false
    // for anything else or when the file cannot be written.
    static bool isSetting(std::string_view what, std::string_view value);
    static bool applySetting(std::string_view what, std::string_view value);
};
