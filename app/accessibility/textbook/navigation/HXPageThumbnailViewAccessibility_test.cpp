/*
 * Opens a browser of two short chapters and checks what its thumbnails and strip say. The
 * thumbnails are given page numbers first, since their labels are built from that text. Each
 * visible one is then compared with its own page index and current-page state, and the strip is
 * asked for its status through the browser.
 */
#include "app/accessibility/textbook/navigation/HXChapterBrowserAccessibilityTesting.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"
#include "app/textbook/navigation/HXPageNumberView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

using HXPageThumbnailViewAccessibility = HXChapterBrowserAccessibilityTest;

// The strip's thumbnails say their page (the chapter's first says so), the page being read is selected, and the
// strip says which pages are in view.
TEST_F(HXPageThumbnailViewAccessibility, ThumbnailsSayTheirPageAndTheStripWhichAreInView) {
    ASSERT_TRUE(openBrowser({4, 4}));
    OBTestPump::runFor(1);
    window->layoutIfNeeded();
    std::vector<HXPageThumbnailView*> thumbs = browser->thumbnailSubviews();
    ASSERT_GE(thumbs.size(), 2u);
    // The numbers the book gives its pages (here the thumbnails' own pages, counted from 1).
    for (HXPageThumbnailView* thumb : thumbs) thumb->setPageNumberText(std::to_string(thumb->pageIndex() + 1));
    // Counts the first pages met in the loop, so that the test cannot pass without having checked
    // the longer label.
    size_t firsts = 0;
    for (HXPageThumbnailView* thumb : thumbs) {
        // Hidden thumbnails are not on show in the strip, so their labels are not checked.
        if (thumb->isHidden()) continue;
        EXPECT_TRUE(UXAccessibility::isElement(thumb));
        const std::string number = obSend<std::string>(thumb, obSel("hxaxLocalizedPageNumber"));
        ASSERT_FALSE(number.empty());
        const std::string page = "page " + number;
        EXPECT_EQ(UXAccessibility::label(thumb), thumb->pageIndex() == 0 ? "first page of chapter, " + page : page);
        firsts += thumb->pageIndex() == 0;
        const bool current = rvaxBoolValueForKey(thumb->pageNumberView(), "isCurrentPage");
        // Compared in both directions: the current page must be selected, and no other thumbnail
        // may be.
        EXPECT_EQ((UXAccessibility::traits(thumb) & UXAccessibilityTraitSelected) != 0, current);
        // Setting the number also labels the number view, which says only the page, even on a
        // chapter's first.
        EXPECT_EQ(UXAccessibility::label(thumb->pageNumberView()->label()), page) << "the number view's label";
    }
    EXPECT_GE(firsts, 1u);

    UXScrollView* strip = browser->pagesScrollView();
    const OBValue status = obSendBoxed(browser, obSel("hxaxScrollStatusStringForScrollView:"), {OBValue(Ref<OBObject>(strip))});
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The numbers after it depend on how many thumbnails fit.
    EXPECT_EQ(status.stringValue().rfind("pages ", 0), 0u) << status.stringValue();
    EXPECT_EQ(UXAccessibility::label(strip), "page thumbnails");
    // A plain object is neither the strip nor the pager; the answer is a null value, which is not
    // the same as an empty string.
    EXPECT_TRUE(obSendBoxed(browser, obSel("hxaxScrollStatusStringForScrollView:"), {OBValue(make<OBObject>())}).isNull())
        << "another view has no status";
}
