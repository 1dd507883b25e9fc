#pragma once
// Keeps the push daemon's preferences out of a migration from a backup made on
// the first builds of the system ("8A…"), whose file the daemon cannot read.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

#include <string_view>

inline constexpr std::string_view RKPushServicePreferencesPath = "/var/mobile/Library/Preferences/com.orivane.zpcd.plist";

class RKOrivanePushServicePlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKOrivanePushServicePlugin> make() { return adopt(new RKOrivanePushServicePlugin); }

    bool shouldRestoreContentWithEngine_atPath(RKEngine* engine, const std::string& path) override;

    static void obRegister(OBRegistry&);

private:
    RKOrivanePushServicePlugin() = default;
};
