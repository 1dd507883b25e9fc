#include "app/shell/activity/FLUserActivityManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/system/searchindex/PSSearchAttributeSet.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXUserActivity.h"

#include <gtest/gtest.h>

namespace {

class FLUserActivityManagerTest : public UXToolkitTest {
protected:
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    FLUserActivityManager* manager = FLUserActivityManager::sharedInstance();

    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
        source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        source->add({source->record("A", "Book A"), source->record("B", "Book B")});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return asset("B") != nullptr; }));
    }
    void TearDown() override {
        manager->stopReadingCurrentAsset();
        OBTestPump::drain();
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
    Ref<FLLibraryAsset> asset(const std::string& id) { return library->libraryAssetOnMainQueueWithAssetID(id); }
    // The asset identifier of the app's current activity, "-" with none.
    static std::string currentBook() {
        UXUserActivity* activity = UXUserActivity::current();
        return activity ? activity->userInfo()["assetID"].string() : "-";
    }
};

}  // namespace

TEST_F(FLUserActivityManagerTest, TheBookBeingReadIsTheCurrentReadingActivity) {
    manager->startReadingAsset(asset("A").get());
    ASSERT_TRUE(OBTestPump::runUntil([] { return currentBook() == "A"; }));
    UXUserActivity* activity = manager->currentActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityType(), kContinuationActivityReadBookType);
    EXPECT_EQ(activity->title(), "Book A");
    EXPECT_EQ(activity->requiredUserInfoKeys(), std::set<std::string>{"assetID"});
    EXPECT_FALSE(activity->isEligibleForHandoff());
    EXPECT_TRUE(activity->isEligibleForSearch());
    EXPECT_TRUE(activity->isEligibleForPublicIndexing());
    ASSERT_TRUE(activity->contentAttributeSet());
    EXPECT_EQ(activity->contentAttributeSet()->title(), "Book A");

    // The background resigns the activity but keeps it for the return, whether the app's notifications or
    // its delegate say so.
    manager->didEnterBackground();
    EXPECT_EQ(currentBook(), "-");
    manager->willEnterForeground();
    EXPECT_EQ(currentBook(), "A");
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidEnterBackgroundNotification, nullptr);
    EXPECT_EQ(currentBook(), "-");
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationWillEnterForegroundNotification, nullptr);
    EXPECT_EQ(currentBook(), "A");
    EXPECT_EQ(manager->currentActivity(), activity);

    manager->stopReadingCurrentAsset();
    EXPECT_EQ(currentBook(), "-");
    EXPECT_FALSE(manager->currentActivity());
}

TEST_F(FLUserActivityManagerTest, OnlyTheNewestRequestPublishes) {
    // A then B at once: A's activity, however late it is built, never becomes current.
    manager->startReadingAsset(asset("A").get());
    manager->startReadingAsset(asset("B").get());
    OBTestPump::drain();
    EXPECT_EQ(currentBook(), "B");

    // A stop before the build ends leaves nothing current.
    manager->startReadingAsset(asset("A").get());
    manager->stopReadingCurrentAsset();
    OBTestPump::drain();
    EXPECT_EQ(currentBook(), "-");
    EXPECT_FALSE(manager->currentActivity());
}

TEST_F(FLUserActivityManagerTest, AnAssetWithoutIdentifierClearsAndAVanishedOneIsReported) {
    manager->startReadingAsset(asset("A").get());
    OBTestPump::drain();
    ASSERT_EQ(currentBook(), "A");
    manager->startReadingAsset(nullptr);
    EXPECT_EQ(currentBook(), "-");

    // A book gone from the store by the time the activity is built (the caller's object is of a context
    // that never heard of the removal): reported, nothing published.
    manager->startReadingAsset(asset("B").get());
    OBTestPump::drain();
    Ref<OBManagedObjectContext> stale;
    Ref<FLLibraryAsset> b;
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        stale = Ref<OBManagedObjectContext>(context);
        b = library->libraryAssetWithAssetID_inManagedObjectContext("B", context);
    });
    ASSERT_TRUE(b);
    {
        std::lock_guard<std::mutex> hold(source->mutex);
        source->records.clear();
    }
    bool done = false;
    library->reloadDataSource_completion(source.get(), [&] { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing() && !asset("B"); }));
    OBAssertionCapture capture;
    manager->startReadingAsset(b.get());
    OBTestPump::drain();
    EXPECT_TRUE(capture.contains("invalid nil value for 'libraryAsset'"));
    EXPECT_EQ(currentBook(), "B") << "the activity before stays";
}
