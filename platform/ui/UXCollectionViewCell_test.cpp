#include "platform/ui/UXCollectionViewCell.h"

#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class UXCollectionViewCellTest : public UXToolkitTest {};

// What the cell shows sits in its content view over its backgrounds; the selected background shows while the
// cell is selected or highlighted, and reuse clears both.
TEST_F(UXCollectionViewCellTest, TheSelectedBackgroundShowsWhileSelectedOrHighlighted) {
    Ref<UXCollectionViewCell> cell = UXCollectionViewCell::make({{0, 0}, {100, 80}});
    ASSERT_TRUE(cell->contentView());
    Ref<UXView> plain = UXView::make(), selected = UXView::make();
    cell->setSelectedBackgroundView(selected);
    cell->setBackgroundView(plain);
    cell->layoutIfNeeded();
    for (UXView* v : {cell->contentView(), plain.get(), selected.get()}) EXPECT_TRUE(GFRectEqualToRect(v->frame(), cell->bounds()));
    const auto& subviews = cell->subviews();
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0].get(), plain.get());
    EXPECT_EQ(subviews[1].get(), selected.get());
    EXPECT_EQ(subviews[2].get(), cell->contentView()) << "the content is in front";
    EXPECT_TRUE(selected->isHidden());
    cell->setHighlighted(true);
    EXPECT_FALSE(selected->isHidden());
    cell->setHighlighted(false);
    cell->setSelected(true);
    EXPECT_FALSE(selected->isHidden());
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(selected->isHidden());
    cell->setBackgroundView(nullptr);
    EXPECT_FALSE(plain->superview());
}
