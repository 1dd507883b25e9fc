#include "vendord/installs/AppExtensionSupport.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"

OB_REGISTERS(AppExtensionSupport);

OBArray AppExtensionSupport::supportedAppExtensionTypes() { return OBArray{"com.orivane.message-payload-provider"}; }

OBValue AppExtensionSupport::supportedExtensionForBundleIdentifier(const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) return {};
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    for (const OBValue& point : supportedAppExtensionTypes())
        if (OBValue application = map->applicationForPlugInIdentifier_extensionPointIdentifier(bundleIdentifier, point.string());
            !application.isNull())
            return application;
    return {};
}

void AppExtensionSupport::obRegister(OBRegistry& r) {
    r.def<AppExtensionSupport, OBObject>("AppExtensionSupport")
        .classMethod("supportedAppExtensionTypes", &AppExtensionSupport::supportedAppExtensionTypes)
        .classMethod("supportedExtensionForBundleIdentifier:", &AppExtensionSupport::supportedExtensionForBundleIdentifier);
}
