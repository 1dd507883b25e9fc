/*
 * Drives the application object through launch, state changes, URLs, the status bar, test runs,
 * background tasks, shell requests and layout direction, with manual time in place of waiting. Two
 * recording delegates write what they are told into one shared journal, and the tests compare that
 * journal with the expected order of messages. The fixture first installs a temporary main bundle
 * and an in-process notification hub, since the application reads its identifier and URL schemes
 * from that bundle. Work queued on the main queue runs when a test pumps it, so checks made before
 * and after a drain show what is immediate and what is deferred.
 */
#include "platform/ui/UXApplication.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/core/OBError.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXShellStore.h"
#include "platform/ui/UXUserActivity.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXURLOpener.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One list for the whole process, filled by both delegates. SetUp empties it, so a test sees its
// own entries alone.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// An application class of its own, as the app has: it keeps the status bar showing while a
// count is up, the way the media-core application does around a toolbar's layout.
class TApp : public UXApplication {
public:
    static Ref<TApp> make() { return adopt(new TApp()); }
    int keepStatusBar = 0;
    // Answers for the base class while keepStatusBar is nonzero. Otherwise obSendSuper asks
    // UXApplication's own implementation; an ordinary send would arrive at this override again.
    bool impl_isStatusBarHidden() {
        if (keepStatusBar) return false;
        return obSendSuper<bool>(this, obClassOf<UXApplication>(), obSel("isStatusBarHidden"));
    }
    // The tests it knows: "openBook" ends on the next turn, "slowBook" takes 2.5 s, "brokenBook" fails
    // after 1 s, "silentBook" never reports.
    int runTestCalls = 0;
    // The return value says whether the name is known, not how the test went; the outcome comes
    // later through startedTest, finishedTest or failedTest_withFailure. The call is counted
    // before the name is looked at, so an unknown name counts too.
    bool impl_runTest(const std::string& name, const OBDictionary&) {
        ++runTestCalls;
        // The queued blocks hold this reference, so the application is still there when they run,
        // up to 2.5 s later.
        Ref<TApp> self(this);
        if (name == "openBook") {
            startedTest(name);
            // Finishing waits for the next turn of the main queue, which leaves a moment in which
            // the test can be seen running.
            obDispatchAsync(obDispatchGetMainQueue(), [self, name] { self->finishedTest(name); });
        } else if (name == "slowBook") {
            obDispatchAfterSeconds(0.5, obDispatchGetMainQueue(), [self, name] { self->startedTest(name); });
            obDispatchAfterSeconds(2.5, obDispatchGetMainQueue(), [self, name] { self->finishedTest(name); });
        } else if (name == "brokenBook") {
            // Start and failure are reported in the same block, so both lines carry the time 1.
            obDispatchAfterSeconds(1, obDispatchGetMainQueue(), [self, name] {
                self->startedTest(name);
                self->failedTest_withFailure(name, "PPTOpenBookTest: time out");
            });
        } else if (name != "silentBook") {
            // "silentBook" does not come here: it falls through to the true below with nothing
            // queued, and so is accepted but never ends by itself.
            return false;
        }
        return true;
    }
};

// Writes down every message of the application, and walks it through its states.
class TAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    // Owns the window made at launch; window() hands out a plain pointer to it.
    Ref<UXWindow> mainWindow;
    std::string snapshotPath;
    // Expects a launch URL among the options, since its text goes into the journal entry. Launch
    // this delegate with one.
    bool application_didFinishLaunchingWithOptions(UXApplication* app, const OBDictionary& options) override {
        journal().push_back("didFinishLaunching " + obClassNameOf(app) + " " +
                            options[UXApplicationLaunchOptionsURLKey].objectAs<OBURL>()->absoluteString());
        mainWindow = UXWindow::make();
        mainWindow->setBackgroundColor(UXColor::whiteColor());
        // Holds the application until the queued block below has run.
        Ref<UXApplication> keep(app);
        // Queued rather than called, so the launch completes and the application becomes active
        // before it is sent to the background. The block then opens a URL while in the background,
        // returns to the foreground and ends with status 3, which is what UXApplicationMain is
        // expected to return.
        obDispatchAsync(obDispatchGetMainQueue(), [keep] {
            keep->deliverEnterBackground();
            keep->deliverOpenURL(OBURL::URLWithString("tapp://note/2").get(), {});
            keep->deliverEnterForeground();
            keep->terminateWithStatus(3);
        });
        return true;
    }
    bool application_willFinishLaunchingWithOptions(UXApplication*, const OBDictionary&) override {
        journal().push_back("willFinishLaunching");
        return true;
    }
    bool application_openURL_options(UXApplication*, OBURL* url, const OBDictionary&) override {
        journal().push_back("openURL " + url->absoluteString());
        return url->host() == "book";
    }
    void applicationDidBecomeActive(UXApplication*) override { journal().push_back("didBecomeActive"); }
    void applicationWillResignActive(UXApplication*) override { journal().push_back("willResignActive"); }
    void applicationDidEnterBackground(UXApplication*) override { journal().push_back("didEnterBackground"); }
    void applicationWillEnterForeground(UXApplication* app) override {
        snapshotPath = app->launchSnapshotPath();
        journal().push_back("willEnterForeground");
    }
    void applicationWillTerminate(UXApplication*) override { journal().push_back("willTerminate"); }
    UXWindow* window() override { return mainWindow.get(); }
};

// Hears what the shell hands back and what push answers.
class TShellDelegate : public OBObject, public UXApplicationDelegate {
public:
    // Answering true announces that the activity is wanted; the full activity follows in the next
    // message.
    bool application_willContinueUserActivityWithType(UXApplication*, const std::string& type) override {
        journal().push_back("willContinue " + type);
        return true;
    }
    bool application_continueUserActivity_restorationHandler(UXApplication*, UXUserActivity* activity,
                                                             std::function<void(const OBArray&)>) override {
        // Title, asset identifier and the attribute set's title go into one entry, with "-" for an
        // activity without a set. The activity titled Dracula for asset B2 gives "continue Dracula
        // B2 Dracula".
        journal().push_back("continue " + activity->title() + " " + activity->userInfo()["assetID"].string() + " " +
                            (activity->contentAttributeSet() ? activity->contentAttributeSet()->title() : "-"));
        return true;
    }
    void application_performActionForShortcutItem_completionHandler(UXApplication*, UXApplicationShortcutItem* item,
                                                                   std::function<void(bool)> done) override {
        // Joins fields that the request itself does not carry, such as the subtitle and user info,
        // so the entry proves that the complete item was found again. An item without an icon
        // shows "-".
        journal().push_back("shortcut " + item->type() + " " + item->localizedSubtitle() + " " +
                            item->userInfo()["assetID"].string() + " " + (item->icon() ? item->icon()->templateImageName() : "-"));
        done(true);
    }
    void application_didReceiveRemoteNotification(UXApplication*, const OBDictionary& info) override {
        journal().push_back("remote " + info["aps"].string());
    }
    void application_didRegisterForRemoteNotificationsWithDeviceToken(UXApplication*, const OBData& token) override {
        // Hexadecimal text has two characters for a byte, which the push test uses to check the
        // token's length.
        journal().push_back("token " + token.hexadecimalString());
    }
    void application_didFailToRegisterForRemoteNotificationsWithError(UXApplication*, OBError* error) override {
        journal().push_back("failed " + std::to_string(error->code()));
    }
};

// SetUp calls this before every test, but the classes may be registered just once in a process.
// The static's initializer runs on the first call and later calls do nothing.
void registerTestClasses() {
    static bool once = [] {
        // Registered as dispatched, so a message sent to a TApp reaches these implementations
        // instead of the ones of UXApplication.
        OBRegistry::shared()
            .def<TApp, UXApplication>("TApp")
            .dispatched("isStatusBarHidden", &TApp::impl_isStatusBarHidden)
            .dispatched("runTest:options:", &TApp::impl_runTest);
        // The application sends a delegate the messages registered for its class, so an override
        // without a line here would not be heard. The class name is also what UXApplicationMain
        // looks up.
        OBRegistry::shared()
            .def<TAppDelegate, OBObject>("TAppDelegate")
            .adopts("UXApplicationDelegate")
            .exposed("application:willFinishLaunchingWithOptions:", &TAppDelegate::application_willFinishLaunchingWithOptions)
            .exposed("application:didFinishLaunchingWithOptions:", &TAppDelegate::application_didFinishLaunchingWithOptions)
            .exposed("application:openURL:options:", &TAppDelegate::application_openURL_options)
            .exposed("applicationDidBecomeActive:", &TAppDelegate::applicationDidBecomeActive)
            .exposed("applicationWillResignActive:", &TAppDelegate::applicationWillResignActive)
            .exposed("applicationDidEnterBackground:", &TAppDelegate::applicationDidEnterBackground)
            .exposed("applicationWillEnterForeground:", &TAppDelegate::applicationWillEnterForeground)
            .exposed("applicationWillTerminate:", &TAppDelegate::applicationWillTerminate)
            .exposed("window", &TAppDelegate::window);
        // No launch or state messages are registered for this class, so entering the background,
        // for example, adds nothing to the journal of a shell test.
        OBRegistry::shared()
            .def<TShellDelegate, OBObject>("TShellDelegate")
            .adopts("UXApplicationDelegate")
            .exposed("application:willContinueUserActivityWithType:",
                     &TShellDelegate::application_willContinueUserActivityWithType)
            .exposed("application:continueUserActivity:restorationHandler:",
                     &TShellDelegate::application_continueUserActivity_restorationHandler)
            .exposed("application:performActionForShortcutItem:completionHandler:",
                     &TShellDelegate::application_performActionForShortcutItem_completionHandler)
            .exposed("application:didReceiveRemoteNotification:", &TShellDelegate::application_didReceiveRemoteNotification)
            .exposed("application:didRegisterForRemoteNotificationsWithDeviceToken:",
                     &TShellDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken)
            .exposed("application:didFailToRegisterForRemoteNotificationsWithError:",
                     &TShellDelegate::application_didFailToRegisterForRemoteNotificationsWithError);
        return true;
    }();
    (void)once;
}

// Standard output of a span, given back to the terminal however the span ends.
class StdoutCapture {
public:
    // GoogleTest allows one capture of standard output at a time, so two of these objects must not
    // overlap.
    StdoutCapture() { testing::internal::CaptureStdout(); }
    // Ends the capture when a failed ASSERT leaves the test early; after an explicit take() it
    // does nothing.
    ~StdoutCapture() { take(); }
    std::string take() {
        // A capture can be collected once. Later calls, the destructor's among them, return an
        // empty string.
        if (_taken) return {};
        _taken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool _taken = false;
};

class UXApplicationTest : public UXToolkitTest {
protected:
    // The JSON lines a span printed on standard output.
    static std::vector<OBValue> reportLines(const std::string& output) {
        // Each line is parsed alone, and one that does not give a JSON dictionary is skipped, so
        // other output between the reports does no harm.
        std::vector<OBValue> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (OBValue row = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
                row.isDictionary())
                lines.push_back(row);
        return lines;
    }
    // An application that launched and shows a window with a root controller's view, as a settled one does.
    Ref<TApp> settledApp() {
        // Launching, a visible window and a root controller whose view is laid out are together
        // what a command-line run waits for. Leave one out and the run stays pending until its
        // time limit.
        Ref<TApp> app = TApp::make();
        app->launchWithOptions({});
        // Kept in the fixture, because a local reference would let go of the window when this
        // function returns.
        shownWindow = makeVisibleWindow({375, 812});
        shownWindow->setRootViewController(UXViewController::make().get());
        shownWindow->layoutIfNeeded();
        return app;
    }
    Ref<UXWindow> shownWindow;
    // Lets manual time run in small steps until the application ended (false after `limit` seconds).
    static bool runUntilTerminated(UXApplication* app, double limit = UXApplication::testRunLimit + 5) {
        // Counts manual time, not real time. The default limit reaches 5 s past testRunLimit, so a
        // run that is ended by the application's own bound is still seen to end. The small steps
        // stop the clock within 0.05 s of the end, which lets a caller measure how long the run
        // took.
        for (double spent = 0; !app->isTerminated() && spent < limit; spent += 0.05) OBTestPump::runFor(0.05);
        return app->isTerminated();
    }
    // The bundle is set up before any test body runs, as the application, the snapshot path and
    // the shell store all go by its identifier.
    void SetUp() override {
        registerTestClasses();
        journal().clear();
        // The application main listens on the hub; these tests keep it inside the process.
        PSNotifyCenter::setUsesInProcessHub(true);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        // A main bundle whose Info.plist claims the "tapp" scheme.
        std::string folder = root.path() + "/TApp.bundle";
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        // The scheme is written "TApp" while the tests open "tapp" and "TAPP" addresses, so
        // matching has to disregard case.
        OBValue info = OBValue::dictionary(
            {{"OBBundleIdentifier", "com.orivane.tapp"},
             {std::string(UXBundleURLTypesKey),
              OBValue::array({OBValue::dictionary({{std::string(UXBundleURLSchemesKey), OBValue::array({"TApp"})}})})}});
        OBPropertyListSerialization::writePropertyList_toFile_format_error(info, folder + "/Info.plist",
                                                                          OBPropertyListXMLFormat_v1_0, nullptr);
        // Saved before the next line replaces it, so that TearDown can put it back.
        previousBundle = OBBundle::mainBundle();
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        // The opener is shared by the process; without the reset, URLs opened by one test could
        // show up in the next one's list.
        UXURLOpener::shared()->reset();
    }
    // Puts back the process-wide settings that SetUp changed. The hub is switched back last, after
    // the base class has finished its own clean-up.
    void TearDown() override {
        OBBundle::setMainBundle(previousBundle);
        UXToolkitTest::TearDown();
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    Ref<OBBundle> previousBundle;
};

}  // namespace

// Runs the whole program path: main creates both objects from their class names, launches, runs
// the queue and returns once the delegate's queued block has terminated the application.
TEST_F(UXApplicationTest, MainMakesBothByNameAndDeliversTheLaunchURLAndStatesInOrder) {
    std::vector<std::string> notes;
    auto* center = OBNotificationCenter::defaultCenter();
    std::vector<Ref<OBObject>> tokens;
    for (std::string_view name : {UXApplicationDidFinishLaunchingNotification, UXApplicationDidBecomeActiveNotification,
                                  UXApplicationWillResignActiveNotification, UXApplicationDidEnterBackgroundNotification,
                                  UXApplicationWillEnterForegroundNotification, UXApplicationWillTerminateNotification})
        tokens.push_back(center->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [&](OBNotification* n) { notes.push_back(n->name()); }));

    const char* argv[] = {"tapp", "--open-url", "tapp://book/1"};
    int status = UXApplicationMain(3, const_cast<char**>(argv), "TApp", "TAppDelegate");
    // The observer blocks write to a local vector by reference, so they are removed before the
    // test can end.
    for (auto& t : tokens) center->removeObserver(t.get());

    EXPECT_EQ(status, 3);
    // The launch URL comes twice, in the launch options and as an open message, and the latter
    // precedes didBecomeActive. The second URL arrives while the application is in the background,
    // so it stands between didEnterBackground and willEnterForeground. Termination follows
    // didBecomeActive directly, with no resigning in between.
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "willFinishLaunching", "didFinishLaunching TApp tapp://book/1", "openURL tapp://book/1",
                             "didBecomeActive", "willResignActive", "didEnterBackground", "openURL tapp://note/2",
                             "willEnterForeground", "didBecomeActive", "willTerminate"}));
    // The notifications follow the same course as the delegate's messages, except that opening a
    // URL posts none of those observed. Becoming active is posted twice, once after the launch and
    // once after the return.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         std::string(UXApplicationDidFinishLaunchingNotification),
                         std::string(UXApplicationDidBecomeActiveNotification),
                         std::string(UXApplicationWillResignActiveNotification),
                         std::string(UXApplicationDidEnterBackgroundNotification),
                         std::string(UXApplicationWillEnterForegroundNotification),
                         std::string(UXApplicationDidBecomeActiveNotification),
                         std::string(UXApplicationWillTerminateNotification)}));
    // Main leaves no shared application behind, so a later test can make its own.
    EXPECT_EQ(UXApplication::sharedApplication(), nullptr);
}

TEST_F(UXApplicationTest, GoingToTheBackgroundWritesTheLaunchSnapshot) {
    Ref<TApp> app = TApp::make();
    // setDelegate is given a plain pointer; this local reference keeps the delegate alive for the
    // whole test.
    Ref<TAppDelegate> delegate = adopt(new TAppDelegate());
    app->setDelegate(delegate.get());
    Ref<UXWindow> window = makeVisibleWindow({375, 812});
    // A plain colour makes the picture easy to recognise in the written file.
    window->setBackgroundColor(UXColor::redColor());
    app->deliverEnterBackground();
    ASSERT_TRUE(app->launchSnapshot());
    // The path is searched for its tail, because the folder in front of it is the temporary root
    // of this test.
    EXPECT_NE(app->launchSnapshotPath().find("/Library/Caches/Snapshots/com.orivane.tapp/Default-Portrait@3x.png"),
              std::string::npos);
    Ref<UXImage> written = UXImage::imageWithContentsOfFile(app->launchSnapshotPath());
    ASSERT_TRUE(written);
    // The window is 375 points wide and the file is a 3x image: 375 * 3 = 1125 pixels. The pixel
    // checked next, (500, 1000), lies at about (167, 333) in points, well inside the window.
    EXPECT_EQ(written->gfImage()->width(), 1125u);
    EXPECT_TRUE(gfPixelNear(*written->gfImage(), 500, 1000, {255, 0, 0, 255}));
    EXPECT_EQ(app->applicationState(), UXApplicationStateBackground);
}

TEST_F(UXApplicationTest, UnknownClassNamesAreReported) {
    // Collects the assertion reports, so the test can count them: one for each failed start.
    OBAssertionCapture capture;
    const char* argv[] = {"tapp"};
    EXPECT_EQ(UXApplicationMain(1, const_cast<char**>(argv), "TNoSuchApp", ""), 1);
    EXPECT_EQ(UXApplicationMain(1, const_cast<char**>(argv), "", "TNoSuchDelegate"), 1);
    EXPECT_EQ(capture.reports().size(), 2u);
    // A failed start must not leave a half-made application as the shared one.
    EXPECT_FALSE(UXApplication::sharedApplication());
}

TEST_F(UXApplicationTest, OwnSchemesGoToTheDelegateAndOthersToTheSystem) {
    Ref<UXApplication> app = UXApplication::make();
    Ref<TAppDelegate> delegate = adopt(new TAppDelegate());
    app->setDelegate(delegate.get());
    std::vector<std::string> results;
    // Makes a completion handler that notes its label and answer. The label is copied into the
    // handler, while results is used by reference and must outlive the drain below.
    auto record = [&](std::string what) { return [&, what](bool ok) { results.push_back(what + (ok ? " YES" : " NO")); }; };
    app->openURL_options_completionHandler(OBURL::URLWithString("tapp://book/9").get(), {}, record("own"));
    app->openURL_options_completionHandler(OBURL::URLWithString("tapp://elsewhere").get(), {}, record("own, refused"));
    app->openURL_options_completionHandler(OBURL::URLWithString("https://example.org/a").get(), {}, record("web"));
    EXPECT_TRUE(journal().empty());  // own URLs arrive on the main queue's next turn
    OBTestPump::drain();
    EXPECT_EQ(journal(), (std::vector<std::string>{"openURL tapp://book/9", "openURL tapp://elsewhere"}));
    // The web address was requested last but answers first, since the two own URLs wait for the
    // main queue. Their YES and NO are the delegate's return values, passed on to the handlers.
    EXPECT_EQ(results, (std::vector<std::string>{"web YES", "own YES", "own, refused NO"}));
    // URLs of the app's own scheme never reach the system's opener.
    EXPECT_EQ(UXURLOpener::shared()->openedURLs(), std::vector<std::string>{"https://example.org/a"});
    UXURLOpener::shared()->setSchemeUnavailable("mailto", true);
    EXPECT_FALSE(app->canOpenURL(OBURL::URLWithString("mailto:someone@example.org").get()));
    EXPECT_TRUE(app->canOpenURL(OBURL::URLWithString("TAPP://x").get()));
}

TEST_F(UXApplicationTest, StatusBarFrameFollowsHidingTheOverrideAndTheHeightOverride) {
    Ref<TApp> app = TApp::make();
    app->launchWithOptions({});
    // Collects the new height at each announced change. The frame at the start is not among them,
    // so the first entry comes from hiding the bar.
    std::vector<GFRect> frames;
    auto token = obObserve(app->statusBar(), "frame", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& c) { frames.push_back(c["new"].structAs<GFRect>()); });
    EXPECT_TRUE(GFRectEqualToRect(app->statusBarFrame(), GFRectMake(0, 0, 375, 44)));
    app->setStatusBarHidden(true);
    EXPECT_TRUE(GFRectIsEmpty(app->statusBarFrame()));
    // A plain field, so setting it announces no change to the observer, though the frame asked for
    // next is already 44 high again.
    app->keepStatusBar = 1;  // the subclass's answer is the one the toolkit asks
    EXPECT_FALSE(app->isStatusBarHidden());
    EXPECT_EQ(app->statusBarFrame().size.height, 44);
    // Cleared before the bar is shown again, so the following 44 comes from the hidden flag and
    // not from the subclass.
    app->keepStatusBar = 0;
    app->setStatusBarHidden(false);
    app->deliverStatusBarHeightOverride(64);
    // Three announced changes: hiding gives 0, showing gives 44, the override gives 64.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].size.height, 0);
    EXPECT_EQ(frames[1].size.height, 44);
    EXPECT_EQ(frames[2].size.height, 64);
    app->terminateWithStatus(0);
}

TEST_F(UXApplicationTest, TestEntryReportsAndTheIdleTimerDimsTheScreen) {
    Ref<TApp> app = TApp::make();
    app->launchWithOptions({});
    // An unknown name is refused and leaves no report, which the count of three further down
    // relies on.
    EXPECT_FALSE(app->runTest_options("noSuchTest", {}));
    EXPECT_TRUE(app->runTest_options("openBook", {}));
    EXPECT_TRUE(app->isRunningTest("openBook"));
    OBTestPump::drain();
    EXPECT_FALSE(app->isRunningTest("openBook"));
    // Catches the log line that the failure below produces, so it can be checked.
    OBLogCapture quiet;
    app->failedTest_withFailure("other", "PPTOpenBookTest: timed out");
    EXPECT_TRUE(quiet.contains("test other failed: PPTOpenBookTest: timed out"));
    // The three are openBook started, openBook finished and "other" failed. The last one was never
    // started, yet its failure is recorded.
    ASSERT_EQ(app->testReports().size(), 3u);
    EXPECT_EQ(app->testReports()[1].kind, UXApplicationTestReport::Finished);
    EXPECT_EQ(app->testReports()[2].failure, "PPTOpenBookTest: timed out");

    // Events keep the screen lit; a minute without them dims it, unless the timer is off.
    Ref<UXWindow> window = makeVisibleWindow({375, 812});
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    OBTestPump::runFor(50);
    driver->tap({10, 10});
    EXPECT_DOUBLE_EQ(app->lastEventTime(), 1050.05);
    // Idle time counts from the last event, not from the launch. About 100 s have passed since the
    // launch but 50 since the tap, so the screen is still lit; 20 s more make 70 and it dims.
    OBTestPump::runFor(50);
    EXPECT_FALSE(UXScreen::mainScreen()->isDimmed());
    OBTestPump::runFor(20);
    EXPECT_TRUE(UXScreen::mainScreen()->isDimmed());
    driver->tap({10, 10});
    EXPECT_FALSE(UXScreen::mainScreen()->isDimmed());
    app->setIdleTimerDisabled(true);
    // Twice the usual minute passes without an event, and the screen stays lit because the timer
    // is off.
    OBTestPump::runFor(120);
    EXPECT_FALSE(UXScreen::mainScreen()->isDimmed());
    app->terminateWithStatus(0);
}

TEST_F(UXApplicationTest, EachReportIsAJSONLineTimedFromTheRequest) {
    // Settling comes before the capture, so what is captured starts with the requests below.
    Ref<TApp> app = settledApp();
    StdoutCapture output;
    OBTestPump::runFor(4);  // time passes before the request: the times count from it
    EXPECT_TRUE(app->runTest_options("slowBook", {}));
    OBTestPump::runFor(3);
    EXPECT_TRUE(app->runTest_options("brokenBook", {}));
    OBTestPump::runFor(2);
    // Taking the output also ends the capture, so messages of the checks that follow go to the
    // terminal.
    const std::vector<OBValue> lines = reportLines(output.take());
    struct Expected {
        const char *report, *name, *failure;
        double time;
    };
    // The clock starts afresh with each request: brokenBook is asked for 3 s after slowBook and
    // still reports 1, not 4.
    const Expected expected[] = {{"started", "slowBook", "", 0.5},
                                 {"finished", "slowBook", "", 2.5},
                                 {"started", "brokenBook", "", 1},
                                 {"failed", "brokenBook", "PPTOpenBookTest: time out", 1}};
    // Stops here on a wrong count, as the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["report"].stringValue(), expected[i].report) << i;
        EXPECT_EQ(lines[i]["name"].stringValue(), expected[i].name) << i;
        EXPECT_EQ(lines[i]["failure"].stringValue(), expected[i].failure) << i;
        // Checked apart from the value, so a time of another type is reported as such. The
        // tolerance below allows for rounding in the sums of time steps.
        ASSERT_TRUE(lines[i]["time"].isNumber()) << i;
        EXPECT_NEAR(lines[i]["time"].doubleValue(), expected[i].time, 1e-6) << i;
    }
    EXPECT_FALSE(app->isTerminated()) << "a request of the app's own ends nothing";
    app->terminateWithStatus(0);
}

TEST_F(UXApplicationTest, ARunOfTheCommandLineEndsWithTheTestsOutcome) {
    // One row for each way a run can end, with the exit status, the last report and the time it
    // should take.
    struct Case {
        const char* name;
        int status;
        const char* last;  // the last line's report, none for a name nobody takes
        double seconds;    // how long the run took
    };
    // Status 0 means the test finished, 1 that it failed or gave no result in time, and 2 that
    // nobody knew its name. The silent test is turned into a failure when testRunLimit is reached.
    const Case cases[] = {{"openBook", 0, "finished", 0},
                          {"slowBook", 0, "finished", 2.5},
                          {"brokenBook", 1, "failed", 1},
                          {"noSuchTest", 2, nullptr, 0},
                          {"silentBook", 1, "failed", UXApplication::testRunLimit}};
    for (const Case& c : cases) {
        // A fresh application for each row, since the one before has terminated and its exit
        // status is set.
        Ref<TApp> app = settledApp();
        // Made anew in each pass; the previous one has ended with its scope, so the captures do
        // not overlap.
        StdoutCapture output;
        const double start = OBClock::shared().now();
        app->runTestFromCommandLine(c.name);
        ASSERT_TRUE(runUntilTerminated(app.get())) << c.name;
        const std::vector<OBValue> lines = reportLines(output.take());
        EXPECT_EQ(app->exitStatus(), c.status) << c.name;
        EXPECT_EQ(app->runTestCalls, 1) << c.name;
        // The 0.2 s leave room for the 0.05 s steps in which time advances and for the wait until
        // the application counts as settled.
        EXPECT_NEAR(OBClock::shared().now() - start, c.seconds, 0.2) << c.name;
        // A name nobody takes ends the run without printing a report, so there is no last line to
        // compare.
        if (!c.last) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        // The last line is the one that matters, as a start may be reported before it: openBook
        // prints "started" and then "finished".
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back()["report"].stringValue(), c.last) << c.name;
        EXPECT_EQ(lines.back()["name"].stringValue(), c.name);
    }
}

TEST_F(UXApplicationTest, ARunOfTheCommandLineWaitsForTheLaunchToSettleAndIsBounded) {
    // Launched, but nothing shows yet: the request waits.
    Ref<TApp> app = TApp::make();
    app->launchWithOptions({});
    StdoutCapture output;
    // The request is accepted at once but sent later; runTestCalls shows when it really reaches
    // the application.
    app->runTestFromCommandLine("openBook");
    OBTestPump::runFor(1);
    EXPECT_EQ(app->runTestCalls, 0);
    Ref<UXWindow> window = makeVisibleWindow({375, 812});
    OBTestPump::runFor(1);
    EXPECT_EQ(app->runTestCalls, 0) << "a window without its root controller's view is not settled";
    // The last condition is met here, so the waiting request goes out, exactly once.
    window->setRootViewController(UXViewController::make().get());
    ASSERT_TRUE(runUntilTerminated(app.get()));
    EXPECT_EQ(app->runTestCalls, 1);
    EXPECT_EQ(app->exitStatus(), 0);

    // One that never settles ends at the bound, the test never sent.
    Ref<TApp> stuck = TApp::make();
    // Hidden so that the second application does not find the settled window of the first.
    window->setHidden(true);
    stuck->launchWithOptions({});
    stuck->runTestFromCommandLine("openBook");
    // Checks the bound from both sides: still running 1 s before the limit, terminated 1 s after
    // it. The waiting time counts towards the limit even though the test was never sent.
    OBTestPump::runFor(UXApplication::testRunLimit - 1);
    EXPECT_FALSE(stuck->isTerminated());
    OBTestPump::runFor(2);
    EXPECT_TRUE(stuck->isTerminated());
    EXPECT_EQ(stuck->exitStatus(), 1);
    EXPECT_EQ(stuck->runTestCalls, 0);
    // The capture covers both applications, so the last line is read: the first run's reports
    // stand before it.
    const std::vector<OBValue> lines = reportLines(output.take());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["report"].stringValue(), "failed");
    EXPECT_EQ(lines.back()["failure"].stringValue(), "no result within 180 s");
}

TEST_F(UXApplicationTest, BackgroundTasksExpireWhenTheAllowanceRunsOut) {
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    bool expired = false;
    // The handler reads the identifier by reference. It is called only after the allowance has run
    // out, and by then the assignment on this line is done.
    UXBackgroundTaskIdentifier task = app->beginBackgroundTaskWithName_expirationHandler("save", [&] {
        expired = true;
        app->endBackgroundTask(task);
    });
    EXPECT_NE(task, UXBackgroundTaskInvalid);
    // The allowance begins to run when the application enters the background; right after that the
    // full amount remains.
    app->deliverEnterBackground();
    EXPECT_DOUBLE_EQ(app->backgroundTimeRemaining(), OBBackgroundTaskDefaultAllowance);
    // Exactly the allowance passes, so the task has to expire at the limit itself and not some
    // time later.
    OBTestPump::runFor(OBBackgroundTaskDefaultAllowance);
    EXPECT_TRUE(expired);
    app->deliverEnterForeground();
    app->terminateWithStatus(0);
}

namespace {

// Adds an application that listens for requests from the shell but is never launched, so the
// journal holds nothing but what the shell and push bring about.
class UXApplicationShellTest : public UXApplicationTest {
protected:
    void SetUp() override {
        // The base comes first: it installs the bundle whose identifier the application's requests
        // are stored under, and the in-process hub it listens on.
        UXApplicationTest::SetUp();
        delegate = adopt(new TShellDelegate());
        app = UXApplication::make();
        app->setDelegate(delegate.get());
        app->startObservingShellRequests();
    }
    void TearDown() override {
        // Released while the test's bundle and hub are still in place; the base class puts the old
        // ones back afterwards.
        app = nullptr;
        UXApplicationTest::TearDown();
    }
    // Makes an activity with two user info keys of which one is required, so a test can tell what
    // is stored outside the process from what stays inside.
    Ref<UXUserActivity> readingActivity(const std::string& assetID, const std::string& title) {
        auto activity = UXUserActivity::initWithActivityType("com.orivane.Folians.assetReading");
        activity->setTitle(title);
        activity->setUserInfo({{"assetID", assetID}, {"scratch", "not required"}});
        activity->setRequiredUserInfoKeys({"assetID"});
        activity->setEligibleForHandoff(false);
        activity->setEligibleForSearch(true);
        activity->setEligibleForPublicIndexing(true);
        // The attribute set repeats the title, which lets the delegate's entry show that the set
        // came back along with the activity.
        auto set = PSSearchAttributeSet::initWithItemContentType("com.orivane.Folians.libraryitem");
        set->setTitle(title);
        set->setRelatedUniqueIdentifier(assetID);
        activity->setContentAttributeSet(set);
        return activity;
    }
    Ref<TShellDelegate> delegate;
    Ref<UXApplication> app;
};

TEST_F(UXApplicationShellTest, TheCurrentActivityShowsOutsideAndComesBackThroughTheDelegate) {
    auto a = readingActivity("A1", "Emma");
    auto b = readingActivity("B2", "Dracula");
    // One activity is current at a time: making b current takes the place of a, without a call to
    // resign it.
    a->becomeCurrent();
    b->becomeCurrent();
    EXPECT_FALSE(a->isCurrent());
    a->resignCurrent();  // not current: leaves B's record alone
    OBValue stored = UXShellStore::currentActivity("com.orivane.tapp");
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_EQ(stored.dictionary()["title"].string(), "Dracula");
    EXPECT_FALSE(stored.dictionary()["eligibleForHandoff"].boolValue());
    // Only the required keys leave the process.
    EXPECT_EQ(stored.dictionary()["userInfo"].dictionary().keys(), std::vector<std::string>{"assetID"});

    // The request says just that the current activity should continue; the activity itself is
    // found through the stored record.
    ASSERT_TRUE(UXShellStore::addRequest("com.orivane.tapp", {{std::string(UXShellRequestKindKey), UXShellRequestContinueActivity}}));
    // Requests are announced over the hub, so the test pumps until both messages have arrived
    // instead of expecting them at once.
    ASSERT_TRUE(OBTestPump::runUntil([] { return journal().size() == 2; }));
    EXPECT_EQ(journal(), (std::vector<std::string>{"willContinue com.orivane.Folians.assetReading", "continue Dracula B2 Dracula"}));

    // Invalidating removes the stored record and is final: a later becomeCurrent stores nothing.
    b->invalidate();
    EXPECT_TRUE(UXShellStore::currentActivity("com.orivane.tapp").isNull());
    b->becomeCurrent();
    EXPECT_TRUE(UXShellStore::currentActivity("com.orivane.tapp").isNull());
}

TEST_F(UXApplicationShellTest, ShortcutsShowOutsideAndAChosenOneComesBack) {
    // The first item has an icon, a subtitle and user info for the round trip. The second has no
    // icon and is there to check the count.
    app->setShortcutItems({UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
                               "com.orivane.Folians.assetReading", "Emma", "12%",
                               UXApplicationShortcutIcon::iconWithTemplateImageName("PlaceholderNormal"), {{"assetID", "A1"}}),
                           UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
                               "com.orivane.Folians.openStoreSearch", "Search", "", nullptr, {})});
    OBValue stored = UXShellStore::shortcutItems("com.orivane.tapp");
    ASSERT_TRUE(stored.isArray());
    ASSERT_EQ(stored.array().size(), 2u);
    EXPECT_EQ(stored.array()[0].dictionary()["localizedTitle"].string(), "Emma");

    // Names the shortcut by its type alone. The subtitle, user info and icon in the journal come
    // from the items that the application installed.
    UXShellStore::addRequest("com.orivane.tapp", {{std::string(UXShellRequestKindKey), UXShellRequestPerformShortcut},
                                                  {std::string(UXShellRequestShortcutTypeKey), "com.orivane.Folians.assetReading"}});
    // A shortcut the app does not have is dropped.
    UXShellStore::addRequest("com.orivane.tapp", {{std::string(UXShellRequestKindKey), UXShellRequestPerformShortcut},
                                                  {std::string(UXShellRequestShortcutTypeKey), "com.other.thing"}});
    // Waits for the first entry and then drains, so the unknown shortcut has had its chance to
    // appear before the journal is compared.
    ASSERT_TRUE(OBTestPump::runUntil([] { return !journal().empty(); }));
    OBTestPump::drain();
    EXPECT_EQ(journal(), std::vector<std::string>{"shortcut com.orivane.Folians.assetReading 12% A1 PlaceholderNormal"});

    // An empty list removes them all.
    app->setShortcutItems({});
    EXPECT_TRUE(UXShellStore::shortcutItems("com.orivane.tapp").array().empty());
}

TEST_F(UXApplicationShellTest, PushKeepsOneTokenAndFailsWhileOff) {
    // Asked twice on purpose: both answers must bring the same token.
    app->registerForRemoteNotifications();
    app->registerForRemoteNotifications();
    ASSERT_TRUE(OBTestPump::runUntil([] { return journal().size() == 2; }));
    EXPECT_EQ(journal()[0], journal()[1]);
    // The length is that of the "token " prefix plus two hexadecimal digits for each byte of the
    // token.
    EXPECT_EQ(journal()[0].size(), std::string("token ").size() + 2 * UXShellStore::DeviceTokenBytes);
    EXPECT_TRUE(app->isRegisteredForRemoteNotifications());
    // Another app has a token of its own.
    EXPECT_NE("token " + UXShellStore::deviceToken("com.orivane.other")->hexadecimalString(), journal()[0]);

    // With push off, registering answers with an error and the application no longer counts as
    // registered.
    ASSERT_TRUE(UXShellStore::setPushEnabled(false));
    app->registerForRemoteNotifications();
    ASSERT_TRUE(OBTestPump::runUntil([] { return journal().size() == 3; }));
    EXPECT_EQ(journal()[2], "failed " + std::to_string(UXApplication::remoteNotificationsDisabledError));
    EXPECT_FALSE(app->isRegisteredForRemoteNotifications());

    ASSERT_TRUE(UXShellStore::setPushEnabled(true));
    app->registerForRemoteNotifications();
    ASSERT_TRUE(OBTestPump::runUntil([] { return journal().size() == 4; }));
    // The token outlives the time in which push was off, so it is stored and not made anew on each
    // registration.
    EXPECT_EQ(journal()[3], journal()[0]);

    // Delivered directly, so the entry is there without pumping the queue.
    app->deliverRemoteNotification({{"aps", "new chapter"}});
    EXPECT_EQ(journal().back(), "remote new chapter");
}

TEST_F(UXApplicationShellTest, OutsideRequestsAndNamesAreCheckedBeforeUse) {
    // The identifier becomes a folder name in the store's path, so separators, dot names, an empty
    // name and a trailing newline are refused.
    for (const char* bad : {"", "..", ".", "a/b", "../etc", "com.orivane.tapp\n"})
        EXPECT_FALSE(UXShellStore::isValidApplicationIdentifier(bad)) << bad;
    EXPECT_FALSE(UXShellStore::addRequest("../x", {{"kind", "continueActivity"}}));
    EXPECT_FALSE(UXShellStore::deviceToken("a/b"));
    // A request that is too large, one that is not a property list, and a link are all dropped.
    const std::string requests = root.makeFolder("/var/mobile/Library/Shell/com.orivane.tapp/Requests");
    // One byte over the limit, the smallest size that has to be refused.
    std::ofstream(requests + "/0-big.plist") << std::string(UXShellStore::MaximumRequestBytes + 1, 'x');
    std::ofstream(requests + "/1-junk.plist") << "not a plist";
    std::ofstream(root.path() + "/elsewhere.plist") << "x";
    // A link placed among the requests, pointing to a file outside the folder.
    std::filesystem::create_symlink(root.path() + "/elsewhere.plist", requests + "/2-link.plist");
    EXPECT_TRUE(UXShellStore::takeRequests("com.orivane.tapp").empty());
    // Refused files are removed too, so they are not met again at the next look. For the link this
    // takes away the link itself; its target is still there, as the next line checks.
    EXPECT_TRUE(std::filesystem::is_empty(requests));
    EXPECT_TRUE(std::filesystem::exists(root.path() + "/elsewhere.plist"));
    // A continuation with no current activity reaches nobody.
    app->deliverShellRequests();
    UXShellStore::addRequest("com.orivane.tapp", {{"kind", "continueActivity"}});
    OBTestPump::drain();
    EXPECT_TRUE(journal().empty());
}

}  // namespace

TEST_F(UXApplicationTest, TheLayoutDirectionFollowsTheDeviceSettingElseTheAppsLanguage) {
    // Both the direction setting and the preferred languages live in the global domain, which the
    // application reads along with the bundle's .lproj folders.
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string bundle = OBBundle::mainBundle()->bundlePath();
    constexpr auto LTR = UXUserInterfaceLayoutDirectionLeftToRight;
    constexpr auto RTL = UXUserInterfaceLayoutDirectionRightToLeft;
    // An explicit setting wins, as a word or as the number 1. A value that names no direction,
    // such as "sideways" or 7, falls back to the language, and that is the first preferred one the
    // app has a folder for: with Arabic before English but just an English folder, the answer is
    // left to right.
    struct Case {
        OBValue setting;
        OBArray languages;
        std::vector<std::string> folders;  // the app's localisations
        UXUserInterfaceLayoutDirection expected;
    } cases[] = {
        {OBValue(), {OBValue("en")}, {"en"}, LTR},
        {OBValue(), {OBValue("ar"), OBValue("en")}, {"en", "ar"}, RTL},
        {OBValue(), {OBValue("ar"), OBValue("en")}, {"en"}, LTR},  // the app shows English
        {OBValue(), {OBValue("he")}, {}, RTL},                      // no folders at all: the first preferred
        {OBValue("rightToLeft"), {OBValue("en")}, {"en"}, RTL},
        {OBValue("leftToRight"), {OBValue("ar")}, {"ar"}, LTR},
        {OBValue(int64_t(1)), {OBValue("en")}, {"en"}, RTL},
        {OBValue("sideways"), {OBValue("ar")}, {"ar"}, RTL},  // no direction: the language decides
        {OBValue(int64_t(7)), {OBValue("en")}, {"en"}, LTR},
    };
    Ref<UXApplication> app = UXApplication::make();
    Ref<UXWindow> window = UXWindow::make();
    for (const Case& c : cases) {
        // The folders stay on disk from one row to the next, so both are removed before those of
        // the current row are made.
        for (const char* language : {"en", "ar"}) files->removeItemAtPath(bundle + "/" + language + ".lproj");
        for (const std::string& language : c.folders) files->createDirectoryAtPath(bundle + "/" + language + ".lproj", true);
        global->setObject(OBValue(c.languages), OBLanguagesKey);
        global->setObject(c.setting, "UXUserInterfaceLayoutDirection");
        const std::string what = c.setting.stringValue() + " " + c.languages[0].string();
        EXPECT_EQ(app->userInterfaceLayoutDirection(), c.expected) << what;
        // Asks again by message, so the registered method and the direct C++ call have to agree.
        EXPECT_EQ(obSendBoxed(app.get(), obSel("userInterfaceLayoutDirection")).longLongValue(), int64_t(c.expected)) << what;
        EXPECT_EQ(window->traitCollection()->layoutDirection(), c.expected) << "the window's traits agree: " << what;
    }
    // The global domain is not tied to this application, so the test takes its two values out
    // again.
    global->removeObjectForKey("UXUserInterfaceLayoutDirection");
    global->removeObjectForKey(OBLanguagesKey);
}

// A walk over many views holds the direction it first found: another program's change is seen after the walk,
// one this process writes at once.
TEST_F(UXApplicationTest, AHeldLayoutDirectionFollowsThisProcesssWritesAndAnotherProgramsAfterTheHold) {
    constexpr auto LTR = UXUserInterfaceLayoutDirectionLeftToRight;
    constexpr auto RTL = UXUserInterfaceLayoutDirectionRightToLeft;
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    // Sets a known direction before the hold begins; this is what the hold finds first.
    global->setObject(OBValue("leftToRight"), "UXUserInterfaceLayoutDirection");
    // Another program's write: the file replaced, not through this process's defaults.
    auto anotherProgramWrites = [](const char* direction) {
        // Replaces the domain's file directly, so this process's defaults get no notice of the
        // change.
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{"UXUserInterfaceLayoutDirection", OBValue(direction)}}),
            OBUserDefaults::pathForDomain(OBGlobalDomain), OBPropertyListBinaryFormat_v1_0, nullptr));
    };
    {
        // The hold lasts as long as this object, so the braces mark the walk. While it lives, the
        // direction found first is answered again without another look at the file.
        UXApplication::LayoutDirectionHold hold;
        EXPECT_EQ(UXApplication::preferredLayoutDirection(), LTR);
        anotherProgramWrites("rightToLeft");
        EXPECT_EQ(UXApplication::preferredLayoutDirection(), LTR) << "the hold does not look again";
        {
            // Holds may nest. The end of this one leaves the outer hold in force, so the file's
            // new value stays unseen.
            UXApplication::LayoutDirectionHold inner;
        }
        EXPECT_EQ(UXApplication::preferredLayoutDirection(), LTR) << "an inner hold's end is not the walk's";
        global->setObject(OBValue("leftToRight"), "UXUserInterfaceLayoutDirection");
        // A write through this process's own defaults drops the held answer, so the new direction
        // is seen inside the hold.
        global->setObject(OBValue("rightToLeft"), "UXUserInterfaceLayoutDirection");
        EXPECT_EQ(UXApplication::preferredLayoutDirection(), RTL) << "this process's write is seen at once";
        // After that write the direction is held again: another program's change goes unseen once
        // more, until the outer hold ends.
        anotherProgramWrites("leftToRight");
        EXPECT_EQ(UXApplication::preferredLayoutDirection(), RTL);
    }
    EXPECT_EQ(UXApplication::preferredLayoutDirection(), LTR) << "after the hold the file is read again";
    global->removeObjectForKey("UXUserInterfaceLayoutDirection");
    // With the setting gone the language decides again, which gives left to right here.
    EXPECT_EQ(UXApplication::preferredLayoutDirection(), LTR);
}
