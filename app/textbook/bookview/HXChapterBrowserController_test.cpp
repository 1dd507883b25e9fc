/*
 * Opens a fixture book with no destination and checks the chapter browser it lands on: the rows
 * listed, the page a tapped row leads to, and the rectangles and transition calls the browser
 * answers. Each test goes through the real book view controller, which owns the switch between
 * browser and pages, and reaches the browser as its visible view controller. Row positions come
 * from the list itself, so no coordinates are written into the tests.
 */
#include "HXChapterBrowserController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/HXTOCEntryListView.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxbookviewtest;

namespace {

class HXChapterBrowserControllerTest : public BookViewTest {
protected:
    // A complete fixed-layout book opened with no destination: it lands on the chapter browser.
    Ref<HXBookViewController> openOnContents(const textbookfixture::Package& p = {}) {
        // The package is passed explicitly, so the fixture's own page counts apply and not the one
        // page a chapter that package() uses by default.
        Ref<HXBookViewController> controller = controllerFor(package(p));
        openAndRead(controller.get());
        return controller;
    }
    // Row frames are in the list's coordinates, so the frame is converted to the target view
    // before its centre is taken; a tap needs the point in window coordinates.
    static GFPoint centreOfRow(HXTOCEntryListView* list, size_t row, UXView* in) {
        const GFRect frame = list->convertRect_toView(list->frameOfRow(row), in);
        return {GFRectGetMidX(frame), GFRectGetMidY(frame)};
    }
};

TEST_F(HXChapterBrowserControllerTest, ACompleteBookLandsOnTheBrowserListingEachChaptersSections) {
    Ref<HXBookViewController> controller = openOnContents();
    ASSERT_TRUE(controller->documentViewController());
    auto* browser = dynamic_cast<HXChapterBrowserController*>(controller->visibleViewController());
    ASSERT_TRUE(browser) << "the chapter browser is in front";
    EXPECT_TRUE(controller->isTOCVisible());
    EXPECT_FALSE(controller->isTOCButtonApplicable());
    EXPECT_EQ(browser->parentViewController(), controller.get());
    EXPECT_EQ(browser->delegate(), controller.get());
    EXPECT_EQ(browser->view()->superview(), controller->view());
    HXTOCEntryListView* list = browser->listView();
    ASSERT_TRUE(list);
    std::vector<std::string> titles;
    std::vector<uint64_t> chapters;
    for (size_t row = 0; row < list->rowCount(); ++row) {
        titles.push_back(list->titleOfRow(row));
        chapters.push_back(list->chapterIndexOfRow(row));
    }
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(chapters.front(), 0u);
    // The fixture's chapters are Cells, Genes and Glossary, so the last index is 2.
    EXPECT_EQ(chapters.back(), 2u);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Genes"), titles.end());
    // Chapter 7 lies past the last one, and the lookup answers OBNotFound instead of the nearest
    // row.
    EXPECT_EQ(list->firstRowOfChapter(7), OBNotFound);
    EXPECT_GT(controller->toolbarHeight(), 0);
    EXPECT_EQ(list->frameOfRow(0).origin.y, controller->toolbarHeight()) << "the rows start under the toolbar";
    EXPECT_FALSE(controller->documentViewController()->view()->superview()) << "the pages are not behind the browser";
}

TEST_F(HXChapterBrowserControllerTest, ATapOnARowOpensThatChaptersPage) {
    struct Case {
        const char* title;
        // The zero-based chapter expected to be current after the tap.
        uint64_t chapter;
    } cases[] = {{"Cells", 0}, {"Genes", 1}, {"Glossary", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Ref<HXBookViewController> controller = openOnContents();
        auto* browser = dynamic_cast<HXChapterBrowserController*>(controller->visibleViewController());
        ASSERT_TRUE(browser);
        HXTOCEntryListView* list = browser->listView();
        size_t row = 0;
        while (row < list->rowCount() && list->titleOfRow(row) != c.title) ++row;
        // The search ends at rowCount when no title matches; stopping here keeps an index past the
        // end from reaching centreOfRow.
        ASSERT_LT(row, list->rowCount());
        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        driver->tap(centreOfRow(list, row, window.get()));
        // Work queued by the tap has to run before the controller's state is read.
        OBTestPump::drain();
        EXPECT_EQ(controller->visibleViewController(), controller->documentViewController());
        EXPECT_EQ(controller->documentViewController()->currentChapter(), c.chapter);
        EXPECT_TRUE(controller->isTOCButtonApplicable());
        EXPECT_EQ(browser->view()->superview(), controller->view()) << "the browser stays loaded behind the pages";
        EXPECT_DOUBLE_EQ(browser->shroudedFraction(), 1.0) << "and is shrouded there";
        // The next case opens another controller in the same window, so this view is taken out and
        // the plug-in's current book closed first; otherwise the old view would still be there
        // when the next tap lands.
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    }
}

TEST_F(HXChapterBrowserControllerTest, TheThumbnailOfAPageIsItsChaptersFirstRowAndTheLeastOperationsReportNothing) {
    Ref<HXBookViewController> controller = openOnContents();
    auto* browser = dynamic_cast<HXChapterBrowserController*>(controller->visibleViewController());
    ASSERT_TRUE(browser);
    // Set up before the browser calls, so that the check at the end can search whatever they
    // reported.
    OBAssertionCapture reports;
    HXTOCEntryListView* list = browser->listView();
    // The expected rectangle is converted to the controller's view, the same space as the layer
    // handed to the browser on the next line.
    const GFRect row = list->convertRect_toView(list->frameOfRow(size_t(list->firstRowOfChapter(1))), controller->view());
    const GFRect thumb = browser->rectForPageThumbnailAtIndex_chapterIndex_inLayer(0, 1, controller->view()->layer());
    EXPECT_EQ(thumb, row);
    // Chapter 9 has no row, so there is no thumbnail to place and the rectangle is zero.
    EXPECT_EQ(browser->rectForPageThumbnailAtIndex_chapterIndex_inLayer(0, 9, controller->view()->layer()), GFRectZero);
    // Moves the stored chapter from 0 to 2, the fixture's last.
    browser->willTransitionFromChapterIndex(2);
    EXPECT_EQ(browser->chapterIndex(), 2u);
    browser->didTransitionFromCanvas();
    EXPECT_FALSE(browser->animatesPageDuringTransition());
    EXPECT_FALSE(browser->introMediaControllerIsActive());
    // This reference keeps the media controller alive past the relinquish call, so the null getter
    // afterwards shows that the browser let go of it.
    Ref<UXViewController> media = UXViewController::make();
    browser->setIntroMediaViewController_showIt(media.get(), false);
    EXPECT_EQ(browser->introMediaViewController(), media.get());
    browser->relinquishIntroMediaViewController();
    EXPECT_FALSE(browser->introMediaViewController());
    EXPECT_FALSE(reports.contains("Abstract method"));
}

}  // namespace
