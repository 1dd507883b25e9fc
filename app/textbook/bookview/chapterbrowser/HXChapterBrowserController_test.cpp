/*
 * Checks the chapter browser at two levels: the strip's arithmetic on plain numbers, and the whole
 * browser on screen with a book package written by the test. Tests that call openBook put a
 * browser of their own over a recording delegate, while those that call openOnContents use the
 * book view's own browser with the real document view behind it. Touches come from a driver, time
 * passes only when a test runs the pump or waits, and queued work is drained before results are
 * read. The delegate's log of short strings, such as "open 0:2" for chapter 0 and page 2, shows
 * what the browser told its top screen and in which order. Most tests follow the same order: open
 * a book, make the browser, show it, act, settle and compare.
 */
#include "HXChapterBrowserController.h"
#include "HXChapterViewController.h"

#include "HXChapterBrowserScrubbablePageControl.h"
#include "HXPageThumbnailView.h"
#include "HXPageThumbnailViewInTransition.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXVynDocument.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/persistence/RVKLowPriorityThreadDispatcher.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace hxbookviewtest;

namespace {

using C = HXChapterBrowserController;

// The top screen as the browser sees it: the answers it needs and what it was told.
class TBrowserDelegate : public OBObject, public HXChapterBrowserControllerDelegate {
public:
    bool compactHeight = false;
    bool toolbarHidden = false;
    // One entry for each message in order of arrival, with the chapter before the page: page 2 of
    // chapter 0 is logged as "open 0:2", although the message itself passes the page first.
    std::vector<std::string> told;
    // Kept apart from the log because tests compare the range and the chapter as numbers.
    std::vector<std::pair<OBRange, uint64_t>> preloads;
    bool isCompactHeight(OBObject*) { return compactHeight; }
    bool isCompactWidth(OBObject*) { return false; }
    bool twoUp = false, singlePageChapter = false;
    // OBNotFound matches no page index a test uses, so no page counts as the chapter's last until
    // a test names one.
    uint64_t lastPage = OBNotFound;
    bool isTwoUp(OBObject*) { return twoUp; }
    bool isSinglePage(OBObject*, uint64_t) { return singlePageChapter; }
    bool isLastPage(OBObject*, uint64_t page, uint64_t) { return page == lastPage; }
    bool isToolbarHidden() override { return toolbarHidden; }
    // The toolbar's state is changed by the browser's own messages, so a test can read the flag to
    // see whether the last one was to show or to hide.
    void TOCShowToolbarAnimated(bool) override { toolbarHidden = false; }
    void TOCHideToolbarAnimated(bool) override { toolbarHidden = true; }
    void cancelPreload(OBObject*) { told.push_back("cancelPreload"); }
    void preload(OBObject*, OBRange range, uint64_t chapter) { preloads.emplace_back(range, chapter); }
    void updateTitle(OBObject*, uint64_t chapter) { told.push_back("title " + std::to_string(chapter)); }
    void tocIsReadyToPresent(HXTOCViewController*) override { told.push_back("ready"); }
    void willOpen(OBObject*, uint64_t page, uint64_t chapter, bool) {
        told.push_back("open " + std::to_string(chapter) + ":" + std::to_string(page));
    }
    void cancelled(OBObject*, uint64_t page, uint64_t chapter) {
        told.push_back("cancelled " + std::to_string(chapter) + ":" + std::to_string(page));
    }
    // The page's place in the document view.
    GFRect pageRect = GFRectNull;
    // Answers the same rectangle for every page. It starts as GFRectNull, which the browser takes
    // as a page with no place to grow to, so a test that wants a grow has to set pageRect first.
    GFRect rectForPage(OBObject*, uint64_t, uint64_t) { return pageRect; }
    // Peek: the book's root and tiles, and a preview for any anchor.
    Ref<OBObject> root, preview;
    // Not owned: the open book keeps the table of contents alive, so the pointer is good only
    // until the fixture closes the book.
    HXTOCModel* toc = nullptr;
    std::vector<Ref<OBObject>> anchors;
    Ref<OBObject> rootFor(OBObject*) { return root; }
    // An index past the last tile, or a delegate without a table of contents, gets null instead of
    // reading out of bounds.
    Ref<OBObject> tileAt(OBObject*, uint64_t i) { return toc && i < toc->tiles().size() ? Ref<OBObject>(toc->tiles()[i]) : nullptr; }
    // Records the anchor before answering, so a test can check which page was asked for as well as
    // what came back.
    Ref<OBObject> previewFor(OBObject*, OBObject* anchor) {
        anchors.emplace_back(anchor);
        return preview;
    }
    // Answers true whatever it is given. An object that is not a model link is logged with an
    // empty target, so a wrong class shows up as "navigate " in the comparison.
    bool navigate(OBObject*, OBObject* link) {
        auto* l = dynamic_cast<HXModelLink*>(link);
        told.push_back("navigate " + (l ? l->target() : std::string()));
        return true;
    }
};

// A rep showing which hyperlink field it highlights.
class TRep : public OBObject {
public:
    // Null after the highlight is taken away, since clearing it arrives as a message with a null
    // field.
    Ref<OBObject> highlighted;
    void setHighlighted(OBObject* field) { highlighted = Ref<OBObject>(field); }
};

// A table of contents of tiles the test makes, for chapters the package could not hold.
class TDataSource : public OBObject {
public:
    std::vector<Ref<HXTOCTileModel>> tiles;
    // The division is ignored: all tiles count as one list.
    int64_t count(OBObject*, int64_t) const { return int64_t(tiles.size()); }
    Ref<HXTOCTileModel> tile(OBObject*, uint64_t i) const { return i < tiles.size() ? tiles[i] : nullptr; }
};

// Gives the doubles runtime names and selectors, because the browser sends its messages by name
// and a plain C++ method would not be found. A delegate selector left out of this list counts as
// unanswered, even if the class has a method for it.
void registerDoubles() {
    // The registry is shared by the whole process while this runs before every test. The static's
    // initialiser runs once, so each class is defined a single time.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TBrowserDelegate, OBObject>("THXChapterBrowserDelegate")
            .exposed("isCompactHeightForChapterBrowserController:", &TBrowserDelegate::isCompactHeight)
            .exposed("isCompactWidthForChapterBrowserController:", &TBrowserDelegate::isCompactWidth)
            .exposed("isTwoUpForChapterBrowserController:", &TBrowserDelegate::isTwoUp)
            .exposed("isSinglePageInChapterForChapterBrowserController:chapterIndex:", &TBrowserDelegate::isSinglePage)
            .exposed("isLastPageInChapterForChapterBrowserController:pageIndex:chapterIndex:", &TBrowserDelegate::isLastPage)
            .exposed("cancelPreloadOfContentNodesForChapterBrowserController:", &TBrowserDelegate::cancelPreload)
            .exposed("chapterBrowserController:preloadContentNodesForPageRange:chapterIndex:", &TBrowserDelegate::preload)
            .exposed("chapterBrowserController:updateTitleForChapterIndex:", &TBrowserDelegate::updateTitle)
            .exposed("chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:", &TBrowserDelegate::willOpen)
            .exposed("chapterBrowserController:cancelledTransitionToPageIndex:chapterIndex:", &TBrowserDelegate::cancelled)
            .exposed("chapterBrowserController:rectForRelativePageIndex:chapterIndex:", &TBrowserDelegate::rectForPage)
            .exposed("chapterBrowserController:navigateToLinkInDVC:", &TBrowserDelegate::navigate)
            .exposed("documentRootForChapterBrowserController:", &TBrowserDelegate::rootFor)
            .exposed("chapterBrowserController:tocTileModelAtIndex:", &TBrowserDelegate::tileAt)
            .exposed("chapterBrowserController:previewViewControllerForNavigableAnchor:", &TBrowserDelegate::previewFor);
        r.def<TRep, OBObject>("THXChapterBrowserRep").exposed("setHighlightedHyperlinkField:", &TRep::setHighlighted);
        r.def<TDataSource, OBObject>("THXChapterBrowserDataSource")
            .exposed("toc:numberOfTilesInDivision:", &TDataSource::count)
            .exposed("toc:tileModelForChapterIndex:", &TDataSource::tile);
        return true;
    }();
    (void)once;
}

// Makes a picture file of one flat colour and returns its bytes for use in a package. The image is
// 40 by 52 at scale 1; the filled square of 100 by 100 covers it to the edges.
std::string pngBytes(const std::string& path, double red, double blue) {
    Ref<GFImage> image = GFImage::makeByDrawing({40, 52}, 1, true, [&](GFContext& c) {
        c.setFillColorRGBA(red, 0, blue, 1);
        c.fillRect({{0, 0}, {100, 100}});
    });
    EXPECT_TRUE(image->writeToFile(path, GFImageFileType::PNG));
    // Binary mode keeps the bytes as they were written; PNG data holds line-end bytes that a text
    // mode may translate on some platforms.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HXChapterBrowserControllerTest : public BookViewTest {
protected:
    // The base comes first because it provides the window the touch driver is built on. The
    // doubles are registered before any test sends a message to them.
    void SetUp() override {
        BookViewTest::SetUp();
        registerDoubles();
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Takes things down from the outside in: a browser still on screen goes through a proper
    // disappearance, then it is dropped, then the book is closed, and the base cleans up last.
    // Dropping the book first would leave the browser reading tiles of a closed book.
    void TearDown() override {
        if (browser && browser->view()->superview()) hide();
        browser = nullptr;
        if (book) plugin->didCloseBook(plugin->currentBook().get());
        book = nullptr;
        BookViewTest::TearDown();
    }
    // Three chapters of 3, 12 and 4 pages, every page with its thumbnail and every tile with its picture.
    textbookfixture::Package picturedPackage() {
        // The page counts are chosen to differ: 3 pages are narrower than the screen, 12 are wider
        // and scroll, and 4 belong to the last chapter. The tests below rely on these numbers, so
        // a change here changes their expected values.
        textbookfixture::Package p;
        p.chapters[0].pages = 3;
        p.chapters[1].pages = 12;
        p.chapters[2].pages = 4;
        p.pictures = {pngBytes(root.path() + "/red.png", 1, 0), pngBytes(root.path() + "/blue.png", 0, 1),
                      pngBytes(root.path() + "/green.png", 0, 0)};
        return p;
    }
    // The package opened in process; the browser reads the book's own table of contents.
    HXTOCModel* openBook() {
        // Opens the book only for its model, then removes its view so that the test's own browser
        // has the window to itself. Returns a borrowed pointer: the book member owns the model.
        // Null at any step comes back as null, which the tests assert on.
        book = controllerFor(package(picturedPackage()));
        if (!book) return nullptr;
        openAndRead(book.get());
        book->view()->removeFromSuperview();
        HXDocumentViewController* pages = book->documentViewController();
        HXDocumentRoot* docRoot = pages ? pages->hxDocumentRoot() : nullptr;
        return docRoot ? docRoot->tocModel().get() : nullptr;
    }
    // The package opened on its contents in the book view: the book view's own browser, over the document view.
    // With `held`, the content nodes wait on their queue until it is resumed.
    C* openOnContents(bool held = false) {
        book = controllerFor(package(picturedPackage()));
        if (!book) return nullptr;
        openAndRead(book.get(), false);
        // The queue is held after the book is open but before its view is shown, so nodes that
        // showing the book asks for stay queued.
        if (held) book->hxDocument()->hxDocumentRoot()->contentLoadOperationQueue()->setSuspended(true);
        BookViewTest::show(book.get());
        // Null when the book view shows something other than the chapter browser, for example its
        // pages.
        return dynamic_cast<C*>(book->visibleViewController());
    }
    // Both conditions are needed: while a thumbnail grows, the document view already lies in the
    // book view, but the browser is still the visible controller.
    bool pagesInFront() const {
        HXDocumentViewController* pages = book->documentViewController();
        return pages && book->visibleViewController() == pages && pages->view()->superview() == book->view();
    }
    // Searches only the thumbnails that exist at the moment. The strip makes views just for what
    // is in sight, so null means scrolled away as often as it means no such page.
    HXPageThumbnailView* thumbOf(C* in, uint64_t chapter, uint64_t page) const {
        for (HXPageThumbnailView* thumb : in->thumbnailSubviews())
            if (thumb->chapterIndex() == chapter && thumb->pageIndex() == page) return thumb;
        return nullptr;
    }
    // The rectangle is asked for in the window layer's coordinates, which are those the touch
    // driver takes. The page needs a thumbnail in the strip; without one the rectangle is null and
    // its centre is no usable point.
    GFPoint centreOf(C* in, uint64_t chapter, uint64_t page) const {
        const GFRect r = in->rectForPageThumbnail(page, chapter, window->layer());
        return {GFRectGetMidX(r), GFRectGetMidY(r)};
    }
    // The thumbnail is back in the strip where it was, whole, and the canvas is back in the document view.
    void expectBackInTheStrip(C* in, HXPageThumbnailView* thumb, GFRect frame) const {
        EXPECT_EQ(thumb->superview(), in->pagesScrollView());
        EXPECT_TRUE(GFRectEqualToRect(thumb->frame(), frame));
        EXPECT_TRUE(GFAffineTransformIsIdentity(thumb->transform()));
        // A fatal check leaves only this helper, not the test that called it, so the test goes on
        // with its own checks afterwards.
        ASSERT_TRUE(thumb->borderView());
        EXPECT_EQ(thumb->borderView()->alpha(), 1);
        EXPECT_TRUE(in->thumbnailViewsInTransition().empty());
        EXPECT_FALSE(in->isIgnoringThumbnailTaps());
        // The remaining checks cover state beyond the thumbnail itself. A grow or pinch that ended
        // without its cleanup would leave taps ignored, touches blocked or background rendering
        // suspended for the rest of the session.
        EXPECT_FALSE(in->originalCanvasScrollViewSuperview());
        EXPECT_FALSE(RVKLowPriorityThreadDispatcher::sharedDispatcher()->isSuspended());
        EXPECT_FALSE(isIgnoringInteractionEvents());
    }

    // The book properties delegate is null here; what the browser asks of its top screen goes to
    // the recording delegate instead. The source may be a real table of contents or the test's own
    // list of tiles.
    Ref<C> makeBrowser(OBObject* source) {
        Ref<C> made = C::makeWithBookPropertiesDelegate_delegate(nullptr, delegate.get());
        made->setDataSource(source);
        return made;
    }
    // Plays the part of a parent controller. The view is added and laid out between the two halves
    // of the appearance transition, so the browser gets its will-appear and did-appear steps
    // around a real layout. The drain then runs work it queued for later.
    void show() {
        browser->loadViewIfNeeded();
        browser->view()->setFrame(window->bounds());
        browser->beginAppearanceTransition_animated(true, false);
        window->addSubview(browser->view());
        window->layoutIfNeeded();
        browser->endAppearanceTransition();
        OBTestPump::drain();
    }
    // Mirrors show(): the view leaves the window inside the transition, so the browser passes
    // through disappearance as it would in the app.
    void hide() {
        browser->beginAppearanceTransition_animated(false, false);
        browser->view()->removeFromSuperview();
        browser->endAppearanceTransition();
        OBTestPump::drain();
    }
    // Numbers the three chapter views as the browser's own arrays do: 0 for the previous chapter,
    // 1 for the current one, 2 for the next.
    UXViewController* slot(size_t i) const {
        return i == 0 ? browser->previousChapterViewController() : i == 1 ? browser->chapterViewController() : browser->nextChapterViewController();
    }
    double W() const { return browser->chapterWidth(); }
    // A point on the chapter page, in the window.
    GFPoint onPage() const { return {W() / 2, 300}; }
    // One second of driver time lets scrolling and animations started by a touch run out; the
    // drain then runs what their ends queued.
    void settle() {
        driver->wait(1.0);
        OBTestPump::drain();
    }

    Ref<TBrowserDelegate> delegate = adopt(new TBrowserDelegate());
    Ref<HXBookViewController> book;
    Ref<C> browser;
    Ref<UXTouchDriver> driver;
};

// --- The strip's arithmetic ----------------------------------------------------------------------------------

TEST_F(HXChapterBrowserControllerTest, ThumbSizesFollowTheBookAndTheScale) {
    // The overlap is the first thumbnail's size less the size of the others: at scale 1 in
    // landscape, 192 - 163 = 29 and 140 - 119 = 21. The table fits scaling each size and rounding
    // to whole points, as in 163 x 0.85 = 138.55, which gives 139.
    struct Case {
        double scale;
        bool landscape;
        GFSize thumb, first, overlap;
    } cases[] = {
        {1.0, true, {163, 119}, {192, 140}, {29, 21}},
        {1.0, false, {122, 160}, {144, 188}, {22, 28}},
        {0.85, true, {139, 101}, {163, 119}, {24, 18}},
        {0.85, false, {104, 136}, {122, 160}, {18, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << (c.landscape ? " landscape" : " portrait"));
        const HXChapterBrowserThumbGeometry g = HXChapterBrowserThumbGeometry::forScale(c.scale, c.landscape);
        EXPECT_EQ(g.thumb.width, c.thumb.width);
        EXPECT_EQ(g.thumb.height, c.thumb.height);
        EXPECT_EQ(g.first.width, c.first.width);
        EXPECT_EQ(g.first.height, c.first.height);
        EXPECT_EQ(g.overlap.width, c.overlap.width);
        EXPECT_EQ(g.overlap.height, c.overlap.height);
    }
}

TEST_F(HXChapterBrowserControllerTest, PageCountsComeFromThePackageBoundedAndNeverZero) {
    Ref<HXTOCModel> model = HXTOCModel::makeWithContext(nullptr);
    // Builds a tile that claims one number of pages but carries another number of thumbnails, so
    // the two sources of a page count can be set against each other.
    auto tileClaiming = [&](uint64_t pages, size_t thumbs) {
        Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(model.get());
        Ref<HXTOCTileModelEntry> entry = HXTOCTileModelEntry::make();
        entry->setPageCount(pages);
        tile->setPortraitEntries({entry});
        for (size_t i = 0; i < thumbs; ++i) tile->addTinyThumb(RVPData::makeWithData_filename_context(OBData(), "t.png", nullptr));
        return tile;
    };
    // Thumbnails win over the claim, so a tile claiming 40 with 6 thumbnails has 6 pages. The
    // claim counts only without thumbnails, and is then kept between 1 and the maximum.
    struct Case {
        const char* name;
        uint64_t claimed;
        size_t thumbs;
        uint64_t pages;
    } cases[] = {
        {"thumbnails count", 40, 6, 6},
        {"no thumbnails: the pages claimed", 9, 0, 9},
        {"a count of 0 is one page", 0, 0, 1},
        {"millions of pages are capped", 5'000'000'000ull, 0, HXChapterBrowserStrip::kMaximumPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HXChapterBrowserStrip::pageCount(tileClaiming(c.claimed, c.thumbs).get()), c.pages);
    }
    // A missing tile counts as one page too, so code that divides or sizes by the count never
    // meets zero.
    EXPECT_EQ(HXChapterBrowserStrip::pageCount(nullptr), 1u);
    // A region wider than W keeps its thumbnails' width; a short chapter is W wide.
    EXPECT_DOUBLE_EQ(HXChapterBrowserStrip::regionWidth(2, 163, 29, 1024), 1024);
    // Two pages need 2 x 163 + 29 = 355 points and are widened to 1024. At the cap of 100000 pages
    // the width is 16300029 points, still an exact value in a double.
    EXPECT_DOUBLE_EQ(HXChapterBrowserStrip::regionWidth(HXChapterBrowserStrip::kMaximumPages, 163, 29, 1024), 163.0 * 100000 + 29);
}

TEST_F(HXChapterBrowserControllerTest, TheOffsetForAThumbnailKeepsItInSightTheWayReadersExpect) {
    const HXChapterBrowserThumbGeometry g = HXChapterBrowserThumbGeometry::forScale(1, true);  // 163, first 192
    HXChapterBrowserChapterInfo region;
    region.chapterNumber = 1;
    // The region starts at 1024, as if another chapter of one screen's width lay before it, so an
    // answer given relative to the region instead of the strip would fail.
    region.frame = {{1024, 0}, {20 * 163 + 29, 119}};
    region.numberOfPages = 20;
    // The visible width of the strip.
    const double F = 1024;
    auto at = [&](double x) { return GFRect{{x, 0}, {F, 189}}; };
    // Page p runs from 1024 + 29 + 163p for 163 points. Page 10 has its middle at 2764.5, and less
    // half the strip that gives 2252.5. For page 18 the same sum gives 3556.5, past the region's
    // last offset of 3289, so its right edge at 4150 is put at the strip's right edge instead,
    // giving 3126.
    struct Case {
        const char* name;
        uint64_t page, pages;
        double stripX, expected;
    } cases[] = {
        {"every thumbnail fits: the region's start", 3, 5, 1100, 1024},
        {"inside the visible strip: the strip stays", 2, 20, 1024, 1024},
        {"the last page inside: brought to the right edge", 19, 20, 1024 + 14 * 163, 1024 + 29 + 20 * 163 - F},
        {"page 0 outside on the left: the region's start", 0, 20, 3000, 1024},
        {"far right, room on both sides: centred", 10, 20, 1024, 1024 + 29 + 10 * 163 - F / 2 + 163.0 / 2},
        {"near the end: to the right edge", 18, 20, 1024, 1024 + 29 + 19 * 163 - F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the page count changes between cases; the frame stays that of 20 pages. With 5
        // pages the thumbnails take 5 x 163 + 29 = 844 points, less than 1024, so nothing needs to
        // scroll.
        region.numberOfPages = c.pages;
        EXPECT_DOUBLE_EQ(HXChapterBrowserStrip::offsetForThumbnail(c.page, region, g, F, at(c.stripX)).x, c.expected);
    }
}

TEST_F(HXChapterBrowserControllerTest, OnlyTheSlotsMeetingTheLiveWindowAreWalkedEvenInAHugeChapter) {
    const HXChapterBrowserThumbGeometry g = HXChapterBrowserThumbGeometry::forScale(1, true);
    HXChapterBrowserChapterInfo region;
    region.chapterNumber = 0;
    region.numberOfPages = HXChapterBrowserStrip::kMaximumPages;
    region.frame = {{0, 0}, {HXChapterBrowserStrip::regionWidth(region.numberOfPages, 163, 29, 1024), 119}};
    // The range is half open. Slot 0 is 192 wide and slot p begins at 29 + 163p, so for 0 to 1200
    // the last slot met is 7, since (1200 - 29) / 163 is 7.18, and the end is 8. From 8150000 the
    // first slot is 49999, because the 29 points of overlap shift each start to the right.
    struct Case {
        const char* name;
        double minX, maxX;
        uint64_t from, to;
    } cases[] = {
        {"the start: the first slot and what follows", 0, 1200, 0, 8},
        {"inside the first thumbnail", 100, 300, 0, 2},
        {"far along", 163.0 * 50000, 163.0 * 50000 + 1200, 49999, 50008},
        {"past the last page", region.frame.size.width + 10, region.frame.size.width + 500, 100000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [from, to] = HXChapterBrowserStrip::slotsMeeting(region, g, c.minX, c.maxX);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
    // Capped: slot f is page 0, the next slot starts after the overlap.
    region.firstRelativePageToShowDuringBackgroundScroll = 7;
    EXPECT_DOUBLE_EQ(HXChapterBrowserStrip::slotX(region, g, 7), 0);
    // Slot 9 is the third one shown when counting starts at 7, so it begins at 29 + 2 x 163 = 355,
    // exactly where page 2 begins in a region that is not capped.
    EXPECT_DOUBLE_EQ(HXChapterBrowserStrip::slotX(region, g, 9), 29 + 2 * 163);
}

// --- In process, on a package the test writes ----------------------------------------------------------------

TEST_F(HXChapterBrowserControllerTest, ShowsTheFirstChapterWithItsNeighboursRegionsAndOnlyTheVisibleThumbnails) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    EXPECT_EQ(browser->chapterIndex(), 0u);
    EXPECT_EQ(browser->chapterCount(), 3u);
    // The three regions stand for the previous, current and next chapter. On the first chapter the
    // previous one is empty instead of holding a stale or made-up chapter.
    EXPECT_TRUE(browser->chapterInfo(0).empty()) << "no chapter before the first";
    EXPECT_EQ(browser->chapterInfo(1).chapterNumber, 0u);
    EXPECT_EQ(browser->chapterInfo(1).numberOfPages, 3u);
    EXPECT_EQ(browser->chapterInfo(2).chapterNumber, 1u);
    EXPECT_EQ(browser->chapterInfo(2).numberOfPages, 12u);
    // Even with the widest thumbnails of the sizes above, three need 3 x 163 + 29 = 518 points, so
    // the region is stretched to the page's width.
    EXPECT_DOUBLE_EQ(browser->chapterInfo(1).frame.size.width, W()) << "three thumbnails are narrower than the page";
    EXPECT_EQ(browser->pagesScrollView()->contentOffset().x, 0);
    // The current chapter in slot 1; the next chapter in slot 2; nothing before the first.
    EXPECT_EQ(browser->chapterInSlot(1), 0u);
    EXPECT_EQ(browser->chapterInSlot(2), 1u);
    EXPECT_EQ(browser->chapterInSlot(0), OBNotFound);
    auto* page = dynamic_cast<HXChapterViewController*>(slot(1));
    ASSERT_TRUE(page) << "each slot holds a chapter view";
    EXPECT_EQ(page->chapterIndex(), 0u);
    EXPECT_TRUE(page->tileModel());
    // Thumbnails for the three pages, and for the visible start of the next chapter only.
    size_t current = 0, next = 0;
    // Counts by chapter instead of in total, because the strip holds thumbnails of two chapters at
    // once. One of chapter 2 would mean that views are made beyond the neighbouring region.
    for (HXPageThumbnailView* thumb : browser->thumbnailSubviews()) {
        if (thumb->chapterIndex() == 0) ++current;
        if (thumb->chapterIndex() == 1) ++next;
        EXPECT_NE(thumb->chapterIndex(), 2u);
    }
    EXPECT_EQ(current, 3u);
    EXPECT_LE(next, 2u) << "the next chapter shows only in the bounce beyond the end";
    EXPECT_TRUE(browser->chapterPageControlWrapper()->superview()) << "the dots in a regular height";
    EXPECT_EQ(browser->chapterPageControl()->numberOfPages(), 3u);
    EXPECT_NE(std::find(delegate->told.begin(), delegate->told.end(), "ready"), delegate->told.end());
    EXPECT_NE(std::find(delegate->told.begin(), delegate->told.end(), "title 0"), delegate->told.end());
}

TEST_F(HXChapterBrowserControllerTest, SwipesMoveOneChapterAndRotateTheSlots) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    // The views are remembered by pointer before the swipe, so the checks below can tell a slot
    // that was moved from one that was built again with the same chapter.
    UXViewController* first = slot(1);
    UXViewController* second = slot(2);
    ASSERT_TRUE(first && second);
    driver->swipe(onPage(), {-300, 0});
    settle();
    EXPECT_EQ(browser->chapterIndex(), 1u);
    EXPECT_DOUBLE_EQ(browser->backgroundScrollView()->contentOffset().x, W());
    EXPECT_EQ(slot(1), second) << "the next chapter's view becomes current";
    EXPECT_EQ(slot(0), first) << "the old current one becomes previous";
    EXPECT_EQ(browser->chapterInSlot(0), 0u);
    EXPECT_EQ(browser->chapterInSlot(2), 2u);
    EXPECT_EQ(browser->chapterInfo(0).chapterNumber, 0u);
    EXPECT_EQ(browser->chapterInfo(1).chapterNumber, 1u);
    EXPECT_EQ(browser->chapterInfo(2).chapterNumber, 2u);
    // The start is read after the swipe, since the regions are laid out anew around the new
    // current chapter and the earlier frame no longer applies.
    const double x1 = browser->chapterInfo(1).frame.origin.x;
    EXPECT_DOUBLE_EQ(browser->pagesScrollView()->contentOffset().x, x1) << "the strip rests on the new chapter's start";
    EXPECT_NE(std::find(delegate->told.begin(), delegate->told.end(), "cancelPreload"), delegate->told.end());
    // Without this stop, reading back() from an empty list would be undefined.
    ASSERT_FALSE(delegate->preloads.empty());
    EXPECT_EQ(delegate->preloads.back().second, 1u) << "the visible pages of the new chapter are preloaded";
    // The range starts at page 0 because the strip rests on the chapter's start.
    EXPECT_EQ(delegate->preloads.back().first.location, 0u);

    driver->swipe(onPage(), {300, 0});
    settle();
    EXPECT_EQ(browser->chapterIndex(), 0u);
    EXPECT_EQ(slot(1), first);
    EXPECT_EQ(slot(2), second);
    EXPECT_EQ(browser->chapterInSlot(0), OBNotFound);
    // The chapter just left is remembered as the previous one, whichever way the swipe went:
    // coming back from 1 to 0 leaves 1 here.
    EXPECT_EQ(browser->previousChapterIndex(), 1u);
}

TEST_F(HXChapterBrowserControllerTest, APagerCarriedMoreThanOnePageChangesTheChapterWhileScrollingAndRebuildsTheSlots) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    UXViewController* current = slot(1);
    // Past the next chapter's page in one go, as a fast swipe carries it.
    browser->backgroundScrollView()->setContentOffset({2 * W(), 0});
    // Read without any pump, so the change must happen inside the scroll callback itself. Rotating
    // the slots only fits a move of one chapter; from 0 to 2 neither neighbour is the wanted view.
    EXPECT_EQ(browser->chapterIndex(), 2u) << "changed while still scrolling";
    EXPECT_EQ(slot(1), current) << "the slot is reused, not rotated";
    EXPECT_EQ(browser->chapterInSlot(1), 2u);
    EXPECT_EQ(browser->chapterInSlot(0), 1u) << "the neighbours are built anew";
    EXPECT_EQ(browser->chapterInSlot(2), OBNotFound);
    // No touch made this scroll, so the end of the movement is reported by hand. The strip's
    // regions and offset are then checked against chapter 2.
    browser->scrollViewDidEndDecelerating(browser->backgroundScrollView());
    OBTestPump::drain();
    EXPECT_EQ(browser->chapterIndex(), 2u);
    EXPECT_EQ(browser->previousChapterIndex(), 0u);
    EXPECT_EQ(browser->chapterInfo(1).chapterNumber, 2u);
    EXPECT_TRUE(browser->chapterInfo(2).empty()) << "the last chapter has no region after it";
    EXPECT_DOUBLE_EQ(browser->pagesScrollView()->contentOffset().x, browser->chapterInfo(1).frame.origin.x);
}

TEST_F(HXChapterBrowserControllerTest, ScrubbingToTheLastChapterBuildsOnlySlotOneUntilLiftOff) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    HXChapterBrowserScrubbablePageControl* dots = browser->chapterPageControl();
    ASSERT_EQ(dots->indicators().size(), 3u);
    // Positions are converted on each call instead of being stored, so the finger still ends on
    // the third dot if the control has moved its dots in the meantime.
    auto dot = [&](uint64_t i) { return dots->convertPoint_toView(dots->indicators()[i]->position(), window.get()); };
    const size_t finger = driver->touchDown(dot(0));
    // Ten small moves make this a scrub across the dots and not a jump, and take the finger over
    // the dot in between.
    for (int step = 1; step <= 10; ++step) {
        const GFPoint a = dot(0), b = dot(2);
        driver->touchMove(finger, {a.x + (b.x - a.x) * step / 10, a.y});
        driver->wait(0.02);
    }
    OBTestPump::drain();
    EXPECT_EQ(browser->chapterIndex(), 2u);
    EXPECT_EQ(browser->chapterInSlot(1), 2u) << "the current chapter's view is built at once";
    // While the finger is down the chapter may change again at any step, so only the view in sight
    // is built. Slot 0 gets chapter 1 only after the lift, as the checks below show.
    EXPECT_NE(browser->chapterInSlot(0), 1u) << "its neighbours wait for the finger";
    EXPECT_DOUBLE_EQ(browser->backgroundScrollView()->contentOffset().x, 2 * W());
    driver->touchUp(finger);
    settle();
    EXPECT_EQ(browser->chapterIndex(), 2u);
    EXPECT_EQ(browser->chapterInSlot(0), 1u);
    EXPECT_EQ(browser->chapterInSlot(2), OBNotFound) << "no chapter after the last";
    EXPECT_TRUE(browser->chapterInfo(2).empty());
    EXPECT_DOUBLE_EQ(browser->pagesScrollView()->contentOffset().x, browser->chapterInfo(1).frame.origin.x);
}

TEST_F(HXChapterBrowserControllerTest, PullingTheStripFarPastItsEndCarriesTheReaderIntoTheNextChapterOnlyWithMomentum) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    // Starts on the chapter of 12 pages, the one wide enough to scroll and with a chapter after it
    // to be carried into.
    browser->setChapterIndex(1);
    settle();
    auto toTheEnd = [&] {
        // Puts the strip one point beyond the offset where the chapter's right edge meets the
        // screen's, so the pull that follows begins right at the end.
        browser->scrollToContentOffset({GFRectGetMaxX(browser->chapterInfo(1).frame) + 1 - W(), 0});
        OBTestPump::drain();
    };
    toTheEnd();
    const GFRect band = browser->bottomWrapperView()->frame();
    const GFPoint onThumb{W() - 100, band.origin.y + band.size.height - 40};
    // Lifted without momentum: however far it was pulled, the chapter stays.
    const size_t finger = driver->touchDown(onThumb);
    // Twenty steps of 25 points pull the strip 500 points to the left in a second, a long pull by
    // distance.
    for (int step = 1; step <= 20; ++step) {
        driver->touchMove(finger, {onThumb.x - 25 * step, onThumb.y});
        driver->wait(0.05);
    }
    // Held still before the lift.
    for (int still = 0; still < 5; ++still) {
        driver->wait(0.1);
        driver->touchMove(finger, {onThumb.x - 500, onThumb.y});
    }
    driver->touchUp(finger);
    settle();
    EXPECT_EQ(browser->chapterIndex(), 1u);
    EXPECT_FALSE(browser->pullThroughInProgress());
    // A flick past the end: the next chapter, and the strip rests on its start.
    toTheEnd();
    // The same 500 points, but within a tenth of a second, so the finger leaves at speed. Distance
    // being equal, the outcome depends on momentum alone.
    driver->swipe(onThumb, {-500, 0}, 0.1, 5);
    settle();
    EXPECT_EQ(browser->chapterIndex(), 2u);
    EXPECT_FALSE(browser->pullThroughInProgress());
    EXPECT_DOUBLE_EQ(browser->backgroundScrollView()->contentOffset().x, 2 * W());
    EXPECT_EQ(browser->chapterInSlot(1), 2u);
}

TEST_F(HXChapterBrowserControllerTest, ACompactHeightTakesTheDotsAwayAndDocksTheStrip) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    delegate->compactHeight = true;
    // The delegate's answer changes without any notice, so the browser is told of a trait change
    // by name, as the system would tell it. The null stands for the previous traits.
    obSend<void>(browser.get(), obSel("traitCollectionDidChange:"), static_cast<UXTraitCollection*>(nullptr));
    window->layoutIfNeeded();
    EXPECT_FALSE(browser->chapterPageControlWrapper()->superview()) << "no dots in a compact height";
    EXPECT_DOUBLE_EQ(browser->frameForChapterViewController(slot(1)).size.height, browser->view()->bounds().size.height);
    EXPECT_DOUBLE_EQ(browser->thumbScale(), 0.85);
    ASSERT_TRUE(browser->thumbnailDockGR());
    EXPECT_TRUE(browser->thumbnailDockGR()->isEnabled());
    // A compact height makes docking possible but does not dock by itself; that takes the separate
    // call below.
    EXPECT_FALSE(browser->p_thumbnailsAreDockedDown());

    browser->p_dockThumbnailsAnimated(false);
    EXPECT_TRUE(browser->p_thumbnailsAreDockedDown());
    RVWPassThroughView* band = browser->bottomWrapperView();
    const double bottom = band->bounds().size.height;
    // The point lies 60 points above the bottom edge, outside the 40 that stay live. The band
    // still covers it, so accepting the touch would block the chapter page beneath.
    EXPECT_FALSE(browser->passthroughView_shouldAcceptHitAtPoint_onView_withEvent(band, {100, bottom - 60}, nullptr, nullptr))
        << "above the bottom 40 points a touch reaches the chapter page";
    // An upward flick, mostly vertical and faster than 100 points a second, brings the strip back.
    const GFPoint from = band->convertPoint_toView({200, bottom - 10}, window.get());
    // The flick starts 10 points above the bottom, inside the live 40, and covers 150 points in a
    // tenth of a second, about 1500 points a second and well over the limit.
    driver->swipe(from, {0, -150}, 0.1, 5);
    settle();
    EXPECT_FALSE(browser->p_thumbnailsAreDockedDown());
    EXPECT_DOUBLE_EQ(browser->pagesScrollView()->frame().origin.y, browser->thumbnailDockUpPosition());

    delegate->compactHeight = false;
    obSend<void>(browser.get(), obSel("traitCollectionDidChange:"), static_cast<UXTraitCollection*>(nullptr));
    EXPECT_TRUE(browser->chapterPageControlWrapper()->superview()) << "the dots come back";
    // In a regular height the dots are back and docking has no place, so its recogniser must not
    // go on taking pans from the strip.
    EXPECT_FALSE(browser->thumbnailDockGR()->isEnabled());
}

TEST_F(HXChapterBrowserControllerTest, AMemoryWarningWhileHiddenEmptiesSlotOneAndTheNextAppearanceRebuildsIt) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    // Sent twice on purpose, first on screen and later hidden, because the same warning has to
    // have opposite results.
    browser->didReceiveMemoryWarning();
    EXPECT_TRUE(slot(1)) << "on screen nothing is released";
    hide();
    EXPECT_FALSE(slot(0));
    EXPECT_FALSE(slot(2)) << "the neighbours go when the browser leaves the screen";
    // Leaving the screen dropped slots 0 and 2 but kept the current view for a quick return. Only
    // a warning while hidden gives up that one and the thumbnails.
    browser->didReceiveMemoryWarning();
    EXPECT_FALSE(slot(1));
    EXPECT_TRUE(browser->thumbnailSubviews().empty());
    // The chapter index survives the release, so the next appearance builds chapter 0 and its
    // neighbour again without being told where the reader was.
    show();
    ASSERT_TRUE(slot(1));
    EXPECT_EQ(browser->chapterInSlot(1), 0u);
    EXPECT_EQ(browser->chapterInSlot(2), 1u);
    EXPECT_FALSE(browser->thumbnailSubviews().empty());
}

TEST_F(HXChapterBrowserControllerTest, AChapterClaimingMillionsOfPagesMakesOnlyTheVisibleThumbnails) {
    Ref<HXTOCModel> model = HXTOCModel::makeWithContext(nullptr);
    Ref<TDataSource> source = adopt(new TDataSource());
    // Makes two chapters, one claiming five million pages and one claiming none, to reach both
    // ends of the allowed page count.
    for (uint64_t pages : {5'000'000ull, 0ull}) {
        Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(model.get());
        Ref<HXTOCTileModelEntry> entry = HXTOCTileModelEntry::make();
        entry->setPageCount(pages);
        tile->setPortraitEntries({entry});
        source->tiles.push_back(tile);
    }
    browser = makeBrowser(source.get());
    show();
    const HXChapterBrowserChapterInfo& huge = browser->chapterInfo(1);
    EXPECT_EQ(huge.numberOfPages, HXChapterBrowserStrip::kMaximumPages);
    EXPECT_TRUE(std::isfinite(huge.frame.size.width));
    // From here on this name is the number of thumbnails and hides the fixture's window. With a
    // width of 1024 and thumbnails of 163 the limit is 7 + 3 = 10 views, however many pages there
    // are.
    const size_t window = browser->thumbnailSubviews().size();
    EXPECT_LE(window, size_t(std::ceil(W() / browser->thumbSize().width)) + 3);
    browser->scrollToContentOffset({huge.frame.size.width / 2, 0});
    // The scroll callback is sent by name as well, so the strip is updated for the new offset
    // before its views are counted. One more view than before is allowed, since an offset in the
    // middle can cut a thumbnail at both edges.
    obSend<void>(browser.get(), obSel("scrollViewDidScroll:"), static_cast<UXScrollView*>(browser->pagesScrollView()));
    EXPECT_LE(browser->thumbnailSubviews().size(), window + 1) << "views are recycled, not added";
    EXPECT_EQ(browser->chapterInfo(2).numberOfPages, 1u) << "a count of 0 is one page";
    // A thumbnail without a picture shows the placeholder; nothing waits on a page that has no data.
    EXPECT_FALSE(browser->thumbnailImageForPageAtIndex_chapterIndex_tinyThumb(3, 0, true));
}

TEST_F(HXChapterBrowserControllerTest, OperationsOnAnotherChapterAreReportedAndTheLeastOnesChangeNothing) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    {
        // Collects assertion reports for this scope only, so the expected ones are read here and
        // later ones are not hidden.
        OBAssertionCapture reports;
        // Asks for page 1 of chapter 2 while chapter 0 is current. The strip hides and measures
        // thumbnails only in the current chapter, so a mismatch is reported.
        browser->hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary(1, 2, false);
        EXPECT_TRUE(reports.contains("Current chapter index 0 doesn't match page chapter index:2"));
        browser->frameForPageThumbAtIndex_chapterIndex(0, 1);
        EXPECT_TRUE(reports.contains("chapter 1 index should match the current mChapterIndex: 0."));
    }
    // Showing a page that was not hidden, setting no chapter and setting the chapter already
    // current all have to pass without an effect.
    browser->showPageThumbnailAtIndex(1);
    browser->setChapterIndex(OBNotFound);
    browser->setChapterIndex(0);
    EXPECT_EQ(browser->chapterIndex(), 0u);
    EXPECT_TRUE(GFRectIsNull(browser->rectForPageThumbnail(40, 0, window->layer()))) << "a page without a thumbnail";
    // A hidden thumbnail stays hidden through placement, and shows again with its page.
    browser->hidePageThumbnailAtIndex(1);
    ASSERT_TRUE(browser->rectForPageThumbnail(1, 0, window->layer()).size.width > 0);
    // A scroll places the thumbnails again, and placement could easily make a hidden one visible.
    // The list of hidden pages must outlast it until the page is shown.
    obSend<void>(browser.get(), obSel("scrollViewDidScroll:"), static_cast<UXScrollView*>(browser->pagesScrollView()));
    EXPECT_EQ(browser->thumbnailsHiddenForPinch(), std::vector<uint64_t>{1});
    browser->showPageThumbnailAtIndex(1);
    EXPECT_TRUE(browser->thumbnailsHiddenForPinch().empty());
    // A tap on a thumbnail tells the top screen the page.
    const GFRect thumb = browser->rectForPageThumbnail(2, 0, window->layer());
    driver->tap({GFRectGetMidX(thumb), GFRectGetMidY(thumb)});
    settle();
    EXPECT_NE(std::find(delegate->told.begin(), delegate->told.end(), "open 0:2"), delegate->told.end());
}

TEST_F(HXChapterBrowserControllerTest, TheIntroPageLiesLeftOfTheFirstChapterAndTheStripSlidesAwayFromIt) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    {
        OBAssertionCapture reports;
        // Null is no way to take the intro page away. The call reports that and names the method
        // to use, which the end of this test calls.
        browser->setIntroMediaViewController_showIt(nullptr, true);
        EXPECT_TRUE(reports.contains("use relinquishIntroMediaViewController instead"));
    }
    Ref<UXViewController> intro = UXViewController::make();
    browser->setIntroMediaViewController_showIt(intro.get(), true);
    OBTestPump::drain();
    // Chapters keep their places in the pager, with chapter 0 at offset 0, so the intro page has
    // to sit at a negative offset, one page width to the left.
    EXPECT_TRUE(browser->hasIntroPage());
    EXPECT_DOUBLE_EQ(browser->backgroundScrollView()->contentOffset().x, -W());
    EXPECT_TRUE(browser->introMediaControllerIsActive());
    EXPECT_EQ(browser->chapterIndex(), 0u) << "the intro page counts as chapter 0";
    // Three chapters and the intro page make four dots. Dot 0 is the intro and chapter 0 moves to
    // dot 1, so with an intro page a dot's number is the chapter's plus one.
    EXPECT_EQ(browser->chapterPageControl()->numberOfPages(), 4u);
    EXPECT_EQ(browser->chapterPageControl()->currentPage(), 0u);
    EXPECT_DOUBLE_EQ(browser->pagesScrollView()->transform().tx, W()) << "the strip has slid off to the right";
    EXPECT_TRUE(delegate->toolbarHidden) << "the toolbar hides once the intro page fills the screen";
    // Without a superview the value falls to 0, which fails the comparison instead of crashing on
    // a null pointer.
    EXPECT_EQ(intro->view()->superview() ? intro->view()->superview()->frame().origin.x : 0, -W());

    driver->swipe(onPage(), {-300, 0});
    settle();
    EXPECT_DOUBLE_EQ(browser->backgroundScrollView()->contentOffset().x, 0);
    // The chapter index was 0 on the intro page and is 0 here too. Code that must know which of
    // the two is in front has to ask for the intro's own state or the pager's offset.
    EXPECT_FALSE(browser->introMediaControllerIsActive());
    EXPECT_EQ(browser->chapterPageControl()->currentPage(), 1u);
    EXPECT_DOUBLE_EQ(browser->pagesScrollView()->transform().tx, 0);
    browser->relinquishIntroMediaViewController();
    EXPECT_FALSE(browser->introMediaViewController());
}

// --- Opening a page from its thumbnail ----------------------------------------------------------------------

TEST_F(HXChapterBrowserControllerTest, ATapOnAThumbnailGrowsItForAThirdOfASecondAndLandsTheDocumentViewOnThatPage) {
    C* cb = openOnContents();
    ASSERT_TRUE(cb) << "a book without a saved place opens on the chapter browser";
    cb->setChapterIndex(1);
    window->layoutIfNeeded();
    HXPageThumbnailView* thumb = thumbOf(cb, 1, 2);
    ASSERT_TRUE(thumb);
    // Keeps the thumbnail alive for the checks after the grow, whatever the strip does with its
    // views when the pages come to the front.
    Ref<HXPageThumbnailView> held(thumb);
    const GFRect inStrip = thumb->frame();
    driver->tap(centreOf(cb, 1, 2));

    // Told the page at once: the document view waits behind the browser with that page pending or applied.
    HXDocumentViewController* pages = book->documentViewController();
    // No time has passed since the tap. Placing the document view behind, blocking rotation and
    // making the record of the thumbnail all happen within the tap itself.
    EXPECT_EQ(pages->view()->superview(), book->view());
    EXPECT_TRUE(book->disallowRotate());
    ASSERT_EQ(cb->thumbnailViewsInTransition().size(), 1u);
    EXPECT_EQ(cb->thumbnailViewsInTransition()[0]->thumbnailView(), thumb);
    EXPECT_TRUE(GFRectEqualToRect(cb->thumbnailViewsInTransition()[0]->originalThumbnailFrame(), inStrip));
    // Growing: above the browser, the canvas scroll view inside it, touches and background rendering held.
    OBTestPump::runFor(0.2);
    EXPECT_EQ(thumb->superview(), book->view());
    UXScrollView* canvas = pages->canvasScrollView();
    ASSERT_TRUE(canvas);
    // The canvas is lent to the growing thumbnail. Its former superview is the only record of
    // where it must return to, and it is compared again after the landing.
    UXView* home = cb->originalCanvasScrollViewSuperview();
    EXPECT_TRUE(home) << "where the canvas lives is remembered";
    EXPECT_EQ(canvas->superview(), thumb->canvasWrapperView());
    EXPECT_GT(thumb->transform().a, 1) << "it grows towards the page";
    EXPECT_TRUE(isIgnoringInteractionEvents());
    EXPECT_TRUE(RVKLowPriorityThreadDispatcher::sharedDispatcher()->isSuspended());
    EXPECT_FALSE(pagesInFront());
    HXPageThumbnailView* other = thumbOf(cb, 1, 4);
    ASSERT_TRUE(other);
    // A second grow would need the same canvas, which is already inside the first thumbnail. The
    // call answers false and leaves the one under way alone.
    EXPECT_FALSE(cb->thumbnailWasTapped_atPoint_forLong(other, {5, 5}, false)) << "a second tap while one grows does nothing";

    // Together with the 0.2 seconds above this makes 0.35, just past the end of the grow. The wait
    // that follows allows for work queued at the end.
    OBTestPump::runFor(0.15);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return pagesInFront(); }));
    EXPECT_EQ(pages->currentChapter(), 1u);
    EXPECT_EQ(pages->currentRelativePageIndex(), 2u);
    EXPECT_FALSE(book->pendingPageIndexPath());
    EXPECT_EQ(canvas->superview(), home) << "the canvas went home";
    EXPECT_TRUE(GFAffineTransformIsIdentity(canvas->transform()));
    expectBackInTheStrip(cb, thumb, inStrip);
}

TEST_F(HXChapterBrowserControllerTest, APinchBelowTheThresholdCancelsAndReturnsTheThumbnailToItsFrame) {
    C* cb = openOnContents();
    ASSERT_TRUE(cb);
    cb->setChapterIndex(1);
    window->layoutIfNeeded();
    HXPageThumbnailView* thumb = thumbOf(cb, 1, 3);
    ASSERT_TRUE(thumb);
    ASSERT_TRUE(thumb->freeTransformController()) << "one page at a time: thumbnails take a pinch";
    Ref<HXPageThumbnailView> held(thumb);
    const GFRect inStrip = thumb->frame();
    const GFPoint c = centreOf(cb, 1, 3);
    // This window holds the app's main view beside the book: the lifted thumbnail cannot pick one root view
    // to rise above the status bar in, and the page loads before the canvas has laid its pages out.
    OBAssertionCapture windowReports;
    // Two fingers start 40 points apart around the thumbnail's centre. Six steps of one point each
    // way leave them 52 apart, a scale of 1.3: enough to begin the pinch, too little to open the
    // page.
    const size_t a = driver->touchDown({c.x - 20, c.y}), b = driver->touchDown({c.x + 20, c.y});
    for (int step = 1; step <= 6; ++step) {
        driver->wait(0.03);
        driver->touchMove(a, {c.x - 20 - step, c.y});
        driver->touchMove(b, {c.x + 20 + step, c.y});
    }
    EXPECT_TRUE(cb->isDoingFreeTransform()) << "the pinch follows the fingers";
    // Held by reference, because the superview has to be compared after the cancel, when the
    // browser itself has forgotten it.
    Ref<UXView> home(cb->originalCanvasScrollViewSuperview());
    EXPECT_TRUE(home);
    EXPECT_EQ(book->documentViewController()->view()->superview(), book->view()) << "the pages wait behind";
    EXPECT_FALSE(cb->thumbnailWasTapped_atPoint_forLong(thumb, {5, 5}, false)) << "no tap during a pinch";
    driver->touchUp(a);
    driver->touchUp(b);
    OBTestPump::runFor(1.0);
    OBTestPump::drain();
    EXPECT_FALSE(cb->isDoingFreeTransform());
    EXPECT_EQ(book->visibleViewController(), cb) << "cancelled: the browser stays";
    // Beginning the pinch put the document view behind the browser. A cancel has to take it out
    // again and drop the pending page and the rotation block as well, or the book would stay half
    // open.
    EXPECT_FALSE(book->documentViewController()->view()->superview()) << "the pages are taken away again";
    EXPECT_FALSE(book->pendingPageIndexPath());
    EXPECT_FALSE(book->disallowRotate());
    expectBackInTheStrip(cb, thumb, inStrip);
    EXPECT_EQ(book->documentViewController()->canvasScrollView()->superview(), home.get()) << "the canvas went home";
    // Reports from the two methods explained above are expected. Any other report fails the test
    // and is printed with its method and text.
    for (const OBAssertionReport& r : windowReports.reports())
        EXPECT_TRUE(r.method == "-[UXWindow(HXAdditions) rootView]" || r.method == "-[HXPageViewProvider pageHostForAbsolutePageIndex:]")
            << r.method << " " << r.message;
}

TEST_F(HXChapterBrowserControllerTest, AThumbnailOrPageWithoutASizeStartsNoGrow) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    HXPageThumbnailView* thumb = thumbOf(browser.get(), 0, 2);
    ASSERT_TRUE(thumb);
    const GFRect inStrip = thumb->frame();
    struct Case {
        const char* name;
        GFRect page;
    } cases[] = {
        {"no place in the document view", GFRectNull},
        {"a zero page", GFRectZero},
        {"a page of no height", {{0, 0}, {700, 0}}},
        {"a page not finite", {{0, 0}, {std::nan(""), 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->told.clear();
        delegate->pageRect = c.page;
        EXPECT_FALSE(browser->thumbnailWasTapped_atPoint_forLong(thumb, {5, 5}, false));
        // The page's place is asked for only after the top screen has been told of the opening, so
        // a refusal must be followed by a cancel. An open without its cancel would leave the
        // document view waiting.
        EXPECT_EQ(delegate->told, (std::vector<std::string>{"open 0:2", "cancelled 0:2"})) << "told it opens, then that it does not";
        expectBackInTheStrip(browser.get(), thumb, inStrip);
        EXPECT_EQ(browser->shroudedFraction(), 0);
    }
    // A thumbnail of no size tells nothing at all.
    delegate->told.clear();
    // The page now has a good size, so only the thumbnail's own zero frame can stop the grow. That
    // is found before anything is told, which is why no cancel follows here.
    delegate->pageRect = {{0, 0}, {700, 900}};
    Ref<HXPageThumbnailView> empty = HXPageThumbnailView::makeWithFrame_isFirstThumbnail_delegate(GFRectZero, false, browser.get());
    empty->setChapterIndex(0);
    EXPECT_FALSE(browser->thumbnailWasTapped_atPoint_forLong(empty.get(), {0, 0}, false));
    EXPECT_TRUE(delegate->told.empty());
    EXPECT_FALSE(browser->isIgnoringThumbnailTaps());
}

TEST_F(HXChapterBrowserControllerTest, APageThatFailsToLoadWhileItsThumbnailGrowsAlertsAndLeavesNothingWaiting) {
    // The content queue is held from the start, so the chapter cannot finish loading before its
    // file is removed.
    C* cb = openOnContents(true);
    ASSERT_TRUE(cb);
    cb->setChapterIndex(1);
    window->layoutIfNeeded();
    HXDocumentViewController* pages = book->documentViewController();
    // The chapter's content is gone from the package, and nothing of it was loaded.
    book->cancelPreloadOfContentNodes();
    HXNavigationUnit* unit = pages->navigationUnitForChapterIndex(1);
    ASSERT_TRUE(unit && !unit->nodes().empty());
    HXModelContentNode* node = unit->nodes().front().get();
    node->cancelLoading();
    ASSERT_EQ(node->loadState(), HXContentNodeLoadStateNotLoaded);
    std::filesystem::remove(root.path() + "/books/Biology.folians/OPS/genes.xhtml");
    // Resumed only after the file is gone, so the load that the tap asks for is the one that
    // fails.
    pages->hxDocumentRoot()->contentLoadOperationQueue()->setSuspended(false);
    OBAssertionCapture reports;
    driver->tap(centreOf(cb, 1, 1));
    // Loading runs on a queue, so the test waits for the failed state instead of a fixed time. The
    // half second after it lets the grow itself run out.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return node->loadState() == HXContentNodeLoadStateFailed; }));
    OBTestPump::runFor(0.5);
    OBTestPump::drain();
    EXPECT_FALSE(book->pendingPageIndexPath()) << "the page is dropped";
    auto* canvas = dynamic_cast<HXInteractiveCanvasController*>(pages->interactiveCanvasController());
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(canvas->staticLayoutAndRenderOnThread()) << "the canvas leaves static mode";
    EXPECT_TRUE(pages->hxDocumentRoot()->isCorrupt());
    // The grow and the failed load end separately, and both lead to cleanup. One alert, and no
    // report about leaving static layout without having begun it, show that the cleanup ran once.
    EXPECT_EQ(pages->corruptBookAlertCount(), 1);
    EXPECT_FALSE(reports.contains("didn't begin static layout and render")) << "static mode is left once";
    EXPECT_TRUE(cb->thumbnailViewsInTransition().empty());
    EXPECT_FALSE(isIgnoringInteractionEvents());
}

TEST_F(HXChapterBrowserControllerTest, TwoUpATappedPageOpensWithItsPartnerOfTheSpread) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    delegate->twoUp = true;
    // One page of a spread 768 points wide. Every page gets this rectangle, so the right page's
    // place can only come from the width being added to the left one's.
    delegate->pageRect = {{0, 0}, {384, 500}};
    browser = makeBrowser(toc);
    show();
    browser->setChapterIndex(1);
    settle();
    struct Case {
        const char* name;
        uint64_t page, last;
        bool single;
        // The pages expected to grow, the left one first whichever of the two was tapped.
        std::vector<uint64_t> opened;
    } cases[] = {
        {"an even page with the next", 2, OBNotFound, false, {2, 3}},
        {"an odd page with the one before", 3, OBNotFound, false, {2, 3}},
        {"the first page with the second", 0, OBNotFound, false, {0, 1}},
        {"the chapter's last page with the one before, even or not", 4, 4, false, {3, 4}},
        {"a single-page chapter alone", 2, OBNotFound, true, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->lastPage = c.last;
        delegate->singlePageChapter = c.single;
        HXPageThumbnailView* thumb = thumbOf(browser.get(), 1, c.page);
        ASSERT_TRUE(thumb);
        EXPECT_TRUE(browser->thumbnailWasTapped_atPoint_forLong(thumb, {5, 5}, false));
        std::vector<uint64_t> opened;
        for (const Ref<HXPageThumbnailViewInTransition>& record : browser->thumbnailViewsInTransition())
            opened.push_back(record->thumbnailView()->pageIndex());
        EXPECT_EQ(opened, c.opened);
        if (c.opened.size() == 2) {
            const HXPageThumbnailView* right = browser->thumbnailViewsInTransition()[1]->thumbnailView();
            // The right page starts where the left one ends, at 384, and its middle is half a page
            // further, at 576.
            EXPECT_DOUBLE_EQ(right->center().x, 384 + 192) << "the right page grows beside the left one";
        }
        // Each case has to finish before the next begins, since a tap during a grow is refused and
        // the loop would fail for the wrong reason.
        OBTestPump::runFor(0.5);
        OBTestPump::drain();
        EXPECT_TRUE(browser->thumbnailViewsInTransition().empty());
        EXPECT_FALSE(browser->isIgnoringThumbnailTaps());
    }
}

TEST_F(HXChapterBrowserControllerTest, AnEntryChosenOnAChapterPageOpensItsPageAtOnceWithoutTheGrow) {
    C* cb = openOnContents();
    ASSERT_TRUE(cb);
    cb->setChapterIndex(1);
    window->layoutIfNeeded();
    auto* page = dynamic_cast<HXChapterViewController*>(cb->chapterViewController());
    ASSERT_TRUE(page);
    Ref<HXModelLink> link = page->tileModel()->firstModelLink();
    ASSERT_TRUE(link);
    // As the chapter's table tells its chapter page, and the page its browser.
    static_cast<HXChapterViewControllerDelegate*>(cb)->chapterViewController_followLink(page, link.get());
    // Read directly after the call, without running the pump. The link is the chapter's first one,
    // so page 0 of chapter 1 is expected below.
    EXPECT_TRUE(pagesInFront()) << "no time passed: no grow";
    EXPECT_EQ(book->documentViewController()->currentChapter(), 1u);
    EXPECT_EQ(book->documentViewController()->currentRelativePageIndex(), 0u);
    EXPECT_TRUE(cb->thumbnailViewsInTransition().empty());
    EXPECT_FALSE(cb->isIgnoringThumbnailTaps());
}

TEST_F(HXChapterBrowserControllerTest, ALinkOnAChapterPageIsFollowedOnATapOrALongPressOnly) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    browser = makeBrowser(toc);
    show();
    auto* page = dynamic_cast<HXChapterViewController*>(slot(1));
    ASSERT_TRUE(page);
    HXChapterViewControllerDelegate* asked = browser.get();
    EXPECT_EQ(page->delegate(), asked) << "the chapter page asks the browser";
    Ref<RVWPHyperlinkField> field = RVWPHyperlinkField::makeWithContext_url(nullptr, OBURL::URLWithString("genes.xhtml#g1"));
    Ref<TRep> rep = adopt(new TRep());
    struct Case {
        std::string_view kind;
        bool action, highlightedAtOnce;
    } cases[] = {
        {RVWPImmediateSingleTap, true, false},
        {RVWPLongPress, true, true},
        {RVWPImmediatePress, false, false},
        {RVWPImmediateDoubleTap, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind));
        // The rep is shared by all cases, so a highlight left from the one before has to be
        // cleared first.
        rep->highlighted = nullptr;
        Ref<OBObject> action = asked->chapterViewController_actionForHyperlink_inRep_gesture(
            page, field.get(), rep.get(), RVDGesture::makeWithKind(std::string(c.kind)).get());
        ASSERT_EQ(bool(action), c.action);
        // Presses and double taps get no action, which leaves them to other handlers. The steps
        // below need an action to run.
        if (!action) continue;
        EXPECT_EQ(rep->highlighted.get() == field.get(), c.highlightedAtOnce);
        auto* twoPart = dynamic_cast<RVWPTwoPartAction*>(action.get());
        ASSERT_TRUE(twoPart);
        twoPart->performStartAction();
        EXPECT_EQ(rep->highlighted.get(), field.get()) << "highlighted while the action runs";
        delegate->told.clear();
        // Finishing does two things: it clears the highlight and follows the link. The log is
        // emptied just before, so the comparison proves one navigation and nothing else.
        twoPart->performFinishAction();
        EXPECT_FALSE(rep->highlighted);
        EXPECT_EQ(delegate->told, std::vector<std::string>{"navigate genes.xhtml#g1"});
    }
    // A tap on the chapter page toggles the toolbar once.
    const bool hidden = delegate->toolbarHidden;
    driver->tap(onPage());
    settle();
    // Compared with the state before the tap, since a toggle that ran twice would end where it
    // began.
    EXPECT_NE(delegate->toolbarHidden, hidden);
}

TEST_F(HXChapterBrowserControllerTest, APageAskedForOffScreenScrollsTheStripFirstWithTouchesHeldThenGrows) {
    C* cb = openOnContents();
    ASSERT_TRUE(cb);
    cb->setChapterIndex(1);
    window->layoutIfNeeded();
    // The strip at the chapter's end: its third page is off screen.
    cb->scrollToContentOffset({GFRectGetMaxX(cb->chapterInfo(1).frame) - cb->chapterWidth(), 0});
    OBTestPump::drain();
    const std::vector<uint64_t> visible = cb->visibleThumbnailIndexes();
    // Confirms the starting point. If page 2 were still in sight, the grow would begin at once and
    // the scrolling part would not be tested.
    ASSERT_TRUE(std::find(visible.begin(), visible.end(), 2) == visible.end());
    cb->transitionPageToDVC_chapterIndex(2, 1);
    EXPECT_TRUE(cb->transitioningPageToDVC());
    EXPECT_EQ(cb->transitioningThumbnailIndex(), 2u);
    // The request is still only a scroll here, and no thumbnail has been lifted. Touches and taps
    // are blocked already, because a touch could stop the scroll or start another page.
    EXPECT_TRUE(isIgnoringInteractionEvents());
    EXPECT_TRUE(cb->isIgnoringThumbnailTaps());
    // Time is run in two parts, first for the strip to scroll and then for the grow that starts
    // when the scroll ends.
    OBTestPump::runFor(1.0);
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return pagesInFront(); }));
    EXPECT_FALSE(cb->transitioningPageToDVC());
    // The index is reset to none. If it kept the value 2, the end of a later scroll could be taken
    // for this request's end.
    EXPECT_EQ(cb->transitioningThumbnailIndex(), OBNotFound);
    EXPECT_EQ(book->documentViewController()->currentChapter(), 1u);
    EXPECT_EQ(book->documentViewController()->currentRelativePageIndex(), 2u);
    EXPECT_FALSE(isIgnoringInteractionEvents());
    EXPECT_FALSE(cb->isIgnoringThumbnailTaps());
}

TEST_F(HXChapterBrowserControllerTest, APeekOnAThumbnailPreviewsItsPageAndThePopOpensIt) {
    HXTOCModel* toc = openBook();
    ASSERT_TRUE(toc);
    delegate->toc = toc;
    // A peek needs more of the top screen than a tap: the document root, the tiles and the
    // preview. The real book's model supplies the first two.
    delegate->root = Ref<OBObject>(book->documentViewController()->hxDocumentRoot());
    delegate->preview = UXViewController::make();
    delegate->pageRect = {{0, 0}, {768, 900}};
    browser = makeBrowser(toc);
    show();
    auto* context = dynamic_cast<UXPreviewingContext*>(browser->previewingContext());
    ASSERT_TRUE(context) << "the browser's view is registered for peeks";
    HXPageThumbnailView* thumb = thumbOf(browser.get(), 0, 2);
    ASSERT_TRUE(thumb);
    const GFRect inView = thumb->convertRect_toView(thumb->bounds(), browser->view());
    // A point above the strip gives no preview and records no anchor, which the count of one below
    // depends on.
    EXPECT_FALSE(browser->previewingContext_viewControllerForLocation(context, {W() / 2, 200})) << "no thumbnail, no preview";
    Ref<UXViewController> preview =
        browser->previewingContext_viewControllerForLocation(context, {GFRectGetMidX(inView), GFRectGetMidY(inView)});
    ASSERT_EQ(preview, delegate->preview);
    EXPECT_TRUE(GFRectEqualToRect(context->sourceRect(), inView)) << "the preview rises from the thumbnail";
    ASSERT_EQ(delegate->anchors.size(), 1u);
    auto* anchor = dynamic_cast<HXModelPageAnchor*>(delegate->anchors[0].get());
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->relativePageIndex(), 2u);
    // The pop opens the page as a tap does, without animation.
    browser->previewingContext_commitViewController(context, UXViewController::make().get());
    EXPECT_TRUE(delegate->told.empty() || delegate->told.back().rfind("open", 0) != 0) << "another preview opens nothing";
    browser->previewingContext_commitViewController(context, preview.get());
    // The right controller opens page 2 of chapter 0, the page found under the finger when the
    // peek began and not one looked up again.
    EXPECT_EQ(delegate->told.back(), "open 0:2");
    OBTestPump::drain();
    EXPECT_TRUE(browser->thumbnailViewsInTransition().empty()) << "no time passed: the grow ran at once";
    EXPECT_FALSE(browser->isIgnoringThumbnailTaps());
}

TEST_F(HXChapterBrowserControllerTest, RegistersWithTheRuntimeUnderItsNames) {
    // Other code finds the browser by these names at run time, so renaming a member or selector
    // breaks its callers without any compile error. This test makes such a change fail here.
    OBClass* cls = obClassNamed("HXChapterBrowserController");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->superclass(), obClassNamed("HXTOCViewController"));
    for (const char* ivar : {"mWrapperView", "mBackgroundScrollView", "mChapterViewControllers", "mChapterInfo", "mSuspendThumbViewUpdates",
                             "mPreservedThumbnailOffset", "_flags", "hasIntroPage", "contentNodesAskedToLoad", "mThumbnailDockGR",
                             "_maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag", "_thumbnailsHiddenForPinch", "_cachedFrameSize"})
        EXPECT_TRUE(cls->ivarNamed(ivar)) << ivar;
    for (const char* sel : {"setChapterIndex:", "willTransitionFromChapterIndex:", "didTransitionFromCanvas", "scrollToThumbnailAtIndex:",
                            "rectForPageThumbnailAtIndex:chapterIndex:inLayer:", "hidePageThumbnailAtIndex:chapterIndex:scrollIfNecessary:",
                            "frameForChapterViewController:withSize:", "takeChapterIndexFrom:", "p_thumbnailDockDidPan:",
                            "passthroughView:shouldAcceptHitAtPoint:onView:withEvent:", "visibleThumbnailIndexes"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(sel))) << sel;
    EXPECT_TRUE(obProtocolNamed("HXChapterBrowserControllerDelegate"));
    for (const char* sel : {"transitionPageToDVC:chapterIndex:", "thumbnailWasTapped:atPoint:forLong:",
                            "chapterViewController:actionForHyperlink:inRep:gesture:", "chapterViewController:followLink:",
                            "previewingContext:viewControllerForLocation:", "previewingContext:commitViewController:",
                            "freeTransformControllerDidBegin:", "freeTransformControllerDidEnd:passedThreshold:",
                            "shadowPropertiesForFreeTransformController:defaults:", "p_cleanupAfterTransitionFromPageThumbnail:",
                            "thumbnailViewsInTransition", "originalCanvasScrollViewFrame"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(sel))) << sel;
    for (const char* protocol : {"HXWFreeTransformControllerDelegate", "HXChapterViewControllerDelegate", "UXViewControllerPreviewingDelegate"})
        EXPECT_TRUE(cls->conformsTo(obProtocolNamed(protocol))) << protocol;
    // The record of a thumbnail in transition is registered on its own as well: it pairs the view
    // with the frame to which it must return.
    OBClass* record = obClassNamed("HXPageThumbnailViewInTransition");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->superclass(), obClassNamed("OBObject"));
    for (const char* ivar : {"_thumbnailView", "_originalThumbnailFrame"}) EXPECT_TRUE(record->ivarNamed(ivar)) << ivar;
    for (const char* sel : {"thumbnailView", "setThumbnailView:", "originalThumbnailFrame", "setOriginalThumbnailFrame:"})
        EXPECT_TRUE(record->instancesRespondToSelector(obSel(sel))) << sel;
}

}  // namespace
