#pragma once
// What the framework knows of the device: its legacy identifier and class, and
// the device folders (device paths, mapped under the root at the system-call
// boundary) where restores are built and caches kept.

#include <string>

// The device's unique identifier in its legacy form: 40 lower-case hexadecimal digits.
std::string RKDeviceUDID_Legacy();
// The device's class: its product type without the model number ("VynPhone", "VynTablet").
std::string RKDeviceClass();
// Writes what a run's log should tell of the device: class, product type, versions, legacy identifier.
void RKLogDeviceProperties();

std::string RKGetRestoreDir();
std::string RKGetIncompleteRestoreDir();
std::string RKGetCacheDir();
