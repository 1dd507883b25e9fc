/*
 * Puts a control with three titled segments in a window and logs the selected index each time it
 * reports a change. One test taps and sets the selection from code, the other inserts and removes
 * segments and follows the selected one through the shifts. At 300 points wide each segment takes
 * 100, which the tap positions rely on.
 */
#include "RVKSegmentedControl.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

namespace {

class TSegmentLog : public OBObject {
public:
    std::vector<int64_t> changes;
};

class RVKSegmentedControlTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TSegmentLog, OBObject>("TSegmentLog").function("changed:", +[](OBObject* self, OBSel, OBObject* sender) {
                // Reads the index while the message is being handled, so the log also shows that
                // the selection is updated before the action goes out.
                static_cast<TSegmentLog*>(self)->changes.push_back(static_cast<RVKSegmentedControl*>(sender)->selectedSegmentIndex());
            });
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({300, 100});
        control = RVKSegmentedControl::makeWithItems({OBValue(std::string("Left")), OBValue(std::string("Middle")), OBValue(std::string("Right"))},
                                                     {{0, 0}, {300, 40}});
        control->addTarget_action_forControlEvents(log.get(), obSel("changed:"), UXControlEventValueChanged);
        window->addSubview(control.get());
        // Gives the buttons their frames; before layout the taps would have nothing to hit.
        window->layoutIfNeeded();
    }
    Ref<UXWindow> window;
    Ref<RVKSegmentedControl> control;
    Ref<TSegmentLog> log = adopt(new TSegmentLog());
};

TEST_F(RVKSegmentedControlTest, ATapSelectsItsSegmentAndReportsOnlyAChange) {
    ASSERT_EQ(control->numberOfSegments(), 3);
    EXPECT_EQ(control->buttonForSegmentAtIndex(1)->frame(), (GFRect{{100, 0}, {100, 40}})) << "equal widths";
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // 250 and 260 both lie in the third segment (200 to 300) and 50 in the first, so three taps
    // make two changes.
    finger->tap({250, 20});
    finger->tap({260, 20});
    finger->tap({50, 20});
    EXPECT_EQ(log->changes, (std::vector<int64_t>{2, 0})) << "the same segment again sends nothing";
    EXPECT_TRUE(control->buttonForSegmentAtIndex(0)->isSelected());
    EXPECT_FALSE(control->buttonForSegmentAtIndex(2)->isSelected());
    control->setSelectedSegmentIndex(7);
    EXPECT_EQ(control->selectedSegmentIndex(), RVKSegmentedControl::noSegment) << "outside the segments: none";
    EXPECT_EQ(log->changes.size(), 2u) << "code sends nothing";
    control->setEnabled(false);
    // The middle segment is not selected at this point, so an enabled control would have logged a
    // third change.
    finger->tap({150, 20});
    EXPECT_EQ(log->changes.size(), 2u) << "a disabled control ignores taps";
}

TEST_F(RVKSegmentedControlTest, InsertingAndRemovingKeepTheSelectedSegment) {
    control->setSelectedSegmentIndex(1);
    // -4 is clamped to 0, which pushes Middle from 1 to 2.
    control->insertSegmentWithTitle_atIndex("First", -4);
    EXPECT_EQ(control->titleForSegmentAtIndex(0), "First");
    EXPECT_EQ(control->selectedSegmentIndex(), 2) << "still Middle";
    control->insertSegmentWithTitle_atIndex("Last", 99);
    EXPECT_EQ(control->titleForSegmentAtIndex(4), "Last");
    // The row is First, Left, Middle, Right, Last; without First, Middle is back at 1, and the
    // next removal takes it.
    control->removeSegmentAtIndex(0);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    control->removeSegmentAtIndex(1);
    EXPECT_EQ(control->selectedSegmentIndex(), RVKSegmentedControl::noSegment) << "the selected one went";
    control->removeSegmentAtIndex(9);
    EXPECT_EQ(control->numberOfSegments(), 3);
    // Shows that removal detaches the button from the view as well as dropping it from the vector.
    EXPECT_EQ(control->subviews().size(), 3u) << "one button a segment";
    const OBValue ivar = obValueForKey(control.get(), "mButtonSegments");
    EXPECT_EQ(ivar.array().size(), 3u) << "the buttons by name, in order";
}

}  // namespace
