/*
 * Drives the book list through a real FLLibrary on a store under the test's root folder, fed by an
 * in-memory source, and checks what the rows, headers and table then show. Most tests replace the
 * source's records with books(), wait for the library to take them in, and call show() to put the
 * list in a window. Row checks then go through laid-out cells, found by title. The fixture changes
 * process-wide state (the main bundle and the user defaults), which TearDown puts back. Changes
 * that reach the table after a reload are waited for on the test pump, because the table can
 * follow later than the library.
 */
#include "app/library/booksviews/FLLibraryBooksListViewController.h"

#include "app/library/booksviews/FLLibraryRadialProgressView.h"
#include "app/library/booksviews/FLLibraryTableViewCell.h"
#include "app/library/booksviews/FLLibraryTableViewCellSeries.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTraitCollection.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using C = FLLibraryBooksListViewController;

// The library screen as the list asks it: selection, moving, deletes.
class TListHost : public OBObject, public FLLibraryBooksViewControllerDelegate {
public:
    // Titles in the order the list reported them, so comparing the whole vector also shows that no
    // other selection was reported.
    std::vector<std::string> selected;
    std::vector<size_t> deleted;
    // Read anew at each question, so a test can flip it while the list is on screen.
    bool disablesMoving = false;
    static Ref<TListHost> make() {
        static bool once = [] {
            // The static initializer runs once per process, although each test makes its own host.
            // The registration names the protocol and the selectors under which three of the
            // callbacks can be reached.
            OBRegistry::shared()
                .def<TListHost, OBObject>("TListHost")
                .adopts("FLLibraryBooksViewControllerDelegate")
                .exposed("libraryBooksViewController:didSelectObject:modalViewControllerDismissalCompletion:",
                         &TListHost::libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion)
                .exposed("libraryBooksViewControllerIsDisablingMoving:", &TListHost::libraryBooksViewControllerIsDisablingMoving)
                .exposed("libraryBooksViewController:deletdEdora:warnUser:", &TListHost::libraryBooksViewController_deletdEdora_warnUser);
            return true;
        }();
        (void)once;
        return adopt(new TListHost());
    }
    using V = FLLibraryBooksViewController;
    // Keeps the title and answers true. The completion is left uncalled.
    bool libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(V*, FLLibraryAsset* book,
                                                                                          std::function<void()>) override {
        selected.push_back(book->title());
        return true;
    }
    bool libraryBooksViewController_canDeleteObject(V*, FLLibraryAsset*) override { return true; }
    bool libraryBooksViewController_isObjectSelected(V*, FLLibraryAsset*) override { return false; }
    void libraryBooksViewController_toolbarWillAppear(V*, UXToolbar*) override {}
    void libraryBooksViewController_layoutToolbar(V*, UXToolbar*) override {}
    // This and the other geometry answers are zero, so the host adds no bar or header height to
    // the list's layout.
    GFFloat topLayoutGuideForLibraryBooksViewController(V*) override { return 0; }
    GFFloat topLayoutGuideForLibraryBooksViewController_forSearchBar(V*, bool) override { return 0; }
    GFFloat bottomOfToolbarForLibraryBooksViewController(V*) override { return 0; }
    void showToolbarSeparatorLineForlibraryBooksViewController_show(V*, bool) override {}
    GFFloat embeddedHeaderHeightForLibraryBooksViewController(V*) override { return 0; }
    GFFloat embeddedHeaderDistanceUnfurledForLibraryBooksViewController(V*) override { return 0; }
    void libraryBooksViewController_unfurlEmbeddedHeader(V*, GFFloat) override {}
    void libraryBooksViewController_didShowEmbeddedHeader(V*, bool) override {}
    bool libraryBooksViewControllerIsDisablingMoving(V*) override { return disablesMoving; }
    void libraryBooksViewControllerResignSearch(V*) override {}
    UXView* toolbarControlForBooksViewController_forSeries(V*, bool) override { return nullptr; }
    void libraryBooksViewControllerSeriesTitleNeedsUpdate(V*) override {}
    GFRect mainToolbarFrameForBooksViewController(V*) override { return GFRectZero; }
    bool searchBarPushedUpForBooksViewController(V*) override { return false; }
    std::string searchTextForLibraryBooksViewController(V*) override { return {}; }
    void libraryBooksViewController_deletdEdora_warnUser(V*, const std::vector<Ref<FLLibraryAsset>>& books, bool) override {
        deleted.push_back(books.size());
    }
    // With this answer the parts of a series may have no rows of their own, which is why the
    // series test accepts a missing part.
    bool hidingSeriesItems() override { return true; }
};

// GoogleTest builds a new fixture for each test, so the library, source and host are not shared
// between tests. The list is made by show(), not by SetUp, so a test can first choose its records,
// defaults and asset statuses.
class FLLibraryBooksListTest : public UXToolkitTest {
protected:
    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        library->cleanupDefaultCollections();
        source = fltest::TSource::make("list", 300);
        // The source has to be known to the library before reload() can name it.
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        // A main bundle whose texts the headers use.
        const std::string folder = root.path() + "/List.bundle";
        fs::create_directories(folder + "/Base.lproj");
        // "No Category" is the header that the category test expects for a book without a genre.
        // The folders are made first, as writing the file does not create them.
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"Empty_Category_Title", "No Category"}, {"Book_Untitled", "Untitled"}}),
            folder + "/Base.lproj/Localizable.strings", OBPropertyListXMLFormat_v1_0, nullptr));
        // The main bundle is shared by the whole process, so the old one is kept for TearDown.
        previousBundle = Ref<OBBundle>(OBBundle::mainBundle());
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
        // Type 0 is the collection's own order in a single section. rowOfTitle() looks in section
        // 0 alone and depends on this. It is set before any list exists, because a new list takes
        // its sort type from here.
        OBUserDefaults::standardUserDefaults()->setInteger(0, FLLibraryBooksListSortTypeKey);
        OBUserDefaults::standardUserDefaults()->setBool(true, "FLShowAllPurchases");
    }
    void TearDown() override {
        // The fixture's hold on the list goes first, while the test bundle and defaults are still
        // in place.
        list = nullptr;
        OBBundle::setMainBundle(previousBundle);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(FLLibraryBooksListSortTypeKey);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLShowAllPurchases");
        UXToolkitTest::TearDown();
    }
    // Waits for the completion and for the library to stop processing, since either alone could
    // leave work under way. A failed ASSERT in a helper returns from the helper, not from the test
    // that called it.
    void reload() {
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    // Replaces the whole set of records, so one left out is a removal, a new ID an insertion and a
    // known ID with another title a change. The batch test builds its batches this way.
    void books(std::vector<Ref<fltest::TRecord>> records) {
        {
            // The lock ends with this block. std::mutex is not recursive, so holding it over add()
            // or the reload would hang if either took it too.
            std::lock_guard<std::mutex> hold(source->mutex);
            source->records.clear();
        }
        source->add(std::move(records));
        reload();
    }
    // The list of all books, shown in a window of the size.
    void show(GFSize size = {768, 1024}) {
        // Goes through the base class factory, as type 1 must give this list class; the cast below
        // checks that it did.
        Ref<FLLibraryBooksViewController> made =
            FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(1, std::string(kFLCollectionDefaultAll), library.get());
        list = obCast<C>(made);
        ASSERT_NE(list, nullptr);
        // The host is set before the list enters the window, so it can already answer when the
        // views load and lay out. show() may be called again in one test: it replaces both list
        // and window.
        list->setDelegate(host.get());
        window = makeVisibleWindow(size);
        window->setRootViewController(list.get());
        window->layoutIfNeeded();
        list->tableView()->layoutIfNeeded();
    }
    // Lays the table out first so that pending row changes have their cells. The result is null
    // when the table has no cell for the row, so callers check it or know the row is shown.
    FLLibraryTableViewCell* cellAt(int64_t row, int64_t section = 0) {
        list->tableView()->layoutIfNeeded();
        return dynamic_cast<FLLibraryTableViewCell*>(
            list->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get()));
    }
    // The row of the title in the collection's own order (one section).
    int64_t rowOfTitle(const std::string& title) {
        // Compares the text shown in the cell, not the library's title. Rows without a cell are
        // skipped, the first match wins, and -1 means that no row shows the title.
        for (int64_t r = 0; r < list->tableView()->numberOfRowsInSection(0); ++r)
            if (auto* cell = cellAt(r); cell && cell->bookName()->text() == title) return r;
        return -1;
    }

    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    // Handed to the list as a plain pointer. Members are destroyed in reverse order, so the host,
    // declared before the list and window, goes after them.
    Ref<TListHost> host = TListHost::make();
    Ref<C> list;
    Ref<UXWindow> window;
    Ref<OBBundle> previousBundle;
};

}  // namespace

TEST_F(FLLibraryBooksListTest, CellsTakeTheCompactOrRegularForm) {
    using TC = UXTraitCollection;
    const auto compact = UXUserInterfaceSizeClassCompact, regular = UXUserInterfaceSizeClassRegular;
    struct Case {
        UXUserInterfaceSizeClass horizontal, vertical;
        GFFloat height, separator;
    };
    // The four cases cover both values of both classes. The row height is 92 when both are regular
    // and 60 otherwise, while the separator inset follows the horizontal class alone: 56 for
    // compact, 88 for regular.
    const Case cases[] = {
        {compact, regular, 60, 56},   // a phone upright
        {compact, compact, 60, 56},   // a phone on its side
        {regular, compact, 60, 88},   // a large phone on its side: compact rows, the regular inset
        {regular, regular, 92, 88},   // a tablet at full width
    };
    for (const Case& c : cases) {
        Ref<TC> traits = TC::traitCollectionWithTraitsFromCollections(
            {TC::traitCollectionWithHorizontalSizeClass(c.horizontal), TC::traitCollectionWithVerticalSizeClass(c.vertical)});
        EXPECT_EQ(FLLibraryTableViewCell::defaultCellHeightForTraitCollection(traits.get()), c.height);
        EXPECT_EQ(FLLibraryTableViewCell::separatorInsetForTraitCollection(traits.get()), (GFEdgeInsets{0, c.separator, 0, 0}));
        EXPECT_EQ(C::coverArtDesiredSizeForTraitCollection(traits.get()), (GFSize{c.height, c.height}));
    }
    Ref<FLLibraryTableViewCell> cell = FLLibraryTableViewCell::makeFromInterface();
    struct Form {
        bool compact;
        GFFloat width, height, leading, title;
        bool genre;
    };
    // One cell goes compact, regular and compact again, as a reused cell may. The third step shows
    // that the regular form leaves nothing behind: the genre label is out of the content view
    // again and the sizes are back.
    for (const Form& f : {Form{true, 36, 48, 8, 10, false}, Form{false, 60, 80, 16, 12, true}, Form{true, 36, 48, 8, 10, false}}) {
        cell->configureForCompact(f.compact);
        EXPECT_EQ(cell->coverImageWidth(), f.width);
        EXPECT_EQ(cell->coverImageHeight(), f.height);
        EXPECT_EQ(cell->coverImageLeading(), f.leading);
        EXPECT_EQ(cell->bookNameLabelLeading(), f.title);
        EXPECT_EQ(cell->bookNameLabelNormalActive(), !f.compact);
        EXPECT_EQ(cell->genreLabel()->superview() == cell->contentView(), f.genre);
        // Uses the row heights of the two forms, 60 and 92. The layout must run before the
        // container's frame can be compared.
        cell->setFrame({{0, 0}, {400, f.compact ? GFFloat(60) : GFFloat(92)}});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->coverImageViewContainer()->frame().size, (GFSize{f.width, f.height}));
        EXPECT_EQ(cell->coverImageViewContainer()->frame().origin.x, f.leading);
    }
    // Without an image the cover is laid out in a 40 × 40 area fitted into its container.
    EXPECT_EQ(cell->coverImageViewContainer()->coverRect(), (GFRect{{0, 6}, {36, 36}}));
}

TEST_F(FLLibraryBooksListTest, RowsShowTheSashAndTheControlOfTheirBookAndStatus) {
    // Cloud and Cloud Preorder differ in the expected date alone: the date in the future changes
    // the sash and puts a spacer where the cloud button would be.
    books({source->record("p", "Proof Sample", {{"proof", true}, {"sample", true}}),
           source->record("sp", "Sample Preorder", {{"sample", true}, {"expectedDate", OBValue(OBDate::distantFuture())}}),
           source->record("d", "Downloading", {{"state", int16_t(FLAssetStateDownloading)}}),
           source->record("c", "Cloud", {{"state", int16_t(FLAssetStateCloud)}}),
           source->record("cp", "Cloud Preorder", {{"state", int16_t(FLAssetStateCloud)}, {"expectedDate", OBValue(OBDate::distantFuture())}}),
           source->record("w", "Waiting", {}),
           source->record("n", "New", {})});
    // The waiting state is not in the record but in the shared status controller, under the asset
    // ID "w". It is set before show() so that the row is configured with it, and removed at the
    // end because the controller outlives this test.
    FLLibraryAssetStatusController::sharedController()->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("w", 9).get());
    show();
    enum Control { Progress, WaitingImage, Spacer, CloudButton };
    struct Case {
        const char* title;
        int32_t banner;
        Control control;
    };
    const Case cases[] = {
        {"Proof Sample", 3, Spacer},        {"Sample Preorder", 7, Spacer}, {"Downloading", 1, Progress},
        {"Cloud", 1, CloudButton},          {"Cloud Preorder", 6, Spacer},  {"Waiting", 1, WaitingImage},
        {"New", 1, Spacer},
    };
    for (const Case& c : cases) {
        const int64_t row = rowOfTitle(c.title);
        ASSERT_GE(row, 0) << c.title;
        FLLibraryTableViewCell* cell = cellAt(row);
        // This is the sash the row would show once its cover is there. banner() is the one it has
        // now, so the downloading row can want 1 here and still show 0 below.
        EXPECT_EQ(cell->bannerWhenBookImageReady(), c.banner) << c.title;
        UXView* accessory = cell->accessoryView();
        ASSERT_NE(accessory, nullptr) << c.title;
        switch (c.control) {
            case Progress:
                EXPECT_EQ(accessory->tag(), 1);
                EXPECT_EQ(accessory->frame().size.width, 34);
                EXPECT_NE(list->progressButtonForCell(cell), nullptr);
                // The button is 28 wide and starts at 6, so it ends at 34, the right edge of the
                // accessory.
                EXPECT_EQ(list->progressButtonForCell(cell)->frame(), (GFRect{{6, 0}, {28, 28}}));
                EXPECT_EQ(cell->banner(), 0) << "a download shows no sash";
                break;
            case WaitingImage: EXPECT_NE(dynamic_cast<UXImageView*>(accessory), nullptr) << c.title; break;
            case Spacer:
                // An empty view as wide as the controls, so a row without a control gives up the
                // same space at its end.
                EXPECT_EQ(accessory->frame().size, (GFSize{34, 28})) << c.title;
                EXPECT_TRUE(accessory->subviews().empty());
                break;
            case CloudButton:
                ASSERT_EQ(accessory->subviews().size(), 1u);
                EXPECT_NE(dynamic_cast<UXButton*>(accessory->subviews()[0].get()), nullptr);
                EXPECT_EQ(accessory->frame().size.width, 34);
                break;
        }
    }
    // A second configuration of a downloading row keeps its button.
    FLLibraryTableViewCell* downloading = cellAt(rowOfTitle("Downloading"));
    // Kept to compare by identity: configuring the row again must reuse this progress view, not
    // replace it with a new one of the same look.
    FLLibraryRadialProgressView* button = list->progressButtonForCell(downloading);
    list->configureCell_atIndexPath(downloading, list->tableView()->indexPathForCell(downloading).get());
    EXPECT_EQ(list->progressButtonForCell(downloading), button);
    // A tap on the cloud button selects its book; a downloading row cannot be selected.
    UXButton* cloud = dynamic_cast<UXButton*>(cellAt(rowOfTitle("Cloud"))->accessoryView()->subviews()[0].get());
    // The sender is all the list gets, so it has to find the row from the button itself.
    list->cloudButtonTapped(cloud);
    EXPECT_EQ(host->selected, std::vector<std::string>{"Cloud"});
    const Ref<OBIndexPath> downloadingPath = list->tableView()->indexPathForCell(downloading);
    // Null tells the table not to select the row, as in UIKit.
    EXPECT_EQ(list->tableView_willSelectRowAtIndexPath(list->tableView(), downloadingPath.get()), nullptr);
    FLLibraryAssetStatusController::sharedController()->removeStatusForAssetID("w");
}

TEST_F(FLLibraryBooksListTest, SeriesSashesAndTheSeriesRow) {
    // The container's own ID is the series ID that both parts carry, and the container carries it
    // as well.
    books({source->record("s1", "Next Part", {{"seriesID", "S"}, {"state", int16_t(FLAssetStateSeries)}}),
           source->record("s2", "Owned Part", {{"seriesID", "S"}, {"lastOpenDate", OBValue(OBDate::now())}}),
           source->record("S", "Saga", {{"seriesID", "S"}, {"contentType", int16_t(FLAssetContentTypeContainer)}})});
    show();
    struct Case {
        const char* title;
        int32_t banner;
    };
    for (const Case& c : {Case{"Next Part", 5}, Case{"Owned Part", 4}}) {
        const int64_t row = rowOfTitle(c.title);
        if (row < 0) continue;  // a series item may be hidden in the all-books list
        EXPECT_EQ(cellAt(row)->bannerWhenBookImageReady(), c.banner) << c.title;
    }
    const int64_t saga = rowOfTitle("Saga");
    ASSERT_GE(saga, 0);
    // The cast succeeds for the series row class alone, so it proves which kind of cell the table
    // made.
    auto* series = dynamic_cast<FLLibraryTableViewCellSeries*>(cellAt(saga));
    ASSERT_NE(series, nullptr) << "a series container gets the series row";
    // 4 and 5 are the sashes expected of single parts. The stack has a seriesID too and still must
    // not take either.
    EXPECT_NE(series->bannerWhenBookImageReady(), 4);
    EXPECT_NE(series->bannerWhenBookImageReady(), 5);
    EXPECT_TRUE(series->bannerLayer()->isHidden()) << "no covers yet: no sash on the stack";
}

TEST_F(FLLibraryBooksListTest, SortTypesClampAndCategoriesHaveHeaders) {
    // A missing genre and a genre of one space are different categories, so these four books make
    // four sections.
    books({source->record("a", "Alpha", {{"genre", "Fiction"}}), source->record("b", "Beta", {{"genre", "History"}}),
           source->record("c", "Gamma", {}), source->record("d", "Delta", {{"genre", " "}})});
    struct Stored {
        int64_t stored;
        int32_t shown;
    };
    // Types run from 0 to 3. A stored 7 is shown as 3 and a stored -2 as 0, while 2 passes
    // unchanged.
    for (const Stored& s : {Stored{7, 3}, Stored{-2, 0}, Stored{2, 2}}) {
        OBUserDefaults::standardUserDefaults()->setInteger(s.stored, FLLibraryBooksListSortTypeKey);
        show();
        EXPECT_EQ(list->sortType(), s.shown) << s.stored;
        // Clamping affects the list alone: after showing 3 for a stored 7, the defaults still hold
        // 7.
        EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(FLLibraryBooksListSortTypeKey), s.stored) << "not written back";
    }
    OBUserDefaults::standardUserDefaults()->setInteger(3, FLLibraryBooksListSortTypeKey);
    show();
    UXTableView* table = list->tableView();
    ASSERT_EQ(list->numberOfSectionsInTableView(table), 4);
    // Keyed by title, so the test does not depend on the order of the sections. A title that is
    // missing reads as 0 below and fails the comparison with 23.
    std::map<std::string, GFFloat> headers;
    for (int64_t s = 0; s < 4; ++s)
        headers[list->tableView_titleForHeaderInSection(table, s)] = list->tableView_heightForHeaderInSection(table, s);
    EXPECT_EQ(headers["No Category"], 23) << "a book without a genre";
    EXPECT_EQ(headers[" "], 23) << "one ordinary space shows unchanged";
    EXPECT_EQ(headers["Fiction"], 23);
    EXPECT_EQ(headers["History"], 23);
    EXPECT_EQ(list->genreTextForBook(list->assetAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get()).get()), "")
        << "the genre is the header";
    EXPECT_NE(list->tableView_viewForHeaderInSection(table, 0), nullptr);
    // Titles: sectioned by letter, no visible headers.
    list->setSortType_persistChoice(1, true);
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->integerForKey(FLLibraryBooksListSortTypeKey), 1);
    EXPECT_TRUE(list->isSectioned());
    // The section keeps its title, "A" for Alpha, although its header has no height.
    EXPECT_EQ(list->tableView_heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(list->tableView_titleForHeaderInSection(table, 0), "A");
    // In a sorted list the sort decides a row's place, so dragging is refused. It is allowed again
    // in the collection's own order.
    EXPECT_FALSE(list->tableView_canMoveRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get()));
    list->setSortType_persistChoice(0, false);
    EXPECT_TRUE(list->tableView_canMoveRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get()));
    // The same question now gets the other answer without a reload, so the host is asked at the
    // time of the call.
    host->disablesMoving = true;
    EXPECT_FALSE(list->tableView_canMoveRowAtIndexPath(table, OBIndexPath::indexPathForRow_inSection(0, 0).get()));
}

TEST_F(FLLibraryBooksListTest, ChangeBatchesApplyLiveAndABatchOutsideTheTableIsRefused) {
    books({source->record("a", "Alpha"), source->record("b", "Beta")});
    OBUserDefaults::standardUserDefaults()->setInteger(0, FLLibraryBooksListSortTypeKey);
    show();
    UXTableView* table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    books({source->record("a", "Alpha"), source->record("b", "Beta"), source->record("c", "Gamma")});
    // The library being done does not mean the table has its rows yet, so the test waits for the
    // row count.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return table->numberOfRowsInSection(0) == 3; }));
    EXPECT_GE(rowOfTitle("Gamma"), 0) << "the insert arrived as a row";
    // One reload both drops "b" and renames "c", so a removal and a change are asked of the table
    // together.
    books({source->record("a", "Alpha"), source->record("c", "Gamma Renamed")});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return table->numberOfRowsInSection(0) == 2 && rowOfTitle("Gamma Renamed") >= 0; }));
    EXPECT_LT(rowOfTitle("Beta"), 0);

    // Sorted into sections, a batch reloads the whole table.
    list->setSortType_persistChoice(1, false);
    books({source->record("a", "Alpha"), source->record("c", "Gamma Renamed"), source->record("z", "Zeta")});
    // Alpha, Gamma Renamed and Zeta start with three different letters, which gives three
    // sections. The next check asks the table itself, whose count agrees once it has reloaded.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return list->numberOfSectionsInTableView(table) == 3; }));
    EXPECT_EQ(table->numberOfSections(), 3);

    // A batch naming rows the table does not have is refused and reported; the table reloads.
    list->setSortType_persistChoice(0, false);
    const int64_t rows = table->numberOfRowsInSection(0);
    // Has to exist before the batch ends, since that is when the report is made.
    OBAssertionCapture capture;
    FLLibraryTableDataSource* data = list->dataSource();
    // Changes are gathered from here until dataSourceDidChangeContent(), where the batch is judged
    // as a whole. One deletion and one insertion leave the count unchanged, 3 - 1 + 1 = 3, so the
    // count alone would accept this batch. Rows 40 and 41 are what make it unfit for a table of
    // three rows.
    list->dataSourceWillChangeContent(data);
    list->dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(data, nullptr, OBIndexPath::indexPathForRow_inSection(40, 0).get(),
                                                                           FLLibraryTableChangeDelete, nullptr);
    list->dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(data, nullptr, nullptr, FLLibraryTableChangeInsert,
                                                                           OBIndexPath::indexPathForRow_inSection(41, 0).get());
    list->dataSourceDidChangeContent(data);
    EXPECT_TRUE(capture.contains("names rows outside the table"));
    EXPECT_EQ(table->numberOfRowsInSection(0), rows);
}

TEST_F(FLLibraryBooksListTest, TitlesOfPDFsAreEditedInPlace) {
    books({source->record("pdf", "Scan", {{"contentType", int16_t(FLAssetContentTypePDF)}}), source->record("e", "Novel")});
    show();
    struct Case {
        const char* text;
        bool valid;
    };
    // A title needs at least one character that is not white space. Spaces around the text do no
    // harm, so " x " is valid.
    for (const Case& c : {Case{"", false}, Case{" \n\t", false}, Case{" x ", true}, Case{"Scan 2", true}})
        EXPECT_EQ(C::isValidPDFTitle(c.text), c.valid) << c.text;
    FLLibraryTableViewCell* pdf = cellAt(rowOfTitle("Scan"));
    FLLibraryTableViewCell* novel = cellAt(rowOfTitle("Novel"));
    EXPECT_TRUE(pdf->canEditTitle());
    EXPECT_FALSE(novel->canEditTitle());
    // The list's editing state is set first. The two cells are then switched by hand, so the
    // checks do not wait for the table to do it.
    list->setEditing_animated(true, false);
    pdf->configureForEditing(true);
    novel->configureForEditing(true);
    // The text field exists for the row whose title may be edited; the novel's stays null below
    // even in editing mode.
    ASSERT_NE(pdf->editTitleTextField(), nullptr);
    EXPECT_FALSE(pdf->editTitleTextField()->isHidden());
    EXPECT_TRUE(pdf->bookName()->isHidden());
    EXPECT_TRUE(pdf->authorName()->isHidden());
    EXPECT_FALSE(novel->bookName()->isHidden()) << "a title that may not be edited keeps its labels";
    EXPECT_EQ(novel->editTitleTextField(), nullptr);

    // A blank title changes the row's text, not the library.
    list->libraryTableViewCell_didEndEditingTitle(pdf, "   ");
    EXPECT_EQ(pdf->bookName()->text(), "   ");
    // Something that must not happen cannot be waited for, so the pump runs for a while to give a
    // wrong save time to arrive.
    OBTestPump::runFor(0.5);
    // Asks the data source, because the cell's label already shows the blank text and would prove
    // nothing about the library.
    EXPECT_EQ(list->dataSource()->checkedObjectAtIndexPath(list->tableView()->indexPathForCell(pdf).get())->title(), "Scan");
    list->libraryTableViewCell_didEndEditingTitle(pdf, "Scanned Notes");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return rowOfTitle("Scanned Notes") >= 0; }));
    EXPECT_EQ(list->currentlyEditingIndexPath(), nullptr);
}

TEST_F(FLLibraryBooksListTest, ThemedImagesAreDrawnOncePerTheme) {
    books({source->record("c", "Cloud", {{"state", int16_t(FLAssetStateCloud)}})});
    show();
    const size_t cached = list->themedCachedImageCount();
    EXPECT_EQ(cached, 2u) << "the cloud button and the grabber";
    Ref<UXImage> first = list->themedImageForKey("download-button-composite");
    EXPECT_NE(first, nullptr);
    // Compares the objects, not their looks: the second request must return the stored image
    // without drawing again.
    EXPECT_EQ(list->themedImageForKey("download-button-composite"), first);
    OBAssertionCapture capture;
    // A producer that returns null is reported under its key and nothing is stored, so the count
    // stays the same and the key is not taken by an empty entry.
    EXPECT_EQ(list->_themeCachedImageForKey_producer("nothing", [] { return Ref<UXImage>(); }), nullptr);
    EXPECT_TRUE(capture.contains("producer did not return a valid image for key nothing"));
    EXPECT_EQ(list->themedCachedImageCount(), cached);
    if (Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierBookshelfNightTheme)) {
        // The cache is keyed by name without the theme, so images kept over a change would be
        // handed out in the old theme's look.
        list->setTheme(night.get());
        EXPECT_EQ(list->themedCachedImageCount(), 0u) << "a new theme draws every image again";
    }
}

TEST_F(FLLibraryBooksListTest, AFirmPressOnARowPreviewsItsBook) {
    books({source->record("a", "Alpha"), source->record("b", "Beta")});
    show();
    UXPreviewingContext* context = list->previewer();
    ASSERT_NE(context, nullptr);
    // Takes the second row, so that a preview which fell back to the first would give another
    // source rectangle.
    FLLibraryTableViewCell* cell = cellAt(1);
    ASSERT_NE(cell, nullptr);
    // The row's centre is converted into the coordinates of the list's view, the same space in
    // which the source rectangle is compared below.
    const GFPoint centre = cell->convertPoint_toView({cell->bounds().size.width / 2, cell->bounds().size.height / 2}, list->view());
    ASSERT_TRUE(context->peekAtLocation(centre));
    EXPECT_NE(list->previewPresenter(), nullptr);
    EXPECT_EQ(context->sourceRect(), cell->convertRect_toView(cell->bounds(), list->view())) << "the preview grows out of the row";
    // The presenter is held while the preview is up; dismissing without opening the book must let
    // it go.
    context->dismiss();
    EXPECT_EQ(list->previewPresenter(), nullptr);
    // The window is 1024 high, so a point at 5000 lies below the rows and the peek is turned down.
    EXPECT_FALSE(context->peekAtLocation({10, 5000})) << "no row: no preview";
}
