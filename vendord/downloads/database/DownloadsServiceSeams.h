#pragma once
// The services a committed download write reaches in the subsystems above
// this library (by class name, when they are part of the program) and the
// platform: the download pipeline, the handler manager, the application
// workspace and its state, the media library, purchases and in-app payments,
// the home-screen utility, the finish-downloads operation, the store download
// queue's restores, the application-store daemon and the download error
// controller. Each call is recorded (tests read the record); tests that need
// other answers replace a method (subclass and `setShared`). Clients are told of a changeset for
// real: `downloadControllerNotifyClientsOfChangeset` reaches the download
// controller by name when it is part of the program.

#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/frame/ServiceCallRecord.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ApplicationHandle;
class DownloadsDatabase;
class OBError;
class StoreDownload;
class VSPurchase;
class OBRegistry;
class VIDialog;
class VIUserNotification;

class DownloadsServiceSeams : public ServiceCallRecord {
public:
    static DownloadsServiceSeams* shared();
    static void setShared(Ref<DownloadsServiceSeams> seams);
    static Ref<DownloadsServiceSeams> make() { return adopt(new DownloadsServiceSeams()); }

    // The download pipeline's entry calls, recorded (the pipeline, `DownloadPipeline`, is real; with its
    // transfers off, as in tests and tools, these answers are its answers). A restart answers every id.
    virtual DownloadIDOrderedSet pipelineRestartDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    virtual void pipelineAddDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    virtual void pipelinePrioritizeDownloadWithIdentifier(int64_t id);
    virtual void pipelineUpdateAfterSessionsChanged(const OBValue& sessions);
    virtual void pipelineReconnectWithURLSessionTasks();
    // Stops the downloads' work at once (reason 0: finished or canceled, 1: paused).
    virtual void pipelineStopDownloadsWithIdentifiers_reason(const DownloadIDOrderedSet& ids, int64_t reason);
    // The download handler manager (vendord/downloads/controller), reached by name when it is part of the
    // program: observers of its handlers and sessions.
    virtual void handlerManagerAddHandlerObserver(OBObject* observer);
    virtual void handlerManagerRemoveHandlerObserver(OBObject* observer);
    // Application installs. The workspace calls reach `ApplicationWorkspace` (and the state
    // `ApplicationWorkspaceState`) by name when vendord/installs is part of the program.
    virtual void restoreBackupCancelApplicationRestoresWithBundleIDs(const std::set<std::string>& bundleIDs);
    virtual void workspaceApplyWorkspaceChanges(const std::vector<Ref<ApplicationWorkspaceChange>>& changes);
    virtual void workspaceReplayIncompleteOperations();
    // Quotas of a multi-user device; several users when the device is shared (its multi-user state).
    virtual bool workspaceIsMultiUser();
    virtual bool workspaceShouldModifyQuota(const std::string& kind);
    virtual void workspaceResumeQuotas();
    virtual void workspaceSuspendQuotas();
    // The pipeline's: an application download's placeholder progress, and its on-demand resources
    // ("downloadOnDemandResourceForApplicationHandle:", "pause…", "resumeOnDemandResourceDownloadsForApplicationHandle:").
    virtual void workspaceUpdatePlaceholderWithApplicationProgress(const ApplicationHandle* handle, int64_t completed, int64_t total);
    virtual void workspaceOnDemandResources(std::string_view selector, const ApplicationHandle* handle);
    // The completion runs once the application's on-demand resource downloads are done (the workspace's
    // callback queue; without the workspace at once, on a global queue); and the placeholder calls ("restorePlaceholderForApplicationHandle:",
    // "uninstallPlaceholder…", "resetProgressForApplicationHandle:").
    virtual void workspaceWaitForOnDemandResourceDownloads(const ApplicationHandle* handle, std::function<void()> completion);
    virtual void workspacePlaceholder(std::string_view selector, const ApplicationHandle* handle);
    // An application's placeholder icon load (`LoadSoftwareThumbnailOperation`, made by name): the
    // workspace runs it, one per download; false when the workspace is not part of the program.
    virtual bool workspaceAddPlaceholderThumbnailOperation(OBObject* operation);
    // Whether the installer keeps the application's data aside (the workspace's answer, by name); false
    // when the workspace is not part of the program.
    virtual bool workspaceKeepSafeHarborDataForBundleID(const std::string& bundleID);
    // The rescue of an application placeholder that has no download: the completion gets the success
    // flag and an error, later or at once (at once, unsuccessful, when the rescue is not part of the program).
    using RescueCompletion = std::function<void(bool success, Ref<OBError> error)>;
    virtual void rescueAbandonedPlaceholderWithBundleID(const std::string& bundleID, RescueCompletion completion);
    virtual bool workspaceStateIncompleteNotification(std::string_view phase, int64_t downloadID, const std::string& bundleID);
    virtual bool gallimartdShouldUseGallimartdForUpdates();
    virtual void gallimartdDivertExternalDownloads(const std::vector<Ref<OBObject>>& downloads, const std::string& clientID);
    // A bought application the application-store daemon installs instead (its placeholder's id, 0 for
    // none): `GallimartdHelper`, which lives above this library, reached by name; its hand-off record
    // keeps the call.
    virtual void gallimartdDivertSoftwarePurchase(const VSPurchase* purchase, const OBObject* downloadQueueResponse,
                                                  const std::string& clientID, int64_t divertedDownloadID);
    // Store-queue application downloads the application-store daemon takes instead, reached the same way.
    virtual void gallimartdDivertStoreQueueRequestWithItems(const std::vector<Ref<StoreDownload>>& items);
    // The shared cookie store (built: these reach OBHTTPCookieStorage and are recorded).
    virtual OBArray cookieStoreCookiesForURL(const std::string& url);
    virtual void cookieStoreDeleteCookie(const OBValue& cookie);
    virtual void cookieStoreSetCookie(const OBValue& cookie);
    virtual void cookieStoreSave();
    // The media library (vendord/medialibrary, reached by name when it is part of the program).
    // The shared purchased-book manifest of a multi-user device: a book's path, "" when it has none.
    virtual std::string eBookManifestBookPathForStoreItemID_publicationVersion(int64_t storeItemID, const OBValue& version);
    virtual std::string eBookManifestBookPathForPermalink(const std::string& permalink);
    virtual void audetLibraryScheduleLibraryItems(const OBArray& items);
    virtual void audetLibraryRemoveDownloadsWithIdentifiers(const std::set<int64_t>& ids, bool canceled);
    // Purchases and in-app payments. The purchases of cancelled downloads end in the purchase queue, and
    // hosted content's ends in the in-app payment queue, each reached by name.
    virtual void purchaseControllerCancelPurchasesForDownloadsWithIdentifiers(const std::set<int64_t>& ids);
    virtual void microPaymentQueueFinishDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    virtual void microPaymentQueueFailDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    // The home-screen utility (built: these reach TilehomeUtility and are recorded): a periodicals
    // app's finish wake request (its fields), waking, notification types.
    virtual OBValue appWakeRequestKiosklyFinishRequest(const std::string& appIdentifier, const OBArray& issueIdentifiers);
    virtual void tilehomeWakeAppUsingRequest(const OBValue& request);
    virtual void tilehomeResetEnabledRemoteNotificationTypes();
    // Finish reports (recorded; in the daemon a `FinishDownloadsOperation` over the database's rows goes on
    // the store framework's main queue), restores (recorded; in the daemon the store download queue
    // schedules them) and error dialogs.
    virtual void queueFinishDownloadsOperation(DownloadsDatabase* database);
    virtual void restoreDownloadsResetShouldSuppressTermsAndConditionsDialogs();
    virtual void storeDownloadQueueRestoreAllRestorableDownloadsWithReason(const std::string& reason);
    virtual void storeDownloadQueueRestoreDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids, const std::string& reason);
    // The user notification centre (built: these reach `UserNotificationCenter` and are recorded): a shown
    // alert's handle (its `UserNotification`); the completion gets the user's response flags, or the
    // centre's cancel response.
    using UserNotificationCompletion = std::function<void(int64_t responseFlags)>;
    virtual OBValue userNotificationCenterShowUserNotification_withCompletionBlock(VIUserNotification* notification,
                                                                                   UserNotificationCompletion completion);
    virtual void userNotificationCenterUpdateUserNotification_withUserNotification(const OBValue& handle, VIUserNotification* notification);
    virtual void userNotificationCenterCancelUserNotifications(const OBArray& handles);
    // A dialog shown without a completion (the purchases-failed dialog).
    virtual void userNotificationCenterShowDialog(VIDialog* dialog);
    // Answers the shown alert as its user would, on the device (call on the main thread: the alert is
    // put on screen there); false when it is not on screen.
    bool answerUserNotificationForTesting(const OBValue& handle, int64_t responseFlags);
    // The download controller (real, reached by name).
    virtual void downloadControllerNotifyClientsOfChangeset(DownloadsChangeset* changeset);

    static void obRegister(OBRegistry&);

protected:
    DownloadsServiceSeams() = default;

private:
    static void sendToRestoreClass(std::string_view className, std::string_view selector, const OBArray& arguments);
};

// Ids as a value, for records and messages.
OBValue DownloadsIDsValue(const DownloadIDOrderedSet& ids);
OBValue DownloadsIDsValue(const std::set<int64_t>& ids);
