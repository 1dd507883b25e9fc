// The chrome over a real three-chapter book numbered by a pagination controller of the test: the page
// labels per layout, the jump buttons' texts and the history they cut, the dimmed chrome and the
// bookmark corner.
#include "FLEpubReaderTesting.h"

#include "FLEPubContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

using epubreadertest::TPairedPagination;

// Shows real books but numbers them through a pagination controller the test fills in, so the
// expected page numbers follow from the counts it sets.
class ChromeReaderTest : public epubreadertest::ReaderFixture {
protected:
    Ref<TPairedPagination> pagination = TPairedPagination::make();
    int64_t total = 0;

    void SetUp() override {
        epubreadertest::ReaderFixture::SetUp();
        FLFlowingBookViewController::initialize();
        // The factory captures its own reference and not the fixture. It is installed after
        // initialize(), so nothing set up there can replace it.
        Ref<TPairedPagination> p = pagination;
        FLBookViewController::setPaginationControllerFactory([p](DXBookInfo*) { return Ref<OBObject>(p); });
    }
    void TearDown() override {
        // One test switches printed page names on. Left in the defaults, the setting would change
        // the labels of the tests after it.
        defaults->removeObjectForKey(FLPageBookViewControllerShowPhysicalPagesKey);
        // The factory is static to the class, so the usual one has to be put back for other tests.
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    // The book shown and numbered: its first chapter's pages, then one page for each short chapter.
    void showNumbered(const std::string& name, const epubreadertest::BookShape& shape, GFSize size) {
        // The book must be on screen first, since its first chapter has a page count only once it
        // is laid out. With 10 pages the counts are {10, 1, 1} and the total is 12.
        show(writeBook(name, shape).get(), size);
        pagination->counts = {content()->totalPages(), 1, 1};
        total = content()->totalPages() + 2;
        reader->setPageCount(total);
    }
    void go(int64_t ordinal, int64_t offset) {
        // The chapter may load after the jump returns, so the labels are refreshed only once it
        // has arrived.
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(ordinal, offset).get(), false);
        waitForOrdinal(ordinal);
        reader->updatePageNumber();
    }
    std::pair<std::string, std::string> labels() {
        return {reader->pageCountLabel()->text(), reader->secondaryPageCountLabel()->text()};
    }
    // The form expected with the chrome shown, for instance "3 of 12".
    std::string of(int64_t page) { return std::to_string(page) + " of " + std::to_string(total); }
    // The bar item only wraps the button, so the button is reached through its custom view.
    FLToolbarButton* ahead() { return dynamic_cast<FLToolbarButton*>(reader->jumpAheadBarButtonItem()->customView()); }
    FLToolbarButton* back() { return dynamic_cast<FLToolbarButton*>(reader->jumpBackBarButtonItem()->customView()); }
};

TEST_F(ChromeReaderTest, PageLabelsFollowThePagesShownInEachLayout) {
    struct Case {
        const char* direction;
        bool spread;
        int64_t offset;
        std::pair<int64_t, int64_t> shown;  // left, right; 0 for an empty label
    };
    // Offsets count from 0 and pages from 1, so offset 2 is page 3. The cases cover one page and
    // spreads in both reading directions, including a first page that stands alone.
    const Case cases[] = {
        {"", false, 2, {3, 0}},
        {"", true, 0, {0, 1}},      // the first page stands on the right
        {"", true, 1, {2, 3}},
        {"rtl", true, 0, {1, 0}},   // right to left on the left, a blank page beside it
        {"rtl", true, 2, {3, 2}},   // the later page on the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + (c.spread ? " spread " : " single ") + std::to_string(c.offset));
        // Has to come before the book is shown, as the layout with two pages depends on the device
        // and its orientation.
        if (c.spread) onTabletInLandscape();
        epubreadertest::BookShape shape;
        shape.direction = c.direction;
        // The case's index makes each book's name unique within the loop.
        showNumbered("chrome-labels-" + std::to_string(&c - cases), shape, c.spread ? GFSize{1024, 768} : GFSize{320, 480});
        go(0, c.offset);
        auto text = [&](int64_t page) { return page == 0 ? std::string() : of(page); };
        EXPECT_EQ(labels(), std::pair(text(c.shown.first), text(c.shown.second)));
        // Hidden chrome: the numbers alone, dimmed but still there.
        reader->setControlsVisible_animated_completion(false, false, {});
        // The same pages as above without the total, because the form of the number follows the
        // visibility of the chrome.
        auto bare = [&](int64_t page) { return page == 0 ? std::string() : std::to_string(page); };
        EXPECT_EQ(labels(), std::pair(bare(c.shown.first), bare(c.shown.second)));
        if (VXTheme* theme = reader->theme(); theme && theme->headerTextColorDimmed()) {
            EXPECT_FLOAT_EQ(reader->pageCountLabel()->alpha(), theme->headerTextColorDimmed()->alphaComponent());
        }
        // SetUp and TearDown run once for the whole loop. The reader, the orientation and the
        // device are therefore reset here, or a spread would carry over into the next case.
        window->setRootViewController(nullptr);
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        PSDevice::currentDevice()->setModel(savedDevice);
    }
}

TEST_F(ChromeReaderTest, TheAheadButtonTellsThePagesLeftInTheChapter) {
    showNumbered("chrome-left", {}, {320, 480});
    FLFlowingBookPlistConfiguration* texts = reader->configuration();
    // The offset of the last page, counted from 0. In a chapter of 10 pages it is 9, and last - 4
    // = 5 leaves 4 pages. The cases need a first chapter of at least five pages.
    const int64_t last = content()->totalPages() - 1;
    struct Case {
        int64_t ordinal, offset;
        std::string text;  // empty: hidden
    };
    const Case cases[] = {
        {0, last, texts->lastPageInChapterString()},
        {0, last - 1, texts->singularPagesLeftInChapterWithRemainingPageCount(1)},
        {0, last - 4, texts->pluralPagesLeftInChapterWithRemainingPageCount(4)},
        {1, 0, ""},  // a chapter of one page
    };
    for (const Case& c : cases) {
        go(c.ordinal, c.offset);
        SCOPED_TRACE(c.offset);
        if (c.text.empty()) {
            EXPECT_EQ(ahead()->alpha(), 0);
            continue;
        }
        EXPECT_EQ(ahead()->alpha(), 1);
        // Disabled marks the text as information; enabled, the same button would offer a jump.
        EXPECT_FALSE(ahead()->isEnabled());
        EXPECT_EQ(ahead()->titleForState(UXControlStateDisabled), c.text);
    }
    // While the book is being counted no jump button shows.
    reader->setPageCount(FLFlowingBookViewController::NotFound);
    // The pagination controller's counts go as well, because updatePageNumber takes the total from
    // that controller when it offers one.
    pagination->counts.clear();
    reader->updatePageNumber();
    EXPECT_EQ(back()->alpha(), 0);
    EXPECT_EQ(ahead()->alpha(), 0);
}

TEST_F(ChromeReaderTest, JumpButtonsOfferTheHistorysPagesUntilTheReaderMovesOn) {
    showNumbered("chrome-history", {}, {320, 480});
    // go() only sets the starting place, page 3. The recorded jump after it is the one meant to
    // enter the history, with page 7 as its target.
    go(0, 2);
    reader->recordedJumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 6).get(), false);
    reader->updatePageNumber();
    EXPECT_EQ(back()->alpha(), 1);
    EXPECT_EQ(back()->titleForState(UXControlStateNormal), reader->configuration()->backToPageWithPageTitle("3"));
    // Back there, the ahead button offers the page jumped from.
    reader->jumpBackAnimated(false);
    reader->updatePageNumber();
    // Checked first, because without a forward entry the button would show the pages left and the
    // next checks would fail for a less obvious reason.
    ASSERT_NE(reader->navigationHistory()->nextEntity(), nullptr);
    EXPECT_TRUE(ahead()->isEnabled());
    EXPECT_EQ(ahead()->titleForState(UXControlStateNormal), reader->configuration()->goToPageWithPageTitle("7"));
    // One page on in pages: the forward history is cut and the pages left show instead.
    ASSERT_TRUE(reader->turnPages_animated(1, false));
    // The turn leads from page 3 to page 4. The current entry is still at 3, so the update of the
    // ahead button drops the forward entries. No refresh is called here: the turn itself has to
    // bring it about.
    EXPECT_EQ(reader->navigationHistory()->nextEntity(), nullptr);
    EXPECT_FALSE(ahead()->isEnabled());
}

TEST_F(ChromeReaderTest, APrintedPageNameReachesTheJumpButtonAsWritten) {
    epubreadertest::BookShape shape;
    // The printed name consists of format specifiers. If it were ever used as a format, they would
    // be replaced or read as arguments and the title would differ.
    shape.pageList = "<li><a href=\"ch1.xhtml#p0\">%@%n</a></li>";
    showNumbered("chrome-format", shape, {320, 480});
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    Ref<FLHistoryEntity> entry = FLHistoryEntity::makeWithLocation(FLPageLocation::makeWithOrdinal_andOffset(0, 0));
    entry->setPageTitle("%@%n");
    // Called with an entry made by hand, so the test needs no jump and no history.
    reader->_configureJumpButton_historyEntity(back(), entry.get());
    EXPECT_EQ(back()->titleForState(UXControlStateNormal), reader->configuration()->backToPageWithPageTitle("%@%n"));
    // The comparison above would also pass if both sides spoiled the name in the same way; this
    // one looks for the name itself.
    EXPECT_NE(back()->titleForState(UXControlStateNormal).find("%@%n"), std::string::npos);
}

TEST_F(ChromeReaderTest, TheBookmarkCornerBookmarksOnlyWhileTheChromeHides) {
    showNumbered("chrome-corner", {}, {320, 480});
    // Ten points in from the top and the right edge, which lies within the bookmark corner.
    const GFPoint corner{reader->view()->bounds().size.width - 10, 10};
    ASSERT_TRUE(reader->controlsVisible());
    reader->controlsTapGestureAtPoint_sender(corner, nullptr);
    EXPECT_FALSE(reader->controlsVisible()) << "with the chrome shown the corner only hides it";
    EXPECT_FALSE(reader->isPageBookmarked());
    // From here on the chrome is hidden, so the same tap sets the bookmark and the next one
    // removes it. Neither brings the chrome back.
    reader->controlsTapGestureAtPoint_sender(corner, nullptr);
    EXPECT_TRUE(reader->isPageBookmarked());
    EXPECT_FALSE(reader->controlsVisible());
    reader->controlsTapGestureAtPoint_sender(corner, nullptr);
    EXPECT_FALSE(reader->isPageBookmarked());
    // Elsewhere a tap shows the chrome again.
    reader->controlsTapGestureAtPoint_sender({100, 200}, nullptr);
    EXPECT_TRUE(reader->controlsVisible());
}

TEST_F(ChromeReaderTest, TheHideAfterOpeningDimsTheChromeAsATapDoes) {
    showNumbered("chrome-hide-timer", {}, {320, 480});
    go(0, 2);
    ASSERT_TRUE(reader->controlsVisible());
    // Starting at full alpha makes the dimmed value at the end a real change.
    ASSERT_FLOAT_EQ(reader->pageCountLabel()->alpha(), 1);
    reader->setHidesPageControlsOnOpen(true);
    // The delay is shorter than the 0.2 seconds pumped below, so the hide falls within that time.
    reader->setHidesPageControlsOnOpenDelay(0.1);
    // The end of the opening transition is what starts the delayed hide.
    reader->transitionDidFinish(true);
    OBTestPump::runFor(0.2);
    ASSERT_FALSE(reader->controlsVisible());
    OBTestPump::runFor(1);  // the chrome's animation runs out
    EXPECT_EQ(labels().first, "3") << "the number alone";
    VXTheme* theme = reader->theme();
    ASSERT_TRUE(theme && theme->headerTextColorDimmed());
    EXPECT_FLOAT_EQ(reader->pageCountLabel()->alpha(), theme->headerTextColorDimmed()->alphaComponent()) << "dimmed";
}

// The three ways enter through different code: the reader's toggle, a real touch and the opening
// of a preview. All of them must end in the same dimmed look.
TEST_F(ChromeReaderTest, EveryWayOfHidingTheChromeInPagesDimsIt) {
    struct Case {
        const char* name;
        std::function<void()> hide;
    };
    const Case cases[] = {
        {"the base reader's toggle", [this] { reader->toggleShowPageControls(nullptr); }},
        {"a tap on the page", [this] { UXTouchDriver::driverForWindow(window.get())->tap({160, 240}); }},
        {"a preview opening",
         [this] {
             // The preview is of the second document, so it isn't the chapter already on screen.
             DXBookInfo* book = reader->book();
             Ref<FLDocument> second = book->linearDocuments()[1];
             reader->showPreviewForResource_atLocation(OBValue(book->urlForDocument(second.get())),
                                                         FLPageLocation::makeWithOrdinal_andOffset(second->documentOrdinal(), 0).get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showNumbered(std::string("chrome-dim-") + std::to_string(&c - cases), {}, {320, 480});
        go(0, 2);
        ASSERT_TRUE(reader->controlsVisible());
        c.hide();
        OBTestPump::runFor(1);  // the chrome's animation runs out
        ASSERT_FALSE(reader->controlsVisible());
        VXTheme* theme = reader->theme();
        ASSERT_TRUE(theme && theme->headerTextColorDimmed());
        EXPECT_FLOAT_EQ(reader->pageCountLabel()->alpha(), theme->headerTextColorDimmed()->alphaComponent()) << "dimmed, not gone";
        EXPECT_EQ(labels().first, "3") << "the number alone";
        // The next case shows a new book in the same window, so this reader is taken off first.
        window->setRootViewController(nullptr);
    }
}

TEST_F(ChromeReaderTest, AnAnimatedChangeInPagesFadesSnapshotsOfTheBarsOverThem) {
    showNumbered("chrome-snapshots", {}, {320, 480});
    go(0, 2);
    UXView* header = reader->header();
    UXView* footer = reader->footer();
    ASSERT_TRUE(header && footer && header->superview());
    UXView* bars = header->superview();
    // Counted before the change, so that added snapshots show up as a difference.
    const size_t before = bars->subviews().size();
    // No time is pumped before the list is read, so the snapshots are still in place.
    reader->setControlsVisible_animated_completion(false, true, {});
    // Right above each bar, at its frame.
    std::vector<Ref<UXView>> shown = bars->subviews();
    ASSERT_EQ(shown.size(), before + 2);
    for (UXView* bar : {header, footer}) {
        // Subviews are listed from back to front, so the entry after a bar is the view right above
        // it. The check against the end comes before that entry is read.
        auto at = std::find_if(shown.begin(), shown.end(), [&](const Ref<UXView>& v) { return v.get() == bar; });
        ASSERT_NE(at, shown.end());
        ASSERT_NE(at + 1, shown.end());
        EXPECT_TRUE(GFRectEqualToRect((*(at + 1))->frame(), bar->frame()));
    }
    // One second outlasts the fade, whose completion removes the snapshots.
    OBTestPump::runFor(1);
    EXPECT_EQ(bars->subviews().size(), before) << "gone once faded";
    // Not animated, there is nothing to fade.
    reader->setControlsVisible_animated_completion(true, false, {});
    EXPECT_EQ(bars->subviews().size(), before);
}

// Sends real touches through the window, so the recognizers and the page's own handling of taps
// take part, unlike in the test that calls the tap method directly.
TEST_F(ChromeReaderTest, ATouchInTheCornerBookmarksThePageOnlyWhileTheChromeHides) {
    showNumbered("chrome-corner-touch", {}, {320, 480});
    go(0, 2);
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const GFPoint corner{310, 10};
    touch->tap(corner);
    // Lets the first tap and its fade finish before the second tap arrives.
    OBTestPump::runFor(1);
    EXPECT_FALSE(reader->controlsVisible()) << "with the chrome shown the corner hides it";
    EXPECT_FALSE(reader->isPageBookmarked());
    touch->tap(corner);
    OBTestPump::runFor(1);
    EXPECT_TRUE(reader->isPageBookmarked());
    EXPECT_FALSE(reader->controlsVisible());
    // The corner lies near the edge of the page. The offset stays at 2 because the corner is
    // tested before the page container is offered the tap.
    EXPECT_EQ(content()->pageOffset(), 2) << "the corner turns no page";
}

}  // namespace
