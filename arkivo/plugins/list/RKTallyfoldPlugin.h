#pragma once
// Saves a drive backup's usage statistics to the device's counters once, as the
// backup ends (after every other plug-in's ending hook: it is first in the list).

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

class RKTallyfoldPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKTallyfoldPlugin> make() { return adopt(new RKTallyfoldPlugin); }

    Ref<OBError> endingBackupWithEngine(RKEngine* engine) override;

    static void obRegister(OBRegistry&);

private:
    RKTallyfoldPlugin() = default;
};
