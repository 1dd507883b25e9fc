/*
 * The fixture builds a two-chapter book, one tile per chapter and a window whose root controller
 * is the recording browser. No chapter page exists until a test calls show(), which creates one,
 * hands it a tile and puts it into the browser. From then on the page asks the browser for frames,
 * the document root and previews, and the browser keeps the links it is given so that a test can
 * check them afterwards. dropChapter() undoes show(), and TearDown() calls it while the browser
 * and window still exist.
 */
#pragma once
// Test support: a chapter page shown in a stand-in chapter browser (the
// delegate, its answers recorded) in a visible window, over the document view's
// test book, whose chapters get tiles with a browser page, a picture and
// landscape entries.

#include "app/textbook/bookview/chapterbrowser/HXChapterViewController.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterViewControllerDelegate.h"
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace hxchapterviewtest {

// The chapter browser as a chapter page sees it.
class TBrowser : public UXViewController, public HXChapterViewControllerDelegate {
public:
    static Ref<TBrowser> make() { return makeController<TBrowser>(); }

    // The link is recorded before the answer, so a test can check which link was asked for even
    // while preview is null, which it is until a test sets it.
    Ref<UXViewController> chapterViewController_previewViewControllerForModelLink(HXChapterViewController*,
                                                                               HXModelLink* link) override {
        previewLinks.emplace_back(link);
        return preview;
    }
    HXDocumentRoot* documentRootForChapterViewController(HXChapterViewController*) override { return root.get(); }
    void chapterViewController_displayPageForModelLink(HXChapterViewController*, HXModelLink* link) override {
        displayed.emplace_back(link);
    }
    uint64_t supportedInterfaceOrientationsForChapterViewController(HXChapterViewController*) override { return 30; }
    // The same pageArea sizes the window in SetUp(), so the page's frame fills the window unless a
    // test changes pageArea later.
    GFRect frameForChapterViewController(HXChapterViewController*) override { return {{0, 0}, pageArea}; }
    // Echoes the proposed size at the origin and ignores pageArea, so a page asking about a new
    // size gets exactly that size back.
    GFRect frameForChapterViewController_withSize(HXChapterViewController*, GFSize size) override { return {{0, 0}, size}; }
    bool paginatedTOCShowsStatusBar() override { return showsStatusBar; }
    void chapterViewControllerWasTapped(HXChapterViewController*) override { ++taps; }
    Ref<UXColor> pageAreaBackgroundColor() override { return UXColor::grayColor(); }
    Ref<OBObject> chapterViewController_actionForHyperlink_inRep_gesture(HXChapterViewController*, OBObject*, OBObject*,
                                                                        OBObject*) override {
        return nullptr;
    }
    // The animation switch is read during the call because it may have changed again by the time
    // the test looks. Entry i of followedAnimated belongs to entry i of followed.
    void chapterViewController_followLink(HXChapterViewController*, HXModelLink* link) override {
        followed.emplace_back(link);
        followedAnimated.push_back(UXView::areAnimationsEnabled());
    }
    UXViewController* presentingViewControllerForChapterViewController(HXChapterViewController*) override { return this; }

    // Owns a reference to the root that documentRootForChapterViewController() hands out as a raw
    // pointer. SetUp() fills it from the book; before that the answer is null.
    Ref<HXDocumentRoot> root;
    GFSize pageArea{1024, 768};
    bool showsStatusBar = false;
    int taps = 0;
    Ref<UXViewController> preview;
    std::vector<Ref<HXModelLink>> previewLinks, displayed, followed;
    std::vector<bool> followedAnimated;

protected:
    // The constructor is protected, so the friendship is what lets UXViewController's own code
    // construct the browser on behalf of make().
    friend class UXViewController;
    TBrowser() = default;
};

inline void registerBrowser() {
    // A function-local static runs its initializer once per process, so the class is defined a
    // single time although SetUp() comes here for every test.
    static bool once = [] {
        OBRegistry::shared().def<TBrowser, UXViewController>("THXChapterViewBrowser").adopts("HXChapterViewControllerDelegate");
        return true;
    }();
    (void)once;
}

class ChapterViewTest : public UXToolkitTest {
protected:
    // The order matters: the class is registered before a browser is made, and the book exists
    // before makeTile(), which reads its nodes, TOC model and context. tiles[c] belongs to
    // book->chapters[c].
    void SetUp() override {
        registerBrowser();
        browser = TBrowser::make();
        hxdocumentviewtest::BookSpec spec;
        spec.flow = false;
        spec.chapters = {{2}, {1}};
        spec.pageSize = hxdocumentviewtest::kPageSize;
        book = std::make_unique<hxdocumentviewtest::Book>(spec);
        browser->root = book->root;
        for (size_t c = 0; c < book->chapters.size(); ++c) tiles.push_back(makeTile(c));
        window = makeVisibleWindow(browser->pageArea);
        window->setRootViewController(browser.get());
        window->layoutIfNeeded();
    }
    void TearDown() override {
        dropChapter();
        UXToolkitTest::TearDown();
    }
    // The chapter page torn down and taken out of the browser.
    void dropChapter() {
        // Returning early lets a test drop the page itself and TearDown() call this again.
        if (!chapter) return;
        chapter->teardown();
        // viewIfLoaded() avoids loading a view merely to remove it.
        if (UXView* v = chapter->viewIfLoaded()) v->removeFromSuperview();
        chapter->removeFromParentViewController();
        chapter = nullptr;
    }

    // Chapter c's tile: its first node as the browser page, a picture taller than the page's shape, two entries.
    Ref<HXTOCTileModel> makeTile(size_t c) {
        // For c = 0 the title is "Chapter 1" and the entries are "1.1" and "1.2", with page
        // indexes 0 and 1, displayed numbers 1 and 2, and links to "n0.xhtml#s1" and
        // "n0.xhtml#s2". Page indexes count from zero, displayed numbers from one.
        Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(book->root->tocModel().get());
        tile->setBrowserPageNode(book->chapters[c].front());
        tile->setFrontTitleText("Chapter " + std::to_string(c + 1));
        tile->setTocThumb(picture(OBTestPNG::twoHalves(100, 400, 0xFF0000, 0x0000FF)));
        std::vector<Ref<HXTOCTileModelEntry>> entries;
        for (int e = 0; e < 2; ++e) {
            Ref<HXTOCTileModelEntry> entry = HXTOCTileModelEntry::make();
            entry->setTitle("Section " + std::to_string(e + 1));
            entry->setSectionIdentifier(std::to_string(c + 1) + "." + std::to_string(e + 1));
            entry->setPageIndex(uint64_t(e));
            entry->setDisplayPageNumberValue(e + 1);
            entry->setModelLink(HXModelLink::makeWithTarget_context(
                "n" + std::to_string(c) + ".xhtml#s" + std::to_string(e + 1), book->root->context()));
            entries.push_back(entry);
        }
        tile->setLandscapeEntries(entries);
        return tile;
    }
    Ref<RVPData> picture(OBData data) {
        return RVPData::makeWithData_filename_context(std::move(data), "toc.png", book->root->context());
    }

    // The chapter page in the browser, given the tile before its view loads (as the browser does).
    void show(HXTOCTileModel* tile, uint64_t index = 0) {
        // A null tile gives a page without a chapter, its index OBNotFound whatever index was
        // passed. Call dropChapter() before showing a second page, since assigning chapter does
        // not take the earlier page's view out of the browser.
        chapter = HXChapterViewController::makeWithDelegate_pageControlHeight_presentationType(browser.get(), 48,
                                                                                             book->paginated.get());
        chapter->setTileModel(tile);
        chapter->setChapterIndex(tile ? index : OBNotFound);
        browser->addChildViewController(chapter.get());
        browser->view()->addSubview(chapter->view());
        chapter->didMoveToParentViewController(browser.get());
        window->layoutIfNeeded();
    }
    HXInteractiveCanvasController* icc() const { return chapter->interactiveCanvasController(); }
    UXImageView* fallback() const { return chapter->fallbackImageView(); }
    // False both when there is no fallback image view and when it exists but is hidden.
    bool fallbackShows() const { return fallback() && !fallback()->isHidden(); }

    // Being the first member, the tablet setting is in force before SetUp() runs and is destroyed
    // after the book, browser, window and chapter below it.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    std::unique_ptr<hxdocumentviewtest::Book> book;
    Ref<TBrowser> browser;
    Ref<UXWindow> window;
    std::vector<Ref<HXTOCTileModel>> tiles;
    Ref<HXChapterViewController> chapter;
};

}  // namespace hxchapterviewtest
