/*
 * Shows the chooser in a real navigation controller and window, with fonts set by hand or taken
 * from a test catalogue, and checks its rows, colours, choices, alerts and downloads. Most tests
 * ask the chooser for a row directly, while those about colours and the menu look at the cells on
 * screen. Work queued for later is run by the test pump, and tests that depend on time hold a
 * manual clock. The style manager is shared by the whole process, so the fixture notes its font at
 * the start and puts it back at the end.
 */
#include "FLAppearanceFontViewController.h"

#include "FLFont.h"
#include "FLFontTableViewCell.h"
#include "platform/system/lookup/PSFontAssetTesting.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "FLStyleManager.h"

#include "app/mediacore/views/VXRadialProgressButton.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransitionContext.h"
#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/ui/UXTableView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Members are built in the order written, which matters here: the store must exist before the book
// made in its context, and the manager before its font is read.
class FontChooserTest : public UXToolkitTest {
protected:
    // The open book's record, in a store of its own.
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = DXBookInfo::newBlankBook(db.context.get());
    Ref<FLAppearanceFontViewController> chooser = FLAppearanceFontViewController::make();
    Ref<UXNavigationController> navigation;
    Ref<UXWindow> window;
    // The global defaults outlive a test, so TearDown removes the layout direction that one of the
    // tests writes here.
    Ref<OBUserDefaults> global = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    FLStyleManager* manager = FLStyleManager::sharedInstance();
    std::string savedFont = manager->font();

    void TearDown() override {
        global->removeObjectForKey("UXUserInterfaceLayoutDirection");
        // Sets the font only if a test changed it, which avoids a needless style change, and does
        // so before the toolkit is taken down.
        if (manager->font() != savedFont) manager->setFont(savedFont);
        UXToolkitTest::TearDown();
    }
    // Makes a font in a given state without starting a download, so each kind of row can be tried
    // on its own.
    static Ref<FLFont> font(const std::string& family, int64_t state, float progress = 0) {
        Ref<FLFont> f = FLFont::make();
        f->setFamilyName(family);
        f->setState(state);
        f->setDownloadProgress(progress);
        return f;
    }
    void show(const std::vector<Ref<FLFont>>& fonts) {
        OBArray list;
        for (const Ref<FLFont>& f : fonts) list.push_back(OBValue(Ref<OBObject>(f)));
        // The book and the fonts go in before the window loads the view, so the first layout
        // already has its final rows and height.
        chooser->setBook(book.get());
        chooser->setFonts(list);
        navigation = UXNavigationController::makeWithRootViewController(chooser.get());
        window = makeVisibleWindow({320, 480});
        window->setRootViewController(navigation.get());
        window->layoutIfNeeded();
        // Runs what the first layout queued, so a test begins with nothing pending.
        OBTestPump::drain();
    }
    // Asks the data source for the cell, so the result shows the state at the time of the call,
    // without a table reload. The cell does not pass through the display step, where the theme's
    // colours are applied.
    Ref<FLFontTableViewCell> row(int64_t r) {
        Ref<UXTableViewCell> cell = chooser->tableView_cellForRowAtIndexPath(chooser->tableView(), OBIndexPath::indexPathForRow_inSection(r, 0).get());
        return Ref<FLFontTableViewCell>(dynamic_cast<FLFontTableViewCell*>(cell.get()));
    }
    // The chooser refuses a row by answering no path, so a path of any kind means the row can be
    // chosen.
    bool selectable(int64_t r) {
        return bool(chooser->tableView_willSelectRowAtIndexPath(chooser->tableView(), OBIndexPath::indexPathForRow_inSection(r, 0).get()));
    }
};

TEST_F(FontChooserTest, RowsShowTheirFontsStateAndTheCheckMark) {
    // The manager's font is the one in row 1, yet row 0 is expected to be checked, because the
    // blank book has global style off.
    manager->setFont("DejaVu Serif");
    show({font("", 0), font("DejaVu Serif", FLFont::StateAvailable), font("DejaVu Sans", FLFont::StateAvailable),
          font("Folians Downloadable", FLFont::StateWillDownload), font("Folians Downloading", FLFont::StateDownloading, 0.5f),
          font("Folians Failed", FLFont::StateFailed)});
    struct Case {
        int64_t row;
        const char* text;
        bool checked;
        const char* accessory;  // "" none, "download", "ring"
        bool selectable;
    } cases[] = {
        {0, "Original", true, "", true},  // global style off: the book's own fonts
        {1, "DejaVu Serif", false, "", true},
        {2, "DejaVu Sans", false, "", true},
        {3, "Folians Downloadable", false, "download", false},
        {4, "Folians Downloading", false, "ring", false},
        {5, "Folians Failed", false, "", false},
    };
    for (const Case& c : cases) {
        Ref<FLFontTableViewCell> cell = (row(c.row));
        EXPECT_EQ(cell->labelText(), c.text) << c.row;
        EXPECT_EQ(!cell->selectionView()->isHidden(), c.checked) << c.row;
        EXPECT_EQ(selectable(c.row), c.selectable) << c.row;
        UXView* accessory = cell->accessoryView();
        // The ring is tested for first, so it is named "ring" even if it would also pass as a
        // button.
        const std::string kind = !accessory                                                ? ""
                                 : dynamic_cast<VXRadialProgressButton*>(accessory)        ? "ring"
                                 : dynamic_cast<UXButton*>(accessory)                      ? "download"
                                                                                           : "other";
        EXPECT_EQ(kind, c.accessory) << c.row;
        if (accessory) {
            // The tag has to equal the row, since the download and stop actions find their font by
            // it.
            EXPECT_EQ(accessory->tag(), c.row);
            EXPECT_EQ(accessory->frame(), (GFRect{{0, 2}, {55, 38}}));
        }
        if (kind == "ring") {
            EXPECT_EQ(static_cast<VXRadialProgressButton*>(accessory)->progress(), 0.5f);
        }
    }
    // The installed rows are drawn in their own family.
    EXPECT_EQ((row(1))->label()->font()->familyName(), "DejaVu Serif");
    // A family outside the list of larger ones is drawn at 20 points.
    EXPECT_EQ((row(2))->label()->font()->pointSize(), 20);

    // Global style on: the style manager's font carries the mark, the book's own fonts not.
    book->setUseGlobalContentStyle(OBValue(true));
    // Nothing is reloaded after the switch: row() builds the cell again and reads the book's new
    // setting.
    EXPECT_TRUE((row(0))->selectionView()->isHidden());
    EXPECT_FALSE((row(1))->selectionView()->isHidden());
    EXPECT_EQ(chooser->indexPathForSelectedFont()->row(), 1);
    EXPECT_EQ(FLAppearanceFontViewController::fontSizeForFontFamilyName("Charter"), 22);
}

// The rows shown and the bar above them stand in the chooser's theme, and in the next: in Night they stayed white.
TEST_F(FontChooserTest, TheRowsShownTakeTheChoosersTheme) {
    show({font("DejaVu Serif", FLFont::StateAvailable), font("DejaVu Sans", FLFont::StateAvailable)});
    // The same chooser goes through the themes one after another, so each pass also checks that
    // the colours of the previous theme are replaced.
    for (std::string_view identifier : {kVXThemeIdentifierNightPageTheme, kVXThemeIdentifierWhitePageTheme, kVXThemeIdentifierSepiaPageTheme}) {
        SCOPED_TRACE(std::string(identifier));
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(identifier);
        chooser->setTheme(theme.get());
        window->layoutIfNeeded();
        // Takes the cell from the table and not from row(), because the colours are set just
        // before a cell is displayed.
        UXTableViewCell* shown = chooser->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get());
        auto* cell = dynamic_cast<FLFontTableViewCell*>(shown);
        ASSERT_NE(cell, nullptr);
        const Ref<UXColor>& background = cell->backgroundColor();
        const Ref<UXColor> wanted = theme->tableViewCellBackgroundColor();
        // A theme may name no background; the row must then have none either, rather than keep the
        // one from the theme before.
        EXPECT_TRUE(wanted ? background && background->isEqual(wanted.get()) : !background) << "the row's background";
        // Stops the test here if there is no colour, since the next line reads through it.
        ASSERT_TRUE(cell->label()->textColor());
        EXPECT_TRUE(theme->buttonTitleColor() && cell->label()->textColor()->isEqual(theme->buttonTitleColor().get())) << "the font's name";
        // The bar above the list: its fill and its title.
        UXNavigationBar* bar = navigation->navigationBar();
        auto takes = [](const Ref<UXColor>& shown, const Ref<UXColor>& wanted) {
            return wanted ? shown && shown->isEqual(wanted.get()) : !shown;  // the bar's own where the theme names none
        };
        EXPECT_TRUE(takes(bar->barTintColor(), theme->tableViewBackgroundColor())) << "the bar's fill";
        EXPECT_TRUE(takes(bar->titleTextColor(), theme->popoverTitleColor())) << "the bar's title";
    }
}

TEST_F(FontChooserTest, ChoosingTheFontInUseTurnsGlobalStyleOnWithoutChangingIt) {
    manager->setFont("DejaVu Serif");
    show({font("", 0), font("DejaVu Serif", FLFont::StateAvailable), font("DejaVu Sans", FLFont::StateAvailable)});
    int styleChanges = 0;
    // The block counts into a local variable by reference, so the observer must be removed before
    // the test returns.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLStyleManagerDidChangeStyleNotification, nullptr, nullptr, [&](OBNotification*) { ++styleChanges; });
    // Row 1 is already the manager's font, so the chooser turns the book's switch on and announces
    // a style change instead of setting the font.
    chooser->tableView_didSelectRowAtIndexPath(chooser->tableView(), OBIndexPath::indexPathForRow_inSection(1, 0).get());
    OBTestPump::drain();
    EXPECT_TRUE(book->useGlobalContentStyle().boolValue());
    EXPECT_EQ(manager->font(), "DejaVu Serif");
    // At least one is asked for, not exactly one, so the test does not depend on how many
    // notifications a choice causes.
    EXPECT_GE(styleChanges, 1) << "the style is applied again";
    chooser->tableView_didSelectRowAtIndexPath(chooser->tableView(), OBIndexPath::indexPathForRow_inSection(2, 0).get());
    EXPECT_EQ(manager->font(), "DejaVu Sans");
    // Row 0 has an empty family, which turns the switch off again.
    chooser->tableView_didSelectRowAtIndexPath(chooser->tableView(), OBIndexPath::indexPathForRow_inSection(0, 0).get());
    EXPECT_FALSE(book->useGlobalContentStyle().boolValue()) << "back to the book's own fonts";
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(FontChooserTest, OneAlertPerFailureStreakAndTheContentHeight) {
    std::vector<Ref<FLFont>> fonts;
    // Seven rows of 40 points make 280, and the 44-point bar set below brings the content height
    // to 324.
    for (int i = 0; i < 7; ++i) fonts.push_back(font("DejaVu Serif", FLFont::StateAvailable));
    show(fonts);
    // The bar's height is fixed by hand, so the expected sum does not rest on the toolkit's own
    // value.
    navigation->navigationBar()->setFrame({{0, 0}, {320, 44}});
    EXPECT_EQ(chooser->contentSize().height, 324);

    // Presented by the navigation controller holding the chooser.
    auto alertShown = [&] { return dynamic_cast<UXAlertController*>(navigation->presentedViewController()) != nullptr; };
    // Posts the notification a failed download would send, then runs the queue so the alert has a
    // chance to appear.
    auto fail = [&] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(FLFontDownloadFailedNotification, fonts[0].get());
        OBTestPump::drain();
    };
    fail();
    ASSERT_TRUE(alertShown());
    // The first alert must be gone before the second failure, or alertShown would still find it.
    // Dismissing without animation leaves no transition to wait for.
    navigation->dismissViewControllerAnimated_completion(false, {});
    OBTestPump::drain();
    fail();
    EXPECT_FALSE(alertShown()) << "the second failure in a row shows none";
    // A new download request, then another failure: shown again.
    Ref<UXButton> sender = UXButton::buttonWithType(UXButtonTypeCustom);
    // Plays the part of row 0's download button: tag 0 leads downloadFont: to the first font.
    sender->setTag(0);
    fonts[0]->setState(FLFont::StateFailed);  // no catalogue entry: the request fails again
    chooser->downloadFont(sender.get());
    // The flag is still down right after the call, which shows that the request cleared it and
    // that its failure has not been handled yet. Draining the queue then delivers the failure and
    // with it the alert.
    EXPECT_FALSE(chooser->shownCannotDownloadFontAlert());
    OBTestPump::drain();
    EXPECT_TRUE(alertShown());
}

TEST_F(FontChooserTest, ADownloadShowsAFillingRingThatStopsItAndTheRowIsChosenOnceInstalled) {
    // Download time moves on only when the pump is run for an interval, so progress can be checked
    // at an exact point.
    OBManualClockScope clock;
    const auto asset = psfonttest::addCatalogueFont("Folians Chooser Serif", {{"Regular.ttf", "DejaVuSerif.ttf"}, {"Bold.ttf", "DejaVuSerif-Bold.ttf"}});
    Ref<FLFont> catalogue = font(asset.family, 0);
    // The font was made with state 0; this finds its real state from the catalogue, where it can
    // be downloaded but is not installed.
    catalogue->checkStateSynchronously(true);
    show({font("DejaVu Serif", FLFont::StateAvailable), catalogue});
    // The appearance menu makes the chooser observe its fonts.
    for (const char* key : {"state", "downloadProgress"}) obAddObserver(catalogue.get(), chooser.get(), key, 0, nullptr);
    // Held by a reference, because the cell returned by row() is a temporary and may take its
    // button with it.
    Ref<UXButton> button(static_cast<UXButton*>((row(1))->accessoryView()));
    ASSERT_TRUE(button);
    // Sends the button's own event instead of calling the chooser, so the target, the selector
    // name and the tag are tested along with the download.
    button->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(catalogue->state(), FLFont::StateDownloading);
    EXPECT_FALSE(selectable(1));
    // One and a half intervals pass the first step of the download and stop before the second,
    // which leaves the progress strictly between 0 and 1.
    OBTestPump::runFor(PSAsset::kStepInterval * 1.5);
    Ref<VXRadialProgressButton> ring(dynamic_cast<VXRadialProgressButton*>((row(1))->accessoryView()));
    ASSERT_TRUE(ring);
    EXPECT_GT(ring->progress(), 0.0f);
    EXPECT_LT(ring->progress(), 1.0f);
    ring->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(catalogue->state(), FLFont::StateWillDownload) << "the ring stops the download";

    catalogue->download();
    // Limited to 20 steps, so a download that never finishes fails the next check instead of
    // hanging the test.
    for (int i = 0; i < 20 && catalogue->state() == FLFont::StateDownloading; ++i) OBTestPump::runFor(PSAsset::kStepInterval);
    EXPECT_EQ(catalogue->state(), FLFont::StateAvailable);
    EXPECT_TRUE(selectable(1));
    EXPECT_EQ((row(1))->accessoryView(), nullptr);
    // Takes off the two observers added above while the font and the chooser both still exist.
    for (const char* key : {"state", "downloadProgress"}) obRemoveObserver(catalogue.get(), chooser.get(), key);
}

TEST_F(FontChooserTest, NamesAreDrawnInAFaceThatHasTheirCharactersAndTheMarkFollowsTheDirection) {
    // The cell is tried by itself here, without the chooser or a table, at the chooser's row
    // height.
    Ref<FLFontTableViewCell> cell = FLFontTableViewCell::makeWithReuseIdentifier(FLAppearanceFontViewController::kCellIdentifier);
    cell->setFrame({{0, 0}, {320, 40}});
    cell->setLabelFont(UXFont::fontWithName_size("DejaVu Serif", 20));
    cell->setLabelText("ヒラギノ明朝");
    // DejaVu Serif has no glyphs for the Japanese text, so the label must change to another family
    // and keep the size.
    EXPECT_NE(cell->label()->font()->familyName(), "DejaVu Serif");
    EXPECT_EQ(cell->label()->font()->pointSize(), 20);
    cell->setLabelText("Serif");
    // Latin text brings the first family back, so the cell has to remember the font it was given
    // as well as the one it last drew with.
    EXPECT_EQ(cell->label()->font()->familyName(), "DejaVu Serif");

    for (const char* direction : {"leftToRight", "rightToLeft"}) {
        global->setObject(OBValue(direction), "UXUserInterfaceLayoutDirection");
        cell->selectionView()->setHidden(false);
        cell->layoutIfNeeded();
        // Marks the cell for layout again, so the second pass runs even though the first has just
        // settled it, and the frames are read after a repeated layout.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        const GFRect mark = cell->selectionView()->frame();
        // The mark is centred in the 45-point strip at the leading edge. A mark 15 points wide
        // would stand at (45 - 15) / 2 = 15 from left to right, and at 320 - 15 - 15 = 290 from
        // right to left.
        const GFFloat expected = std::string(direction) == "leftToRight" ? std::round((45 - mark.size.width) * 0.5)
                                                                         : std::round(320 - (45 - mark.size.width) * 0.5 - mark.size.width);
        EXPECT_EQ(mark.origin.x, expected) << direction;
        EXPECT_EQ(cell->label()->frame().origin.x, 45);
        // The label keeps 45 points free on both sides, so it is 230 wide and stays in place in
        // either direction.
        EXPECT_EQ(cell->label()->frame().size.width, 320 - 90);
    }
}

// The appearance menu, as the reader shows it: its fonts row names the font in use and a tap on it
// pushes this chooser with the style manager's fonts.
TEST_F(FontChooserTest, TheAppearanceMenusFontsRowOpensTheChooser) {
    OBManualClockScope clock;
    book->setUseGlobalContentStyle(OBValue(true));
    manager->setFont("DejaVu Serif");
    Ref<FLAppearanceViewController> appearance = FLAppearanceViewController::make();
    // The menu makes a chooser of its own, and this test follows that one; the fixture's chooser
    // is not shown.
    Ref<FLAppearanceFontViewController> real(dynamic_cast<FLAppearanceFontViewController*>(appearance->fontViewController()));
    ASSERT_TRUE(real) << "the menu makes the chooser by its name";
    appearance->setBook(book.get());
    navigation = UXNavigationController::makeWithRootViewController(appearance.get());
    // The bar starts hidden, so finding it visible later proves that the chooser brought it up.
    navigation->setNavigationBarHidden(true);
    window = makeVisibleWindow({320, 600});
    window->setRootViewController(navigation.get());
    window->layoutIfNeeded();
    OBTestPump::drain();

    using R = FLAppearanceViewController::Row;
    const std::vector<R> rows = appearance->rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2], R::FontsRow);
    UXTableView* table = appearance->tableView();
    table->layoutIfNeeded();
    // The menu gives each of its rows a section, so the entry at rows[2] is found at row 0 of
    // section 2.
    Ref<OBIndexPath> fontsPath = OBIndexPath::indexPathForRow_inSection(0, 2);
    UXTableViewCell* fontsCell = table->cellForRowAtIndexPath(fontsPath.get());
    ASSERT_NE(fontsCell, nullptr);
    EXPECT_EQ(fontsCell->textLabel()->text(), "Fonts");
    // Compared with the chooser's own answer, so the menu and the chooser must agree on the name
    // of the font in use.
    EXPECT_EQ(fontsCell->detailTextLabel()->text(), real->selectedFontName());
    EXPECT_FALSE(fontsCell->detailTextLabel()->text().empty());
    EXPECT_EQ(fontsCell->accessoryType(), UXTableViewCellAccessoryDisclosureIndicator);

    const GFRect rect = table->rectForRowAtIndexPath(fontsPath.get());
    // Converting to no view gives window coordinates, which is what the touch driver, made for the
    // window, is given to tap.
    const GFPoint centre = table->convertPoint_toView({rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2}, nullptr);
    UXTouchDriver::driverForWindow(window.get())->tap(centre);
    commit();
    // The clock is manual, so the push ends only when the pump is run for the length of the
    // transition.
    OBTestPump::runFor(UXTransitionContext::defaultDuration);
    commit();
    ASSERT_FALSE(navigation->isTransitioning());
    ASSERT_EQ(navigation->topViewController(), real.get());
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the chooser shows the bar to go back";
    UXTableView* fontsTable = real->tableView();
    ASSERT_NE(fontsTable, nullptr);
    fontsTable->layoutIfNeeded();
    const int64_t count = fontsTable->numberOfRowsInSection(0);
    // Compared with the chooser's list and not with a fixed number, since the fonts come from the
    // style manager.
    EXPECT_EQ(count, int64_t(real->fontList().size()));
    ASSERT_GT(count, 0);
    std::vector<Ref<UXTableViewCell>> cells = fontsTable->visibleCells();
    ASSERT_FALSE(cells.empty());
    for (const Ref<UXTableViewCell>& cell : cells) {
        auto* fontCell = dynamic_cast<FLFontTableViewCell*>(cell.get());
        ASSERT_NE(fontCell, nullptr);
        EXPECT_FALSE(fontCell->labelText().empty());
    }

    // Back with the book's own fonts chosen: the bar hides again and the row says so.
    book->setUseGlobalContentStyle(OBValue(false));
    // Leaves without animation, so no transition time has to be run before the bar is checked.
    navigation->popViewControllerAnimated(false);
    commit();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    table->layoutIfNeeded();
    // The cell is fetched again, because the table may have replaced the one read earlier. With
    // global style off it shows the same text as the chooser's row for the book's own fonts.
    EXPECT_EQ(table->cellForRowAtIndexPath(fontsPath.get())->detailTextLabel()->text(), "Original");
}

}  // namespace
