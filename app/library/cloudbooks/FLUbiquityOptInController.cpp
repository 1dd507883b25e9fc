/*
 * Records whether the user keeps books in the cloud, and carries out the choice made on the
 * welcome screen. The record lives in the user defaults: the opted-in account's identity token,
 * whose presence means opted in, and a flag that the welcome was presented. Changes to it are
 * passed on to two status monitors. Opting in takes effect at once, while opting out first asks a
 * service and changes the record only after a reply without an error. Both routes finish by
 * running the queued completions. finalizeSetup has to run before a cancelled storage offer has
 * any effect.
 */
#include "FLUbiquityOptInController.h"

#include "FLUbiquityWelcomeViewController.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityQuotaFetcher.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(FLUbiquityOptInController);

namespace {

// The opt-out service's one message and where its reply carries an error.
constexpr int64_t kDisableUbiquityMessage = 1;
constexpr std::string_view kReplyErrorKey = "2";

const OBLog& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("com.orivane.folians", "SkyvaultOptIn");
    return *l;
}

// The completion queue has no lock; keeping its callers on the main thread is what protects it.
// The caller passes its own name for the assertion's message.
void requireMainThread(std::string_view function) {
    if (!OBThread::isMainThread())
        VX_ASSERT_FAILURE(function, "this operation must only be performed on the main thread");
}

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

// A value of any other type under the key counts as no token, and so as not opted in.
std::optional<OBData> storedToken() {
    OBValue token = defaults()->objectForKey(FLUbiquitousOptedInToken);
    if (!token.isData()) return std::nullopt;
    return token.data();
}

std::optional<OBData> currentToken() { return psUbiquityIdentityToken(OBFileManager::defaultManager()); }

}  // namespace

FLUbiquityOptInController::FLUbiquityOptInController() = default;
FLUbiquityOptInController::~FLUbiquityOptInController() = default;

// Settles the stored choice against the account in use now, before anyone can ask for it. The
// defaults are brought in order first and the monitors are told last.
Ref<FLUbiquityOptInController> FLUbiquityOptInController::initWithStatusMonitor_melodexUStatusMonitor_defaultViewController(
    Ref<VXUbiquityStatusMonitor> statusMonitor, Ref<VXUbiquityStatusMonitor> melodexUStatusMonitor,
    UXViewController* defaultViewController) {
    requireMainThread("-[FLUbiquityOptInController initWithStatusMonitor:melodexUStatusMonitor:defaultViewController:]");
    Ref<FLUbiquityOptInController> c = adopt(new FLUbiquityOptInController());
    c->_statusMonitor = std::move(statusMonitor);
    c->_melodexUStatusMonitor = std::move(melodexUStatusMonitor);
    c->_defaultViewController = defaultViewController;

    const std::optional<OBData> stored = storedToken();
    const std::optional<OBData> current = currentToken();
    // Both tokens must exist: two missing ones are not a match.
    bool matches = stored && current && *stored == *current;
    // A user the monitor already knows on this device counts as opted in even when the stored
    // token differs. With A stored and B current, B replaces A, and matches becomes true so that
    // the steps below neither reset the welcome flag nor remove B.
    if (c->_statusMonitor && c->_statusMonitor->userIdentityPreviouslyRecordedOnThisDevice()) {
        c->_updateWelcomePresentedOptedInToken(current);
        matches = true;
    }
    // The trigger reads as 0 until the line below sets it to 1, so the flag is reset at most once
    // for a set of defaults. The test therefore has to come before that write.
    if (defaults()->integerForKey(FLUbiquitousWelcomeReminderTrigger) == 0 && !matches)
        defaults()->setBool(false, FLUbiquitousWelcomePresented);
    defaults()->setObject(OBValue(uint64_t(1)), FLUbiquitousWelcomeReminderTrigger);
    // Another account, or the cloud turned off: its token goes before anything uploads.
    if (storedToken() && !matches) defaults()->removeObjectForKey(FLUbiquitousOptedInToken);
    defaults()->synchronize();
    c->_updateStatusMonitorsWithOptedIn(matches);
    return c;
}

// Kept apart from creation because it looks in the default library for the provider. Without a
// library the provider is passed as null. A second call replaces the manager.
void FLUbiquityOptInController::finalizeSetup() {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    Ref<OBObject> provider = library ? library->dataSourceConformingToProtocol("FLUbiquityEligibldEdoraProviding") : nullptr;
    _cloudEligibilityManager = FLUbiquityEligibilityManager::makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
        VXUbiquityQuotaFetcher::make(), provider.get(), _statusMonitor);
}

// Created on first use and owned by this controller. managerDidCancel compares its argument with
// this instance.
PSCloudStorageOffersManager* FLUbiquityOptInController::offersManager() {
    if (!_offersManager) {
        _offersManager = PSCloudStorageOffersManager::make();
        _offersManager->setDelegate(this);
    }
    return _offersManager.get();
}

// The reference is weak, so this is null once the view controller is gone. The returned pointer
// does not keep it alive.
UXViewController* FLUbiquityOptInController::defaultViewController() const { return _defaultViewController.lock().get(); }
void FLUbiquityOptInController::setDefaultViewController(UXViewController* controller) { _defaultViewController = controller; }

bool FLUbiquityOptInController::signedIn() const { return BCUserAccount::isUserSignedInToSkyvault(); }

// Asks only whether a token is stored. It is compared with the current account when the controller
// is created, not here.
bool FLUbiquityOptInController::isOptedIn() const { return storedToken().has_value(); }

bool FLUbiquityOptInController::welcomeScreenShouldShow() {
    // Both are needed to hold the screen back. After an opt-out the flag is true but the token is
    // gone, so the screen may be offered again.
    if (storedToken() && defaults()->boolForKey(FLUbiquitousWelcomePresented)) return false;
    // The app's own answer to "connected to the internet" is the shared reachability's.
    const bool online = FLReachability::sharedReachabilityForInternetConnection()->currentReachabilityStatus() != 0;
    return online && signedIn() && !BCUserAccount::isPrimaryAccountManagedOrivaneID();
}

Ref<UXViewController> FLUbiquityOptInController::welcomeScreenViewControllerWithCompletion(std::function<void()> completion) {
    return FLUbiquityWelcomeViewController::initWithDelegate_ubiquityStatusMonitor_completion(this, _statusMonitor,
                                                                                             std::move(completion));
}

void FLUbiquityOptInController::ubiquityWelcome_optInWithCompletion(OBObject*, Completion completion) {
    requireMainThread("-[FLUbiquityOptInController ubiquityWelcome:optInWithCompletion:]");
    // Queued before _optIn, which runs the queue before it returns. A null completion is allowed;
    // managerDidCancel passes one.
    if (completion) _completionBlocks.push_back(std::move(completion));
    _optIn();
}

void FLUbiquityOptInController::ubiquityWelcome_optOutWithCompletion(OBObject*, Completion completion) {
    requireMainThread("-[FLUbiquityOptInController ubiquityWelcome:optOutWithCompletion:]");
    // Stays queued until the service has answered or the user has closed the alert. Any dismissal
    // in between, such as an opt-in, runs it as well.
    if (completion) _completionBlocks.push_back(std::move(completion));
    _optOut();
}

// Takes the token from the status monitor. If there is none, the welcome still counts as
// presented, but no token is stored and the monitors are told false.
void FLUbiquityOptInController::_optIn() {
    _updateWelcomePresentedOptedInToken(_statusMonitor ? _statusMonitor->ubiquityIdentityToken() : std::nullopt);
    _welcomeScreenDismissed();
}

// Returns before the outcome is known. Success ends in optOutAnswered; each failure ends in an
// alert and leaves the stored token alone, so the user remains opted in.
void FLUbiquityOptInController::_optOut() {
    Ref<OBError> connectError;
    Ref<VSWyreChannel> connection = VSWyreChannel::connectToService(FLUbiquityDisableServiceName, &connectError);
    if (!connection) {
        Weak<FLUbiquityOptInController> weak(this);
        // Put on the main queue so that this failure, like one in the reply, reaches the user
        // after the call has returned. The weak reference keeps a waiting block from holding the
        // controller.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, connectError] {
            if (Ref<FLUbiquityOptInController> self = weak.lock())
                self->showOptOutAlert("Connection error: " +
                                      (connectError ? connectError->description() : std::string("(null)")));
        });
        return;
    }
    // Both handlers are empty because the answer comes to the reply block below, which also
    // receives a failed send.
    connection->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    connection->setDisconnectHandler([](VSWyreChannel*) {});
    connection->resume();
    Ref<VSWyreMessage> message = VSWyreMessage::make();
    message->setValue("0", OBValue(kDisableUbiquityMessage));
    Weak<FLUbiquityOptInController> weak(this);
    // The block holds the connection strongly, which keeps it alive until the reply, and the
    // controller only weakly. If the controller has gone by then, the connection is cancelled and
    // nothing is recorded.
    connection->sendMessageWithReply(
        message.get(), obDispatchGetMainQueue(),
        [weak, connection](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
            Ref<FLUbiquityOptInController> self = weak.lock();
            if (!self) return connection->cancel();
            if (!reply) {
                // The service could not be reached: the connection stays as it is.
                self->showOptOutAlert("Connection error: " + (error ? error->description() : std::string("(null)")));
                return;
            }
            self->optOutAnswered(
                VSWyreDictionaryCopyObjectWithClass(reply.get(), kReplyErrorKey, "OBError").objectAs<OBError>(),
                connection);
        });
}

// A reply with no OBError under its key counts as success. On failure the completions wait for the
// alert's OK; on success they run here. The connection is cancelled in both cases.
void FLUbiquityOptInController::optOutAnswered(const Ref<OBError>& error, const Ref<VSWyreChannel>& connection) {
    if (error) {
        showOptOutAlert("Disable failed");
    } else {
        // The monitor's own engine is preferred, with the shared one as fallback. It is told of
        // the change before the token is removed and the monitors are updated.
        if (_statusMonitor && _statusMonitor->engine()) _statusMonitor->engine()->postAccountTokenChanged();
        else PSSkyvaultSyncEngine::sharedEngine()->postAccountTokenChanged();
        _updateWelcomePresentedOptedInToken(std::nullopt);
        _welcomeScreenDismissed();
    }
    connection->cancel();
}

void FLUbiquityOptInController::showOptOutAlert(const std::string& message) {
    _alert = UXAlertController::alertControllerWithTitle_message_preferredStyle("Skyvault Opt-out", message,
                                                                                UXAlertControllerStyleAlert);
    Weak<FLUbiquityOptInController> weak(this);
    // The controller holds the alert, which holds this action, so a strong reference here would
    // form a cycle. The alert is let go before the completions run, so one that leads to a new
    // alert does not have it cleared afterwards.
    Ref<UXAlertAction> ok = UXAlertAction::actionWithTitle_style_handler("OK", UXAlertActionStyleDefault, [weak](UXAlertAction*) {
        if (Ref<FLUbiquityOptInController> self = weak.lock()) {
            self->_alert = nullptr;
            self->_welcomeScreenDismissed();
        }
    });
    _alert->addAction(ok.get());
    // No key window (a tool): the alert waits unseen, and pendingAlert() answers it.
    UXWindow* window = UXWindow::keyWindow();
    UXViewController* presenter = window ? window->rootViewController() : nullptr;
    // Over what the root already presents (the welcome screen itself): the root would refuse a second one.
    while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
    if (presenter) presenter->presentViewController_animated_completion(_alert.get(), true, nullptr);
}

// The one place where a choice is recorded. No token means opted out, and the welcome counts as
// presented either way. The monitors are told only after the defaults are written.
void FLUbiquityOptInController::_updateWelcomePresentedOptedInToken(const std::optional<OBData>& token) {
    defaults()->setBool(true, FLUbiquitousWelcomePresented);
    if (token) defaults()->setObject(OBValue(*token), FLUbiquitousOptedInToken);
    else defaults()->removeObjectForKey(FLUbiquitousOptedInToken);
    defaults()->synchronize();
    _updateStatusMonitorsWithOptedIn(token.has_value());
}

void FLUbiquityOptInController::_updateStatusMonitorsWithOptedIn(bool optedIn) {
    if (_statusMonitor) _statusMonitor->updateWithOptedIn(optedIn);
    if (_melodexUStatusMonitor) _melodexUStatusMonitor->updateWithOptedIn(optedIn);
}

void FLUbiquityOptInController::_welcomeScreenDismissed() {
    requireMainThread("-[FLUbiquityOptInController _welcomeScreenDismissed]");
    std::vector<Completion> waiting;
    // The queue is emptied before any completion runs. One that opts in or out again adds to the
    // fresh queue, so it neither disturbs this loop nor causes a completion to run twice.
    waiting.swap(_completionBlocks);
    for (Completion& c : waiting) c();
}

void FLUbiquityOptInController::managerDidCancel(PSCloudStorageOffersManager* manager) {
    // Ignores other managers, and does nothing until finalizeSetup has made the eligibility
    // manager.
    if (manager != _offersManager.get() || !_cloudEligibilityManager) return;
    Weak<FLUbiquityOptInController> weak(this);
    _cloudEligibilityManager->determineCloudEligibility([weak](int64_t status, bool, int64_t, int64_t) {
        // Moves to the main queue because the opt-in and opt-out methods insist on the main
        // thread. The controller is held weakly at both steps, so it may go away while the check
        // is running.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, status] {
            Ref<FLUbiquityOptInController> self = weak.lock();
            if (!self) return;
            // Only a clear answer changes the record. The last two cases just log, leaving the
            // token and any queued completions as they were.
            switch (status) {
                case FLUbiquityEligibilityStatusEligible:
                    log().info("user is now cloud eligible.");
                    return self->ubiquityWelcome_optInWithCompletion(nullptr, nullptr);
                case FLUbiquityEligibilityStatusNotEligible:
                    log().info("user is still not cloud eligible.");
                    return self->ubiquityWelcome_optOutWithCompletion(nullptr, nullptr);
                case FLUbiquityEligibilityStatusUnavailable:
                    return log().error("Eligibility unavailable? Should not be here upon returning from the upgrade offer.");
                default:
                    return log().error("Eligibility status still unknown => likely a logic error.");
            }
        });
    });
}

void FLUbiquityOptInController::obRegister(OBRegistry& r) {
    // The two protocols are registered before the class definition below names them as adopted.
    r.protocol("FLWelcomeScreenItem");
    r.protocol("FLUbiquityWelcomeViewControllerDelegate");
    r.def<FLUbiquityOptInController, OBObject>("FLUbiquityOptInController")
        .adopts("PSCloudStorageOffersManagerDelegate")
        .adopts("FLWelcomeScreenItem")
        .adopts("FLUbiquityWelcomeViewControllerDelegate")
        .exposed("finalizeSetup", &FLUbiquityOptInController::finalizeSetup)
        .exposed("welcomeScreenShouldShow", &FLUbiquityOptInController::welcomeScreenShouldShow)
        .exposed("managerDidCancel:", &FLUbiquityOptInController::managerDidCancel);
}
