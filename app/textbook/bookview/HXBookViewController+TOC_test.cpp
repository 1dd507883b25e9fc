/*
 * Checks how the book view moves between the pages and its two tables of contents, the chapter
 * browser used by fixed-layout books and the flow table used by reflowable ones. Tests open a
 * packaged book through the fixture, drive the controller by direct calls, selectors or simulated
 * touches, and then look at which child is visible and which views are attached. Transitions
 * advance as the test pumps time, so where the pumping sits between calls and expectations
 * matters. Each opened book has to be closed with finish before the next one is opened, because
 * the plugin's current book is shared state.
 */
#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/documentview/HXPinchToShowTOCGestureRecognizer.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

using namespace hxbookviewtest;

namespace {

// A flow table that records how the intro media was handed to it.
class TRecordingFlowTOC : public HXFlowTOCViewController {
public:
    // One entry per hand-over, so the size counts the calls and each value is the show flag that
    // came with that call.
    std::vector<bool> shows;
    Ref<UXViewController> media;
    void takeMedia(UXViewController* m, bool show) {
        media = Ref<UXViewController>(m);
        shows.push_back(show);
    }
    // Answers the introMediaViewController selector with whatever takeMedia stored last, or null
    // before any hand-over. The presentation mode test relies on the recorder reporting its media
    // truthfully: a second update must then add no entry.
    UXViewController* currentMedia() { return media.get(); }
};

// Opens books in known states for the tests below and closes them again. The helpers return a
// controller whose book has already been opened and read, so a test can inspect its children
// straight away.
class HXBookViewControllerTOCTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        // SetUp runs before every test, but the registry is shared by the whole process, so the
        // function-local static registers the recorder class a single time. The two dispatched
        // entries let messages sent by selector reach the recorder's own methods.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TRecordingFlowTOC, HXFlowTOCViewController>("THXRecordingFlowTOC")
                .factory([] { return Ref<OBObject>(UXViewController::makeController<TRecordingFlowTOC>()); })
                .dispatched("setIntroMediaViewController:showIt:", &TRecordingFlowTOC::takeMedia)
                .dispatched("introMediaViewController", &TRecordingFlowTOC::currentMedia);
            return true;
        }();
        (void)once;
    }
    // Passing OBNotFound leaves the opening page unset, and the tests that do so find the contents
    // in front. Any other value must be set before openAndRead, since it overrides the page the
    // book opens on. The reflowable flag picks both the package contents and the matching file
    // extension.
    Ref<HXBookViewController> openAt(uint64_t page, bool reflowable) {
        textbookfixture::Package p;
        p.epub = reflowable;
        Ref<HXBookViewController> controller = controllerFor(package(p, reflowable ? "Biology.epub" : "Biology.folians"));
        if (page != OBNotFound) controller->setOpeningAbsolutePageIndexOverride(page);
        openAndRead(controller.get());
        return controller;
    }
    // The book on its second chapter's page: a reflowable book opens on its contents and goes there by link.
    Ref<HXBookViewController> openOnPage(bool reflowable) {
        // Both routes end on the second chapter: the fixed-layout book is told to open at page
        // index 4, while the reflowable one follows the link of tile 1, counting from zero. The
        // link is followed without animation so the pages are in front by the time this returns.
        Ref<HXBookViewController> controller = openAt(reflowable ? OBNotFound : 4, reflowable);
        if (reflowable) {
            HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
            controller->showPageForModelLink_animated(toc->tiles()[1]->firstModelLink().get(), false);
        }
        return controller;
    }
    // Detaches the view and then tells the plugin that its current book has closed. Tests that
    // loop over cases call it at the end of every pass, so the next pass starts without the
    // previous book.
    void finish(HXBookViewController* controller) {
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    }
    // Requires both that the controller names the child as visible and that its view sits directly
    // in the controller's view. Either alone is not enough: during the zoom to the browser, the
    // browser's view is attached while the pages are still the visible child. A null child gives
    // false, so a failed cast shows up as a failed expectation.
    static bool inFront(HXBookViewController* controller, UXViewController* child) {
        return child && controller->visibleViewController() == child && child->view()->superview() == controller->view();
    }
};

TEST_F(HXBookViewControllerTOCTest, ShowTOCFromAFixedLayoutPageZoomsTheCanvasIntoItsThumbnailBeforeTheBrowserComesInFront) {
    Ref<HXBookViewController> controller = openOnPage(false);
    HXDocumentViewController* pages = controller->documentViewController();
    ASSERT_TRUE(inFront(controller.get(), pages));
    ASSERT_TRUE(pages->canvasScrollView());
    controller->showTOC();
    auto* browser = dynamic_cast<HXChapterBrowserController*>(controller->chapterBrowserController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(controller->visibleViewController(), pages) << "the pages stay in front while the canvas zooms";
    EXPECT_EQ(browser->view()->superview(), controller->view()) << "the browser waits behind";
    EXPECT_EQ(browser->chapterIndex(), 1u) << "page 4 is the second chapter's";
    // Read before any time is pumped: the scroll view already carries the shrunken transform as
    // soon as showTOC returns. The a component is the horizontal scale, so a value below 1 means
    // smaller.
    const GFAffineTransform zoom = pages->canvasScrollView()->transform();
    EXPECT_FALSE(GFAffineTransformIsIdentity(zoom));
    EXPECT_LT(zoom.a, 1.0) << "the canvas shrinks towards the thumbnail";
    // The two waits bracket the end of the zoom. After 0.25 seconds the pages must still be
    // visible, and after 0.35 in total the browser must have taken over.
    OBTestPump::runFor(0.25);
    EXPECT_EQ(controller->visibleViewController(), pages);
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(inFront(controller.get(), browser));
    EXPECT_TRUE(GFAffineTransformIsIdentity(pages->canvasScrollView()->transform())) << "the canvas's own transform comes back";
    EXPECT_FALSE(pages->view()->superview());
    // Once off screen, the pages must hold back updates of their visible info, and the browser
    // must arrive with no shroud left over it.
    EXPECT_TRUE(pages->preventVisibleInfoUpdates());
    EXPECT_DOUBLE_EQ(browser->shroudedFraction(), 0.0);
    finish(controller.get());
}

// p_showDVC takes the contents out only when it really switches. With the pages already in front
// it returns with the flow table still attached behind them; with the contents in front it brings
// the pages forward and removes the table.
TEST_F(HXBookViewControllerTOCTest, ShowDVCWithThePagesInFrontDoesNothingNotEvenRemovingTheContents) {
    struct Case {
        const char* name;
        bool contentsInFront;
        bool contentsStay;
    } cases[] = {{"pages in front, contents put behind", false, true}, {"contents in front", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = openOnPage(true);
        HXDocumentViewController* pages = controller->documentViewController();
        ASSERT_TRUE(inFront(controller.get(), pages));
        if (c.contentsInFront) controller->showTOC(); else controller->putTOCInBack();
        auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->flowTocViewController());
        ASSERT_TRUE(flow);
        // The table is attached in both cases, so isTOCVisible has to tell being in front from
        // merely being behind.
        ASSERT_EQ(flow->view()->superview(), controller->view());
        EXPECT_EQ(controller->isTOCVisible(), c.contentsInFront);
        obSend<void>(controller.get(), obSel("p_showDVC"));
        EXPECT_TRUE(inFront(controller.get(), pages));
        EXPECT_EQ(flow->view()->superview() == controller->view(), c.contentsStay);
        finish(controller.get());
    }
}

// The direction of the fingers at lift-off decides the outcome, not the distance covered. Closing
// or resting fingers complete the move to the flow table, while fingers still spreading cancel it
// and bring the pages back.
TEST_F(HXBookViewControllerTOCTest, APinchOnThePageGoesToTheFlowTableUnlessItEndsMovingApart) {
    struct Case {
        const char* name;
        GFFloat from, to;
        double hold;  // seconds the fingers rest before lifting: the velocity falls to zero
        bool toContents;
    } cases[] = {
        {"fingers moving apart at the end", 120, 260, 0, false},
        {"fingers closing at the end", 260, 120, 0, true},
        {"fingers at rest at the end", 260, 120, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = openOnPage(true);
        HXDocumentViewController* pages = controller->documentViewController();
        ASSERT_TRUE(inFront(controller.get(), pages));
        // The pages' own pinch to the contents, on the canvas's scroll view, hands each state to the book view.
        HXPinchToShowTOCGestureRecognizer* pinch = pages->pinchToShowTOCGestureRecognizer();
        ASSERT_TRUE(pinch);
        EXPECT_EQ(pinch->view(), pages->canvasScrollView());
        EXPECT_TRUE(pinch->isEnabled()) << "a reflowable book pinches to its contents";
        // Taken before the first touch, so the final check can tell whether the pinch left the
        // page scrolled.
        const GFPoint offset = pages->canvasScrollView()->contentOffset();
        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        const GFPoint centre{384, 512};
        const size_t left = driver->touchDown({centre.x - c.from / 2, centre.y});
        const size_t right = driver->touchDown({centre.x + c.from / 2, centre.y});
        // Moves the fingers evenly about the centre in ten steps over 0.3 seconds. For 120 to 260
        // the first span is 120 + 140 * 1 / 10 = 134, which puts the fingers at x 317 and 451. The
        // waits between moves give the recogniser elapsed time from which to derive a velocity.
        for (int step = 1; step <= 10; ++step) {
            const GFFloat span = c.from + (c.to - c.from) * GFFloat(step) / 10;
            driver->touchMove(left, {centre.x - span / 2, centre.y});
            driver->touchMove(right, {centre.x + span / 2, centre.y});
            driver->wait(0.03);
        }
        if (c.hold > 0) driver->wait(c.hold);
        driver->touchUp(left);
        driver->touchUp(right);
        // The split transition runs the rest of the way first.
        driver->wait(0.5);
        auto* flow = dynamic_cast<HXFlowTOCViewController*>(controller->flowTocViewController());
        // The table must exist even when the pinch is cancelled, since it is put behind the pages
        // while the gesture runs.
        ASSERT_TRUE(flow) << "the pinch put the flow table behind";
        if (c.toContents) {
            EXPECT_TRUE(inFront(controller.get(), flow));
            EXPECT_FALSE(pages->view()->superview());
        } else {
            EXPECT_TRUE(inFront(controller.get(), pages));
            EXPECT_FALSE(flow->view()->superview());
        }
        EXPECT_FALSE(controller->isDisallowRotate());
        OBTestPump::runFor(0.5);
        EXPECT_TRUE(pages->canvasScrollView()->isScrollEnabled()) << "the page scrolls again after the pinch";
        // The stored starting offset is back to NaN once no pinch is under way. It needs isnan
        // because NaN compares unequal even to itself.
        EXPECT_TRUE(std::isnan(pages->pinchStartClampedContentOffset().x));
        EXPECT_EQ(pages->canvasScrollView()->contentOffset().y, offset.y) << "the page went back to where the pinch began";
        finish(controller.get());
    }
}

// The recogniser exists for fixed-layout books too but is disabled, so the same 260 to 120 pinch
// that opens the flow table in a reflowable book must leave the pages in front.
TEST_F(HXBookViewControllerTOCTest, AFixedLayoutPageDoesNotPinchToTheContents) {
    Ref<HXBookViewController> controller = openOnPage(false);
    HXPinchToShowTOCGestureRecognizer* pinch = controller->documentViewController()->pinchToShowTOCGestureRecognizer();
    ASSERT_TRUE(pinch);
    EXPECT_FALSE(pinch->isEnabled()) << "its paginated pages pinch to close instead";
    UXTouchDriver::driverForWindow(window.get())->pinch({384, 512}, 260, 120);
    OBTestPump::drain();
    EXPECT_TRUE(inFront(controller.get(), controller->documentViewController()));
    finish(controller.get());
}

TEST_F(HXBookViewControllerTOCTest, OnlyTheChapterBrowserStaysBehindAndMayBeShrouded) {
    Ref<HXBookViewController> controller = openAt(OBNotFound, false);
    // Both tables are made here, whichever one the book uses, so the selected and the unselected
    // one can be compared by pointer.
    auto* browser = controller->p_chapterBrowserControllerMakingIfNeeded();
    auto* flow = controller->p_flowTocViewControllerMakingIfNeeded();
    ASSERT_TRUE(browser && flow);
    EXPECT_TRUE(flow->hasPaginatedData());
    EXPECT_EQ(controller->p_selectedTocViewController(), browser);
    EXPECT_EQ(controller->p_unselectedTocViewController(), flow);
    struct Case {
        const char* name;
        UXViewController* controller;
        bool kept;
    } cases[] = {{"chapter browser", browser, true}, {"flow table", flow, false},
                 {"the pages", controller->documentViewController(), false}, {"none", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(controller->shouldKeepTOCInBackground(c.controller), c.kept);
        // The expected value comes from pointer comparison. Neither table is null, as asserted
        // above, so the null case correctly expects false.
        EXPECT_EQ(controller->p_isTOCViewController(c.controller), c.controller == browser || c.controller == flow);
    }
    EXPECT_TRUE(controller->tocViewControllerMayBeShrouded(browser));
    EXPECT_FALSE(controller->tocViewControllerMayBeShrouded(flow));
    // Asking the flow table to shroud itself, with no animation to wait for, must leave its
    // fraction at zero.
    flow->setShrouded_animated_duration(true, false, 0);
    EXPECT_DOUBLE_EQ(flow->shroudedFraction(), 0.0);
    finish(controller.get());
}

TEST_F(HXBookViewControllerTOCTest, TheShroudShowsWhenTheSpreadAndTheVisibleAreaDifferInShapeAndAlwaysOnPhones) {
    Ref<HXBookViewController> controller = openOnPage(false);
    const GFSize spread = controller->documentViewController()->paginatedSpreadSize();
    ASSERT_GT(spread.width, 0);
    UXApplication* app = UXApplication::sharedApplication();
    const GFFloat bar = app ? app->statusBarFrame().size.height : 0;
    const GFFloat width = 700;
    // The height at which the area below the status bar has the spread's proportions. For a 4:3
    // spread and a 20 point bar it is 700 * 3 / 4 + 20 = 545. Without an application object the
    // bar counts as zero.
    const GFFloat same = width * spread.height / spread.width + bar;
    struct Case {
        const char* name;
        GFSize visible;
        bool onTablet;
    } cases[] = {
        {"no width", {0, 900}, false},
        {"the spread's shape", {width, same}, false},
        {"within the tolerance", {width, same + width * 0.005f}, false},
        {"taller than the spread", {width, same + width * 0.05f}, true},
        {"shorter than the spread", {width, same - width * 0.05f}, true},
    };
    // The device object is shared by the whole process, so its model is saved here and put back
    // after the loops. The checks inside use EXPECT because a failing ASSERT would return early
    // and leave the changed idiom in place for later tests.
    const PSDeviceModel saved = PSDevice::currentDevice()->model();
    for (PSDeviceIdiom idiom : {PSDeviceIdiomPad, PSDeviceIdiomPhone}) {
        PSDeviceModel model = saved;
        model.idiom = idiom;
        PSDevice::currentDevice()->setModel(model);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (idiom == PSDeviceIdiomPhone ? " on a phone" : " on a tablet"));
            EXPECT_EQ(controller->p_shouldShowShroudForVisibleSize(c.visible), idiom == PSDeviceIdiomPhone || c.onTablet);
        }
    }
    PSDevice::currentDevice()->setModel(saved);
    finish(controller.get());
}

TEST_F(HXBookViewControllerTOCTest, PageIndexesOfTileEntriesWaitForPagination) {
    Ref<HXBookViewController> controller = openAt(OBNotFound, false);
    HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
    // The conditions run left to right, so front() is reached only on lists known to hold
    // something.
    ASSERT_TRUE(toc && !toc->tiles().empty() && !toc->tiles().front()->portraitEntries().empty());
    OBObject* entry = toc->tiles().front()->portraitEntries().front().get();
    // A fixed-layout book has no reflowable pagination to complete: nothing is available.
    EXPECT_EQ(controller->absolutePageIndexForTileEntry(entry), OBNotFound);
    EXPECT_EQ(controller->maxAbsolutePageIndexForNodeAtTileEntry(entry), OBNotFound);
    EXPECT_EQ(controller->maxAbsolutePageIndexForNodeAtTileEntry(nullptr), OBNotFound);
    finish(controller.get());
}

TEST_F(HXBookViewControllerTOCTest, APresentationModeChangeHandsTheIntroToTheSelectedTableShowingItOnlyIfNotYetSeen) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "already seen" : "not yet seen");
        Ref<HXBookViewController> controller = openOnPage(true);
        Ref<TRecordingFlowTOC> flow = HXTOCViewController::makeWithBookPropertiesDelegate_delegate<TRecordingFlowTOC>(
            controller.get(), controller.get());
        // The recorder is installed before the intro media is set, so that the update calls below
        // find it in the flow table's place.
        controller->setFlowTocViewController(flow);
        Ref<UXViewController> media = UXViewController::make();
        controller->setIntroMediaViewController(media);
        // Reporting through the delegate call is what marks the intro as seen; the hand-over must
        // still happen afterwards, but with the show flag false.
        if (seen) controller->TOCViewControllerDidShowIntroMedia(flow.get());
        controller->p_updateTOCForUpcomingPresentationModeChange();
        controller->p_updateTOCForPresentationModeChange();
        // Has to be an ASSERT, since front() on an empty vector is undefined. The count of one
        // also shows that the two update calls together hand the media over a single time.
        ASSERT_EQ(flow->shows.size(), 1u);
        EXPECT_EQ(flow->shows.front(), !seen);
        EXPECT_EQ(flow->media.get(), media.get());
        controller->p_updateTOCForPresentationModeChange();
        EXPECT_EQ(flow->shows.size(), 1u) << "a table that has the intro is not handed it again";
        finish(controller.get());
    }
}

TEST_F(HXBookViewControllerTOCTest, ShowPageForAModelLinkOpensItsChapterFromEitherTable) {
    struct Case {
        const char* name;
        bool reflowable;
        bool animated;
    } cases[] = {{"chapter browser, at once", false, false}, {"chapter browser, animated", false, true},
                 {"flow table, animated", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = openAt(OBNotFound, c.reflowable);
        ASSERT_TRUE(controller->isTOCVisible());
        HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
        ASSERT_GE(toc->tiles().size(), 3u);
        Ref<HXModelLink> link = toc->tiles()[2]->firstModelLink();
        ASSERT_TRUE(link);
        controller->showPageForModelLink_animated(link.get(), c.animated);
        // Checked without pumping any time: even in the animated cases the pages are in front as
        // soon as the call returns.
        EXPECT_TRUE(inFront(controller.get(), controller->documentViewController()));
        EXPECT_EQ(controller->documentViewController()->currentChapter(), 2u);
        EXPECT_FALSE(controller->isTOCVisible());
        EXPECT_TRUE(controller->isTOCButtonApplicable());
        finish(controller.get());
    }
}

TEST_F(HXBookViewControllerTOCTest, NavigateToLinkResolvesTheLinkAndShowsItsPlace) {
    struct Case {
        const char* name;
        bool reflowable;
        size_t tile;
        // Tile and chapter indexes both count from zero and coincide in these books, so tile 1
        // leads to chapter 1.
        uint64_t chapter;
    } cases[] = {{"fixed layout, from the browser", false, 1, 1}, {"reflowable, from the flow table", true, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = openAt(OBNotFound, c.reflowable);
        ASSERT_TRUE(controller->isTOCVisible());
        HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
        Ref<HXModelLink> link = toc->tiles()[c.tile]->firstModelLink();
        // The return value reports whether the link could be resolved, not that the pages have
        // arrived; a null link gives false further down.
        EXPECT_TRUE(controller->navigateToLinkInDVC(link.get()));
        // From the browser the page's thumbnail grows into it first.
        OBTestPump::runFor(0.5);
        // Polls for the end state instead of relying on an exact animation length. The chapter is
        // read only after this, once the pages are in front.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return inFront(controller.get(), controller->documentViewController()); }));
        EXPECT_EQ(controller->documentViewController()->currentChapter(), c.chapter);
        EXPECT_FALSE(controller->navigateToLinkInDVC(nullptr));
        finish(controller.get());
    }
}

}  // namespace
