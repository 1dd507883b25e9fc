/*
 * Tests the double row by its layout and by its selectors: equal sizes with a gap, and a replaced
 * control that leaves the view tree.
 */
#include "RVDDoubleSegmentedControlTableViewCell.h"

#include "RVKSegmentedControl.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

namespace {

class RVDDoubleSegmentedControlTableViewCellTest : public UXToolkitTest {};

TEST_F(RVDDoubleSegmentedControlTableViewCellTest, TheTwoControlsShareTheRowAndCanBeReplaced) {
    Ref<RVDDoubleSegmentedControlTableViewCell> cell = RVDDoubleSegmentedControlTableViewCell::makeWithReuseIdentifier("two");
    cell->setFrame({{0, 0}, {320, 44}});
    Ref<RVKSegmentedControl> left = RVKSegmentedControl::makeWithItems({OBValue(std::string("B")), OBValue(std::string("I"))});
    // The right side keeps its empty control from initialisation, so the size check below also
    // shows that the items do not affect the width.
    cell->setLeftSegmentedControl(left);
    cell->layoutIfNeeded();
    EXPECT_EQ(left->superview(), cell->contentView());
    const GFRect l = left->frame(), r = cell->rightSegmentedControl()->frame();
    EXPECT_EQ(l.size, r.size);
    EXPECT_GT(r.origin.x, l.origin.x + l.size.width) << "a gap between them";
    EXPECT_EQ(obSend<Ref<OBObject>>(cell.get(), obSel("leftSegmentedControl")).get(), left.get());
    // This Ref keeps the control alive once the cell lets go of it, so its superview can still be
    // read.
    Ref<RVKSegmentedControl> old(cell->rightSegmentedControl());
    obSend<void>(cell.get(), obSel("setRightSegmentedControl:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(old->superview(), nullptr) << "the replaced control leaves the row";
    EXPECT_EQ(cell->rightSegmentedControl(), nullptr);
}

}  // namespace
