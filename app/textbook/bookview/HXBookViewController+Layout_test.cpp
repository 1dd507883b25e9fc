/*
 * Opens a reflowable or a fixed-layout book on a page, runs a real layout pass in a window, and
 * checks where the views ended up. The shared fixture does the opening, the layout and the
 * closing, and the tests read the result through the controller's accessors. They cover the
 * overlay's parent, when the title toolbar is shown, the centre title's override and the page
 * number's width. A test that changes what is in front has to run the layout again before it
 * looks, and finishes by closing the book.
 */
#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "app/textbook/navigation/HXPageNumberView.h"
#include "platform/ui/UXButton.h"

#include <gtest/gtest.h>

using namespace hxbookviewtest;

namespace {

// The helpers take the controller as an argument, so the fixture keeps no book state of its own
// between steps.
class HXBookViewControllerLayoutTest : public BookViewTest {
protected:
    // Returns a controller that already shows a page and has been laid out. The two kinds of book
    // get there differently: one is given its page before opening, the other is sent there
    // afterwards.
    Ref<HXBookViewController> openOnPage(bool reflowable) {
        textbookfixture::Package p = onePageChapters();
        p.epub = reflowable;
        Ref<HXBookViewController> controller = controllerFor(package(p, reflowable ? "Biology.epub" : "Biology.folians"));
        // The override concerns the opening page, so it is set before the book is opened.
        if (!reflowable) controller->setOpeningAbsolutePageIndexOverride(1);
        openAndRead(controller.get());
        if (reflowable) {
            HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
            // The second tile of the contents supplies the link, so the package needs at least two
            // tiles. The jump is not animated, which lets the layout that follows see the final
            // state.
            controller->showPageForModelLink_animated(toc->tiles()[1]->firstModelLink().get(), false);
        }
        layout(controller.get());
        return controller;
    }
    // The view is marked first, since layoutIfNeeded does nothing for a view with no layout
    // pending. Draining the pump then runs the work the pass has queued.
    void layout(HXBookViewController* controller) {
        controller->view()->setNeedsLayout();
        window->layoutIfNeeded();
        OBTestPump::drain();
    }
    static UXView* titleBar(HXBookViewController* controller) { return dynamic_cast<UXView*>(controller->titleLabelToolbar()); }
    // Being in the view tree is not enough: the bar must be unhidden and fully opaque, which is
    // the state the unanimated show leaves.
    static bool titleBarShown(HXBookViewController* controller) {
        UXView* bar = titleBar(controller);
        return bar && bar->superview() && !bar->isHidden() && bar->alpha() == 1;
    }
    static HXToolbar* toolbar(HXBookViewController* controller) {
        return dynamic_cast<HXToolbarController*>(controller->toolbarController())->toolbar();
    }
    // The view leaves the window before the plugin is told that the book has closed.
    void finish(HXBookViewController* controller) {
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    }
};

TEST_F(HXBookViewControllerLayoutTest, AFixedLayoutBookKeepsTheOverlayInTheBookViewAndHasNoTitleToolbar) {
    Ref<HXBookViewController> controller = openOnPage(false);
    auto* overlay = dynamic_cast<UXView*>(controller->navigationOverlay());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), controller->view());
    EXPECT_EQ(overlay->frame(), controller->p_navigationOverlayFrame());
    EXPECT_FALSE(titleBarShown(controller.get()));
    // With fixed pages the title sync takes its clearing branch, so no override may remain.
    EXPECT_TRUE(GFRectIsNull(toolbar(controller.get())->centerItemFrameOverride()));
    finish(controller.get());
}

// A reflowable book: the overlay is inside the pages, and the title toolbar shows exactly in the paginated presentation.
TEST_F(HXBookViewControllerLayoutTest, AReflowableBookShowsItsTitleToolbarOnlyWhenPaginated) {
    Ref<HXBookViewController> controller = openOnPage(true);
    HXDocumentViewController* pages = controller->documentViewController();
    auto* overlay = dynamic_cast<UXView*>(controller->navigationOverlay());
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(pages->navigationOverlayContainer());
    EXPECT_EQ(overlay->superview(), pages->navigationOverlayContainer());
    if (UXView* numbers = pages->navOverlayPageNumberView()) {
        EXPECT_EQ(numbers->superview(), overlay);
    }
    // The test does not assume which presentation the book opens in. It reads it from the pages
    // and derives the expected visibility, so both outcomes are checked by the same line.
    const bool paginated = pages->currentPresentationType() && pages->currentPresentationType()->isPaginated();
    EXPECT_EQ(titleBarShown(controller.get()), paginated && controller->visibleViewController() == pages);
    if (!paginated) {
        EXPECT_TRUE(GFRectIsNull(toolbar(controller.get())->centerItemFrameOverride())) << "the flow lines up nothing";
    }
    // Asked away, it goes at once with its ribbon; a pass keeps it away while the contents are in front.
    controller->p_updateTitleLabelToolbarVisible_animated(false, false);
    EXPECT_FALSE(titleBarShown(controller.get()));
    if (UXView* ribbon = controller->actionlessBookmarkButton()) {
        EXPECT_EQ(ribbon->alpha(), 0);
    }
    // The contents are now the visible controller, so the pass finds the pages not in front and
    // must not bring the bar back.
    controller->showTOC();
    layout(controller.get());
    EXPECT_FALSE(titleBarShown(controller.get()));
    finish(controller.get());
}

// The overlay lays its buttons out for their captions; the longer caption brings its button nearer the centre.
TEST_F(HXBookViewControllerLayoutTest, ThePageNumberHasTwiceTheRoomToTheNearerButton) {
    // prevNearer says which gap the captions are meant to make the smaller one.
    struct Case {
        const char* name;
        std::string prev, next;
        bool prevNearer;
    };
    const Case cases[]{
        {"the previous button nearer", "Back to Chapter 12: The Structure of Cells", "Next", true},
        {"the next button nearer", "Back", "Forward to Chapter 13: Genes and Their Inheritance", false},
    };
    Ref<HXBookViewController> controller = openOnPage(true);
    auto* overlay = dynamic_cast<HXNavigationOverlayView*>(controller->navigationOverlay());
    auto* numbers = dynamic_cast<HXPageNumberView*>(controller->documentViewController()->navOverlayPageNumberView());
    ASSERT_TRUE(overlay && numbers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed width of 600 puts the centre at 300, the half used below.
        overlay->setFrame({{0, 0}, {600, 64}});
        overlay->setPrevButtonTitle_andEnable(c.prev, true);
        overlay->setNextButtonTitle_andEnable(c.next, true);
        // The call lays the overlay out before measuring, so the button frames read afterwards are
        // the ones it used.
        controller->updatePageNumberWidth();
        const double half = 300;
        const double left = half - GFRectGetMaxX(overlay->prevButton()->frame());
        const double right = GFRectGetMinX(overlay->nextButton()->frame()) - half;
        // Confirms that the captions really produced the intended side before the width is judged.
        // If the gaps were 40 and 200, the expected maximum would be 80.
        ASSERT_EQ(left < right, c.prevNearer) << "the captions placed the buttons as the case needs";
        EXPECT_DOUBLE_EQ(numbers->maxWidth(), 2 * (c.prevNearer ? left : right));
    }
    finish(controller.get());
}

}  // namespace
