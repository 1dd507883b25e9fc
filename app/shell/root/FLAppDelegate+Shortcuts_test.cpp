// The delegate's answers to shortcuts and continued activities as the application delivers them: what names
// no book of the library opens nothing and says so; a book of the library goes to the book presenter.
#include "app/shell/activity/FLUserActivityManager.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBLog.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXUserActivity.h"

#include <gtest/gtest.h>

namespace {

class FLAppDelegateShortcutsTest : public UXToolkitTest {
protected:
    Ref<FLApplication> app = FLApplication::make();
    Ref<FLAppDelegate> delegate = FLAppDelegate::make();
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;

    void SetUp() override {
        // The shared application, launched before it has the delegate: the delegate's own launch does not run.
        app->launchWithOptions({});
        app->setDelegate(delegate.get());
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
        source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        source->add({source->record("A", "Book A")});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    void TearDown() override {
        FLUserActivityManager::sharedInstance()->setHoldAtLaunchScreenAssertion(nullptr);
        FLLibrary::setDefaultLibrary(nullptr);
        app = nullptr;
        UXToolkitTest::TearDown();
    }
    // What the application's delivery of the shortcut answered.
    bool deliver(std::string type, OBDictionary userInfo) {
        std::optional<bool> taken;
        Ref<UXApplicationShortcutItem> item = UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
            std::move(type), "Title", "", nullptr, std::move(userInfo));
        app->deliverShortcutItem(item.get(), [&](bool answer) { taken = answer; });
        EXPECT_TRUE(taken) << "the handler is called at once";
        return taken.value_or(false);
    }
};

}  // namespace

TEST_F(FLAppDelegateShortcutsTest, AShortcutThatNamesNoLibraryBookOpensNothing) {
    const std::string reading(FLAppDelegate::kShortcutTypeAssetReading);
    struct Case {
        const char* name;
        std::string type;
        OBDictionary userInfo;
        const char* logged;
    };
    const Case cases[] = {
        {"another type", "com.example.other", {{"assetID", OBValue("A")}}, "unknown type"},
        {"no identifier", reading, {}, "names no book"},
        {"a number", reading, {{"assetID", OBValue(int64_t(1))}}, "names no book"},
        {"a dictionary", reading, {{"assetID", OBValue(OBDictionary{{"assetID", OBValue("A")}})}}, "names no book"},
        {"empty", reading, {{"assetID", OBValue("")}}, "names no book"},
        {"too long", reading, {{"assetID", OBValue(std::string(FLUserActivityManager::kMaximumAssetIDLength + 1, 'A'))}}, "names no book"},
        {"a path", reading, {{"assetID", OBValue("../../etc/passwd")}}, "not in the library"},
        {"not in the library", reading, {{"assetID", OBValue("Z")}}, "not in the library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBLogCapture log;
        EXPECT_FALSE(deliver(c.type, c.userInfo));
        EXPECT_TRUE(log.contains(c.logged));
    }
    // A book of the library goes to the book presenter, in a "showAsset" transaction.
    EXPECT_TRUE(deliver(reading, {{"assetID", OBValue("A")}}));
    EXPECT_TRUE(deliver(std::string(FLAppDelegate::kShortcutTypeOpenStoreSearch), {}));
}

TEST_F(FLAppDelegateShortcutsTest, ContinuedActivitiesGoToTheActivityManager) {
    FLAppLaunchCoordinator* launch = delegate->appLaunchCoordinator();
    OBTestPump::drain();  // the delegate's own hold on condition 1 ends on the main queue's next turn
    // The system announces the book's activity: condition 1 is held for the continuation, 2 s at most.
    Ref<UXUserActivity> missing = UXUserActivity::initWithActivityType(std::string(kContinuationActivityReadBookType));
    missing->setUserInfo({{"assetID", OBValue("Z")}});
    EXPECT_FALSE(app->deliverContinueUserActivity(missing.get())) << "no such book";
    EXPECT_TRUE(FLUserActivityManager::sharedInstance()->holdAtLaunchScreenAssertion());
    launch->signalConditionSatisfied(FLAppLaunchConditionLaunching);
    OBTestPump::drain();
    EXPECT_FALSE(launch->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionLaunching));
    OBClock::shared().advance(FLUserActivityManager::kLaunchHoldLimit + 0.1);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return launch->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionLaunching); }, 30));

    // Another app's activity is not ours.
    Ref<UXUserActivity> other = UXUserActivity::initWithActivityType("com.example.other");
    EXPECT_FALSE(delegate->application_willContinueUserActivityWithType(app.get(), other->activityType()));
    EXPECT_FALSE(app->deliverContinueUserActivity(other.get()));
}
