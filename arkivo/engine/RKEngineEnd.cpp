/*
 * Tells the plug-ins that a run has ended and settles on the one error the caller gets back,
 * turning an RKException raised on the way into an ordinary error.
 */
#include "arkivo/engine/RKEngineEnd.h"

#include "arkivo/engine/RKBackupHelper.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"

Ref<OBError> RKEndRunWithPlugins(const OBArray& plugins, std::string_view hook,
                                 Ref<OBError> (RKPlugin::*method)(RKEngine*, OBError*), RKEngine* engine, OBError* error,
                                 const char* file, const char* function, const char* kind) {
    Ref<OBError> pluginError;
    try {
        pluginError = RKNotifyPluginsWithObjects(RKPluginsInReverseOrder(plugins), hook, method, engine, error);
    } catch (const RKException& exception) {
        pluginError = RKBackupHelper::errorForException(exception);
    }
    // When the run already has an error, a plug-in's error is dropped here without being logged.
    // Without either error, the return below yields null.
    if (!error && pluginError) {
        RK_LOG_ERROR(file, function, "%s error - %@", kind, RKError::descriptionForError(pluginError.get()));
        return pluginError;
    }
    return Ref<OBError>(error);
}
