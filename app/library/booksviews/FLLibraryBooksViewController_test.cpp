/*
 * Checks the shared behaviour of the books views against a library stored under the test's root
 * folder, using a small grid subclass and a host with fixed layout values. Book changes start in a
 * plist or a test source, pass through a library reload into the collection's data source, and
 * reach the grid as batches which the subclass logs. Most waiting is done by pumping the main
 * queue, since reloads, pauses and change batches finish later than the call that starts them.
 * Each test builds its own view, and the fixture owns the library those views refer to.
 */
#include "app/library/booksviews/FLLibraryBooksViewController.h"

#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBException.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTesting.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A grid kind of books view, as the bookshelf is one: the grid shows the data source's books and
// takes each change batch of the library as one batch of the grid.
class TBooksGrid : public FLLibraryBooksViewController, public VXGridViewDataSource {
public:
    // Null until make has run the initializer, so i_libraryScrollView has no scroll view to answer
    // during that initializer.
    Ref<VXGridView> grid;
    std::vector<std::string> changes;
    // Counts the repopulations that really ran; a call turned away by a pause is left out, which
    // is what the pause test measures.
    int reloads = 0;

    static Ref<TBooksGrid> make(const std::string& collectionID, FLLibrary* library) {
        // A function-local static runs its initializer once per process, so the class is
        // registered a single time however many views the tests make.
        static bool once = [] {
            // The impl_ methods are not virtual: they hide the base's versions without overriding
            // them. It is the selector table filled here that lets the base reach them, so an
            // entry dropped from it would leave the base's neutral answer in force, such as -1 for
            // the type.
            OBRegistry::shared()
                .def<TBooksGrid, FLLibraryBooksViewController>("TBooksGrid")
                .adopts("VXGridViewDataSource")
                .dispatched("type", &TBooksGrid::impl_type)
                .dispatched("i_libraryScrollView", &TBooksGrid::impl_scrollView)
                .dispatched("repopulateDisplayAnimated:", &TBooksGrid::impl_repopulate)
                .exposed("numberOfCellsInGridView:", &TBooksGrid::numberOfCellsInGridView)
                .exposed("gridView:cellForIndex:", &TBooksGrid::gridView_cellForIndex)
                .exposed("dataSourceWillChangeContent:", &TBooksGrid::dataSourceWillChangeContent)
                .exposed("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                         &TBooksGrid::dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath)
                .exposed("dataSourceDidChangeContent:", &TBooksGrid::dataSourceDidChangeContent)
                .exposed("dataSourceDidReload:", &TBooksGrid::dataSourceDidReload);
            return true;
        }();
        (void)once;
        // Made as the factory makes a kind by name: the designated initializer runs the base's once.
        Ref<TBooksGrid> books = adopt(new TBooksGrid());
        books->initWithCollectionID_library(collectionID, library);
        // The grid comes after the initializer because its callbacks read dataSource(), which the
        // initializer fills in.
        books->grid = VXGridView::make({{0, 0}, {320, 480}});
        books->grid->setDataSource(books.get());
        return books;
    }
    int64_t impl_type() { return 0; }
    UXScrollView* impl_scrollView() { return grid.get(); }
    void impl_repopulate(bool) {
        // A paused view only notes that a reload is wanted. Ending the pause brings the control
        // back here once, however many calls were noted meanwhile.
        if (reloadPaused()) return setReloadPending(true);
        ++reloads;
        // The search text goes in before reloadData, so that the reload works with the current
        // text and not with the previous one.
        dataSource()->setSearchText(searchText());
        dataSource()->reloadData();
    }
    int64_t numberOfCellsInGridView(VXGridView*) override { return int64_t(dataSource()->allObjects().size()); }
    VXGridViewCell* gridView_cellForIndex(VXGridView* g, int64_t index) override {
        VXGridViewCell* cell = g->dequeueReusableCell();
        if (!cell) {
            Ref<VXGridViewCell> made = VXGridViewCell::make({{0, 0}, g->cellSize()});
            // The grid's subview list keeps the new cell alive: the local reference ends with this
            // block, while the raw pointer is still used and returned below.
            g->addSubview(made.get());
            cell = made.get();
        }
        const auto books = dataSource()->allObjects();
        // An index at or past the end of the books gets an empty title instead of reading beyond
        // the vector.
        cell->setTitle(index < int64_t(books.size()) ? books[size_t(index)]->title() : std::string());
        return cell;
    }
    void dataSourceWillChangeContent(FLLibraryTableDataSource*) override {
        changes.push_back("begin");
        // Opens a batch that dataSourceDidChangeContent closes. The inserts and deletes between
        // the two reach the grid as one update, so its item count is compared once, at the end.
        grid->beginUpdates();
    }
    void dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource*, FLLibraryAsset* book,
                                                                          OBIndexPath* from, int32_t type, OBIndexPath* to) override {
        if (type == FLLibraryTableChangeInsert) {
            // The row follows the seven characters of "insert ", and the title follows the row;
            // the first test cuts the text at position 7 to read the row back.
            changes.push_back("insert " + std::to_string(to->row()) + " " + book->title());
            grid->insertCellAtIndex_animated(to->row(), true);
        } else if (type == FLLibraryTableChangeDelete) {
            // A delete is located by the old path and an insert by the new one, as each is the
            // path that has a meaning for that kind of change.
            changes.push_back("delete " + std::to_string(from->row()));
            grid->deleteCellAtIndex_animated(from->row(), true);
        } else if (type == FLLibraryTableChangeUpdate) {
            // Updates are not logged, so the length of the log speaks of inserts, deletes and the
            // two batch marks alone.
            grid->reloadCellAtIndex(from->row());
        }
    }
    void dataSourceDidChangeContent(FLLibraryTableDataSource*) override {
        changes.push_back("end");
        grid->endUpdates();
    }
    void dataSourceDidReload(FLLibraryTableDataSource*) override { grid->reloadData(); }
};

// The library screen as far as docking asks it: its layout values, and what it is told.
class THost : public OBObject, public FLLibraryBooksViewControllerDelegate {
public:
    // These give the docking figures used below: docked up the top offset is -64, and docked down
    // it is -(64 + 44) = -108.
    GFFloat top = 64, header = 44;
    std::vector<GFFloat> unfurled;
    std::vector<bool> shown;
    using V = FLLibraryBooksViewController;
    static Ref<THost> make() {
        static bool once = [] {
            // Four selectors are exposed, and these are the messages a books view finds answered.
            // The remaining overrides are there because the interface is purely abstract; their
            // return values do not reach the view by message.
            OBRegistry::shared()
                .def<THost, OBObject>("TBooksHost")
                .adopts("FLLibraryBooksViewControllerDelegate")
                .exposed("topLayoutGuideForLibraryBooksViewController:", &THost::topLayoutGuideForLibraryBooksViewController)
                .exposed("embeddedHeaderHeightForLibraryBooksViewController:",
                         &THost::embeddedHeaderHeightForLibraryBooksViewController)
                .exposed("libraryBooksViewController:unfurlEmbeddedHeader:", &THost::libraryBooksViewController_unfurlEmbeddedHeader)
                .exposed("libraryBooksViewController:didShowEmbeddedHeader:", &THost::libraryBooksViewController_didShowEmbeddedHeader);
            return true;
        }();
        (void)once;
        return adopt(new THost());
    }
    bool libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(V*, FLLibraryAsset*,
                                                                                          std::function<void()>) override {
        return true;
    }
    bool libraryBooksViewController_canDeleteObject(V*, FLLibraryAsset*) override { return true; }
    bool libraryBooksViewController_isObjectSelected(V*, FLLibraryAsset*) override { return false; }
    void libraryBooksViewController_toolbarWillAppear(V*, UXToolbar*) override {}
    void libraryBooksViewController_layoutToolbar(V*, UXToolbar*) override {}
    GFFloat topLayoutGuideForLibraryBooksViewController(V*) override { return top; }
    GFFloat topLayoutGuideForLibraryBooksViewController_forSearchBar(V*, bool) override { return top; }
    GFFloat bottomOfToolbarForLibraryBooksViewController(V*) override { return 0; }
    void showToolbarSeparatorLineForlibraryBooksViewController_show(V*, bool) override {}
    GFFloat embeddedHeaderHeightForLibraryBooksViewController(V*) override { return header; }
    GFFloat embeddedHeaderDistanceUnfurledForLibraryBooksViewController(V*) override { return 0; }
    void libraryBooksViewController_unfurlEmbeddedHeader(V*, GFFloat d) override { unfurled.push_back(d); }
    void libraryBooksViewController_didShowEmbeddedHeader(V*, bool down) override { shown.push_back(down); }
    bool libraryBooksViewControllerIsDisablingMoving(V*) override { return false; }
    void libraryBooksViewControllerResignSearch(V*) override {}
    UXView* toolbarControlForBooksViewController_forSeries(V*, bool) override { return nullptr; }
    void libraryBooksViewControllerSeriesTitleNeedsUpdate(V*) override {}
    GFRect mainToolbarFrameForBooksViewController(V*) override { return GFRectZero; }
    bool searchBarPushedUpForBooksViewController(V*) override { return false; }
    std::string searchTextForLibraryBooksViewController(V*) override { return {}; }
    void libraryBooksViewController_deletdEdora_warnUser(V*, const std::vector<Ref<FLLibraryAsset>>&, bool) override {}
    bool hidingSeriesItems() override { return true; }
};

// A path as the device sees it; it has to pass through OBDeviceRoot::hostPath before the test
// touches the disk.
const char* kPurchases = "/var/mobile/Media/Books/Purchases/Purchases.plist";

// Gives each test an empty library on disk and helpers to fill it. Tests that need books call
// writeBooks, then loadPlistSource; to change the books later they call writeBooks again, followed
// by reload.
class FLLibraryBooksViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Makes the folder that holds the sync lock file before there is a library, since a file
        // cannot be created in a folder that does not exist.
        fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        library->cleanupDefaultCollections();
    }
    // The purchases plist with books 1…n (title "Book i"), each with its folder.
    void writeBooks(int n) {
        OBArray entries;
        for (int i = 1; i <= n; ++i) {
            const std::string name = "Book" + std::to_string(i) + ".epub";
            fs::create_directories(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / name);
            // The identifier depends on the number alone: book 1 gets 1001 and book 301 gets 1301.
            // Writing 301 books over 300 therefore repeats the first 300 entries unchanged and
            // adds a single new one.
            entries.push_back(OBValue::dictionary({{"s", int64_t(1000 + i)}, {"Path", name}, {"Name", "Book " + std::to_string(i)}}));
        }
        const std::string path = OBDeviceRoot::hostPath(kPurchases);
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"Books", OBValue(entries)}}), path, OBPropertyListXMLFormat_v1_0, nullptr));
    }
    void loadPlistSource() {
        source = FLLibraryDataSourcePlist::initWithTestPlist(VXLibraryPlist::makeWithPath(OBDeviceRoot::hostPath(kPurchases)).get(),
                                                             "com.orivane.folians.plist.untethered", nullptr, nullptr, nullptr);
        // The rank is set before the library receives the source. The reload that follows brings
        // the books in, so the plist must already be written by then.
        source->setRank(260);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        reload(source.get());
    }
    void reload(OBObject* s) {
        bool done = false;
        library->reloadDataSource_completion(s, [&] { done = true; });
        // Both conditions are needed: the completion tells that the source was read, and
        // isProcessing that the library has no work left. The wait pumps the main queue, so
        // callbacks can arrive, and gives up after 30 seconds.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }

    // The views hold the library weakly, so this reference is what keeps it alive while a test
    // runs.
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourcePlist> source;
};

}  // namespace

TEST_F(FLLibraryBooksViewControllerTest, ABookAddedToThePlistArrivesAsOneInsertOfTheGrid) {
    writeBooks(300);
    loadPlistSource();
    Ref<TBooksGrid> books = TBooksGrid::make(std::string(kFLCollectionDefaultAll), library.get());
    EXPECT_EQ(books->collectionID(), std::string(kFLCollectionDefaultAll));
    // Runs impl_repopulate, whose reload of the data source comes back through dataSourceDidReload
    // and fills the grid with the first 300 books.
    books->repopulateDisplay();
    books->grid->layoutIfNeeded();
    ASSERT_EQ(books->grid->numberOfItems(), 300);
    EXPECT_EQ(books->allObjects().size(), 300u);

    writeBooks(301);
    reload(source.get());
    // The reload's end does not promise that the view has heard of the change, so the test waits
    // for the grid's own count.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return books->grid->numberOfItems() == 301; }));
    // Exactly three entries: the opening mark, one insert and the closing mark. A full reload
    // would log nothing, and separate batches would log more marks.
    ASSERT_EQ(books->changes.size(), 3u);
    EXPECT_EQ(books->changes[0], "begin");
    EXPECT_EQ(books->changes[1].rfind("insert ", 0), 0u);
    EXPECT_NE(books->changes[1].find("Book 301"), std::string::npos);
    EXPECT_EQ(books->changes[2], "end");
    books->grid->layoutIfNeeded();
    // From "insert 12 Book 301", for example, substr(7) leaves "12 Book 301", and stoll stops at
    // the space and gives 12.
    const int64_t at = std::stoll(books->changes[1].substr(7));
    // The new book may sort to a row that is off screen. Then there is no visible cell, and the
    // title check is passed over.
    if (VXGridViewCell* cell = books->grid->visibleCellForIndex(at)) {
        EXPECT_EQ(cell->title(), "Book 301");
    }
}

TEST_F(FLLibraryBooksViewControllerTest, APauseHoldsReloadsUntilResumedOrEightSeconds) {
    writeBooks(3);
    loadPlistSource();
    Ref<TBooksGrid> books = TBooksGrid::make(std::string(kFLCollectionDefaultAll), library.get());
    books->setReloadPaused(true);
    books->repopulateDisplay();
    // The second call shows that requests made during a pause merge: both set the same flag, and
    // one reload follows.
    books->repopulateDisplay();
    EXPECT_EQ(books->reloads, 0);
    EXPECT_TRUE(books->reloadPending());
    // Stops just short of the 8 second limit, so the pause must still hold.
    OBTestPump::runFor(7.9);
    books->setReloadPaused(true);  // the same value restarts nothing
    EXPECT_EQ(books->reloads, 0);
    // Now 8.1 seconds after the first pause. Had the repeated call restarted the clock at 7.9, the
    // pause would last until 15.9 and the next check would fail.
    OBTestPump::runFor(0.2);
    EXPECT_FALSE(books->reloadPaused()) << "a pause ends by itself";
    EXPECT_EQ(books->reloads, 1) << "the reload asked for meanwhile happens once";

    // The reload above used up the pending flag, so a pause with no request inside it ends without
    // another reload.
    books->setReloadPaused(true);
    books->setReloadPaused(false);
    EXPECT_EQ(books->reloads, 1) << "nothing was pending";
    books->setReloadPaused(true);
    books->repopulateDisplay();
    books->setReloadPaused(false);
    EXPECT_EQ(books->reloads, 2);
    // Nine seconds outlast the limit counted from the latest pause, so an automatic end left
    // running would have shown itself by now.
    OBTestPump::runFor(9);
    EXPECT_EQ(books->reloads, 2) << "the cancelled automatic end does not run";
}

TEST_F(FLLibraryBooksViewControllerTest, TheSeriesFooterCountsPurchasedBooksWithTheSingularOrPluralKey) {
    // A main bundle whose string table tells the two keys apart.
    const std::string folder = root.path() + "/Folians.bundle";
    fs::create_directories(folder + "/Base.lproj");
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Book_Series_Purchased_Count_Singular", "%@ of %@ book bought"},
                             {"Book_Series_Purchased_Count_Plural", "%@ of %@ books bought"}}),
        folder + "/Base.lproj/Localizable.strings", OBPropertyListXMLFormat_v1_0, nullptr));
    // A strong reference keeps the old main bundle alive while another one stands in its place.
    Ref<OBBundle> previous(OBBundle::mainBundle());
    OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    // The destructor puts the old bundle back on every way out, including the early return of a
    // failed ASSERT, so later tests do not inherit this string table.
    struct Restore {
        Ref<OBBundle> bundle;
        ~Restore() { OBBundle::setMainBundle(bundle); }
    } restore{previous};

    auto series = fltest::TSource::make("series", 300);
    library->sortAndInitializeDataSources({Ref<OBObject>(series)});
    // The series collection has to exist before a view asks for it: an identifier that does not
    // resolve falls back to all books, and isSeries would then be false. The insertion runs on the
    // worker queue, with the context handed to the block.
    library->performBlockOnWorkerQueueAndWait([](OBManagedObjectContext* context) {
        Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
        c->setValue_forKey(OBValue(FLCollection::seriesCollectionIDForSeriesID("S")), "collectionID");
        c->setTitle("Saga");
        c->setValue_forKey(OBValue(true), "isSeriesCollection");
        c->setValue_forKey(OBValue("S"), "seriesID");
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    struct Case {
        int owned, offered;
        std::string footer;
    };
    // All three cases total five books, so the number owned alone picks the key: 1 takes the
    // singular although the total is 5, while 0 and 2 take the plural.
    const Case cases[] = {{1, 4, "1 of 5 book bought"}, {0, 5, "0 of 5 books bought"}, {2, 3, "2 of 5 books bought"}};
    for (const Case& c : cases) {
        {
            // Holds the source's mutex while the records are cleared. The inner block releases it
            // before add and reload use the source again.
            std::lock_guard<std::mutex> hold(series->mutex);
            series->records.clear();
        }
        // The first owned books get state 1, which the footer counts as bought, and the rest get
        // state 5, which it does not. With owned 1 and offered 4, S0 has state 1 and S1 to S4 have
        // state 5.
        for (int i = 0; i < c.owned + c.offered; ++i)
            series->add({series->record("S" + std::to_string(i), "Part " + std::to_string(i),
                                        {{"seriesID", "S"}, {"state", int16_t(i < c.owned ? 1 : 5)}})});
        reload(series.get());
        // A new view is made after each reload, so a footer text kept by an earlier view cannot
        // answer for this case.
        Ref<TBooksGrid> books = TBooksGrid::make(FLCollection::seriesCollectionIDForSeriesID("S"), library.get());
        ASSERT_TRUE(books->isSeries());
        EXPECT_EQ(books->footerText(), c.footer) << c.owned;
    }
    Ref<TBooksGrid> all = TBooksGrid::make(std::string(kFLCollectionDefaultAll), library.get());
    EXPECT_EQ(all->footerText(), std::nullopt);
}

TEST_F(FLLibraryBooksViewControllerTest, CreationLookupAndMoves) {
    // The two kinds come from their own folders, found by name: one is made only when its class is registered
    // in the program; an unknown kind makes nothing.
    for (const auto& [type, name] : {std::pair<int64_t, const char*>{0, "FLLibraryBookshelfViewController"},
                                     {1, "FLLibraryBooksListViewController"}}) {
        Ref<FLLibraryBooksViewController> made =
            FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(type, "x", library.get());
        // Compares with the class registry instead of expecting a view, so the check holds whether
        // or not the two kinds are built into the test program.
        EXPECT_EQ(made != nullptr, obClassNamed(name) != nullptr) << name;
        if (made) {
            EXPECT_EQ(std::string(made->obClass()->name()), name);
        }
    }
    EXPECT_EQ(FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(5, "x", library.get()), nullptr);

    // An identifier that does not resolve falls back to all books.
    Ref<TBooksGrid> books = TBooksGrid::make("gone", library.get());
    EXPECT_EQ(books->collectionID(), std::string(kFLCollectionDefaultAll));

    // Plain init is refused.
    EXPECT_THROW(obSend<void>(books.get(), OB_SEL("init")), OBException);

    // The lookup finds the books view through a tab bar and a navigation controller.
    Ref<UXNavigationController> navigation = UXNavigationController::make();
    navigation->pushViewController_animated(books.get(), false);
    Ref<UXTabBarController> tabs = UXTabBarController::make();
    tabs->setViewControllers({Ref<UXViewController>(navigation)});
    // Sent as a message because the lookup starts from plain controllers, whose C++ type does not
    // declare the method.
    auto lookup = [](UXViewController* c) { return obSend<Ref<OBObject>>(c, OB_SEL("vx_libraryBooksViewController")); };
    EXPECT_EQ(lookup(tabs.get()), Ref<OBObject>(books));
    Ref<UXViewController> plain = UXViewController::make();
    EXPECT_EQ(lookup(plain.get()), nullptr);

    // A cell prototype must be a kind of grid cell.
    books->setCellPrototype(obClassOf<VXGridViewCell>());
    books->setCellPrototype(obClassOf<UXView>());
    // The refused UXView class leaves the earlier prototype in place; it does not clear it.
    EXPECT_EQ(books->cellPrototype(), obClassOf<VXGridViewCell>());
}

TEST_F(FLLibraryBooksViewControllerTest, TheSearchHeaderDocksByHalfItsHeightAndSnapsInsideItsBand) {
    Ref<TBooksGrid> books = TBooksGrid::make(std::string(kFLCollectionDefaultAll), library.get());
    Ref<THost> host = THost::make();
    books->setDelegate(host.get());
    books->view();  // loaded, so the frames update
    books->updateSearchViewFramesResettingOffset(false);
    EXPECT_EQ(books->topmostContentOffsetWithSearchDockedUpward(), -64);
    EXPECT_EQ(books->topmostContentOffsetWithSearchDockedDownward(), -108);

    // The offset for a docking change: inside the band (strictly) it snaps, outside it shifts with the inset.
    struct Move {
        bool downBefore, down;
        GFFloat y, expectedY, expectedTop;
    };
    // The band lies strictly between -108 and -64. Docking down, -80 is inside and snaps to -108,
    // while -64 and -200 are not and move by the 44 points the inset grows, to -108 and -244.
    // Docking up, -80 snaps to -64 and 0 moves to 44. With no change of docking, -80 still snaps
    // to -108.
    const Move moves[] = {
        {false, true, -80, -108, 108}, {false, true, -64, -108, 108}, {false, true, -200, -244, 108},
        {true, false, -80, -64, 64},   {true, false, 0, 44, 64},      {true, true, -80, -108, 64},
    };
    for (const Move& m : moves) {
        books->setSearchIsDockedDown(m.downBefore);
        GFPoint offset{0, m.y};
        GFEdgeInsets inset{m.downBefore ? 108.0 : 64.0, 0, 0, 0};
        // For the unchanged case the inset starts at 64, which differs from the docked-down 108,
        // so a result of 64 proves that the inset was left alone.
        if (m.downBefore == m.down) inset.top = 64;
        books->_calculateContentOffset_inset_forDockingDown(&offset, &inset, m.down);
        EXPECT_EQ(offset.y, m.expectedY) << m.y;
        EXPECT_EQ(inset.top, m.expectedTop) << m.y;
    }

    // Released after pulling down by half the header it docks down; by less it stays up.
    UXScrollView* scroll = books->i_libraryScrollView();
    // Keeps the scroll view from adding insets of its own, so that the top inset is exactly the
    // value set below.
    scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    scroll->setContentSize({320, 5000});
    struct Release {
        bool downBefore;
        GFFloat pull;  // inset top + offset
        bool down;
    };
    // Half the header is 22 points, and reaching it is enough. Docked up, a pull of -22 means
    // offset -22 - 64 = -86 and docks down; docked down, a pull of 22 means 22 - 108 = -86 and
    // docks up. The same offset thus switches either state, and one point less leaves it as it
    // was.
    const Release releases[] = {{false, -22, true}, {false, -21, false}, {true, 22, false}, {true, 21, true}};
    for (const Release& r : releases) {
        books->setSearchIsDockedDown(r.downBefore);
        const GFFloat top = r.downBefore ? 108 : 64;
        scroll->setContentInset({top, 0, 0, 0});
        scroll->setContentOffset({0, r.pull - top});
        // With zero velocity the scroll would rest where it was released, so the target starts as
        // the current offset.
        GFPoint target = scroll->contentOffset();
        books->scrollViewWillEndDragging_withVelocity_targetContentOffset(scroll, {0, 0}, &target);
        EXPECT_EQ(books->searchIsDockedDown(), r.down) << r.pull;
        EXPECT_EQ(scroll->contentInset().top, r.down ? 108 : 64) << r.pull;
    }

    // Scrolling unfurls the header by what shows of it; a drag's end tells the host the state.
    host->unfurled.clear();
    books->setSearchIsDockedDown(false);
    scroll->setContentInset({64, 0, 0, 0});
    scroll->setContentOffset({0, -80});
    books->scrollViewDidScroll(scroll);
    ASSERT_FALSE(host->unfurled.empty());
    // The header's top position is -64 when docked up, so an offset of -80 uncovers -64 - (-80) =
    // 16 points of it.
    EXPECT_EQ(host->unfurled.back(), 16);
    books->scrollViewDidEndDragging_willDecelerate(scroll, false);
    // The list was not cleared beforehand, so equality also shows that the releases above sent no
    // such message; the host hears of the state once the drag ends without deceleration.
    EXPECT_EQ(host->shown, std::vector<bool>{false});
}

TEST_F(FLLibraryBooksViewControllerTest, WhileShownItFollowsTheKeyboardAndTheAccountStore) {
    Ref<TBooksGrid> books = TBooksGrid::make(std::string(kFLCollectionDefaultAll), library.get());
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    books->view()->setFrame({{0, 0}, {320, 480}});
    window->addSubview(books->view());
    // Appearing is what starts the observers; the notifications below would otherwise go unheard.
    books->viewWillAppear(false);
    UXScrollView* scroll = books->i_libraryScrollView();
    scroll->setContentInset({64, 0, 0, 0});
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();

    // The keyboard's starting frame sets the bottom inset; hiding it puts the toolbar's guide back (none here).
    centre->postNotificationName_object_userInfo("UXKeyboardWillChangeFrameNotification", nullptr,
                                                 {{std::string(UXKeyboardFrameBeginUserInfoKey), obBox(GFRect{{0, 264}, {320, 216}})}});
    // The posted frame is 216 points high and ends at 264 + 216 = 480, the bottom of the window,
    // so its whole height becomes the inset.
    EXPECT_EQ(scroll->contentInset().bottom, 216);
    EXPECT_EQ(scroll->scrollIndicatorInsets().bottom, 216);
    EXPECT_EQ(scroll->contentInset().top, 64) << "the other sides stay";
    centre->postNotificationName_object(UXKeyboardDidHideNotification, nullptr);
    EXPECT_EQ(scroll->contentInset().bottom, 0);

    // An account change reloads on the main queue's next turn.
    const int before = books->reloads;
    centre->postNotificationName_object(VSAccountStoreChangedNotification, nullptr);
    // Still unchanged right after the post: the reload is queued, not run inside the notification,
    // and drain lets it happen.
    EXPECT_EQ(books->reloads, before);
    OBTestPump::drain();
    EXPECT_EQ(books->reloads, before + 1);

    // Gone from the screen, it hears neither.
    books->viewDidDisappear(false);
    centre->postNotificationName_object(VSAccountStoreChangedNotification, nullptr);
    OBTestPump::drain();
    // The queue is drained before this check, because a reload that was merely queued would
    // otherwise go unnoticed.
    EXPECT_EQ(books->reloads, before + 1);
}
