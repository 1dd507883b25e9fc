/*
 * Drives the study options screen with simulated touches and checks both what its table shows and
 * what it writes back to the options object. The fixture puts the screen in a navigation
 * controller; a test then reads cells from the table, taps them and compares them with the
 * options. A test has to call present before it touches popover, nav or window, since that call
 * fills them in.
 */
#include "HXStudyOptionsPopoverController.h"

#include "HXHighlightTableViewController.h"
#include "HXStudyOptionsTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/app/RVDCheckableTableViewCell.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSwitch.h"

using studyoptionstest::StudyOptionsTest;

namespace {
class HXStudyOptionsPopoverControllerTest : public StudyOptionsTest {
protected:
    // The cast gives null for a missing cell as well as for one of another class. The cell is
    // looked up afresh on each call, so a check made after a tap sees what the table holds by
    // then.
    RVDCheckableTableViewCell* cellAt(int64_t r, int64_t s = 0) {
        return dynamic_cast<RVDCheckableTableViewCell*>(popover->tableView()->cellForRowAtIndexPath(row(r, s).get()));
    }
};
}  // namespace

// The three rows, their check boxes and switch as the options stand; a tap on a row flips its option.
TEST_F(HXStudyOptionsPopoverControllerTest, RowsShowAndFlipTheOptions) {
    // Set before the screen exists, so its first drawing has to pick up a stored false; the table
    // below then covers one checked and one unchecked box.
    options->setShowVocabulary(false);
    present(true);
    EXPECT_EQ(popover->title(), "Study Options");
    EXPECT_EQ(popover->preferredContentSize(), HXStudyOptionsPopoverController::kContentSize);
    ASSERT_TRUE(nav->isInPopoverPresentation());
    struct Row {
        int64_t row, section;
        const char* text;
        UXTableViewCellAccessoryType accessory;
        bool checked;
    } rows[] = {{0, 0, "Highlights and Notes", UXTableViewCellAccessoryDetailButton, true},
                {1, 0, "Glossary Terms", UXTableViewCellAccessoryNone, false}};
    for (const Row& r : rows) {
        RVDCheckableTableViewCell* cell = cellAt(r.row, r.section);
        ASSERT_TRUE(cell) << r.text;
        EXPECT_EQ(cell->reuseIdentifier(), "StudyOptionsTableCell");
        EXPECT_FALSE(cell->showsCheckboxOnRight());
        EXPECT_EQ(cell->textLabel()->text(), r.text);
        EXPECT_EQ(cell->accessoryType(), r.accessory) << r.text;
        EXPECT_EQ(cell->checked(), r.checked) << r.text;
    }
    // Vocabulary starts at false, so one tap must bring it to true in the option and in the box;
    // the tap on row 0 further down covers the other way, true to false.
    tapRow(popover->tableView(), 1);
    EXPECT_TRUE(options->showVocabulary());
    EXPECT_TRUE(cellAt(1)->checked());
    EXPECT_TRUE(popover->tableView()->indexPathsForSelectedRows().empty()) << "the selection is undone";
    tapRow(popover->tableView(), 0);
    EXPECT_FALSE(options->showAnnotations());
    EXPECT_FALSE(cellAt(0)->checked());

    // Shuffle: its switch sets the option; the row itself does nothing.
    RVDCheckableTableViewCell* shuffle = cellAt(0, 1);
    ASSERT_TRUE(shuffle);
    EXPECT_EQ(shuffle->textLabel()->text(), "Shuffle");
    auto* toggle = dynamic_cast<UXSwitch*>(shuffle->accessoryView());
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(shuffle->imageButton()->isHidden());
    tapRow(popover->tableView(), 0, 1);
    EXPECT_FALSE(options->shuffle());
    // The switch is moved in code and then sent the event a finger would cause, so the expectation
    // covers the path from the event to the option.
    toggle->setOn(true);
    toggle->sendActionsForControlEvents(UXControlEventValueChanged);
    EXPECT_TRUE(options->shuffle());

    // The capture has to exist before the call, so that the report of the null argument lands in
    // it.
    OBAssertionCapture capture;
    EXPECT_FALSE(HXStudyOptionsPopoverController::makeWithOptions(nullptr));
    EXPECT_TRUE(capture.contains("invalid nil value for 'options'"));
}

// The detail button pushes the highlight list at its own size, and coming back restores the options' size.
// In a popover the list needs no Done button; adapted to full screen it gets one, which closes the options.
TEST_F(HXStudyOptionsPopoverControllerTest, TheDetailButtonPushesTheHighlightList) {
    // Both rounds share the same options and host, but present builds a new window and new
    // controllers each time. The count of dismissals lives in the host, so it goes back to 0 for
    // each round.
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        host->dismissals = 0;
        present(tablet);
        EXPECT_EQ(nav->isInPopoverPresentation(), tablet);
        // The detail button is found by elimination: a button directly inside the cell that is not
        // the cell's image button.
        UXView* info = nullptr;
        for (const Ref<UXView>& sub : cellAt(0)->subviews())
            if (dynamic_cast<UXButton*>(sub.get()) && sub.get() != cellAt(0)->imageButton()) info = sub.get();
        ASSERT_TRUE(info) << "the detail button";
        driver()->tap(middleOf(info));
        settle();
        auto* list = dynamic_cast<HXHighlightTableViewController*>(nav->topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->options(), options.get());
        EXPECT_EQ(nav->preferredContentSize(), HXStudyOptionsPopoverController::kHighlightListContentSize);
        EXPECT_EQ(popover->navigationItem()->backBarButtonItem()->title(), "");
        UXBarButtonItem* done = list->navigationItem()->rightBarButtonItem();
        EXPECT_EQ(done != nullptr, !tablet);
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(nav->preferredContentSize(), HXStudyOptionsPopoverController::kContentSize);
        // Called directly, because in the tablet round the check above expects no Done button that
        // could be tapped.
        popover->doneButtonPressed(nullptr);
        settle();
        EXPECT_EQ(host->dismissals, 1);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        window->setHidden(true);
    }
}
