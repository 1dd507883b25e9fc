/*
 * Checks the chapter browser's spoken support at two levels. One test runs the app's start-up in a
 * child process, which writes its validation lines to a temporary file; the parent then searches
 * them for the class names of this feature. The others open a browser through the shared fixture,
 * let the run loop and layout settle, and send the accessibility selectors by name. They hold the
 * answers against the thumbnails' frames and the strip's offset, so those must be final before
 * anything is measured.
 */
#include "app/accessibility/textbook/navigation/HXChapterBrowserAccessibilityTesting.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>

namespace {

// Both the categories and the classes they extend are listed, since a name matches only as a whole
// word: HXTOCView is not found inside HXTOCViewController, so each needs an entry of its own.
constexpr std::string_view kOwn[] = {
    "HXTOCViewControllerAccessibility", "HXFlowTOCViewControllerAccessibility", "HXFlowTOCTableViewCellAccessibility",
    "HXChapterBrowserControllerAccessibility", "HXChapterBrowserScrubbablePageControlAccessibility",
    "HXChapterViewControllerAccessibility", "HXPageThumbnailViewAccessibility", "HXPageNumberViewAccessibility",
    "HXWPTOCRepAccessibility", "HXTOCViewController", "HXFlowTOCViewController", "HXFlowTOCTableViewCell",
    "HXChapterBrowserController", "HXChapterBrowserScrubbablePageControl", "HXChapterViewController",
    "HXPageThumbnailView", "HXPageNumberView", "HXWPTOCRep", "HXTOCViewAccessibility", "HXTOCView"};

bool namesOwn(const std::string& line) {
    // Every occurrence is tried, not only the first. In "HXTOCViewX HXTOCView" the name HXTOCView
    // is turned down at 0, because an X follows it, and accepted at 11.
    for (std::string_view name : kOwn)
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
            const size_t end = at + name.size();
            // The cast is needed because std::isalnum is undefined for negative values, which a
            // plain char can hold for non-ASCII bytes. Punctuation, underscores included, counts
            // as a boundary.
            auto boundary = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
            if ((at == 0 || boundary(line[at - 1])) && (end == line.size() || boundary(line[end]))) return true;
        }
    return false;
}

using HXChapterBrowserControllerAccessibility = HXChapterBrowserAccessibilityTest;

}  // namespace

// The app's start-up with reporting on, in a process of its own: these categories install and no line names them.
TEST(HXChapterBrowserControllerAccessibilityStartUp, TheCategoriesInstallAndNoValidationLineNamesThem) {
    // In this style the child runs the binary again up to the death statement instead of going on
    // from a fork, so the categories install in a fresh process. The lines before the statement
    // therefore run in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string log = testing::TempDir() + "hxax-navigation-lines.txt";
    // Clears the lines of an earlier run, which would otherwise be read as this one's. The child
    // also passes here, but before it writes.
    std::remove(log.c_str());
    // The child shares no memory with the parent, so the file carries its lines back and the exit
    // code says whether every category was installed.
    EXPECT_EXIT(
        {
            RVAccessibilityValidationCapture capture;
            FLAccessibilityLoadTextbookController();
            std::ofstream out(log);
            for (const std::string& line : capture.lines) out << line << "\n";
            bool installed = true;
            for (const char* name : {"HXTOCViewControllerAccessibility", "HXFlowTOCViewControllerAccessibility",
                                     "HXFlowTOCTableViewCellAccessibility", "HXChapterBrowserControllerAccessibility",
                                     "HXChapterBrowserScrubbablePageControlAccessibility", "HXChapterViewControllerAccessibility",
                                     "HXPageThumbnailViewAccessibility", "HXPageNumberViewAccessibility", "HXWPTOCRepAccessibility",
                                     "HXTOCViewAccessibility"})
                if (!RVAccessibilityIsSafeCategoryInstalled(name)) {
                    // The exit code cannot say which category is missing, so its name goes into
                    // the file. The parent's search finds it there and reports the line as a
                    // failure. The loop goes on, so one run lists all that are missing.
                    out << "not installed: " << name << "\n";
                    installed = false;
                }
            out.close();
            std::_Exit(installed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Lines about other classes are printed but do not fail the test.
        if (namesOwn(line)) ADD_FAILURE() << line;
        else std::cout << "remains: " << line << "\n";
    }
}

// The strip says the first and last page in view; the pager says the chapter; the strip moves before a
// thumbnail past its edge is focused, never past its content.
TEST_F(HXChapterBrowserControllerAccessibility, TheStripSpeaksItsPagesAndMovesBeforeACutOffThumbnailIsFocused) {
    ASSERT_TRUE(openBrowser({12, 12}));
    name(0, "1", "Cells");
    name(1, "2", "Tissues");
    OBTestPump::runFor(1);
    window->layoutIfNeeded();
    // The spoken page number is read from the label's text, so each thumbnail gets one here: page
    // index 0 shows "1", index 11 shows "12".
    for (HXPageThumbnailView* thumb : browser->thumbnailSubviews()) thumb->setPageNumberText(std::to_string(thumb->pageIndex() + 1));
    UXScrollView* strip = browser->pagesScrollView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(obSendBoxed(browser, obSel("hxaxScrollStatusStringForScrollView:"), {OBValue(Ref<OBObject>(browser->backgroundScrollView()))})
                  .stringValue(),
              "chapter 1 of 2, Cells");
    std::vector<HXPageThumbnailView*> thumbs;
    for (HXPageThumbnailView* t : browser->thumbnailSubviews())
        if (!t->isHidden()) thumbs.push_back(t);
    // Puts the thumbnails in reading order, by chapter and then by page, so that front and back of
    // the list below are the first and last in view whatever order the browser returns them in.
    std::sort(thumbs.begin(), thumbs.end(), [](HXPageThumbnailView* a, HXPageThumbnailView* b) {
        return std::pair(a->chapterIndex(), a->pageIndex()) < std::pair(b->chapterIndex(), b->pageIndex());
    });
    const double x = strip->contentOffset().x, w = strip->frame().size.width;
    // Any overlap with the span from x to x + w counts as in view. With x = 0 and w = 300, a
    // thumbnail from 280 to 340 is in, though cut off.
    std::vector<HXPageThumbnailView*> inView;
    for (HXPageThumbnailView* t : thumbs)
        if (GFRectGetMaxX(t->frame()) > x && GFRectGetMinX(t->frame()) < x + w) inView.push_back(t);
    ASSERT_GE(inView.size(), 3u) << "the strip shows several of the chapter's twelve thumbnails";
    // The move tested below needs a thumbnail past the edge, so the test stops here if the layout
    // gives none.
    ASSERT_GT(GFRectGetMaxX(inView.back()->frame()), x + w) << "the last in view is cut off";
    const std::string status =
        obSendBoxed(browser, obSel("hxaxScrollStatusStringForScrollView:"), {OBValue(Ref<OBObject>(strip))}).stringValue();
    // The expected text takes its numbers from the end thumbnails themselves: with 1 to 4 in view
    // it is "pages 1 to 4".
    EXPECT_EQ(status, "pages " + obSend<std::string>(inView.front(), obSel("hxaxLocalizedPageNumber")) + " to " +
                          obSend<std::string>(inView.back(), obSel("hxaxLocalizedPageNumber")));

    // The reader on the last but one, moving to the last: the strip moves 40 % of its width.
    RVAccessibility::sharedInstance()->setCurrentlyFocusedElement(inView[inView.size() - 2]);
    // Sent straight to the browser, as a thumbnail does before it scrolls itself, so only the
    // browser's own move is measured.
    obSend<void>(browser, obSel("hxaxScrollView:scrollElementToVisible:"), static_cast<OBObject*>(strip),
                 static_cast<OBObject*>(inView.back()));
    const double moved = strip->contentOffset().x;
    EXPECT_GT(moved, x);
    // The half point allows for rounding: from x = 0 with w = 300 the strip may reach 120.5 at
    // most.
    EXPECT_LE(moved, x + 0.4 * w + 0.5);
    EXPECT_LE(moved, strip->contentSize().width - w + 0.5) << "never past the content";
    // The focused element is kept in a shared instance, so it is cleared before the thumbnails go
    // away and other tests run.
    RVAccessibility::sharedInstance()->setCurrentlyFocusedElement(nullptr);
}

// A step of the dot control moves the browser to the next chapter; the strip is rebuilt for it at once, so the
// thumbnails in view are the new chapter's, not the old one's until a touch ends.
TEST_F(HXChapterBrowserControllerAccessibility, AStepOfTheDotControlRebuildsTheStripForTheNewChapter) {
    ASSERT_TRUE(openBrowser({6, 6}));
    OBTestPump::runFor(1);
    window->layoutIfNeeded();
    UXScrollView* strip = browser->pagesScrollView();
    ASSERT_TRUE(strip);
    // Offset, frames and subviews are read afresh on each call, so the second call sees the strip
    // as it is after the step.
    auto chaptersInView = [&] {
        std::set<uint64_t> chapters;
        const double x = strip->contentOffset().x, w = strip->frame().size.width;
        for (HXPageThumbnailView* t : browser->thumbnailSubviews())
            if (!t->isHidden() && GFRectGetMaxX(t->frame()) > x && GFRectGetMinX(t->frame()) < x + w) chapters.insert(t->chapterIndex());
        return chapters;
    };
    ASSERT_EQ(chaptersInView(), std::set<uint64_t>{0});
    obSend<void>(browser->chapterPageControl(), obSel("accessibilityIncrement"));
    EXPECT_EQ(browser->chapterIndex(), 1u);
    // No run loop turn or layout pass comes between the step and this check, so a rebuild put off
    // until later would fail it.
    EXPECT_EQ(chaptersInView(), std::set<uint64_t>{1});
}
