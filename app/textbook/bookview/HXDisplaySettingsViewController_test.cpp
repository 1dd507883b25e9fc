/*
 * Checks the display settings in both directions: which sections, heights and button states come
 * out of the book's answers, and which messages go back when the reader changes something. A
 * recording book acts as the delegate and logs a short string for each message, so the tests
 * compare whole sequences and notice a wrong order as well as a missing call. Book flags are plain
 * fields, so a test that changes them asks the controller to validate again. Some tests call the
 * action methods directly; the night mode test first puts the controller in a window and taps.
 * Work left for the main queue shows up once the test pump has run.
 */
#include "app/textbook/bookview/HXDisplaySettingsViewController.h"

#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/textbook/bookview/HXDisplaySettingsViewControllerDelegate.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The open book as the display settings see it: its answers, and every change told, in order. Automatic night
// mode follows what the switch last said, as the book's does.
class TBook : public OBObject, public HXDisplaySettingsViewControllerDelegate {
public:
    // A fresh book allows all sections and has both modes off; a test narrows this by clearing
    // flags before it validates or shows the settings.
    bool fontResize = true, flowSwitch = true, themes = true, autoNight = false, flowMode = false;
    // Kept in arrival order. Tests clear it between steps, so an expected list covers one action
    // and also shows that nothing extra was sent.
    std::vector<std::string> told;

    bool shouldShowFontResizeControls(OBObject*) override { return fontResize; }
    bool shouldShowFlowModeSwitch(OBObject*) override { return flowSwitch; }
    bool shouldShowThemeControls(OBObject*) override { return themes; }
    bool autoNightModeEnabled(OBObject*) override { return autoNight; }
    bool flowModeEnabled(OBObject*) override { return flowMode; }
    // The step arrives as a double and is cut to an int, so 4.0 is logged as "size 4" and not as
    // "size 4.000000".
    void displaySettingsControllerDidChangeFontSize_toFlowSizeScale(OBObject*, double scale) override {
        told.push_back("size " + std::to_string(int(scale)));
    }
    void displaySettingsControllerDidChangeFlowMode(OBObject*) override { told.push_back("flow"); }
    void displaySettingsController_willChangeStyle(OBObject*, int64_t style) override { told.push_back("will " + std::to_string(style)); }
    void displaySettingsController_didChangeStyle(OBObject*, int64_t style) override { told.push_back("did " + std::to_string(style)); }
    void displaySettingsController_didChangeAutoNightMode(OBObject*, bool on) override {
        autoNight = on;
        told.push_back(on ? "auto on" : "auto off");
    }
};

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

void registerBook() {
    // The local static runs the registration once in the process, although SetUp calls this before
    // each test.
    static bool once = [] {
        OBRegistry::shared().def<TBook, OBObject>("THXDisplaySettingsBook").adopts("HXDisplaySettingsViewControllerDelegate");
        return true;
    }();
    (void)once;
}

class HXDisplaySettingsViewControllerTest : public UXToolkitTest {
protected:
    // The delegate, the light controller and the pop-over style go in before the first call to
    // view(). The preferred size is worked out as the view loads, from the book's answers and the
    // sensor, and the full-screen test starts from that first size.
    void SetUp() override {
        registerBook();
        clearDefaults();
        settings->setDelegate(book.get());
        settings->setLightLevelController(lights.get());
        settings->setModalPresentationStyle(UXModalPresentationStylePopover);
        settings->view()->setFrame({{0, 0}, {HXDisplaySettingsViewController::kPopoverWidth, 300}});
    }
    // The controller leaves the window before the base class takes the toolkit down, and the
    // stored keys are removed again so that later tests don't inherit them.
    void TearDown() override {
        window->setRootViewController(nullptr);
        clearDefaults();
        UXToolkitTest::TearDown();
    }
    // The keys are removed rather than set to false, so a test starts with no stored value, as on
    // a first run.
    static void clearDefaults() {
        for (std::string_view key : {HXAppearanceAutoNightModeSwitchWasOnKey, HXAppearanceDisableAutoNightModeSwitchKey,
                                     kHXApplicationSettingsFlowSizeScale})
            defaults()->removeObjectForKey(key);
    }
    // The pop-over's view in the window, its table laid out.
    void show() {
        // The frame is set after the controller becomes the root, so the table is laid out at the
        // pop-over's width and not at the window's 768. A height of 400 leaves room for the full
        // 246 points of rows, which lets the wells be tapped without scrolling.
        window->setRootViewController(settings.get());
        settings->view()->setFrame({{0, 0}, {HXDisplaySettingsViewController::kPopoverWidth, 400}});
        window->layoutIfNeeded();
        commit();
    }
    // Touches the middle of the view in window coordinates, so the touch goes through hit testing
    // like a finger's. A failed assertion here leaves only this helper; the calling test carries
    // on to its own checks.
    void tap(UXView* view) {
        ASSERT_TRUE(view && view->window());
        const GFRect frame = view->convertRect_toView(view->bounds(), nullptr);
        driver->tap({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
        OBTestPump::drain();
    }

    // Members are built in this order: the driver needs the window, and the light controller needs
    // the feed.
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    std::shared_ptr<PSAmbientLightTestFeed> feed = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> lights = FLLightLevelController::makeWithSensor(feed);
    Ref<TBook> book = adopt(new TBook());
    Ref<HXDisplaySettingsViewController> settings = HXDisplaySettingsViewController::make();
};

TEST_F(HXDisplaySettingsViewControllerTest, TheSectionsAndTheHeightFollowTheBooksAnswersAndTheSensor) {
    using S = HXDisplaySettingsViewController;
    struct Case {
        bool answers, sensor;
        std::vector<uint64_t> sections;
        GFFloat height;
        int64_t themeRows;
    };
    // Heights are sums of row heights: 44 + 65 + 44 + 49 + 44 = 246 with a sensor. Without one, a
    // 44-point row and the second theme row go together, leaving 202. A book that refuses all
    // three keeps just the 44 points of brightness.
    const Case cases[] = {
        {true, true, {S::BrightnessSection, S::ThemesSection, S::ScrollingSection, S::TextSizeSection}, 44 + 65 + 44 + 49 + 44, 2},
        {true, false, {S::BrightnessSection, S::ThemesSection, S::ScrollingSection, S::TextSizeSection}, 44 + 65 + 49 + 44, 1},
        {false, true, {S::BrightnessSection}, 44, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answers << c.sensor);
        book->fontResize = book->flowSwitch = book->themes = c.answers;
        // A null feed gives a light controller without a sensor. The local holds it until the
        // checks of this pass are done.
        Ref<FLLightLevelController> blind = FLLightLevelController::makeWithSensor(nullptr);
        settings->setLightLevelController(c.sensor ? lights.get() : blind.get());
        // Changing the book's fields notifies nobody; this call makes the controller ask again and
        // refresh its sections and preferred size.
        settings->p_validateButtonsAnimated(false);
        EXPECT_EQ(settings->supportedSections(), c.sections);
        EXPECT_EQ(settings->p_bestPopoverHeight(), c.height);
        EXPECT_EQ(settings->preferredContentSize().height, c.height);
        EXPECT_EQ(settings->preferredContentSize().width, S::kPopoverWidth);
        UXTableView* table = settings->tableView();
        EXPECT_EQ(settings->numberOfSectionsInTableView(table), int64_t(c.sections.size()));
        // Index 1 is the themes section only while themes are shown. In the last case there is a
        // single section, so asking for index 1 would be out of range.
        if (c.themeRows) {
            EXPECT_EQ(settings->tableView_numberOfRowsInSection(table, 1), c.themeRows);
        }
    }
}

TEST_F(HXDisplaySettingsViewControllerTest, PresentedFullScreenItNeverChangesItsPreferredSize) {
    const GFSize before = settings->preferredContentSize();
    EXPECT_EQ(before.width, HXDisplaySettingsViewController::kPopoverWidth);
    EXPECT_EQ(before.height, 44 + 65 + 44 + 49 + 44) << "as its view loaded";
    // Hiding the themes would shrink a pop-over, as the test above shows, so an unchanged height
    // here means the full-screen style held the update back.
    settings->setModalPresentationStyle(UXModalPresentationStyleFullScreen);
    book->themes = false;
    settings->p_validateButtonsAnimated(true);
    EXPECT_EQ(settings->preferredContentSize().height, before.height);
    EXPECT_EQ(settings->preferredContentSize().width, before.width);
}

TEST_F(HXDisplaySettingsViewControllerTest, TheTextSizeStepsWithinZeroToElevenAndTellsTheBookOnlyOfAChange) {
    HXApplicationSettings* shared = HXApplicationSettings::sharedSettings();
    struct Case {
        int64_t from;
        bool larger;
        int64_t to;
        std::vector<std::string> told;
    };
    // The cases sit on the limits: 10 to 11 is still told, while 11 upward and 0 downward leave
    // the step alone and send nothing.
    const Case cases[] = {{3, true, 4, {"size 4"}}, {3, false, 2, {"size 2"}}, {11, true, 11, {}}, {0, false, 0, {}}, {10, true, 11, {"size 11"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The settings object is shared, so each case writes its own starting step instead of
        // relying on the one before.
        shared->setFlowSizeScale(c.from);
        book->told.clear();
        if (c.larger) settings->increaseFontSize(nullptr);
        else settings->decreaseFontSize(nullptr);
        EXPECT_EQ(shared->flowSizeScale(), c.to);
        EXPECT_EQ(book->told, c.told);
        settings->p_validateButtonsAnimated(false);
        EXPECT_EQ(settings->sizeLargerButton()->isEnabled(), c.to < 11);
        EXPECT_EQ(settings->sizeSmallerButton()->isEnabled(), c.to > 0);
    }
}

TEST_F(HXDisplaySettingsViewControllerTest, ChoosingNightTurnsAutomaticNightModeOffAndADayStyleBringsItBack) {
    struct Case {
        bool autoNightOn;
        std::vector<std::string> toldAtNight, toldAtSepia;
        bool onAfterSepia;
    };
    // With automatic night mode on, choosing style 3 switches it off between "will" and "did", and
    // style 1 switches it on again in the same place. If it was off to begin with, there is
    // nothing to turn off or bring back, and only the two style messages arrive.
    const Case cases[] = {
        {true, {"will 3", "auto off", "did 3"}, {"will 1", "auto on", "did 1"}, true},
        {false, {"will 3", "did 3"}, {"will 1", "did 1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoNightOn);
        clearDefaults();
        book->autoNight = c.autoNightOn;
        book->told.clear();
        // Both cases share one controller, so the style goes back to 0 to make the tap on 3 a real
        // change. The log was cleared just before, so the exact list expected after the tap also
        // shows that setting the style in code tells the book nothing.
        settings->setAppearanceStyle(0);
        show();
        ASSERT_TRUE(settings->themeWell(3));
        EXPECT_EQ(settings->autoNightModeSwitch()->isOn(), c.autoNightOn);

        tap(settings->themeWell(3));
        EXPECT_EQ(book->told, c.toldAtNight);
        EXPECT_EQ(settings->appearanceStyle(), 3);
        EXPECT_FALSE(settings->autoNightModeSwitch()->isOn());
        EXPECT_FALSE(settings->autoNightModeSwitch()->isEnabled());
        // One key records that the switch is locked while night is chosen, the other what it said
        // before. The second is what decides whether a day style turns it on again.
        EXPECT_TRUE(defaults()->boolForKey(HXAppearanceDisableAutoNightModeSwitchKey));
        EXPECT_EQ(defaults()->boolForKey(HXAppearanceAutoNightModeSwitchWasOnKey), c.autoNightOn);
        EXPECT_TRUE(settings->themeWell(3)->isSelected());
        EXPECT_FALSE(settings->themeWell(0)->isSelected());

        book->told.clear();
        tap(settings->themeWell(1));
        EXPECT_EQ(book->told, c.toldAtSepia);
        EXPECT_EQ(settings->appearanceStyle(), 1);
        EXPECT_EQ(settings->autoNightModeSwitch()->isOn(), c.onAfterSepia);
        EXPECT_TRUE(settings->autoNightModeSwitch()->isEnabled());
        EXPECT_FALSE(defaults()->boolForKey(HXAppearanceDisableAutoNightModeSwitchKey));
        // Leaving the window lets show() put the controller in again for the next case, with that
        // case's automatic night setting.
        window->setRootViewController(nullptr);
    }
}

TEST_F(HXDisplaySettingsViewControllerTest, TheWellsStandInARowWithTheirNamesAndRings) {
    UXView* row = settings->themeContainer();
    EXPECT_EQ(row->frame().size.width, 296);
    EXPECT_EQ(row->frame().size.height, 55);
    // Wells are 46 wide with gaps of 20, so they start 66 apart: 26, 92, 158, 224. The last ends
    // at 270, which leaves 26 on the right of the 296-point row, as on the left.
    const GFFloat xs[] = {26, 92, 158, 224};
    for (int64_t style = 0; style < 4; ++style) {
        UXButton* well = settings->themeWell(style);
        ASSERT_TRUE(well);
        EXPECT_EQ(well->frame().origin.x, xs[style]);
        EXPECT_EQ(well->frame().origin.y, 2);
        EXPECT_EQ(well->frame().size.width, 46);
        EXPECT_EQ(well->frame().size.height, 55);
        EXPECT_EQ(well->isSelected(), style == 0);
    }
    Ref<UXImage> selected = settings->_themeButtonImageWithColor_selected(UXColor::whiteColor().get(), true);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->size().width, 46);
    EXPECT_EQ(selected->size().height, 46);
}

TEST_F(HXDisplaySettingsViewControllerTest, TwoQuickScrollingTapsSendOneFlowChangeUntilTheBookSaysItIsDone) {
    show();
    UXSwitch* scrolling = settings->scrollSwitch();
    ASSERT_TRUE(scrolling->isEnabled());
    // Calling the action directly bypasses the touch handling that would ignore a disabled switch,
    // so the second call tests the method's own guard.
    settings->onScrollSwitch(scrolling);
    settings->onScrollSwitch(scrolling);
    EXPECT_FALSE(scrolling->isEnabled());
    EXPECT_TRUE(book->told.empty()) << "told on the main queue a moment later";
    OBTestPump::runFor(0.02);
    EXPECT_EQ(book->told, std::vector<std::string>{"flow"});
    // The book's answer changes before the notification is posted, because the switch is expected
    // to show the new mode as soon as the notification has been handled.
    book->flowMode = true;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXScrollingViewDidChangeNotification, nullptr);
    EXPECT_TRUE(scrolling->isEnabled());
    EXPECT_TRUE(scrolling->isOn());
    // A further change goes through, which shows that the notification lifted the guard as well as
    // enabling the switch.
    settings->onScrollSwitch(scrolling);
    OBTestPump::runFor(0.02);
    EXPECT_EQ(book->told.size(), 2u);
}

}  // namespace
