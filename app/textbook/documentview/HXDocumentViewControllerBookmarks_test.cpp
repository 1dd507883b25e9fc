/*
 * Checks page bookmarks, the bookmark corner, the page pictures and the page displacement on small
 * books laid out in a real window. A subclass of the controller supplies its own configuration and
 * annotations by selector, while the toolbar and displacement doubles record what they are told. A
 * test calls openConfigured first, because the book, the controller and the window come from it;
 * tiles and page turns build on that. Turning a page goes through the controller and ends with a
 * commit, so that what the canvas and the doubles saw can be compared afterwards. The doubles are
 * also called while a book opens, so tests clear or note their records before the step they check.
 */
#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXOverscrollImageView.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/ui/UXImageView.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace hxdocumentviewtest;

namespace {

// The layout configuration of reflowable books and the user's annotations, as the document view asks them.
class TConfiguration : public OBObject {
public:
    // Differs from the 66 of the book's own configuration, so the hotspot test can tell which of
    // the two was asked.
    double bookmarkHotspotDimension() { return 44; }
};
class TAnnotations : public OBObject {
public:
    // The absolute indexes that count as bookmarked. Every query is also noted in order in the
    // other list, which lets a test show that some pages are not asked about at all.
    std::vector<int64_t> physical;
    bool isPhysicalPageBookmarked(int64_t index) {
        asked.push_back(index);
        return std::find(physical.begin(), physical.end(), index) != physical.end();
    }
    // Agrees to everything. A false from the controller for a reflowable page would therefore mean
    // that this was not consulted.
    bool isPageInfoBookmarked(OBObject*) { return true; }
    std::vector<int64_t> asked;
};
class TToolbarState : public OBObject {
public:
    // Starts hidden, the state in which the bookmark corner is active, so a test has to bring the
    // toolbar back on purpose.
    bool hidden = true;
    int bookmarkButtonUpdates = 0;
    bool isToolbarHidden() { return hidden; }
    void updateBookmarkButton() { ++bookmarkButtonUpdates; }
};
// Each call of the displacement with what its enumerator hands over.
class TDisplacement : public OBObject {
public:
    // Holds the pages of the latest update only, as bare pointers meant for comparing. The counter
    // next to it runs on across updates.
    std::vector<std::pair<OBObject*, int64_t>> pages;
    int updates = 0;
    void setNumberOfPagesShown(uint64_t) {}
    // Calls the enumerator at once with a callback that writes each view and its index down. It
    // moves nothing, so the tests see what was handed over and not its effect.
    void updateDisplacementAnimated_restoreOrigin_enumerator(bool, bool, HXPageViewEnumerator enumerator) {
        ++updates;
        pages.clear();
        enumerator([this](OBObject* view, int64_t index) { pages.emplace_back(view, index); });
    }
};

// A document view whose owner gives it a configuration and the user's annotations.
class TConfiguredDocumentView : public HXDocumentViewController {
public:
    static Ref<TConfiguredDocumentView> make(RWADocument* document) { return makeDocumentViewController<TConfiguredDocumentView>(document); }
    // The code under test asks for both of these by selector, so it is their registration under
    // the same names as the controller's that brings them into play.
    OBObject* configuration() const { return _configuration.get(); }
    OBObject* userAnnotationDelegate() const { return _annotations.get(); }
    // Typed as a plain object so that a test can put the book's real configuration in its place.
    Ref<OBObject> _configuration = adopt(new TConfiguration());
    Ref<TAnnotations> _annotations = adopt(new TAnnotations());

protected:
    // Lets that class reach the protected constructor; elsewhere the controller is made through
    // make.
    friend class UXViewController;
    TConfiguredDocumentView() = default;
};

void registerDoubles() {
    // The registry outlives each single test, so the definitions run only on the first call.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TConfiguration, OBObject>("THXDocViewConfiguration").exposed("bookmarkHotspotDimension", &TConfiguration::bookmarkHotspotDimension);
        r.def<TAnnotations, OBObject>("THXDocViewAnnotations")
            .exposed("isPhysicalPageBookmarked:", &TAnnotations::isPhysicalPageBookmarked)
            .exposed("isPageInfoBookmarked:", &TAnnotations::isPageInfoBookmarked);
        r.def<TToolbarState, OBObject>("THXDocViewToolbarState")
            .exposed("isToolbarHidden", &TToolbarState::isToolbarHidden)
            .exposed("updateBookmarkButton", &TToolbarState::updateBookmarkButton);
        r.def<TDisplacement, OBObject>("THXDocViewDisplacement")
            .exposed("setNumberOfPagesShown:", &TDisplacement::setNumberOfPagesShown)
            .exposed("updateDisplacementAnimated:restoreOrigin:enumerator:", &TDisplacement::updateDisplacementAnimated_restoreOrigin_enumerator);
        // Names the document view controller as its base, so whatever is not listed here is still
        // answered by the real class.
        r.def<TConfiguredDocumentView, HXDocumentViewController>("THXConfiguredDocumentView")
            .exposed("configuration", &TConfiguredDocumentView::configuration)
            .exposed("userAnnotationDelegate", &TConfiguredDocumentView::userAnnotationDelegate);
        return true;
    }();
    (void)once;
}

class HXDocumentViewControllerBookmarksTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        // Has to come before any test makes one of these objects.
        registerDoubles();
    }
    void openConfigured(const BookSpec& spec, GFSize size = {768, 1024}) {
        book = std::make_unique<Book>(spec);
        configured = TConfiguredDocumentView::make(book->document.get());
        // Both references point at one controller: the base type for the calls under test, the
        // derived one for reaching its doubles.
        vc = configured;
        // The delegates go in before the document loads and the window lays out, so questions
        // asked during either already find them.
        vc->setBookNavigationDelegate(bookView.get());
        vc->setBookPropertiesDelegate(bookView.get());
        vc->setToolbarDelegate(toolbar.get());
        window = makeVisibleWindow(size);
        vc->ensureDocumentIsLoaded();
        window->setRootViewController(vc.get());
        window->layoutIfNeeded();
        commit();
    }
    void showPage(uint64_t chapter, uint64_t page) {
        // Without animation the turn needs no time to run, and the commit alone is enough before a
        // test looks at the result.
        vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(chapter), page, false);
        commit();
    }
    // A tile per chapter, a picture per page, the picture of page p of a chapter 10 + p points wide.
    void addTiles() {
        // Needs an open book, since the contents model and the page counts are taken from it.
        Ref<HXTOCModel> toc = book->root->tocModel();
        ASSERT_TRUE(toc);
        std::vector<Ref<HXTOCTileModel>> tiles;
        for (const auto& chapter : book->chapters) {
            Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(toc.get());
            uint64_t pages = 0;
            // A chapter may be made of several nodes, so its page count is the sum over them; the
            // pictures are indexed by page within the chapter.
            for (const auto& node : chapter) pages += node->pageCountForPresentationType(book->paginated.get());
            for (uint64_t p = 0; p < pages; ++p) {
                // The width identifies the page: page 0 gets 10, page 2 gets 12. A picture shown
                // for the wrong page then has the wrong size.
                const int width = int(10 + p);
                // Four rows of four bytes a pixel: a picture 10 wide takes 160 bytes, with 40 to a
                // row.
                std::vector<uint8_t> pixels(size_t(width) * 4 * 4, 200);
                Ref<GFImage> image = GFImage::makeWithPixelBuffer(width, 4, GFBitmapFormat::RGBA, std::move(pixels), size_t(width) * 4);
                tile->addLargerThumb(RVPData::makeWithData_filename_context(image->pngData(), "page.png", book->root->context()));
            }
            tiles.push_back(tile);
        }
        // Replaces the whole list. A tile's place in it is the chapter's index, which is how the
        // controller finds the pictures.
        toc->setTiles(std::move(tiles));
    }
    static Ref<OBIndexSet> indexes(std::initializer_list<uint64_t> list) {
        Ref<OBIndexSet> set = OBIndexSet::make();
        for (uint64_t i : list) set->addIndex(i);
        return set;
    }
    // Such a page has a geometry but belongs to no node, so it will do for the hotspot and has no
    // absolute index.
    Ref<HXModelPageInfo> pageOfSize(GFRect bounds) {
        Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(book->root->context());
        page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle(bounds.origin, bounds.size));
        return page;
    }
    Ref<TToolbarState> toolbar = adopt(new TToolbarState());
    Ref<TConfiguredDocumentView> configured;
};

}  // namespace

// The top right square of the configured size, only on a reflowable book's paginated page with the toolbar away.
TEST_F(HXDocumentViewControllerBookmarksTest, TheBookmarkHotspotIsThePagesTopRightSquareWhileTheToolbarIsAway) {
    openConfigured({true, true, true, {{2}}});
    ASSERT_TRUE(vc->inPaginatedMode());
    Ref<HXModelPageInfo> page = pageOfSize({{0, 0}, {500, 700}});
    struct Case {
        const char* what;
        bool toolbarHidden;
        GFRect expected;
    } cases[] = {
        {"toolbar away", true, {{456, 0}, {44, 44}}},
        {"toolbar shown", false, GFRectZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toolbar->hidden = c.toolbarHidden;
        EXPECT_EQ(vc->bookmarkHotspotRegionForPage(page.get()), c.expected);
        // The same question by selector, which also covers the registered name and the way the
        // rect comes back.
        EXPECT_EQ(obSend<GFRect>(vc.get(), OB_SEL("bookmarkHotspotRegionForPage:"), static_cast<OBObject*>(page.get())), c.expected);
    }
    toolbar->hidden = true;
    EXPECT_EQ(vc->bookmarkHotspotRegionForPage(nullptr), GFRectZero);
    // The reflowable book's own configuration gives its square of 66 points.
    const OBClass* reflowable = obClassNamed("HXDocumentReflowablePlistConfiguration");
    ASSERT_TRUE(reflowable);
    // With the real configuration the dimension is 66 and the square begins at 500 less 66, at
    // 434.
    configured->_configuration = reflowable->makeInstance();
    EXPECT_EQ(vc->bookmarkHotspotRegionForPage(page.get()), (GFRect{{434, 0}, {66, 66}}));
    configured->_configuration = adopt(new TConfiguration());
    EXPECT_FALSE(vc->bookmarksShouldBeVisible()) << "a reflowable book shows none";
    EXPECT_TRUE(vc->isPageBookmarked(page.get())) << "asked of the annotations by the page itself";
}

TEST_F(HXDocumentViewControllerBookmarksTest, AnAuthoredBooksPagesAreAskedByTheirAbsoluteIndexAndFlowPagesNever) {
    openConfigured({false, true, false, {{2}, {3}}, {512, 700}});
    // The chapters have two and three pages, so the second one covers the absolute indexes 2, 3
    // and 4. Marking 3 should mark its middle page alone.
    configured->_annotations->physical = {3};
    std::vector<Ref<HXModelPageInfo>> pages = book->chapters[1][0]->pagesForPresentationType(book->paginated.get());
    ASSERT_EQ(pages.size(), 3u);
    configured->_annotations->asked.clear();  // what the page reps asked as they drew
    EXPECT_FALSE(vc->isPageBookmarked(pages[0].get()));
    EXPECT_TRUE(vc->isPageBookmarked(pages[1].get()));
    // The queries themselves are checked, since asking with relative indexes would have given 0
    // and 1.
    EXPECT_EQ(configured->_annotations->asked, (std::vector<int64_t>{2, 3}));
    Ref<HXModelFlowPageInfo> flow = HXModelFlowPageInfo::makeWithContext(book->root->context());
    EXPECT_FALSE(vc->isPageBookmarked(flow.get()));
    EXPECT_FALSE(vc->isPageBookmarked(pageOfSize({{0, 0}, {10, 10}}).get())) << "a page of no node has no index";
    // Still the two queries from above: neither the flow page nor the page without a node reached
    // the annotations.
    EXPECT_EQ(configured->_annotations->asked.size(), 2u);
    EXPECT_TRUE(vc->bookmarksShouldBeVisible());
    EXPECT_EQ(vc->bookmarkHotspotRegionForPage(pages[0].get()), GFRectZero) << "an authored book has no hotspot";
}

// Page pictures over the canvas at the scroll view's size, one per relative page; shown once each, gone at once
// when hidden without animation, faded in and out otherwise.
TEST_F(HXDocumentViewControllerBookmarksTest, PageThumbnailsShowOnceEachOverTheCanvasAndLeaveWhenHidden) {
    openConfigured({false, true, false, {{3}, {2}}, {512, 700}});
    addTiles();
    // The pictures come from the current chapter's tile, so the view has to stand in the first
    // chapter before any are asked for.
    showPage(0, 0);
    const GFSize size = vc->canvasScrollView()->bounds().size;
    UXView* canvas = vc->canvasViewController()->canvasView();
    struct Step {
        std::initializer_list<uint64_t> show;
        size_t total;
    } steps[] = {{{0, 1}, 2}, {{1}, 2}, {{1, 2, 7}, 3}};  // 7: no such page
    for (const Step& s : steps) {
        vc->showPageThumbnailsForPageIndexes_animated_duration(indexes(s.show).get(), false, 0);
        EXPECT_EQ(vc->currentThumbnailViews().size(), s.total);
    }
    for (size_t i = 0; i < 3; ++i) {
        // The views were added in page order, so the place in the list is also the page's index
        // and gives its expected position and width.
        UXImageView* view = vc->currentThumbnailViews()[i].get();
        EXPECT_EQ(view->superview(), canvas);
        EXPECT_EQ(view->frame(), (GFRect{{GFFloat(i) * size.width, 0}, size}));
        ASSERT_TRUE(view->image());
        EXPECT_EQ(view->image()->size().width, 10 + i) << "the chapter's picture of that page";
        EXPECT_EQ(view->alpha(), 1);
    }
    // Keeps references of its own, because hiding empties the controller's list and the views are
    // still to be looked at.
    std::vector<Ref<UXImageView>> shown = vc->currentThumbnailViews();
    vc->hidePageThumbnailsAnimated_duration(false, 0);
    EXPECT_TRUE(vc->currentThumbnailViews().empty());
    for (const Ref<UXImageView>& v : shown) EXPECT_FALSE(v->superview());

    vc->showPageThumbnailsForPageIndexes_animated_duration(indexes({0}).get(), true, 0.3);
    ASSERT_EQ(vc->currentThumbnailViews().size(), 1u);
    Ref<UXImageView> faded = vc->currentThumbnailViews()[0];
    // Runs longer than the 0.3 seconds of the fade, so the animation and its completion are both
    // over.
    OBTestPump::runFor(0.5);
    commit();
    EXPECT_EQ(faded->alpha(), 1);
    vc->hidePageThumbnailsAnimated_duration(true, 0.3);
    EXPECT_TRUE(faded->superview()) << "until the fade is over";
    OBTestPump::runFor(0.5);
    commit();
    EXPECT_FALSE(faded->superview());
    // The pages the canvas shows need none.
    vc->showPageThumbnailsForMissingPageIndexes(indexes({0, 1, 2}).get());
    // The number of visible pages is read from the controller and not assumed, so the check holds
    // with one page up or two.
    EXPECT_EQ(vc->currentThumbnailViews().size(), 3 - vc->visibleRelativePageRange().length);
    vc->hidePageThumbnailsAnimated_duration(false, 0);
}

// The displacement moves every page host with its relative index, and the neighbours' pictures at a chapter's ends.
TEST_F(HXDocumentViewControllerBookmarksTest, TheDisplacementTakesTheNeighboursPicturesAtTheChaptersEnds) {
    // Three chapters, so that the middle one has a neighbour on either side.
    openConfigured({false, true, false, {{3}, {3}, {3}}, {300, 700}});
    Ref<TDisplacement> displacement = adopt(new TDisplacement());
    vc->setPageViewDisplacement(displacement);
    ASSERT_TRUE(vc->p_allowsPageDisplacement());
    struct Case {
        uint64_t page;
        bool left, right;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        showPage(1, c.page);
        ASSERT_TRUE(vc->leftOverscrollView() && vc->rightOverscrollView());
        // Asks for an update directly, so the recorded pages belong to this case whatever the turn
        // itself set off.
        vc->p_updatePageViewsForScrollingAnimated_restoreOrigin(false, false);
        std::map<OBObject*, int64_t> seen(displacement->pages.begin(), displacement->pages.end());
        // A view that was not handed over is read as -2, because -1 is a real index: the place
        // just before the first page. The right picture gets 3, one past the last of three pages.
        EXPECT_EQ(seen.count(vc->leftOverscrollView()) ? seen[vc->leftOverscrollView()] : -2, c.left ? -1 : -2);
        EXPECT_EQ(seen.count(vc->rightOverscrollView()) ? seen[vc->rightOverscrollView()] : -2, c.right ? 3 : -2);
        bool current = false;
        for (const auto& [view, index] : displacement->pages) {
            EXPECT_GE(index, -1);
            // The two neighbours' views are left out, so only a host of the chapter's own page can
            // satisfy this.
            current |= index == int64_t(c.page) && view != vc->leftOverscrollView() && view != vc->rightOverscrollView();
        }
        EXPECT_TRUE(current) << "the page shown is among the hosts";
    }
    // Nothing moves while the contents are revealed.
    const int updates = displacement->updates;
    // The update is asked for exactly as before; only the reveal that has begun may hold it back.
    vc->willStartRevealTOC();
    vc->p_updatePageViewsForScrollingAnimated_restoreOrigin(false, false);
    EXPECT_EQ(displacement->updates, updates);
}

// Each scroll of the canvas hands the pages to the displacement, so a page turned to settles where it now stands
// rather than keeping the fade it had while off screen.
TEST_F(HXDocumentViewControllerBookmarksTest, EveryScrollHandsThePagesToTheDisplacement) {
    openConfigured({false, true, false, {{3}}, {300, 700}});
    Ref<TDisplacement> displacement = adopt(new TDisplacement());
    vc->setPageViewDisplacement(displacement);
    // Each page differs from the one before it in the list, so the later turns all have a distance
    // to scroll.
    for (uint64_t page : {1, 2, 0}) {
        SCOPED_TRACE(page);
        const int before = displacement->updates;
        showPage(0, page);
        // More than before, not exactly one more, since a single turn may scroll the canvas
        // several times.
        EXPECT_GT(displacement->updates, before) << "the turn's scroll updated it";
        bool current = false;
        for (const auto& [view, index] : displacement->pages) current |= index == int64_t(page);
        EXPECT_TRUE(current) << "with the page turned to";
    }
}

// A move of the canvas lands on the rect's page and updates the bookmark affordances; a rect that is not a number
// moves nothing; a clear leaves no pages and no visible range.
TEST_F(HXDocumentViewControllerBookmarksTest, ACanvasMoveUpdatesTheBookmarksAndAClearLeavesNoPages) {
    openConfigured({false, true, false, {{3}}, {512, 700}});
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    HXSectionController* section = vc->activeSectionController();
    // Opening the book may already have updated the button, so only what comes after this point
    // counts.
    const int before = toolbar->bookmarkButtonUpdates;
    vc->p_setUnscaledCanvasRect(section->canvasRectForRelativePageIndex(1));
    EXPECT_EQ(vc->currentRelativePageIndex(), 1u);
    EXPECT_GT(toolbar->bookmarkButtonUpdates, before);
    // Taken after the move to page 1, so an unchanged offset means that the view stayed on that
    // page.
    const GFPoint at = icc->contentOffset();
    // One coordinate that is not a number is enough to have the rect ignored, even with the others
    // finite.
    vc->p_setUnscaledCanvasRect(GFRect{{GFFloat(NAN), 0}, {10, 10}});
    EXPECT_EQ(icc->contentOffset(), at);

    vc->p_clearCanvas();
    EXPECT_EQ(icc->contentOffset(), (GFPoint{0, 0}));
    // The same marker that the request for missing thumbnails tests for, so after a clear no page
    // is taken to be visible.
    EXPECT_EQ(vc->visibleRelativePageRange().location, OBNotFound);
    EXPECT_TRUE(icc->infosToDisplay().empty());
}
