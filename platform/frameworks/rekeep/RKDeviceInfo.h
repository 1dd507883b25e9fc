#pragma once
// The device strings the cloud service's requests carry, and whether the device
// runs an internal install (the device property "InternalBuild").

#include <string>

bool RKIsInternalInstall();
std::string RKProductVersion();
std::string RKBuildVersion();
std::string RKProductType();
