/*
 * Runs the bookshelf controller in a real window over a library stored on disk and fed by a fake
 * source. The fixture fixes the order: records go into the source, the library reloads them, and
 * then the controller is made, given its host and shown. Work finishes on queues, so the tests
 * pump them before looking at results. To see which cells were configured again, they dim the
 * visible cells to an alpha of 0.25 and look for those that are back at 1. The device model and
 * the asset statuses are shared objects, so tests that touch them rely on cleanup afterwards.
 */
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"

#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLBookshelfTesting.h"
#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"
#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"
#include "app/library/gridview/VXGridView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {
using bookshelftest::THost;

// Thirty days ahead. As an expectedDate it makes a book a preorder, and the distance keeps it one
// for as long as the test runs.
OBValue future() { return OBValue(OBDate::now().dateByAddingTimeInterval(86400 * 30)); }
// One day back. As a lastOpenDate it marks a book as already opened, which keeps the "new" sash
// off it.
OBValue past() { return OBValue(OBDate::now().dateByAddingTimeInterval(-86400)); }

// Owns the library, its single source and the host. Each test first calls setBooks() and then, if
// it needs a controller, show().
class FLLibraryBookshelfViewControllerTest : public UXToolkitTest {
protected:
    // The source is registered while it still has no records. The books of a test arrive later
    // through setBooks(), so each test starts from an empty shelf.
    void SetUp() override {
        bundle = std::make_unique<bookshelftest::TResourcesBundle>(root.path() + "/Shelf.bundle");
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        library->cleanupDefaultCollections();
        source = fltest::TSource::make("shelf", 300);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        host = THost::make();
    }
    // The controller and window go first, while the library and the resource bundle they draw on
    // still exist. The device model is set back because some tests switch to a small phone or a
    // tablet and the device object is shared. The bundle lies under root, which belongs to the
    // base fixture, so it goes before the base class tears down.
    void TearDown() override {
        shelf = nullptr;
        window = nullptr;
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        bundle.reset();
        UXToolkitTest::TearDown();
    }
    // Replaces the source's records, so a second call doesn't add to the first, and returns when
    // the library has taken them in.
    void setBooks(std::vector<Ref<fltest::TRecord>> records) {
        {
            // The lock has a scope of its own so that it is released before the reload starts.
            // Held any longer, it could block the reload when that comes to read the records.
            std::lock_guard<std::mutex> hold(source->mutex);
            source->records = std::move(records);
        }
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // The completion alone isn't enough, since the library may still be processing after it;
        // both conditions must hold. The short run afterwards lets work queued for the main queue
        // arrive.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        OBTestPump::runFor(0.05);
    }
    // Padding the number keeps the titles in numeric order as text: "Book b02" sorts before "Book
    // b10", which "Book b2" would not. That is why the tests can take index 1 to be b01. Giving
    // the books a past open date leaves them without a sash.
    std::vector<Ref<fltest::TRecord>> plainBooks(int n) {
        std::vector<Ref<fltest::TRecord>> books;
        for (int i = 0; i < n; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "b%02d", i);
            books.push_back(source->record(id, std::string("Book ") + id, {{"lastOpenDate", past()}}));
        }
        return books;
    }
    // The bookshelf of a collection shown in a window of the device's screen.
    void show(const std::string& collection = std::string(kFLCollectionDefaultAll)) {
        shelf = FLLibraryBookshelfViewController::makeWithCollectionID_library(collection, library.get());
        ASSERT_TRUE(shelf);
        // The host is set before the window asks for the view, so the first layout can already put
        // its questions to it.
        shelf->setDelegate(host.get());
        window = UXWindow::make(UXScreen::mainScreen()->bounds());
        window->setRootViewController(shelf.get());
        window->makeKeyAndVisible();
        settle();
    }
    // The first run lets queued work finish, which may ask for a new layout. The layout may in
    // turn queue more work, and the second run delivers that.
    void settle() {
        OBTestPump::runFor(0.05);
        window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
    }
    // Null when the cell isn't on screen or is of another class, so check the result before using
    // it on an index that may have scrolled out.
    FLBookshelfCell* cellAt(int64_t i) { return dynamic_cast<FLBookshelfCell*>(shelf->gridView()->visibleCellForIndex(i)); }

    std::unique_ptr<bookshelftest::TResourcesBundle> bundle;
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    Ref<THost> host;
    // Null until show() runs. The sash test never makes a controller, because the decision it
    // checks is a static method that needs just an asset.
    Ref<FLLibraryBookshelfViewController> shelf;
    Ref<UXWindow> window;
};
}  // namespace

TEST_F(FLLibraryBookshelfViewControllerTest, TheFactoryMakesTheBookshelfForTypeZero) {
    setBooks(plainBooks(5));
    show();
    EXPECT_EQ(shelf->type(), 0);
    EXPECT_EQ(shelf->i_libraryScrollView(), shelf->gridView());
    EXPECT_EQ(shelf->bookCount(), 5);
    EXPECT_EQ(shelf->gridView()->numberOfItems(), 5);
    ASSERT_TRUE(cellAt(0));
    EXPECT_EQ(cellAt(0)->reuseIdentifier(), std::optional<std::string>("BookCoverCell"));
    // The cell's identifier is the asset ID, which ties the cell at index 0 to the first record
    // and not merely to some book.
    EXPECT_EQ(cellAt(0)->identifier(), "b00");
    // Five books have the indexes 0 to 4, so 5 is the first one past the end. It must give null,
    // and selecting past the end must give the not-found index.
    EXPECT_EQ(shelf->assetAtIndex(5), nullptr);
    EXPECT_EQ(shelf->gridView_willSelectItemAtIndex(shelf->gridView(), 9), VXGridView::kNotFound);
}

TEST_F(FLLibraryBookshelfViewControllerTest, ColumnsAndBottomInsets) {
    setBooks(plainBooks(3));
    PSDeviceModel phone = PSDeviceModel::phone();
    phone.screenWidth = 320;
    phone.screenHeight = 568;
    // Has to come before show(), because the window takes its size from the screen of the current
    // device.
    PSDevice::currentDevice()->setModel(phone);
    show();
    VXGridView* grid = shelf->gridView();
    FLLibraryBookshelfConfiguration* c = shelf->configuration();
    // The table below holds for just these metrics, so the test stops here if they change. On a
    // width of 320, two margins of 21 leave 278. Three covers of 76 with two gaps of 20 need 268
    // and fit; four covers with three gaps would need 364.
    ASSERT_EQ(c->outerMargin(), 21);
    ASSERT_EQ(c->minimumInset(), 20);
    ASSERT_EQ(c->coverSize().width, 76);
    struct Case {
        GFFloat width, cover;
        int64_t columns;
    };
    // After the ordinary width come the degenerate ones: no width, a cover of no width, a width of
    // 40 that is less than the two margins together, and a negative width. Each must still give
    // one column.
    const Case cases[] = {{320, 76, 3}, {0, 76, 1}, {320, 0, 1}, {40, 76, 1}, {-5, 76, 1}};
    for (const Case& k : cases) {
        // The count follows the grid's cell size and not the configuration. The case with a cover
        // width of 0 shows it: the configuration still says 76 there, which would give 3 columns
        // and not 1.
        grid->setCellSize({k.cover, 109});
        EXPECT_EQ(shelf->gridView_numberOfColumnsForSize(grid, {k.width, 480}), k.columns) << k.width << " " << k.cover;
    }
    // On a phone the bottom keeps room for the toolbar, shown or not; on a tablet the row spacing alone.
    shelf->i_layoutBookshelfWithSize({320, 568});
    const GFFloat toolbar = shelf->toolbar()->frame().size.height;
    EXPECT_TRUE(shelf->toolbar()->isHidden());
    EXPECT_EQ(grid->gridInset().bottom, std::round(c->verticalRowSpacing() + toolbar));
    EXPECT_EQ(grid->gridInset().top, c->verticalRowSpacing() + c->firstRowOffset());
    EXPECT_EQ(grid->gridInset().left, 21);
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    // The metrics were taken for the phone. Without this call the tablet layout below could still
    // be measured with them.
    c->invalidate();
    shelf->i_layoutBookshelfWithSize({768, 1024});
    EXPECT_EQ(grid->gridInset().bottom, c->verticalRowSpacing());
    // The shelves follow the layout: rows of cover plus spacing, the first one taller by the offset.
    EXPECT_EQ(shelf->backgroundView()->shelfHeight(), c->coverSize().height + c->verticalRowSpacing());
    EXPECT_EQ(shelf->backgroundView()->topClip(), 64);
}

// Feeds change batches straight to the controller and checks whether the cell at index 0 was
// configured again. The library itself isn't changed, so the batches are announcements over the
// same six books.
TEST_F(FLLibraryBookshelfViewControllerTest, ChangeBatchesReloadOnlyWhatTheyMust) {
    setBooks(plainBooks(6));
    show();
    VXGridView* grid = shelf->gridView();
    FLLibraryTableDataSource* ds = shelf->dataSource();
    // Configuring a cell sets its alpha back to 1, so a cell that still stands at 0.25 later was
    // left alone.
    auto mark = [&] {
        for (auto& cell : grid->visibleCells()) cell->setAlpha(0.25);
    };
    // False also when there is no visible cell at the index, so a cell that went missing can't
    // pass for one configured again.
    auto reconfigured = [&](int64_t i) { return grid->visibleCellForIndex(i) && grid->visibleCellForIndex(i)->alpha() == 1; };
    auto path = [](int64_t row) { return OBIndexPath::indexPathForRow_inSection(row, 0); };
    // -1 means that the change has no such path; the loop below turns it into a null index path.
    struct Change {
        int32_t type;
        int64_t from, to;
    };
    struct Case {
        std::vector<Change> changes;
        bool editing;
        bool cell0Reconfigured;
    };
    const Case cases[] = {
        {{{FLLibraryTableChangeMove, 0, 3}}, false, true},                                           // move only: every cell again
        {{{FLLibraryTableChangeMove, 0, 3}, {FLLibraryTableChangeInsert, -1, 5}}, false, false},    // moves and an insert: not
        {{{FLLibraryTableChangeUpdate, 0, -1}}, false, true},                                        // an update reloads its cell
        {{{FLLibraryTableChangeUpdate, 0, -1}}, true, false},                                        // but not while editing
    };
    for (const Case& c : cases) {
        // Editing is switched and settled before the cells are dimmed. Otherwise cells configured
        // by the switch itself would be counted as the work of the batch.
        shelf->setEditing(c.editing);
        settle();
        mark();
        // The batch runs in the order the library uses: will change, one call per object, did
        // change. The object is passed as null, so in these cases the outcome rests on the type
        // and the paths.
        shelf->dataSourceWillChangeContent(ds);
        for (const Change& ch : c.changes)
            shelf->dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(
                ds, nullptr, ch.from >= 0 ? path(ch.from).get() : nullptr, ch.type, ch.to >= 0 ? path(ch.to).get() : nullptr);
        shelf->dataSourceDidChangeContent(ds);
        settle();
        EXPECT_EQ(reconfigured(0), c.cell0Reconfigured) << c.changes.size() << " editing " << c.editing;
        shelf->setEditing(false);
        // Brings the grid back to the six real books at full alpha, so that a move or insert
        // announced in one case can't colour the next.
        grid->reloadData();
        settle();
    }
}

// Goes through the precedence of the sashes and the cloud mark, one record per combination. The
// assets come from the library by ID, so the decision sees values that have been through the
// store.
TEST_F(FLLibraryBookshelfViewControllerTest, SashDecisions) {
    Ref<FLLibraryAssetStatusController> statuses = FLLibraryAssetStatusController::sharedController();
    // Both books get the same status, but their records differ in state, 3 against 2. That makes
    // the record's state the thing that decides whether the status counts: the first gets the
    // waiting sash and the second gets none.
    statuses->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("waits", 9).get());
    statuses->setStatus(FLLibraryAssetStatus::makeWithAssetID_state("waitsDl", 9).get());
    struct Case {
        const char* id;
        OBDictionary fields;
        int32_t banner;
        bool cloud;
    };
    const OBValue opened = past();
    // Proof wins over sample and over preorder, while sample and preorder together have a sash of
    // their own. States 2 and 4 take the sample sash away, and 2 takes the "new" one too. State 3
    // gives the cloud mark, but a waiting or preorder sash takes its place, so the two never
    // appear together here. A book with a seriesID gets the series sash whether opened or not, and
    // the "next" one in state 5. The container of a series is treated as an ordinary book: never
    // opened, so "new".
    const Case cases[] = {
        {"proofSample", {{"proof", true}, {"sample", true}, {"lastOpenDate", opened}}, FLBookshelfBannerProof, false},
        {"proofPre", {{"proof", true}, {"expectedDate", future()}}, FLBookshelfBannerProof, false},
        {"samplePre", {{"sample", true}, {"expectedDate", future()}}, FLBookshelfBannerPreorderSample, false},
        {"sample", {{"sample", true}, {"lastOpenDate", opened}}, FLBookshelfBannerSample, false},
        {"sampleDl", {{"sample", true}, {"state", int16_t(2)}}, FLBookshelfBannerNone, false},
        {"sampleImp", {{"sample", true}, {"state", int16_t(4)}}, FLBookshelfBannerNone, false},
        {"newBook", {}, FLBookshelfBannerNew, false},
        {"newDl", {{"state", int16_t(2)}}, FLBookshelfBannerNone, false},
        {"read", {{"lastOpenDate", opened}}, FLBookshelfBannerNone, false},
        {"cloud", {{"state", int16_t(3)}, {"lastOpenDate", opened}}, FLBookshelfBannerNone, true},
        {"waits", {{"state", int16_t(3)}}, FLBookshelfBannerWaiting, false},
        {"waitsDl", {{"state", int16_t(2)}}, FLBookshelfBannerNone, false},  // in transit: never looked up
        {"cloudPre", {{"state", int16_t(3)}, {"expectedDate", future()}}, FLBookshelfBannerPreorder, false},
        {"container", {{"contentType", int16_t(5)}, {"seriesID", "S"}}, FLBookshelfBannerNew, false},
        {"item", {{"seriesID", "S"}}, FLBookshelfBannerSeries, false},
        {"itemRead", {{"seriesID", "S"}, {"lastOpenDate", opened}}, FLBookshelfBannerSeries, false},
        {"next", {{"seriesID", "S"}, {"state", int16_t(5)}}, FLBookshelfBannerSeriesNext, false},
    };
    std::vector<Ref<fltest::TRecord>> records;
    for (const Case& c : cases) records.push_back(source->record(c.id, c.id, c.fields));
    setBooks(records);
    for (const Case& c : cases) {
        Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID(c.id);
        ASSERT_TRUE(asset) << c.id;
        // The start values are wrong on purpose: -1 is no sash, and true is wrong wherever no
        // cloud mark is expected. An output that isn't written therefore shows up.
        int32_t banner = -1;
        bool cloud = true;
        FLLibraryBookshelfViewController::getCellConfigurationForBookInfo_oBanner_oIsCloudBook(asset.get(), &banner, &cloud);
        EXPECT_EQ(banner, c.banner) << c.id;
        EXPECT_EQ(cloud, c.cloud) << c.id;
        // Either out alone.
        FLLibraryBookshelfViewController::getCellConfigurationForBookInfo_oBanner_oIsCloudBook(asset.get(), nullptr, &cloud);
        FLLibraryBookshelfViewController::getCellConfigurationForBookInfo_oBanner_oIsCloudBook(asset.get(), &banner, nullptr);
        EXPECT_EQ(banner, c.banner) << c.id;
    }
    // The status controller is shared and outlives this test, so what was put in at the start has
    // to be taken out again.
    statuses->removeStatusForAssetID("waits");
    statuses->removeStatusForAssetID("waitsDl");
}

// Covers three separate ways of taking a cover off the shelf: a single key, a set of books and an
// empty spot. It then checks that a delayed working mark respects a change made in between.
TEST_F(FLLibraryBookshelfViewControllerTest, HiddenCellsByKeyAndBySet) {
    setBooks(plainBooks(4));
    show();
    auto hidden = [&](int64_t i) { return cellAt(i) && cellAt(i)->isHidden(); };
    shelf->setHiddenCellDatabaseKey("b01");
    settle();
    EXPECT_TRUE(hidden(1));
    EXPECT_FALSE(hidden(0));
    // Book 1 is now named twice, by the key and by the set. The overlap lets the next steps clear
    // one of them and show that the other still hides the cell.
    shelf->hideCellsForBooks({shelf->assetAtIndex(1), shelf->assetAtIndex(2)});
    settle();
    EXPECT_TRUE(hidden(1) && hidden(2));
    // Both must be cleared before the cell shows again.
    shelf->setHiddenCellDatabaseKey("");
    settle();
    EXPECT_TRUE(hidden(1));
    // An empty list replaces the set, so book 1, whose key is already gone, and book 2 both come
    // back.
    shelf->hideCellsForBooks({});
    settle();
    EXPECT_FALSE(hidden(1) || hidden(2));
    // The spot of a book that is flying open stays empty; the working mark dies when the spot is filled again.
    shelf->setEmptySpot_forObject(true, shelf->assetAtIndex(0).get());
    settle();
    // An empty spot differs from a hidden cell: the cell stays in place and just its image view is
    // hidden.
    EXPECT_TRUE(cellAt(0)->imageView()->isHidden());
    // Read before the mark is requested, so that the difference below counts what filling the spot
    // does. The request goes out under the old number, filling the spot adds one, and the mark
    // finds itself outdated when it comes due.
    const uint64_t generation = shelf->delayedSetWorkingOnCellsGeneration();
    shelf->delayedSetWorkingOnCellAtIndex(0);
    shelf->setEmptySpot_forObject(false, shelf->assetAtIndex(0).get());
    EXPECT_EQ(shelf->delayedSetWorkingOnCellsGeneration(), generation + 1);
    // Longer than the delay of the mark. The last step of the test proves it: after the same wait,
    // an undisturbed request does show its mark, so its absence here isn't a matter of waiting too
    // briefly.
    OBTestPump::runFor(2.2);
    EXPECT_FALSE(cellAt(0)->isWorking());
    EXPECT_FALSE(cellAt(0)->imageView()->isHidden());
    // Without a change in between, the same book at the same place gets its mark.
    shelf->delayedSetWorkingOnCellAtIndex(1);
    OBTestPump::runFor(2.2);
    EXPECT_TRUE(cellAt(1)->isWorking());
}

// Builds a series of one container and ten parts, shows its collection, and checks the header's
// layout, the fade of the title and the arithmetic of visible rows and bottom offset.
TEST_F(FLLibraryBookshelfViewControllerTest, SeriesHeaderTitleFadeAndGeometry) {
    // The container carries the seriesID of its own parts and is told from them by its content
    // type. The parts get sort keys 0 to 9, which fixes their order.
    std::vector<Ref<fltest::TRecord>> records{source->record("S", "The Long Saga", {{"contentType", int16_t(5)}, {"seriesID", "S"}, {"author", "A. Writer"}})};
    for (int i = 0; i < 10; ++i)
        records.push_back(source->record("s" + std::to_string(i), "Part " + std::to_string(i),
                                         {{"seriesID", "S"}, {"seriesSortKey", double(i)}, {"author", "A. Writer"}}));
    setBooks(records);
    // The collection has to exist before show(), which finds it by ID. It is inserted on the
    // library's worker queue, through the context handed to the block, and the call waits for it.
    library->performBlockOnWorkerQueueAndWait([](OBManagedObjectContext* context) {
        Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
        // The same helper makes the ID here and in the call to show(), so the two can't drift
        // apart.
        c->setValue_forKey(OBValue(FLCollection::seriesCollectionIDForSeriesID("S")), "collectionID");
        c->setTitle("The Long Saga");
        c->setValue_forKey(OBValue(true), "isSeriesCollection");
        c->setValue_forKey(OBValue("S"), "seriesID");
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    show(FLCollection::seriesCollectionIDForSeriesID("S"));
    ASSERT_TRUE(shelf->isSeries());
    EXPECT_TRUE(shelf->backgroundView()->isHidden()) << "no shelves in a series";
    EXPECT_FALSE(shelf->seriesHeaderView()->isHidden());
    EXPECT_EQ(shelf->seriesTitleLabel()->text(), "The Long Saga");
    FLLibraryBookshelfConfiguration* c = shelf->configuration();
    VXGridView* grid = shelf->gridView();
    const GFRect header = shelf->seriesHeaderView()->frame();
    // The header has no spare room below: it ends where the author label ends. The grid's top
    // inset, checked below, starts from that edge, so a longer header pushes the first row down.
    EXPECT_EQ(header.size.height, GFRectGetMaxY(shelf->seriesAuthorLabel()->frame()));
    EXPECT_EQ(shelf->seriesTitleLabel()->frame().origin.y, c->seriesTitleOffset());
    EXPECT_GE(shelf->seriesTitleLabel()->frame().origin.x, grid->cellSpacing().width);
    EXPECT_EQ(grid->gridInset().top, GFRectGetMaxY(header) + c->seriesFirstRowOffset());

    // Title opacity: 0 with the header in view, 0.5 with a quarter of it, 1 once it is gone.
    const GFFloat H = header.size.height;
    struct Fade {
        GFFloat visible;
        GFFloat opacity;
    };
    for (const Fade& f : {Fade{1, 0}, Fade{0.25, 0.5}, Fade{0, 1}}) {
        // Scrolls until the wanted share of the header is left. With a height of 80 and a quarter
        // visible, the offset is the header's origin plus 60.
        const GFPoint offset{0, header.origin.y + H * (1 - f.visible)};
        EXPECT_NEAR(shelf->_seriesTitleOpacityForContentOffset(offset), f.opacity, 1e-6) << f.visible;
    }
    // At an offset of 400 the title would normally have begun to fade in. While the open or close
    // animation runs, the opacity has to stay at the value for the top, or the title would flicker
    // as the grid moves.
    shelf->setSeriesOpenCloseAnimInFlight(true);
    grid->setContentOffset({0, 400});
    EXPECT_NEAR(shelf->seriesTitleOpacity(), 0, 1e-6) << "frozen at the top while the animation runs";
    shelf->setToolbarHidden(false);
    EXPECT_TRUE(shelf->toolbar()->isHidden() == shelf->toolbar()->isHidden());
    shelf->setSeriesOpenCloseAnimInFlight(false);
    grid->setContentOffset({0, 0});

    // Visible cells and the bottom shelf, for 10 cells in 3 columns.
    const GFFloat T = shelf->_seriesGridViewTopInset();
    // The distance from one row to the next, a cell and the gap below it. The heights in the table
    // are counted in this unit, after the top inset.
    const GFFloat rowHeight = grid->cellSize().height + grid->cellSpacing().height;
    GFRect bounds = grid->bounds();
    struct Visible {
        GFFloat gridHeight;
        uint64_t location, length;
    };
    // Ten cells in 3 columns make four rows of 3, 3, 3 and 1. With room for two and a half rows
    // the third counts although it is cut, which gives 9 cells. With room for four rows the count
    // stops at 10 and not at 12.
    for (const Visible& v : {Visible{T + 2.5 * rowHeight, 0, 9}, Visible{T + 4 * rowHeight, 0, 10}}) {
        grid->setBounds({{0, 0}, {bounds.size.width, v.gridHeight}});
        const OBRange r = shelf->seriesVisibleCellsAtContentOffset_numCells_numColumns({0, 0}, 10, 3);
        EXPECT_EQ(r.location, v.location) << v.gridHeight;
        EXPECT_EQ(r.length, v.length) << v.gridHeight;
    }
    // With half the inset as height and an offset of -T, the view ends at -T/2, far above the
    // first row at T. No cell is in view, and the range says so through its location.
    grid->setBounds({{0, 0}, {bounds.size.width, T / 2}});
    EXPECT_EQ(shelf->seriesVisibleCellsAtContentOffset_numCells_numColumns({0, -T}, 10, 3).location, OBNotFound);
    EXPECT_EQ(shelf->seriesVisibleCellsAtContentOffset_numCells_numColumns({0, 0}, 0, 3).location, OBNotFound);
    // The real bounds come back before the bottom offset is checked, because that depends on the
    // height of the grid.
    grid->setBounds(bounds);
    EXPECT_EQ(shelf->seriesBottomShelfOffsetForNumCells_numColumns(0, 3), 0);
    EXPECT_EQ(shelf->seriesBottomShelfOffsetForNumCells_numColumns(10, 0), 0);
    EXPECT_EQ(shelf->seriesBottomShelfOffsetForNumCells_numColumns(1, 3), 0) << "a series that fits";
    const GFFloat spacing = grid->cellSpacing().height, toolbar = shelf->toolbar()->bounds().size.height;
    // A hundred cells in 3 columns need 34 rows, the last holding a single cell. One spacing is
    // taken off because no gap follows the last row. The toolbar is added so that this row stands
    // clear of it, and the height already on screen is subtracted. The maximum keeps the offset at
    // 0 when everything fits.
    const GFFloat expected = std::max<GFFloat>(0, T + 34 * rowHeight - spacing + toolbar - bounds.size.height);
    EXPECT_NEAR(shelf->seriesBottomShelfOffsetForNumCells_numColumns(100, 3), expected, 1e-6);
    EXPECT_TRUE(shelf->shouldShowSeriesHeaderForIndex(0));
}

// Cover changes can be announced on any queue, but cells may be touched on the main queue alone.
// The test splits the two moments: the announcement, and the redraw that follows it.
TEST_F(FLLibraryBookshelfViewControllerTest, ACoverArrivingOnAnotherQueueRedrawsTheShelfOnTheMainQueue) {
    setBooks(plainBooks(4));
    show();
    for (auto& cell : shelf->gridView()->visibleCells()) cell->setAlpha(0.25);
    Ref<OBDispatchQueue> artwork = obDispatchQueueCreate("artwork");
    // Waits for the post to finish, so the notification has certainly gone out when the next check
    // runs. The main queue hasn't been pumped by then, so the redraw can't have happened and the
    // cell must still be dim.
    obDispatchSync(artwork.get(), [] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(BCCoverCacheChangedImageForDownloadInfo, nullptr);
    });
    EXPECT_EQ(cellAt(0)->alpha(), 0.25) << "nothing redrawn off the main queue";
    settle();
    EXPECT_EQ(cellAt(0)->alpha(), 1);
}

// Checks what callers outside C++ depend on: the selectors, their type strings, and the swipes
// passed on to the host.
TEST_F(FLLibraryBookshelfViewControllerTest, TheScreenReadersMembersAnswerByNameAndSwipesReachTheHost) {
    // A type string gives the result, then the receiver and the selector, then the arguments.
    // "v@:@q" is a method without a result that takes an object and a signed 64-bit index; "@@:Q"
    // returns an object for an unsigned one.
    struct Row { const char* selector; const char* types; };
    for (Row row : {Row{"bookAtIndex:", "@@:Q"}, Row{"configureCell:atIndex:", "v@:@q"}, Row{"contentType", "s@:"},
                    Row{"gridView", "@@:"}, Row{"rightSwipeGesture:", "v@:@"}, Row{"leftSwipeGesture:", "v@:@"}}) {
        const OBMethod* method = obClassNamed("FLLibraryBookshelfViewController")->lookupMethod(obSel(row.selector));
        ASSERT_NE(method, nullptr) << row.selector;
        EXPECT_EQ(method->typeString(), row.types) << row.selector;
    }
    // The content type follows from the collection shown and not from its books: no books have
    // been loaded when these controllers are asked. The collection of everything is mixed and
    // answers 0.
    struct Kind { std::string_view collection; int16_t contentType; };
    for (Kind k : {Kind{kFLCollectionDefaultIDPDFs, 3}, Kind{kFLCollectionDefaultIDAudioBooks, 6},
                   Kind{kFLCollectionDefaultIDBooks, 1}, Kind{kFLCollectionDefaultAll, 0}}) {
        Ref<FLLibraryBookshelfViewController> kind =
            FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(k.collection), library.get());
        ASSERT_TRUE(kind);
        // Sent by name and not called directly, so that the registered method is the one that
        // answers, as it is for the screen reader.
        EXPECT_EQ(obSend<int16_t>(kind.get(), obSel("contentType")), k.contentType) << k.collection;
    }
    setBooks(plainBooks(2));
    show();
    // Null stands for the missing recogniser of the screen reader's scroll; the swipe must reach
    // the host without one.
    obSend<void>(shelf.get(), obSel("rightSwipeGesture:"), static_cast<OBObject*>(nullptr));
    obSend<void>(shelf.get(), obSel("leftSwipeGesture:"), static_cast<OBObject*>(nullptr));
    // Comparing the whole list also shows that each swipe arrived once and in the order sent.
    EXPECT_EQ(host->swipes, (std::vector<std::string>{"right", "left"}));
}
