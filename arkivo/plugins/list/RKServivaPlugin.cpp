/*
 * Turns the end of a backup or restore into one diagnostics event. Each hook picks the subtype
 * from the engine's kind and reduces the error to its code, and both pass these to one method that
 * writes a log line and then the event. The hooks return null even after a failed run, so the
 * run's own error is not handed back.
 */
#include "arkivo/plugins/list/RKServivaPlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSServiva.h"

Ref<OBError> RKServivaPlugin::endedBackupWithEngine_error(RKEngine* engine, OBError* error) {
    logEventWithSubtype_code(engine->isServiceEngine() ? "SkyvaultBackup" : "MelodexBackup", error ? error->code() : 0);
    return nullptr;
}

Ref<OBError> RKServivaPlugin::endedRestoreWithEngine_error(RKEngine* engine, OBError* error) {
    logEventWithSubtype_code(engine->isServiceEngine() ? "SkyvaultRestore" : "MelodexRestore", error ? error->code() : 0);
    return nullptr;
}

void RKServivaPlugin::logEventWithSubtype_code(const std::string& subtype, int64_t code) {
    // The cast touches the log text only: a code of -1 would print here as 18446744073709551615,
    // while the event below keeps it signed.
    RK_LOG_INFO("RKServivaPlugin", "-[RKServivaPlugin logEventWithSubtype:code:]", "Logging event for Serviva: [backup, %@, %lu]",
                subtype, uint64_t(code));
    PSServiva::logEventForServiva(OBValue(OBArray{OBValue("backup"), OBValue(subtype), OBValue(code)}));
}

OB_REGISTERS(RKServivaPlugin);

void RKServivaPlugin::obRegister(OBRegistry& r) {
    r.def<RKServivaPlugin, OBObject>("RKServivaPlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("endedBackupWithEngine:error:", &RKServivaPlugin::endedBackupWithEngine_error)
        .exposed("endedRestoreWithEngine:error:", &RKServivaPlugin::endedRestoreWithEngine_error)
        .exposed("logEventWithSubtype:code:", &RKServivaPlugin::logEventWithSubtype_code);
}
