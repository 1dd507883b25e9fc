// The delegate's cloud, device-management and status-bar answers, on a launched app over a
// temporary device root with a signed-in Skyvault account.
#include "app/library/cloudbooks/FLUbiquityWelcomeViewController.h"
#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/launch/FLCriticalAlertAssertion.h"
#include "app/shell/launch/FLCriticalAlertCoordinator.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLAppDelegateTesting.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTesting.h"
#include "app/shell/flow/UXView+FLAdditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// Checks the delegate's answers in two ways. Some tests run the whole launch through the fixture's
// helpers and then watch what the root tab controller presents; others make a bare delegate and
// put questions to it directly, often by selector as the runtime would. A launched test calls
// launch() first and finishLaunch() after it, and waits by pumping the queues, because the work
// under test is queued rather than done on the spot. Reachability, sync defaults and managed
// settings are reached through shared or static calls, so they must be put into a known state
// around the checks.
class FLAppDelegateCloud : public appdelegatetest::LaunchedDelegateTest {
protected:
    void SetUp() override {
        LaunchedDelegateTest::SetUp();
        // Offline at launch: the launch's own welcome sequence is not due, so the launch runs to its end.
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(0));
    }
    // Undoes the 0 that SetUp gave the reachability, for a test that needs the cloud welcome to
    // become due.
    static void goOnline() { OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachabilityStatus(1)); }
    // Reads the condition without waiting, so a test can also assert that the launch is still
    // held.
    bool launched() const {
        return delegate->appLaunchCoordinator()->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionLaunched);
    }
    // Carries a started launch to its end in two waits, first for the main screen and then for the
    // launched condition. It returns void because ASSERT_TRUE can only be used in a function that
    // returns nothing.
    void finishLaunch() {
        ASSERT_TRUE(OBTestPump::runUntil(
            [&] { return delegate->appLaunchCoordinator()->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown); },
            60));
        // Moves the shared clock on by the full hold limit instead of waiting for it in real time,
        // so a hold bounded by that limit can run out.
        OBClock::shared().advance(FLAppDelegate::kShowAssetHoldLimit);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return launched(); }, 30));
    }
    // Null while the delegate has no main controller, which presentedWelcome() allows for.
    UXViewController* rootTab() const { return dynamic_cast<UXViewController*>(delegate->mainViewController().get()); }
    // The cloud welcome, not the launch's waiting screen the root tab controller shows until the main screen.
    UXNavigationController* presentedWelcome() const {
        // Gives null at each step that fails: no root, nothing presented, something other than a
        // navigation controller, or one with an empty stack. The tests can therefore use it both
        // to wait for the welcome and to assert its absence.
        auto* shown = rootTab() ? dynamic_cast<UXNavigationController*>(rootTab()->presentedViewController()) : nullptr;
        if (!shown || shown->viewControllers().empty()) return nullptr;
        // The first controller's type decides, since another navigation controller may be
        // presented during the launch.
        return dynamic_cast<FLUbiquityWelcomeViewController*>(shown->viewControllers().front().get()) ? shown : nullptr;
    }
};

// Counts the library's reloads of one source by name, for as long as it lives.
class ReloadCounter {
public:
    ReloadCounter() {
        // Swaps the method on the class, so the count covers every library object and not just the
        // default one. The replacement neither calls the old implementation nor runs the
        // completion: while a counter lives, no source is really reloaded through this selector.
        _old = obClassOf<FLLibrary>()->replaceMethod(
            obSel("reloadDataSource:completion:"),
            obImpFromClosure<void(OBObject*, OBObject*, std::function<void()>)>([](OBObject*, OBObject*, std::function<void()>) { ++count(); }));
        // The count outlives each counter, so a new one starts it again from 0.
        count() = 0;
    }
    // Puts back what the constructor replaced. If two counters overlapped, they would have to go
    // in reverse order, or the first one's replacement would be reinstalled.
    ~ReloadCounter() { obClassOf<FLLibrary>()->replaceMethod(obSel("reloadDataSource:completion:"), _old); }
    // Static, because the replacement closure captures nothing and still has to reach the number.
    static int& count() {
        static int n = 0;
        return n;
    }

private:
    const OBImp* _old;
};

// Reads the red component of the bar's single multiply filter, which is enough for a grey where
// all components are equal. No filter, more than one, another filter type or a missing colour all
// give -1, a value no real component takes in these steps.
double whiteOfFilter(UXView* bar) {
    const OBValue filters = bar->layer()->filters();
    if (!filters.isArray() || filters.array().size() != 1) return -1;
    Ref<UXLayerFilter> filter = filters.array()[0].objectAs<UXLayerFilter>();
    if (!filter || filter->type() != UXFilterMultiplyColor) return -1;
    Ref<UXColor> colour = filter->inputForKey("inputColor").objectAs<UXColor>();
    return colour ? colour->gfColor()->rgba().red : -1;
}

}  // namespace

// Replaces the fixture's app and delegate with a bare pair: the app launches before it has a
// delegate, so only the status-bar code is at work.
TEST_F(FLAppDelegateCloud, StatusBarFadeAndOpacity) {
    app = FLApplication::make();
    app->launchWithOptions({});  // the shared application, with no delegate to launch
    delegate = FLAppDelegate::make();
    app->setDelegate(delegate.get());
    UXView* bar = app->statusBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(delegate->statusBarFaded()) << "the opacity starts at 0";
    struct Step {
        const char* what;
        std::function<void()> act;
        double opacity;
        bool faded;
        double white;  // of the one filter; -1 for no filter
    };
    // The steps run in order on one delegate, each starting from the opacity the last one left.
    // Fading means 0.4 and unfading 1.0, and anything below 1 counts as faded, so 0.999 still
    // carries a filter while 1.0 removes it.
    const Step steps[] = {
        {"faded", [&] { delegate->setStatusBarFaded(true); }, 0.4, true, 0.4},
        {"unfaded", [&] { delegate->setStatusBarFaded(false); }, 1.0, false, -1},
        {"0.999 is faded", [&] { delegate->setStatusBarOpacity(0.999); }, 0.999, true, 0.999},
        {"asked through the runtime", [&] { obSend<void>(delegate.get(), obSel("setStatusBarOpacity:"), 0.25); }, 0.25, true, 0.25},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_DOUBLE_EQ(delegate->statusBarOpacity(), s.opacity) << s.what;
        EXPECT_EQ(delegate->statusBarFaded(), s.faded) << s.what;
        EXPECT_EQ(obSend<bool>(delegate.get(), obSel("statusBarFaded")), s.faded) << s.what;
        EXPECT_NEAR(whiteOfFilter(bar), s.white, 1e-9) << s.what;
    }
    const std::vector<std::string> keys = fl_animatablePropertyKeys(bar);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "filters"), keys.end()) << "the filters fade";
    // The current value again changes nothing: filters taken off by hand stay off.
    bar->layer()->setFilters(OBValue());
    // 0.25 is what the last step set, so this call asks for no change and must not put the filter
    // back.
    delegate->setStatusBarOpacity(0.25);
    EXPECT_TRUE(bar->layer()->filters().isNull());
    // Hiding the bar unfades it first.
    app->setStatusBarHidden_withAnimation(true, UXStatusBarAnimationNone);
    // The opacity was still 0.25 before the bar was hidden, so an unfaded answer here can only
    // come from the hiding.
    EXPECT_FALSE(delegate->statusBarFaded());
}

// A cloud identity that turns up before the launch has finished is handled once it has: with the cloud
// not yet opted into, the cloud welcome comes up, bar hidden, and goes once the user is done.
TEST_F(FLAppDelegateCloud, IdentityChangeBeforeLaunchShowsTheWelcomeOnceLaunched) {
    launch();
    // A book on its way holds the launch.
    Ref<FLAppLaunchAssertion> hold =
        delegate->appLaunchCoordinator()->appLaunchCoordinatorHoldAtConditionAssertion(FLAppLaunchConditionRequestedBookOnItsWay);
    // Arrives while the launch is held, so the delegate has to remember it and act later.
    delegate->ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(std::nullopt, std::nullopt);
    // The main screen comes up despite the hold, which keeps back only the launched condition.
    // Waiting for it shows that the missing welcome is not just a launch that has barely begun.
    ASSERT_TRUE(OBTestPump::runUntil(
        [&] { return delegate->appLaunchCoordinator()->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown); }, 60));
    // Runs what is already queued, so a welcome sent too early would be caught by the checks
    // below.
    OBTestPump::drain();
    EXPECT_FALSE(launched());
    EXPECT_FALSE(presentedWelcome()) << "nothing before the launch";
    // Takes away the offline state as a reason for the missing welcome; from here only the held
    // launch keeps it back.
    goOnline();
    OBTestPump::drain();
    EXPECT_FALSE(presentedWelcome()) << "nothing before the launch";
    // Must come before finishLaunch(), whose second wait would otherwise run out with the
    // condition still held.
    hold->invalidate();
    finishLaunch();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return presentedWelcome() != nullptr; }, 10));
    UXNavigationController* welcome = presentedWelcome();
    EXPECT_TRUE(welcome->isNavigationBarHidden());
    // Exactly one controller means the welcome is the root and nothing has been pushed over it.
    ASSERT_EQ(welcome->viewControllers().size(), 1u);
    auto* screen = dynamic_cast<FLUbiquityWelcomeViewController*>(welcome->viewControllers().front().get());
    ASSERT_TRUE(screen) << "the opt-in controller's welcome";
}

// With the cloud in use the identity change reloads the cloud sources, but only after the launch and
// once no critical alert is up.
TEST_F(FLAppDelegateCloud, IdentityChangeWithTheCloudOnWaitsForTheCriticalAlert) {
    launch();
    finishLaunch();
    // Opting in after the launch sends the identity change down the reload path instead of the
    // welcome path.
    delegate->ubiquityStatusMonitor()->updateWithOptedIn(true);
    ASSERT_TRUE(delegate->ubiquityStatusMonitor()->isUbiquityEnabled());
    // Made after the launch, so the launch's own reloads are not counted.
    ReloadCounter reloads;
    Ref<FLCriticalAlertAssertion> alert =
        delegate->criticalAlertCoordinator()->criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion();
    // Calls from a worker thread, as a notice may come from one. The join makes sure the call has
    // returned before the queue is drained, so a count of 0 is not merely a late call.
    std::thread([&] { delegate->ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(std::nullopt, std::nullopt); }).join();
    OBTestPump::drain();
    EXPECT_EQ(ReloadCounter::count(), 0) << "not while the alert is up";
    // Nothing else is triggered after this, so the reload that follows is the one that was waiting
    // for the alert.
    alert->invalidate();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ReloadCounter::count() > 0; }, 10));
    EXPECT_FALSE(presentedWelcome());
}

// Device management: the status controller follows the explicit-content setting; a change the setting
// did not make repopulates nothing (the books view is asked only when the flag turns).
TEST_F(FLAppDelegateCloud, ExplicitContentFollowsDeviceManagement) {
    delegate = FLAppDelegate::make();
    Ref<FLLibraryAssetStatusController> status = FLLibraryAssetStatusController::sharedController();
    status->setExplicitContentRestricted(false);
    // Only an explicit no restricts; an explicit yes and no data both allow. The repeated no
    // checks that a second notice with the same setting leaves the answer as it was.
    const std::pair<PSManagedBool, bool> cases[] = {
        {PSManagedBoolExplicitNo, true}, {PSManagedBoolExplicitNo, true}, {PSManagedBoolExplicitYes, false}, {PSManagedBoolNoData, false}};
    for (const auto& [setting, restricted] : cases) {
        PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, setting);
        EXPECT_EQ(delegate->_isExplicitContentRestricted(), restricted) << int(setting);
        // Sent by name with a null sender and an empty dictionary, so the new state has to come
        // from the settings themselves.
        obSend<void>(delegate.get(), obSel("profileConnectionDidReceiveEffectiveSettingsChangedNotification:userInfo:"),
                     static_cast<OBObject*>(nullptr), OBDictionary());
        EXPECT_EQ(status->explicitContentRestricted(), restricted) << int(setting);
    }
    // The setting is static and would reach later tests, so it goes back to no data.
    PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolNoData);
}

TEST_F(FLAppDelegateCloud, TriggerCloudSyncOnlyWhileASyncIsOn) {
    delegate = FLAppDelegate::make();
    appdelegatetest::SyncRequests sync;
    std::vector<std::string>& asked = sync.asked;
    struct Case {
        bool annotations, collections, set;
        std::vector<std::string> expected;
    };
    // With both syncs off nothing is asked. Either one is enough, the flag chooses between "set"
    // and "get", and with both on there is still one request, not two.
    const Case cases[] = {
        {false, false, true, {}}, {false, false, false, {}}, {true, false, true, {"set"}}, {false, true, false, {"get"}}, {true, true, true, {"set"}}};
    for (const Case& c : cases) {
        asked.clear();
        FLSyncUserDefaults::setAnnotationSyncEnabled(c.annotations);
        FLSyncUserDefaults::setCollectionSyncEnabled(c.collections);
        delegate->triggerCloudSync(c.set);
        EXPECT_EQ(asked, c.expected) << c.annotations << c.collections << c.set;
    }
    // The last case left both syncs on, so the call by name must give one "get".
    asked.clear();
    obSend<void>(delegate.get(), obSel("triggerCloudSync:"), false);
    EXPECT_EQ(asked, (std::vector<std::string>{"get"})) << "asked by name";
    // Leaves both syncs on for whatever runs next in this process.
    FLSyncUserDefaults::setAnnotationSyncEnabled(true);
    FLSyncUserDefaults::setCollectionSyncEnabled(true);
}

TEST_F(FLAppDelegateCloud, RemoveImagesClearsEachIdentifierGiven) {
    delegate = FLAppDelegate::make();
    BCCoverCache* cache = BCCoverCache::sharedInstance();
    struct Case {
        const char* assetID;
        const char* temporaryID;
        std::vector<bool> keptAfter;  // "A", "T", "other"
    };
    const Case cases[] = {{"", "T", {true, false, true}}, {"A", "", {false, true, true}}, {"A", "T", {false, false, true}}};
    for (const Case& c : cases) {
        // A negative result serves as a mark that can be seen to go. All three are set again in
        // each round, so no case depends on the one before; "other" is never named and must stay.
        for (const char* id : {"A", "T", "other"}) cache->setNegativeResultForBookId(id);
        obSend<void>(delegate.get(), obSel("removeImagesForAssetID:temporaryAssetID:"), std::string(c.assetID), std::string(c.temporaryID));
        const std::vector<bool> kept = {cache->hasNegativeResultForBookId("A"), cache->hasNegativeResultForBookId("T"),
                                        cache->hasNegativeResultForBookId("other")};
        EXPECT_EQ(kept, c.keptAfter) << c.assetID << "/" << c.temporaryID;
    }
}

TEST_F(FLAppDelegateCloud, TheConfigurationErrorQuitsWithStatusOneOnlyWhenTapped) {
    // The alert is presented over the root tab controller, so the launch has to be complete first.
    launch();
    finishLaunch();
    delegate->showConfigurationErrorAndQuit();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return dynamic_cast<UXAlertController*>(rootTab()->presentedViewController()) != nullptr; }, 10));
    auto* alert = dynamic_cast<UXAlertController*>(rootTab()->presentedViewController());
    EXPECT_EQ(alert->title(), "Books Cannot Open");
    EXPECT_NE(alert->message().find("Vyn"), std::string::npos) << alert->message();
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->style(), UXAlertActionStyleCancel);
    EXPECT_FALSE(app->isTerminated()) << "the app stays up until the button";
    // Performs the action as a tap would; the termination is checked directly before and after it.
    alert->actions().front()->perform();
    EXPECT_TRUE(app->isTerminated());
    EXPECT_EQ(app->exitStatus(), 1);
}

TEST_F(FLAppDelegateCloud, AccountAndLibraryAnswers) {
    delegate = FLAppDelegate::make();
    EXPECT_TRUE(obSend<bool>(delegate.get(), obSel("libraryAssetStatusController:isAccountPrimaryAndSignedIn:"),
                             static_cast<FLLibraryAssetStatusController*>(nullptr), static_cast<OBObject*>(nullptr)));
    bool called = false, answer = false;
    // The flags are checked without pumping the queue, so the completion must run before the call
    // returns.
    delegate->libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(nullptr, nullptr, [&](bool done, Ref<OBError> error) {
        called = true;
        answer = done && !error;
    });
    EXPECT_TRUE(called && answer) << "at once, yes, no error";
    // Asked through the status controller, as the library's purchases ask before fetching one again.
    Ref<FLLibraryAssetStatusController> status = FLLibraryAssetStatusController::make();
    status->setStoreDelegate(delegate.get());
    // Empty until the completion has run, which tells an answer of no from no answer yet.
    std::optional<bool> granted;
    status->requestPrimaryAccount_completion(nullptr, [&](bool ok, Ref<OBError> error) { granted = ok && !error; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    // Only the annotation sync is switched, and the delegate's answer follows it both ways.
    FLSyncUserDefaults::setAnnotationSyncEnabled(false);
    EXPECT_FALSE(delegate->isSyncingEnabledForIsNewManager(nullptr));
    FLSyncUserDefaults::setAnnotationSyncEnabled(true);
    EXPECT_TRUE(delegate->isSyncingEnabledForIsNewManager(nullptr));
}
