/*
 * Exercises what a document view controller does when the reader moves past the end of a chapter,
 * by swipes, by direct calls and by pulls in flow mode. A test opens a small book given as page
 * counts per chapter, goes to a starting page without animation, triggers the move, and pumps time
 * until the transition is over. It then compares the chapter, the page, the transition counter and
 * the leftover state with what it expects. The controller keeps its state between steps, so tests
 * that loop either set the start page again, carry the position on, or open a fresh book.
 */
#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXOverscrollImageView.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <cmath>

using namespace hxdocumentviewtest;

namespace {

// Adds to the base fixture a wait for transitions, numbered page pictures, and a way to jump to a
// page. The tests reach the controller, window, book and book view through the members they
// inherit.
class HXDocumentViewControllerOverscrollTest : public DocumentViewTest {
protected:
    void TearDown() override {
        // The flag is set through a static function and belongs to no one controller, so a test
        // that turned it on would otherwise hand its zero durations to the next test.
        UXAccessibilityStatus::setScreenReaderRunning(false);
        DocumentViewTest::TearDown();
    }
    // The slide into a chapter, its landing and the transition view's fade.
    static void settle() {
        // Must outlast the durations the tests read from the controller, 0.5 horizontal and 0.75
        // vertical, with room for the fade that follows. The commit comes last so that the
        // expectations see the final layout.
        OBTestPump::runFor(1.5);
        commit();
    }
    // A tile per chapter, a picture per page of the given widths (so each picture can be told apart).
    void addTiles() {
        Ref<HXTOCModel> toc = book->root->tocModel();
        // A failed assertion here returns only from this helper; the calling test runs on, with no
        // tiles set.
        ASSERT_TRUE(toc);
        std::vector<Ref<HXTOCTileModel>> tiles;
        // The width runs on across chapters and is not reset, so one width names one page of the
        // whole book. That lets a test tell a neighbour's last page from its first.
        int width = 10;
        for (const auto& chapter : book->chapters) {
            Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(toc.get());
            tile->setFrontTitleText("Title");
            uint64_t pages = 0;
            // A chapter may hold several nodes, so its pages are the sum over them, counted for
            // the paginated presentation.
            for (const auto& node : chapter) pages += node->pageCountForPresentationType(book->paginated.get());
            for (uint64_t p = 0; p < pages; ++p) {
                // Four bytes per pixel and four rows: width 10 needs 160 bytes with a row stride
                // of 40. All bytes are the same, so only the size tells two pictures apart.
                std::vector<uint8_t> pixels(size_t(width) * 4 * 4, 200);
                Ref<GFImage> image =
                    GFImage::makeWithPixelBuffer(width, 4, GFBitmapFormat::RGBA, std::move(pixels), size_t(width) * 4);
                ++width;
                tile->addLargerThumb(RVPData::makeWithData_filename_context(image->pngData(), "page.png", book->root->context()));
            }
            tiles.push_back(tile);
        }
        toc->setTiles(std::move(tiles));
        // The side views may already have been built before the tiles were set, so they are
        // dropped and built again to pick up the new pictures.
        vc->p_releaseOverscrollViews();
        vc->p_setupOverscrollViews();
    }
    // Both indexes count from zero, and the page is relative to its chapter. The commit lets the
    // caller assert the position straight away.
    void showPage(uint64_t chapter, uint64_t page) {
        vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(chapter), page, false);
        commit();
    }
    // The widths of the pictures a side view shows (its own, then its subviews').
    static std::vector<double> pictureWidths(UXView* side) {
        // Looks at the view and its direct subviews only, in subview order, so the order in an
        // expected list matters. Image views with no image are skipped; an empty result means no
        // pictures, not that the view is absent.
        std::vector<double> widths;
        if (auto* own = dynamic_cast<UXImageView*>(side); own && own->image()) widths.push_back(own->image()->size().width);
        for (const Ref<UXView>& sub : side->subviews())
            if (auto* picture = dynamic_cast<UXImageView*>(sub.get()); picture && picture->image())
                widths.push_back(picture->image()->size().width);
        return widths;
    }
};

}  // namespace

// Swiped with the touch driver past a chapter's first or last page: the next chapter opens at its first page, the
// previous at its last, however the finger's motion would have gone on.
TEST_F(HXDocumentViewControllerOverscrollTest, ASwipePastAChaptersEndLandsOnTheNeighboursNearPage) {
    open({false, true, false, {{3}, {3}, {1}}, {512, 700}});
    RVDScrollView* scroll = vc->canvasScrollView();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The driver touches the window, so the scroll view's bounds are converted to window
    // coordinates before the middle is taken.
    const GFRect frame = scroll->convertRect_toView(scroll->bounds(), window.get());
    const GFPoint middle{GFRectGetMidX(frame), GFRectGetMidY(frame)};
    // A negative distance drags the finger left, towards later pages; a positive one goes back. A
    // null transition means that no chapter change may start, though the page may still turn, as
    // from page 1 to 2 in chapter 0.
    struct Step {
        uint64_t chapter, page;
        double by;
        uint64_t toChapter, toPage;
        const char* transition;
    } steps[] = {
        {0, 2, -200, 1, 0, "horizontalNext"},      // lands on page 0, not where the old chapter's motion went
        {1, 0, 200, 0, 2, "horizontalPrevious"},   // the previous chapter's last page
        {0, 1, -200, 0, 2, nullptr},               // within the chapter: a page turn
        {0, 0, 200, 0, 0, nullptr},                // nothing before the first chapter
        {1, 2, -200, 2, 0, "horizontalNext"},      // into a chapter of one page
        {2, 0, -200, 2, 0, nullptr},               // nothing after the last
        {2, 0, 200, 1, 2, "horizontalPrevious"},   // a one-page chapter as wide as the view still bounces
    };
    // Animated, and at once as while the screen reader runs (the move done before the finger's motion sets off).
    for (const Step& s : steps) {
        for (bool screenReader : {false, true}) {
            SCOPED_TRACE(testing::Message() << "chapter " << s.chapter << " page " << s.page << " by " << s.by
                                            << (screenReader ? " with the screen reader" : ""));
            UXAccessibilityStatus::setScreenReaderRunning(screenReader);
            showPage(s.chapter, s.page);
            // Stops the test if the start is wrong, since a row that expects no move would
            // otherwise prove nothing.
            ASSERT_EQ(vc->currentChapter(), s.chapter);
            ASSERT_EQ(vc->currentRelativePageIndex(), s.page);
            // The counter adds up over all fourteen runs on this one controller, so each run
            // compares against the value from just before its swipe.
            const uint64_t count = vc->overscrollTransitionCount();
            driver->swipe(middle, {s.by, 0}, 0.1, 5);
            settle();
            EXPECT_EQ(vc->currentChapter(), s.toChapter);
            EXPECT_EQ(vc->currentRelativePageIndex(), s.toPage);
            EXPECT_EQ(vc->overscrollTransitionCount(), count + (s.transition ? 1 : 0));
            if (s.transition) {
                EXPECT_EQ(vc->lastOverscrollTransition(), s.transition);
            }
            // These hold for rows without a transition too. The next run uses the same controller
            // and scroll view, so a leftover animation or disabled touch would spoil it.
            EXPECT_FALSE(vc->overscrollTransitionView()) << "faded out once the chapter laid out";
            EXPECT_FALSE(vc->overscrollAnimationInProcess());
            EXPECT_FALSE(scroll->layer()->animationForKey("slide-pages"));
            EXPECT_TRUE(scroll->isUserInteractionEnabled());
        }
    }
}

TEST_F(HXDocumentViewControllerOverscrollTest, NoTransitionStartsWhenAGuardFails) {
    open({false, true, false, {{2}, {2}, {2}}, {512, 700}});
    // The middle chapter has a neighbour on both sides, so staying put can only come from the
    // guard and not from a lack of anywhere to go.
    showPage(1, 0);
    struct Guard {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        bool hidden;  // the side views are hidden
    } guards[] = {
        {"rotating", [&] { vc->setRotating(true); }, [&] { vc->setRotating(false); }, true},
        {"zoomed in", [&] { vc->interactiveCanvasController()->setViewScale(vc->zoomedOutViewScale() + 0.5); },
         [&] { vc->interactiveCanvasController()->setViewScale(vc->zoomedOutViewScale()); }, true},
        {"no side views", [&] { vc->p_releaseOverscrollViews(); }, [] {}, false},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.what);
        // Builds the views while nothing forbids them. The second setup, after the guard is
        // arranged, then has to hide views that already exist.
        vc->p_setupOverscrollViews();
        ASSERT_TRUE(vc->leftOverscrollView());
        g.arrange();
        vc->p_setupOverscrollViews();
        if (g.hidden) {
            EXPECT_TRUE(vc->leftOverscrollView()->isHidden());
            EXPECT_TRUE(vc->rightOverscrollView()->isHidden());
            EXPECT_TRUE(vc->interactiveCanvasControllerShouldIgnoreOverscroll(nullptr));
        }
        // In the row without side views, the setup call above can build them again, so they are
        // released once more right before the moves.
        if (!g.hidden) vc->p_releaseOverscrollViews();
        vc->p_horizontalOverscrollNextChapter();
        vc->p_horizontalOverscrollPreviousChapter();
        settle();
        EXPECT_EQ(vc->overscrollTransitionCount(), 0u);
        EXPECT_EQ(vc->currentChapter(), 1u);
        // Lifts the condition for the next row. The last row needs no undo, because the setup
        // after the loop builds the views again.
        g.undo();
    }
    // A second move while a transition view is there does nothing.
    vc->p_setupOverscrollViews();
    // Shows that every guard is lifted, so that only the running transition can stop the second
    // move below.
    ASSERT_FALSE(vc->interactiveCanvasControllerShouldIgnoreOverscroll(nullptr));
    vc->p_horizontalOverscrollNextChapter();
    ASSERT_TRUE(vc->overscrollTransitionView());
    // Called without settling first: once the transition view had faded, this would be a
    // legitimate move and the count would reach 2.
    vc->p_horizontalOverscrollPreviousChapter();
    settle();
    EXPECT_EQ(vc->overscrollTransitionCount(), 1u);
    EXPECT_EQ(vc->currentChapter(), 2u);
    EXPECT_EQ(vc->currentRelativePageIndex(), 0u);
}

TEST_F(HXDocumentViewControllerOverscrollTest, SideViewsShowTheNeighboursPagePictures) {
    // Pictures are listed from the page nearest the canvas outwards. Two up in chapter 1, the left
    // side shows the last two pages of chapter 0 as 12, 11 and leaves out 10, while the right side
    // shows 14, 15.
    struct Case {
        const char* what;
        GFSize window;
        uint64_t chapter;
        std::vector<double> left, right;  // the picture widths each side shows
        bool leftClear, rightEdge;
    } cases[] = {
        // Chapters of 3, 1 and 2 pages: pictures 10, 11, 12 | 13 | 14, 15.
        {"one up, middle", {}, 1, {12}, {14}, false, false},
        {"one up, first", {}, 0, {}, {13}, false, false},
        {"one up, last: the edge", {}, 2, {13}, {}, false, true},
        {"two up, one-page neighbour", {1366, 1024}, 2, {13}, {}, true, true},
        {"two up, two pages each side", {1366, 1024}, 1, {12, 11}, {14, 15}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open({false, true, false, {{3}, {1}, {2}}, {512, 700}}, c.window);
        addTiles();
        showPage(c.chapter, 0);
        // The empty window size has width 0 and is expected to show one page; 1366 is expected to
        // show two.
        EXPECT_EQ(vc->isTwoUp(), c.window.width > 1024);
        const double W = vc->canvasScrollView()->bounds().size.width;
        HXOverscrollImageView* left = vc->leftOverscrollView();
        HXOverscrollImageView* right = vc->rightOverscrollView();
        // The first chapter has no left view at all, whereas the right view exists even after the
        // last chapter, where it shows an edge without pictures.
        ASSERT_EQ(bool(left), c.chapter > 0);
        if (left) {
            EXPECT_EQ(pictureWidths(left), c.left);
            EXPECT_EQ(left->superview(), vc->canvasScrollView());
            // An upper limit only: with W at 1000, the left view's right side must stay below 12.
            EXPECT_LT(left->frame().origin.x + left->frame().size.width, W * 0.01 + 2) << "it ends at the canvas's left edge";
            EXPECT_EQ(left->layer()->zPosition(), -1);
            if (c.leftClear) {
                ASSERT_EQ(left->subviews().size(), 1u);
                // A page takes half of the side view, so a lone one starts a quarter of the way
                // in: with w at 800, h2 is 400 and x is 200.
                const double w = left->frame().size.width, h2 = w / 2;
                EXPECT_DOUBLE_EQ(left->subviews()[0]->frame().origin.x, (w - h2) / 2) << "a lone page sits centred";
            }
        }
        ASSERT_TRUE(right);
        EXPECT_EQ(pictureWidths(right), c.right);
        if (c.rightEdge) {
            EXPECT_FLOAT_EQ(right->layer()->shadowOpacity(), 0.3f);
            EXPECT_TRUE(right->clipsToBounds());
            vc->p_horizontalOverscrollNextChapter();
            EXPECT_EQ(vc->overscrollTransitionCount(), 0u) << "the edge leads nowhere";
        }
        // Each case opens its own window and controller, so the old ones are put away before the
        // next open.
        vc->teardown();
        vc = nullptr;
        window->setHidden(true);
    }
}

// An overscroll already a page width over: no slide, the page lands at once and the completions run in order.
TEST_F(HXDocumentViewControllerOverscrollTest, AFullPageOverscrollOrAScreenReaderLandsAtOnce) {
    open({false, true, false, {{2}, {2}}, {512, 700}});
    RVDScrollView* scroll = vc->canvasScrollView();
    showPage(0, 1);
    std::vector<std::string> order;
    // The animation call takes an absolute page index, so the first page of chapter 1 is converted
    // for the current presentation type.
    const uint64_t target = vc->navigationUnitForChapterIndex(1)->absolutePageIndexForRelativePageIndex_forPresentationType(
        0, vc->currentPresentationType());
    // Puts the content where the slide would have ended, so no distance is left to animate even
    // though a duration of 0.5 is passed below.
    scroll->setContentOffset({scroll->contentOffset().x + scroll->bounds().size.width, 0});  // d = −W
    vc->p_animateHorizontalOverscrollToPageIndex_duration_animationCompletionBlock_layoutCompletionBlock(
        target, 0.5, [&] { order.push_back("animation"); }, [&] { order.push_back("layout"); });
    // Nothing pumps time between the call and this check, so both blocks must have run before the
    // call returned.
    EXPECT_EQ(order, (std::vector<std::string>{"animation", "layout"}));
    EXPECT_FALSE(scroll->layer()->animationForKey("slide-pages"));
    EXPECT_EQ(vc->currentChapter(), 1u);
    EXPECT_EQ(vc->currentRelativePageIndex(), 0u);

    EXPECT_DOUBLE_EQ(vc->p_horizontalOverscrollAnimationDuration(), 0.5);
    EXPECT_DOUBLE_EQ(vc->p_verticalOverscrollAnimationDuration(), 0.75);
    UXAccessibilityStatus::setScreenReaderRunning(true);
    EXPECT_DOUBLE_EQ(vc->p_horizontalOverscrollAnimationDuration(), 0);
    EXPECT_DOUBLE_EQ(vc->p_verticalOverscrollAnimationDuration(), 0);
    // Taken before the move, so the checks below show that one chapter change adds exactly one
    // entry, with scrolling as its reason.
    const size_t dids = bookView->dids.size();
    vc->p_horizontalOverscrollPreviousChapter();  // what the screen reader's scroll action calls
    EXPECT_FALSE(scroll->layer()->animationForKey("slide-pages"));
    EXPECT_EQ(vc->currentChapter(), 0u) << "no animation to wait for";
    EXPECT_EQ(vc->currentRelativePageIndex(), 1u);
    EXPECT_EQ(bookView->dids.size(), dids + 1);
    EXPECT_EQ(bookView->dids.back(), "HXVantageChangeReasonScrolling");
    // The chapter has already changed by now; the wait is only for the transition view to go.
    settle();
    EXPECT_FALSE(vc->overscrollTransitionView());
}

TEST_F(HXDocumentViewControllerOverscrollTest, FlowBarsSitAroundTheContentAndMoveChapters) {
    open({false, true, true, {{2}, {2}, {2}}, {512, 700}});
    addTiles();
    vc->toggleFlowPresentation();
    settle();
    ASSERT_TRUE(vc->inFlowMode());
    // Starts in the middle chapter so that there is a bar both above and below.
    showPage(1, 0);
    settle();
    UXView* top = vc->topOverscrollView();
    UXView* bottom = vc->bottomOverscrollView();
    ASSERT_TRUE(top && bottom);
    RVDScrollView* scroll = vc->canvasScrollView();
    const double H = scroll->frame().size.height;
    // The bar is as tall as the scroll view and ends 20 above the content: with H at 700 it runs
    // from -720 to -20.
    EXPECT_DOUBLE_EQ(top->frame().origin.y, -20 - H);
    EXPECT_DOUBLE_EQ(top->frame().size.height, H);
    const double canvasHeight = vc->p_desiredCanvasSize().height * vc->currentViewScale();
    // Content shorter than the view must not pull the bar into sight. With H at 700, a canvas of
    // 500 puts it at 720 and a canvas of 1500 at 1520.
    EXPECT_DOUBLE_EQ(bottom->frame().origin.y, std::max(canvasHeight, H) + 20);
    ASSERT_EQ(top->subviews().size(), 1u);
    EXPECT_DOUBLE_EQ(top->subviews()[0]->frame().origin.y, H - 48) << "the text strip at the bar's inner edge";
    EXPECT_TRUE(dynamic_cast<UXImageView*>(top->subviews()[0].get())->image());
    EXPECT_TRUE(scroll->alwaysBounceVertical());
    EXPECT_FALSE(scroll->alwaysBounceHorizontal());
    // Passes whether the left view is gone or merely detached; what matters is that flow mode does
    // not show it.
    EXPECT_FALSE(vc->leftOverscrollView() && vc->leftOverscrollView()->superview());

    // The position carries over from pull to pull: 1 to 2, back to 1, then 0, and the last pull
    // finds nothing before the first chapter.
    struct Pull {
        bool next;
        uint64_t chapter;
        const char* transition;
    } pulls[] = {{true, 2, "verticalNext"}, {false, 1, "verticalPrevious"}, {false, 0, "verticalPrevious"}, {false, 0, nullptr}};
    OBObject* c = vc->interactiveCanvasController();
    for (const Pull& p : pulls) {
        SCOPED_TRACE(p.chapter);
        const uint64_t count = vc->overscrollTransitionCount();
        // Calls the overscroll callbacks directly, with no touches involved.
        if (p.next) vc->interactiveCanvasController_didOverscrollBottom_state(c, 200, 2);
        else vc->interactiveCanvasController_didOverscrollTop_state(c, 200, 2);
        settle();
        EXPECT_EQ(vc->currentChapter(), p.chapter);
        EXPECT_EQ(vc->overscrollTransitionCount(), count + (p.transition ? 1 : 0));
        if (p.transition) {
            EXPECT_EQ(vc->lastOverscrollTransition(), p.transition);
        }
        EXPECT_FALSE(vc->overscrollTransitionView());
        EXPECT_EQ(vc->interactiveCanvasController()->canvasView()->superview(), scroll) << "the canvas is back";
    }
    // Asks the controller again instead of using the pointer taken at the start, since moving
    // between chapters can drop that view.
    EXPECT_FALSE(vc->topOverscrollView()) << "the first chapter has nothing above";
}
