/*
 * Checks the page view's category on real views, mostly by sending the selectors the screen reader
 * would send. The fixture opens a ten-page PDF and lays page views out in a scroll view whose
 * content is ten view heights tall. Each test makes a view for one offset, takes its single
 * element and compares it with the document's own text and geometry. The view keeps its element
 * list from the first question on, so offsets are set before any element is asked for.
 */
#include "app/accessibility/app/plugins/FLAccessibilityPDFElement.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "platform/pdf/GFPDFTesting.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A real page view of a ten-page PDF inside the scrolling content of its book, in a window.
class FLPDFPageViewAccessibility : public UXAccessibilityTest {
protected:
    GFPDFFixtureFolder files;
    Ref<DXPdfCacheObject> entry;
    Ref<UXWindow> window;
    Ref<UXScrollView> scroller;

    // The categories go in before any view is made. The content is 6000 high for ten pages, so
    // each page's strip is 600, the height of one view.
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallPluginsCategories();
        entry = DXPdfCacheObject::makeWithPdfDocument(files.open("pages-10"));
        window = UXWindow::make(GFRectMake(0, 0, 400, 600));
        window->makeKeyAndVisible();
        scroller = UXScrollView::makeWithFrame<UXScrollView>(GFRectMake(0, 0, 400, 600));
        scroller->setContentSize({400, 6000});
        window->addSubview(scroller.get());
    }
    // Places the view where its page's strip lies: offset 4 starts at y 2400. The entry and offset
    // are set here because the first question fixes the element list.
    Ref<FLPDFPageView> pageView(int64_t offset) {
        Ref<FLPDFPageView> view =
            FLPDFPageView::makeWithFrame_page(GFRectMake(0, 600 * GFFloat(offset), 400, 600), entry->document()->pageAtIndex(offset));
        view->setDocumentEntry(entry);
        view->setPageOffset(uint64_t(offset));
        scroller->addSubview(view.get());
        return view;
    }
    // Null unless the view reports exactly one element. The pointer is borrowed from the view's
    // kept list, so the caller must hold the view or take its own reference.
    static FLAccessibilityPDFElement* onlyElement(FLPDFPageView* view) {
        if (obSend<int64_t>(view, obSel("accessibilityElementCount")) != 1) return nullptr;
        return dynamic_cast<FLAccessibilityPDFElement*>(obSend<Ref<OBObject>>(view, obSel("accessibilityElementAtIndex:"), int64_t(0)).get());
    }
};

TEST_F(FLPDFPageViewAccessibility, APageViewIsOneElementForItsPageInItsStripOfTheContent) {
    Ref<FLPDFPageView> view = pageView(4);
    EXPECT_FALSE(UXAccessibility::isElement(view.get()));
    FLAccessibilityPDFElement* element = onlyElement(view.get());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->page(), 4);
    EXPECT_EQ(element->pageCount(), 10);
    EXPECT_EQ(UXAccessibility::container(element).get(), view.get());
    const GFRect strip = obSend<GFRect>(element, obSel("frame"));
    // 4 × 600 = 2400 in content coordinates, the same y the view was given.
    EXPECT_DOUBLE_EQ(strip.origin.y, 4 * (6000.0 / 10));
    EXPECT_DOUBLE_EQ(strip.size.height, 600);
    EXPECT_DOUBLE_EQ(strip.size.width, 400);
    // On the screen the element covers the whole view.
    EXPECT_TRUE(GFRectEqualToRect(UXAccessibility::frame(element), UXAccessibility::frame(view.get())));
    // Asked again: the same element, made once.
    EXPECT_EQ(onlyElement(view.get()), element);
    // The screen reader's walk finds it in the window.
    bool found = false;
    for (const Ref<OBObject>& e : UXAccessibility::elementsInReadingOrder(window.get())) found = found || e.get() == element;
    EXPECT_TRUE(found);
}

// 10 is the first offset past pages 0 to 9. It replaces the 2 before the first question, so no
// element has been kept yet.
TEST_F(FLPDFPageViewAccessibility, APageOffsetPastTheDocumentExposesNoElement) {
    Ref<FLPDFPageView> view = pageView(2);
    view->setPageOffset(10);
    EXPECT_EQ(obSend<int64_t>(view.get(), obSel("accessibilityElementCount")), 0);
}

TEST_F(FLPDFPageViewAccessibility, ThePageReadsLineByLineAndAsAWhole) {
    Ref<FLPDFPageView> view = pageView(0);
    FLAccessibilityPDFElement* element = onlyElement(view.get());
    ASSERT_TRUE(element);
    // The first question builds the lines and already finds its line.
    const std::string first = element->accessibilityContentForLineNumber(0);
    EXPECT_FALSE(first.empty());
    const std::string page = entry->document()->pageAtIndex(0)->string();
    // The first line is the page's text up to its first line break; with no break, find gives npos
    // and substr takes the whole page.
    EXPECT_EQ(page.substr(0, page.find('\n')), first);
    const int64_t lines = int64_t(element->_vxaxLineSelections().size());
    // At least two lines are needed for the first and last cases below to be different lines.
    ASSERT_GE(lines, 2);
    EXPECT_EQ(element->accessibilityPageContent(), page);
    // Its name is the page's text, the lines run together as one passage.
    std::string passage = page;
    std::replace(passage.begin(), passage.end(), '\n', ' ');
    EXPECT_EQ(UXAccessibility::label(element), passage);
    struct Case {
        int64_t line;
        bool read;
    } cases[] = {{-1, false}, {0, true}, {lines - 1, true}, {lines, false}, {lines + 5, false}};
    // The cases sit on both sides of each end: -1 and the line count are refused, 0 and the count
    // less one are read. A refused line gives empty text and a zero frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(!element->accessibilityContentForLineNumber(c.line).empty(), c.read);
        const GFRect frame = element->accessibilityFrameForLineNumber(c.line);
        EXPECT_EQ(GFRectEqualToRect(frame, GFRectZero), !c.read);
        // A zero frame has no middle to look up, so the round trip below is for real lines only.
        if (!c.read) continue;
        // The line's frame on the screen lies on the page, and its middle is that line.
        EXPECT_TRUE(GFRectContainsRect(UXAccessibility::frame(view.get()), frame));
        // Goes from line to frame to point and back to the same line number.
        EXPECT_EQ(element->accessibilityLineNumberForPoint({GFRectGetMidX(frame), GFRectGetMidY(frame)}), c.line);
    }
    // A point near the bottom left corner of the 400 by 600 page, where no line lies.
    EXPECT_EQ(element->accessibilityLineNumberForPoint({2, 598}), int64_t(OBNotFound));
    // Through the runtime, as the screen reader asks.
    EXPECT_EQ(obSend<std::string>(element, obSel("accessibilityContentForLineNumber:"), int64_t(0)), first);
    EXPECT_TRUE(obConformsToProtocol(element, "UXAccessibilityReadingContent"));
}

// Checks the answer and the notification for each direction, not which page the book ends on.
TEST_F(FLPDFPageViewAccessibility, OnlyTheNextAndPreviousScrollsAreTaken) {
    Ref<FLPDFPageView> view = pageView(0);
    EXPECT_TRUE(obSend<bool>(view.get(), obSel("_accessibilityIsScrollAncestor")));
    struct Case {
        int64_t direction;
        bool taken;
    } cases[] = {{UXAccessibilityScrollDirectionRight, false}, {UXAccessibilityScrollDirectionLeft, false},
                 {UXAccessibilityScrollDirectionUp, false},    {UXAccessibilityScrollDirectionDown, false},
                 {UXAccessibilityScrollDirectionNext, true},   {UXAccessibilityScrollDirectionPrevious, true}};
    record();
    for (const Case& c : cases) {
        // Cleared for each case, so a notification from an earlier direction can't count for this
        // one.
        heard.clear();
        EXPECT_EQ(obSend<bool>(view.get(), obSel("accessibilityScroll:"), c.direction), c.taken) << c.direction;
        EXPECT_EQ(!heard.empty() && heard.back().number == UXAccessibilityPageScrolledNotification, c.taken) << c.direction;
    }
}

// The element is held beyond the inner block while the view is let go: removeFromSuperview drops
// the scroller's hold, and the end of the block drops the local one. Placing a line on the screen
// needs the container, so the frame becomes zero, while the text comes from the page the element
// holds.
TEST_F(FLPDFPageViewAccessibility, AnElementThatOutlivesItsViewHasNoContainer) {
    Ref<FLAccessibilityPDFElement> element;
    {
        Ref<FLPDFPageView> view = pageView(1);
        element = Ref<FLAccessibilityPDFElement>(onlyElement(view.get()));
        view->removeFromSuperview();
    }
    ASSERT_TRUE(element);
    EXPECT_FALSE(UXAccessibility::container(element.get()));
    EXPECT_TRUE(GFRectEqualToRect(element->accessibilityFrameForLineNumber(0), GFRectZero));
    EXPECT_FALSE(element->accessibilityContentForLineNumber(0).empty()) << "the page it holds still reads";
}

}  // namespace
