#include "vendord/push/PushNotificationDisplayOperation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIDialog+UserNotification.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOpenURLOperation.h"
#include "platform/frameworks/storefw/VIOpenURLRequest.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSRemoteNotification.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "platform/system/PSApplicationLauncher.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSNotificationBehavior.h"
#include "platform/system/PSSystemSound.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/queue/LoadExternalDownloadManifestOperation.h"
#include "vendord/downloads/queue/SetAutomaticDownloadKindsOperation.h"
#include "vendord/downloads/queue/StoreDownloadQueue.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DelayedGotoSemaphore.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/frame/UserNotificationCenter.h"
#include "vendord/installs/bulletins/Bulletin.h"
#include "vendord/installs/bulletins/BulletinBoard.h"
#include "vendord/push/PushNotificationController.h"
#include "vendord/subscriptions/SubscriptionStatusOperation.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"
#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

#include <set>

OB_REGISTERS(PushNotificationDisplayOperation);

namespace {

constexpr char kClassName[] = "PushNotificationDisplayOperation";
// Every destination of the notification centre: list, banner, lock screen.
constexpr uint64_t kBulletinDestinations = 14;

std::string storeText(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VIDialog>())->localizedStringForKey(key);
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A URL the notification names, only when it parses with a scheme.
Ref<OBURL> URLOf(const std::string& string) {
    if (string.empty()) return nullptr;
    Ref<OBURL> url = OBURL::URLWithString(string);
    return url && url->scheme() ? url : nullptr;
}

}  // namespace

Ref<PushNotificationDisplayOperation> PushNotificationDisplayOperation::initWithNotificationUserInfo(const OBDictionary& userInfo) {
    if (userInfo.empty())
        OBAssertionHandler::reportFormat("-[PushNotificationDisplayOperation initWithNotificationUserInfo:]", kClassName, 119,
                                         "Must provide user info");
    Ref<PushNotificationDisplayOperation> operation = adopt(new PushNotificationDisplayOperation());
    operation->_notification = VSRemoteNotification::initWithNotificationUserInfo(userInfo);
    PSNotificationBehavior::sharedBehavior()->beginGeneratingActiveOverrideChangeNotifications();
    operation->_generatingOverrideChanges = true;
    return operation;
}

PushNotificationDisplayOperation::~PushNotificationDisplayOperation() {
    if (_generatingOverrideChanges) PSNotificationBehavior::sharedBehavior()->endGeneratingActiveOverrideChangeNotifications();
}

OBDictionary PushNotificationDisplayOperation::notificationUserInfo() const {
    return _notification ? _notification->notificationUserInfo() : OBDictionary();
}

bool PushNotificationDisplayOperation::requiresClientIdentifier() const {
    int64_t action = _notification ? _notification->actionType() : 0;
    return action == 7 || action == 10 || action == 16 || action < 1 || action > 17;
}

bool PushNotificationDisplayOperation::_shouldUseBulletinBoardForNotification(const VSRemoteNotification* notification) {
    if (!notification || notification->clientIdentifier().empty()) return false;
    int64_t action = notification->actionType();
    return notification->alertType() == 1 || action == 1 || action == 18;
}

std::string PushNotificationDisplayOperation::_clientIdentifierForDownloadKinds(const OBArray& kinds) {
    std::set<std::string> names;
    for (const auto& kind : kinds)
        if (kind.isString()) names.insert(kind.string());
    if (names.count(std::string(VSDownloadKindSoftwareApplication))) return "com.orivane.Gallimart";
    if (names.count(std::string(VSDownloadKindEBook))) return "com.orivane.Folians";
    for (const auto& name : names)
        if (VSDownloadKindIsMediaKind(name) || VSDownloadKindIsToneKind(name)) return "com.orivane.Pocketmart";
    return {};
}

// --- display ------------------------------------------------------------------------------

void PushNotificationDisplayOperation::run() {
    if (!_notification) return setSuccess(false);
    std::string client = _notification->clientIdentifier();
    BulletinBoardSection* section = nullptr;
    if (!client.empty()) {
        if (_notification->alertType() == 1)
            if (BulletinBoard* board = BulletinBoard::bulletinBoard()) section = board->sectionWithIdentifier(client);
        if (!_clientExistsWithIdentifier(client)) {
            VSDebugLog(1, "%@: Ignoring notification: no matching client: %@", kClassName, client);
            return setSuccess(false);
        }
    }
    if (!_URLHandlerExists()) {
        VSDebugLog(1, "%@: Ignoring notification: no handler for URL: %@", kClassName, _notification->URLString());
        return setSuccess(false);
    }
    if (requiresClientIdentifier() && _notification->notificationClass() == 1) {
        if (client.empty()) {
            VSDebugLog(1, "%@: Ignoring notification: invalid client ID", kClassName);
            return setSuccess(false);
        }
        VSDebugLog(2, "%@: Display notification with enabled types: %@ => %ld", kClassName, client, int64_t(section ? 4 : 0));
        if (!section) return setSuccess(true);
    } else {
        _displayBadge();
        _playSound();
    }
    if (!_notification->alertBodyString().empty()) _displayAlert(section);
    else _performNotificationAction(false);
    setSuccess(true);
}

// The daemon's own client is the daemon itself, which no application record stands for.
bool PushNotificationDisplayOperation::_clientExistsWithIdentifier(const std::string& identifier) const {
    if (identifier == PushNotificationDaemonClientIdentifier) return true;
    Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier(identifier);
    return record && record->isInstalled();
}

// Web addresses always have a handler (the device's browser; a store manifest's address is one); another
// scheme needs an installed application that claims it.
bool PushNotificationDisplayOperation::_URLHandlerExists() const {
    std::string url = _notification->URLString();
    if (url.empty()) return true;
    Ref<OBURL> parsed = URLOf(url);
    std::optional<std::string> scheme = parsed ? parsed->scheme() : std::nullopt;
    if (scheme && (*scheme == "http" || *scheme == "https")) return true;
    return !PSApplicationLauncher::applicationIdentifierForOpeningURL(url).empty();
}

std::string PushNotificationDisplayOperation::_copyAlertTitle() const {
    std::string identifier = _notification->clientIdentifier();
    if (identifier.empty()) identifier = _clientIdentifierForDownloadKinds(_notification->downloadKinds());
    if (identifier.empty()) return storeText("MELODEX_STORE");
    if (Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier(identifier); record && record->isInstalled()) {
        const OBValue& info = record->dictionary()[PSApplicationRecordInfoKey];
        for (const char* key : {"OBBundleDisplayName", "OBBundleName"})
            if (info[key].isString() && !info[key].string().empty()) return info[key].string();
    }
    return identifier;
}

void PushNotificationDisplayOperation::_displayBadge() {
    std::string client = _notification->clientIdentifier();
    if (client.empty()) return;
    TilehomeUtility::sharedInstance()->setBadgeValue_forIdentifier(_notification->badgeValue(), client);
}

void PushNotificationDisplayOperation::_playSound() {
    if (PSNotificationBehavior::sharedBehavior()->currentlyActiveOverrideTypes() & PSNotificationBehaviorOverrideTypeQuiet) return;
    std::string name = _notification->soundFileName();
    if (name.empty()) return;
    Ref<PSSystemSound> sound;
    if (name != "default" && isPlainName(name))
        sound = PSSystemSound::systemSoundWithFileName_inFolder(name, PushNotificationController::soundFilesDirectoryPath());
    if (!sound) sound = PSSystemSound::systemSoundWithID(PSSystemSound::DefaultPushSoundID);
    if (_notification->alertBodyString().empty()) sound->play();
    else sound->playAlert();
}

void PushNotificationDisplayOperation::_displayAlert(BulletinBoardSection* section) {
    std::string body = _notification->alertBodyString();
    std::string title = _notification->alertTitleString();
    if (title.empty()) title = _copyAlertTitle();
    if (!_shouldUseBulletinBoardForNotification(_notification.get())) return _displayDialog(title, body);
    // The section is asked for only with alert type 1; the other bulletin types take the client's own.
    if (!section)
        if (BulletinBoard* board = BulletinBoard::bulletinBoard()) section = board->sectionWithIdentifier(_notification->clientIdentifier());
    if (!section) return VSDebugLog(1, "%@: No bulletin section for: %@", kClassName, _notification->clientIdentifier());
    Ref<Bulletin> bulletin = Bulletin::bulletinWithTitle_message(title, body);
    bulletin->setDestinations(kBulletinDestinations);
    if (Ref<OBURL> url = URLOf(_notification->URLString())) {
        bulletin->setActionButtonURL(url);
        bulletin->setLaunchURL(url);
    }
    if (std::string ok = _notification->alertOKString(); !ok.empty()) bulletin->setActionButtonTitle(ok);
    section->postBulletin(bulletin);
}

void PushNotificationDisplayOperation::_displayDialog(const std::string& title, const std::string& body) {
    std::string cancel = _notification->alertCancelString();
    std::string ok = _notification->alertOKString();
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        title, body,
        {VIDialogButton::buttonWithTitle(cancel.empty() ? storeText("CANCEL") : cancel), VIDialogButton::buttonWithTitle(ok.empty() ? storeText("OK") : ok)});
    dialog->setShouldDisplayAsTopMost(true);
    Ref<VIUserNotification> notification = VIDialogCopyUserNotification(dialog.get());
    Ref<PushNotificationDisplayOperation> self(this);
    UserNotificationCenter::defaultCenter()->showUserNotification_withCompletionBlock(notification.get(), [self](uint64_t responseFlags) {
        if (responseFlags == 0) self->_performNotificationAction(true);
    });
}

// --- actions ------------------------------------------------------------------------------

void PushNotificationDisplayOperation::_performNotificationAction(bool confirmed) {
    int64_t action = _notification->actionType();
    VIOperationQueue* main = VIOperationQueue::mainQueue();
    switch (action) {
        case 1:
        case 4:
            if (!confirmed) return;
            if (Ref<OBURL> url = URLOf(_notification->URLString())) {
                Ref<VIOpenURLRequest> request = VIOpenURLRequest::initWithURL(url);
                request->setMelodexStoreURL(false);
                main->addOperation(VIOpenURLOperation::initWithOpenURLRequest(request.get()).get());
            }
            return;
        case 2: return StoreDownloadQueue::sharedDownloadQueue()->checkAutomaticDownloadQueue();
        case 3: {
            if (!confirmed) return;
            std::optional<std::set<std::string>> kinds;
            if (!_notification->valueForUserInfoKey(VSRemoteNotificationKeyDownloadKinds).isNull()) {
                kinds.emplace();
                for (const auto& kind : _notification->downloadKinds()) kinds->insert(kind.string());
            }
            return main->addOperation(SetAutomaticDownloadKindsOperation::initWithDownloadKinds(kinds).get());
        }
        case 5:
            if (Ref<OBURL> url = URLOf(_notification->URLString())) {
                Ref<VSURLRequestProperties> request = VSURLRequestProperties::initWithURL(url->absoluteString());
                main->addOperation(LoadExternalDownloadManifestOperation::initWithURLRequest_manifestFormat(
                                       request.get(), LoadExternalDownloadManifestPurchaseFormat)
                                       .get());
            }
            return;
        case 6: {
            std::optional<uint64_t> identifier = _notification->accountIdentifier();
            OBValue credit = _notification->valueForUserInfoKey(VSRemoteNotificationKeyAccountCredit);
            if (!identifier || !credit.isString()) return;
            Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
            Ref<VSAccount> account = store->accountWithUniqueIdentifier(int64_t(*identifier));
            if (!account) return;
            VSDebugLog(3, "%@: Set account credits: \"%@\", for account: %@", kClassName, credit.string(), int64_t(*identifier));
            return store->setAccountCredits_forAccountWithUniqueIdentifier(credit.string(), int64_t(*identifier));
        }
        case 8:
        case 9:
        case 10:
            // The platform's request queue is optional and not part of this system: nothing to hand it to.
            if (OBClass* queues = obClassNamed("PRRequestQueue"))
                if (Ref<OBObject> queue = obSendBoxed(queues, obSel("_requestQueueForIdentifier:"), {OBValue("kPRRequestQueueMelodexStoreIdentifier")}).object())
                    obSendBoxed(queue.get(), obSel("_didReceiveStorePushNotificationWithPayload:"), {OBValue(notificationUserInfo())});
            return;
        case 11: StoreDownloadQueue::sharedDownloadQueue()->checkQueuesWithReason(std::string(StoreDownloadQueueReasonTriggerDownload)); return;
        case 12: return;
        case 13: {
            OBValue identifier = _notification->valueForUserInfoKey(VSRemoteNotificationKeyDelayedGotoIdentifier);
            if (!identifier.isString()) return;
            VSDebugLog(3, "%@: Finish delayed goto for identifier: %@", kClassName, identifier.string());
            return DelayedGotoSemaphore::signalSemaphoreForPushToken(identifier.string());
        }
        case 14: return _updateSubscriptionStatus();
        case 15: return _refreshMediaContentTaste();
        case 17: return VSVSubscriptionEntitlementsCoordinator::markCachedSubscriptionEntitlementsAsExpired();
        default:
            if (!confirmed) return;
            PushNotificationController::sharedInstance()->postClientNotificationWithUserInfo(notificationUserInfo());
    }
}

void PushNotificationDisplayOperation::_updateSubscriptionStatus() {
    Ref<SubscriptionStatusOperation> operation = SubscriptionStatusOperation::make();
    operation->setCarrierBundleProvisioningStyle(1);
    OBDictionary userInfo = notificationUserInfo();
    if (!userInfo.empty())
        operation->setStatusBlock([userInfo](Ref<VSVSubscriptionStatus> status, bool, Ref<OBError> error) {
            if (!status || error) return;
            VSVSubscriptionStatusCoordinatorDaemon::sendChangeNotification();
            if (status->accountStatus() == VSVSubscriptionAccountStatusEligible)
                PushNotificationController::sharedInstance()->postClientNotificationWithUserInfo(userInfo);
        });
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

// The taste controller is another part of the daemon: it is reached by name, with a request that
// asks it to drop its cached answer.
void PushNotificationDisplayOperation::_refreshMediaContentTaste() {
    OBClass* requests = obClassNamed("VSVMediaContentTasteUpdateRequest");
    Ref<OBObject> request = requests ? requests->makeInstance() : nullptr;
    if (request) obSendBoxed(request.get(), obSel("setShouldInvalidateLocalCache:"), {OBValue(true)});
    DaemonServiceSeams::shared()->sendToService("MediaContentTasteUpdateController", "sharedController",
                                                "updateMediaContentTasteWithRequest:completionHandler:", {OBValue(request), OBValue()});
}

void PushNotificationDisplayOperation::obRegister(OBRegistry& r) {
    using C = PushNotificationDisplayOperation;
    r.def<C, VIOperation>("PushNotificationDisplayOperation")
        .classMethod("initWithNotificationUserInfo:", &C::initWithNotificationUserInfo)
        .classMethod("new", &C::make)
        .exposed("notificationUserInfo", &C::notificationUserInfo)
        .exposed("requiresClientIdentifier", &C::requiresClientIdentifier);
}
