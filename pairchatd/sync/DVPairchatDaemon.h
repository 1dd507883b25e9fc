#pragma once
// pairchatd's daemon: one shared object that owns the Peerlink channel and the
// Duomirror coordinator, and does the daemon's work when a scheduled activity
// runs, the removal notification arrives, a paired sync begins, or the device
// leaves the data-protection lock while a paired sync waits for the salt.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/duomirror/DMRSyncCoordinatorDelegate.h"
#include "platform/frameworks/natterbase/NBSystemMonitorListener.h"

#include <functional>
#include <string>
#include <string_view>

class DMRSyncCoordinator;
class DVCompanionPeerlinkService;
class OBRegistry;
class PSScheduledActivity;

inline constexpr std::string_view DVPairchatDeviceSaltSyncActivity = "com.orivane.pairchatd.DeviceSaltSync";
inline constexpr std::string_view DVPairchatAnswerlySyncActivity = "com.orivane.pairchatd.AnswerlySync";
inline constexpr std::string_view DVPairchatSyncServiceName = "com.orivane.duomirror.tapdeck";
inline constexpr std::string_view DVPairchatRemoveDynamicDictionariesNotification =
    "com.orivane.TextInput.RemoveAllDynamicDictionariesNotification";
inline constexpr std::string_view DVPairchatAnswerlyFolderName = "Answerly";
inline constexpr std::string_view DVPairchatAnswerlyArchiveName = "Answerly.zip";

class DVPairchatDaemon : public OBObject, public DMRSyncCoordinatorDelegate, public NBSystemMonitorListener {
public:
    using Completion = std::function<void()>;

    static DVPairchatDaemon* sharedDaemon();
    // A daemon of its own, for tests: the program has only the shared one.
    static Ref<DVPairchatDaemon> make();

    DVCompanionPeerlinkService* service() const { return _service.get(); }
    DMRSyncCoordinator* syncCoordinator() const { return _syncCoordinator.get(); }
    bool waitingForUnlockToSyncDeviceSalt() const { return _waitingForUnlockToSyncDeviceSalt; }

    void registerForActivities();
    void registerForDeviceSaltSyncActivity();
    void registerForAnswerlySyncActivity();
    // What each activity's handler does with the state it is given.
    void deviceSaltSyncActivityChanged(PSScheduledActivity* activity);
    void answerlySyncActivityChanged(PSScheduledActivity* activity);
    // An event of the notification stream, on the main queue.
    static void handleNotificationEvent(const OBValue& event);

    bool syncDeviceSalt();
    void syncAnswerlyData(Completion completion);  // "syncAnswerlyData:": the completion runs once, on the main queue
    void requestDynamicDictionariesRemoval();
    void triggerBRCannedRepliesStoreDowngradeIfNeeded();

    void syncCoordinator_beginSyncSession(DMRSyncCoordinator* coordinator, DMRSyncSession* session) override;
    void systemDidLeaveDataProtectionLock() override;

    // The user's Library folder "Answerly" (a host path).
    static std::string answerlyFolderPath();

    // The lines of one activity, by its category.
    struct ActivityLines {
        std::string_view category;
        std::string_view syncing;
        std::string_view finished;
        std::string_view failedToFinish;
    };

    static void obRegister(OBRegistry&);

private:
    DVPairchatDaemon() = default;
    void init();
    bool beginActivityRun(PSScheduledActivity* activity, const ActivityLines& lines);
    static void finishActivityRun(PSScheduledActivity* activity, const ActivityLines& lines);
    static void sendArchive(DVCompanionPeerlinkService* service, const std::string& archivePath, bool failed);

    Ref<DVCompanionPeerlinkService> _service;
    Ref<DMRSyncCoordinator> _syncCoordinator;
    bool _waitingForUnlockToSyncDeviceSalt = false;  // touched on the main queue only
    Ref<PSScheduledActivity> _deviceSaltActivity;
    Ref<PSScheduledActivity> _answerlyActivity;
};
