#include "platform/ui/UXApplication.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXURLOpener.h"
#include "platform/ui/UXView.h"

#include <fstream>

namespace {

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
    bool impl_isStatusBarHidden() {
        if (keepStatusBar) return false;
        return obSendSuper<bool>(this, obClassOf<UXApplication>(), obSel("isStatusBarHidden"));
    }
    bool impl_runTest(const std::string& name, const OBDictionary&) {
        if (name != "openBook") return false;
        startedTest(name);
        obDispatchAsync(obDispatchGetMainQueue(), [this, name] { finishedTest(name); });
        return true;
    }
};

// Writes down every message of the application, and walks it through its states.
class TAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    Ref<UXWindow> mainWindow;
    std::string snapshotPath;
    bool application_didFinishLaunchingWithOptions(UXApplication* app, const OBDictionary& options) override {
        journal().push_back("didFinishLaunching " + obClassNameOf(app) + " " +
                            options[UXApplicationLaunchOptionsURLKey].objectAs<OBURL>()->absoluteString());
        mainWindow = UXWindow::make();
        mainWindow->setBackgroundColor(UXColor::whiteColor());
        Ref<UXApplication> keep(app);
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

void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TApp, UXApplication>("TApp")
            .dispatched("isStatusBarHidden", &TApp::impl_isStatusBarHidden)
            .dispatched("runTest:options:", &TApp::impl_runTest);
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
        return true;
    }();
    (void)once;
}

class UXApplicationTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        journal().clear();
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        // A main bundle whose Info.plist claims the "tapp" scheme.
        std::string folder = root.path() + "/TApp.bundle";
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        OBValue info = OBValue::dictionary(
            {{"OBBundleIdentifier", "com.orivane.tapp"},
             {std::string(UXBundleURLTypesKey),
              OBValue::array({OBValue::dictionary({{std::string(UXBundleURLSchemesKey), OBValue::array({"TApp"})}})})}});
        OBPropertyListSerialization::writePropertyList_toFile_format_error(info, folder + "/Info.plist",
                                                                          OBPropertyListXMLFormat_v1_0, nullptr);
        previousBundle = OBBundle::mainBundle();
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        UXURLOpener::shared()->reset();
    }
    void TearDown() override {
        OBBundle::setMainBundle(previousBundle);
        UXToolkitTest::TearDown();
    }
    Ref<OBBundle> previousBundle;
};

}  // namespace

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
    for (auto& t : tokens) center->removeObserver(t.get());

    EXPECT_EQ(status, 3);
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "willFinishLaunching", "didFinishLaunching TApp tapp://book/1", "openURL tapp://book/1",
                             "didBecomeActive", "willResignActive", "didEnterBackground", "openURL tapp://note/2",
                             "willEnterForeground", "didBecomeActive", "willTerminate"}));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         std::string(UXApplicationDidFinishLaunchingNotification),
                         std::string(UXApplicationDidBecomeActiveNotification),
                         std::string(UXApplicationWillResignActiveNotification),
                         std::string(UXApplicationDidEnterBackgroundNotification),
                         std::string(UXApplicationWillEnterForegroundNotification),
                         std::string(UXApplicationDidBecomeActiveNotification),
                         std::string(UXApplicationWillTerminateNotification)}));
    EXPECT_EQ(UXApplication::sharedApplication(), nullptr);
}

TEST_F(UXApplicationTest, GoingToTheBackgroundWritesTheLaunchSnapshot) {
    Ref<TApp> app = TApp::make();
    Ref<TAppDelegate> delegate = adopt(new TAppDelegate());
    app->setDelegate(delegate.get());
    Ref<UXWindow> window = makeVisibleWindow({375, 812});
    window->setBackgroundColor(UXColor::redColor());
    app->deliverEnterBackground();
    ASSERT_TRUE(app->launchSnapshot());
    EXPECT_NE(app->launchSnapshotPath().find("/Library/Caches/Snapshots/com.orivane.tapp/Default-Portrait@3x.png"),
              std::string::npos);
    Ref<UXImage> written = UXImage::imageWithContentsOfFile(app->launchSnapshotPath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->gfImage()->width(), 1125u);
    EXPECT_TRUE(gfPixelNear(*written->gfImage(), 500, 1000, {255, 0, 0, 255}));
    EXPECT_EQ(app->applicationState(), UXApplicationStateBackground);
}

TEST_F(UXApplicationTest, UnknownClassNamesAreReported) {
    OBAssertionCapture capture;
    const char* argv[] = {"tapp"};
    EXPECT_EQ(UXApplicationMain(1, const_cast<char**>(argv), "TNoSuchApp", ""), 1);
    EXPECT_EQ(UXApplicationMain(1, const_cast<char**>(argv), "", "TNoSuchDelegate"), 1);
    EXPECT_EQ(capture.reports().size(), 2u);
    EXPECT_FALSE(UXApplication::sharedApplication());
}

TEST_F(UXApplicationTest, OwnSchemesGoToTheDelegateAndOthersToTheSystem) {
    Ref<UXApplication> app = UXApplication::make();
    Ref<TAppDelegate> delegate = adopt(new TAppDelegate());
    app->setDelegate(delegate.get());
    std::vector<std::string> results;
    auto record = [&](std::string what) { return [&, what](bool ok) { results.push_back(what + (ok ? " YES" : " NO")); }; };
    app->openURL_options_completionHandler(OBURL::URLWithString("tapp://book/9").get(), {}, record("own"));
    app->openURL_options_completionHandler(OBURL::URLWithString("tapp://elsewhere").get(), {}, record("own, refused"));
    app->openURL_options_completionHandler(OBURL::URLWithString("https://example.org/a").get(), {}, record("web"));
    EXPECT_TRUE(journal().empty());  // own URLs arrive on the main queue's next turn
    OBTestPump::drain();
    EXPECT_EQ(journal(), (std::vector<std::string>{"openURL tapp://book/9", "openURL tapp://elsewhere"}));
    EXPECT_EQ(results, (std::vector<std::string>{"web YES", "own YES", "own, refused NO"}));
    EXPECT_EQ(UXURLOpener::shared()->openedURLs(), std::vector<std::string>{"https://example.org/a"});
    UXURLOpener::shared()->setSchemeUnavailable("mailto", true);
    EXPECT_FALSE(app->canOpenURL(OBURL::URLWithString("mailto:someone@example.org").get()));
    EXPECT_TRUE(app->canOpenURL(OBURL::URLWithString("TAPP://x").get()));
}

TEST_F(UXApplicationTest, StatusBarFrameFollowsHidingTheOverrideAndTheHeightOverride) {
    Ref<TApp> app = TApp::make();
    app->launchWithOptions({});
    std::vector<GFRect> frames;
    auto token = obObserve(app->statusBar(), "frame", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& c) { frames.push_back(c["new"].structAs<GFRect>()); });
    EXPECT_TRUE(GFRectEqualToRect(app->statusBarFrame(), GFRectMake(0, 0, 375, 44)));
    app->setStatusBarHidden(true);
    EXPECT_TRUE(GFRectIsEmpty(app->statusBarFrame()));
    app->keepStatusBar = 1;  // the subclass's answer is the one the toolkit asks
    EXPECT_FALSE(app->isStatusBarHidden());
    EXPECT_EQ(app->statusBarFrame().size.height, 44);
    app->keepStatusBar = 0;
    app->setStatusBarHidden(false);
    app->deliverStatusBarHeightOverride(64);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].size.height, 0);
    EXPECT_EQ(frames[1].size.height, 44);
    EXPECT_EQ(frames[2].size.height, 64);
    app->terminateWithStatus(0);
}

TEST_F(UXApplicationTest, TestEntryReportsAndTheIdleTimerDimsTheScreen) {
    Ref<TApp> app = TApp::make();
    app->launchWithOptions({});
    EXPECT_FALSE(app->runTest_options("noSuchTest", {}));
    EXPECT_TRUE(app->runTest_options("openBook", {}));
    EXPECT_TRUE(app->isRunningTest("openBook"));
    OBTestPump::drain();
    EXPECT_FALSE(app->isRunningTest("openBook"));
    OBLogCapture quiet;
    app->failedTest_withFailure("other", "PPTOpenBookTest: timed out");
    EXPECT_TRUE(quiet.contains("test other failed: PPTOpenBookTest: timed out"));
    ASSERT_EQ(app->testReports().size(), 3u);
    EXPECT_EQ(app->testReports()[1].kind, UXApplicationTestReport::Finished);
    EXPECT_EQ(app->testReports()[2].failure, "PPTOpenBookTest: timed out");

    // Events keep the screen lit; a minute without them dims it, unless the timer is off.
    Ref<UXWindow> window = makeVisibleWindow({375, 812});
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    OBTestPump::runFor(50);
    driver->tap({10, 10});
    EXPECT_DOUBLE_EQ(app->lastEventTime(), 1050.05);
    OBTestPump::runFor(50);
    EXPECT_FALSE(UXScreen::mainScreen()->isDimmed());
    OBTestPump::runFor(20);
    EXPECT_TRUE(UXScreen::mainScreen()->isDimmed());
    driver->tap({10, 10});
    EXPECT_FALSE(UXScreen::mainScreen()->isDimmed());
    app->setIdleTimerDisabled(true);
    OBTestPump::runFor(120);
    EXPECT_FALSE(UXScreen::mainScreen()->isDimmed());
    app->terminateWithStatus(0);
}

TEST_F(UXApplicationTest, BackgroundTasksExpireWhenTheAllowanceRunsOut) {
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    bool expired = false;
    UXBackgroundTaskIdentifier task = app->beginBackgroundTaskWithName_expirationHandler("save", [&] {
        expired = true;
        app->endBackgroundTask(task);
    });
    EXPECT_NE(task, UXBackgroundTaskInvalid);
    app->deliverEnterBackground();
    EXPECT_DOUBLE_EQ(app->backgroundTimeRemaining(), OBBackgroundTaskDefaultAllowance);
    OBTestPump::runFor(OBBackgroundTaskDefaultAllowance);
    EXPECT_TRUE(expired);
    app->deliverEnterForeground();
    app->terminateWithStatus(0);
}
