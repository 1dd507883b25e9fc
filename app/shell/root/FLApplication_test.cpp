/*
 * Exercises the application object through a stand-up delegate and performance-test runner
 * registered by name, the way the program itself is wired. The fixture registers the delegate
 * class once, then gives each test a new application and delegate and clears the kept demo and
 * store flags. Process arguments, preferences and managed settings are shared by the whole
 * process, so a test's changes there outlast its application object; the fixture puts the
 * arguments back. Work that the application puts off is run by draining the test pump, which
 * separates what happens at once from what happens later.
 */
#include "app/shell/root/FLApplication.h"

#include "app/accessibility/app/VXCommonCoreAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"
#include "platform/dispatch/OBTestPump.h"

// Declared by hand because the quick-speak test calls this registration function directly.
void obRegisterLibrary_app_accessibility_app(OBRegistry&);

namespace {

// A delegate with the answers the application asks of it by name.
class TShellDelegate : public OBObject, public UXApplicationDelegate {
public:
    bool launching = true;
    bool faded = false;
    // Counts calls as well as keeping the value, so a test can tell "never set" from "set to the
    // value it already had".
    int fadedSets = 0;
    Ref<OBObject> main = make<OBObject>();
    bool isLaunching() { return launching; }
    void setIsLaunching(bool on) { launching = on; }
    bool statusBarFaded() { return faded; }
    void setStatusBarFaded(bool on) {
        faded = on;
        ++fadedSets;
    }
    Ref<OBObject> mainViewController() { return main; }
    // The settled check reaches this coordinator by name through the delegate; a test completes
    // the launch by signalling condition 4 on it.
    Ref<FLAppLaunchCoordinator> coordinator = FLAppLaunchCoordinator::make();
    Ref<OBObject> appLaunchCoordinator() { return coordinator; }
};

// The performance-test runner as the developer tools will register it: it takes "known".
class TRunner : public OBObject {
public:
    // One instance for the whole process, made at the first call.
    static Ref<OBObject> shared() {
        static Ref<OBObject> runner = make<TRunner>();
        return runner;
    }
    bool run(const std::string& name, const OBValue&) { return name == "known"; }
};

class FLApplicationTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the process while SetUp runs for each test, so a static
        // initialiser limits the registration to the first one. The strings must match the names
        // the application asks for; the pointers after them are what answers.
        static bool once = [] {
            OBRegistry::shared()
                .def<TShellDelegate, OBObject>("TShellDelegate")
                .adopts("UXApplicationDelegate")
                .exposed("isLaunching", &TShellDelegate::isLaunching)
                .exposed("setIsLaunching:", &TShellDelegate::setIsLaunching)
                .exposed("statusBarFaded", &TShellDelegate::statusBarFaded)
                .exposed("setStatusBarFaded:", &TShellDelegate::setStatusBarFaded)
                .exposed("mainViewController", &TShellDelegate::mainViewController)
                .exposed("appLaunchCoordinator", &TShellDelegate::appLaunchCoordinator);
            return true;
        }();
        (void)once;
        // These flags are static, so an answer kept by one test would otherwise be given to the
        // next.
        FLApplication::resetCachedFlagsForTesting();
        app = FLApplication::make();
        delegate = make<TShellDelegate>();
        app->setDelegate(delegate.get());
    }
    void TearDown() override {
        // The process info is shared too: arguments left in place would reach later tests.
        OBProcessInfo::processInfo()->setArguments(savedArguments);
        UXToolkitTest::TearDown();
    }
    static void arguments(std::vector<std::string> args) { OBProcessInfo::processInfo()->setArguments(std::move(args)); }
    // Initialised when the fixture is constructed, which is before SetUp and the test body, so it
    // holds the arguments as they were before the test changed them.
    std::vector<std::string> savedArguments = OBProcessInfo::processInfo()->arguments();
    Ref<FLApplication> app;
    Ref<TShellDelegate> delegate;
};

}  // namespace

TEST_F(FLApplicationTest, ProcessArgumentsGiveTheirLeadingInteger) {
    // Parsing stops at the first character that is not a digit: "7x" gives 7, and the later "9" is
    // not looked at. "many" has no digits and gives 0. A number too large saturates at the 64-bit
    // maximum, which is also the value of notFound, so the two answers are equal; one too small
    // saturates at the minimum.
    struct Case {
        std::vector<std::string> args;
        int64_t value;
    } cases[] = {
        {{"folians", "--count", "42"}, 42},
        {{"folians", "--count", "7x", "--count", "9"}, 7},  // the first one counts
        {{"folians", "--count", "many"}, 0},
        {{"folians", "--count", "-12"}, -12},
        {{"folians", "--count", "99999999999999999999999"}, FLApplication::notFound},  // saturated, not wrapped
        {{"folians", "--count", "-99999999999999999999999"}, std::numeric_limits<int64_t>::min()},
        {{"folians", "--count"}, FLApplication::notFound},
        {{"folians"}, FLApplication::notFound},
    };
    for (const Case& c : cases) {
        arguments(c.args);
        EXPECT_EQ(FLApplication::intValueForProcessArgument("--count"), c.value) << c.args.back();
    }
}

TEST_F(FLApplicationTest, TheDemoSwitchIsReadOnceAndTheManagedStoreSettingEveryTime) {
    // This first read keeps NO. The switch written below therefore shows only after the reset,
    // when the domain is read again.
    EXPECT_FALSE(FLApplication::disableStore());  // no demo domain
    Ref<OBUserDefaults> demo = OBUserDefaults::makeWithSuiteName(std::string(FLDemoSettingsDomain));
    demo->setObject(OBValue(true), FLDemoSettingsDisableStoreKey);
    demo->synchronize();
    EXPECT_FALSE(FLApplication::disableStore());  // kept
    FLApplication::resetCachedFlagsForTesting();
    EXPECT_TRUE(FLApplication::disableStore());

    // Nothing is reset between these reads, so each change of the managed setting must show at the
    // next call.
    EXPECT_TRUE(FLApplication::isStoreAllowed());
    PSManagedSettings::setEffectiveBoolValue(PSFeatureBookStoreAllowed, PSManagedBoolExplicitNo);
    EXPECT_FALSE(FLApplication::isStoreAllowed());
    PSManagedSettings::setEffectiveBoolValue(PSFeatureBookStoreAllowed, PSManagedBoolExplicitYes);
    EXPECT_TRUE(FLApplication::isStoreAllowed());

    // Booleans answer as they are and numbers by being non-zero; "2" held as text still counts as
    // the number 2, so it is YES. A key without a value is NO.
    struct Case {
        const char* key;
        OBValue value;
        bool answer;
    } cases[] = {{"yes", OBValue(true), true}, {"no", OBValue(false), false}, {"one", OBValue(int64_t(1)), true},
                 {"zero", OBValue(int64_t(0)), false}, {"text", OBValue("2"), true}, {"missing", OBValue(), false}};
    Ref<OBUserDefaults> other = OBUserDefaults::makeWithSuiteName("com.orivane.test-preferences");
    for (const Case& c : cases) other->setObject(c.value, c.key);
    other->synchronize();
    for (const Case& c : cases)
        EXPECT_EQ(FLApplication::boolValueForSharedResourcesPreferences_withKey("com.orivane.test-preferences", c.key), c.answer)
            << c.key;
    // The key "yes" is true in the domain written above, so NO here comes from the absent domain.
    EXPECT_FALSE(FLApplication::boolValueForSharedResourcesPreferences_withKey("com.orivane.none", "yes"));
}

TEST_F(FLApplicationTest, TheEnginesQuestionsGoToTheDelegate) {
    EXPECT_TRUE(app->isLaunching());
    app->setIsLaunching(false);
    // Read from the delegate's own field, which shows the application passed the value on.
    EXPECT_FALSE(delegate->launching);
    EXPECT_EQ(app->mainViewController().get(), delegate->main.get());
    EXPECT_EQ(app->clientApplicationController(), nullptr);  // the delegate has no store controller
    EXPECT_FALSE(app->isConnectedToInternet());
    EXPECT_EQ(app->osBuildVersion(), PSDevice::currentDevice()->buildVersion());
    EXPECT_TRUE(app->newStorePageViewController());
    // Both temporaries live until the end of the expression, so the second cannot reuse the first
    // one's address: different pointers mean two objects.
    EXPECT_NE(app->newStorePageViewController().get(), app->newStorePageViewController().get());
    EXPECT_TRUE(app->newNetworkLockoutViewController());
    EXPECT_TRUE(obConformsToProtocol(app.get(), "DXAppInfoMgr"));
    EXPECT_TRUE(obConformsToProtocol(app.get(), "DXStoreMgr"));
}

TEST_F(FLApplicationTest, HidingTheStatusBarUnfadesItAndTheSnapshotIsAnnounced) {
    delegate->faded = true;
    app->setStatusBarHidden_withAnimation(false, UXStatusBarAnimationNone);
    // Showing the bar must not touch the fade, even though it is on at this point.
    EXPECT_EQ(delegate->fadedSets, 0);
    app->setStatusBarHidden_withAnimation(true, UXStatusBarAnimationFade);
    EXPECT_EQ(delegate->fadedSets, 1);
    EXPECT_FALSE(delegate->faded);

    std::vector<std::string> heard;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Both observers name the application as the sender, so the same notification from another
    // object would not be recorded.
    auto will = center->addObserverForName_object_queue_usingBlock(std::string(FLApplicationWillTakeSnapshot), app.get(), nullptr,
                                                                   [&](OBNotification*) { heard.push_back("will"); });
    auto did = center->addObserverForName_object_queue_usingBlock(std::string(FLApplicationDidTakeSnapshot), app.get(), nullptr,
                                                                  [&](OBNotification*) { heard.push_back("did"); });
    app->prepareForDefaultImageSnapshotForScreen(UXScreen::mainScreen());
    // The first notification is posted during the call itself; the second waits for the queue and
    // arrives with the drain below.
    EXPECT_EQ(heard, std::vector<std::string>{"will"});
    OBTestPump::drain();
    EXPECT_EQ(heard, (std::vector<std::string>{"will", "did"}));
    // The blocks hold a reference to the local list, so they must be gone before the test returns.
    center->removeObserver(will.get());
    center->removeObserver(did.get());
}

TEST_F(FLApplicationTest, ThePerformanceRunnerTakesItsTestsFirst) {
    // Without a runner in the program the platform's entry answers (the runner, once made, stays).
    if (!obClassNamed("PPTRunner")) {
        // Has to run before the registration below, since the class then stays known for the rest
        // of the process.
        EXPECT_FALSE(app->runTest_options("known", {}));
        OBRegistry::shared()
            .def<TRunner, OBObject>("PPTRunner")
            .classMethod("shared", &TRunner::shared)
            .exposed("runTestWithName:options:", &TRunner::run);
    }
    EXPECT_TRUE(app->runTest_options("known", {}));
    // The runner declines this name, so the answer is the one of the platform's entry.
    EXPECT_FALSE(app->runTest_options("other", {}));
}

TEST_F(FLApplicationTest, ATestOfTheCommandLineWaitsForTheLaunchToComplete) {
    app->launchWithOptions({});
    Ref<UXWindow> window = makeVisibleWindow({375, 812});
    // A visible window with a root controller meets the platform's part of the check, leaving only
    // the launch condition open.
    window->setRootViewController(UXViewController::make().get());
    EXPECT_FALSE(app->isSettledForTests()) << "the launch is not complete";
    delegate->coordinator->signalConditionSatisfied(4);
    OBTestPump::drain();
    EXPECT_TRUE(app->isSettledForTests());
    // The launch stays complete, so hiding the window alone turns the answer back to NO.
    window->setHidden(true);
    EXPECT_FALSE(app->isSettledForTests()) << "the platform's answer comes first";
    app->terminateWithStatus(0);
}

TEST_F(FLApplicationTest, TheStatusBarShowsWhileAToolbarLaysOut) {
    app->setStatusBarHidden(true);
    EXPECT_TRUE(app->isStatusBarHidden());
    // Runs both nestings, true around false and false around true. The bar shows at each depth,
    // also after the inner block has ended, and is hidden again only when the outer one is done.
    for (bool flag : {true, false})
        app->withToolbarHidden_performBlock(flag, [&] {
            app->withToolbarHidden_performBlock(!flag, [&] { EXPECT_FALSE(app->isStatusBarHidden()); });
            EXPECT_FALSE(app->isStatusBarHidden());
        });
    EXPECT_TRUE(app->isStatusBarHidden());
}

// Quick speak: set up twice, the shared controller's support loads once; the colours are the common core's.
TEST_F(FLApplicationTest, QuickSpeakLoadsTheControllersSupportOnceAndSpeaksInTheCommonCoresColours) {
    // The accessibility folders come after this one: their classes are registered here.
    static const bool registered = (obRegisterLibrary_app_accessibility_app(OBRegistry::shared()), true);
    (void)registered;
    app->_accessibilitySetUpQuickSpeak();
    app->_accessibilitySetUpQuickSpeak();
    EXPECT_TRUE(app->isQuickSpeakSetUp()) << "the base's set-up runs first";
    EXPECT_TRUE(RVAccessibilityIsSafeCategoryInstalled("RVAXQuickSpeak"));

    VXCommonCoreAccessibility* core = VXCommonCoreAccessibility::sharedInstance();
    Ref<UXColor> highlight = UXColor::colorWithRed_green_blue_alpha(1, 0.9, 0.2, 1);
    core->setPreferredSpeakScreenHighlightColor(highlight.get());
    core->setPreferredSpeakScreenUnderlineColor(nullptr);
    EXPECT_EQ(app->_accessibilitySpeakThisPreferredHighlightColor().get(), highlight.get());
    EXPECT_EQ(app->_accessibilitySpeakThisPreferredUnderlineColor(), nullptr) << "the platform's default";
    // The core is a shared instance, so the colour is taken back for the tests that follow.
    core->setPreferredSpeakScreenHighlightColor(nullptr);
}
