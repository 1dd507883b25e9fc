/*
 * Tests a checkable row by simulated taps, by direct setters and by runtime selectors. A log
 * object registered with the runtime acts as the row's target and notes, at each action, the tick
 * it reads from the sender. The fixture puts one cell at the window's origin, so frames inside the
 * cell can serve as touch points in the window. The test of the left-hand check box builds its own
 * cells.
 */
#include "RVDCheckableTableViewCell.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

namespace {

class TCheckLog : public OBObject {
public:
    std::vector<bool> heard;
};

class RVDCheckableTableViewCellTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs for each test, so the
        // static initialiser defines the class on the first run alone.
        static bool once = [] {
            OBRegistry::shared().def<TCheckLog, OBObject>("TCheckLog").function("toggled:", +[](OBObject* self, OBSel, OBObject* sender) {
                // The tick is read while the action is being sent, so an action sent before the
                // state flips would record the old value. The static cast means only this kind of
                // cell may be the sender.
                static_cast<TCheckLog*>(self)->heard.push_back(static_cast<RVDCheckableTableViewCell*>(sender)->checked());
            });
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 100});
        cell = RVDCheckableTableViewCell::makeWithReuseIdentifier("check");
        cell->setFrame({{0, 0}, {320, 60}});
        window->addSubview(cell.get());
    }
    static Ref<UXImage> picture() {
        // Each call builds a new image, so a test that compares by identity has to keep the Ref it
        // handed over.
        return UXImage::imageWithGFImage(GFImage::makeByDrawing({8, 8}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {8, 8}}); }));
    }
    Ref<UXWindow> window;
    Ref<RVDCheckableTableViewCell> cell;
};

TEST_F(RVDCheckableTableViewCellTest, TheImageButtonTogglesTheTickAndTellsTheTarget) {
    Ref<TCheckLog> log = adopt(new TCheckLog());
    cell->setTarget_action(log.get(), obSel("toggled:"));
    cell->setImage_forState(picture(), UXControlStateNormal);
    // Layout comes before the frame is read below, so that the tap point is taken from the
    // button's settled place.
    window->layoutIfNeeded();
    ASSERT_NE(cell->imageButton()->imageForState(UXControlStateNormal), nullptr);
    EXPECT_EQ(cell->imageButton()->superview(), cell->contentView());
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    const GFRect f = cell->imageButton()->frame();
    const GFPoint middle{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    finger->tap(middle);
    EXPECT_TRUE(cell->checked());
    EXPECT_EQ(cell->accessoryType(), UXTableViewCellAccessoryCheckmark);
    finger->tap(middle);
    EXPECT_FALSE(cell->checked());
    EXPECT_EQ(cell->accessoryType(), UXTableViewCellAccessoryNone);
    // One entry for each tap, in order: the action goes out on unticking as well as on ticking.
    EXPECT_EQ(log->heard, (std::vector<bool>{true, false}));
}

TEST_F(RVDCheckableTableViewCellTest, SettersGoThroughTheRuntime) {
    obSend<void>(cell.get(), obSel("setChecked:"), true);
    EXPECT_TRUE(obSend<bool>(cell.get(), obSel("checked")));
    EXPECT_TRUE(cell->imageButton()->isSelected());
    Ref<UXImage> image = picture();
    obSend<void>(cell.get(), obSel("setImage:forState:"), static_cast<OBObject*>(image.get()), uint64_t(UXControlStateHighlighted));
    EXPECT_EQ(cell->imageButton()->imageForState(UXControlStateHighlighted), image);
}

// On the left the image button is the check box; the accessory stays the row's own (here a detail button).
TEST_F(RVDCheckableTableViewCellTest, ACheckboxOnTheLeftLeavesTheAccessoryAlone) {
    Ref<RVDCheckableTableViewCell> left = RVDCheckableTableViewCell::makeWithReuseIdentifier_showsCheckboxOnRight("left", false);
    EXPECT_FALSE(left->showsCheckboxOnRight());
    EXPECT_EQ(left->reuseIdentifier(), "left");
    // Set before the tick, so that a checkmark written over it would show up below.
    left->setAccessoryType(UXTableViewCellAccessoryDetailButton);
    left->setChecked(true);
    EXPECT_TRUE(left->imageButton()->isSelected());
    EXPECT_EQ(left->accessoryType(), UXTableViewCellAccessoryDetailButton);
    Ref<UXImage> empty = left->imageButton()->imageForState(UXControlStateNormal);
    Ref<UXImage> ticked = left->imageButton()->imageForState(UXControlStateSelected);
    ASSERT_TRUE(empty && ticked);
    // With the accessory left alone, the button's image is what shows the tick, so the two states
    // need different images.
    EXPECT_NE(empty, ticked);
    // Unticking is tried as well, because on a right-hand row it resets the accessory to none,
    // which here would wipe out the detail button.
    left->setChecked(false);
    EXPECT_EQ(left->accessoryType(), UXTableViewCellAccessoryDetailButton);
    EXPECT_TRUE(RVDCheckableTableViewCell::makeWithReuseIdentifier_showsCheckboxOnRight("right", true)->showsCheckboxOnRight());
}

}  // namespace
