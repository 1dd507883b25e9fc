#include "arkivo/plugins/list/RKOrivanePushServicePlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKProperties.h"

bool RKOrivanePushServicePlugin::shouldRestoreContentWithEngine_atPath(RKEngine* engine, const std::string& path) {
    if (path != RKPushServicePreferencesPath || !engine->isMigrate()) return true;
    RKProperties* properties = engine->properties();
    return !(properties && properties->buildVersion().starts_with("8A"));
}

OB_REGISTERS(RKOrivanePushServicePlugin);

void RKOrivanePushServicePlugin::obRegister(OBRegistry& r) {
    r.def<RKOrivanePushServicePlugin, OBObject>("RKOrivanePushServicePlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("shouldRestoreContentWithEngine:atPath:", &RKOrivanePushServicePlugin::shouldRestoreContentWithEngine_atPath);
}
