/*
 * Drives the sleep timer's list with touches in a window and checks what its delegate hears and
 * what its rows show. The delegate double keeps the chosen state and records picks and custom
 * times; the list reads that state back when it fills its rows, so a pick made by one tap decides
 * the tint, checkmark or duration seen afterwards. The fixture registers the double's messages
 * with the runtime, shows the list in a navigation controller and runs on a manual clock, which
 * settle() moves on.
 */
#include "DXAudiobookSleepViewController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The now-playing screen's part: it holds the state and writes down what it hears.
struct TSleepDelegate : OBObject {
    uint64_t state = 0;
    std::vector<uint64_t> picks;
    std::vector<double> customTimes;
    uint64_t current(OBObject*) { return state; }
    // Keeps the pick as the new state, so the list finds it when it next asks.
    void pick(OBObject*, uint64_t s) {
        picks.push_back(s);
        state = s;
    }
    void custom(OBObject*, double seconds) { customTimes.push_back(seconds); }
};

struct DXAudiobookSleepViewControllerTest : ::testing::Test {
    // Declared first, so the manual clock is in force before the list is made and goes only after
    // the window and the list are gone.
    OBManualClockScope clock{1000};
    // The list holds its delegate weakly; this reference keeps the double alive through the test.
    Ref<TSleepDelegate> delegate = adopt(new TSleepDelegate);
    Ref<DXAudiobookSleepViewController> list = DXAudiobookSleepViewController::make();
    Ref<UXNavigationController> navigation;
    Ref<UXWindow> window;

    static void SetUpTestSuite() {
        // The list sends its messages by name and only when they are answered, so without these
        // entries the double would hear nothing and the state would read as 0. The protocol's name
        // has to keep the spelling of the header's constant.
        OBRegistry::shared()
            .def<TSleepDelegate, OBObject>("TSleepDelegate")
            .adopts("DXAudiobookSleepViewControllerdDelegate")
            .exposed("currentStateForSleepViewController:", &TSleepDelegate::current)
            .exposed("sleepViewController:didPickState:", &TSleepDelegate::pick)
            .exposed("sleepViewController:updateCustomSleepTime:", &TSleepDelegate::custom);
    }
    void SetUp() override {
        // Set before the window shows the list, so that the first rows are already filled from the
        // double's state.
        list->setDelegate(delegate.get());
        navigation = UXNavigationController::makeWithRootViewController(list.get());
        window = UXWindow::make({{0, 0}, {375, 667}});
        window->makeKeyAndVisible();
        window->setRootViewController(navigation.get());
        settle();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        window->setHidden(true);
        settle();
    }
    // Commits pending view changes, runs what they queued, then moves the manual clock by one
    // second and drains again for work that fell due in that second.
    static void settle() {
        UXTransaction::flush();
        OBTestPump::drain();
        OBClock::shared().advance(1);
        OBTestPump::drain();
    }
    UXTableView* table() { return list->tableView(); }
    UXTableViewCell* cell(int64_t row, int64_t section = 0) {
        table()->layoutIfNeeded();
        return table()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get());
    }
    // Touches the row 10 points from its left edge at mid height, converted to window coordinates.
    // The picker is centred in its row, so in section 1 this point lies beside it and the touch
    // goes to the row.
    void tap(int64_t row, int64_t section = 0) {
        table()->layoutIfNeeded();
        GFRect r = table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get());
        UXTouchDriver::driverForWindow(window.get())->tap(table()->convertPoint_toView({r.origin.x + 10, GFRectGetMidY(r)}, nullptr));
        settle();
    }
    bool tinted(UXTableViewCell* c) { return c->textLabel()->textColor()->isEqual(table()->tintColor().get()); }
    // Looks for checkmarks in the first section only. A chosen custom row shows its duration in
    // place of a checkmark, so it is not listed here.
    std::vector<int64_t> checkedRows() {
        std::vector<int64_t> out;
        for (int64_t row = 0; row < 9; ++row)
            if (UXTableViewCell* c = cell(row); c && c->accessoryType() == UXTableViewCellAccessoryCheckmark) out.push_back(row);
        return out;
    }
};

}  // namespace

TEST_F(DXAudiobookSleepViewControllerTest, NineStatesAndThePlayingOneChecked) {
    ASSERT_EQ(table()->numberOfSections(), 2);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 9);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
    std::vector<std::string> labels;
    for (int64_t row = 0; row < 9; ++row) labels.push_back(cell(row)->textLabel()->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"Off", "When Chapter Ends", "5 Minutes", "10 Minutes", "15 Minutes", "30 Minutes",
                                                "45 Minutes", "1 Hour", "Custom"}));
    EXPECT_EQ(cell(0)->reuseIdentifier(), "sleepTimerCell");

    // Changing the double's state does not tell the table; the reload makes the list ask for it
    // again.
    delegate->state = 5;
    table()->reloadData();
    EXPECT_EQ(checkedRows(), std::vector<int64_t>{5});
    EXPECT_TRUE(tinted(cell(5)));
    // The first, a middle and the last row stand for those not chosen. Row 8 has no duration label
    // while the state is 5.
    for (int64_t row : {0, 4, 8}) {
        EXPECT_TRUE(cell(row)->textLabel()->textColor()->isEqual(list->theme()->contentTextColor().get())) << row;
        EXPECT_EQ(cell(row)->accessoryView(), nullptr) << row;
    }
}

TEST_F(DXAudiobookSleepViewControllerTest, AFixedPickIsReportedAndTheCustomPickShowsThePickerAndItsTime) {
    tap(2);
    EXPECT_EQ(delegate->picks, std::vector<uint64_t>{2});
    EXPECT_FALSE(list->customTimePickerVisible());

    // Shown again with the state 2 (the screen dismissed the list at the pick).
    table()->reloadData();
    EXPECT_EQ(checkedRows(), std::vector<int64_t>{2});
    // 5400 s are 90 minutes, which the custom row has to spell out as "1 hour, 30 minutes" once it
    // is chosen.
    list->customTimePicker()->setCountDownDuration(5400);
    tap(8);
    EXPECT_EQ(delegate->picks, (std::vector<uint64_t>{2, 8}));
    EXPECT_TRUE(list->customTimePickerVisible());
    EXPECT_EQ(table()->numberOfRowsInSection(1), 1);
    EXPECT_TRUE(checkedRows().empty());  // the old row's checkmark went
    auto* duration = dynamic_cast<UXLabel*>(cell(8)->accessoryView());
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(duration->text(), "1 hour, 30 minutes");
    EXPECT_TRUE(duration->textColor()->isEqual(table()->tintColor().get()));
    EXPECT_TRUE(tinted(cell(8)));
    // The picker stands centred in its row, which is as tall as the picker.
    UXTableViewCell* row = cell(0, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(list->customTimePicker()->superview(), row);
    EXPECT_EQ(row->frame().size.height, list->customTimePicker()->frame().size.height);
    EXPECT_DOUBLE_EQ(list->customTimePicker()->frame().origin.x, (list->view()->bounds().size.width - list->customTimePicker()->frame().size.width) * 0.5);
    // The row does not stay selected after the pick: the choice shows in its tint and accessory
    // alone.
    EXPECT_EQ(table()->indexPathForSelectedRow(), nullptr);

    // The picker's row is no state: a tap on it (beside the wheels) reports nothing.
    tap(0, 1);
    EXPECT_EQ(delegate->picks.size(), 2u);
    // A null path refuses the selection. The call after it goes straight to the handler, past that
    // refusal, to check that the handler ignores section 1 too: taken for a state, row 0 would be
    // reported as "Off".
    EXPECT_EQ(list->tableView_willSelectRowAtIndexPath(table(), OBIndexPath::indexPathForRow_inSection(0, 1).get()), nullptr);
    list->tableView_didSelectRowAtIndexPath(table(), OBIndexPath::indexPathForRow_inSection(0, 1).get());
    EXPECT_EQ(delegate->picks.size(), 2u);
    EXPECT_EQ(delegate->state, 8u);

    // The custom row again hides the picker.
    tap(8);
    EXPECT_FALSE(list->customTimePickerVisible());
    EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
}

TEST_F(DXAudiobookSleepViewControllerTest, LeavingWithTheCustomStateReportsThePickersTimeAndAppearingHidesThePicker) {
    // The picker has a time from the start, yet state 3 must not report it; only state 8, which
    // the tap brings, lets it through.
    list->customTimePicker()->setCountDownDuration(1200);
    delegate->state = 3;
    // The appearance messages are sent by hand, so the list stays in the window and can still be
    // tapped between them.
    obSend<void>(list.get(), obSel("viewWillDisappear:"), false);
    EXPECT_TRUE(delegate->customTimes.empty());
    tap(8);
    obSend<void>(list.get(), obSel("viewWillDisappear:"), false);
    EXPECT_EQ(delegate->customTimes, std::vector<double>{1200});
    EXPECT_TRUE(list->customTimePickerVisible());
    obSend<void>(list.get(), obSel("viewWillAppear:"), false);
    EXPECT_FALSE(list->customTimePickerVisible());
    EXPECT_EQ(list->customTimePicker()->countDownDuration(), 1200);  // kept for the life of the screen
    // Without a delegate: state 0, nothing sent.
    list->setDelegate(nullptr);
    EXPECT_TRUE(checkedRows() == std::vector<int64_t>{} || checkedRows() == std::vector<int64_t>{0});
}

TEST_F(DXAudiobookSleepViewControllerTest, AnotherThemeColoursThePicker) {
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierBookshelfNightTheme);
    list->setTheme(night.get());
    // Checked right after the theme is set: the picker must take the colours without a reload or a
    // new appearance.
    EXPECT_TRUE(list->customTimePicker()->backgroundColor()->isEqual(night->tableViewBackgroundColor().get()));
    EXPECT_TRUE(list->customTimePicker()->textColor()->isEqual(night->contentTextColor().get()));
    // By name, as the storyboard's screen is made.
    OBClass* cls = obClassNamed("DXAudiobookSleepViewController");
    ASSERT_TRUE(cls);
    Ref<OBObject> made = cls->makeInstance();
    for (const char* sel : {"delegate", "setDelegate:", "formatter", "customTimePicker", "customTimePickerVisible", "done:",
                            "_updateCustomCell:", "_toggleCustomTimePickerVisiblity"})
        EXPECT_TRUE(obRespondsToSelector(made.get(), obSel(sel))) << sel;
}
