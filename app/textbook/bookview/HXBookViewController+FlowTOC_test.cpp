/*
 * Checks that a reflowable book opens on a flow table of contents, with no chapter browser made.
 * Each test opens a fixture EPUB, takes the visible controller as the flow table, and then reads
 * its state, taps a row or asks for the line where the split transition parts the table. Expected
 * positions are measured from the live table, so no layout numbers are written into the tests.
 */
#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/widgets/reps/RVWTableView.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hxbookviewtest;

namespace {

// Keeps no book of its own: each test holds the controller in a local reference, which is released
// when the test body ends.
class HXBookViewControllerFlowTOCTest : public BookViewTest {
protected:
    // A complete reflowable book opened with no destination: it lands on the flow table of contents.
    Ref<HXBookViewController> openReflowable() {
        textbookfixture::Package p;
        p.epub = true;
        Ref<HXBookViewController> controller = controllerFor(package(p, "Biology.epub"));
        openAndRead(controller.get());
        return controller;
    }

    GFRect rowInWindow(HXFlowTOCViewController* flow, int64_t row, int64_t section) {
        // The table answers in its own coordinates, so the rectangle is converted to the window,
        // where the touch driver taps.
        RVWTableView* table = flow->tocTableView();
        Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, section);
        return table->convertRect_toView(table->rectForRowAtIndexPath(path.get()), window.get());
    }
};

TEST_F(HXBookViewControllerFlowTOCTest, AReflowableBookLandsOnTheFlowTableAndNeverMakesTheChapterBrowser) {
    Ref<HXBookViewController> controller = openReflowable();
    ASSERT_TRUE(controller->documentViewController());
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->visibleViewController());
    ASSERT_TRUE(flow);
    EXPECT_EQ(controller->p_selectedTocViewController(), flow);
    // Even a call that may create the browser returns null, and the plain accessor after it
    // confirms that nothing was made as a side effect.
    EXPECT_FALSE(controller->p_chapterBrowserControllerMakingIfNeeded());
    EXPECT_FALSE(controller->chapterBrowserController());
    EXPECT_FALSE(flow->hasPaginatedData());
    EXPECT_FALSE(flow->zipPackage().empty());
    EXPECT_FALSE(controller->tocViewControllerMayBeShrouded(flow));
    ASSERT_TRUE(flow->tocTableView());
    // The fixture has three chapters, and a closed one counts only its own row, so its lessons add
    // nothing yet.
    EXPECT_EQ(flow->tocTableView()->numberOfSections(), 3) << "a section per chapter";
    EXPECT_EQ(flow->tocTableView()->numberOfRowsInSection(0), 1) << "chapters open closed";
}

TEST_F(HXBookViewControllerFlowTOCTest, ATappedRowOpensItsChapterAndTheTableLeaves) {
    Ref<HXBookViewController> controller = openReflowable();
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->visibleViewController());
    ASSERT_TRUE(flow);
    // Row 0 of section 2 is the third chapter's own row, which is why chapter index 2 is expected
    // after the tap.
    const GFRect frame = rowInWindow(flow, 0, 2);
    UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(frame), GFRectGetMidY(frame)});
    OBTestPump::runFor(1);  // the split transition to the page
    EXPECT_EQ(controller->visibleViewController(), controller->documentViewController());
    EXPECT_EQ(controller->documentViewController()->currentChapter(), 2u);
    EXPECT_FALSE(flow->view()->superview()) << "the flow table is not kept behind the pages";
    EXPECT_EQ(flow->reflowablePaginationController(), static_cast<OBObject*>(controller->documentViewController()->reflowablePaginationController()));
}

TEST_F(HXBookViewControllerFlowTOCTest, TheSplitLineIsTheBottomOfTheRowTheDocumentViewStandsAt) {
    Ref<HXBookViewController> controller = openReflowable();
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->visibleViewController());
    ASSERT_TRUE(flow);
    // Measures in the flow view's coordinates, not the window's, to match the position returned by
    // the method under test.
    const auto bottomOf = [&](int64_t row, int64_t section) {
        const GFRect frame = flow->tocTableView()->convertRect_toView(
            flow->tocTableView()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get()), flow->view());
        return double(frame.origin.y + frame.size.height);
    };
    // Lesson 1 of closed chapter 0 has no row on screen, so the bottom of row 0 in section 0 is
    // expected. Chapter 9 lies past the three that exist and has no line.
    struct Case {
        const char* name;
        uint64_t chapter, lesson;
        double expected;  // NaN: no line
    } cases[] = {
        {"a closed chapter's lesson is on its chapter's row", 0, 1, bottomOf(0, 0)},
        {"a chapter without lessons", 1, 0, bottomOf(0, 1)},
        {"no such chapter", 9, 0, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, in place before the call, so an assertion raised by one
        // case cannot satisfy another.
        OBAssertionCapture capture;
        const double y = flow->bottomSeparatorYPositionForChapterIndex_lessonIndex(c.chapter, c.lesson);
        // NaN compares unequal even to itself, so this case needs isnan and not the equality
        // check.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(y));
            EXPECT_TRUE(capture.contains("invalid chapter index"));
        } else {
            EXPECT_DOUBLE_EQ(y, c.expected);
        }
    }
}

}  // namespace
