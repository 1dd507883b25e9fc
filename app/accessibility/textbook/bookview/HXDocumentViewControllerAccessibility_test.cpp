/*
 * Drives an open book's document view controller by selector and checks how it answers
 * accessibility requests: chapter scrolls, page scroll directions, spoken scroll status, the
 * toolbar hide allowance and updates after a page change. Tests open a book through the fixture
 * first, because the controller is reached through the fixture's book view controller. Where a
 * test loops over cases it opens the book again for each one, so one case's chapter or mode does
 * not decide the next.
 */
#include "app/accessibility/textbook/bookview/HXBookViewAccessibilityTesting.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"

namespace {

class HXDocumentViewControllerAccessibility : public HXBookViewAccessibilityTest {
protected:
    // Fetched on each call and not cached, so a test that calls open() again in a loop does not
    // keep a pointer from the earlier round.
    HXDocumentViewController* pages() const { return bvc->documentViewController(); }
    // Fits only selectors that take no argument and return bool, since the send is typed by hand
    // and the compiler cannot check it against the method.
    bool ask(const char* selector) const { return obSend<bool>(pages(), obSel(selector)); }
};

TEST_F(HXDocumentViewControllerAccessibility, ChapterScrollsStopAtTheBooksEnds) {
    struct Case { const char* name; uint64_t chapter; int64_t direction; bool moves; };
    const Case cases[] = {
        {"previous on the first chapter", 0, UXAccessibilityScrollDirectionPrevious, false},
        {"next on the first chapter", 0, UXAccessibilityScrollDirectionNext, true},
        {"next on the last chapter", 2, UXAccessibilityScrollDirectionNext, false},
        {"previous on the last chapter", 2, UXAccessibilityScrollDirectionPrevious, true},
        {"up is not a chapter move", 1, UXAccessibilityScrollDirectionUp, false},
    };
    hxdocumentviewtest::BookSpec shape;
    shape.flow = false;
    // Three chapters are the fewest that give a first (0), a last (2) and a middle one (1) with
    // neighbours on both sides. The middle one shows that "up" is refused for its direction and
    // not for lack of a chapter.
    shape.chapters = {{1}, {1}, {1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(shape);
        ASSERT_EQ(obSend<uint64_t>(pages(), obSel("hxaxChapterCount")), 3u);
        pages()->switchToNavigationUnitForChapterIndex(c.chapter);
        ASSERT_EQ(obSend<uint64_t>(pages(), obSel("hxaxCurrentChapter")), c.chapter);
        // Read after the jump to the starting chapter, so only a transition begun by the scroll
        // itself counts. The returned bool and the transition must agree: "next" on chapter 2
        // returns false and leaves the count alone, while "next" on chapter 0 returns true and
        // changes it.
        const uint64_t transitions = pages()->overscrollTransitionCount();
        EXPECT_EQ(obSend<bool>(pages(), obSel("accessibilityScroll:"), c.direction), c.moves);
        EXPECT_EQ(pages()->overscrollTransitionCount() != transitions, c.moves);
    }
}

TEST_F(HXDocumentViewControllerAccessibility, FlowModeScrollsUpAndDownAndPaginatedModeLeftAndRight) {
    for (const bool flow : {true, false}) {
        open();
        // The call is a toggle and not a setter, so it is made only when the mode differs; the
        // assertion after it confirms the mode before the answers are compared.
        if (pages()->inFlowMode() != flow) pages()->toggleFlowPresentation();
        ASSERT_EQ(pages()->inFlowMode(), flow);
        EXPECT_EQ(ask("accessibilityScrollLeftPageSupported"), !flow) << flow;
        EXPECT_EQ(ask("accessibilityScrollRightPageSupported"), !flow) << flow;
        EXPECT_EQ(ask("accessibilityScrollUpPageSupported"), flow) << flow;
        EXPECT_EQ(ask("accessibilityScrollDownPageSupported"), flow) << flow;
        // Filtering of non-visible reps goes with pagination: the answer is true in paginated mode
        // and false in flow mode, here even with a null canvas controller.
        EXPECT_EQ(obSend<bool>(pages(), obSel("hxaxShouldFilterOutNonVisibleRepsForICC:"), static_cast<OBObject*>(nullptr)), !flow);
    }
}

TEST_F(HXDocumentViewControllerAccessibility, TheCanvasScrollViewSpeaksThePageNumberAndOthersNothing) {
    hxdocumentviewtest::BookSpec shape;
    shape.flow = false;
    open(shape);
    OBObject* canvas = rvaxValueForKey(pages(), "canvasScrollView").object().get();
    ASSERT_NE(canvas, nullptr);
    const uint64_t index = pages()->currentAbsolutePageIndex();
    // The index counts from zero and speech from one, so index 0 is expected as "page 1". Ruling
    // out OBNotFound first keeps a missing page from being turned into a number.
    ASSERT_NE(index, OBNotFound);
    const std::string number = std::to_string(index + 1);
    EXPECT_EQ(obSend<OBValue>(pages(), obSel("hxaxScrollStatusStringForScrollView:"), canvas), OBValue("page " + number));
    EXPECT_EQ(obSend<std::string>(pages(), obSel("hxaxSuffixOfScrollStatusStringForScrollView:"), canvas),
              "page " + number + " in the printed book");
    EXPECT_EQ(obSend<Ref<OBObject>>(canvas, obSel("hxaxScrollingDelegate")).get(), static_cast<OBObject*>(pages()))
        << "the pages' screen is its scrolling delegate once the document loaded";
    // A scroll view that is not the canvas gets a null value for its status, not an empty string,
    // and its content inset is not overridden.
    Ref<UXScrollView> other = UXScrollView::make();
    EXPECT_TRUE(obSend<OBValue>(pages(), obSel("hxaxScrollStatusStringForScrollView:"), static_cast<OBObject*>(other.get())).isNull());
    GFEdgeInsets inset{1, 2, 3, 4};
    EXPECT_FALSE(obSend<bool>(pages(), obSel("hxaxScrollView:shouldOverrideAccessibilityContentInsetWithValue:"),
                              static_cast<OBObject*>(other.get()), &inset));
}

TEST_F(HXDocumentViewControllerAccessibility, HideRequestsAreAllowedOnlyInsideTheBlockAndNestedBlocksKeepTheOuterAllowance) {
    open();
    std::vector<bool> seen;
    // The three entries in seen are taken before, inside and after the nested block. The last
    // matters most: it would be false if the inner call cleared the allowance on its way out
    // instead of leaving the outer one in force. The blocks capture locals by reference and have
    // to run before the send returns, as seen is read right after it.
    std::function<void()> inner = [&] { seen.push_back(ask("hxaxAllowsToolbarHideRequests")); };
    std::function<void()> outer = [&] {
        seen.push_back(ask("hxaxAllowsToolbarHideRequests"));
        obSend<void>(pages(), obSel("hxaxPerformActionAllowingToolbarHideRequestsWithBlock:"), inner);
        seen.push_back(ask("hxaxAllowsToolbarHideRequests"));
    };
    EXPECT_FALSE(ask("hxaxAllowsToolbarHideRequests"));
    obSend<void>(pages(), obSel("hxaxPerformActionAllowingToolbarHideRequestsWithBlock:"), outer);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(ask("hxaxAllowsToolbarHideRequests"));
}

TEST_F(HXDocumentViewControllerAccessibility, APageChangeLooksForTheFirstElementOnlyOnANewPaginatedPage) {
    // Static because the replacement below is a captureless lambda turned into a plain function
    // pointer, which could not reach an ordinary local.
    static int updates = 0;
    const OBSel update = obSel("_rvaxDidUpdateCurrentPage");
    OBClass* cls = obClassOf<HXDocumentViewController>();
    // The swap is made on the class, so it affects each instance, including the controllers opened
    // later in the loop. The previous implementation is kept to be put back at the end.
    const OBImp* before = cls->replaceMethod(update, obImpFromFunction(+[](OBObject*, OBSel) { ++updates; }));
    // Both counts are running totals from a single reset: 1 and 1 means one update on appearing
    // and none added when scrolling stops on the same page.
    struct Case { const char* name; bool flow; int afterAppearing, afterStopping; };
    const Case cases[] = {{"paginated", false, 1, 1}, {"flow", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hxdocumentviewtest::BookSpec shape;
        shape.flow = c.flow;
        shape.paginated = !c.flow;
        open(shape);
        // Reset after open(), so updates made while the book loads are not counted.
        updates = 0;
        obSend<void>(pages(), obSel("viewDidAppear:"), false);
        EXPECT_EQ(updates, c.afterAppearing);
        // Stopped where it started: the same page, nothing more.
        obSend<void>(pages(), obSel("interactiveCanvasControllerDidStopScrolling:"), static_cast<OBObject*>(nullptr));
        EXPECT_EQ(updates, c.afterStopping);
    }
    // The checks in the loop are EXPECTs, which do not leave the test on failure, so a wrong count
    // still reaches this restore and later tests get the real method.
    cls->replaceMethod(update, before);
}

}  // namespace
