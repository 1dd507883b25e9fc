/*
 * Writes the engine's collected statistics to the device's counters when a backup is ending,
 * logging them first; the plug-in holds no state, since the figures live in the engine's
 * tallyfold.
 */
#include "arkivo/plugins/list/RKTallyfoldPlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKStringWithCollections.h"
#include "platform/frameworks/rekeep/RKTallyfold.h"

Ref<OBError> RKTallyfoldPlugin::endingBackupWithEngine(RKEngine* engine) {
    RKTallyfold* tallyfold = engine->tallyfold();
    // An engine may have no statistics; that is no error, and nothing is logged or saved.
    if (!tallyfold) return nullptr;
    // Logged before the save, because saving takes the figures it could add out of the tallyfold.
    RK_LOG_DEFAULT("RKTallyfoldPlugin", "-[RKTallyfoldPlugin endingBackupWithEngine:]", "Saving to Tallyfold: %{public}@",
                   RKStringWithDictionary(tallyfold->scalars()));
    tallyfold->save();  // what could not be added stays for the next save
    return nullptr;
}

OB_REGISTERS(RKTallyfoldPlugin);

void RKTallyfoldPlugin::obRegister(OBRegistry& r) {
    r.def<RKTallyfoldPlugin, OBObject>("RKTallyfoldPlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("endingBackupWithEngine:", &RKTallyfoldPlugin::endingBackupWithEngine);
}
