#include "arkivo/plugins/list/RKAllPlugins.h"

#include "arkivo/plugins/list/RKDaemonPlugin.h"
#include "arkivo/plugins/list/RKDataMigratorPlugin.h"
#include "arkivo/plugins/list/RKKeychainPlugin.h"
#include "arkivo/plugins/list/RKMelodexStorePlugin.h"
#include "arkivo/plugins/list/RKOrivanePushServicePlugin.h"
#include "arkivo/plugins/list/RKPairgatePlugin.h"
#include "arkivo/plugins/list/RKServivaPlugin.h"
#include "arkivo/plugins/list/RKTallyfoldPlugin.h"

namespace {
template <class Plugin>
OBValue plugin() {
    return OBValue(Ref<OBObject>(Plugin::make()));
}
}  // namespace

OBArray RKAllPlugins() {
    return OBArray{
        plugin<RKTallyfoldPlugin>(),           // 1
        plugin<RKServivaPlugin>(),             // 2
        plugin<RKOrivanePushServicePlugin>(),  // 3
        plugin<RKDataMigratorPlugin>(),        // 4
        plugin<RKDaemonPlugin>(),              // 5
        plugin<RKMelodexStorePlugin>(),        // 6
        plugin<RKKeychainPlugin>(),            // 7
        plugin<RKPairgatePlugin>(),            // 8
    };
}
