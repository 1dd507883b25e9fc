#include "arkivo/plugins/list/RKDaemonPlugin.h"

#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/plugins/RKNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKManager.h"
#include "platform/system/PSHomeScreenSyncActivity.h"
#include "platform/system/PSNotifyCenter.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* kFile = "RKDaemonPlugin";
constexpr int64_t kSyncActivityTimeout = 3000;

bool shouldNotifyTilehome(RKEngine* engine) {
    auto* context = dynamic_cast<RKDriveSettingsContext*>(engine->settingsContextObject());
    return context && context->shouldNotifyTilehome();
}

}  // namespace

Ref<OBError> RKDaemonPlugin::startingBackupWithEngine(RKEngine*) {
    RK_LOG_DEFAULT(kFile, "-[RKDaemonPlugin startingBackupWithEngine:]", "Starting sync spinner for backup");
    PSHomeScreenSyncActivity::setShowsSyncActivity(true, kSyncActivityTimeout);
    return nullptr;
}

Ref<OBError> RKDaemonPlugin::endingBackupWithEngine(RKEngine*) {
    RK_LOG_DEFAULT(kFile, "-[RKDaemonPlugin endingBackupWithEngine:]", "Stopping sync spinner for backup");
    PSHomeScreenSyncActivity::setShowsSyncActivity(false, kSyncActivityTimeout);
    return nullptr;
}

// Only a restore from the cloud service is followed by the device's programs; a drive restore reboots.
void RKDaemonPlugin::announceRestoreState(RKEngine* engine, RestoreState state) {
    if (!engine || !engine->isServiceEngine()) return;
    RK_LOG_DEFAULT(kFile, "-[RKDaemonPlugin announceRestoreState:]", "Restore state %llu", static_cast<unsigned long long>(state));
    RKNotificationCenter::sharedNotificationCenter()->postNotification_ifStateChanged(std::string(kRKManagerRestoreStateChangedNotification),
                                                                                      state);
}

Ref<OBError> RKDaemonPlugin::startingRestoreWithEngine(RKEngine* engine) {
    announceRestoreState(engine, RestoreStateRestoring);
    return nullptr;
}

Ref<OBError> RKDaemonPlugin::endingRestoreWithEngine(RKEngine* engine) {
    announceRestoreState(engine, RestoreStateEnding);
    return nullptr;
}

Ref<OBError> RKDaemonPlugin::preparingRestoreWithEngine(RKEngine* engine) {
    static constexpr const char* kMethod = "-[RKDaemonPlugin preparingRestoreWithEngine:]";
    if (!shouldNotifyTilehome(engine)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Not sending notification that a restore has started");
        return nullptr;
    }
    // The handler runs on the main queue; one that comes after the wait must not stop the loop that
    // serves the host, so it stops only the wait's own runs.
    struct Wait {
        bool received = false;
        bool waiting = true;
    };
    auto wait = std::make_shared<Wait>();
    OBRunLoop* runLoop = OBRunLoop::currentRunLoop();
    int token = -1;
    uint32_t status = PSNotifyCenter::shared()->registerDispatch(RKReadyForRestoreNotification, &token,
                                                                 obDispatchGetMainQueue(), [wait, runLoop](int) {
        RK_LOG_DEFAULT(kFile, "-[RKDaemonPlugin preparingRestoreWithEngine:]_block_invoke", "Tilehome is ready for a restore");
        if (!wait->waiting) return;
        wait->received = true;
        runLoop->stop();
    });
    if (status != 0) RKException::raiseWithCode_format(1, "notify_register_dispatch failed: %u", status);

    RKNotificationCenter* center = RKNotificationCenter::sharedNotificationCenter();
    RK_LOG_DEFAULT(kFile, kMethod, "Sending notification that a restore has started");
    try {
        center->setState_forNotification(1, std::string(RKRestoreStartedNotification));
        center->postNotification(std::string(RKRestoreStartedNotification));
        RK_LOG_DEFAULT(kFile, kMethod, "Waiting for notification from Tilehome that it's ready for a restore");
        double start = OBClock::shared().now();
        while (!wait->received) {
            double remaining = std::trunc(kReadyForRestoreTimeout - (OBClock::shared().now() - start));
            if (remaining < 1) break;
            OBRunLoopRunResult result = runLoop->runInMode(OBDefaultRunLoopMode, remaining, false);
            if (result == OBRunLoopRunFinished) break;  // nothing could deliver the answer
        }
        center->setState_forNotification(0, std::string(RKRestoreStartedNotification));
    } catch (...) {
        wait->waiting = false;
        PSNotifyCenter::shared()->cancel(token);
        throw;
    }
    wait->waiting = false;
    PSNotifyCenter::shared()->cancel(token);
    // Without the answer the restore may not go on, whatever ended the wait.
    if (!wait->received)
        return RKError::errorWithCode(RKErrorCodeGeneral,
                                      "Timeout waiting for Tilehome notification from Tilehome that it's ready for a restore");
    _restoreStarted = true;
    return nullptr;
}

Ref<OBError> RKDaemonPlugin::endedRestoreWithEngine_error(RKEngine* engine, OBError* error) {
    static constexpr const char* kMethod = "-[RKDaemonPlugin endedRestoreWithEngine:error:]";
    announceRestoreState(engine, error ? RestoreStateNone : RestoreStateDone);
    if (_restoreStarted && shouldNotifyTilehome(engine)) {
        RK_LOG_DEFAULT(kFile, kMethod, "Sending notification that a restore has ended");
        RKNotificationCenter::sharedNotificationCenter()->postNotification(std::string(RKRestoreEndedNotification));
    } else {
        RK_LOG_DEFAULT(kFile, kMethod, "Not sending notification that a restore has ended");
    }
    return nullptr;
}

OB_REGISTERS(RKDaemonPlugin);

void RKDaemonPlugin::obRegister(OBRegistry& r) {
    r.def<RKDaemonPlugin, OBObject>("RKDaemonPlugin")
        .factory(nullptr)
        .adopts("RKPlugin")
        .exposed("startingBackupWithEngine:", &RKDaemonPlugin::startingBackupWithEngine)
        .exposed("endingBackupWithEngine:", &RKDaemonPlugin::endingBackupWithEngine)
        .exposed("startingRestoreWithEngine:", &RKDaemonPlugin::startingRestoreWithEngine)
        .exposed("preparingRestoreWithEngine:", &RKDaemonPlugin::preparingRestoreWithEngine)
        .exposed("endingRestoreWithEngine:", &RKDaemonPlugin::endingRestoreWithEngine)
        .exposed("endedRestoreWithEngine:error:", &RKDaemonPlugin::endedRestoreWithEngine_error);
}
