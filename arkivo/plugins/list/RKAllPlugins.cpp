#include "arkivo/plugins/list/RKAllPlugins.h"

#include "arkivo/plugins/list/RKKeychainPlugin.h"

// Positions 1 to 6 (usage statistics, event log, push service, data migrator, daemons, store) and
// 8 (pairing values) are not built yet; the keychain's is the seventh.
OBArray RKAllPlugins() { return OBArray{OBValue(Ref<OBObject>(RKKeychainPlugin::make()))}; }
