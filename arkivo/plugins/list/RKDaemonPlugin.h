#pragma once
// Keeps the device told of the agent's runs: the status bar's sync-activity
// indicator during a backup, and around a drive restore the system-wide
// announcements the home screen answers (the restore waits up to 90 seconds for
// it to say it is ready before anything is written). A restore from the cloud
// service is announced system-wide as a state word, so that programs on the
// device hold back work the restore will overwrite: 1 while the restore runs,
// 2 while it writes its ending, then 3 once done or 0 when it failed.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

#include <string_view>

inline constexpr std::string_view RKRestoreStartedNotification = "com.orivane.Deskferry.Arkivo.RestoreStarted";
inline constexpr std::string_view RKReadyForRestoreNotification = "com.orivane.Tilehome.ReadyForRestore";
inline constexpr std::string_view RKRestoreEndedNotification = "com.orivane.Deskferry.Arkivo.kArkivoRestoreEnded";

class RKDaemonPlugin : public OBObject, public RKPlugin {
public:
    static constexpr double kReadyForRestoreTimeout = 90;

    static Ref<RKDaemonPlugin> make() { return adopt(new RKDaemonPlugin); }

    Ref<OBError> startingBackupWithEngine(RKEngine* engine) override;
    Ref<OBError> endingBackupWithEngine(RKEngine* engine) override;
    Ref<OBError> startingRestoreWithEngine(RKEngine* engine) override;
    Ref<OBError> preparingRestoreWithEngine(RKEngine* engine) override;
    Ref<OBError> endingRestoreWithEngine(RKEngine* engine) override;
    Ref<OBError> endedRestoreWithEngine_error(RKEngine* engine, OBError* error) override;

    enum RestoreState : uint64_t { RestoreStateNone = 0, RestoreStateRestoring = 1, RestoreStateEnding = 2, RestoreStateDone = 3 };

    bool restoreStarted() const noexcept { return _restoreStarted; }

    static void obRegister(OBRegistry&);

private:
    RKDaemonPlugin() = default;
    static void announceRestoreState(RKEngine* engine, RestoreState state);
    bool _restoreStarted = false;
};
