/*
 * Asks the user, in an alert, whether to sign in, and gives every waiting caller the same yes or
 * no. A request hops onto a private queue, where the first one claims the work and sends the alert
 * to the main queue; the button pressed hops back, and signing in starts an account request whose
 * reply hops back once more. The flags and the handler list have no lock, so they must be touched
 * only on that queue, where the methods starting with q_ are meant to run. Each outcome passes
 * through one finishing step, which settles the state and then queues the callers' answers.
 */
#include "FLAuthenticationAlertRequest.h"

#include "FLLibraryServicesHost.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

#include <mutex>

OB_REGISTERS(FLAuthenticationAlertRequest);

namespace {

constexpr const char* kSignIn = "Authentication_Sign_In";
constexpr const char* kNotNow = "Authentication_Not_Now";

// The app's text, else this library's English one, else nothing: never the key.
std::string text(std::string_view key) {
    // Handed over as the default value, so a key the bundle lacks comes back as this mark and the
    // search goes on to the next bundle.
    static constexpr std::string_view kAbsent = "\x1f";
    for (OBBundle* bundle : {OBBundle::mainBundle(), OBBundle::bundleForClass(obClassOf<FLAuthenticationAlertRequest>())}) {
        if (!bundle) continue;
        if (std::string found = bundle->localizedStringForKey(key, kAbsent, ""); found != kAbsent) return found;
    }
    return {};
}

// Asked by name: the developer tools' test driver is not part of every program.
bool isReadingTestRunning() {
    OBClass* driverClass = obClassNamed("DXTestDriver");
    // A missing class, selector or driver object each counts as no test running.
    if (!driverClass || !obRespondsToSelector(driverClass, OB_SEL("shared"))) return false;
    Ref<OBObject> driver = obSend<Ref<OBObject>>(driverClass, OB_SEL("shared"));
    return driver && obRespondsToSelector(driver.get(), OB_SEL("reading")) && obSend<bool>(driver.get(), OB_SEL("reading"));
}

// The purchase-history source's switch, by name: it lies above this library.
bool isShowPurchasesEnabled() {
    // The source's own answer wins when the class is there and answers the selector; otherwise the
    // stored default is read directly.
    if (OBClass* source = obClassNamed("FLLibraryDataSourceTolano"); source && obRespondsToSelector(source, OB_SEL("isShowPurchasesEnabled")))
        return obSend<bool>(source, OB_SEL("isShowPurchasesEnabled"));
    return OBUserDefaults::standardUserDefaults()->boolForKey("FLShowAllPurchases");
}

}  // namespace

FLAuthenticationAlertRequest* FLAuthenticationAlertRequest::sharedRequester() {
    // The reference is leaked on purpose, so the shared object is never destroyed and plain
    // pointers to it stay valid.
    static FLAuthenticationAlertRequest* shared = make().leak();
    return shared;
}

Ref<FLAuthenticationAlertRequest> FLAuthenticationAlertRequest::make() { return adopt(new FLAuthenticationAlertRequest()); }

FLAuthenticationAlertRequest::FLAuthenticationAlertRequest() : _authQueue(obDispatchQueueCreate("com.orivane.folians.authentication.request")) {}

FLAuthenticationAlertRequest::~FLAuthenticationAlertRequest() {
    if (_authRequest) {
        // Detached before cancelling, so a reply caused by the cancel cannot reach an object that
        // is being destroyed.
        _authRequest->setDelegate(nullptr);
        _authRequest->cancel();
    }
}

// Collections on, bookmarks off and purchases on give
// "Authentication_Required_Collections_On_Bookmarks_Off_Purchases_On". Each of the eight
// combinations needs its own text; one without any shows an alert with an empty message.
std::string FLAuthenticationAlertRequest::messageKeyForSwitches(bool collections, bool bookmarks, bool purchases) {
    auto onOff = [](bool on) { return on ? "On" : "Off"; };
    return obStringWithFormat("Authentication_Required_Collections_%@_Bookmarks_%@_Purchases_%@", onOff(collections), onOff(bookmarks),
                              onOff(purchases));
}

// The completion may be empty. It is called later on the private queue, never from within this
// call and not on the main thread, so callers that touch the interface must hop themselves.
void FLAuthenticationAlertRequest::requestAuthenticationPolitely_completion(bool politely, Completion completion) {
    Ref<FLAuthenticationAlertRequest> self(this);
    if (isReadingTestRunning()) {
        obDispatchAsync(_authQueue.get(), [completion] {
            if (completion) completion(false);
        });
        return;
    }
    obDispatchAsync(_authQueue.get(), [self, politely, completion] {
        // After a refusal a polite request is answered no at once, without an alert.
        if (self->_cancelledRequest && politely) {
            if (completion) completion(false);
            return;
        }
        // A request of the user's own clears an earlier refusal.
        self->_cancelledRequest = false;
        // Joined before the check below, so a request that arrives while the alert is up shares
        // its answer instead of raising a second one.
        if (completion) self->_handlers.push_back(completion);
        if (self->_acquiringAuthentication) return;
        self->_acquiringAuthentication = true;
        obDispatchAsync(obDispatchGetMainQueue(), [self] { self->showAlert(); });
    });
}

Ref<UXAlertController> FLAuthenticationAlertRequest::makeAlert() {
    const std::string message = text(messageKeyForSwitches(FLSyncUserDefaults::isCollectionSyncEnabled(),
                                                           FLSyncUserDefaults::isAnnotationSyncEnabled(), isShowPurchasesEnabled()));
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        text("Bookmark_Sync_Authorization_Title"), message, UXAlertControllerStyleAlert);
    // The alert keeps its handlers, so they hold this object weakly; a press after it is gone does
    // nothing. Otherwise the queued block keeps it alive until the step has run.
    Weak<FLAuthenticationAlertRequest> weak(this);
    auto onQueue = [weak](void (FLAuthenticationAlertRequest::*step)()) {
        return [weak, step](UXAlertAction*) {
            if (Ref<FLAuthenticationAlertRequest> self = weak.lock())
                obDispatchAsync(self->_authQueue.get(), [self, step] { (self.get()->*step)(); });
        };
    };
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(text(kNotNow), UXAlertActionStyleCancel, onQueue(&FLAuthenticationAlertRequest::q_decline)).get());
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(text(kSignIn), UXAlertActionStyleDefault, onQueue(&FLAuthenticationAlertRequest::q_signIn)).get());
    return alert;
}

void FLAuthenticationAlertRequest::showAlert() {
    FLLibraryServicesHost* host = FLLibraryServicesHost::sharedHost();
    if (!host) {
        // Nobody can show the question: the callers hear no, and nothing counts as a refusal.
        Ref<FLAuthenticationAlertRequest> self(this);
        // The refusal flag is passed back unchanged, and read inside the block because it belongs
        // to the queue.
        obDispatchAsync(_authQueue.get(), [self] { self->q_finish(false, self->_cancelledRequest); });
        return;
    }
    host->presentAlertController_animated(makeAlert().get(), true);
}

// Records a refusal, which silences polite requests until an impolite one clears it.
void FLAuthenticationAlertRequest::q_decline() { q_finish(false, true); }

void FLAuthenticationAlertRequest::q_signIn() {
    Ref<VSAccount> account = VSAccountStore::defaultStore()->activeAccount();
    if (_authRequest) {
        // An older request is cut loose first, so its late reply cannot end the new one.
        _authRequest->setDelegate(nullptr);
        _authRequest->cancel();
    }
    _authRequest = VSAuthenticateRequest::initWithAccount(account.get());
    // Set before the start, so that even an immediate reply finds its delegate.
    _authRequest->setDelegate(this);
    _authRequest->start();
}

void FLAuthenticationAlertRequest::authenticateRequest_didReceiveResponse(VSAuthenticateRequest* request, VSAuthenticateResponse* response) {
    Ref<FLAuthenticationAlertRequest> self(this);
    Ref<VSAuthenticateRequest> from(request);
    // Read before the hop, so the block needs only the number and not the response. No response at
    // all counts as failed.
    const int64_t type = response ? response->authenticateResponseType() : VSAuthenticateResponseTypeFailed;
    obDispatchAsync(_authQueue.get(), [self, from, type] {
        // Only the current request may finish the work. Finishing clears it, so a second reply to
        // the same request is dropped here too.
        if (from != self->_authRequest) return;
        const bool refused = type == VSAuthenticateResponseTypeFailed || type == VSAuthenticateResponseTypeCancelled;
        const bool signedIn = type == VSAuthenticateResponseTypeAuthenticated;
        // Failed or cancelled gives no and a refusal, authenticated gives yes and clears the
        // refusal, and any other type gives no and leaves the flag as it was.
        self->q_finish(signedIn, refused ? true : signedIn ? false : self->_cancelledRequest);
    });
}

// An error is not the user's refusal, unlike a failed response: the flag keeps its value, so a
// polite request may still ask again.
void FLAuthenticationAlertRequest::authenticateRequest_didFailWithError(VSAuthenticateRequest* request, OBError*) {
    Ref<FLAuthenticationAlertRequest> self(this);
    Ref<VSAuthenticateRequest> from(request);
    obDispatchAsync(_authQueue.get(), [self, from] {
        if (from == self->_authRequest) self->q_finish(false, self->_cancelledRequest);
    });
}

// The one way out of an acquisition. Skipping it on some path would leave the acquiring flag set,
// and later requests would only join the list without an alert.
void FLAuthenticationAlertRequest::q_finish(bool result, bool refused) {
    _cancelledRequest = refused;
    _authRequest = nullptr;
    _acquiringAuthentication = false;
    _notifyHandlers(result);
}

void FLAuthenticationAlertRequest::_notifyHandlers(bool result) {
    // Queued, so the callers run after the step that answered has settled the state.
    Ref<FLAuthenticationAlertRequest> self(this);
    obDispatchAsync(_authQueue.get(), [self, result] {
        std::vector<Completion> handlers;
        // Emptied before the calls, so each handler runs once and a request made from inside one
        // joins a fresh list. Empty completions were never added, so none needs checking.
        handlers.swap(self->_handlers);
        for (const Completion& handler : handlers) handler(result);
    });
}

void FLAuthenticationAlertRequest::obRegister(OBRegistry& r) {
    r.def<FLAuthenticationAlertRequest, OBObject>("FLAuthenticationAlertRequest")
        .factory(nullptr)
        .adopts("VSAuthenticateRequestDelegate")
        .classMethod("sharedRequester", &FLAuthenticationAlertRequest::sharedRequester)
        .exposed("authenticateRequest:didReceiveResponse:", &FLAuthenticationAlertRequest::authenticateRequest_didReceiveResponse)
        .exposed("authenticateRequest:didFailWithError:", &FLAuthenticationAlertRequest::authenticateRequest_didFailWithError);
}
