// The user's cloud agreement over a device root's Skyvault account and the real opt-out program:
// what a launch keeps of an earlier agreement, when the welcome screen is due, and the order in
// which waiting completions run.
#include "FLUbiquityOptInController.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/net/OBReachability.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const std::string kBin = std::string(VYN_BINARY_DIR) + "/bin/";

// Each test gets its own device root with one signed-in, unmanaged account and a connection, and
// the real defaults store with the three keys cleared. The root is declared first, so it is
// destroyed last, after the monitors and the device that were made over it.
class OptInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cloud's folder lies inside the temporary root, so what one test opts in or out of
        // does not reach the next.
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        device = PSSkyvaultDevice::defaultDevice();
        device->setApplicationIdentifier("com.orivane.folians");
        PSSkyvaultSyncEngine::sharedEngine()->device()->setApplicationIdentifier("com.orivane.folians");
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        // The standard defaults are shared by the whole process; a token or flag left by an
        // earlier test would change what the next launch decides.
        for (auto key : {FLUbiquitousOptedInToken, FLUbiquitousWelcomePresented, FLUbiquitousWelcomeReminderTrigger})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        signIn(false);
        // Pins the network state so that the welcome rule does not depend on the machine running
        // the test. TearDown lifts the override with nullopt.
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(1));
    }
    void TearDown() override {
        // The service goes first, while its root and environment still stand. The drain then runs
        // work still queued on the main queue before the fixture's members are destroyed.
        launcher.reset();
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        OBTestPump::drain();
        unsetenv("VYN_SKYVAULT");
    }
    void signIn(bool managed) {
        Ref<PSAccount> account = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
        account->setPrimary(true);
        account->setManaged(managed);
        ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(account, nullptr));
    }
    // Stands for one start of the app. Both monitors are new each time, so their state can only
    // come from what this controller told them, and `books` and `course` then refer to the latest
    // launch.
    Ref<FLUbiquityOptInController> launch() {
        books = VXUbiquityStatusMonitor::make();
        course = VXUbiquityStatusMonitor::makeForContainer("com.orivane.folians.course");
        return FLUbiquityOptInController::initWithStatusMonitor_melodexUStatusMonitor_defaultViewController(books, course, nullptr);
    }
    // Lets the opt-out service know its caller: the running test binary, found through
    // /proc/self/exe, is registered under the app's identifier before the service is started.
    void startOptOutService() {
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe"), "com.orivane.folians",
                                                 "1.0", {}, nullptr));
        const std::string service(FLUbiquityDisableServiceName);
        launcher = std::make_unique<OBTestServiceLauncher>(kBin, service, "vyn-ubiquity-disable", service, 20);
        ASSERT_TRUE(launcher->isReady());
    }
    static OBValue stored(std::string_view key) { return OBUserDefaults::standardUserDefaults()->objectForKey(key); }
    // True only if both are on. A false result can still mean that one of them is on, so tests
    // that need both off look at each monitor separately.
    bool monitorsOptedIn() const { return books->isUbiquityEnabled() && course->isUbiquityEnabled(); }

    OBTemporaryDeviceRoot root;
    Ref<PSSkyvaultDevice> device;
    Ref<VXUbiquityStatusMonitor> books, course;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

}  // namespace

TEST_F(OptInTest, ALaunchKeepsTheAgreementOfTheSameAccountOnly) {
    {
        // The inner scope releases the first controller, so the next launch can know of the
        // agreement only from the defaults.
        Ref<FLUbiquityOptInController> first = launch();
        EXPECT_FALSE(first->isOptedIn());
        EXPECT_TRUE(first->welcomeScreenShouldShow());
        first->optInWithCompletion(nullptr);
        EXPECT_TRUE(stored(FLUbiquitousOptedInToken).isData());
        // The trigger is now stored, which is what makes the third launch below differ from the
        // test after this one.
        EXPECT_EQ(stored(FLUbiquitousWelcomeReminderTrigger).longLongValue(), 1);
    }
    // Same account again: no welcome screen, both monitors opted in.
    Ref<FLUbiquityOptInController> again = launch();
    EXPECT_TRUE(again->isOptedIn());
    EXPECT_TRUE(monitorsOptedIn());
    EXPECT_FALSE(again->welcomeScreenShouldShow());

    // Another account: its token goes and the monitors are off; the trigger was written, so the
    // welcome screen is not made due again.
    ASSERT_TRUE(device->setAccount(std::string("other")));
    // The stored token still belongs to "reader", so the comparison at launch fails and the
    // agreement is dropped.
    Ref<FLUbiquityOptInController> other = launch();
    EXPECT_FALSE(other->isOptedIn());
    EXPECT_TRUE(stored(FLUbiquitousOptedInToken).isNull());
    EXPECT_FALSE(books->isUbiquityEnabled());
    EXPECT_FALSE(course->isUbiquityEnabled());
    EXPECT_TRUE(stored(FLUbiquitousWelcomePresented).boolValue());
}

TEST_F(OptInTest, AnAccountChangeBeforeTheTriggerMakesTheWelcomeDueAgain) {
    // The token is written by hand and is not the signed-in account's. SetUp removed the trigger
    // and no opt-in has written it since, so here the launch also clears the flag for the shown
    // welcome screen.
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(OBData::fromString("0123456789abcdef")), FLUbiquitousOptedInToken);
    OBUserDefaults::standardUserDefaults()->setBool(true, FLUbiquitousWelcomePresented);
    Ref<FLUbiquityOptInController> c = launch();
    EXPECT_TRUE(stored(FLUbiquitousOptedInToken).isNull());
    EXPECT_FALSE(stored(FLUbiquitousWelcomePresented).boolValue());
    EXPECT_FALSE(monitorsOptedIn());
    EXPECT_TRUE(c->welcomeScreenShouldShow());
}

TEST_F(OptInTest, TheWelcomeIsDueOnlyOnlineSignedInAndUnmanaged) {
    struct Case {
        const char* what;
        OBReachabilityStatus network;
        bool signedIn, managed, shows;
    };
    // The first row meets every condition; each later row breaks one: no connection, no account,
    // or a managed account.
    const Case cases[] = {
        {"online, signed in", OBReachabilityStatus(1), true, false, true},
        {"offline", OBReachabilityStatus(0), true, false, false},
        {"signed out", OBReachabilityStatus(1), false, false, false},
        {"a managed account", OBReachabilityStatus(2), true, true, false},
    };
    for (const Case& k : cases) {
        // SetUp and the previous row have saved an account. Deleting the store's file signs it
        // out, so a row with `signedIn` false really starts without one.
        std::filesystem::remove(OBDeviceRoot::hostPath(PSAccountStore::storePath()));
        if (k.signedIn) signIn(k.managed);
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(k.network);
        EXPECT_EQ(launch()->welcomeScreenShouldShow(), k.shows) << k.what;
    }
}

TEST_F(OptInTest, WaitingCompletionsRunOnceInOrderWhenAnOptInEnds) {
    // No opt-out service runs: the opt-out waits behind its alert.
    Ref<FLUbiquityOptInController> c = launch();
    std::vector<std::string> ran;
    c->optOutWithCompletion([&] { ran.push_back("opt-out"); });
    // The failed connection is reported through queued work, so the alert exists only after the
    // queue has been drained.
    OBTestPump::drain();
    ASSERT_TRUE(c->pendingAlert());
    EXPECT_EQ(c->pendingAlert()->title(), "Skyvault Opt-out");
    // A search from position 0 that returns 0 is a prefix check; the text after it depends on the
    // connection error and is left open.
    EXPECT_EQ(c->pendingAlert()->message().rfind("Connection error: ", 0), 0u) << c->pendingAlert()->message();
    EXPECT_TRUE(ran.empty());

    c->optInWithCompletion([&] { ran.push_back("opt-in"); });
    // Nothing is drained in between: the opt-in runs the whole waiting list before it returns,
    // oldest first, so the unanswered opt-out is completed as well.
    EXPECT_EQ(ran, (std::vector<std::string>{"opt-out", "opt-in"}));
    EXPECT_TRUE(monitorsOptedIn());
    // The alert outlives the opt-in. Its "OK" must cope with an empty list, or "opt-out" would be
    // recorded twice.
    c->pendingAlert()->actions().front()->perform();  // "OK" finds nothing left to run
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(OptInTest, TheOptOutAlertShowsOverTheWelcomeScreen) {
    // The window's root already presents the welcome: the alert goes over it, or "Not Now" would leave
    // the user on the welcome with nothing to answer.
    Ref<UXWindow> window = UXWindow::make(UXScreen::mainScreen()->bounds());
    Ref<UXViewController> root = UXViewController::make(), welcome = UXViewController::make();
    window->setRootViewController(root.get());
    window->makeKeyAndVisible();
    root->presentViewController_animated_completion(welcome.get(), false, nullptr);
    OBTestPump::drain();
    // The rest only means something if the welcome is already presented, so the test stops here
    // otherwise.
    ASSERT_EQ(root->presentedViewController(), welcome.get());

    Ref<FLUbiquityOptInController> c = launch();
    // No service was started, so this opt-out ends in the connection alert, which is what the test
    // needs.
    c->optOutWithCompletion(nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return c->pendingAlert() != nullptr; }, 20));
    // The alert is pending before it is on the screen, hence a second wait for the presentation
    // itself.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return welcome->presentedViewController() != nullptr; }, 20));
    EXPECT_EQ(welcome->presentedViewController(), c->pendingAlert());
    c->pendingAlert()->actions().front()->perform();
    // Takes the key window off the screen so that later tests do not find it as a place to present
    // on.
    window->setHidden(true);
}

TEST_F(OptInTest, OptingOutGoesThroughTheService) {
    startOptOutService();
    Ref<FLUbiquityOptInController> c = launch();
    c->optInWithCompletion(nullptr);
    ASSERT_TRUE(monitorsOptedIn());

    // A refusing account: "Disable failed", nothing changes until "OK".
    device->updateAccountSettings({{std::string(PSSkyvaultOptOutKey), "refuse"}});
    bool done = false;
    c->optOutWithCompletion([&] { done = true; });
    // The answer comes from another process, so the test pumps the main queue until the alert
    // appears instead of draining once.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return c->pendingAlert() != nullptr; }, 20));
    EXPECT_EQ(c->pendingAlert()->message(), "Disable failed");
    EXPECT_TRUE(c->isOptedIn());
    EXPECT_FALSE(done);
    c->pendingAlert()->actions().front()->perform();
    // "OK" runs the waiting completion directly, with no further pumping.
    EXPECT_TRUE(done);

    device->updateAccountSettings({{std::string(PSSkyvaultOptOutKey), ""}});
    done = false;
    c->optOutWithCompletion([&] { done = true; });
    // A successful opt-out needs no answer from the user: the completion runs without an alert.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }, 20));
    EXPECT_FALSE(c->pendingAlert());
    EXPECT_TRUE(device->isApplicationOptedOut("com.orivane.folians"));
    EXPECT_FALSE(c->isOptedIn());
    // Opting out also counts as having seen the welcome screen.
    EXPECT_TRUE(stored(FLUbiquitousWelcomePresented).boolValue());
    EXPECT_FALSE(books->isUbiquityEnabled());
    EXPECT_FALSE(course->isUbiquityEnabled());
    // Once the app is opted out, the device gives it no identity token.
    EXPECT_FALSE(psUbiquityIdentityToken(nullptr));
}
