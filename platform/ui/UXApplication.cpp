/*
 * Carries the program from launch through its active, inactive and background states, telling the
 * delegate and posting notifications on the way, and routes events, actions, URLs and shell
 * requests. UXApplicationMain makes the shared instance, launches it and turns the main run loop
 * until terminateWithStatus sets the end flag. Delegate calls go through tellDelegate, which
 * checks the selector first. Methods that can be replaced by selector come in pairs: the public
 * name sends a message, and the impl_ method registered in obRegister is the default answer.
 * Deferred steps go through the main queue; the kept layout direction has its own lock and a
 * per-thread memory.
 */
#include "platform/ui/UXApplication.h"

#include "platform/ui/UXApplication+WhitePointAdaptivity.h"
#include "platform/ui/UXColor.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchWorkers.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/core/OBError.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXShellStore.h"
#include "platform/ui/UXURLOpener.h"
#include "platform/ui/UXUserActivity.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <sys/stat.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

#include <atomic>

OB_REGISTERS(UXApplication);

namespace {

// How long an ending program waits for its background work before the exit.
constexpr double kWorkersAtExitSeconds = 5;

// Not an owner: UXApplicationMain holds the reference, and the destructor clears this pointer if
// it still names the dying object.
UXApplication* sharedInstance = nullptr;

// Takes a URL given as an object or as a string. Any other value gives null, which
// launchWithOptions treats as no URL to open.
Ref<OBURL> urlFrom(const OBValue& v) {
    if (auto url = v.objectAs<OBURL>()) return url;
    return v.isString() ? OBURL::URLWithString(v.string()) : nullptr;
}

Ref<OBLog> applicationLog() { return OBLog::logWithSubsystem_category("com.orivane.toolkit", "application"); }

}  // namespace

UXApplication* UXApplication::sharedApplication() { return sharedInstance; }
void UXApplication::setShared(UXApplication* app) { sharedInstance = app; }

// The request time starts here, so a report made before any test was asked for still has a moment
// to count from.
UXApplication::UXApplication() : _testRequestTime(OBClock::shared().now()) {}

Ref<UXApplication> UXApplication::make() {
    Ref<UXApplication> app = adopt(new UXApplication());
    return app;
}

// The observer, the timer and the shell registration are also known to objects that outlive this
// one, so each is withdrawn here. A token of 0 or more means there is a registration to cancel.
UXApplication::~UXApplication() {
    if (_screenObserver) OBNotificationCenter::defaultCenter()->removeObserver(_screenObserver.get());
    if (_idleTimer) _idleTimer->invalidate();
    if (_shellRequestToken >= 0) PSNotifyCenter::shared()->cancel(_shellRequestToken);
    if (sharedInstance == this) sharedInstance = nullptr;
}

// Hands out a plain pointer: the hold taken here ends with the call. A caller that needs the
// delegate to stay alive must hold it itself, as tellDelegate does.
UXApplicationDelegate* UXApplication::delegate() const {
    auto held = _delegate.lock();
    return held ? held.view : nullptr;
}

// Runs the call only when the delegate answers the selector, so a caller's variable keeps its
// first value otherwise: proceed stays true, and the orientation mask stays at all. The lock keeps
// the delegate alive until the call returns, even if the call sets another delegate.
template <class F>
void UXApplication::tellDelegate(std::string_view selector, F&& call) {
    if (!_delegate.respondsToSelector(obSel(selector))) return;
    if (auto held = _delegate.lock()) call(held.view);
}

void UXApplication::post(std::string_view name) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(name, this);
}

std::vector<Ref<UXWindow>> UXApplication::windows() const { return UXWindow::windows(); }
UXWindow* UXApplication::keyWindow() const { return UXWindow::keyWindow(); }
UXWindow* UXApplication::responderWindow() const { return keyWindow(); }

// The responder chain goes on to the delegate only when that is a responder itself; otherwise the
// cast gives null and the chain ends here.
UXResponder* UXApplication::impl_nextResponder() { return dynamic_cast<UXResponder*>(delegateObject()); }

UXWindow* UXApplication::_accessibilityMainWindow() {
    // The selector is looked up on the first call and kept, as in the other methods here that send
    // themselves a message.
    static const OBSel sel = obSel("_accessibilityMainWindow");
    return obSend<UXWindow*>(this, sel);
}

void UXApplication::_accessibilitySetUpQuickSpeak() {
    static const OBSel sel = obSel("_accessibilitySetUpQuickSpeak");
    obSend<void>(this, sel);
}

Ref<UXColor> UXApplication::_accessibilitySpeakThisPreferredHighlightColor() {
    static const OBSel sel = obSel("_accessibilitySpeakThisPreferredHighlightColor");
    return obSend<Ref<UXColor>>(this, sel);
}

Ref<UXColor> UXApplication::_accessibilitySpeakThisPreferredUnderlineColor() {
    static const OBSel sel = obSel("_accessibilitySpeakThisPreferredUnderlineColor");
    return obSend<Ref<UXColor>>(this, sel);
}

Ref<UXColor> UXApplication::impl_accessibilitySpeakThisPreferredColor() { return nullptr; }

// Without a key window the list is searched from its end, so the last window that is not hidden is
// the answer; null when all are hidden.
UXWindow* UXApplication::impl_accessibilityMainWindow() {
    if (UXWindow* key = keyWindow()) return key;
    std::vector<Ref<UXWindow>> all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!(*it)->isHidden()) return it->get();
    return nullptr;
}

// --- The launch and the states ----------------------------------------------------------------------

void UXApplication::launchWithOptions(OBDictionary options) {
    // Delegate and observer code run from here may drop the last outside reference, so the method
    // holds the application until it returns. The other deliver methods do the same for the same
    // reason.
    Ref<UXApplication> keep(this);
    if (!sharedInstance) sharedInstance = this;
    _launchOptions = std::move(options);
    _state = UXApplicationStateInactive;
    // Added once, even if the launch is run again. The block holds the application weakly: a
    // strong reference would keep it alive, and the destructor that removes the observer would not
    // run.
    if (!_screenObserver) {
        Weak<UXApplication> weak(this);
        _screenObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            UXScreenModeDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
                if (Ref<UXApplication> app = weak.lock()) app->statusBarChanged();
            });
    }
    // Taken before the delegate runs, so that a change it makes to the status bar is compared with
    // the frame at launch and announced.
    _lastStatusBarFrame = statusBarFrame();
    bool proceed = true;
    tellDelegate("application:willFinishLaunchingWithOptions:", [&](UXApplicationDelegate* d) {
        // Either call can hold back the launch URL by answering false. The call stands before the
        // old value in the expression, so that it would run even if that value were already false.
        proceed = d->application_willFinishLaunchingWithOptions(this, _launchOptions) && proceed;
    });
    tellDelegate("application:didFinishLaunchingWithOptions:", [&](UXApplicationDelegate* d) {
        proceed = d->application_didFinishLaunchingWithOptions(this, _launchOptions) && proceed;
    });
    _launched = true;
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(UXApplicationDidFinishLaunchingNotification,
                                                                              this, _launchOptions);
    // A delegate may make its window without showing it. A hidden one is made key here, before the
    // URL is delivered and the application becomes active.
    tellDelegate("window", [&](UXApplicationDelegate* d) {
        if (UXWindow* w = d->window(); w && w->isHidden()) w->makeKeyAndVisible();
    });
    // The launch options and the open options use different keys, so the source application is
    // carried across under the second one. The delivery comes before the activation, so the
    // delegate handles the URL while the state is still inactive.
    if (Ref<OBURL> url = urlFrom(_launchOptions[UXApplicationLaunchOptionsURLKey]); url && proceed) {
        OBDictionary openOptions;
        if (const OBValue* source = _launchOptions.find(UXApplicationLaunchOptionsSourceApplicationKey))
            openOptions.set(std::string(UXApplicationOpenURLOptionsSourceApplicationKey), *source);
        deliverOpenURL(url.get(), openOptions);
    }
    becomeActive();
}

// Does nothing when already active, so one activation is told once. The state changes before the
// delegate and observers hear of it, and they read it as active.
void UXApplication::becomeActive() {
    if (_state == UXApplicationStateActive) return;
    _state = UXApplicationStateActive;
    tellDelegate("applicationDidBecomeActive:", [&](UXApplicationDelegate* d) { d->applicationDidBecomeActive(this); });
    post(UXApplicationDidBecomeActiveNotification);
    restartIdleTimer();
}

// Here the order is the reverse of becomeActive: the delegate and observers are told while the
// state is still active, and it turns inactive afterwards. Restarting the idle timer in a state
// that is not active only stops it, so the screen is not dimmed by a countdown begun earlier.
void UXApplication::deliverResignActive() {
    if (_state != UXApplicationStateActive) return;
    Ref<UXApplication> keep(this);
    tellDelegate("applicationWillResignActive:", [&](UXApplicationDelegate* d) { d->applicationWillResignActive(this); });
    post(UXApplicationWillResignActiveNotification);
    _state = UXApplicationStateInactive;
    restartIdleTimer();
}

// From the background, the foreground step has to come first, so that the delegate hears
// applicationWillEnterForeground before applicationDidBecomeActive.
void UXApplication::deliverBecomeActive() {
    if (_state == UXApplicationStateBackground) deliverEnterForeground();
    else becomeActive();
}

// An active application passes through inactive first, so the delegate hears
// applicationWillResignActive and then applicationDidEnterBackground. When it is in the background
// already, the first step does nothing and the check ends the second.
void UXApplication::deliverEnterBackground() {
    Ref<UXApplication> keep(this);
    deliverResignActive();
    if (_state == UXApplicationStateBackground) return;
    _state = UXApplicationStateBackground;
    tellDelegate("applicationDidEnterBackground:",
                 [&](UXApplicationDelegate* d) { d->applicationDidEnterBackground(this); });
    post(UXApplicationDidEnterBackgroundNotification);
    // The task manager is told after the delegate, so that tasks the delegate begins in its call
    // are there before the manager enters the background. The snapshot comes last and shows what
    // the delegate left on the screen.
    OBBackgroundTaskManager::shared()->enterBackground();
    takeLaunchSnapshot();
}

void UXApplication::deliverEnterForeground() {
    Ref<UXApplication> keep(this);
    if (_state != UXApplicationStateBackground) {
        becomeActive();
        return;
    }
    // The application counts as inactive while the delegate and observers hear of the return;
    // becomeActive then completes it. Setting the state first also means that a nested call from
    // them does not run this part again.
    _state = UXApplicationStateInactive;
    OBBackgroundTaskManager::shared()->enterForeground();
    tellDelegate("applicationWillEnterForeground:",
                 [&](UXApplicationDelegate* d) { d->applicationWillEnterForeground(this); });
    post(UXApplicationWillEnterForegroundNotification);
    becomeActive();
}

void UXApplication::deliverMemoryWarning() {
    Ref<UXApplication> keep(this);
    tellDelegate("applicationDidReceiveMemoryWarning:",
                 [&](UXApplicationDelegate* d) { d->applicationDidReceiveMemoryWarning(this); });
    post(UXApplicationDidReceiveMemoryWarningNotification);
    // Emptied after the delegate and observers have had their turn, so named images they load
    // meanwhile leave the cache as well.
    UXImage::flushNamedImageCache();
}

// False when there is no URL, no delegate, or no such method in it; otherwise the delegate's own
// answer. The URL is held too, since the delegate may release whatever owns it during the call.
bool UXApplication::deliverOpenURL(OBURL* url, const OBDictionary& options) {
    if (!url) return false;
    Ref<UXApplication> keep(this);
    Ref<OBURL> keepURL(url);
    bool opened = false;
    tellDelegate("application:openURL:options:",
                 [&](UXApplicationDelegate* d) { opened = d->application_openURL_options(this, url, options); });
    return opened;
}

// --- Activities, shortcuts, push -------------------------------------------------------------------

bool UXApplication::deliverContinueUserActivity(UXUserActivity* activity) {
    if (!activity) return false;
    Ref<UXApplication> keep(this);
    Ref<UXUserActivity> keepActivity(activity);
    tellDelegate("application:willContinueUserActivityWithType:", [&](UXApplicationDelegate* d) {
        // The answer to this first call is not used: the activity itself is offered next whatever
        // the delegate says here.
        d->application_willContinueUserActivityWithType(this, activity->activityType());
    });
    bool continued = false;
    tellDelegate("application:continueUserActivity:restorationHandler:", [&](UXApplicationDelegate* d) {
        // The restoration handler handed over is empty, so objects the delegate passes to it go
        // nowhere. The result is the delegate's answer, or false when it has no such method.
        continued = d->application_continueUserActivity_restorationHandler(this, activity, [](const OBArray&) {});
    });
    return continued;
}

// The completion is called here, with false, when there is no item or the delegate has no method
// for it. Once the delegate is told, calling it is the delegate's part. An empty completion is
// replaced first, so neither path has to test it.
void UXApplication::deliverShortcutItem(UXApplicationShortcutItem* item, std::function<void(bool)> completion) {
    if (!completion) completion = [](bool) {};
    bool told = false;
    if (item) {
        Ref<UXApplication> keep(this);
        Ref<UXApplicationShortcutItem> keepItem(item);
        tellDelegate("application:performActionForShortcutItem:completionHandler:", [&](UXApplicationDelegate* d) {
            told = true;
            d->application_performActionForShortcutItem_completionHandler(this, item, completion);
        });
    }
    if (!told) completion(false);
}

void UXApplication::deliverRemoteNotification(const OBDictionary& userInfo) {
    Ref<UXApplication> keep(this);
    tellDelegate("application:didReceiveRemoteNotification:",
                 [&](UXApplicationDelegate* d) { d->application_didReceiveRemoteNotification(this, userInfo); });
}

void UXApplication::setShortcutItems(std::vector<Ref<UXApplicationShortcutItem>> items) {
    // Nulls go first, because each item left is asked for its record below. If the store then
    // fails, that is logged and nothing more: the list in memory is already the new one.
    std::erase(items, nullptr);
    _shortcutItems = std::move(items);
    OBArray records;
    for (const auto& item : _shortcutItems) records.push_back(item->record());
    if (!UXShellStore::setShortcutItems(OBBundle::mainBundle()->bundleIdentifier(), records))
        applicationLog()->error("the shortcut items could not be kept for the home screen");
}

void UXApplication::registerForRemoteNotifications() {
    Ref<UXApplication> app(this);
    // The answer comes on a later turn of the main queue and not from inside this call; the block
    // keeps the application alive until then. Push switched off and a token that could not be made
    // both end in the failure call, with different texts.
    obDispatchAsync(obDispatchGetMainQueue(), [app] {
        const std::string identifier = OBBundle::mainBundle()->bundleIdentifier();
        std::optional<OBData> token;
        if (UXShellStore::isPushEnabled()) token = UXShellStore::deviceToken(identifier);
        // Set before the delegate is told, so a delegate that asks whether the application is
        // registered gets the answer that goes with the call.
        app->_registeredForRemoteNotifications = token.has_value();
        if (token) {
            app->tellDelegate("application:didRegisterForRemoteNotificationsWithDeviceToken:", [&](UXApplicationDelegate* d) {
                d->application_didRegisterForRemoteNotificationsWithDeviceToken(app.get(), *token);
            });
            return;
        }
        Ref<OBError> error = OBError::make(std::string(remoteNotificationErrorDomain), remoteNotificationsDisabledError,
                                           UXShellStore::isPushEnabled() ? "no device token could be made"
                                                                         : "remote notifications are off");
        app->tellDelegate("application:didFailToRegisterForRemoteNotificationsWithError:", [&](UXApplicationDelegate* d) {
            d->application_didFailToRegisterForRemoteNotificationsWithError(app.get(), error.get());
        });
    });
}

void UXApplication::startObservingShellRequests() {
    const std::string identifier = OBBundle::mainBundle()->bundleIdentifier();
    // A second call, or a bundle identifier the store does not accept, registers nothing. The
    // token is filled in by the registration below and is what the destructor cancels.
    if (_shellRequestToken >= 0 || !UXShellStore::isValidApplicationIdentifier(identifier)) return;
    Weak<UXApplication> weak(this);
    PSNotifyCenter::shared()->registerDispatch(UXShellStore::requestNotificationName(identifier), &_shellRequestToken,
                                               obDispatchGetMainQueue(), [weak](int) {
                                                   if (Ref<UXApplication> app = weak.lock()) app->deliverShellRequests();
                                               });
    // A request left before the registration was announced to nobody here, so the store is also
    // read once without waiting for a notification.
    Ref<UXApplication> app(this);
    obDispatchAsync(obDispatchGetMainQueue(), [app] { app->deliverShellRequests(); });
}

void UXApplication::deliverShellRequests() {
    Ref<UXApplication> keep(this);
    for (const OBDictionary& request : UXShellStore::takeRequests(OBBundle::mainBundle()->bundleIdentifier()))
        deliverShellRequest(request);
}

// The shell hands back what the app left outside: its current activity, or one of its shortcuts.
void UXApplication::deliverShellRequest(const OBDictionary& request) {
    const std::string identifier = OBBundle::mainBundle()->bundleIdentifier();
    // The request names only a kind and, for a shortcut, its type; the activity or the shortcut
    // itself is read back from the shell store. A request that matches nothing is logged and
    // dropped.
    const OBValue& kind = request[UXShellRequestKindKey];
    if (kind.isString() && kind.string() == UXShellRequestContinueActivity) {
        if (Ref<UXUserActivity> activity = UXUserActivity::makeWithRecord(UXShellStore::currentActivity(identifier)))
            deliverContinueUserActivity(activity.get());
        else
            applicationLog()->error("the shell asked to continue an activity, and none is current");
        return;
    }
    if (kind.isString() && kind.string() == UXShellRequestPerformShortcut) {
        const OBValue& type = request[UXShellRequestShortcutTypeKey];
        // Read from the store and not from _shortcutItems, which holds what this run has set: the
        // shortcut may have been left by an earlier run.
        const OBValue stored = UXShellStore::shortcutItems(identifier);
        if (stored.isArray())
            for (const OBValue& record : stored.array()) {
                Ref<UXApplicationShortcutItem> item = UXApplicationShortcutItem::makeWithRecord(record);
                // A record that makes no item is passed over, and the first one of the asked type
                // wins when several share it.
                if (item && type.isString() && item->type() == type.string()) return deliverShortcutItem(item.get());
            }
        applicationLog()->error("the shell chose a shortcut the app does not have");
        return;
    }
    applicationLog()->error("dropped a shell request of an unknown kind");
}

// Asks for the end and does not exit by itself: the flag finishes the loop in UXApplicationMain,
// and the status becomes that function's result. Once the flag is set, later calls change neither.
void UXApplication::terminateWithStatus(int status) {
    if (_terminated) return;
    Ref<UXApplication> keep(this);
    tellDelegate("applicationWillTerminate:", [&](UXApplicationDelegate* d) { d->applicationWillTerminate(this); });
    post(UXApplicationWillTerminateNotification);
    _terminated = true;
    _exitStatus = status;
    if (_idleTimer) _idleTimer->invalidate();
    _idleTimer = nullptr;
    // The loop may be waiting for a date in the far future, so it has to be stopped before the
    // flag is looked at.
    OBRunLoop::mainRunLoop()->stop();
}

namespace {
// What the device last reported, which can differ from the interface's orientation when a window
// or the mask refuses the turn. It is kept for the process, not for one application object.
std::atomic<int64_t> lastDeviceOrientation{UXInterfaceOrientationUnknown};
}  // namespace

// Until the device has reported an orientation, the interface's stands in for it.
UXInterfaceOrientation UXApplication::deviceOrientation() {
    auto o = UXInterfaceOrientation(lastDeviceOrientation.load());
    return o != UXInterfaceOrientationUnknown ? o : UXScreen::mainScreen()->interfaceOrientation();
}

// Records the device's orientation first and then tries to turn the interface to it. Nothing more
// happens when the orientation is unknown, is already the interface's, or is not allowed by the
// mask.
void UXApplication::deliverDeviceOrientation(UXInterfaceOrientation orientation) {
    if (orientation != UXInterfaceOrientationUnknown) lastDeviceOrientation = orientation;
    UXScreen* screen = UXScreen::mainScreen();
    UXInterfaceOrientation old = screen->interfaceOrientation();
    if (orientation == old || orientation == UXInterfaceOrientationUnknown) return;
    UXWindow* window = keyWindow();
    // With no key window, the loop runs on to the end, so the last window that is not hidden
    // decides.
    if (!window) {
        for (auto& w : windows())
            if (!w->isHidden()) window = w.get();
    }
    // The notification before the turn carries the new orientation, and the one after it carries
    // the old, both under the same key.
    OBDictionary to{{std::string(UXApplicationStatusBarOrientationUserInfoKey), OBValue(int64_t(orientation))}};
    OBDictionary from{{std::string(UXApplicationStatusBarOrientationUserInfoKey), OBValue(int64_t(old))}};
    if (window) {
        // An orientation has to be allowed by both the root view controller and the application's
        // delegate. Each one is a bit numbered by its value: value 3 is tested as 1 << 3, which is
        // 8, so a combined mask of 6 refuses it and a mask of 14 lets it through.
        uint64_t mask = (window->rootViewController() ? window->rootViewController()->supportedInterfaceOrientations()
                                                      : UXInterfaceOrientationMaskAll) &
                        supportedInterfaceOrientationsForWindow(window);
        if (!(mask & (uint64_t(1) << orientation))) return;
    }
    auto* center = OBNotificationCenter::defaultCenter();
    center->postNotificationName_object_userInfo(UXApplicationWillChangeStatusBarOrientationNotification, this, to);
    // A window does the turn itself and can answer that it did not, and then no second
    // notification follows. With no window to ask, the screen is set directly and that counts as
    // turned.
    bool turned = window ? window->rotateToInterfaceOrientation(orientation) : true;
    if (!window) screen->setInterfaceOrientation(orientation);
    if (turned)
        center->postNotificationName_object_userInfo(UXApplicationDidChangeStatusBarOrientationNotification, this, from);
}

// --- Events -------------------------------------------------------------------------------------------

void UXApplication::sendEvent(UXEvent* event) {
    static const OBSel sel = obSel("sendEvent:");
    obSend<void>(this, sel, event);
}

// An event of any type counts as use: it undims the screen and starts the idle countdown again
// before it is routed. Motion goes to the key window, touches go to the windows they are in, and
// other types go no further.
void UXApplication::impl_sendEvent(UXEvent* event) {
    if (!event) return;
    Ref<UXEvent> keep(event);
    _lastEventTime = UXCurrentMediaTime();
    UXScreen::mainScreen()->setDimmed(false);
    restartIdleTimer();
    if (event->type() == UXEventTypeMotion) {
        if (Ref<UXWindow> key = keyWindow()) key->sendEvent(event);
        return;
    }
    if (event->type() != UXEventTypeTouches) return;
    // Each window gets the event once, in the order its first touch is met: touches in windows A,
    // B and A give A, then B. The list holds the windows, so one that is let go while another
    // handles the event is still alive when its turn comes.
    std::vector<Ref<UXWindow>> targets;
    for (const auto& t : event->allTouches())
        if (UXWindow* w = t->window(); w && std::find(targets.begin(), targets.end(), Ref<UXWindow>(w)) == targets.end())
            targets.emplace_back(w);
    for (auto& w : targets) w->sendEvent(event);
}

// With no target given, the search begins at the key window's first responder, or at the window
// itself, and takes what targetForAction names; the application is the last resort. False means an
// empty action or nobody to answer it. The event is not passed on: the action receives the sender.
bool UXApplication::sendAction_to_from_forEvent(OBSel action, OBObject* target, OBObject* sender, UXEvent*) {
    if (!action) return false;
    if (!target) {
        UXWindow* key = keyWindow();
        UXResponder* start = key ? key->firstResponder() : nullptr;
        if (!start) start = key;
        target = start ? start->targetForAction_withSender(action, sender) : nullptr;
        if (!target && obRespondsToSelector(this, action)) target = this;
    }
    if (!target || !obRespondsToSelector(target, action)) return false;
    // The action may lead to its own target being released, so the target is held until the call
    // is over.
    Ref<OBObject> keep(target);
    obPerformSelector(target, action, OBValue(sender));
    return true;
}

// --- Status bar ------------------------------------------------------------------------------------------

bool UXApplication::deliverStatusBarTap() { return UXScrollView::scrollToTopInWindow(keyWindow()); }

bool UXApplication::isStatusBarHidden() {
    static const OBSel sel = obSel("isStatusBarHidden");
    return obSend<bool>(this, sel);
}

void UXApplication::setStatusBarHidden_withAnimation(bool hidden, UXStatusBarAnimation animation) {
    static const OBSel sel = obSel("setStatusBarHidden:withAnimation:");
    obSend<void>(this, sel, hidden, animation);
}

// The kind of animation is not used, and the change takes effect at once. Setting the value it
// already has announces nothing, because statusBarChanged finds the same frame.
void UXApplication::impl_setStatusBarHidden(bool hidden, UXStatusBarAnimation) {
    _statusBarHidden = hidden;
    statusBarChanged();
}

void UXApplication::setStatusBarStyle_animated(UXStatusBarStyle style, bool animated) {
    static const OBSel sel = obSel("setStatusBarStyle:animated:");
    obSend<void>(this, sel, style, animated);
}

// The style is only stored. It has no part in the frame, so there is nothing to announce to the
// windows.
void UXApplication::impl_setStatusBarStyle(UXStatusBarStyle style, bool) { _statusBarStyle = style; }

// An override replaces a height the screen gives but does not make one: with a base of 20 and an
// override of 40 the frame is 40 high, and with a base of 0 it stays empty. Whether the bar is
// hidden is asked by message, so a replaced method has its say.
GFRect UXApplication::statusBarFrame() {
    UXScreen* screen = UXScreen::mainScreen();
    GFFloat base = screen->statusBarHeight();
    if (isStatusBarHidden() || base <= 0) return GFRectZero;
    return GFRectMake(0, 0, screen->bounds().size.width, _statusBarHeightOverride > 0 ? _statusBarHeightOverride : base);
}

// Made on first use with the frame of that moment; statusBarChanged keeps it up to date from then
// on. The cast is needed because statusBarFrame is not const.
UXView* UXApplication::statusBar() const {
    if (!_statusBar) _statusBar = UXView::make(const_cast<UXApplication*>(this)->statusBarFrame());
    return _statusBar.get();
}

void UXApplication::deliverStatusBarHeightOverride(GFFloat height) {
    // A height of 0 means no override, and negative heights are brought to it.
    _statusBarHeightOverride = std::max<GFFloat>(0, height);
    statusBarChanged();
}

// Compares the frame with the last one announced, so it can be called after any change that might
// matter, and the windows and observers hear only of a real one.
void UXApplication::statusBarChanged() {
    GFRect frame = statusBarFrame();
    if (GFRectEqualToRect(frame, _lastStatusBarFrame)) return;
    Ref<UXApplication> keep(this);
    auto* center = OBNotificationCenter::defaultCenter();
    OBDictionary info{{std::string(UXApplicationStatusBarFrameUserInfoKey), obBox(frame)}};
    center->postNotificationName_object_userInfo(UXApplicationWillChangeStatusBarFrameNotification, this, info);
    // Stored before the windows are told, so that a call coming back here from one of them finds
    // the frame unchanged and stops.
    _lastStatusBarFrame = frame;
    statusBar()->setFrame(frame);
    for (auto& w : windows()) w->environmentDidChange();
    center->postNotificationName_object_userInfo(UXApplicationDidChangeStatusBarFrameNotification, this, info);
}

void UXApplication::updateStatusBarAppearance() {
    UXWindow* key = keyWindow();
    UXViewController* root = key ? key->rootViewController() : nullptr;
    if (!root) return;
    // Style and visibility are followed down separate chains, since a controller may hand one
    // question to a child and answer the other itself. Each walk ends at a controller that names
    // no child, and that one's preference is applied.
    Ref<UXViewController> style(root), hidden(root);
    while (UXViewController* c = style->childViewControllerForStatusBarStyle()) style = c;
    while (UXViewController* c = hidden->childViewControllerForStatusBarHidden()) hidden = c;
    setStatusBarStyle(style->preferredStatusBarStyle());
    setStatusBarHidden(hidden->prefersStatusBarHidden());
}

// --- Idle timer --------------------------------------------------------------------------------------------

void UXApplication::setNetworkActivityIndicatorVisible(bool visible) {
    // Setting the same value again tells observers nothing. For a real change the assignment has
    // to stand between the two calls, so that they can see both the old and the new value.
    if (visible == _networkActivityIndicatorVisible) return;
    obWillChangeValueForKey(this, "networkActivityIndicatorVisible");
    _networkActivityIndicatorVisible = visible;
    obDidChangeValueForKey(this, "networkActivityIndicatorVisible");
}

void UXApplication::setIdleTimerDisabled(bool disabled) {
    _idleTimerDisabled = disabled;
    restartIdleTimer();
}

// Drops the old timer first, so at most one is pending, and sets a new one only when the
// application is active, not ended, and idling is allowed. Callers therefore change the state or
// the flag first and then call this, to stop the countdown as well as to start it.
void UXApplication::restartIdleTimer() {
    if (_idleTimer) _idleTimer->invalidate();
    _idleTimer = nullptr;
    if (_idleTimerDisabled || _terminated || _state != UXApplicationStateActive) return;
    // The application holds the timer, so the timer's block must not hold the application, or each
    // would keep the other alive.
    Weak<UXApplication> weak(this);
    _idleTimer = OBTimer::makeWithFireDate(
        OBDate::withTimeIntervalSinceReferenceDate(UXCurrentMediaTime() + idleTimeout), 0, false, [weak](OBTimer*) {
            if (Ref<UXApplication> app = weak.lock(); app && !app->_idleTimerDisabled) UXScreen::mainScreen()->setDimmed(true);
        });
    // Added for the common modes, so the countdown can end while the loop runs in any of them and
    // not just in the default one.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_idleTimer.get(), OBRunLoopCommonModes);
}

// --- URLs ----------------------------------------------------------------------------------------------------

std::set<std::string> UXApplication::ownURLSchemes() const {
    // Schemes are stored in lower case because they compare without regard to case; callers do the
    // same with the scheme they look up. No bundle, or an entry that is not a list, leaves the set
    // empty.
    std::set<std::string> schemes;
    OBBundle* bundle = OBBundle::mainBundle();
    if (!bundle) return schemes;
    OBValue types = bundle->objectForInfoDictionaryKey(UXBundleURLTypesKey);
    if (!types.isArray()) return schemes;
    for (const auto& type : types.array())
        for (const auto& scheme : type[UXBundleURLSchemesKey].array())
            if (scheme.isString()) schemes.insert(obLowercaseString(scheme.string()));
    return schemes;
}

// One of the bundle's own schemes is enough for true, whether or not the delegate has a method to
// open URLs. Everything else is for the opener to answer.
bool UXApplication::canOpenURL(OBURL* url) {
    if (!url) return false;
    std::optional<std::string> scheme = url->scheme();
    if (scheme && ownURLSchemes().count(obLowercaseString(*scheme))) return true;
    return UXURLOpener::shared()->canOpenURL(url);
}

void UXApplication::openURL_options_completionHandler(OBURL* url, const OBDictionary& options,
                                                      std::function<void(bool)> completion) {
    // The completion is queued on the main queue in every case, also for a null URL, so it does
    // not run inside the caller's own call. An empty one is left out.
    auto finish = [completion = std::move(completion)](bool opened) {
        if (completion) obDispatchAsync(obDispatchGetMainQueue(), [completion, opened] { completion(opened); });
    };
    if (!url) return finish(false);
    std::optional<std::string> scheme = url->scheme();
    if (scheme && ownURLSchemes().count(obLowercaseString(*scheme))) {
        // A URL with one of the app's own schemes comes back to its own delegate on a later turn.
        // The block then outlives this call, so it holds the application and the URL and takes a
        // copy of the options.
        Ref<UXApplication> self(this);
        Ref<OBURL> target(url);
        OBDictionary opts = options;
        // The application names itself as the source, unless the caller has already named one.
        if (OBBundle* bundle = OBBundle::mainBundle(); bundle && !opts.contains(UXApplicationOpenURLOptionsSourceApplicationKey))
            opts.set(std::string(UXApplicationOpenURLOptionsSourceApplicationKey), OBValue(bundle->bundleIdentifier()));
        obDispatchAsync(obDispatchGetMainQueue(), [self, target, opts, finish] {
            finish(self->deliverOpenURL(target.get(), opts));
        });
        return;
    }
    finish(UXURLOpener::shared()->openURL(url));
}

// --- Background tasks ------------------------------------------------------------------------------------------

UXBackgroundTaskIdentifier UXApplication::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    return OBBackgroundTaskManager::shared()->beginBackgroundTaskWithExpirationHandler(std::move(handler));
}

UXBackgroundTaskIdentifier UXApplication::beginBackgroundTaskWithName_expirationHandler(std::string name,
                                                                                       std::function<void()> handler) {
    return OBBackgroundTaskManager::shared()->beginBackgroundTaskWithName_expirationHandler(std::move(name),
                                                                                           std::move(handler));
}

void UXApplication::endBackgroundTask(UXBackgroundTaskIdentifier identifier) {
    OBBackgroundTaskManager::shared()->endBackgroundTask(identifier);
}

double UXApplication::backgroundTimeRemaining() const { return OBBackgroundTaskManager::shared()->backgroundTimeRemaining(); }

// --- Snapshots, tests, orientations -----------------------------------------------------------------------------

void UXApplication::prepareForDefaultImageSnapshotForScreen(UXScreen* screen) {
    static const OBSel sel = obSel("prepareForDefaultImageSnapshotForScreen:");
    obSend<void>(this, sel, screen);
}

// Finishes the pending layout of the windows that show, so that the picture taken next does not
// catch them half laid out.
void UXApplication::impl_prepareForDefaultImageSnapshot(UXScreen*) {
    for (auto& w : windows())
        if (!w->isHidden()) w->layoutIfNeeded();
}

Ref<UXImage> UXApplication::screenImage() { return UXWindow::screenImage(0); }

// The application prepares first, then the screen is drawn, then the picture is written as a PNG
// under the caches folder. The picture stays in memory even when the writing fails; the path is
// set only once the file has been written.
void UXApplication::takeLaunchSnapshot() {
    UXScreen* screen = UXScreen::mainScreen();
    prepareForDefaultImageSnapshotForScreen(screen);
    _launchSnapshot = screenImage();
    if (!_launchSnapshot) return;
    // The folder takes the first of three names that is not empty: the bundle identifier, the
    // program identifier, the process name.
    std::string identifier = OBBundle::mainBundle() ? OBBundle::mainBundle()->bundleIdentifier() : std::string();
    if (identifier.empty()) identifier = OBProcessInfo::processInfo()->programIdentifier();
    if (identifier.empty()) identifier = OBProcessInfo::processInfo()->processName();
    std::string folder = OBProcessInfo::processInfo()->cachesDirectory() + "/Snapshots/" + identifier;
    char name[64];
    std::snprintf(name, sizeof name, "Default-%s@%gx.png",
                  UXInterfaceOrientationIsLandscape(screen->interfaceOrientation()) ? "Landscape" : "Portrait",
                  screen->scale());
    Ref<OBError> error;
    // The picture is not written when the folder could not be made; both failures end in the one
    // message.
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, &error) ||
        !_launchSnapshot->gfImage()->writeToFile(folder + "/" + name, GFImageFileType::PNG, 0.9, &error)) {
        applicationLog()->error("could not write the launch snapshot to %s", folder.c_str());
        return;
    }
    _launchSnapshotPath = folder + "/" + name;
}

bool UXApplication::runTest_options(const std::string& name, const OBDictionary& options) {
    // Outside a command-line run, the time in the reports counts from this call. In such a run it
    // keeps counting from runTestFromCommandLine, so it includes the wait until the application
    // has settled.
    if (_commandLineTest.empty()) _testRequestTime = OBClock::shared().now();
    static const OBSel sel = obSel("runTest:options:");
    return obSend<bool>(this, sel, name, options);
}

std::vector<std::string> UXApplication::namesOfTests() {
    static const OBSel sel = obSel("namesOfTests");
    return obSend<std::vector<std::string>>(this, sel);
}

bool UXApplication::isRunningTest(const std::string& name) const { return _runningTests.count(name) > 0; }

// The name stays in the set from here until finishedTest or failedTest takes it out, which is what
// isRunningTest looks at. Starting a name again while it is there adds a report but no second
// entry.
void UXApplication::startedTest(const std::string& name) {
    _runningTests.insert(name);
    applicationLog()->notice("test %s started", name.c_str());
    report({UXApplicationTestReport::Started, name, {}});
}

void UXApplication::finishedTest(const std::string& name) {
    _runningTests.erase(name);
    applicationLog()->notice("test %s finished", name.c_str());
    report({UXApplicationTestReport::Finished, name, {}});
}

void UXApplication::failedTest_withFailure(const std::string& name, const std::string& failure) {
    _runningTests.erase(name);
    applicationLog()->error("test %s failed: %s", name.c_str(), failure.c_str());
    report({UXApplicationTestReport::Failed, name, failure});
}

namespace {

void printTestReport(const UXApplicationTestReport& entry, double time) {
    // Indexed by the report's kind, so the texts must stand in the order of the enumerators.
    static constexpr const char* kinds[] = {"started", "finished", "failed"};
    const OBValue row = OBValue::dictionary(
        {{"report", kinds[entry.kind]}, {"name", entry.name}, {"failure", entry.failure}, {"time", OBValue(time)}});
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    if (!data) return;
    // The harness reads the lines as they come: each leaves the process at once.
    std::fwrite(data->bytes(), 1, data->length(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

// Prints and keeps each entry, then ends a command-line run if the entry closes the test that run
// is for: finished gives status 0 and failed gives 1. Reports of other tests, and of a start,
// leave the run going.
void UXApplication::report(UXApplicationTestReport entry) {
    printTestReport(entry, OBClock::shared().now() - _testRequestTime);
    _testReports.push_back(std::move(entry));
    const UXApplicationTestReport& last = _testReports.back();
    if (_commandLineTest.empty() || last.name != _commandLineTest || last.kind == UXApplicationTestReport::Started) return;
    endCommandLineTest(last.kind == UXApplicationTestReport::Finished ? 0 : 1);
}

bool UXApplication::isSettledForTests() {
    static const OBSel sel = obSel("isSettledForTests");
    return obSend<bool>(this, sel);
}

// Settled means launched, with a key window that is not hidden and a root whose view is loaded and
// sits in that window. viewIfLoaded is used so that the question does not itself load the view.
bool UXApplication::impl_isSettledForTests() {
    UXWindow* window = keyWindow();
    UXViewController* root = window && !window->isHidden() ? window->rootViewController() : nullptr;
    UXView* shown = root ? root->viewIfLoaded() : nullptr;
    return _launched && shown && shown->window() == window;
}

void UXApplication::runTestFromCommandLine(const std::string& name) {
    _commandLineTest = name;
    _testRequestTime = OBClock::shared().now();
    // Each run has a number, raised here and again when the run ends, and the blocks below carry
    // the number they were made for. When run 5 ends the number is 6, so the time limit set for
    // run 5 finds a different one and does nothing.
    const uint64_t run = ++_commandLineRun;
    Weak<UXApplication> weak(this);
    obDispatchAfterSeconds(testRunLimit, obDispatchGetMainQueue(), [weak, run, name] {
        Ref<UXApplication> app = weak.lock();
        if (!app || app->_commandLineRun != run || app->_commandLineTest.empty()) return;
        char why[96];
        std::snprintf(why, sizeof why, "no result within %g s", testRunLimit);
        applicationLog()->error("test %s: %s", name.c_str(), why);
        // Printed directly and not through report, so this failure is not added to the kept
        // reports; the run is ended by the next line instead.
        printTestReport({UXApplicationTestReport::Failed, name, why}, OBClock::shared().now() - app->_testRequestTime);
        app->endCommandLineTest(1);
    });
    // The launch's own queued work goes first.
    obDispatchAsync(obDispatchGetMainQueue(), [weak, run] {
        if (Ref<UXApplication> app = weak.lock()) app->startCommandLineTestWhenSettled(run);
    });
}

void UXApplication::startCommandLineTestWhenSettled(uint64_t run) {
    // Looks again every 0.05 s until the application calls itself settled. This check stops the
    // looking once the run is over, so a run that does not settle ends with its time limit.
    if (_commandLineRun != run || _commandLineTest.empty() || _terminated) return;
    if (!isSettledForTests()) {
        static constexpr double kSettlePoll = 0.05;
        Weak<UXApplication> weak(this);
        obDispatchAfterSeconds(kSettlePoll, obDispatchGetMainQueue(), [weak, run] {
            if (Ref<UXApplication> app = weak.lock()) app->startCommandLineTestWhenSettled(run);
        });
        return;
    }
    Ref<UXApplication> keep(this);
    // A copy, because the test may report its end before runTest_options returns, and that empties
    // _commandLineTest.
    const std::string name = _commandLineTest;
    // False means there is no such test. The known names then go to the log and to standard error,
    // and the status is 2, to tell it from the 1 of a failed test.
    if (runTest_options(name, {})) return;
    std::string message = "no test named " + name;
    const std::vector<std::string> names = namesOfTests();
    // With tests a and b the message ends in "; the tests are: a, b"; with none it stops after the
    // name asked for.
    for (size_t i = 0; i < names.size(); ++i) message += (i ? ", " : "; the tests are: ") + names[i];
    applicationLog()->error("%s", message.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
    endCommandLineTest(2);
}

// The report may come from deep inside a test's own work: the application ends on the next turn.
void UXApplication::endCommandLineTest(int status) {
    // Emptied at once, so that another report before the next turn does not end the run again with
    // a different status. The raised number makes the waiting time limit and any pending look at
    // the settled state do nothing.
    _commandLineTest.clear();
    ++_commandLineRun;
    Ref<UXApplication> app(this);
    obDispatchAsync(obDispatchGetMainQueue(), [app, status] { app->terminateWithStatus(status); });
}

// All orientations are allowed when the delegate does not answer; otherwise its mask is taken as
// it is.
uint64_t UXApplication::supportedInterfaceOrientationsForWindow(UXWindow* window) {
    uint64_t mask = UXInterfaceOrientationMaskAll;
    tellDelegate("application:supportedInterfaceOrientationsForWindow:", [&](UXApplicationDelegate* d) {
        mask = d->application_supportedInterfaceOrientationsForWindow(this, window);
    });
    return mask;
}

bool UXApplication::isRunningInStoreDemoMode() { return PSDevice::currentDevice()->model().storeDemo; }

// --- Layout direction ----------------------------------------------------------------------------------------

namespace {

constexpr std::string_view kLayoutDirectionKey = "UXUserInterfaceLayoutDirection";

// The setting may be one of two words or the number 0 or 1, which is taken as the enumerator of
// that value. Anything else, and no setting at all, gives none, so that the language decides.
std::optional<UXUserInterfaceLayoutDirection> deviceLayoutDirection() {
    const OBValue setting = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain))->objectForKey(kLayoutDirectionKey);
    if (setting.isString() && setting.string() == "rightToLeft") return UXUserInterfaceLayoutDirectionRightToLeft;
    if (setting.isString() && setting.string() == "leftToRight") return UXUserInterfaceLayoutDirectionLeftToRight;
    if (setting.isNumber() && (setting.longLongValue() == 0 || setting.longLongValue() == 1))
        return UXUserInterfaceLayoutDirection(setting.longLongValue());
    return std::nullopt;
}

// The localisation the app shows: the first preferred one the bundle has a folder for.
std::string preferredLocalization() {
    // When no preferred language has a folder, the first of them is still the answer; with no
    // bundle or an empty list it is English.
    OBBundle* bundle = OBBundle::mainBundle();
    if (!bundle) return "en";
    const std::vector<std::string> preferred = bundle->preferredLocalizations();
    for (const std::string& language : preferred)
        if (OBFileManager::defaultManager()->fileExistsAtPath(bundle->bundlePath() + "/" + language + ".lproj")) return language;
    return preferred.empty() ? "en" : preferred.front();
}

// The device's setting wins over the language. Without one, ICU judges the localisation: Arabic
// gives right to left, English left to right.
UXUserInterfaceLayoutDirection decideLayoutDirection() {
    if (std::optional<UXUserInterfaceLayoutDirection> device = deviceLayoutDirection()) return *device;
    return uloc_isRightToLeft(preferredLocalization().c_str()) ? UXUserInterfaceLayoutDirectionRightToLeft
                                                               : UXUserInterfaceLayoutDirectionLeftToRight;
}

// The device's settings file is looked at on each call: the answer is kept until it or the main bundle changes.
UXUserInterfaceLayoutDirection keptLayoutDirection() {
    // The last answer together with what it was made from. It stands as long as the settings path,
    // the file's three numbers and the main bundle are all the same.
    struct Decision {
        std::string settings;
        // The write time in nanoseconds, the inode and the size. Three times -1 stands for no
        // file, so a file that appears or goes away is a change too.
        std::array<int64_t, 3> modified{-1, -1, -1};
        const OBBundle* bundle = nullptr;
        UXUserInterfaceLayoutDirection direction = UXUserInterfaceLayoutDirectionLeftToRight;
        bool made = false;
    };
    static std::mutex lock;
    static Decision kept;
    std::string settings = OBUserDefaults::pathForDomain(OBGlobalDomain);
    struct stat info {};
    // The file is replaced on each write: its inode and size tell writes apart within the clock's grain.
    const bool exists = ::stat(settings.c_str(), &info) == 0;
    // Taken before the decision is made. A write that lands in between leaves older numbers beside
    // a newer answer, and the next call then sees a difference and decides again; the other order
    // could keep an old answer.
    const std::array<int64_t, 3> modified = exists ? std::array<int64_t, 3>{int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                                                                             int64_t(info.st_ino), int64_t(info.st_size)}
                                                   : std::array<int64_t, 3>{-1, -1, -1};
    const OBBundle* bundle = OBBundle::mainBundle();
    // Held while deciding as well, so threads that arrive together wait for one answer and do not
    // each work it out.
    std::lock_guard hold(lock);
    if (!kept.made || kept.settings != settings || kept.modified != modified || kept.bundle != bundle)
        kept = {std::move(settings), modified, bundle, decideLayoutDirection(), true};
    return kept.direction;
}

// One thread's memory of the direction while a LayoutDirectionHold is alive. The depth counts
// nested holds; the direction counts only while known is set and the number of settings writes has
// not moved.
struct HeldDirection {
    int depth = 0;
    bool known = false;
    uint64_t writes = 0;  // the process's settings writes when it was found
    UXUserInterfaceLayoutDirection direction = UXUserInterfaceLayoutDirectionLeftToRight;
};

// Kept for each thread, so it needs no lock, and a hold on one thread spares nothing on another.
thread_local HeldDirection tHeld;

}  // namespace

UXApplication::LayoutDirectionHold::LayoutDirectionHold() { ++tHeld.depth; }

// The answer is forgotten when the outermost hold ends; the end of an inner one leaves it for the
// asks still to come.
UXApplication::LayoutDirectionHold::~LayoutDirectionHold() {
    if (--tHeld.depth == 0) tHeld.known = false;
}

// Every trait collection asks: a hold spares the walk's asks a look at the settings file each.
UXUserInterfaceLayoutDirection UXApplication::preferredLayoutDirection() {
    // Read before the lookup, so a write made during it leaves an older count beside the answer,
    // and the next ask looks again.
    const uint64_t writes = OBUserDefaults::writeCount();
    // A write by this process makes the held answer stale at once. A change to the file by another
    // process does not move the count, so within a hold it can go unseen until the outermost one
    // ends.
    if (tHeld.depth > 0 && tHeld.known && tHeld.writes == writes) return tHeld.direction;
    const UXUserInterfaceLayoutDirection direction = keptLayoutDirection();
    if (tHeld.depth > 0) tHeld = {tHeld.depth, true, writes, direction};
    return direction;
}

// --- The application main ---------------------------------------------------------------------------------------

int UXApplicationMain(int argc, char** argv, std::string_view principalClassName, std::string_view delegateClassName) {
    // Stored first, because the options are read back from the process information further down.
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBClass* base = obClassOf<UXApplication>();
    // An empty name means UXApplication itself; a named class has to be that or a subclass. A
    // missing class and an unrelated one both end with status 1 before anything is launched.
    OBClass* cls = principalClassName.empty() ? base : obClassNamed(principalClassName);
    Ref<UXApplication> app = cls && cls->isSubclassOf(base) ? obCast<UXApplication>(cls->makeInstance()) : nullptr;
    if (!app) {
        OB_REPORT("UXApplicationMain", "Unable to instantiate the UXApplication subclass instance. No class named %.*s is loaded.",
                  int(principalClassName.size()), principalClassName.data());
        return 1;
    }
    // The application refers to its delegate weakly, so this local is what keeps the delegate
    // alive for the whole run. With an empty class name it stays null and the application runs
    // without one.
    Ref<OBObject> delegate;
    if (!delegateClassName.empty()) {
        OBClass* delegateClass = obClassNamed(delegateClassName);
        delegate = delegateClass ? delegateClass->makeInstance() : nullptr;
        if (!delegate) {
            OB_REPORT("UXApplicationMain", "Unable to instantiate the application delegate: no class named %.*s is loaded.",
                      int(delegateClassName.size()), delegateClassName.data());
            return 1;
        }
    }
    // Shared before the launch, so that the delegate's first calls already find the application
    // through sharedApplication.
    UXApplication::setShared(app.get());
    app->setDelegate(delegate.get());
    OBDictionary options;
    std::string test;
    const auto& args = OBProcessInfo::processInfo()->arguments();
    // Starts after the program name and stops one short of the end, because an option needs a
    // value behind it: --run-test as the last argument is ignored. When --run-test is given twice,
    // the later value counts.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--open-url") {
            if (Ref<OBURL> url = OBURL::URLWithString(args[i + 1]))
                options.set(std::string(UXApplicationLaunchOptionsURLKey), OBValue(url));
        } else if (args[i] == "--run-test") {
            test = args[i + 1];
        }
    }
    app->launchWithOptions(std::move(options));
    // Follows the launch, so that a shell request reaches a delegate that has already been told
    // the launch is finished.
    app->startObservingShellRequests();
    if (!test.empty()) app->runTestFromCommandLine(test);
    while (!app->isTerminated()) OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBDate::distantFuture());
    int status = app->exitStatus();
    // Work that asks for the shared application from here on gets null, although the object itself
    // lives until this function returns.
    UXApplication::setShared(nullptr);
    // Background work still under way (a cover drawn, a page laid out) ends before the libraries' exit
    // handlers free what it uses; work that does not end soon is left to the exit.
    obDispatchWaitForWorkers(kWorkersAtExitSeconds);
    return status;
}

// Makes the class known to the runtime by selector. The dispatched entries name the impl_ methods
// behind the sending methods above; naming a sending method there would make it send the same
// message to itself without end. The texts have to match the ones those methods pass to obSel
// letter for letter.
void UXApplication::obRegister(OBRegistry& r) {
    r.def<UXApplication, UXResponder>("UXApplication")
        .function("updateWhitePointAdaptivityStyle", &updateWhitePointAdaptivityStyleFromRuntime)
        .classMethod("sharedApplication", &UXApplication::sharedApplication)
        .classMethod("isRunningInStoreDemoMode", &UXApplication::isRunningInStoreDemoMode)
        .exposed("userInterfaceLayoutDirection", &UXApplication::userInterfaceLayoutDirection)
        .exposed("delegate", &UXApplication::delegateObject)
        .exposed("statusBarControllingWindow", &UXApplication::statusBarControllingWindow)
        .exposed("setDelegate:", &UXApplication::setDelegate)
        .exposed("applicationState", &UXApplication::applicationState)
        .exposed("windows", &UXApplication::windows)
        .exposed("keyWindow", &UXApplication::keyWindow)
        .exposed("sendAction:to:from:forEvent:", &UXApplication::sendAction_to_from_forEvent)
        .exposed("setStatusBarHidden:", &UXApplication::setStatusBarHidden)
        .exposed("statusBarStyle", &UXApplication::statusBarStyle)
        .exposed("setStatusBarStyle:", &UXApplication::setStatusBarStyle)
        .exposed("statusBarFrame", &UXApplication::statusBarFrame)
        .exposed("statusBarOrientation", &UXApplication::statusBarOrientation)
        .exposed("statusBar", &UXApplication::statusBar)
        .exposed("isIdleTimerDisabled", &UXApplication::isIdleTimerDisabled)
        .exposed("networkActivityIndicatorVisible", &UXApplication::isNetworkActivityIndicatorVisible)
        .exposed("setNetworkActivityIndicatorVisible:", &UXApplication::setNetworkActivityIndicatorVisible)
        .exposed("setIdleTimerDisabled:", &UXApplication::setIdleTimerDisabled)
        .exposed("canOpenURL:", &UXApplication::canOpenURL)
        .exposed("openURL:options:completionHandler:", &UXApplication::openURL_options_completionHandler)
        .exposed("beginBackgroundTaskWithExpirationHandler:", &UXApplication::beginBackgroundTaskWithExpirationHandler)
        .exposed("beginBackgroundTaskWithName:expirationHandler:",
                 &UXApplication::beginBackgroundTaskWithName_expirationHandler)
        .exposed("endBackgroundTask:", &UXApplication::endBackgroundTask)
        .exposed("backgroundTimeRemaining", &UXApplication::backgroundTimeRemaining)
        .exposed("setShortcutItems:", &UXApplication::setShortcutItems)
        .exposed("shortcutItems", &UXApplication::shortcutItems)
        .exposed("registerForRemoteNotifications", &UXApplication::registerForRemoteNotifications)
        .exposed("isRegisteredForRemoteNotifications", &UXApplication::isRegisteredForRemoteNotifications)
        .exposed("isRunningTest:", &UXApplication::isRunningTest)
        .exposed("startedTest:", &UXApplication::startedTest)
        .exposed("finishedTest:", &UXApplication::finishedTest)
        .exposed("failedTest:withFailure:", &UXApplication::failedTest_withFailure)
        .dispatched("sendEvent:", &UXApplication::impl_sendEvent)
        .dispatched("isStatusBarHidden", &UXApplication::impl_isStatusBarHidden)
        .dispatched("setStatusBarHidden:withAnimation:", &UXApplication::impl_setStatusBarHidden)
        .dispatched("setStatusBarStyle:animated:", &UXApplication::impl_setStatusBarStyle)
        .dispatched("prepareForDefaultImageSnapshotForScreen:", &UXApplication::impl_prepareForDefaultImageSnapshot)
        .dispatched("runTest:options:", &UXApplication::impl_runTest)
        .dispatched("namesOfTests", &UXApplication::impl_namesOfTests)
        .dispatched("isSettledForTests", &UXApplication::impl_isSettledForTests)
        .dispatched("nextResponder", &UXApplication::impl_nextResponder)
        .dispatched("_accessibilityMainWindow", &UXApplication::impl_accessibilityMainWindow)
        .dispatched("_accessibilitySetUpQuickSpeak", &UXApplication::impl_accessibilitySetUpQuickSpeak)
        .dispatched("_accessibilitySpeakThisPreferredHighlightColor", &UXApplication::impl_accessibilitySpeakThisPreferredColor)
        .dispatched("_accessibilitySpeakThisPreferredUnderlineColor", &UXApplication::impl_accessibilitySpeakThisPreferredColor);
    // The delegate's methods are all optional, which is why tellDelegate asks for the selector
    // before it calls. A method added to the delegate needs its selector here in the same spelling
    // as in the tellDelegate call.
    r.protocol("UXApplicationDelegate")
        .optional<bool(UXApplication*, const OBDictionary&)>("application:willFinishLaunchingWithOptions:")
        .optional<bool(UXApplication*, const OBDictionary&)>("application:didFinishLaunchingWithOptions:")
        .optional<void(UXApplication*)>("applicationDidBecomeActive:")
        .optional<void(UXApplication*)>("applicationWillResignActive:")
        .optional<void(UXApplication*)>("applicationDidEnterBackground:")
        .optional<void(UXApplication*)>("applicationWillEnterForeground:")
        .optional<void(UXApplication*)>("applicationWillTerminate:")
        .optional<void(UXApplication*)>("applicationDidReceiveMemoryWarning:")
        .optional<bool(UXApplication*, OBURL*, const OBDictionary&)>("application:openURL:options:")
        .optional<uint64_t(UXApplication*, UXWindow*)>("application:supportedInterfaceOrientationsForWindow:")
        .optional<bool(UXApplication*, const std::string&)>("application:willContinueUserActivityWithType:")
        .optional<bool(UXApplication*, UXUserActivity*, std::function<void(const OBArray&)>)>(
            "application:continueUserActivity:restorationHandler:")
        .optional<void(UXApplication*, UXApplicationShortcutItem*, std::function<void(bool)>)>(
            "application:performActionForShortcutItem:completionHandler:")
        .optional<void(UXApplication*, const OBDictionary&)>("application:didReceiveRemoteNotification:")
        .optional<void(UXApplication*, const OBData&)>("application:didRegisterForRemoteNotificationsWithDeviceToken:")
        .optional<void(UXApplication*, OBError*)>("application:didFailToRegisterForRemoteNotificationsWithError:")
        .optional<UXWindow*()>("window");
    r.protocol("UXTraitEnvironment")
        .required<Ref<UXTraitCollection>()>("traitCollection")
        .required<void(UXTraitCollection*)>("traitCollectionDidChange:");
}
