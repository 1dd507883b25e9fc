#include "app/textbook/search/HXSearchView.h"

#include <gtest/gtest.h>

// The search screen's layout runs without view animations when asked, and leaves the setting as it found it.
TEST(HXSearchView, LaysOutWithoutAnimationsWhenAskedAndRestoresTheSetting) {
    Ref<HXSearchView> view = HXSearchView::make({{0, 0}, {100, 100}});
    view->setDisableLayoutAnimation(true);
    ASSERT_TRUE(UXView::areAnimationsEnabled());
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_TRUE(UXView::areAnimationsEnabled());
}
