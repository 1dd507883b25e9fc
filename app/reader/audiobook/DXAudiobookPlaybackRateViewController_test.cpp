/*
 * Drives the rate list on screen: it is presented in a window, tapped, reloaded and cancelled, and
 * the results are read from the cells, the player, the defaults and the delegate's counts. The
 * fixture owns the player, the delegate and the rate controller, which the list itself refers to
 * weakly. The delegate only counts its calls, so a dismissal request leaves the list up and its
 * cells readable afterwards.
 */
#include "DXAudiobookPlaybackRateViewController.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <string>
#include <vector>

namespace {

struct TRateScreen : OBObject, DXAudiobookPlaybackRateControllerDelegate {
    int changed = 0, dismissed = 0;
    void playbackRateControllerRateChanged(DXAudiobookPlaybackRateController*) override { ++changed; }
    void dismissPlaybackRateController(DXAudiobookPlaybackRateController*) override { ++dismissed; }
};

// The rate list presented in a navigation controller over a root screen, with the screen's controller.
class DXAudiobookPlaybackRateViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Cleared before the controller is made, which reads the entry at once; a leftover rate
        // would check another row than 1.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookPlaybackRateDefaultsKey);
        rates = DXAudiobookPlaybackRateController::makeWithMediaPlayer(player.get());
        rates->setDelegate(screen.get());
        list->setPlaybackRateController(rates.get());
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(root.get());
        commit();
        navigation = UXNavigationController::makeWithRootViewController(list.get());
        root->presentViewController_animated_completion(navigation.get(), false, nullptr);
        commit();
        // Lets the presentation finish before a test looks up cells or taps.
        UXTouchDriver::driverForWindow(window.get())->wait(1);
        list->tableView()->layoutIfNeeded();
    }
    void TearDown() override {
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookPlaybackRateDefaultsKey);
        UXToolkitTest::TearDown();
    }
    UXTableViewCell* cell(int64_t row) {
        // Layout runs first so that a reload just made has its cells in place before one is looked
        // up.
        list->tableView()->layoutIfNeeded();
        return list->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, 0).get());
    }
    // Gives -1 when no cell is checked; should several be, the last one wins.
    int64_t checkedRow() {
        int64_t checked = -1;
        for (int64_t row = 0; row < 5; ++row)
            if (UXTableViewCell* c = cell(row); c && c->accessoryType() == UXTableViewCellAccessoryCheckmark) checked = row;
        return checked;
    }
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    Ref<TRateScreen> screen = adopt(new TRateScreen);
    Ref<DXAudiobookPlaybackRateController> rates;
    Ref<DXAudiobookPlaybackRateViewController> list = DXAudiobookPlaybackRateViewController::make();
    Ref<UXViewController> root = UXViewController::make();
    Ref<UXNavigationController> navigation;
    Ref<UXWindow> window;
};

}  // namespace

TEST_F(DXAudiobookPlaybackRateViewControllerTest, RowsAreTheFiveRatesWithThePlayingOneChecked) {
    UXTableView* table = list->tableView();
    // The table asks the rate controller itself, not the list.
    ASSERT_EQ(table->dataSourceObject(), rates.get());
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    const std::string suffix = DXAudiobookPlaybackRateController::labelRateSuffix();
    const char* labels[] = {"0.75", "1", "1.25", "1.5", "2"};
    for (int64_t row = 0; row < 5; ++row) {
        ASSERT_TRUE(cell(row)) << row;
        EXPECT_EQ(cell(row)->textLabel()->text(), labels[row] + suffix);
        EXPECT_EQ(cell(row)->reuseIdentifier(), DXAudiobookPlaybackRateCellIdentifier);
    }
    EXPECT_EQ(checkedRow(), 1);
    // The theme colours the other rows; the checked one takes the tint.
    ASSERT_TRUE(list->theme());
    EXPECT_TRUE(rates->textColor()->isEqual(list->theme()->contentTextColor().get()));
    EXPECT_TRUE(cell(0)->textLabel()->textColor()->isEqual(rates->textColor().get()));
    EXPECT_TRUE(cell(1)->textLabel()->textColor()->isEqual(table->tintColor().get()));

    // Set on the player directly, so nothing is announced and the table has to be reloaded to show
    // it; 1.25 is row 2.
    player->setPlaybackRate(1.25f);
    table->reloadData();
    EXPECT_EQ(checkedRow(), 2);
}

TEST_F(DXAudiobookPlaybackRateViewControllerTest, ATappedRateIsAppliedStoredAndTheListAsksToGo) {
    UXTableView* table = list->tableView();
    GFRect last = table->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(4, 0).get());
    // The null view converts the point to window coordinates, as the touch driver works on the
    // window.
    UXTouchDriver::driverForWindow(window.get())->tap(table->convertPoint_toView({GFRectGetMidX(last), GFRectGetMidY(last)}, nullptr));
    EXPECT_EQ(player->playbackRate(), 2.0f);
    // Checked apart from the playback rate because apply sets the two in separate calls, this one
    // only for a VXMediaPlayer.
    EXPECT_EQ(player->defaultRate(), 2.0);
    // The list holds 2 as an integer number, but updateWithRateValue stores it as a double.
    EXPECT_DOUBLE_EQ(OBUserDefaults::standardUserDefaults()->objectForKey(DXAudiobookPlaybackRateDefaultsKey).doubleValue(), 2);
    EXPECT_EQ(screen->changed, 1);
    EXPECT_EQ(screen->dismissed, 1);
    EXPECT_EQ(cell(4)->accessoryType(), UXTableViewCellAccessoryCheckmark);

    // Deselecting takes the check away and turns the text black; the deselection goes ahead.
    Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(4, 0);
    // Called directly rather than through a touch, so the returned pointer can be compared with
    // the one passed in.
    Ref<OBIndexPath> answered = rates->tableView_willDeselectRowAtIndexPath(table, path.get());
    EXPECT_EQ(answered.get(), path.get());
    EXPECT_EQ(cell(4)->accessoryType(), UXTableViewCellAccessoryNone);
    EXPECT_TRUE(cell(4)->textLabel()->textColor()->isEqual(UXColor::blackColor().get()));
}

TEST_F(DXAudiobookPlaybackRateViewControllerTest, CancelDismissesAndAClearedControllerEmptiesTheList) {
    // Without a controller the list becomes its own data source, and that one answers with no
    // rows.
    list->setPlaybackRateController(nullptr);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    list->cancel(nullptr);
    // The dismissal is given time to finish before the presenter is checked.
    UXTouchDriver::driverForWindow(window.get())->wait(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(DXAudiobookPlaybackRateViewControllerTest, MadeByName) {
    OBClass* cls = obClassNamed("DXAudiobookPlaybackRateViewController");
    ASSERT_TRUE(cls);
    // Built from its runtime name alone, without make(), so the entries of obRegister are what is
    // exercised. The second selector below is the setter of the playbackRateController property.
    Ref<OBObject> made = cls->makeInstance();
    ASSERT_TRUE(dynamic_cast<DXAudiobookPlaybackRateViewController*>(made.get()));
    EXPECT_TRUE(obRespondsToSelector(made.get(), obSel("cancel:")));
    EXPECT_TRUE(obRespondsToSelector(made.get(), obSel("setPlaybackRateController:")));
    EXPECT_TRUE(obRespondsToSelector(rates.get(), obSel("tableView:cellForRowAtIndexPath:")));
}
