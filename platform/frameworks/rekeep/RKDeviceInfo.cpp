#include "RKDeviceInfo.h"

#include "platform/system/PSDevice.h"

bool RKIsInternalInstall() { return PSDevice::currentDevice()->propertyForKey("InternalBuild").boolValue(); }

std::string RKProductVersion() { return PSDevice::currentDevice()->propertyForKey("ProductVersion").stringValue(); }

std::string RKBuildVersion() { return PSDevice::currentDevice()->propertyForKey("BuildVersion").stringValue(); }

std::string RKProductType() { return PSDevice::currentDevice()->propertyForKey("ProductType").stringValue(); }
