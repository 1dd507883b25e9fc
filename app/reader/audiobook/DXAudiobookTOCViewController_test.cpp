/*
 * Checks the chapter list against a small library book: titles, lengths at a rate, the marker, the
 * choice of a row and the theme that follows the light. SetUp builds the book, its manifest and
 * the list but shows nothing; a test calls show() when it needs a window, after any setting that
 * has to be in place first. The helpers then read the cells back as columns of text or as the
 * marked row. Time and sensor readings are driven by the test.
 */
#include "DXAudiobookTOCViewController.h"

#include "DXAudiobookHelper.h"
#include "DXAudiobookQueryMediaItem.h"
#include "DXAudiobookTOCTableViewCell.h"
#include "DXAudiobookTesting.h"

#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <string>
#include <vector>

namespace {

struct TTOCDelegate : OBObject, DXAudiobookTOCViewControllerDelegate {
    // An empty picture is enough, since the test compares the image object and not what is drawn.
    Ref<UXImage> marker = UXImage::imageWithGFImage(GFImage::makeByDrawing({8, 8}, 1, false, [](GFContext&) {}));
    std::vector<int64_t> chosen;
    Ref<UXImage> markerImageForTocViewController(DXAudiobookTOCViewController*) override { return marker; }
    void tocViewController_didSelectChapter(DXAudiobookTOCViewController*, int64_t row) override { chosen.push_back(row); }
};

// A marker only: the choice is not answered by name, so it is never sent.
struct TMarkerOnly : OBObject, DXAudiobookTOCViewControllerDelegate {
    // Counts calls that arrive through the C++ interface. The class overrides the method but does
    // not register its name, so a count above 0 would mean that the list did not ask first.
    int chosen = 0;
    Ref<UXImage> markerImageForTocViewController(DXAudiobookTOCViewController*) override { return nullptr; }
    void tocViewController_didSelectChapter(DXAudiobookTOCViewController*, int64_t) override { ++chosen; }
};

// A book of two chapters of 10 minutes in its first part and a second part of 30 minutes without
// chapters, listed in a navigation controller on a window, under a light sensor the test reads.
struct DXAudiobookTOCViewControllerTest : DXAudiobookLibraryFixture {
    // Declared ahead of the list and the window, so the manual clock is there before them and
    // outlasts them.
    OBManualClockScope clock{1000};
    Ref<DXAudiobookQueryMediaItem> book;
    Ref<VXPlayerManifest> manifest;
    Ref<TTOCDelegate> delegate = adopt(new TTOCDelegate);
    Ref<DXAudiobookTOCViewController> list = DXAudiobookTOCViewController::make();
    Ref<UXNavigationController> navigation;
    Ref<UXWindow> window;
    std::shared_ptr<PSAmbientLightTestFeed> feed = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> lights = FLLightLevelController::makeWithSensor(feed);

    static void SetUpTestSuite() {
        // Both messages are registered here, while TMarkerOnly below registers the image alone;
        // that difference is what the test of the choice rests on.
        OBRegistry::shared().def<TTOCDelegate, OBObject>("TTOCDelegate")
            .adopts("DXAudiobookTOCViewControllerDelegate")
            .exposed("markerImageForTocViewController:", &TTOCDelegate::markerImageForTocViewController)
            .exposed("tocViewController:didSelectChapter:", &TTOCDelegate::tocViewController_didSelectChapter);
        OBRegistry::shared().def<TMarkerOnly, OBObject>("TMarkerOnly")
            .exposed("markerImageForTocViewController:", &TMarkerOnly::markerImageForTocViewController);
    }
    void SetUp() override {
        // The fixture's library has to be set up before a book can be added to it.
        DXAudiobookLibraryFixture::SetUp();
        // On the book's own time line the rows are 0–600, 600–1200 and 1200–3000 s: the second
        // part has no chapters and counts as one. The marker test's numbers follow from these
        // bounds.
        addBook("Long", {{"Long - One", 1200, {titleChapter("Long - Start", 0, 600), titleChapter("Long - Middle", 600, 600)}},
                         {"Long - Two", 1800}});
        book = DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle("Long"));
        // The helpers below read exactly three rows, so another count ends the set-up here.
        ASSERT_EQ(book->segments().size(), 3u);
        manifest = VXPlayerManifest::manifestWithItems({book});
        list->setPlayerManifest(manifest.get());
        list->setDelegate(delegate.get());
        list->setLightLevelController(lights.get());
    }
    void TearDown() override {
        // The setting is shared by the whole process and would otherwise carry over into the next
        // test.
        VXTheme::setAutoNightModeEnabled(false);
        // There is a window only in tests that called show().
        if (window) window->setHidden(true);
        settle();
        DXAudiobookLibraryFixture::TearDown();
    }
    // Commits view changes, runs the queued work, then lets one second pass on the manual clock
    // and runs what that brought.
    static void settle() {
        UXTransaction::flush();
        OBTestPump::drain();
        OBClock::shared().advance(1);
        OBTestPump::drain();
    }
    void show() {
        navigation = UXNavigationController::makeWithRootViewController(list.get());
        window = UXWindow::make({{0, 0}, {375, 667}});
        window->makeKeyAndVisible();
        window->setRootViewController(navigation.get());
        settle();
        window->layoutIfNeeded();
    }
    // Feeds one light reading due in a second and waits until the feed has delivered it. The count
    // is taken beforehand, so an earlier delivery cannot be taken for this one.
    void read(double lux) {
        const int before = feed->deliveredCount();
        feed->feedLuxAfter(lux, 1);
        OBTestPump::runFor(1);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return feed->deliveredCount() > before; }));
        settle();
    }
    DXAudiobookTOCTableViewCell* cell(int64_t row) {
        list->tableView()->layoutIfNeeded();  // a reload shows its cells at the next layout
        Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, 0);
        return dynamic_cast<DXAudiobookTOCTableViewCell*>(list->tableView()->cellForRowAtIndexPath(path.get()));
    }
    // Rows without a cell are left out, so a missing row shows as a shorter list in the
    // comparison.
    std::vector<std::string> column(bool times) {
        std::vector<std::string> out;
        for (int64_t row = 0; row < 3; ++row)
            if (DXAudiobookTOCTableViewCell* c = cell(row))
                out.push_back(times ? c->chapterTimeLabel()->text() : c->chapterTitleLabel()->text());
        return out;
    }
    // -1 when every marker is hidden, the same value the list uses for none. If several were
    // visible, the last would be returned.
    int64_t markedRow() {
        int64_t marked = -1;
        for (int64_t row = 0; row < 3; ++row)
            if (DXAudiobookTOCTableViewCell* c = cell(row); c && !c->bookmarkIcon()->isHidden()) marked = row;
        return marked;
    }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(DXAudiobookTOCViewControllerTest, RowsShowTitlesAndLengthsAtTheRate) {
    // No update has been sent yet, so the first lengths are those at the initial rate of 1.
    show();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(column(false), (Texts{"One: Start", "One: Middle", "Two"}));
    EXPECT_EQ(column(true), (Texts{"10:00", "10:00", "30:00"}));
    EXPECT_EQ(cell(0)->chapterTitleLabel()->lineBreakMode(), UXLineBreakByTruncatingMiddle);

    struct Case {
        double rate;
        // The rates 0 and -1 count as 1. At 2, 600 s become 300, "5:00"; at 1.5, 1800 s become
        // 1200, "20:00".
        Texts times;
    } cases[] = {{2, {"5:00", "5:00", "15:00"}}, {0, {"10:00", "10:00", "30:00"}}, {-1, {"10:00", "10:00", "30:00"}},
                 {1.5, {"6:40", "6:40", "20:00"}}};
    for (const Case& c : cases) {
        list->updateWithCurrentChapter_lastStoppedTime_playbackRate(0, 0, c.rate);
        EXPECT_EQ(column(true), c.times) << c.rate;
    }

    // A new manifest (another book) shows lengths at the normal rate until the next update.
    list->updateWithCurrentChapter_lastStoppedTime_playbackRate(0, 0, 2);
    // The book is the same but the manifest is a new object, and that alone resets the rate.
    list->setPlayerManifest(VXPlayerManifest::manifestWithItems({book}).get());
    EXPECT_DOUBLE_EQ(list->playbackRate(), 1.0);
    EXPECT_EQ(column(true), (Texts{"10:00", "10:00", "30:00"}));
}

TEST_F(DXAudiobookTOCViewControllerTest, TheMarkerIsAtTheChapterOfTheLastStop) {
    show();
    struct Case {
        double stoppedAt;
        int64_t marked;
    } cases[] = {{599.6, 1}, {599.4, 0}, {0, 0}, {1199.5, 2}, {2999.4, 2}, {2999.5, -1}, {5000, -1}, {-3, -1}, {NAN, -1}};
    for (const Case& c : cases) {
        list->updateWithCurrentChapter_lastStoppedTime_playbackRate(1, c.stoppedAt, 1);
        EXPECT_EQ(list->lastPlayedChapterIndex(), c.marked) << c.stoppedAt;
        // Checks the cells as well as the stored index, since the marker only moves once the table
        // has been reloaded.
        EXPECT_EQ(markedRow(), c.marked) << c.stoppedAt;
    }
    // The playing chapter is tinted even without a marker.
    EXPECT_TRUE(cell(1)->chapterTitleLabel()->textColor()->isEqual(cell(1)->tintColor().get()));
    EXPECT_TRUE(cell(0)->chapterTitleLabel()->textColor()->isEqual(list->theme()->contentTextColor().get()));
    // 700.5 s lies in row 1, so the marker and the tint are now on different rows: row 0 plays and
    // row 1 has the picture in the plain text colour.
    list->updateWithCurrentChapter_lastStoppedTime_playbackRate(0, 700, 1);
    EXPECT_EQ(cell(1)->bookmarkIcon()->image(), delegate->marker);
    EXPECT_TRUE(cell(1)->chapterTitleLabel()->textColor()->isEqual(list->theme()->contentTextColor().get()));
}

TEST_F(DXAudiobookTOCViewControllerTest, ChoosingARowTellsTheScreenWhenItListens) {
    show();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    // The middle of the row is converted to window coordinates, which the touch driver works in.
    GFRect second = list->tableView()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get());
    GFPoint at = list->tableView()->convertPoint_toView({GFRectGetMidX(second), GFRectGetMidY(second)}, nullptr);
    driver->tap(at);
    settle();
    EXPECT_EQ(delegate->chosen, std::vector<int64_t>{1});
    EXPECT_EQ(navigation->presentingViewController(), nullptr);  // the list does not go by itself

    Ref<TMarkerOnly> quiet = adopt(new TMarkerOnly);
    list->setDelegate(quiet.get());
    // Calls the handler directly, as a tap would, for a delegate that answers only the image
    // message.
    list->tableView_didSelectRowAtIndexPath(list->tableView(), OBIndexPath::indexPathForRow_inSection(2, 0).get());
    EXPECT_EQ(quiet->chosen, 0);
}

TEST_F(DXAudiobookTOCViewControllerTest, TheNightThemeFollowsTheLightWhileShown) {
    // Switched on before the list is shown, so that it is already observing the light when it
    // appears.
    VXTheme::setAutoNightModeEnabled(true);
    show();
    ASSERT_TRUE(list->theme());
    EXPECT_EQ(list->theme()->identifier(), kVXThemeIdentifierBookshelfTheme);
    EXPECT_TRUE(list->isObservingLightLevel());
    // A reading of 1 lux has to bring the night theme and one of 100 the day theme. The bar's
    // style, its colours and the table's separators change along with it.
    read(1);
    EXPECT_EQ(list->theme()->identifier(), kVXThemeIdentifierBookshelfNightTheme);
    EXPECT_EQ(navigation->navigationBar()->barStyle(), UXBarStyleBlack);
    EXPECT_TRUE(list->tableView()->separatorColor()->isEqual(list->theme()->tableViewSeparatorColor().get()));
    EXPECT_TRUE(navigation->navigationBar()->barTintColor()->isEqual(list->theme()->tableViewToolbarColor().get()));
    // The title takes the theme's popover title colour, and keeps it through the bar's layout.
    ASSERT_TRUE(list->theme()->popoverTitleColor());
    navigation->navigationBar()->setNeedsLayout();
    navigation->navigationBar()->layoutIfNeeded();
    EXPECT_TRUE(navigation->navigationBar()->titleLabel()->textColor()->isEqual(list->theme()->popoverTitleColor().get()));
    read(100);
    EXPECT_EQ(list->theme()->identifier(), kVXThemeIdentifierBookshelfTheme);
    EXPECT_EQ(navigation->navigationBar()->barStyle(), UXBarStyleDefault);

    // Without automatic night mode the low light changes nothing.
    VXTheme::setAutoNightModeEnabled(false);
    // read() returns only after delivery, so an unchanged theme here does not come from a reading
    // still on its way.
    read(1);
    EXPECT_EQ(list->theme()->identifier(), kVXThemeIdentifierBookshelfTheme);

    // Off screen it no longer listens.
    window->setRootViewController(nullptr);
    settle();
    EXPECT_FALSE(list->isObservingLightLevel());
}

TEST_F(DXAudiobookTOCViewControllerTest, TheSameThemeAgainDoesNotReload) {
    show();
    VXTheme* held = list->theme();
    // The new title works as a probe: renaming the segment reloads nothing, so the old text stays
    // until the table fills its rows again.
    book->segments()[0]->setCustomTitle("Renamed");
    // Looked up again by its identifier. The list must keep the theme it holds and skip the
    // reload, so row 0 still reads "One: Start".
    list->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierBookshelfTheme).get());
    EXPECT_EQ(list->theme(), held);
    EXPECT_EQ(column(false)[0], "One: Start");
    list->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierBookshelfNightTheme).get());
    // Another theme does reload the rows, and the custom title then comes before the chapter's
    // own.
    EXPECT_EQ(column(false)[0], "Renamed");
}

TEST_F(DXAudiobookTOCViewControllerTest, MadeByNameWithTheMembersTheScreenReaderChecks) {
    OBClass* cls = obClassNamed("DXAudiobookTOCViewController");
    ASSERT_TRUE(cls);
    // Made through the class registry, without make(), so this also checks that the registered
    // name leads to the right C++ type.
    Ref<OBObject> made = cls->makeInstance();
    ASSERT_TRUE(dynamic_cast<DXAudiobookTOCViewController*>(made.get()));
    for (const char* sel : {"tableView:cellForRowAtIndexPath:", "playbackRate", "playerManifest",
                            "updateWithCurrentChapter:lastStoppedTime:playbackRate:", "done:"})
        EXPECT_TRUE(obRespondsToSelector(made.get(), obSel(sel))) << sel;
    // Read by key under the field's own name, underscore included. This works through the ivar
    // entry in obRegister, so renaming it there breaks such readers although the C++ still
    // compiles.
    EXPECT_EQ(obValueForKey(list.get(), "_currentChapterIndex").intValue(), 0);
    EXPECT_TRUE(obClassNamed("DXAudiobookTOCTableViewCell"));
    EXPECT_TRUE(obClassNamed("DXAudiobookTableViewController"));
}
