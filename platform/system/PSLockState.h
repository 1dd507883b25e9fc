#pragma once
// The device's lock state, shared by every program through a file in the run
// folder; a change is announced system-wide.

#include "platform/core/OBDate.h"

#include <string_view>

// System-wide notification posted after every change.
inline constexpr std::string_view PSLockStateDidChangeNotification = "com.orivane.device.lockstate";

enum PSDeviceLockState : int {
    PSDeviceLockStateUnlocked = 0,
    PSDeviceLockStateLocked = 1,
};

class PSLockState {
public:
    // A device without a recorded state is in use: unlocked, and unlocked since boot.
    static PSDeviceLockState current();
    // Whether the device was unlocked at least once since it started.
    static bool hasBeenUnlockedSinceBoot();
    // When the device last started: the last simulated restart, else the host's own boot.
    static OBDate bootDate();

    // For tests and the device simulator: a restart leaves the device locked and never unlocked.
    static bool set(PSDeviceLockState state);
    static bool simulateRestart();
};
