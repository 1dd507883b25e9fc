#pragma once
// The device's lock state as the key-protection library reports it.

#include "platform/core/OBValue.h"

// 1 when the device was unlocked at least once since it started, else 0.
int CFRDeviceUnlockedSinceBoot();
// 1 while the device is locked, else 0. No option is read yet; callers pass none.
int CFRGetDeviceLockState(const OBDictionary* options);
