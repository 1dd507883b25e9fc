// The launch's welcome screens through the application delegate: the sequence's navigation controller is
// presented over the waiting screen as the window comes up; with nothing to welcome the launch goes on,
// and a device signed in to Skyvault that never chose gets the cloud welcome, the launch waiting behind it.
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLAppDelegateTesting.h"

#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/root/FLApplication.h"
#include "app/shell/root/FLMainViewController.h"
#include "app/shell/root/FLUpgradeViewController.h"
#include "app/shell/root/FLWelcomeNavigationController.h"
#include "app/shell/root/FLWelcomeScreenManager.h"
#include "platform/core/OBClass.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// Builds on the fixture that signs nobody in, so each test decides before launch() whether a store
// account exists.
class FLAppDelegateWelcomeTest : public appdelegatetest::LaunchingDelegateTest {
protected:
    // Asked afresh each time instead of being kept, because the delegate lets the manager go when
    // the sequence ends; the cast then simply gives null.
    FLWelcomeScreenManager* manager() const { return dynamic_cast<FLWelcomeScreenManager*>(delegate->welcomeScreenManager()); }
    FLMainViewController* root() const { return dynamic_cast<FLMainViewController*>(delegate->mainViewController().get()); }
    bool satisfied(uint64_t condition) const {
        return delegate->appLaunchCoordinator()->appLaunchCoordinatorIsConditionSatisfied(condition);
    }
};

TEST_F(FLAppDelegateWelcomeTest, WithNothingToWelcomeTheLaunchGoesOnAndTheWelcomeGoes) {
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    launch();
    ASSERT_TRUE(manager());
    ASSERT_TRUE(root());
    // Once the sequence has ended this pointer is only compared as an address, never followed,
    // since nothing here keeps the controller alive.
    FLWelcomeNavigationController* navigation = manager()->navigationController();
    EXPECT_EQ(root()->welcomeViewController(), navigation);
    EXPECT_EQ(root()->presentedViewController(), navigation);
    EXPECT_TRUE(dynamic_cast<FLUpgradeViewController*>(navigation->topViewController())) << "the waiting screen first";

    ASSERT_TRUE(OBTestPump::runUntil([&] { return satisfied(FLAppLaunchConditionMainScreenShown); }, 60));
    EXPECT_FALSE(delegate->welcomeScreenManager()) << "dropped once the sequence ended";
    EXPECT_FALSE(delegate->initialUserTransaction());
    // Moving the shared clock by the whole hold limit ends the launch's hold at once, so the test
    // need not wait for it in real time.
    OBClock::shared().advance(FLAppDelegate::kShowAssetHoldLimit);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return satisfied(FLAppLaunchConditionLaunched); }, 30));
    EXPECT_FALSE(root()->welcomeViewController());
    EXPECT_NE(root()->presentedViewController(), navigation);
}

TEST_F(FLAppDelegateWelcomeTest, SignedInToSkyvaultTheCloudWelcomeShowsFirstAndTheLaunchWaits) {
    // The account has to be in the store before launch(), so that the welcome sequence finds it
    // when it decides what to show.
    Ref<PSAccount> account = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
    account->setPrimary(true);
    ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(account, nullptr));
    OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
    launch();
    ASSERT_TRUE(manager());
    // The manager is tested again inside the condition because the launch may drop it while the
    // pump runs.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager() && manager()->didShowWelcome(); }, 60));
    FLWelcomeNavigationController* navigation = manager()->navigationController();
    ASSERT_TRUE(navigation->topViewController());
    // Compared by its registered name, so the test does not need the controller's type.
    EXPECT_EQ(navigation->topViewController()->obClass()->name(), "FLUbiquityWelcomeViewController");
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "in place of the waiting screen";
    EXPECT_EQ(root()->presentedViewController(), navigation);
    // Something that must not happen cannot be waited for, so the pump runs for the full hold
    // limit before the condition is checked.
    OBTestPump::runFor(FLAppDelegate::kShowAssetHoldLimit);
    EXPECT_FALSE(satisfied(FLAppLaunchConditionMainScreenShown)) << "the main screen waits for the welcome";
    // Still open here, whereas in the test above it is gone by the time the main screen shows.
    EXPECT_TRUE(delegate->initialUserTransaction());
}

}  // namespace
