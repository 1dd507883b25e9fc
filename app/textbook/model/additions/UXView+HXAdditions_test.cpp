#include "UXView+HXAdditions.h"

#include "app/textbook/model/additions/UXScrollView+HXAdditions.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

TEST(UXViewHXAdditions, FramePartsCentringAndFitting) {
    auto parent = UXView::makeWithFrame<UXView>({{0, 0}, {301, 201}});
    auto view = UXView::makeWithFrame<UXView>({{5, 5}, {100, 50}});
    parent->addSubview(view.get());
    setFrameX(view.get(), 7);
    setFrameHeight(view.get(), 60);
    offset(view.get(), {1, 2});
    EXPECT_EQ(view->frame(), (GFRect{{8, 7}, {100, 60}}));
    centerHorizontallyInSuperview(view.get());
    EXPECT_EQ(frameX(view.get()), 100);
    centerInSuperview(view.get());
    EXPECT_EQ(frameOrigin(view.get()), (GFPoint{100, 70}));
    EXPECT_DOUBLE_EQ(scaleNeededToFit(view.get(), {{0, 0}, {50, 50}}), 0.5);
    EXPECT_DOUBLE_EQ(scaleNeededToFill(view.get(), {{0, 0}, {50, 50}}), 50.0 / 60);

    bool finished = false;
    setHidden_animated_completion(view.get(), false, false, [&](bool done) { finished = done; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(view->alpha(), 1);
    hideAnimated_completion(view.get(), false, {});
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->alpha(), 0);
}

TEST(UXViewHXAdditions, ScrollViewPagesAndDragging) {
    auto scroll = UXScrollView::make({{0, 0}, {320, 480}});
    scroll->setContentSize({1000, 480});
    EXPECT_EQ(pageCount(scroll.get()), 0u);  // not paging
    scroll->setPagingEnabled(true);
    EXPECT_EQ(pageCount(scroll.get()), 3u);
    EXPECT_TRUE(canScroll(scroll.get()));
    EXPECT_TRUE(isSettledOnFirstOrLastPage(scroll.get()));
    scroll->setContentOffset({680, 0});
    EXPECT_TRUE(isSettledOnFirstOrLastPage(scroll.get()));
    scroll->setContentOffset({320, 0});
    EXPECT_FALSE(isSettledOnFirstOrLastPage(scroll.get()));
    auto narrow = UXScrollView::make({{0, 0}, {0, 10}});
    narrow->setPagingEnabled(true);
    narrow->setContentSize({100, 10});
    EXPECT_EQ(pageCount(narrow.get()), 0u);  // a view of no width has no pages

    auto inner = UXView::makeWithFrame<UXView>({{0, 0}, {10, 10}});
    scroll->addSubview(inner.get());
    EXPECT_FALSE(isAncestorScrollViewDragging(inner.get()));
    EXPECT_FALSE(isAncestorScrollViewDragging(static_cast<UXView*>(nullptr)));
    hx_killPans(scroll.get());
}
