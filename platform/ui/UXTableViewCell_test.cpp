// A cell's accessory view stands at its right end; a control a reloaded row hands from its old cell to the new
// one is placed by the new cell alone.
#include "platform/ui/UXTableViewCell.h"

#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class UXTableViewCellTest : public UXToolkitTest {};

}  // namespace

TEST_F(UXTableViewCellTest, AnAccessoryTakenIntoAnotherCellIsPlacedByThatCellAlone) {
    Ref<UXSwitch> shared = UXSwitch::make();
    Ref<UXTableViewCell> wide = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
    wide->setFrame({{0, 0}, {375, 44}});
    wide->setAccessoryView(shared);
    wide->layoutIfNeeded();
    EXPECT_NEAR(shared->frame().origin.x + shared->frame().size.width, 375 - 15, 0.5);

    // The row reloaded into a narrower table: the new cell takes the switch; the old one, laid out once more, leaves it be.
    Ref<UXTableViewCell> narrow = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
    narrow->setFrame({{0, 0}, {320, 44}});
    narrow->setAccessoryView(shared);
    narrow->layoutIfNeeded();
    ASSERT_EQ(shared->superview(), narrow.get());
    wide->setNeedsLayout();
    wide->layoutIfNeeded();
    EXPECT_NEAR(shared->frame().origin.x + shared->frame().size.width, 320 - 15, 0.5) << "the old cell moved the new cell's switch";
}
