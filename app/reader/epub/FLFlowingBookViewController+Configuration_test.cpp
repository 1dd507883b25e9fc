/*
 * Opens small generated books in a reader and checks what the layout, scrubber, bookmark,
 * highlight and fade code leaves on the views. The fixture swaps in a pagination object whose
 * count and titles are plain fields, so that a test can state the exact callout text to expect.
 * The swap is made through a static factory and the user defaults, both put right again after each
 * test. Fades and jumps need time, so these tests pump the run loop before they look at the
 * result. The last two tests check colours, the final one by comparing drawn pixels.
 */
#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"
#include "platform/draw/GFContext.h"
#include "platform/system/PSDevice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A pagination that knows its count, chapter titles and printed page names; it counts turns asked.
class TScrubPagination : public OBObject {
public:
    // Changed by calloutAt for each case, so one book can stand for any length.
    int64_t total = 10;
    std::string chapterTitle = "Chapter %@%n";
    // Keyed by page number. A page without an entry answers with an empty list, because the lookup
    // creates one.
    std::map<int64_t, std::vector<std::string>> printed;
    int64_t pageTotal() { return total; }
    // Short of 1 on purpose of the hiding rule: a scrubber with no page is hidden only at progress
    // 1.
    double progress() { return 0.5; }
    // Each document starts ten pages after the one before.
    int64_t pageNumberForDocumentOrdinal(int64_t ordinal) { return ordinal * 10 + 1; }
    // Fits the starting pages above: ordinal 0 covers 1 to 10 and ordinal 1 covers 11 to 20. It
    // does not follow the total.
    int64_t pagesInDocumentOrdinal(int64_t) { return 10; }
    std::string titleForChapterAtPageNumber(int64_t) { return chapterTitle; }
    OBArray physicalPageTitlesForPageNumber(int64_t page) {
        OBArray titles;
        for (const std::string& title : printed[page]) titles.push_back(OBValue(title));
        return titles;
    }
    // Registers the class on the first call only, through the static's initialiser. The reader
    // reaches this object by selector name, so each name here has to be spelled as the reader
    // sends it.
    static Ref<TScrubPagination> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TScrubPagination, OBObject>("TScrubPagination")
                .exposed("pageTotal", &TScrubPagination::pageTotal)
                .exposed("progress", &TScrubPagination::progress)
                .exposed("pageNumberForDocumentOrdinal:", &TScrubPagination::pageNumberForDocumentOrdinal)
                .exposed("pagesInDocumentOrdinal:", &TScrubPagination::pagesInDocumentOrdinal)
                .exposed("titleForChapterAtPageNumber:", &TScrubPagination::titleForChapterAtPageNumber)
                .exposed("physicalPageTitlesForPageNumber:", &TScrubPagination::physicalPageTitlesForPageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TScrubPagination());
    }
};

// Answers a page number, as the scrubber does.
class TPageSender : public OBObject {
public:
    // May be set to numbers outside the book, which is what the range test needs.
    int64_t page = 1;
    int64_t pageNumber() { return page; }
    static Ref<TPageSender> make(int64_t page) {
        static bool once = [] {
            OBRegistry::shared().def<TPageSender, OBObject>("TPageSender").exposed("pageNumber", &TPageSender::pageNumber);
            return true;
        }();
        (void)once;
        Ref<TPageSender> sender = adopt(new TPageSender());
        sender->page = page;
        return sender;
    }
};

// Holds the one pagination object that the reader uses, so a test can change counts and names
// after the book is open.
class ConfigurationReaderTest : public epubreadertest::ReaderFixture {
protected:
    Ref<TScrubPagination> pagination = TScrubPagination::make();
    void SetUp() override {
        epubreadertest::ReaderFixture::SetUp();
        FLFlowingBookViewController::initialize();  // it registers the reader's own factory first
        // The factory ignores the book and hands out the same object each time. The closure holds
        // its own reference to it.
        FLBookViewController::setPaginationControllerFactory([p = pagination](DXBookInfo*) { return Ref<OBObject>(p); });
    }
    void TearDown() override {
        // The factory is static and would outlive the test, so the reader's own is put back; the
        // physical-pages setting is removed for the same reason.
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        defaults->removeObjectForKey(FLPageBookViewControllerShowPhysicalPagesKey);
        epubreadertest::ReaderFixture::TearDown();
    }
    // Gives the count to the pagination, the reader and the scrubber so that all three agree, then
    // calls the value-changed method directly, without a touch. Only the page line is returned;
    // the title is read separately.
    std::string calloutAt(int64_t page, int64_t count) {
        pagination->total = count;
        reader->setPageCount(count);
        FLScrubberControl* scrubber = reader->scrubber();
        scrubber->setPageCount(count);
        scrubber->setPageNumber(page);
        reader->scrubValueChanged(scrubber);
        return reader->scrubberCallout()->subtitle()->text();
    }
    // Counts the start notifications of this reader alone while the change runs and its fade plays
    // out. The first wait of 1.5 seconds covers the hold of 1.0 and the fade of 0.15.
    int fadesPosted(const std::function<void()>& change) {
        int posted = 0;
        Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            "kDXTestDriverPagedToScrolledAnimationStart", reader.get(), nullptr, [&](OBNotification*) { ++posted; });
        change();
        OBTestPump::runFor(1.5);  // the snapshot stays a second, then fades
        OBTestPump::runFor(0.5);
        // The observer writes to a local variable, so it must be gone before the function returns.
        OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
        return posted;
    }
};

TEST_F(ConfigurationReaderTest, TheCalloutNamesTheSpreadUnderTheThumb) {
    // Spreads need a wide screen; on single pages the second row would read "Page 2".
    onTabletInLandscape();
    show(writeBook("config-callout", "").get(), {1024, 768});
    struct Case {
        int64_t page, count;
        std::string subtitle;
    };
    // The rows cover each side of the pairing rule. Page 3 of 10 rounds down to 2, page 10 of 10
    // has no page 11 to pair with, and page 9 of 9 rounds down to 8.
    const Case cases[] = {
        {1, 10, "Page 1"},       // the first page stands alone
        {2, 10, "Pages 2–3"},
        {3, 10, "Pages 2–3"},
        {10, 10, "Page 10"},     // an even count ends alone
        {9, 9, "Pages 8–9"},     // an odd one ends with its spread
    };
    for (const Case& c : cases) EXPECT_EQ(calloutAt(c.page, c.count), c.subtitle) << c.page << " of " << c.count;
    EXPECT_EQ(reader->scrubberCallout()->title()->text(), "Chapter %@%n") << "the book's title as written";
}

TEST_F(ConfigurationReaderTest, PrintedPageNamesInTheCalloutAreNeverFormats) {
    epubreadertest::BookShape shape;
    // Gives the book a printed page list, to go with the setting switched on below.
    shape.pageList = "<li><a href=\"ch1.xhtml#p0\">i</a></li>";
    show(writeBook("config-callout-printed", shape).get());
    defaults->setBool(true, FLPageBookViewControllerShowPhysicalPagesKey);
    // Stops the test here if printed names are not in use, since the callout would then show plain
    // numbers and the cases below would fail for another reason.
    ASSERT_TRUE(reader->showPhysicalPages());
    // Looks like a placeholder and must come out as written, which holds only if the value is
    // never searched again.
    pagination->printed[4] = {"%@%n"};
    EXPECT_EQ(calloutAt(4, 10), "Page %@%n");
    // Two names on one page read as a range. Pages stand singly here; in a spread, the name of
    // page 4 would come first.
    pagination->printed[5] = {"iv", "v"};
    EXPECT_EQ(calloutAt(5, 10), "Pages iv–v");
    pagination->printed[6] = {"vi", "vi"};
    EXPECT_EQ(calloutAt(6, 10), "Page vi") << "one name twice is one page";
    // Both numbers are known, but pages start at 1, so neither branch writes a line.
    EXPECT_EQ(calloutAt(0, 10), "") << "no page, no text";
}

TEST_F(ConfigurationReaderTest, ScrubbedPagesOutsideTheBookTurnNothing) {
    show(writeBook("config-scrub-range", "").get());
    reader->setPageCount(10);
    FLContentViewController* before = content();
    // The offset is compared as well as the controller, because a turn inside one chapter can keep
    // the same controller.
    const int64_t offset = before->pageOffset();
    // Just below the first page, well below it, one past the last, and no page at all.
    for (int64_t page : {int64_t(0), int64_t(-3), int64_t(11), FLBookViewController::NotFound}) {
        reader->scrub(TPageSender::make(page).get());
        // Gives a turn that was wrongly started the time to show before the checks.
        OBTestPump::runFor(0.05);
        EXPECT_EQ(content(), before) << page;
        EXPECT_EQ(content()->pageOffset(), offset) << page;
    }
}

TEST_F(ConfigurationReaderTest, TheScrubberShowsTheLastPageShownAndHidesWithNoPageAtTheEnd) {
    show(writeBook("config-scrubber", "").get());
    reader->setPageCount(10);
    reader->updateScrubber();
    EXPECT_EQ(reader->scrubber()->pageCount(), 10);
    // One page is in view at location 1, so the number is 1 + 1 - 1 = 1.
    EXPECT_EQ(reader->scrubber()->pageNumber(), 1);
    EXPECT_TRUE(reader->scrubber()->isEnabled());
    EXPECT_FALSE(reader->scrubber()->isHidden());
    // Takes the count away while the page number stays, which must disable the scrubber.
    reader->setPageCount(FLBookViewController::NotFound);
    reader->updateScrubber();
    EXPECT_FALSE(reader->scrubber()->isEnabled()) << "nothing to scrub while the book is counted";
    // Set by hand, since updateScrubber keeps the old number when no page is found. With progress
    // 1 given next, both halves of the hiding rule are met.
    reader->scrubber()->setPageNumber(FLBookViewController::NotFound);
    reader->updatePaginationProgress(1);
    EXPECT_TRUE(reader->scrubber()->isHidden()) << "a finished count with no page hides it";
}

TEST_F(ConfigurationReaderTest, TheBookmarkButtonFollowsTheDeviceTheSampleAndTheRibbon) {
    epubreadertest::BookShape sample;
    sample.sample = true;
    show(writeBook("config-bookmark-phone", sample).get(), {320, 480});
    // Asked for first because updatePageBookmarkButton returns at once when there is no button.
    reader->bookmarkBarButtonItem();
    reader->updatePageBookmarkButton();
    auto* button = dynamic_cast<FLToolbarButton*>(reader->bookmarkBarButtonItem()->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden()) << "a sample on a phone takes no bookmark";
    // Takes the phone's reader off the window before the device changes.
    window->setRootViewController(nullptr);

    onTabletInLandscape();
    show(writeBook("config-bookmark-tablet", sample).get(), {1024, 768});
    // Fetched again, since the book was opened anew and the earlier pointer belongs to the phone's
    // reader.
    button = dynamic_cast<FLToolbarButton*>(reader->bookmarkBarButtonItem()->customView());
    auto* ribbon = dynamic_cast<FLToolbarButton*>(reader->actionlessBookmarkBarButtonItem()->customView());
    reader->updatePageBookmarkButton();
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(ribbon->isEnabled()) << "the ribbon never takes a tap";
    // Asks the button afresh on each use, so the same check serves before and after the bookmark
    // is set.
    auto actions = [&] { return button->actionsForTarget_forControlEvent(reader.get(), UXControlEventTouchUpInside); };
    // Compares the full list, so a leftover opposite action would fail the test as surely as a
    // missing one.
    EXPECT_EQ(actions(), std::vector<std::string>{"bookmarkPage:"});
    EXPECT_EQ(ribbon->alpha(), 0);

    reader->bookmarkPage(nullptr);
    ASSERT_TRUE(reader->isPageBookmarked());
    reader->updateBookmarkButton(true);
    EXPECT_EQ(actions(), std::vector<std::string>{"unbookmarkPage:"});
    EXPECT_EQ(button->imageForState(UXControlStateNormal)->renderingMode(), UXImageRenderingMode::AlwaysOriginal);
    // Holds at once even though the change is animated, because the view's alpha takes its final
    // value when the fade starts.
    EXPECT_EQ(ribbon->alpha(), 1);
    // A second call with nothing changed must not add the action twice.
    reader->updateBookmarkButton(true);
    EXPECT_EQ(actions(), std::vector<std::string>{"unbookmarkPage:"}) << "the ribbon already right, only the image and action";

    // The end-of-sample page takes no bookmark.
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(reader->upsellOrdinal()).get(), false);
    // Waits until the end page counts as visible, as the jump may take some turns of the run loop.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !reader->shouldBookmarkButtonsBeEnabled(); }));
    reader->updatePageBookmarkButton();
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ConfigurationReaderTest, ChangesInARowShowOneSnapshotAndFadeItOnce) {
    show(writeBook("config-fades", "").get());
    EXPECT_EQ(fadesPosted([&] {
                  reader->addCrossFadeTransitionWithColor(nullptr);
                  // Kept to show that the second call leaves the very same view in place. A failed
                  // assertion below leaves only this closure, and the count is still checked.
                  UXView* first = reader->themeChangeTransitionView();
                  ASSERT_NE(first, nullptr);
                  EXPECT_EQ(reader->pendingOrientation(), -1) << "no rotation under the snapshot";
                  reader->addCrossFadeTransitionWithColor(nullptr);
                  EXPECT_EQ(reader->themeChangeTransitionView(), first);
              }),
              1);
    // The member is cleared when the fade starts, so by the end of the waits it must be empty.
    EXPECT_EQ(reader->themeChangeTransitionView(), nullptr);
}

TEST_F(ConfigurationReaderTest, TheEndOfSamplePageAloneCrossFades) {
    epubreadertest::BookShape sample;
    // The end page exists for a sample, and only such a page takes the fade without a snapshot.
    sample.sample = true;
    show(writeBook("config-crossfade", sample).get());
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(reader->upsellOrdinal()).get(), false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->primaryContentController() &&
                                                  reader->primaryContentController()->ordinal() == reader->upsellOrdinal(); }));
    // Clears what the jump may have left on the layer, so the animation found below can come only
    // from the next call.
    reader->view()->layer()->removeAllAnimations();
    reader->addCrossFadeTransitionWithColor(nullptr);
    EXPECT_EQ(reader->themeChangeTransitionView(), nullptr);
    EXPECT_NE(reader->view()->layer()->animationForKey("crossfade"), nullptr);
}

TEST_F(ConfigurationReaderTest, LeavingMidFadeTakesTheSnapshotAwayAndAppliesTheQueuedStyle) {
    // Starts from a known style, so that the change to Sepia is a real one.
    defaults->setInteger(FLFlowingBookViewController::StyleWhite, FLDefaultAppearanceStyleKey);
    show(writeBook("config-leave-fade", "").get());
    reader->appearanceViewController_didChangeTheme(nullptr, FLFlowingBookViewController::StyleSepia);
    // A counted reference keeps the view alive after the reader drops it, so its parent can still
    // be examined.
    Ref<UXView> snapshot(reader->themeChangeTransitionView());
    ASSERT_NE(snapshot, nullptr);
    // Arrives while the first snapshot is still held, so the style is queued and not applied.
    reader->appearanceViewController_didChangeTheme(nullptr, FLFlowingBookViewController::StyleNight);
    ASSERT_TRUE(reader->queuedAppearanceStyle());
    // The checks follow without pumping the run loop: leaving has to settle the change at once and
    // not wait for the timer.
    window->setRootViewController(nullptr);
    EXPECT_EQ(reader->themeChangeTransitionView(), nullptr);
    EXPECT_EQ(snapshot->superview(), nullptr) << "the snapshot never outlives the reader on screen";
    EXPECT_FALSE(reader->queuedAppearanceStyle());
    EXPECT_EQ(reader->appearanceStyle(), FLFlowingBookViewController::StyleNight);
    EXPECT_EQ(reader->theme(), FLFlowingBookViewController::themeForStyle(FLFlowingBookViewController::StyleNight).get());
}

TEST_F(ConfigurationReaderTest, HighlightsKeptThroughACurlComeBack) {
    show(writeBook("config-stash", "").get());
    FLContentViewController* shown = reader->primaryContentController();
    ASSERT_NE(shown, nullptr);
    // The same object is looked for after the restore, so a copy or a new view would not pass.
    Ref<UXView> mark = UXView::makeWithFrame<UXView>(GFRect{{0, 0}, {10, 10}});
    shown->setHighlightViews({mark});
    reader->stashHighlights();
    ASSERT_EQ(reader->stashedPrimaryHighlights().size(), 1u);
    // Empties the page as if the curl had taken its highlights, so that only the restore can bring
    // them back.
    shown->setHighlightViews({});
    reader->restoreStashedHighlights();
    ASSERT_EQ(shown->highlightViews().size(), 1u);
    EXPECT_EQ(shown->highlightViews()[0], mark);
    EXPECT_TRUE(reader->stashedPrimaryHighlights().empty());
    // A curl that turned shows other pages: they never take the old page's highlights.
    reader->stashHighlights();
    // From here the stash holds the mark for the old page, and the jump then puts another
    // controller in its place.
    shown->setHighlightViews({});
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(1).get(), false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->primaryContentController() != shown; }));
    reader->restoreStashedHighlights();
    // The owner no longer matches the page shown, so nothing is handed over.
    EXPECT_TRUE(reader->primaryContentController()->highlightViews().empty());
}

TEST_F(ConfigurationReaderTest, TheConfigurationPlacesTheChromeAndTheContainers) {
    show(writeBook("config-apply", "").get());
    // The expected frames come from the same configuration the reader uses. The test therefore
    // proves that they are put on the right views, not that the numbers themselves are right.
    FLFlowingBookPlistConfiguration* c = reader->configuration();
    reader->updateConfiguration();
    EXPECT_TRUE(GFRectEqualToRect(reader->header()->frame(), c->headerFrame()));
    EXPECT_TRUE(GFRectEqualToRect(reader->footer()->frame(), c->footerFrame()));
    FLPageTurningViewController* pages = reader->navigationController();
    EXPECT_TRUE(GFRectEqualToRect(pages->primaryContentContainer()->frame(), c->primaryContentContainerFrame()));
    // The page container fills the whole view, while the primary content container has a frame of
    // its own.
    EXPECT_TRUE(GFRectEqualToRect(pages->pageContainer()->frame(), reader->view()->bounds()));
    EXPECT_EQ(reader->toolbarHeight(), c->headerToolbarHeight());
    // They were on before the update, and applyConfiguration puts back what it found.
    EXPECT_TRUE(UXView::areAnimationsEnabled()) << "animations come back on";
}

}  // namespace

// The toolbar's icons keep apart from the bar in every page theme: in Night they were black on its dark bar.
TEST_F(ConfigurationReaderTest, TheToolbarIconsStandOutFromTheBarInEveryTheme) {
    // Weighs the channels by how bright they look: pure white gives 1, black 0 and pure green
    // about 0.72.
    auto luminance = [](UXColor* colour) {
        GFFloat r = 0, g = 0, b = 0, a = 0;
        if (!colour || !colour->getRed_green_blue_alpha(&r, &g, &b, &a)) return -1.0;
        return double(0.2126 * r + 0.7152 * g + 0.0722 * b);
    };
    show(writeBook("config-icons", "").get());
    // White comes twice, so the way back from Night is tested as well as the way in.
    for (int64_t style : {FLFlowingBookViewController::StyleWhite, FLFlowingBookViewController::StyleSepia,
                          FLFlowingBookViewController::StyleNight, FLFlowingBookViewController::StyleWhite}) {
        reader->setTheme(FLFlowingBookViewController::themeForStyle(style).get());
        reader->updateToolbars(false);
        auto* contents = dynamic_cast<FLToolbarButton*>(reader->tocBarButtonItem()->customView());
        ASSERT_NE(contents, nullptr);
        ASSERT_NE(contents->imageForState(UXControlStateNormal), nullptr);
        // A template is drawn in the button's tint, which is why the tint stands for the icon's
        // colour below.
        EXPECT_EQ(contents->imageForState(UXControlStateNormal)->renderingMode(), UXImageRenderingMode::AlwaysTemplate);
        const double bar = luminance(reader->theme()->contentBackgroundColor().get()), icon = luminance(contents->tintColor().get());
        // A black icon on a bar of 0.1 differs by 0.1 and fails; a light one of 0.8 on the same
        // bar differs by 0.7 and passes.
        EXPECT_GT(std::abs(icon - bar), 0.4) << "style " << style << ": icon " << icon << " on a bar of " << bar;
    }
}

// A reader opened in a theme shows the chrome of one switched to that theme: the toolbar, its icons, the
// scrubber and the page labels take the theme from one place at open as at a change (the bookmark icon kept the
// window's blue at an open in Night, the scrubber its day track and the labels their first fonts).
TEST_F(ConfigurationReaderTest, AReaderOpenedInAThemeShowsTheChromeOfOneSwitchedToIt) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    // The bars and the scrubber as drawn: the rows above the page and below it.
    auto chrome = [&] {
        // The bars have to be showing and laid out before the window is drawn, or both pictures
        // would lack the chrome and agree for no good reason.
        reader->setControlsVisible(true);
        reader->updateToolbars(false);
        window->layoutIfNeeded();
        // Scale 1 makes one pixel per point, so the screen's size in points can serve as the loop
        // limits.
        Ref<GFContext> drawn = GFContext::makeBitmap(screen, 1, GFBitmapFormat::RGBA, true);
        window->layer()->renderInContext(drawn.get());
        std::vector<uint32_t> rows;
        for (size_t y = 0; y < size_t(screen.height); ++y) {
            // Keeps the top 100 rows and the bottom 60. On a screen 480 high these are rows 0 to
            // 99 and 420 to 479, and the page text between them is left out.
            if (y >= 100 && y < size_t(screen.height) - 60) continue;
            for (size_t x = 0; x < size_t(screen.width); ++x) {
                const GFPixel p = drawn->pixelAt(x, y);
                // Packs red, green and blue into one number, so a pixel compares in a single step;
                // alpha is left out.
                rows.push_back(uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
            }
        }
        return rows;
    };
    using R = FLFlowingBookViewController;
    // Each pair names the style under test and the one the second reader starts from, so the
    // switch is always a real change.
    for (const auto& [style, other] : {std::pair{R::StyleNight, R::StyleWhite}, std::pair{R::StyleWhite, R::StyleNight},
                                       std::pair{R::StyleSepia, R::StyleNight}}) {
        SCOPED_TRACE(style);
        Ref<DXBookInfo> book = writeBook("config-open-theme-" + std::to_string(style), "");
        // Set before the book is shown, so the reader opens in the style and never changes to it.
        defaults->setInteger(style, FLDefaultAppearanceStyleKey);
        show(book.get(), screen);
        OBTestPump::runFor(0.5);
        const std::vector<uint32_t> opened = chrome();
        // The same book opens again in the other style and is then switched, which leaves the
        // route to the theme as the difference between the two pictures.
        defaults->setInteger(other, FLDefaultAppearanceStyleKey);
        show(book.get(), screen);
        OBTestPump::runFor(0.5);
        reader->applyAppearanceStyle(style);
        // The hold of 1.0 and the fade of 0.15 end within this time; a snapshot still on screen
        // would show up in the pixels.
        OBTestPump::runFor(1.5);  // past the cross-fade
        OBTestPump::runFor(0.5);
        ASSERT_EQ(reader->theme(), R::themeForStyle(style).get());
        const std::vector<uint32_t> switched = chrome();
        // Checked first, because the loop below uses one index for both lists.
        ASSERT_EQ(opened.size(), switched.size());
        size_t differing = 0;
        // Each unequal pair adds one, so the failure message can tell a stray pixel from a whole
        // bar.
        for (size_t i = 0; i < opened.size(); ++i) differing += opened[i] != switched[i];
        EXPECT_EQ(differing, 0u) << "of " << opened.size() << " chrome pixels";
    }
}
