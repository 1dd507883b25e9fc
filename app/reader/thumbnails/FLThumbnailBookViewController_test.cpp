/*
 * Opens a fixture PDF of a chosen page count in a test reader, shows it in a window and checks
 * what a user or the thumbnail cache would meet: page limits, late images, chrome, directory,
 * share sheet and keys. Tests call open first, which builds the book file, the reader and the
 * window and lets queued work finish. They then act on the reader directly or by selector, and
 * read the result back from its views, its page range or the test cache's counters. Because
 * delivery, dismissal and page turns finish later, the order of acting, pumping and checking
 * matters throughout.
 */
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "app/reader/thumbnails/testing/FLThumbnailTestBookViewController.h"
#include "app/reader/thumbnails/testing/FLThumbnailTestPageViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXControl.h"

#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "platform/system/PSDeviceModelScope.h"

#include <algorithm>
#include <mutex>
#include <filesystem>
#include <unistd.h>

namespace {
constexpr int64_t NF = FLThumbnailNotFound;

// A folder of the test's own, removed with it.
struct TFolder {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files. Fixtures within one process share the path, which works because each removes the
    // folder before the next one makes it.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("thumbnail-book-" + std::to_string(getpid()));
    TFolder() { std::filesystem::create_directories(root); }
    ~TFolder() { std::filesystem::remove_all(root); }
    std::string path() const { return root.string(); }
};
// The hosting container's part for the toolbars: a buy item, and whether its store opens books by URL.
class TBuyHost : public OBObject, public DXAssetViewControllerDelegate {
public:
    // One item is kept for the host's whole life and handed out on each request, so a test can
    // find it in the toolbar by pointer and read the hidden state of its custom view.
    Ref<UXBarButtonItem> buy = UXBarButtonItem::makeWithCustomView(UXView::make({{0, 0}, {60, 30}}));
    bool opensByURL = false;
    // Not part of the delegate interface as the missing override shows: it is reached by name
    // through the runtime, so the class has to be registered with this method exposed before a
    // reader asks.
    bool openAssetUrlEnabled() { return opensByURL; }
    void assetViewController_willOpen(OBObject*, bool) override {}
    void assetViewController_willClose(OBObject*, bool) override {}
    bool assetViewController_requestOpenURL(OBObject*, OBURL*) override { return false; }
    bool assetViewController_requestClose(OBObject*, bool) override { return false; }
    bool assetViewController_requestClose_withErrorBlock(OBObject*, bool, std::function<void(Ref<OBError>)>) override { return false; }
    bool assetViewController_requestJumpToStore(OBObject*, bool) override { return false; }
    bool assetViewControllerRequestToBuy(OBObject*) override { return false; }
    void assetViewController_handleFamilyChangeError(OBObject*, OBError*) override {}
    void assetViewControllerSignificantReadingLocationChange(OBObject*) override {}
    Ref<OBObject> assetViewControllerMinifiedBarButtonItem(OBObject*) override { return nullptr; }
    Ref<OBObject> assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(OBObject*, bool, bool, const std::string&) override {
        return buy;
    }
    Ref<OBObject> assetViewController_buyButtonFromBarButtonItem(OBObject*, OBObject*) override { return nullptr; }
    Ref<OBObject> assetViewControllerProductProfile(OBObject*) override { return nullptr; }
};
}  // namespace

// Members are destroyed in reverse order, so the folder holding the PDF outlives the window and
// the reader that use it, and the database outlives the book taken from it.
class FLThumbnailBookViewControllerTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    TFolder folder;
    Ref<UXWindow> window;
    Ref<FLThumbnailTestBookViewController> reader;

    // The default size gives a compact width; a test that needs the regular width passes a larger
    // size and sets the device model before calling this. Anything the reader should see from the
    // start, such as the sample flag, is also set before the call.
    void open(int64_t pages, GFSize size = {375, 667}) {
        const std::string path = folder.path() + "/book-" + std::to_string(pages) + ".pdf";
        ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("pages-" + std::to_string(pages), path));
        reader = FLThumbnailTestBookViewController::makeWithBook_pdfPath(book.get(), path);
        ASSERT_NE(reader, nullptr);
        window = makeVisibleWindow(size);
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
        // Lets the work queued by loading the views finish, so that later checks see only what the
        // test itself causes.
        OBTestPump::drain();
    }
    void TearDown() override {
        // The window lets go of the reader before the fixture does, so the reader is gone by the
        // time the toolkit's own teardown runs.
        if (window) window->setRootViewController(nullptr);
        reader = nullptr;
        UXToolkitTest::TearDown();
    }
    // The range starts at a one-based page; with several pages showing this is the first of them.
    // The cast gives a signed number that compares directly with the expected pages.
    int64_t currentPage() { return int64_t(reader->currentPages().location); }
};

TEST_F(FLThumbnailBookViewControllerTest, TheCurrentPageStaysWithinTheBookAndOutsidePagesAreClamped) {
    open(12);
    EXPECT_EQ(reader->pageCount(), 12);
    FLPageNavigationViewController* nav = reader->pageNavigationViewController();
    struct Case { int64_t offset, page; };
    // Offsets count from zero and pages from one, so offset 4 is page 5 and offset 11 the last
    // page. Offset 40 is past the end and is held at 12, and the not-found value falls back to
    // page 1 instead of leaving the reader without a page.
    for (const Case& c : {Case{0, 1}, Case{4, 5}, Case{11, 12}, Case{40, 12}, Case{NF, 1}}) {
        nav->setPageOffset(c.offset);
        EXPECT_EQ(currentPage(), c.page) << c.offset;
    }
    reader->turnToPageNumber_animated(6, false);
    EXPECT_EQ(currentPage(), 6);
    // A location beyond the book goes to its last page, one it does not know to page 1.
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(999).get(), false);
    EXPECT_EQ(currentPage(), 12);
    reader->jumpToLocation_animated(nullptr, false);
    EXPECT_EQ(currentPage(), 1);
    // An ordinal before the book is still a location and is clamped to page 1, whereas a null
    // location has no page to clamp and has to come back as not found.
    EXPECT_EQ(reader->directoryContent_pageNumberForLocation(nullptr, FLLocation::makeWithOrdinal(-3).get()), 1);
    EXPECT_EQ(reader->pageNumberForLocation(nullptr), NF) << "no page stays no page";
    // The jump to no location left the reader on page 1, and this portrait window shows a single
    // page, so the very next ordinal already counts as out of sight.
    EXPECT_TRUE(reader->isLocationVisible(FLLocation::makeWithOrdinal(1).get()));
    EXPECT_FALSE(reader->isLocationVisible(FLLocation::makeWithOrdinal(2).get()));
}

TEST_F(FLThumbnailBookViewControllerTest, TheStripShowsThePagesInOrderAndALateImageReachesOnlyALiveView) {
    open(12);
    reader->setControlsVisible(true);
    // The track has no cells to ask for images until it has been laid out, so the segment count
    // and the pending requests below depend on this call.
    window->layoutIfNeeded();
    FLThumbnailScrubber* strip = reader->scrubber();
    ASSERT_GT(strip->track()->segmentCount(), 0);
    EXPECT_EQ(strip->pageCount(), 12);
    // Has to be read before the pump runs: draining delivers the answers, and a later look could
    // find nothing pending.
    EXPECT_GT(reader->thumbnailCache()->pendingCount(), 0u) << "the strip asked for its cells";
    OBTestPump::drain();
    EXPECT_GT(reader->thumbnailCache()->deliveryCount(), 0u);
    EXPECT_NE(strip->track()->cellAtIndex(0)->image(), nullptr) << "page 1 came back to its cell";

    // Deliveries for a view that has gone, or for a grid not this reader's, change nothing.
    FLThumbnailTestCache* cache = reader->thumbnailCache();
    // The deliveries to the strip are already in this count, so the check after the next answers
    // compares against it and not against zero.
    const size_t delivered = cache->deliveryCount();
    {
        // The inner scope drops the only strong reference to the view while its request is still
        // waiting. Moving the view out of the block would keep the context alive and the image
        // would be delivered.
        Ref<FLPageThumbnailView> gone = FLPageThumbnailView::make();
        EXPECT_EQ(cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
                      7, book.get(), {33, 44}, reader.get(), gone.get(), 0, 0),
                  nullptr);
    }
    cache->answerPending();
    EXPECT_EQ(cache->deliveryCount(), delivered) << "the context went before the answer";
    // This grid was never made by the reader, so the callback has to turn it away. Its view is not
    // loaded yet, and any attempt to place an image in it would show as a loaded view.
    Ref<FLPageThumbnailDirectory> stranger = FLPageThumbnailDirectory::make();
    reader->renderingCacheCallbackImage_context_pageNumber(cache->renderPage(1, {10, 10}).get(), stranger.get(), 1);
    EXPECT_FALSE(stranger->isViewLoaded()) << "a grid of another reader is not touched";
}

TEST_F(FLThumbnailBookViewControllerTest, TheEndOfSamplePageHasNoStripThumbnailButTheGridAsks) {
    // Set before opening, so that the reader takes the book as a sample and its last page, 12, is
    // the end-of-sample page.
    book->setSampleContent(true);
    open(12);
    ASSERT_EQ(reader->upsellPageNumber(), 12);
    FLThumbnailTestCache* cache = reader->thumbnailCache();
    // Opening the book may have queued requests of its own; withdrawing them makes the pending
    // counts below start from zero.
    cache->cancelRenderingCacheOperationsForTarget(reader.get());
    EXPECT_EQ(reader->thumbnailScrubber_thumbnailForPage_size_context(reader->scrubber(), 12, {20, 20}, reader->scrubber()), nullptr);
    EXPECT_EQ(cache->pendingCount(), 0u);
    // The same page the strip just refused is accepted for the grid, so the pending count goes
    // from 0 to 1. The not-found page that follows must leave it at 1.
    reader->thumbnailDirectory_thumbnailForPage_size_context(reader->pageDirectory(), 12, {20, 20}, reader->pageDirectory());
    EXPECT_EQ(cache->pendingCount(), 1u);
    reader->thumbnailDirectory_thumbnailForPage_size_context(reader->pageDirectory(), NF, {20, 20}, reader->pageDirectory());
    EXPECT_EQ(cache->pendingCount(), 1u) << "no page, no request";
    book->setSampleContent(false);
}

TEST_F(FLThumbnailBookViewControllerTest, ATapOverAHighlightClearsItAndKeepsTheControlsHidden) {
    open(12);
    reader->setControlsVisible(false);
    // The reader makes a page's controller on first need and then keeps it, so the flag set here
    // is on the same object that toggling the controls asks about highlights.
    auto* page = dynamic_cast<FLThumbnailTestPageViewController*>(reader->contentViewControllerForPageNumber(1));
    ASSERT_NE(page, nullptr);
    page->setHighlighted(true);
    reader->toggleControls(nullptr);
    EXPECT_FALSE(reader->controlsVisible()) << "the first tap only clears";
    // Cleared by hand so that the second tap surely meets a page without a highlight, whatever the
    // first tap did to the test page's flag.
    page->setHighlighted(false);
    reader->toggleControls(nullptr);
    EXPECT_TRUE(reader->controlsVisible());
    EXPECT_EQ(reader->topToolbar()->alpha(), 1);
    reader->toggleControls(nullptr);
    EXPECT_FALSE(reader->controlsVisible());
}

TEST_F(FLThumbnailBookViewControllerTest, APinchClosesOnlyWhenFingersCloseOverAFittedPageOrTheDirectory) {
    open(12);
    Ref<UXPinchGestureRecognizer> pinch = UXPinchGestureRecognizer::make();
    pinch->setScale(1.5);
    EXPECT_FALSE(reader->pinchToCloseGestureRecognizerShouldBegin(pinch.get())) << "fingers spreading";
    pinch->setScale(0.8);
    // The expected value is read from the navigation controller, since a closing pinch over a page
    // may begin only if that page is zoomed out. Over the directory, in section 1, the page's zoom
    // no longer counts.
    EXPECT_EQ(reader->pinchToCloseGestureRecognizerShouldBegin(pinch.get()), reader->pageNavigationViewController()->isZoomedOut());
    reader->setSection_animated(1, false);
    EXPECT_TRUE(reader->pinchToCloseGestureRecognizerShouldBegin(pinch.get())) << "over the directory";
    // A true answer makes the other recognizer wait until the closing pinch has failed. That is
    // wanted for another pinch, which would otherwise compete for the same fingers, and not when
    // there is no other recognizer.
    EXPECT_TRUE(reader->pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(nullptr, pinch.get()));
    EXPECT_FALSE(reader->pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(nullptr, nullptr));
}

TEST_F(FLThumbnailBookViewControllerTest, TheDirectoryOpensOnTheGridAndAChapterWithoutAPageOnlyClosesIt) {
    open(12);
    reader->turnToPageNumber_animated(5, false);
    // The controls are shown first so that the page number starts at full alpha; the 0 read later
    // then comes from opening the directory and not from hidden controls.
    reader->setControlsVisible(true);
    ASSERT_EQ(reader->pageNumberHUD()->alpha(), 1);
    reader->setSection_animated(1, false);
    EXPECT_EQ(reader->section(), 1);
    EXPECT_EQ(reader->directoryType(), FLThumbnailBookViewController::DirectoryPages);
    EXPECT_EQ(reader->directoryController()->view()->superview(), reader->view());
    EXPECT_EQ(reader->pageNumberHUD()->alpha(), 0) << "no page number over a directory";
    EXPECT_EQ(reader->pageDirectory()->pageCount(), 12);
    // A null chapter names no page, so choosing it leaves the directory and page 5 stays current
    // instead of falling back to page 1.
    reader->tocViewController_didSelectChapter(nullptr, nullptr);
    EXPECT_EQ(reader->section(), 0);
    EXPECT_EQ(currentPage(), 5);
    // The contents are not a grid: the views swap at once.
    reader->setDirectoryType(FLThumbnailBookViewController::DirectoryContents);
    // Asks for animation, yet the superviews are checked without pumping. The zoom needs a page
    // grid with a thumbnail to zoom into; for the contents the swap must be complete when this
    // call returns.
    reader->setSection_animated(1, true);
    EXPECT_EQ(reader->directoryController()->view()->superview(), reader->view());
    EXPECT_EQ(reader->pageNavigationViewController()->view()->superview(), nullptr);
}

TEST_F(FLThumbnailBookViewControllerTest, ThePageNumberHUDShowsLabelsCutShortElseTheNumbers) {
    open(12);
    reader->setControlsVisible(true);
    std::vector<std::string> labels(12);
    // The list counts from zero, so index 1 labels page 2. Page 1 and page 7 are left with empty
    // labels on purpose.
    labels[1] = "ii";
    labels[2] = "iii";
    labels[4] = std::string(100, 'x');
    reader->setPageLabels(labels);
    struct Case { int64_t page, visible; std::string text; };
    // Pages 2 and 3 together give a range of both labels. Pages 1 and 2 give only "ii", because
    // page 1 has no label, and page 7 alone falls back to its number and the count. Page 5 has a
    // label of 100 characters, of which 64 remain.
    for (const Case& c : {Case{2, 2, "ii–iii"}, Case{2, 1, "ii"}, Case{1, 2, "ii"}, Case{7, 1, "7 of 12"},
                          Case{5, 1, std::string(64, 'x')}}) {
        reader->setPageNumberHudTextLabelForValidatedPageNumber_visiblePageCount_validatedPageCount(c.page, c.visible, 12);
        EXPECT_EQ(reader->pageNumberHUD()->textLabel()->text(), c.text) << c.page;
    }
}

TEST_F(FLThumbnailBookViewControllerTest, TheTopToolbarFollowsTheWidthClassAndTheSwitchLosesTheContents) {
    open(12);
    reader->setControlsVisible(true);
    reader->_updateTopToolbar(false);
    // Reads the toolbar's items afresh on each call and compares by pointer, so the same helper
    // holds good after the toolbar has been rebuilt with other items.
    auto shows = [&](UXBarButtonItem* item) {
        const auto& items = reader->topToolbar()->items();
        return std::any_of(items.begin(), items.end(), [&](const Ref<UXBarButtonItem>& i) { return i.get() == item; });
    };
    // Compact width without a buy item: library and contents, then brightness, search and bookmark.
    EXPECT_TRUE(shows(reader->libraryBarButtonItem()));
    EXPECT_TRUE(shows(reader->tocBarButtonItem()));
    EXPECT_TRUE(shows(reader->brightnessBarButtonItem()));
    EXPECT_TRUE(shows(reader->searchBarButtonItem()));
    EXPECT_TRUE(shows(reader->bookmarkBarButtonItem()));
    EXPECT_FALSE(shows(reader->resumeBarButtonItem()));
    // Must precede opening the directory, whose switch is then built without a contents segment.
    book->setValue_forKey(true, "suppressTOC");
    reader->setSection_animated(1, false);
    EXPECT_TRUE(shows(reader->resumeBarButtonItem())) << "over the directory: library, resume and the switch";
    EXPECT_FALSE(shows(reader->searchBarButtonItem()));
    FLSegmentedControl* control = reader->directorySwitch();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(reader->directorySwitchBarButtonItem()->width(), 81);
    // With the contents gone the second segment stands for the bookmarks, so index 1 has to give
    // directory type 3 and not 2. A plain index plus one would choose the contents.
    control->setSelectedSegmentIndex(1);
    reader->directorySwitchPressed(control);
    EXPECT_EQ(reader->directoryType(), FLThumbnailBookViewController::DirectoryBookmarks);
}

TEST_F(FLThumbnailBookViewControllerTest, ABuyItemTakesTheBookmarkPlaceAndHidesOnTheEndOfSamplePage) {
    static std::once_flag once;
    // The registry is shared by the whole process, so the class is defined once even if the test
    // is repeated.
    std::call_once(once, [] {
        OBRegistry::shared().def<TBuyHost, OBObject>("TThumbnailBuyHost").exposed("openAssetUrlEnabled", &TBuyHost::openAssetUrlEnabled);
    });
    PSDeviceModel tablet = PSDevice::currentDevice()->model();
    tablet.idiom = PSDeviceIdiomPad;
    // The tablet model has to be in force before the reader is opened, so that its window and
    // toolbars are built for the regular width. The scope object must stay alive while they are
    // checked.
    PSDeviceModelScope device(tablet);
    Ref<TBuyHost> host = make<TBuyHost>();
    book->setSampleContent(true);
    open(12, {768, 1024});
    reader->setAssetViewControllerDelegate(host.get());
    reader->setControlsVisible(true);
    auto shows = [&](UXBarButtonItem* item) {
        const auto& items = reader->topToolbar()->items();
        return std::any_of(items.begin(), items.end(), [&](const Ref<UXBarButtonItem>& i) { return i.get() == item; });
    };
    reader->_updateTopToolbar(false);
    EXPECT_FALSE(shows(host->buy.get())) << "a store that does not open books by URL shows no buy item";
    EXPECT_TRUE(shows(reader->searchBarButtonItem())) << "regular width keeps search";
    EXPECT_FALSE(shows(reader->bookmarkBarButtonItem())) << "the buy item takes the bookmark's place";
    host->opensByURL = true;
    // Changing the host's flag tells the reader nothing, so the toolbar is rebuilt by hand to ask
    // again.
    reader->_updateTopToolbar(false);
    EXPECT_TRUE(shows(host->buy.get()));
    // On the end-of-sample page the buy item hides and the bookmark button is off.
    reader->setLocation(FLLocation::makeWithOrdinal(reader->upsellOrdinal()).get());
    reader->_updateBuyButton();
    reader->updateBookmarkButton(false);
    EXPECT_TRUE(host->buy->customView()->isHidden());
    EXPECT_FALSE(reader->searchButton() == nullptr);
    auto* bookmark = dynamic_cast<UXControl*>(reader->bookmarkBarButtonItem()->customView());
    ASSERT_NE(bookmark, nullptr);
    EXPECT_FALSE(bookmark->isEnabled());
    book->setSampleContent(false);
}

// Resuming, or an overlay from a view, first dismisses a share sheet still up.
TEST_F(FLThumbnailBookViewControllerTest, ResumeAndAnOverlayFromAViewDismissTheRunningShareSheet) {
    open(10);
    FLActionController* actions = reader->actionController();
    ASSERT_NE(actions, nullptr);
    actions->showActions(nullptr);
    OBTestPump::drain();
    ASSERT_NE(actions->runningSheet(), nullptr) << "no share sheet to dismiss";
    // Sent by selector because the implementation is protected. The cast gives the null sender the
    // object pointer type the method takes; a bare nullptr would be deduced as another type.
    obSend<void>(reader.get(), OB_SEL("resume:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(actions->runningSheet(), nullptr);
    // The action controller forgets its sheet at once, but the dismissal itself ends later.
    // Waiting for it here keeps the next sheet from being presented over one that is still
    // leaving.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !reader->presentedViewController(); })) << "the sheet stays";

    actions->showActions(nullptr);
    OBTestPump::drain();
    ASSERT_NE(actions->runningSheet(), nullptr);
    Ref<UXView> anchor = UXView::make({{10, 10}, {40, 30}});
    // The overlay is shown from this view, so the view is put into the reader's hierarchy first.
    reader->view()->addSubview(anchor.get());
    Ref<UXViewController> shown = UXViewController::make();
    obSend<void>(reader.get(), OB_SEL("showOverlayViewController:fromView:popoverOnPhone:passthroughViews:"), shown.get(),
                 anchor.get(), true, std::vector<Ref<UXView>>{});
    OBTestPump::drain();
    EXPECT_EQ(actions->runningSheet(), nullptr);
    // The sheet goes first; the overlay comes up from the view once it has gone.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown->presentingViewController() != nullptr; }));
    EXPECT_TRUE(reader->isShowingOverlay());
}

// The keyboard turns pages as the arrows and space point, within the book, and offers bookmark and search
// only while their buttons may be used.
TEST_F(FLThumbnailBookViewControllerTest, KeysTurnThePagesAsTheyPointAndOfferWhatTheButtonsAllow) {
    open(4);
    reader->turnToPageNumber_animated(1, false);
    // Key presses go to the first responder, so without this the reader's commands would not be
    // reached.
    ASSERT_TRUE(reader->becomeFirstResponder());
    Ref<UXKeyboardDriver> keyboard = UXKeyboardDriver::driverForWindow(window.get(), true);
    auto press = [&](std::string_view key, uint64_t modifiers = 0) {
        const bool handled = keyboard->pressKey_modifierFlags(key, modifiers);
        OBTestPump::runFor(1);  // the turn's animation
        return handled;
    };
    struct Step { std::string_view key; int64_t page; };
    // At either end the key still counts as handled while the page stays: left on page 1 remains
    // at 1, and space on page 4 remains at 4. In between, right and space each go on by one, and
    // the last left goes back to 3.
    for (const Step& s : {Step{UXKeyInputLeftArrow, 1}, Step{UXKeyInputRightArrow, 2}, Step{" ", 3}, Step{UXKeyInputRightArrow, 4},
                          Step{" ", 4}, Step{UXKeyInputLeftArrow, 3}}) {
        EXPECT_TRUE(press(s.key)) << s.key;
        EXPECT_EQ(currentPage(), s.page) << s.key;
    }
    // Right to left the left arrow goes on.
    reader->setRightToLeft(true);
    // Starts from page 3, where the steps above ended, so left goes on to 4 and right comes back
    // to 3.
    EXPECT_TRUE(press(UXKeyInputLeftArrow));
    EXPECT_EQ(currentPage(), 4);
    EXPECT_TRUE(press(UXKeyInputRightArrow));
    EXPECT_EQ(currentPage(), 3);
    reader->setRightToLeft(false);

    // The commands are fetched again on each call because they depend on which buttons are enabled
    // at that moment. The first Command key with the given input decides, and its action must
    // match too.
    auto offers = [&](std::string_view input, const char* action) {
        for (const Ref<UXKeyCommand>& c : reader->keyCommands())
            if (c->input() == input && c->modifierFlags() == UXKeyModifierCommand) return c->action() == obSel(action);
        return false;
    };
    reader->_updateTopToolbar(false);
    reader->searchButton()->setEnabled(false);
    EXPECT_FALSE(offers("f", "searchKeyCommand:"));
    reader->searchButton()->setEnabled(true);
    EXPECT_TRUE(offers("f", "searchKeyCommand:"));
    reader->bookmarkBarButtonItem();
    auto* bookmark = dynamic_cast<UXControl*>(reader->bookmarkBarButtonItem()->customView());
    ASSERT_TRUE(bookmark);
    // Whether the bookmark button is on depends on the reader's state, so the offer is compared
    // with the button and not with a fixed answer. It is then switched off to prove that the key
    // goes unhandled.
    EXPECT_EQ(offers("b", "bookmarkKeyCommand:"), bookmark->isEnabled());
    bookmark->setEnabled(false);
    EXPECT_FALSE(press("b", UXKeyModifierCommand)) << "no bookmark key while the button is off";
    const auto titles = [&] {
        std::vector<std::string> out;
        for (const Ref<UXKeyCommand>& c : reader->keyCommands()) out.push_back(c->discoverabilityTitle());
        return out;
    }();
    // The order counts here. The bookmark command is missing because its button was just disabled,
    // while search remains because its button was left enabled above.
    EXPECT_EQ(titles, (std::vector<std::string>{"Next Page", "", "Previous Page", "Search"}));
}
