/*
 * Tests that the single control moves over when the row gains text, and that its property can be
 * set and read by selector.
 */
#include "RVDSegmentedControlTableViewCell.h"

#include "RVKSegmentedControl.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

namespace {

class RVDSegmentedControlTableViewCellTest : public UXToolkitTest {};

TEST_F(RVDSegmentedControlTableViewCellTest, TheControlFollowsTheRowsText) {
    Ref<RVDSegmentedControlTableViewCell> cell = RVDSegmentedControlTableViewCell::makeWithReuseIdentifier("one");
    cell->setFrame({{0, 0}, {320, 44}});
    ASSERT_NE(cell->segmentedControl(), nullptr);
    cell->layoutIfNeeded();
    // The origin without text is kept as the baseline, so the test need not know the margin.
    const GFFloat untitled = cell->segmentedControl()->frame().origin.x;
    cell->textLabel()->setText("Alignment");
    // The text is changed on the label, not through the cell, so the test marks the cell itself;
    // layoutIfNeeded could otherwise find nothing to do.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_GT(cell->segmentedControl()->frame().origin.x, untitled) << "after the text";
    Ref<RVKSegmentedControl> other = RVKSegmentedControl::makeWithItems({OBValue(std::string("x"))});
    obSend<void>(cell.get(), obSel("setSegmentedControl:"), static_cast<OBObject*>(other.get()));
    EXPECT_EQ(obSend<Ref<OBObject>>(cell.get(), obSel("segmentedControl")).get(), other.get());
}

}  // namespace
