/*
 * Decides when the salt, the Answerly archive and the dictionary removal go to the wrist device,
 * and leaves the sending to one shared channel. Scheduled activities and paired syncs meet in
 * syncDeviceSalt() and syncAnswerlyData(): the first finishes before it returns, the second
 * reports through a completion on the main queue. A sync that begins under the data protection
 * lock sends its archive at once but puts off the salt, holding a launcher transaction until the
 * monitor reports the unlock.
 */
#include "DVPairchatDaemon.h"

#include "pairchatd/sync/DVCompanionPeerlinkService.h"
#include "pairchatd/sync/DVPairchatLog.h"
#include "pairchatd/sync/DVPemtoCryptographer.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/bandletreplies/BRCannedRepliesStore.h"
#include "platform/frameworks/chatbase/OBFileManager+CBAdditions.h"
#include "platform/frameworks/duomirror/DMRSyncCoordinator.h"
#include "platform/frameworks/duomirror/DMRSyncSession.h"
#include "platform/frameworks/natterbase/NBFileCopier.h"
#include "platform/frameworks/natterbase/NBSystemMonitor.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSScheduledActivity.h"

#include <filesystem>

OB_REGISTERS(DVPairchatDaemon);

namespace {

// Declared early because the activity handlers use them; the definitions close the file. Each
// hands out a function-local static, so the texts are built on first use and the pointers stay
// valid for the life of the process.
const DVPairchatDaemon::ActivityLines* deviceSaltLines();
const DVPairchatDaemon::ActivityLines* answerlyLines();

}  // namespace

DVPairchatDaemon* DVPairchatDaemon::sharedDaemon() {
    // The reference is given up on purpose: the one daemon is never destroyed, so the coordinator
    // and the monitor can go on calling it until the process ends. The first call also runs init()
    // and thereby starts the listening.
    static DVPairchatDaemon* shared = make().leak();
    return shared;
}

Ref<DVPairchatDaemon> DVPairchatDaemon::make() {
    Ref<DVPairchatDaemon> daemon = adopt(new DVPairchatDaemon());
    // Kept out of the constructor because init() passes the object to the coordinator and the
    // monitor, which should see it complete and already owned by a reference.
    daemon->init();
    return daemon;
}

void DVPairchatDaemon::init() {
    _service = DVCompanionPeerlinkService::make();
    _syncCoordinator = DMRSyncCoordinator::syncCoordinatorWithServiceName(std::string(DVPairchatSyncServiceName));
    _syncCoordinator->setDelegate(this);
    NBSystemMonitor* monitor = NBSystemMonitor::sharedInstance();
    monitor->addListener(this);
    // The paired sync depends on this tracking twice: it reads the lock state when a session
    // begins, and it relies on the callback when the lock ends.
    monitor->setTracksDataProtectionLock(true);
}

std::string DVPairchatDaemon::answerlyFolderPath() {
    return OBFileManager::defaultManager()->pathForDirectory(OBLibraryDirectory) + "/" + std::string(DVPairchatAnswerlyFolderName);
}

// --- Activities --------------------------------------------------------------

void DVPairchatDaemon::registerForActivities() {
    registerForDeviceSaltSyncActivity();
    registerForAnswerlySyncActivity();
}

// Check-in mode: the launcher holds the criteria of the job's entry. The handlers run on the activities' own queues.
void DVPairchatDaemon::registerForDeviceSaltSyncActivity() {
    // The daemon keeps the activity, and the activity keeps its handler. A strong reference in the
    // handler would close that circle, so it holds a weak one and does nothing if the daemon is
    // gone.
    Weak<DVPairchatDaemon> weak(this);
    _deviceSaltActivity = PSScheduledActivity::registerActivity(DVPairchatDeviceSaltSyncActivity, OBValue(), nullptr,
                                                                [weak](PSScheduledActivity* activity) {
                                                                    if (auto daemon = weak.lock())
                                                                        daemon->deviceSaltSyncActivityChanged(activity);
                                                                });
}

void DVPairchatDaemon::registerForAnswerlySyncActivity() {
    Weak<DVPairchatDaemon> weak(this);
    _answerlyActivity = PSScheduledActivity::registerActivity(DVPairchatAnswerlySyncActivity, OBValue(), nullptr,
                                                              [weak](PSScheduledActivity* activity) {
                                                                  if (auto daemon = weak.lock())
                                                                      daemon->answerlySyncActivityChanged(activity);
                                                              });
}

// Check-in logs the criteria only; a run moves to continue first, and a refused move ends it silently.
bool DVPairchatDaemon::beginActivityRun(PSScheduledActivity* activity, const ActivityLines& lines) {
    int64_t state = activity->state();
    if (state == PSScheduledActivityStateCheckIn) {
        DVPairchatLog::line(lines.category, obStringWithFormat("Check-in, criteria: %@", activity->copyCriteria()));
        return false;
    }
    if (state != PSScheduledActivityStateRun) return false;
    // Written before the move, so this line also appears for a run whose move is refused and which
    // therefore does no work.
    DVPairchatLog::line(lines.category, lines.syncing);
    return activity->setState(PSScheduledActivityStateContinue);
}

// The line chosen here tells whether the activity could be moved to done, not whether anything was
// sent. A run without a salt logs its failure to read and then the finished line as well.
void DVPairchatDaemon::finishActivityRun(PSScheduledActivity* activity, const ActivityLines& lines) {
    bool done = activity->setState(PSScheduledActivityStateDone);
    DVPairchatLog::event(lines.category, done ? lines.finished : lines.failedToFinish);
}

void DVPairchatDaemon::deviceSaltSyncActivityChanged(PSScheduledActivity* activity) {
    if (!beginActivityRun(activity, *deviceSaltLines())) return;
    // A missing salt is no reason to leave the activity open: the run still ends as done, and the
    // next one looks again.
    if (!syncDeviceSalt())
        DVPairchatLog::event(DVPairchatLogCategoryDeviceSaltSync, "Failed to read device salt, or one hasn't been created yet");
    finishActivityRun(activity, *deviceSaltLines());
}

void DVPairchatDaemon::answerlySyncActivityChanged(PSScheduledActivity* activity) {
    if (!beginActivityRun(activity, *answerlyLines())) return;
    // The activity stays in continue until the archive step is over.
    Ref<PSScheduledActivity> held(activity);
    syncAnswerlyData([held] { finishActivityRun(held.get(), *answerlyLines()); });
}

// --- The notification ----------------------------------------------------------

void DVPairchatDaemon::handleNotificationEvent(const OBValue& event) {
    if (!event.isDictionary()) return;
    // The type is checked before the text is read, and any name but the removal notification is
    // dropped without a log line.
    const OBValue& name = event["Notification"];
    if (!name.isString() || name.string() != DVPairchatRemoveDynamicDictionariesNotification) return;
    DVPairchatLog::event(DVPairchatLogCategoryDaemon, "Requesting removal of dynamic dictionaries");
    sharedDaemon()->requestDynamicDictionariesRemoval();
}

void DVPairchatDaemon::requestDynamicDictionariesRemoval() { _service->requestDynamicDictionariesRemoval(); }

// --- The work ------------------------------------------------------------------

bool DVPairchatDaemon::syncDeviceSalt() {
    DVPemtoCryptographer* cryptographer = DVPemtoCryptographer::sharedCryptographer();
    std::optional<OBData> salt;
    obDispatchSync(cryptographer->dispatchQueue(), [&] { salt = cryptographer->deviceSalt(); });
    if (!salt) return false;
    _service->sendDeviceSalt(*salt);
    return true;
}

void DVPairchatDaemon::sendArchive(DVCompanionPeerlinkService* service, const std::string& archivePath, bool failed) {
    if (failed) DVPairchatLog::event(DVPairchatLogCategoryAnswerlySync, "Error while attempting to zip up Answerly data");
    else service->sendAnswerlyData(*OBURL::fileURLWithPath(archivePath));
    // Peerlink has read the file by now: the archive's own folder goes, so runs do not pile up copies.
    std::error_code ignored;
    // The whole parent folder is removed, after a failed zip too: for /tmp/x/Answerly.zip that is
    // /tmp/x. The archive must therefore lie in a folder made for it alone. The error code
    // overload keeps a failed removal from throwing, so the completion still runs.
    std::filesystem::remove_all(std::filesystem::path(archivePath).parent_path(), ignored);
}

// The completion may be empty. It is called on the main queue whichever way the work ends: no
// folder, no temporary path, a failed zip or a sent archive. The early exits dispatch it instead
// of calling it directly, so callers never see it run before this method returns.
void DVPairchatDaemon::syncAnswerlyData(Completion completion) {
    auto finish = [completion] {
        if (completion) completion();
    };
    std::string folder = answerlyFolderPath();
    OBFileManager* files = OBFileManager::defaultManager();
    if (!files->fileExistsAtPath(folder)) {
        DVPairchatLog::event(DVPairchatLogCategoryAnswerlySync, "No Answerly data yet; nothing to sync");
        obDispatchAsync(obDispatchGetMainQueue(), finish);
        return;
    }
    std::string archive = cb_randomTemporaryPathWithFileName(files, DVPairchatAnswerlyArchiveName);
    if (archive.empty()) {
        DVPairchatLog::event(DVPairchatLogCategoryAnswerlySync, "Error while attempting to zip up Answerly data");
        obDispatchAsync(obDispatchGetMainQueue(), finish);
        return;
    }
    // The completion block captures the channel and not the daemon, so a zip in progress does not
    // depend on the daemon's lifetime.
    Ref<DVCompanionPeerlinkService> service = _service;
    Ref<NBFileCopier> copier = NBFileCopier::makeWithInputURL_outputURL_identifier_operation_completionBlock_queue(
        *OBURL::fileURLWithPath_isDirectory(folder, true), *OBURL::fileURLWithPath(archive), archive, NBFileCopierOperationZip,
        [service, archive, finish](NBFileCopier* done) {
            // Sending comes before finish(), because for a paired sync finish() completes the
            // session and the archive has to go out ahead of that.
            sendArchive(service.get(), archive, done->didErrorOccur());
            finish();
        },
        obDispatchGetMainQueue());
    copier->start();
}

void DVPairchatDaemon::triggerBRCannedRepliesStoreDowngradeIfNeeded() {
    // Reading is what makes a store written by a newer version downgrade itself.
    for (int64_t category : {1, 2}) BRCannedRepliesStore::makeWithCategory(category)->repliesForLanguage(std::nullopt);
}

// --- Paired sync -----------------------------------------------------------------

// On the main queue, as is the monitor's callback: the flag needs no lock, and at most one wait holds a transaction.
void DVPairchatDaemon::syncCoordinator_beginSyncSession(DMRSyncCoordinator*, DMRSyncSession*) {
    NBSystemMonitor* monitor = NBSystemMonitor::sharedInstance();
    if (monitor->isUnderDataProtectionLock()) {
        if (_waitingForUnlockToSyncDeviceSalt) {
            DVPairchatLog::event(DVPairchatLogCategoryDuomirror, "Already awaiting unlock");
        } else {
            DVPairchatLog::event(DVPairchatLogCategoryDuomirror, "Waiting for unlock");
            // The flag makes later syncs skip this branch, so the transaction and the monitor's
            // active state are taken once per wait. systemDidLeaveDataProtectionLock() gives both
            // back. The transaction is what keeps the launcher from ending the idle process before
            // the unlock.
            _waitingForUnlockToSyncDeviceSalt = true;
            PSLaunchSession::shared()->beginTransaction();
            monitor->setActive(true);
        }
    } else {
        DVPairchatLog::event(DVPairchatLogCategoryDuomirror, "Unlocked, syncing device salt");
        syncDeviceSalt();
    }
    Weak<DVPairchatDaemon> weak(this);
    // Runs in both the locked and the unlocked case. The session is completed when the archive
    // step is over and does not wait for a salt that is still held back.
    syncAnswerlyData([weak] {
        auto daemon = weak.lock();
        if (!daemon) return;
        DVPairchatLog::event(DVPairchatLogCategoryDuomirror, "Finished syncing Answerly data during Duomirror");
        // Asks for the session that is active now, as the one that started this work may have
        // ended while the zip ran; with none active there is nothing to complete.
        if (Ref<DMRSyncSession> session = daemon->_syncCoordinator->activeSyncSession()) session->syncDidComplete();
    });
    triggerBRCannedRepliesStoreDowngradeIfNeeded();
}

void DVPairchatDaemon::systemDidLeaveDataProtectionLock() {
    // The monitor reports each unlock, but only one that a sync is waiting for should send a salt
    // or end a transaction.
    if (!_waitingForUnlockToSyncDeviceSalt) return;
    // The salt is read and sent while the argument is evaluated, so the line reports a finished
    // attempt. A missing salt ends the wait as well.
    DVPairchatLog::event(DVPairchatLogCategoryDuomirror, syncDeviceSalt()
                                                             ? "Unlocked. Finished syncing device salt for Duomirror"
                                                             : "Unlocked. Failed to read device salt, or one hasn't been created yet");
    _waitingForUnlockToSyncDeviceSalt = false;
    // Comes after the send: with no transaction left, the launcher is free to end the process once
    // it is idle.
    PSLaunchSession::shared()->endTransaction();
    NBSystemMonitor::sharedInstance()->setActive(false);
}

void DVPairchatDaemon::obRegister(OBRegistry& r) {
    r.def<DVPairchatDaemon, OBObject>("DVPairchatDaemon")
        .adopts("DMRSyncCoordinatorDelegate")
        .adopts("NBSystemMonitorListener")
        .ivar("waitingForUnlockToSyncDeviceSalt", &DVPairchatDaemon::_waitingForUnlockToSyncDeviceSalt)
        .exposed("syncCoordinator:beginSyncSession:", &DVPairchatDaemon::syncCoordinator_beginSyncSession)
        .exposed("systemDidLeaveDataProtectionLock", &DVPairchatDaemon::systemDidLeaveDataProtectionLock);
}

namespace {

// The launcher test waits for these texts word for word, so a new wording here has to be made
// there too.
const DVPairchatDaemon::ActivityLines* deviceSaltLines() {
    static const DVPairchatDaemon::ActivityLines lines{DVPairchatLogCategoryDeviceSaltSync, "Syncing device salt",
                                                       "Finished syncing device salt",
                                                       "Failed to finish wyre_activity after syncing device salt"};
    return &lines;
}

// The paired sync logs "Finished syncing Answerly data during Duomirror", which contains the
// finished text below; only the category in front tells the two apart.
const DVPairchatDaemon::ActivityLines* answerlyLines() {
    static const DVPairchatDaemon::ActivityLines lines{DVPairchatLogCategoryAnswerlySync, "Syncing Answerly data",
                                                       "Finished syncing Answerly data",
                                                       "Failed to finish wyre_activity after syncing Answerly data"};
    return &lines;
}

}  // namespace
