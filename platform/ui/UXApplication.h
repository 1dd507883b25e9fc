#pragma once
// The application object: one per process, made with its delegate by the
// application main from two class names. It runs the launch, the main run
// loop and the application's states with their notifications, sends events,
// keeps the status bar, the idle timer and the windows, opens URLs (its own
// schemes go to its delegate, the rest to the system's opener), hands out
// background tasks, takes the launch snapshot on the way to the background,
// and is the entry of the automated tests.
//
// Headless, the system's side comes through the deliver… operations: tests,
// the command line or a viewer call them as the system would.

#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXResponder.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class OBTimer;
class OBURL;
class UXApplicationShortcutItem;
class UXColor;
class UXImage;
class UXUserActivity;
class UXView;
class UXWindow;

inline constexpr std::string_view UXApplicationDidFinishLaunchingNotification = "UXApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view UXApplicationDidBecomeActiveNotification = "UXApplicationDidBecomeActiveNotification";
inline constexpr std::string_view UXApplicationWillResignActiveNotification = "UXApplicationWillResignActiveNotification";
inline constexpr std::string_view UXApplicationDidEnterBackgroundNotification = "UXApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view UXApplicationWillEnterForegroundNotification = "UXApplicationWillEnterForegroundNotification";
inline constexpr std::string_view UXApplicationWillTerminateNotification = "UXApplicationWillTerminateNotification";
inline constexpr std::string_view UXApplicationDidReceiveMemoryWarningNotification =
    "UXApplicationDidReceiveMemoryWarningNotification";
inline constexpr std::string_view UXApplicationWillChangeStatusBarFrameNotification =
    "UXApplicationWillChangeStatusBarFrameNotification";
inline constexpr std::string_view UXApplicationDidChangeStatusBarFrameNotification =
    "UXApplicationDidChangeStatusBarFrameNotification";
inline constexpr std::string_view UXApplicationWillChangeStatusBarOrientationNotification =
    "UXApplicationWillChangeStatusBarOrientationNotification";
inline constexpr std::string_view UXApplicationDidChangeStatusBarOrientationNotification =
    "UXApplicationDidChangeStatusBarOrientationNotification";
inline constexpr std::string_view UXApplicationStatusBarFrameUserInfoKey = "UXApplicationStatusBarFrameUserInfoKey";
inline constexpr std::string_view UXApplicationStatusBarOrientationUserInfoKey =
    "UXApplicationStatusBarOrientationUserInfoKey";

inline constexpr std::string_view UXApplicationLaunchOptionsURLKey = "UXApplicationLaunchOptionsURLKey";
inline constexpr std::string_view UXApplicationLaunchOptionsSourceApplicationKey =
    "UXApplicationLaunchOptionsSourceApplicationKey";
inline constexpr std::string_view UXApplicationOpenURLOptionsSourceApplicationKey =
    "UXApplicationOpenURLOptionsSourceApplicationKey";
inline constexpr std::string_view UXApplicationOpenURLOptionsAnnotationKey = "UXApplicationOpenURLOptionsAnnotationKey";
inline constexpr std::string_view UXApplicationOpenURLOptionsOpenInPlaceKey = "UXApplicationOpenURLOptionsOpenInPlaceKey";

// The Info.plist keys naming the application's own URL schemes.
inline constexpr std::string_view UXBundleURLTypesKey = "OBBundleURLTypes";
inline constexpr std::string_view UXBundleURLSchemesKey = "OBBundleURLSchemes";

enum UXApplicationState : int64_t {
    UXApplicationStateActive = 0,
    UXApplicationStateInactive = 1,
    UXApplicationStateBackground = 2,
};

enum UXStatusBarAnimation : int64_t {
    UXStatusBarAnimationNone = 0,
    UXStatusBarAnimationFade = 1,
    UXStatusBarAnimationSlide = 2,
};

using UXBackgroundTaskIdentifier = OBBackgroundTaskIdentifier;
inline constexpr UXBackgroundTaskIdentifier UXBackgroundTaskInvalid = OBBackgroundTaskInvalid;

// One report of the automated test entry.
struct UXApplicationTestReport {
    enum Kind { Started, Finished, Failed } kind;
    std::string name;
    std::string failure;
};

class UXApplication : public UXResponder {
public:
    // Null until the application main made one.
    static UXApplication* sharedApplication();
    static Ref<UXApplication> make();
    ~UXApplication() override;

    UXApplicationDelegate* delegate() const;
    OBObject* delegateObject() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    UXApplicationState applicationState() const noexcept { return _state; }
    bool isLaunched() const noexcept { return _launched; }
    const OBDictionary& launchOptions() const noexcept { return _launchOptions; }

    std::vector<Ref<UXWindow>> windows() const;
    UXWindow* keyWindow() const;
    // "statusBarControllingWindow": the window whose root view controller decides the status bar, the key window.
    UXWindow* statusBarControllingWindow() const { return keyWindow(); }

    // --- Events ----------------------------------------------------------------------
    // Dispatched: touches go to the windows of their touches; every event lights the screen and
    // starts the idle time again.
    void sendEvent(UXEvent* event);
    // The target, or the first responder along the chain from the key window's first
    // responder that performs the action; false when none.
    bool sendAction_to_from_forEvent(OBSel action, OBObject* target, OBObject* sender, UXEvent* event);
    double lastEventTime() const noexcept { return _lastEventTime; }

    // --- Status bar --------------------------------------------------------------------
    // Dispatched.
    bool isStatusBarHidden();
    void setStatusBarHidden(bool hidden) { setStatusBarHidden_withAnimation(hidden, UXStatusBarAnimationNone); }
    // Dispatched.
    void setStatusBarHidden_withAnimation(bool hidden, UXStatusBarAnimation animation);
    UXStatusBarStyle statusBarStyle() const noexcept { return _statusBarStyle; }
    void setStatusBarStyle(UXStatusBarStyle style) { setStatusBarStyle_animated(style, false); }
    // Dispatched.
    void setStatusBarStyle_animated(UXStatusBarStyle style, bool animated);
    // In screen coordinates; zero while hidden or where the device hides it.
    GFRect statusBarFrame();
    UXInterfaceOrientation statusBarOrientation() const { return UXScreen::mainScreen()->interfaceOrientation(); }
    // The status bar's view (outside any window): its frame follows the status bar's and
    // may be observed as "frame"; its layer takes filters.
    UXView* statusBar() const;
    // The system's double-height bar (a call, a recording): 0 for none.
    void deliverStatusBarHeightOverride(GFFloat height);
    // A tap on the status bar: the key window's scroll view that scrolls to top does so.
    bool deliverStatusBarTap();
    // Applies the key window's root controller's status-bar preferences.
    void updateStatusBarAppearance();

    // The status bar's network-activity indicator (observable as "networkActivityIndicatorVisible").
    bool isNetworkActivityIndicatorVisible() const noexcept { return _networkActivityIndicatorVisible; }
    void setNetworkActivityIndicatorVisible(bool visible);

    // --- Idle timer --------------------------------------------------------------------
    bool isIdleTimerDisabled() const noexcept { return _idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled);
    // After this long without events an active application's screen dims.
    static constexpr double idleTimeout = 60;

    // --- URLs ----------------------------------------------------------------------------
    bool canOpenURL(OBURL* url);
    // Its own schemes go to its delegate on the main queue's next turn; others to the system's
    // opener. The completion hears whether the URL was opened.
    void openURL_options_completionHandler(OBURL* url, const OBDictionary& options,
                                           std::function<void(bool)> completion);
    // The schemes of the main bundle's URL types, lower-cased.
    std::set<std::string> ownURLSchemes() const;

    // --- Background tasks -------------------------------------------------------------------
    UXBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    UXBackgroundTaskIdentifier beginBackgroundTaskWithName_expirationHandler(std::string name,
                                                                            std::function<void()> handler);
    void endBackgroundTask(UXBackgroundTaskIdentifier identifier);
    double backgroundTimeRemaining() const;

    // --- Shortcuts and push -------------------------------------------------------------------
    // Replaces every dynamic shortcut; kept outside the process for the home screen.
    void setShortcutItems(std::vector<Ref<UXApplicationShortcutItem>> items);
    const std::vector<Ref<UXApplicationShortcutItem>>& shortcutItems() const noexcept { return _shortcutItems; }
    // On the main queue's next turn the delegate hears the app's device token (the same on every
    // registration), or a failure while push is off.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const noexcept { return _registeredForRemoteNotifications; }
    // Failure of a registration while push is off.
    static constexpr std::string_view remoteNotificationErrorDomain = "UXRemoteNotificationErrorDomain";
    static constexpr int64_t remoteNotificationsDisabledError = 3010;

    // --- Snapshots, tests, orientations -------------------------------------------------------
    // Dispatched: lays the windows out; the application calls it before it takes the snapshot.
    void prepareForDefaultImageSnapshotForScreen(UXScreen* screen);
    // The visible windows as the screen shows them, at its scale.
    Ref<UXImage> screenImage();
    // The snapshot taken on the way to the background, and where it was written
    // ("Library/Caches/Snapshots/<identifier>/Default-<Portrait|Landscape>@<scale>x.png").
    const Ref<UXImage>& launchSnapshot() const noexcept { return _launchSnapshot; }
    const std::string& launchSnapshotPath() const noexcept { return _launchSnapshotPath; }
    // Dispatched: the test entry; the platform knows no tests and answers NO. A call notes the
    // moment of the request (unless a run of the command line is under way), from which the
    // reports' times count.
    bool runTest_options(const std::string& name, const OBDictionary& options);
    // Dispatched: the names runTest:options: takes, shown to whoever asks for one it does not; the
    // platform knows none.
    std::vector<std::string> namesOfTests();
    bool isRunningTest(const std::string& name) const;
    // Each report is kept, logged and printed on standard output at once as one JSON line:
    // {"report": "started"|"finished"|"failed", "name", "failure" (empty but on "failed"),
    //  "time" (seconds since the run was requested)}.
    void startedTest(const std::string& name);
    void finishedTest(const std::string& name);
    void failedTest_withFailure(const std::string& name, const std::string& failure);
    const std::vector<UXApplicationTestReport>& testReports() const noexcept { return _testReports; }
    // Dispatched: whether the launch has settled enough for a test to start: launched, with a
    // visible key window that shows its root view controller's view. Applications add their own.
    bool isSettledForTests();
    // The run the command line asks for: once the launch's queued work has run and the application
    // is settled, sends runTest:options:; then ends the application with 0 after the test's
    // "finished", 1 after its "failed" or when neither came within testRunLimit seconds of the
    // request, 2 when runTest:options: answers NO (the message on standard error lists namesOfTests).
    void runTestFromCommandLine(const std::string& name);
    static constexpr double testRunLimit = 180;
    // The delegate's answer, else every orientation.
    uint64_t supportedInterfaceOrientationsForWindow(UXWindow* window);
    // Whether the device runs the retail store demo.
    static bool isRunningInStoreDemoMode();

    // --- Layout direction -----------------------------------------------------------------------
    // Left to right (0) or right to left (1): the device's setting, the global domain's
    // "UXUserInterfaceLayoutDirection" ("leftToRight" or "rightToLeft", or 0 or 1), when it gives one;
    // else the writing direction of the app's preferred localisation (the first of the main bundle's
    // preferred localisations it has a folder for, else the first of them). Windows' trait collections
    // take the same direction.
    UXUserInterfaceLayoutDirection userInterfaceLayoutDirection() const { return preferredLayoutDirection(); }
    static UXUserInterfaceLayoutDirection preferredLayoutDirection();
    // While one lives on a thread (a subtree's traits brought up to date, a layout pass, a window's picture),
    // the thread's asks answer what its first ask found, unless this process writes a settings domain
    // meanwhile: each view asks, and none of them looks for another program's change halfway through.
    class LayoutDirectionHold {
    public:
        LayoutDirectionHold();
        ~LayoutDirectionHold();
        LayoutDirectionHold(const LayoutDirectionHold&) = delete;
        LayoutDirectionHold& operator=(const LayoutDirectionHold&) = delete;
    };

    // --- The system's side ----------------------------------------------------------------------
    // The launch: will/did finish launching, the launch URL, then active. The application launched
    // first becomes the shared one when the application main made none.
    void launchWithOptions(OBDictionary options);
    // Whether the delegate opened it.
    bool deliverOpenURL(OBURL* url, const OBDictionary& options);
    void deliverResignActive();
    void deliverBecomeActive();
    // From active, resigns first; then the background (and the snapshot).
    void deliverEnterBackground();
    // Back to inactive, then active.
    void deliverEnterForeground();
    void deliverMemoryWarning();
    // An activity handed back: the delegate is asked whether it will continue its type, then
    // given it; whether the delegate took it.
    bool deliverContinueUserActivity(UXUserActivity* activity);
    // A shortcut chosen on the home screen; the completion hears the delegate's answer (NO when
    // the delegate does not take shortcuts).
    void deliverShortcutItem(UXApplicationShortcutItem* item, std::function<void(bool)> completion = nullptr);
    void deliverRemoteNotification(const OBDictionary& userInfo);
    // Listens on the notification hub for the shell's requests (vyn-activityctl continue and
    // shortcut) and delivers those already waiting; the application main does this at launch.
    void startObservingShellRequests();
    // Delivers the waiting requests of the shell, oldest first.
    void deliverShellRequests();
    // The device turned: the interface follows when the key window's root allows it. The
    // device's orientation is kept either way (attemptRotationToDeviceOrientation asks again).
    void deliverDeviceOrientation(UXInterfaceOrientation orientation);
    // Where the device last pointed (the device's, so one for the process); the screen's until told.
    static UXInterfaceOrientation deviceOrientation();
    // Tells the delegate and ends the main run loop; the application main then returns status.
    void terminateWithStatus(int status);
    bool isTerminated() const noexcept { return _terminated; }
    int exitStatus() const noexcept { return _exitStatus; }

    // Dispatched, for the accessibility layer: the key window, else the frontmost visible one.
    UXWindow* _accessibilityMainWindow();
    // Dispatched, sent when speak selection turns on (or is on at launch): quick speak is made ready. An
    // application may prepare its own support after this one's.
    void _accessibilitySetUpQuickSpeak();
    bool isQuickSpeakSetUp() const noexcept { return _quickSpeakSetUp; }
    // Dispatched: the colours quick speak marks the spoken words with; none for the platform's default.
    Ref<UXColor> _accessibilitySpeakThisPreferredHighlightColor();
    Ref<UXColor> _accessibilitySpeakThisPreferredUnderlineColor();

    UXWindow* responderWindow() const override;
    static void obRegister(OBRegistry&);

protected:
    UXApplication();

private:
    friend int UXApplicationMain(int, char**, std::string_view, std::string_view);
    static void setShared(UXApplication* app);

    void impl_sendEvent(UXEvent* event);
    bool impl_isStatusBarHidden() { return _statusBarHidden; }
    void impl_setStatusBarHidden(bool hidden, UXStatusBarAnimation animation);
    void impl_setStatusBarStyle(UXStatusBarStyle style, bool animated);
    void impl_prepareForDefaultImageSnapshot(UXScreen* screen);
    bool impl_runTest(const std::string&, const OBDictionary&) { return false; }
    std::vector<std::string> impl_namesOfTests() { return {}; }
    bool impl_isSettledForTests();
    UXResponder* impl_nextResponder();
    UXWindow* impl_accessibilityMainWindow();
    void impl_accessibilitySetUpQuickSpeak() { _quickSpeakSetUp = true; }
    Ref<UXColor> impl_accessibilitySpeakThisPreferredColor();

    void becomeActive();
    void post(std::string_view name);
    void statusBarChanged();
    void restartIdleTimer();
    void takeLaunchSnapshot();
    void deliverShellRequest(const OBDictionary& request);
    void report(UXApplicationTestReport entry);
    void startCommandLineTestWhenSettled(uint64_t run);
    void endCommandLineTest(int status);
    template <class F>
    void tellDelegate(std::string_view selector, F&& call);

    OBWeakDelegate<UXApplicationDelegate> _delegate;
    UXApplicationState _state = UXApplicationStateInactive;
    bool _launched = false;
    bool _quickSpeakSetUp = false;
    bool _terminated = false;
    int _exitStatus = 0;
    OBDictionary _launchOptions;
    double _lastEventTime = 0;
    bool _statusBarHidden = false;
    UXStatusBarStyle _statusBarStyle = UXStatusBarStyleDefault;
    GFFloat _statusBarHeightOverride = 0;
    mutable Ref<UXView> _statusBar;
    GFRect _lastStatusBarFrame{};
    bool _idleTimerDisabled = false;
    bool _networkActivityIndicatorVisible = false;
    Ref<OBTimer> _idleTimer;
    Ref<UXImage> _launchSnapshot;
    std::string _launchSnapshotPath;
    std::set<std::string> _runningTests;
    std::vector<UXApplicationTestReport> _testReports;
    double _testRequestTime;
    // The run of the command line: its test's name while it goes, and a number that retires its waits.
    std::string _commandLineTest;
    uint64_t _commandLineRun = 0;
    Ref<OBObject> _screenObserver;
    std::vector<Ref<UXApplicationShortcutItem>> _shortcutItems;
    bool _registeredForRemoteNotifications = false;
    int _shellRequestToken = -1;
};

// The application main: makes the application of the first class (UXApplication when the
// name is empty) and the delegate of the second through the runtime, runs the launch and
// then the main run loop until the application terminates, and answers its exit status.
// Arguments: "--open-url URL" launches with a URL, "--run-test NAME" runs a test once the
// launch settled (runTestFromCommandLine). An unknown class name is reported and answers 1.
int UXApplicationMain(int argc, char** argv, std::string_view principalClassName, std::string_view delegateClassName);
