/*
 * Checks how the book controller turns settings, ambient light and the kind of book into a theme.
 * The tests drive an FLLightLevelController through a test sensor feed, over a stub asset that
 * says whether the book is reflowable, and read back the style, the theme, the stored defaults and
 * whether the sensor is being read. The fixture installs that light controller before a test
 * begins and stops observing afterwards. Preferences live in the standard user defaults, so the
 * fixture clears the ones it knows on both sides of a test.
 */
#include "HXBookViewController.h"

#include "HXBookViewControllerVantageTesting.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/textbook/bookview/HXDisplaySettingsViewController.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hxbookvantagetest;

namespace {

class TAsset : public OBObject {
public:
    bool isEpub() { return epub; }
    bool epub = false;
};

// The static runs the lambda once per process, so the fixture can call this before each test
// without defining the class again.
void registerAsset() {
    static bool once = [] {
        OBRegistry::shared().def<TAsset, OBObject>("THXAppearanceAsset").exposed("isEpub", &TAsset::isEpub);
        return true;
    }();
    (void)once;
}

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

class HXBookViewControllerAppearance : public BookVantageTest {
protected:
    void SetUp() override {
        BookVantageTest::SetUp();
        registerAsset();
        clearDefaults();
        // Put in place before a test registers for light changes, since the book controller sends
        // both registration and removal to whichever light controller it holds.
        controller->setLightLevelController(lights.get());
    }
    void TearDown() override {
        controller->_disableAutoNightMode();
        clearDefaults();
        BookVantageTest::TearDown();
    }
    static void clearDefaults() {
        // Left in place, a style or switch from one test would be the starting state of the next.
        for (std::string_view key : {HXDefaultAppearanceStyleKey, HXBookViewControllerStyleBeforeAutoNightKey, kVXThemeAutoNightModelEnabledKey})
            defaults()->removeObjectForKey(key);
    }
    void describe(bool epub) {
        Ref<TAsset> asset = adopt(new TAsset());
        asset->epub = epub;
        controller->setBookDescription(HXBookDescription::makeWithAsset_summary(asset, {}));
    }
    // A reflowable book at the style, returning to it when the light comes back.
    void reflowableAt(int64_t style) {
        describe(true);
        controller->applyAppearanceStyle(style);
        controller->setStyleBeforeAutoNight(style);
    }
    // The pages of a book of that kind in front, the book view in the window.
    void showPagesInFront(bool epub) {
        describe(epub);
        hxdocumentviewtest::BookSpec spec;
        // The same flag goes to the asset and to the document's spec, so the description and the
        // pages agree on the kind of book.
        spec.epub = epub;
        book = std::make_unique<hxdocumentviewtest::Book>(spec);
        book->root->documentDidLoad();
        pages = TExpandableDocumentViewController::makeWithDocument(book->document.get());
        controller->setDocumentViewController(pages);
        window->setRootViewController(controller.get());
        window->layoutIfNeeded();
        controller->p_addViewControllerInFront_reason(pages.get(), "test");
        commit();
    }
    void light(double lux) {
        feed->feedLux(lux);
        // Work queued by the reading runs before the helper returns, so the next assertion sees
        // the resulting style.
        OBTestPump::drain();
    }

    // Declared before lights, whose initializer uses it: members are built in declaration order,
    // so swapping the two would hand makeWithSensor a feed not yet built.
    std::shared_ptr<PSAmbientLightTestFeed> feed = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> lights = FLLightLevelController::makeWithSensor(feed);
};

TEST_F(HXBookViewControllerAppearance, TheThemeMapGivesEachStyleItsTheme) {
    const std::string_view identifiers[] = {"VXThemePage", "VXThemePageSepia", "VXThemePageGray", "VXThemePageNight",
                                            "VXThemeTambleClassic"};
    const OBDictionary& map = HXBookViewController::themeMap();
    ASSERT_EQ(map.size(), std::size(identifiers));
    for (int64_t style = 0; style < int64_t(std::size(identifiers)); ++style) {
        auto* theme = obCast<VXTheme>(controller->themeForStyle(style)).get();
        ASSERT_TRUE(theme) << style;
        EXPECT_EQ(theme->identifier(), identifiers[style]) << style;
        // Compares pointers, not identifiers: themeForStyle and the map must give the same theme
        // object.
        EXPECT_EQ(map[std::to_string(style)].objectPointer(), theme) << style;
    }
    EXPECT_EQ(&HXBookViewController::themeMap(), &map) << "made once";
}

TEST_F(HXBookViewControllerAppearance, AFixedLayoutBookNeverFollowsTheLight) {
    describe(false);
    VXTheme::setAutoNightModeEnabled(true);
    controller->_enableAutoNightMode();
    EXPECT_FALSE(feed->isReading()) << "never registers";
    controller->_updateAppearanceFromLightLevelController(lights.get());
    EXPECT_EQ(controller->appearanceStyle(), 4);
    EXPECT_FALSE(controller->shouldShowThemeControls(nullptr));
    EXPECT_FALSE(controller->autoNightModeEnabled(nullptr));
    controller->applyAppearanceStyle(4);
    // The preference is on from above, so this takes the path that removes an observer although
    // none was added, then skips the style change because the book is not reflowable.
    controller->displaySettingsController_didChangeAutoNightMode(nullptr, false);
    EXPECT_EQ(static_cast<OBObject*>(controller->hxTheme()), controller->themeForStyle(4).get()) << "keeps the classic theme";
}

TEST_F(HXBookViewControllerAppearance, AutomaticNightModeFollowsTheLightAndReturnsToTheDayStyle) {
    reflowableAt(1);
    VXTheme::setAutoNightModeEnabled(true);
    EXPECT_TRUE(controller->autoNightModeEnabled(nullptr));
    controller->_enableAutoNightMode();
    ASSERT_TRUE(feed->isReading());
    EXPECT_EQ(controller->appearanceStyle(), 1) << "normal light reported at once";

    struct Step {
        double lux;
        int64_t style;
    };
    // Readings that are not a number of lux change nothing, at night or by day.
    const Step steps[] = {{1, 3}, {HUGE_VAL, 3}, {std::nan(""), 3}, {100, 1}, {-HUGE_VAL, 1}, {0, 3}};
    // The order matters: 1 lux brings night, so the infinity and the NaN after it are tried at
    // night; 100 lux brings back sepia, so minus infinity is tried by day. Zero is a real reading
    // and gives night again.
    for (const Step& step : steps) {
        light(step.lux);
        EXPECT_EQ(controller->appearanceStyle(), step.style) << step.lux;
        EXPECT_EQ(controller->styleBeforeAutoNight(), 1) << "night set by the sensor is never the style to return to";
    }
    EXPECT_EQ(static_cast<OBObject*>(controller->hxTheme()), controller->themeForStyle(3).get());
}

TEST_F(HXBookViewControllerAppearance, SwitchingAutomaticNightModeOffReturnsToTheDayStyleAndStopsMeasuring) {
    // At 100 lux the day style is already showing when the mode goes off; at 1 lux night is
    // showing and has to be undone. Both must end at 2.
    for (double lux : {100.0, 1.0}) {
        SCOPED_TRACE(lux);
        reflowableAt(2);
        // Off first, so that the call below sees a change from off to on and registers; with the
        // preference already on it would not.
        VXTheme::setAutoNightModeEnabled(false);
        controller->displaySettingsController_didChangeAutoNightMode(nullptr, true);
        EXPECT_TRUE(VXTheme::isAutoNightModeEnabled());
        ASSERT_TRUE(feed->isReading());
        light(lux);
        controller->displaySettingsController_didChangeAutoNightMode(nullptr, false);
        EXPECT_FALSE(VXTheme::isAutoNightModeEnabled());
        EXPECT_FALSE(feed->isReading());
        EXPECT_EQ(controller->appearanceStyle(), 2);
        light(1);
        EXPECT_EQ(controller->appearanceStyle(), 2) << "no longer follows the light";
        // Leaves bright light behind, so the next pass does not start from the dark reading above.
        light(100);
    }
    // A style to return to that is not a day style (a damaged stored one) returns to the white page.
    for (int64_t damaged : {int64_t(9), int64_t(-2), int64_t(3)}) {
        SCOPED_TRACE(damaged);
        reflowableAt(2);
        // 9 lies above the range, -2 below it, and 3 is night itself, a valid style but not a day
        // one; dayStyleOrWhite turns each into 0.
        controller->setStyleBeforeAutoNight(damaged);
        VXTheme::setAutoNightModeEnabled(true);
        controller->displaySettingsController_didChangeAutoNightMode(nullptr, false);
        EXPECT_EQ(controller->appearanceStyle(), 0);
        EXPECT_TRUE(controller->hxTheme());
    }
}

TEST_F(HXBookViewControllerAppearance, WithoutALightSensorTheStyleNeverChanges) {
    Ref<FLLightLevelController> blind = FLLightLevelController::makeWithSensor(nullptr);
    controller->setLightLevelController(blind.get());
    reflowableAt(1);
    VXTheme::setAutoNightModeEnabled(true);
    controller->_enableAutoNightMode();
    // Called directly, the update must stop at its sensorAvailable() check, since the book is
    // reflowable and the preference is on.
    controller->_updateAppearanceFromLightLevelController(blind.get());
    EXPECT_EQ(controller->appearanceStyle(), 1);
    controller->_disableAutoNightMode();
}

TEST_F(HXBookViewControllerAppearance, TheBookFollowsTheLightWhileItShows) {
    reflowableAt(0);
    VXTheme::setAutoNightModeEnabled(true);
    // Showing the controller in the window, not a direct call, is what starts the observing here;
    // taking it out of the window ends it.
    window->setRootViewController(controller.get());
    commit();
    EXPECT_TRUE(feed->isReading()) << "from viewWillAppear:";
    light(1);
    EXPECT_EQ(controller->appearanceStyle(), 3);
    window->setRootViewController(nullptr);
    commit();
    EXPECT_FALSE(feed->isReading()) << "until viewDidDisappear:";
    EXPECT_EQ(defaults()->integerForKey(HXBookViewControllerStyleBeforeAutoNightKey), 0);
}

TEST_F(HXBookViewControllerAppearance, ChangingTheFlowModePostsThatTheScrollingViewChangedOnce) {
    showPagesInFront(false);
    int posted = 0;
    // The block counts into a local by reference, so the observer is removed before posted goes
    // out of scope.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXScrollingViewDidChangeNotification, nullptr, nullptr, [&](OBNotification*) { ++posted; });
    controller->displaySettingsControllerDidChangeFlowMode(nullptr);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(posted, 1);
}

TEST_F(HXBookViewControllerAppearance, TheDisplaySettingsAnswersFollowTheBookAndTheScreenInFront) {
    describe(false);
    EXPECT_FALSE(controller->shouldShowFontResizeControls(nullptr)) << "no pages in front";
    EXPECT_FALSE(controller->shouldShowFlowModeSwitch(nullptr));
    for (bool epub : {false, true}) {
        SCOPED_TRACE(epub);
        showPagesInFront(epub);
        // A fixed-layout book has the controls just while it is in flow mode; the expectation asks
        // the pages rather than assuming a mode.
        EXPECT_EQ(controller->shouldShowFontResizeControls(nullptr), epub || pages->inFlowMode());
        EXPECT_TRUE(controller->shouldShowFlowModeSwitch(nullptr)) << "the book has a flow presentation";
        EXPECT_EQ(controller->shouldShowThemeControls(nullptr), epub);
        pages->teardown();
    }
}

TEST_F(HXBookViewControllerAppearance, TheThemeReachesTheChromeAsTheBookKindSays) {
    for (bool epub : {false, true}) {
        SCOPED_TRACE(epub);
        showPagesInFront(epub);
        controller->applyAppearanceStyle(epub ? 1 : 4);
        controller->p_updateFromTheme();
        auto* toolbar = dynamic_cast<HXToolbarController*>(controller->toolbarController());
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->showHideBySliding(), !epub) << "a reflowable book's pages fade the chrome";
        // Holds for both kinds: a fixed-layout book takes the classic constant, and the reflowable
        // one gets the same figure from its configuration or from the fallback.
        EXPECT_DOUBLE_EQ(toolbar->showHideDuration(), 0.25);
        if (auto* overlay = dynamic_cast<HXNavigationOverlayView*>(controller->navigationOverlay())) {
            EXPECT_EQ(overlay->tambleClassicStyle(), !epub);
            EXPECT_EQ(overlay->theme(), controller->hxTheme());
        }
        if (epub) {
            Ref<UXColor> page = controller->hxTheme()->contentBackgroundColor();
            ASSERT_TRUE(page);
            EXPECT_TRUE(controller->view()->backgroundColor()->isEqual(page.get()));
        }
        pages->teardown();
    }
}

TEST_F(HXBookViewControllerAppearance, TheDisplaySettingsWellsSetTheBooksStyleAndItsNightMode) {
    reflowableAt(0);
    VXTheme::setAutoNightModeEnabled(true);
    controller->_enableAutoNightMode();
    Ref<HXDisplaySettingsViewController> settings = HXDisplaySettingsViewController::make();
    // The settings screen shares the fixture's light controller, so the one feed shows whether
    // measuring goes on for either of them.
    settings->setLightLevelController(lights.get());
    settings->setDelegate(controller.get());
    controller->setDisplaySettingsViewController(settings);
    EXPECT_TRUE(settings->autoNightModeSwitch()->isOn());

    settings->setThemeNight(nullptr);
    EXPECT_EQ(controller->appearanceStyle(), 3);
    EXPECT_FALSE(VXTheme::isAutoNightModeEnabled()) << "night by hand turns automatic night mode off";
    EXPECT_FALSE(feed->isReading());
    // Still 0: choosing night by hand does not make night the style to return to.
    EXPECT_EQ(controller->styleBeforeAutoNight(), 0);

    settings->setThemeSepia(nullptr);
    EXPECT_EQ(controller->appearanceStyle(), 1);
    EXPECT_TRUE(VXTheme::isAutoNightModeEnabled()) << "and a day style brings it back";
    EXPECT_TRUE(feed->isReading());
    EXPECT_EQ(controller->styleBeforeAutoNight(), 1);
    light(1);
    EXPECT_EQ(controller->appearanceStyle(), 3);
    // clearDefaults does not cover these two keys, so they are removed here to keep them out of
    // later tests.
    defaults()->removeObjectForKey(HXAppearanceAutoNightModeSwitchWasOnKey);
    defaults()->removeObjectForKey(HXAppearanceDisableAutoNightModeSwitchKey);
}

}  // namespace
