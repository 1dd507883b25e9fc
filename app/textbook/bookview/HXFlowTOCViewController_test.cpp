#include "HXFlowTOCViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/HXTOCEntryListView.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hxbookviewtest;

namespace {

class HXFlowTOCViewControllerTest : public BookViewTest {
protected:
    // A complete reflowable book opened with no destination: it lands on the flow table of contents.
    Ref<HXBookViewController> openReflowable() {
        textbookfixture::Package p;
        p.epub = true;
        Ref<HXBookViewController> controller = controllerFor(package(p, "Biology.epub"));
        openAndRead(controller.get());
        return controller;
    }
};

TEST_F(HXFlowTOCViewControllerTest, AReflowableBookLandsOnTheFlowTableAndNeverMakesTheChapterBrowser) {
    Ref<HXBookViewController> controller = openReflowable();
    ASSERT_TRUE(controller->documentViewController());
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->visibleViewController());
    ASSERT_TRUE(flow);
    EXPECT_EQ(controller->p_selectedTocViewController(), flow);
    EXPECT_FALSE(controller->p_chapterBrowserControllerMakingIfNeeded());
    EXPECT_FALSE(controller->chapterBrowserController());
    EXPECT_FALSE(flow->hasPaginatedData());
    EXPECT_FALSE(flow->zipPackage().empty());
    EXPECT_FALSE(controller->tocViewControllerMayBeShrouded(flow));
    ASSERT_TRUE(flow->listView());
    EXPECT_GE(flow->listView()->rowCount(), 3u);
}

TEST_F(HXFlowTOCViewControllerTest, ATappedRowOpensItsChapterAndTheTableLeaves) {
    Ref<HXBookViewController> controller = openReflowable();
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->visibleViewController());
    ASSERT_TRUE(flow);
    HXTOCEntryListView* list = flow->listView();
    const uint64_t row = list->firstRowOfChapter(2);
    ASSERT_NE(row, OBNotFound);
    const GFRect frame = list->convertRect_toView(list->frameOfRow(size_t(row)), window.get());
    UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(frame), GFRectGetMidY(frame)});
    OBTestPump::runFor(1);  // the split transition to the page
    EXPECT_EQ(controller->visibleViewController(), controller->documentViewController());
    EXPECT_EQ(controller->documentViewController()->currentChapter(), 2u);
    EXPECT_FALSE(flow->view()->superview()) << "the flow table is not kept behind the pages";
    EXPECT_EQ(flow->reflowablePaginationController(), static_cast<OBObject*>(controller->documentViewController()->reflowablePaginationController()));
}

TEST_F(HXFlowTOCViewControllerTest, TheSeparatorLineIsTheBottomOfTheChaptersRow) {
    Ref<HXBookViewController> controller = openReflowable();
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->visibleViewController());
    ASSERT_TRUE(flow);
    HXTOCEntryListView* list = flow->listView();
    const uint64_t first = list->firstRowOfChapter(0);
    ASSERT_NE(first, OBNotFound);
    const auto bottomOf = [&](uint64_t row) {
        const GFRect frame = list->convertRect_toView(list->frameOfRow(size_t(row)), flow->view());
        return double(frame.origin.y + frame.size.height);
    };
    struct Case {
        const char* name;
        uint64_t chapter, lesson;
        double expected;  // NaN: no line
    } cases[] = {
        {"a chapter without a lesson", 1, OBNotFound, bottomOf(list->firstRowOfChapter(1))},
        {"the chapter's second row", 0, 1, bottomOf(first + 1)},
        {"a lesson past the chapter's rows falls back to its first", 1, 40, bottomOf(list->firstRowOfChapter(1))},
        {"no such chapter", 9, 0, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double y = flow->bottomSeparatorYPositionForChapterIndex_lessonIndex(c.chapter, c.lesson);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(y));
        else
            EXPECT_DOUBLE_EQ(y, c.expected);
    }
}

}  // namespace
