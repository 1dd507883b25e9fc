/*
 * Checks the spoken scroll position twice: first the arithmetic on a table of rectangles, then a
 * real view that is sent the page-down selector. The fixture installs the reader categories before
 * each test, so that the selector reaches the category's method. The second test recomputes the
 * expected part from the view after the scroll, so it does not depend on how far one page scroll
 * moves.
 */
#include "app/accessibility/app/reader/FLAccessibilityReaderStatus.h"
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"
#include "app/reader/shell/controls/FLZoomingScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

class FLZoomingScrollViewAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderCategories();
    }
};

TEST_F(FLZoomingScrollViewAccessibility, ThePartShownIsTheMiddleOverTheContentCutIntoVisibleHeights) {
    struct Case {
        GFRect visible;
        GFSize content;
        bool vertical;
        int64_t page, pages;
    };
    // The number of parts is rounded up: 1000 / 400 = 2.5 gives 3. Parts count from one: a middle
    // of 200 gives 0.2 × 3 = 0.6, part 1, and a middle of 500 gives 1.5, part 2.
    const Case cases[] = {
        {{{0, 500}, {300, 400}}, {300, 1000}, true, 3, 3},   // middle 700 of 1000: 0.7 × 3 = 2.1
        {{{0, 0}, {300, 400}}, {300, 1000}, true, 1, 3},
        {{{0, 300}, {300, 400}}, {300, 1000}, true, 2, 3},
        {{{600, 0}, {300, 400}}, {1200, 400}, false, 3, 4},  // middle 750 of 1200: 0.625 × 4 = 2.5
        {{{0, 0}, {300, 400}}, {300, 400}, true, 1, 1},
        {{{0, 0}, {300, 0}}, {300, 1000}, true, 1, 1},        // nothing visible: one page, never a division by zero
        {{{0, 2000}, {300, 400}}, {300, 1000}, true, 3, 3},  // pulled past the end: the last part
    };
    for (const Case& c : cases) {
        const FLAccessibilityZoomPosition at = FLAccessibilityZoomingScrollPosition(c.visible, c.content, c.vertical);
        EXPECT_EQ(at.page, c.page) << c.visible.origin.x << "," << c.visible.origin.y;
        EXPECT_EQ(at.pages, c.pages) << c.visible.origin.x << "," << c.visible.origin.y;
    }
}

TEST_F(FLZoomingScrollViewAccessibility, APageScrollSpeaksThePartOfThePageInItsDirection) {
    Ref<FLZoomingScrollView> view = FLZoomingScrollView::make({{0, 0}, {300, 400}});
    view->setContentSize({300, 1000});
    view->setContentOffset({0, 500});
    EXPECT_EQ(view->visibleBounds().origin.y, 500);
    // Started after the size and the offset are set, so those steps are not among what the test
    // looks at.
    record();
    obSend<bool>(view.get(), obSel("accessibilityScrollDownPage"));
    // An assertion that ends the test, because back() on an empty list is undefined.
    ASSERT_FALSE(heard.empty());
    const Heard& spoken = heard.back();
    EXPECT_EQ(spoken.number, UXAccessibilityAnnouncementNotification);
    const FLAccessibilityZoomPosition at =
        FLAccessibilityZoomingScrollPosition(view->visibleBounds(), {300, 1000}, true);
    EXPECT_EQ(spoken.argument.stringValue(),
              "Part " + std::to_string(at.page) + " of 3 of the page");
    // Asked again without a scroll: the direction stays with the view, so the status still matches
    // what was spoken.
    EXPECT_EQ(obSend<std::string>(view.get(), obSel("_accessibilityScrollStatus")), spoken.argument.stringValue());
}
