/*
 * Registers a class whose two class methods write one line each to the log and change no other
 * state, so they can be called in either order or repeatedly.
 */
#include "app/shell/root/RemoteWebInspectorManager.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RemoteWebInspectorManager);

namespace {

const Ref<OBLog>& inspectorLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "web");
    return log;
}

}  // namespace

void RemoteWebInspectorManager::setup() {
    inspectorLog()->info("Remote web inspection is not available: the web engine has no remote inspector");
}

void RemoteWebInspectorManager::shutdown() {
    inspectorLog()->info("Remote web inspection is not available: nothing to shut down");
}

void RemoteWebInspectorManager::obRegister(OBRegistry& r) {
    // The class is used through its class methods alone and its constructor is private, so it
    // registers no factory.
    r.def<RemoteWebInspectorManager, OBObject>("RemoteWebInspectorManager")
        .factory(nullptr)
        .classMethod("setup", &RemoteWebInspectorManager::setup)
        .classMethod("shutdown", &RemoteWebInspectorManager::shutdown);
}
