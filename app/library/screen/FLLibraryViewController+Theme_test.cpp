// The screen's theme by light, night mode and collection, its wallpaper scrim and the snapshot's.
#include "app/library/screen/FLLibraryScreenTesting.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/shell/flow/FLBlurryWallpaperView.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"

namespace {
// Adds a screen with its own light sensor to the library fixture, so that a test decides the light
// level by feeding lux values.
class FLLibraryThemeTest : public FLLibraryScreenTest {
protected:
    void TearDown() override {
        // Night mode is a setting of the VXTheme class and would outlast the test; it is put back
        // before the base class tears down.
        VXTheme::setAutoNightModeEnabled(false);
        FLLibraryScreenTest::TearDown();
    }
    // The screen over a light sensor the test reads to it.
    void showWithLight(const std::string& collectionID = std::string(kFLCollectionDefaultAll), int64_t viewType = 0) {
        // The parts are built from the inside out: the feed is the sensor of the light controller,
        // and the controller is given to the screen. The fixture keeps feed and controller alive
        // for later readings.
        feed = PSAmbientLightTestFeed::make();
        lights = FLLightLevelController::makeWithSensor(feed);
        screen = FLLibraryViewController::initWithCollectionID_library_viewType(collectionID, library.get(), viewType);
        // Set before the screen goes into the window, so that it uses the test's light from the
        // start and not the shared controller's.
        screen->setLightLevelController(lights.get());
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(screen.get());
        settle();
    }
    // Sends one reading and returns once it has been delivered and its theme change has played
    // out.
    void read(double lux) {
        // Taken before feeding, so that the wait below is for this reading and not for an earlier
        // one.
        const int before = feed->deliveredCount();
        feed->feedLuxAfter(lux, 1);
        OBTestPump::runFor(1);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return feed->deliveredCount() > before; }));
        settle();
        // Longer than the 0.25-second theme animation, so the colours compared afterwards are
        // final.
        OBTestPump::runFor(0.5);
    }
    // Inserts a series collection directly into the library and returns its ID, ready to be passed
    // to showWithLight().
    std::string seriesCollection() {
        // The ID is derived from the series ID, so "s1" here and the seriesID value set on the
        // object have to stay the same.
        const std::string id = FLCollection::seriesCollectionIDForSeriesID("s1");
        // Managed objects belong to their context's queue, so the collection is made on the worker
        // queue while the test waits.
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
            c->setValue_forKey(OBValue(id), "collectionID");
            c->setTitle("Series");
            c->setValue_forKey(OBValue(true), "isSeriesCollection");
            c->setValue_forKey(OBValue("s1"), "seriesID");
        });
        OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
        return id;
    }
    std::shared_ptr<PSAmbientLightTestFeed> feed;
    Ref<FLLightLevelController> lights;
};

// A missing colour on either side counts as different, so two nulls cannot pass for a match.
bool sameColor(UXColor* a, UXColor* b) { return a && b && a->isEqual(b); }
}  // namespace

// Follows the theme from a light reading to the books view and the wallpaper, then checks when an
// update that picks the same theme is skipped.
TEST_F(FLLibraryThemeTest, LowLightTurnsTheShelfToNightOnlyWithAutomaticNightMode) {
    addBooks(device.get(), {{"a", {}}});
    struct Case {
        bool autoNight;
        double lux;
        const char* theme;
    };
    // Low light without the setting stays day, low light with it turns to night, and 100 lux with
    // it is day again. Neither condition is enough alone.
    for (const Case& c : {Case{false, 1.0, "VXThemdEdorahelf"}, Case{true, 1.0, "VXThemdEdorahelfNight"}, Case{true, 100, "VXThemdEdorahelf"}}) {
        // Set before the reading, since the setting is looked up when the light notice makes the
        // screen choose its theme.
        VXTheme::setAutoNightModeEnabled(c.autoNight);
        showWithLight();
        read(c.lux);
        ASSERT_TRUE(screen->theme());
        EXPECT_EQ(screen->theme()->identifier(), c.theme) << c.lux << (c.autoNight ? " auto" : "");
        EXPECT_EQ(screen->topViewController()->theme(), screen->theme()) << "the books view takes the screen's theme";
        EXPECT_EQ(screen->wallpaperView()->theme(), screen->theme());
        EXPECT_EQ(screen->wallpaperView()->superview(), screen->view());
        // The front of the subview list is drawn first, so being there means lying behind the
        // other views.
        EXPECT_EQ(screen->view()->subviews().front().get(), static_cast<UXView*>(screen->wallpaperView())) << "behind everything";
    }
    // The same theme again, unforced: nothing changes, not even the status bar.
    const uint64_t updates = screen->statusBarUpdates();
    screen->_updateCurrentThemeAnimated_force_updateScrim(false, false, true);
    EXPECT_EQ(screen->statusBarUpdates(), updates);
    // With force the identifier check is passed over, and the one pass through the update adds
    // exactly one to the counter.
    screen->_updateCurrentThemeAnimated_force_updateScrim(false, true, true);
    EXPECT_EQ(screen->statusBarUpdates(), updates + 1);
}

TEST_F(FLLibraryThemeTest, ASeriesTakesTheSeriesTintAndAWhiteIndicatorWhateverTheShelf) {
    addBooks(device.get(), {{"a", {}}});
    showWithLight(seriesCollection());
    // Asking for the item creates it. The tint update restyles an indicator that exists already
    // and makes none, so this has to come first.
    UXBarButtonItem* loading = screen->loadingBarButtonItem();
    screen->_theme_updateToolbarBarTintColor();
    Ref<VXTheme> series = VXTheme::themeWithIdentifier("VXThemeSeries");
    EXPECT_EQ(screen->theme()->identifier(), "VXThemeSeries");
    EXPECT_TRUE(sameColor(screen->toolbar()->tintColor().get(), series->tintColor().get()));
    // Looks the spinner up the same way as the code under test, as the last subview of the item's
    // holder.
    auto* spinner = dynamic_cast<UXActivityIndicatorView*>(loading->customView()->subviews().back().get());
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), UXActivityIndicatorViewStyleWhite);
}

// Goes through one lifetime of the snapshot scrim: ignored while active, set in the background,
// kept through a theme change, and removed after activation.
TEST_F(FLLibraryThemeTest, TheBackdropShowsOnlyBehindTheListAndTheSnapshotScrimHoldsUntilActivation) {
    addBooks(device.get(), {{"a", {}}});
    showWithLight();
    EXPECT_TRUE(screen->topBackdropView()->isHidden()) << "the grid never shows the top backdrop";
    EXPECT_EQ(screen->wallpaperView()->topFixedGradientView()->alpha(), 1);
    // Switches to the list, which swaps the two top decorations: the backdrop appears and the
    // wallpaper's gradient turns transparent.
    screen->viewTypeToggleButtonPressed(nullptr);
    settle();
    EXPECT_FALSE(screen->topBackdropView()->isHidden());
    EXPECT_EQ(screen->wallpaperView()->topFixedGradientView()->alpha(), 0);
    // Held: a theme change replaces the screen's theme object.
    Ref<VXThemdEdorahelf> shelf(dynamic_cast<VXThemdEdorahelf*>(screen->theme()));
    ASSERT_TRUE(shelf);
    EXPECT_TRUE(sameColor(screen->wallpaperView()->scrimColor(), shelf->scrimColorList().get()));

    // The snapshot code reads the state of the shared application, so the test makes one and
    // checks that it is the shared one before sending notices.
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    ASSERT_EQ(UXApplication::sharedApplication(), app.get());
    // A snapshot notice while active changes nothing.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLApplicationWillTakeSnapshot, nullptr);
    EXPECT_FALSE(screen->snapshotTaken());
    app->deliverEnterBackground();
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLApplicationWillTakeSnapshot, nullptr);
    EXPECT_TRUE(screen->snapshotTaken());
    EXPECT_TRUE(sameColor(screen->wallpaperView()->scrimColor(), shelf->applicationSnapshotScrimColor().get()));
    // A theme change meanwhile leaves the snapshot scrim.
    screen->_updateCurrentThemeAnimated_force_updateScrim(false, true, true);
    EXPECT_TRUE(sameColor(screen->wallpaperView()->scrimColor(), shelf->applicationSnapshotScrimColor().get()));
    app->deliverEnterForeground();
    // The scrim fades back over one second; the extra half second lets the animation end before
    // the colour is compared.
    OBTestPump::runFor(1.5);
    settle();
    EXPECT_FALSE(screen->snapshotTaken());
    // Compared with the screen's present scrim and not with the held shelf theme, because
    // returning to the foreground may have brought a new theme object.
    EXPECT_TRUE(sameColor(screen->wallpaperView()->scrimColor(), screen->_scrimColor().get()));
}
