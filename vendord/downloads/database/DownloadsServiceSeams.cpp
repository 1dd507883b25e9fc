/*
 * Carries calls from the downloads code to the services beside and above it, and notes many of
 * them by name and arguments so that tests can read what was asked. Services above this library
 * are looked up by class name at run time and asked whether they answer a selector, so this code
 * also works in programs without them; a missing one gives a fallback answer or no effect beyond
 * the record. Other services are called directly, a few of them only in the daemon. Callers reach
 * the object through shared(), which setShared can replace, and ids, objects and handles travel as
 * OBValue.
 */
#include "vendord/downloads/database/DownloadsServiceSeams.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/net/OBHTTPCookieStorage.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSUserAlert.h"
#include "vendord/downloads/install/EBookManifest.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/queue/FinishDownloadsOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueue.h"
#include "vendord/frame/AppWakeRequest.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/frame/UserNotificationCenter.h"

#include <algorithm>
#include <memory>
#include <mutex>

OB_REGISTERS(DownloadsServiceSeams);

namespace {

// Guards the gShared pointer only, not the calls made on the object it points to.
std::mutex gSharedLock;
Ref<DownloadsServiceSeams> gShared;

// The application workspace (vendord/installs, above this library), when it is part of the program.
Ref<OBObject> applicationWorkspace() {
    // Looked up afresh on each call, so no pointer to the workspace is kept here. Both a missing
    // class and one without defaultWorkspace come back as null.
    OBClass* workspaceClass = obClassNamed("ApplicationWorkspace");
    if (!workspaceClass || !obRespondsToSelector(workspaceClass, obSel("defaultWorkspace"))) return nullptr;
    return obSendBoxed(workspaceClass, obSel("defaultWorkspace")).object();
}

// The media library (vendord/medialibrary, above this library), when it is part of the program.
void sendToAudetLibrary(std::string_view selector, const OBArray& arguments) {
    OBClass* libraryClass = obClassNamed("AudetLibrary");
    if (!libraryClass || !obRespondsToSelector(libraryClass, obSel("deviceAudetLibrary"))) return;
    Ref<OBObject> library = obSendBoxed(libraryClass, obSel("deviceAudetLibrary")).object();
    // The instance is asked about the selector separately: that the class answers
    // deviceAudetLibrary says nothing about what the library object answers.
    if (library && obRespondsToSelector(library.get(), obSel(selector))) obSendBoxed(library.get(), obSel(selector), arguments);
}

// OBValue holds a non-const reference, hence the cast. A null object becomes an empty value rather
// than being left out, so the arguments after it keep their places in the message.
OBValue objectValue(const OBObject* object) { return object ? OBValue(Ref<OBObject>(const_cast<OBObject*>(object))) : OBValue(); }

// Sends to the workspace when it is part of the program; false when it is not.
bool sendToWorkspace(std::string_view selector, const OBArray& arguments, OBValue* answer = nullptr) {
    // The returned bool says only whether the message was delivered; what the workspace replied
    // goes to `answer`. A reply of false to isMultiUser thus still returns true here. `answer` is
    // left untouched when nothing was sent.
    Ref<OBObject> workspace = applicationWorkspace();
    if (!workspace || !obRespondsToSelector(workspace.get(), obSel(selector))) return false;
    OBValue result = obSendBoxed(workspace.get(), obSel(selector), arguments);
    if (answer) *answer = std::move(result);
    return true;
}

OBValue stringsValue(const std::set<std::string>& strings) {
    OBArray values;
    for (const auto& s : strings) values.push_back(s);
    return values;
}

}  // namespace

// Keeps the iteration order of the ordered set, which the overload for std::set can't do: that one
// yields ascending ids, so 9 and 4 put into a std::set come out as 4, 9.
OBValue DownloadsIDsValue(const DownloadIDOrderedSet& ids) {
    OBArray values;
    for (int64_t id : ids) values.push_back(id);
    return values;
}

OBValue DownloadsIDsValue(const std::set<int64_t>& ids) {
    OBArray values;
    for (int64_t id : ids) values.push_back(id);
    return values;
}

// The pointer is borrowed: gShared owns the object, and the lock is let go on return. A caller
// that may overlap with setShared must not hold on to it.
DownloadsServiceSeams* DownloadsServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make();
    return gShared.get();
}

// Passing null clears the shared object, and the next shared() then makes a new one.
void DownloadsServiceSeams::setShared(Ref<DownloadsServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}


// Only records, and answers the ids it was given, so the caller sees each of them as restarted.
// The other pipeline methods here are records too and start or stop nothing themselves.
DownloadIDOrderedSet DownloadsServiceSeams::pipelineRestartDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    record("-[DownloadPipeline restartDownloadsWithIdentifiers:]", {DownloadsIDsValue(ids)});
    return ids;
}

void DownloadsServiceSeams::pipelineAddDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    record("-[DownloadPipeline addDownloadsWithIdentifiers:]", {DownloadsIDsValue(ids)});
}

void DownloadsServiceSeams::pipelinePrioritizeDownloadWithIdentifier(int64_t id) {
    record("-[DownloadPipeline prioritizeDownloadWithIdentifier:]", {id});
}

void DownloadsServiceSeams::pipelineStopDownloadsWithIdentifiers_reason(const DownloadIDOrderedSet& ids, int64_t reason) {
    record("-[DownloadPipeline stopDownloadsWithIdentifiers:reason:]", {DownloadsIDsValue(ids), reason});
}

void DownloadsServiceSeams::restoreDownloadsResetShouldSuppressTermsAndConditionsDialogs() {
    record("+[RestoreDownloadsOperation resetShouldSuppressTermsAndConditionsDialogs]", {});
    sendToRestoreClass("RestoreDownloadsOperation", "resetShouldSuppressTermsAndConditionsDialogs", {});
}

bool DownloadsServiceSeams::workspaceIsMultiUser() {
    record("-[ApplicationWorkspace isMultiUser]", {});
    OBValue answer;
    // The workspace's reply is used even when it is false; the device is asked only when the
    // message couldn't be delivered.
    if (sendToWorkspace("isMultiUser", {}, &answer)) return answer.boolValue();
    // The device's own answer: a shared device has several users.
    return PSMultiUserManager::sharedManager()->isSharedDevice();
}

bool DownloadsServiceSeams::workspaceShouldModifyQuota(const std::string& kind) {
    record("-[ApplicationWorkspace shouldModifyQuota:]", {kind});
    OBValue answer;
    // Sending comes first, as `answer` means something only after a delivery. Without a workspace
    // the result is false, the same as a workspace that says no.
    return sendToWorkspace("shouldModifyQuota:", {kind}, &answer) && answer.boolValue();
}

void DownloadsServiceSeams::workspaceResumeQuotas() {
    record("-[ApplicationWorkspace resumeQuotas]", {});
    sendToWorkspace("resumeQuotas", {});
}

void DownloadsServiceSeams::workspaceSuspendQuotas() {
    record("-[ApplicationWorkspace suspendQuotas]", {});
    sendToWorkspace("suspendQuotas", {});
}

void DownloadsServiceSeams::workspaceUpdatePlaceholderWithApplicationProgress(const ApplicationHandle* handle, int64_t completed, int64_t total) {
    // The record keeps the handle's description, an empty string for null, while the message below
    // carries the handle itself. The recorded name and the selector sent also differ, so a test
    // has to look for the former.
    record("-[ApplicationWorkspace updatePlaceholderWithApplicationProgress:]", {handle ? handle->description() : std::string(), completed, total});
    sendToWorkspace("_updatePlaceholderWithApplicationHandle:completedUnitCount:totalUnitCount:", {objectValue(handle), completed, total});
}

// The caller's selector serves both as the recorded name and as the message. It has to take
// exactly one argument, the handle; a selector the workspace doesn't answer leaves just the
// record.
void DownloadsServiceSeams::workspaceOnDemandResources(std::string_view selector, const ApplicationHandle* handle) {
    record("-[ApplicationWorkspace " + std::string(selector) + "]", {handle ? handle->description() : std::string()});
    sendToWorkspace(selector, {objectValue(handle)});
}

void DownloadsServiceSeams::workspaceWaitForOnDemandResourceDownloads(const ApplicationHandle* handle, std::function<void()> completion) {
    record("-[ApplicationWorkspace waitForOnDemandResourceDownloadsForApplicationHandle:completionBlock:]", {handle ? handle->description() : std::string()});
    // With no completion there is nobody to tell, so the workspace isn't asked to wait at all; the
    // record is still made.
    if (!completion) return;
    // The block gets a copy because `completion` is needed again: if the send fails, the original
    // is moved to the global queue below. Moving it into the block would leave the fallback with
    // nothing to run.
    auto block = OBBlock::make<void>(std::function<void()>(completion));
    // Without the workspace no on-demand download runs: the completion runs at once, on a global queue.
    if (!sendToWorkspace("waitForOnDemandResourceDownloadsForApplicationHandle:completionBlock:", {objectValue(handle), OBValue(block)}))
        obDispatchAsync(obDispatchGetGlobalQueue(), std::move(completion));
}

bool DownloadsServiceSeams::workspaceAddPlaceholderThumbnailOperation(OBObject* operation) {
    record("-[ApplicationWorkspace addPlaceholderThumbnailOperation:]", {OBValue(operation)});
    // True means the workspace received the operation, not that it accepted it, as its reply isn't
    // read. On false the operation has gone nowhere and is still the caller's to deal with.
    return sendToWorkspace("addPlaceholderThumbnailOperation:", {OBValue(operation)});
}

void DownloadsServiceSeams::workspacePlaceholder(std::string_view selector, const ApplicationHandle* handle) {
    record("-[ApplicationWorkspace " + std::string(selector) + "]", {handle ? handle->description() : std::string()});
    sendToWorkspace(selector, {objectValue(handle)});
}

std::string DownloadsServiceSeams::eBookManifestBookPathForStoreItemID_publicationVersion(int64_t storeItemID, const OBValue& version) {
    record("-[EBookManifest bookPathForDavuID:withPublicationVersion:]", {storeItemID, version});
    Ref<EBookManifest> shared = EBookManifest::sharedPurchasedBookManifest();
    // An empty string stands both for a missing manifest and for a book the manifest has no path
    // for; callers can't tell the two apart. The permalink look-up below follows the same rule.
    return shared ? shared->bookPathForDavuID_withPublicationVersion(storeItemID, version).value_or(std::string()) : std::string();
}

std::string DownloadsServiceSeams::eBookManifestBookPathForPermalink(const std::string& permalink) {
    record("-[EBookManifest bookPathPermalink:]", {permalink});
    Ref<EBookManifest> shared = EBookManifest::sharedPurchasedBookManifest();
    return shared ? shared->bookPathPermalink(permalink).value_or(std::string()) : std::string();
}

void DownloadsServiceSeams::pipelineUpdateAfterSessionsChanged(const OBValue& sessions) {
    record("-[DownloadPipeline updateAfterSessionsChanged:]", {sessions});
}

void DownloadsServiceSeams::pipelineReconnectWithURLSessionTasks() { record("-[DownloadPipeline reconnectWithURLSessionTasks]"); }

namespace {

// The real manager, when its class is part of the program.
void sendToHandlerManager(const char* selector, OBObject* argument) {
    OBClass* managerClass = obClassNamed("DownloadHandlerManager");
    if (!managerClass || !obRespondsToSelector(managerClass, obSel("handlerManager"))) return;
    OBValue manager = obSendBoxed(managerClass, obSel("handlerManager"));
    // `receiver` holds a reference to the manager for the length of the call. A manager that
    // doesn't answer the selector is passed over, as a missing class is.
    if (auto receiver = manager.object(); receiver && obRespondsToSelector(receiver.get(), obSel(selector)))
        obSendBoxed(receiver.get(), obSel(selector), {OBValue(Ref<OBObject>(argument))});
}

}  // namespace

// The records name the observer's class only: they must not keep it alive.
void DownloadsServiceSeams::handlerManagerAddHandlerObserver(OBObject* observer) {
    // The observer may be null here: the record then has an empty name.
    record("-[DownloadHandlerManager addHandlerObserver:]", {observer ? observer->obClass()->name() : std::string()});
    sendToHandlerManager("addHandlerObserver:", observer);
}

void DownloadsServiceSeams::handlerManagerRemoveHandlerObserver(OBObject* observer) {
    // Called as observers go (a database's destructor): nothing may hold them now. The manager holds them
    // weakly and forgets the ones that went.
    record("-[DownloadHandlerManager removeHandlerObserver:]", {observer ? observer->obClass()->name() : std::string()});
}

void DownloadsServiceSeams::restoreBackupCancelApplicationRestoresWithBundleIDs(const std::set<std::string>& bundleIDs) {
    record("+[RestoreBackupOperation cancelApplicationRestoresWithBundleIDs:]", {stringsValue(bundleIDs)});
    sendToRestoreClass("RestoreBackupOperation", "cancelApplicationRestoresWithBundleIDs:", {stringsValue(bundleIDs)});
}

void DownloadsServiceSeams::sendToRestoreClass(std::string_view className, std::string_view selector, const OBArray& arguments) {
    // The restore classes (vendord/installs/restore), reached by name when they are part of the program.
    OBClass* restoreClass = obClassNamed(className);
    // The message goes to the class itself, so the selector must name a class method. If the class
    // or the method is absent nothing happens, and callers have made their record beforehand.
    if (restoreClass && obRespondsToSelector(restoreClass, obSel(selector))) obSendBoxed(restoreClass, obSel(selector), arguments);
}

void DownloadsServiceSeams::workspaceApplyWorkspaceChanges(const std::vector<Ref<ApplicationWorkspaceChange>>& changes) {
    OBArray values;
    for (const auto& change : changes) values.push_back(OBValue(change));
    // The record takes a copy of the array; only after that may the array be moved into the
    // message. Swapping the two steps would record an empty list.
    record("-[ApplicationWorkspace applyWorkspaceChanges:]", {values});
    sendToWorkspace("applyWorkspaceChanges:", {OBValue(std::move(values))});
}

void DownloadsServiceSeams::workspaceReplayIncompleteOperations() {
    record("-[ApplicationWorkspace replayIncompleteOperations]");
    sendToWorkspace("replayIncompleteOperations", {});
}

bool DownloadsServiceSeams::workspaceStateIncompleteNotification(std::string_view phase, int64_t downloadID,
                                                                 const std::string& bundleID) {
    // The phase becomes part of the selector, so its spelling and capitals matter: "Install" gives
    // "incompleteNotificationForInstallDownload:bundleIdentifier:". A phase with no matching
    // method is treated like a missing class.
    std::string selector = "incompleteNotificationFor" + std::string(phase) + "Download:bundleIdentifier:";
    record("+[ApplicationWorkspaceState " + selector + "]", {downloadID, bundleID});
    OBClass* stateClass = obClassNamed("ApplicationWorkspaceState");
    // The fallback is true here, unlike the false that the other yes-or-no questions to the
    // workspace give when nobody answers.
    if (!stateClass || !obRespondsToSelector(stateClass, obSel(selector))) return true;
    return obSendBoxed(stateClass, obSel(selector), {downloadID, bundleID}).boolValue();
}

bool DownloadsServiceSeams::gallimartdShouldUseGallimartdForUpdates() {
    OBClass* helperClass = obClassNamed("GallimartdHelper");
    // A new helper is made for each question, so nothing learned in one call is carried to the
    // next by this code. Without the class or the method the answer is false.
    Ref<OBObject> helper = helperClass ? helperClass->makeInstance() : nullptr;
    return helper && obRespondsToSelector(helper.get(), obSel("shouldUseGallimartdForUpdates")) &&
           obSendBoxed(helper.get(), obSel("shouldUseGallimartdForUpdates")).boolValue();
}

void DownloadsServiceSeams::gallimartdDivertSoftwarePurchase(const VSPurchase* purchase, const OBObject* downloadQueueResponse,
                                                             const std::string& clientID, int64_t divertedDownloadID) {
    // Made once, on the first call, and shared by later ones; C++ makes this initialization
    // thread-safe.
    static const OBSel selector = obSel("divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:");
    OBClass* helperClass = obClassNamed("GallimartdHelper");
    Ref<OBObject> helper = helperClass ? helperClass->makeInstance() : nullptr;
    // The purchase isn't handed to anyone in this case, and the caller gets no sign of it but the
    // log line, as the method returns nothing.
    if (!helper || !obRespondsToSelector(helper.get(), selector)) {
        VSDebugLog(1, "DownloadsServiceSeams: the application-store hand-off is not part of this build");
        return;
    }
    auto object = [](const OBObject* o) { return o ? OBValue(Ref<OBObject>(const_cast<OBObject*>(o))) : OBValue(); };
    obSendBoxed(helper.get(), selector, {object(purchase), object(downloadQueueResponse), clientID, divertedDownloadID});
}

void DownloadsServiceSeams::gallimartdDivertStoreQueueRequestWithItems(const std::vector<Ref<StoreDownload>>& items) {
    static const OBSel selector = obSel("divertStoreQueueRequestWithItems:");
    OBClass* helperClass = obClassNamed("GallimartdHelper");
    Ref<OBObject> helper = helperClass ? helperClass->makeInstance() : nullptr;
    // Checked before the items are boxed, so the array is built only for a helper that can take
    // it.
    if (!helper || !obRespondsToSelector(helper.get(), selector)) {
        VSDebugLog(1, "DownloadsServiceSeams: the application-store hand-off is not part of this build");
        return;
    }
    OBArray values;
    for (const auto& item : items) values.push_back(OBValue(Ref<OBObject>(item)));
    obSendBoxed(helper.get(), selector, {OBValue(std::move(values))});
}

void DownloadsServiceSeams::gallimartdDivertExternalDownloads(const std::vector<Ref<OBObject>>& downloads,
                                                              const std::string& clientID) {
    OBArray values;
    for (const auto& download : downloads) values.push_back(OBValue(download));
    // Recorded before the helper is looked for, so a test sees the request even in a program
    // without one. The array is copied here, as it is moved into the message at the end.
    record("-[GallimartdHelper divertExternalDownloads:forClientIdentifier:]", {values, clientID});
    static const OBSel selector = obSel("divertExternalDownloads:forClientIdentifier:");
    OBClass* helperClass = obClassNamed("GallimartdHelper");
    Ref<OBObject> helper = helperClass ? helperClass->makeInstance() : nullptr;
    if (helper && obRespondsToSelector(helper.get(), selector)) obSendBoxed(helper.get(), selector, {OBValue(std::move(values)), clientID});
}

// The cookie store is the shared one; its calls are still recorded for the tests that read them.
OBArray DownloadsServiceSeams::cookieStoreCookiesForURL(const std::string& url) {
    // Cookies leave as their property dictionaries, the form that the set and delete calls below
    // turn back into cookies. Text that doesn't parse as a URL gives an empty array.
    OBArray cookies;
    if (auto parsed = OBURL::URLWithString(url))
        for (const auto& cookie : OBHTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(*parsed))
            cookies.emplace_back(cookie->properties());
    return cookies;
}

void DownloadsServiceSeams::cookieStoreDeleteCookie(const OBValue& cookie) {
    record("-[HTTPCookieStorage deleteCookie:]", {cookie});
    // A dictionary that can't be made into a cookie has been recorded but changes nothing in the
    // store.
    if (auto c = OBHTTPCookie::cookieWithProperties(cookie.dictionary()))
        OBHTTPCookieStorage::sharedHTTPCookieStorage()->deleteCookie(c.get());
}
void DownloadsServiceSeams::cookieStoreSetCookie(const OBValue& cookie) {
    record("-[HTTPCookieStorage setCookie:]", {cookie});
    if (auto c = OBHTTPCookie::cookieWithProperties(cookie.dictionary()))
        OBHTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(c.get());
}
void DownloadsServiceSeams::cookieStoreSave() {
    record("-[HTTPCookieStorage save]");
    // Setting and deleting above don't call this themselves; a caller that wants its changes saved
    // at a given point asks for it.
    OBHTTPCookieStorage::sharedHTTPCookieStorage()->saveCookies();
}

void DownloadsServiceSeams::audetLibraryScheduleLibraryItems(const OBArray& items) {
    record("-[AudetLibrary scheduleLibraryItems:]", {items});
    sendToAudetLibrary("scheduleLibraryItems:", {OBValue(items)});
}

void DownloadsServiceSeams::audetLibraryRemoveDownloadsWithIdentifiers(const std::set<int64_t>& ids, bool canceled) {
    // The set becomes an array of ids in ascending order, both in the record and in the message.
    // `canceled` is passed through as given.
    record("-[AudetLibrary removeDownloadsWithIdentifiers:canceled:]", {DownloadsIDsValue(ids), canceled});
    sendToAudetLibrary("removeDownloadsWithIdentifiers:canceled:", {DownloadsIDsValue(ids), canceled});
}

void DownloadsServiceSeams::purchaseControllerCancelPurchasesForDownloadsWithIdentifiers(const std::set<int64_t>& ids) {
    record("-[PurchaseController cancelPurchasesForDownloadsWithIdentifiers:]", {DownloadsIDsValue(ids)});
    // The purchase queue lies above this library: reached by name when it is part of the program.
    OBClass* controllerClass = obClassNamed("PurchaseController");
    if (!controllerClass || !obRespondsToSelector(controllerClass, obSel("sharedController"))) return;
    Ref<OBObject> controller = obSendBoxed(controllerClass, obSel("sharedController")).object();
    // Kept in a variable because the same selector is first asked about and then sent. It goes to
    // the shared controller instance, whereas sharedController above goes to the class.
    OBSel cancel = obSel("cancelPurchasesForDownloadsWithIdentifiers:");
    if (controller && obRespondsToSelector(controller.get(), cancel)) obSendBoxed(controller.get(), cancel, {DownloadsIDsValue(ids)});
}

void DownloadsServiceSeams::userNotificationCenterShowDialog(VIDialog* dialog) {
    record("-[UserNotificationCenter showDialog:withCompletionBlock:]", {OBValue(Ref<VIDialog>(dialog))});
    // No completion block is given, so the button the user picks isn't reported back through this
    // call.
    UserNotificationCenter::defaultCenter()->showDialog_withCompletionBlock(dialog, nullptr);
}

// The in-app payment queue builds on this library; it is reached by name.
static void sendToMicroPaymentQueue(std::string_view selector, const DownloadIDOrderedSet& ids) {
    // Two look-ups have to succeed: the class must offer paymentQueue, and the queue it returns
    // must answer the selector. If either fails the ids go nowhere, and the caller's record is the
    // only trace.
    OBClass* queueClass = obClassNamed("MicroPaymentQueue");
    if (!queueClass || !obRespondsToSelector(queueClass, obSel("paymentQueue"))) return;
    Ref<OBObject> queue = obSendBoxed(queueClass, obSel("paymentQueue")).object();
    OBSel sel = obSel(selector);
    if (queue && obRespondsToSelector(queue.get(), sel)) obSendBoxed(queue.get(), sel, {DownloadsIDsValue(ids)});
}

void DownloadsServiceSeams::microPaymentQueueFinishDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    record("-[MicroPaymentQueue finishDownloadsWithIdentifiers:]", {DownloadsIDsValue(ids)});
    sendToMicroPaymentQueue("finishDownloadsWithIdentifiers:", ids);
}

void DownloadsServiceSeams::microPaymentQueueFailDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    record("-[MicroPaymentQueue failDownloadsWithIdentifiers:]", {DownloadsIDsValue(ids)});
    sendToMicroPaymentQueue("failDownloadsWithIdentifiers:", ids);
}

OBValue DownloadsServiceSeams::appWakeRequestKiosklyFinishRequest(const std::string& appIdentifier, const OBArray& issueIdentifiers) {
    // Builds the request and hands it back as a dictionary without sending it or recording
    // anything. tilehomeWakeAppUsingRequest takes a request in this form and does the waking.
    return AppWakeRequest::kiosklyFinishRequestWithAppIdentifier_issueIdentifiers(appIdentifier, issueIdentifiers)->copyDictionary();
}

void DownloadsServiceSeams::tilehomeWakeAppUsingRequest(const OBValue& request) {
    record("-[TilehomeUtility wakeAppUsingRequest:]", {request});
    // The request made from the dictionary is a temporary that this code holds only until the call
    // returns.
    TilehomeUtility::sharedInstance()->wakeAppUsingRequest(AppWakeRequest::initWithDictionary(request).get());
}

void DownloadsServiceSeams::tilehomeResetEnabledRemoteNotificationTypes() {
    record("-[TilehomeUtility resetEnabledRemoteNotificationTypes]");
    TilehomeUtility::sharedInstance()->resetEnabledRemoteNotificationTypes();
}

void DownloadsServiceSeams::queueFinishDownloadsOperation(DownloadsDatabase* database) {
    // Recorded ahead of the daemon check, so tests can see that a finish was asked for although no
    // operation is queued in their process.
    record("-[FinishDownloadsOperation init]");
    // Tools and tests in process send no reports of their own: their rows wait for the daemon.
    if (VSIsDaemon()) VIOperationQueue::mainQueue()->addOperation(FinishDownloadsOperation::make(database).get());
}

void DownloadsServiceSeams::storeDownloadQueueRestoreAllRestorableDownloadsWithReason(const std::string& reason) {
    record("-[StoreDownloadQueue restoreAllRestorableDownloadsWithReason:]", {reason});
    // The shared queue is the daemon's; tools and tests in process schedule no restores of their own.
    if (VSIsDaemon()) StoreDownloadQueue::sharedDownloadQueue()->restoreAllRestorableDownloadsWithReason(reason);
}

void DownloadsServiceSeams::storeDownloadQueueRestoreDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids,
                                                                            const std::string& reason) {
    record("-[StoreDownloadQueue restoreDownloadsWithIdentifiers:reason:]", {DownloadsIDsValue(ids), reason});
    // Outside the daemon the shared queue isn't even fetched, so a tool or test doesn't bring it
    // into being through this call. The queue takes the plain ids held by the ordered set.
    if (VSIsDaemon()) StoreDownloadQueue::sharedDownloadQueue()->restoreDownloadsWithIdentifiers_reason(ids.ids(), reason);
}

bool DownloadsServiceSeams::workspaceKeepSafeHarborDataForBundleID(const std::string& bundleID) {
    record("+[ApplicationWorkspace keepSafeHarborDataForBundleID:]", {bundleID});
    // The workspace (vendord/installs, above this library) when it is part of the program.
    static const OBSel keep = obSel("keepSafeHarborDataForBundleID:");
    OBClass* workspaceClass = obClassNamed("ApplicationWorkspace");
    // The order of the three tests matters: the class must exist before it can be asked about the
    // method, and must answer it before the message is sent. Without the workspace the result is
    // false.
    return workspaceClass && obRespondsToSelector(workspaceClass, keep) && obSendBoxed(workspaceClass, keep, {OBValue(bundleID)}).boolValue();
}

// Either queues a rescue or reports failure straight away. The completion may therefore run before
// this method returns, on the caller's own thread, so a caller must not hold a lock that the
// completion needs.
void DownloadsServiceSeams::rescueAbandonedPlaceholderWithBundleID(const std::string& bundleID, RescueCompletion completion) {
    record("-[RescueAbandonedPlaceholderOperation initWithBundleIdentifier:]", {bundleID});
    // The rescue (vendord/installs, above this library) when it is part of the program, on the main store queue.
    static const OBSel init = obSel("initWithBundleIdentifier:"), setOutput = obSel("setOutputBlock:");
    OBClass* rescueClass = obClassNamed("RescueAbandonedPlaceholderOperation");
    // The init selector is sent to the class, which returns the finished operation. An answer that
    // isn't an OBOperation becomes null and ends up in the same failure branch as a missing class.
    Ref<OBOperation> rescue = rescueClass && obRespondsToSelector(rescueClass, init)
                                  ? obSendBoxed(rescueClass, init, {OBValue(bundleID)}).objectAs<OBOperation>()
                                  : nullptr;
    if (!rescue) {
        if (completion) completion(false, VSError(VSErrorUnknown, "No restore to rescue the placeholder from"));
        return;
    }
    // Set before the operation is queued: once added it may start on another thread, and could
    // finish before it had a block to report to.
    obSend<void>(rescue.get(), setOutput, std::move(completion));
    VIOperationQueue::mainQueue()->addOperation(rescue.get());
}

OBValue DownloadsServiceSeams::userNotificationCenterShowUserNotification_withCompletionBlock(VIUserNotification* notification,
                                                                                              UserNotificationCompletion completion) {
    // The caller's completion hears the first end only and is let go then: the caller keeps the handle, so a
    // completion kept on would hold its caller for ever.
    UserNotificationCenter::CompletionBlock block;
    // Without a completion the block stays empty, and the notification is shown with nobody
    // waiting for its end.
    if (completion) {
        // Held through shared pointers because a std::function can be copied. All copies of the
        // block then share one completion and one lock; with the completion captured by value,
        // each copy could call it once.
        auto once = std::make_shared<UserNotificationCompletion>(std::move(completion));
        auto lock = std::make_shared<std::mutex>();
        block = [once, lock](uint64_t flags) {
            UserNotificationCompletion taken;
            {
                std::lock_guard hold(*lock);
                // Whoever comes first takes the completion and leaves null behind. If the block is
                // called with flags 0 and then 2, the caller hears 0, and the second call finds
                // nothing to run.
                taken = std::exchange(*once, nullptr);
            }
            // Called after the lock is released, so a completion that leads back into this block
            // doesn't deadlock. The taken copy goes away at the end of the call, and with it
            // whatever it held.
            if (taken) taken(int64_t(flags));
        };
    }
    OBValue handle(UserNotificationCenter::defaultCenter()->showUserNotification_withCompletionBlock(notification, std::move(block)));
    // Recorded after showing, unlike the calls above, because the handle is part of the record and
    // exists only now. The same handle is what the update and cancel methods below expect.
    record("-[UserNotificationCenter showUserNotification:withCompletionBlock:]", {OBValue(Ref<VIUserNotification>(notification)), handle});
    return handle;
}

void DownloadsServiceSeams::userNotificationCenterUpdateUserNotification_withUserNotification(const OBValue& handle,
                                                                                             VIUserNotification* notification) {
    record("-[UserNotificationCenter updateUserNotification:withUserNotification:]", {handle, OBValue(Ref<VIUserNotification>(notification))});
    // An empty handle, or one that holds some other object, is recorded and then ignored.
    if (Ref<UserNotification> shown = handle.objectAs<UserNotification>())
        UserNotificationCenter::defaultCenter()->updateUserNotification_withUserNotification(shown.get(), notification);
}

void DownloadsServiceSeams::userNotificationCenterCancelUserNotifications(const OBArray& handles) {
    record("-[UserNotificationCenter cancelUserNotifications:]", {OBValue(handles)});
    // Handles that don't hold a notification are left out; the rest keep their order. The centre
    // is called even if none remain.
    std::vector<Ref<UserNotification>> shown;
    for (const auto& handle : handles)
        if (Ref<UserNotification> notification = handle.objectAs<UserNotification>()) shown.push_back(std::move(notification));
    UserNotificationCenter::defaultCenter()->cancelUserNotifications(shown);
}

bool DownloadsServiceSeams::answerUserNotificationForTesting(const OBValue& handle, int64_t responseFlags) {
    Ref<UserNotification> notification = handle.objectAs<UserNotification>();
    // False means that no answer was given: the handle held no notification, no alert is up, or
    // the alert refused the response.
    if (!notification) return false;
    // The centre puts its alerts on screen from the main queue.
    if (!notification->userNotification()) obDispatchGetMainQueue()->runMainBlocks();
    // Read again rather than reused from the test above, since running the main queue's blocks may
    // just have put the alert up.
    Ref<PSUserAlert> alert = notification->userNotification();
    return alert && PSUserAlert::respondToAlert(alert->identifier(), uint64_t(responseFlags), {});
}

void DownloadsServiceSeams::downloadControllerNotifyClientsOfChangeset(DownloadsChangeset* changeset) {
    record("-[DownloadController notifyClientsOfChangeset:]", {OBValue(changeset)});
    OBClass* controllerClass = obClassNamed("DownloadController");
    if (!controllerClass || !obRespondsToSelector(controllerClass, obSel("controller"))) return;
    OBValue controller = obSendBoxed(controllerClass, obSel("controller"));
    // The controller is looked up by name, so in a program without it the changeset is recorded
    // and no client hears of it. `receiver` keeps the controller referenced until the message has
    // returned.
    if (auto receiver = controller.object(); receiver && obRespondsToSelector(receiver.get(), obSel("notifyClientsOfChangeset:")))
        obSendBoxed(receiver.get(), obSel("notifyClientsOfChangeset:"), {OBValue(changeset)});
}

void DownloadsServiceSeams::obRegister(OBRegistry& r) { r.def<DownloadsServiceSeams, ServiceCallRecord>("DownloadsServiceSeams"); }
