// The bookshelf over a real library: a books plist of 40 books read by its plist source, and a store
// download added by a store client to the real vendord under the launcher, which the store downloads
// source shows.
#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLBookshelfTesting.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/store/FLLibraryDataSourceVSDownload.h"
#include "app/library/datasources/store/FLVSDownloadAsset.h"
#include "app/library/gridview/VXGridView.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/tradewell/VSDownload.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <filesystem>

namespace {
namespace fs = std::filesystem;
const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string EBook(VSDownloadKindEBook);
const char* kPurchases = "/var/mobile/Media/Books/Purchases/Purchases.plist";

// SetUp prepares a private vendord, a copied store client and a fresh default library. The test
// body then creates the sources, the shelf and the window. The members start out empty because
// gtest runs TearDown even after a failed ASSERT in SetUp, so TearDown has to cope with a fixture
// that is only partly filled.
class FLLibraryBookshelfOnALibrary : public UXToolkitTest {
protected:
    void SetUp() override {
        bundle = std::make_unique<bookshelftest::TResourcesBundle>(root.path() + "/Shelf.bundle");
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        // One entitlement set serves both executables registered below, this test process and the
        // copied client, so both list the e-book kind among their private download kinds.
        const OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{EBook}}}}};
        ASSERT_TRUE(registry->registerExecutable(fs::read_symlink("/proc/self/exe").string(), "com.orivane.Folians", "1.0",
                                                 entitlements, nullptr));
        // The client gets its own copy under the test's root, which gives it an executable path,
        // and so a registration, separate from the test process.
        client = root.makeFolder("/Applications/Reader.app") + "/client";
        fs::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", client);
        ASSERT_TRUE(registry->registerExecutable(client, "com.orivane.reader", "1.0", entitlements, nullptr));
        // Stored before the launcher is made, so the setting is in place before this launcher's
        // vendord can run.
        OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->setBool(true, "HoldDownloadTransfers");
        const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
        // The value is copied into a string because the pointer from getenv may not be used once
        // unsetenv has run. The launcher is built while the variable is absent, and a value that
        // was not empty is put back afterwards for the rest of the process.
        const std::string saved = own ? own : "";
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, "com.orivane.vendord", "vendord", "com.orivane.vendord", 20);
        if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
        ASSERT_TRUE(launcher->isReady());
        OBUserDefaults::standardUserDefaults()->setBool(false, kFLVSDownloadFirstLaunchCleanupKey);
        // Only the folder of the lock file is created here, not the lock file itself.
        fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        library->cleanupDefaultCollections();
        // The default library is handed over as a plain pointer while the fixture's reference
        // holds the object. TearDown therefore clears the default before the library member goes
        // away.
        FLLibrary::setDefaultLibrary(library.get());
    }
    void TearDown() override {
        // The order matters: the screen objects and the downloads source are let go first, then
        // the default library is cleared and the daemon connection closed. The launcher is still
        // alive at that point, since it is destroyed only with the fixture.
        shelf = nullptr;
        window = nullptr;
        downloads = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
        VSStoreDaemonConnection::sharedConnection()->invalidate();
        bundle.reset();
        UXToolkitTest::TearDown();
    }
    // The purchases plist with 40 books, each with its folder.
    void writeBooks() {
        OBArray entries;
        // The store IDs run from 1001 to 1040, so they cannot collide with download 7001 added
        // later. For i = 40 the entry is ID 1040, title "Book 40" and path "Book40.epub", which is
        // relative to the purchases folder.
        for (int i = 1; i <= 40; ++i) {
            const std::string name = "Book" + std::to_string(i) + ".epub";
            fs::create_directories(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / name);
            entries.push_back(OBValue::dictionary({{"s", int64_t(1000 + i)}, {"Path", name}, {"Name", "Book " + std::to_string(i)}}));
        }
        const std::string path = OBDeviceRoot::hostPath(kPurchases);
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"Books", OBValue(entries)}}), path, OBPropertyListXMLFormat_v1_0, nullptr));
    }
    void reload(OBObject* s) {
        bool done = false;
        library->reloadDataSource_completion(s, [&] { done = true; });
        // Both conditions are needed: the completion shows that this source was read, and
        // isProcessing turning false shows that the library has no work left from it.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    void settle() {
        // The pump runs first so that queued changes reach the views, and the layout that follows
        // then places cells for the new state.
        OBTestPump::runFor(0.1);
        window->layoutIfNeeded();
    }
    // Searches only the cells on screen, so a book that is scrolled away gives null and callers
    // scroll to it first. Fetch the cell again after each settle rather than keeping the pointer,
    // as the grid may have changed its cells.
    FLBookshelfCell* cellOf(const std::string& id) {
        for (auto& cell : shelf->gridView()->visibleCells())
            if (auto* c = dynamic_cast<FLBookshelfCell*>(cell.get()); c && c->identifier() == id) return c;
        return nullptr;
    }

    std::unique_ptr<bookshelftest::TResourcesBundle> bundle;
    std::string client;
    std::unique_ptr<OBTestServiceLauncher> launcher;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourcePlist> plist;
    Ref<FLLibraryDataSourceVSDownload> downloads;
    Ref<bookshelftest::THost> host = bookshelftest::THost::make();
    Ref<FLLibraryBookshelfViewController> shelf;
    Ref<UXWindow> window;
};
}  // namespace

// Takes one library through three stages that build on each other: a tap that opens a series, a
// download that joins, pauses and resumes, and a drag that reorders. The book counts and the
// scroll position carry over from stage to stage, so a change in an early one shifts the numbers
// expected later.
TEST_F(FLLibraryBookshelfOnALibrary, ADownloadShowsItsTrackAndPausedCaptionAndADragStoresTheOrder) {
    writeBooks();
    plist = FLLibraryDataSourcePlist::initWithTestPlist(VXLibraryPlist::makeWithPath(OBDeviceRoot::hostPath(kPurchases)).get(),
                                                        "com.orivane.folians.plist.untethered", nullptr, nullptr, nullptr);
    plist->setRank(260);
    // Three series of the store, each a container with its books.
    Ref<fltest::TSource> series = fltest::TSource::make("series", 300);
    // Each series gives one container and three books, 12 records in all. For s = 2 these are the
    // container S2 and the books S2-1, S2-2 and S2-3 with sort keys 1 to 3. Only the container
    // carries content type 5.
    std::vector<Ref<fltest::TRecord>> seriesBooks;
    for (int s = 1; s <= 3; ++s) {
        const std::string id = "S" + std::to_string(s);
        seriesBooks.push_back(series->record(id, "Saga " + std::to_string(s), {{"contentType", int16_t(5)}, {"seriesID", id}, {"author", "A. Writer"}}));
        for (int b = 1; b <= 3; ++b)
            seriesBooks.push_back(series->record(id + "-" + std::to_string(b), "Saga " + std::to_string(s) + " part " + std::to_string(b),
                                                 {{"seriesID", id}, {"seriesSortKey", double(b)}, {"author", "A. Writer"}}));
    }
    series->add(seriesBooks);
    downloads = FLLibraryDataSourceVSDownload::initWithSupportedDownloadKinds({EBook});
    downloads->setRank(210);
    library->sortAndInitializeDataSources({Ref<OBObject>(plist), Ref<OBObject>(downloads), Ref<OBObject>(series)});
    downloads->setLibrary(library.get());
    // Only the plist and the series are reloaded by hand; the downloads source gets its book
    // later, from the client's request to the daemon.
    reload(plist.get());
    reload(series.get());
    library->performBlockOnWorkerQueueAndWait([](OBManagedObjectContext* context) {
        for (int s = 1; s <= 3; ++s) {
            Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
            const std::string id = "S" + std::to_string(s);
            // The ID comes from the same function that the tap handler below uses to open a shelf,
            // so the two must stay in step for the opened shelf to find this collection.
            c->setValue_forKey(OBValue(FLCollection::seriesCollectionIDForSeriesID(id)), "collectionID");
            c->setTitle("Saga " + std::to_string(s));
            c->setValue_forKey(OBValue(true), "isSeriesCollection");
            c->setValue_forKey(OBValue(id), "seriesID");
        }
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    VSDownloadManager* manager = downloads->downloadQueue()->downloadManager();
    manager->setTimeoutInterval(10);
    // The client adds its download only after this wait, so the manager is already registered when
    // the daemon learns of the new book.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->isRegistered(); }, 30));

    shelf = FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), library.get());
    shelf->setDelegate(host.get());
    window = UXWindow::make(UXScreen::mainScreen()->bounds());
    window->setRootViewController(shelf.get());
    window->makeKeyAndVisible();
    settle();
    // The 40 books of the plist, the three series and their books.
    EXPECT_EQ(shelf->bookCount(), 40 + 12);

    // Tapping a series opens its shelf, with the header, as the library screen does.
    Ref<FLLibraryBookshelfViewController> opened;
    // Setting opened is what ends the wait after the tap. Null and ordinary books are ignored, so
    // only a tap on a container switches the screen.
    host->onSelect = [&](FLLibraryAsset* book) {
        if (!book || !book->isSeriesContainer()) return;
        opened = FLLibraryBookshelfViewController::makeWithCollectionID_library(FLCollection::seriesCollectionIDForSeriesID(book->seriesID()),
                                                                                library.get());
        opened->setDelegate(host.get());
        window->setRootViewController(opened.get());
    };
    Ref<FLLibraryAsset> saga = library->libraryAssetWithAssetID_inManagedObjectContext("S2", library->uiChildContext());
    ASSERT_TRUE(saga);
    const int64_t sagaIndex = shelf->indexOfAsset(saga.get());
    // The tap needs a cell that is on screen and at rest, hence the scroll without animation and
    // the settle before its rectangle is read.
    shelf->gridView()->scrollToCellAtIndex_animated(sagaIndex, false);
    settle();
    Ref<UXTouchDriver> tapper = UXTouchDriver::driverForWindow(window.get());
    const GFRect sagaRect = shelf->gridView()->rectForCellAtIndex(sagaIndex);
    // The cell's rectangle is in the grid's scrolled coordinates while the driver touches the
    // window, so the centre has to be converted.
    tapper->tap(shelf->gridView()->convertPoint_toView({GFRectGetMidX(sagaRect), GFRectGetMidY(sagaRect)}, window.get()));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return bool(opened); }, 10)) << "the tap reaches the screen";
    settle();
    EXPECT_TRUE(opened->isSeries());
    EXPECT_EQ(opened->seriesTitleLabel()->text(), "Saga 2");
    EXPECT_FALSE(opened->seriesHeaderView()->isHidden());
    // The container shares the series ID of its books but is not counted on its own shelf: S2-1,
    // S2-2 and S2-3 make three.
    EXPECT_EQ(opened->bookCount(), 3);
    // The handler writes to a local variable and replaces the window's root controller, so it is
    // removed before the touches of the drag stage.
    host->onSelect = nullptr;
    window->setRootViewController(shelf.get());
    settle();

    // A store download joins the shelf; its track shows while it waits and follows the daemon's states.
    auto added = OBTestProcess::run({client, "--timeout", "10", "add-download", "--title", "Emma", "--store-id", "7001"});
    ASSERT_EQ(added.status, 0) << added.output;
    // The 52 books from before plus the one download make 53.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shelf->bookCount() == 53; }, 30)) << "the bookshelf shows the download";
    ASSERT_EQ(manager->downloads().size(), 1u);
    Ref<VSDownload> download = manager->downloads()[0];
    // The store ID given to the client on its command line is the asset ID of the book in the
    // library.
    Ref<FLLibraryAsset> emma = library->libraryAssetWithAssetID_inManagedObjectContext("7001", library->uiChildContext());
    ASSERT_TRUE(emma);
    shelf->gridView()->scrollToCellAtIndex_animated(shelf->indexOfAsset(emma.get()), false);
    settle();
    download->pause();
    // The cell is looked up anew on each pass, because a status change reloads covers. The
    // caption's label may also be absent at first, so it is tested before its text.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        settle();
        FLBookshelfCell* cell = cellOf("7001");
        return cell && cell->dimmedLabel() && cell->dimmedLabel()->text() == "Paused";
    }, 30)) << "the paused download shows its caption";
    FLBookshelfCell* cell = cellOf("7001");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->visibleProgress());
    ASSERT_TRUE(cell->progressBar());
    download->resume();
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        settle();
        FLBookshelfCell* c = cellOf("7001");
        // The label itself has to be gone; another caption in its place would not end the wait.
        return c && !c->dimmedLabel();
    }, 30)) << "resumed, the caption goes";

    // A drag moves a book, and the library keeps the new order.
    host->disablingMoving = false;
    // The download stage left the grid scrolled to its book. Back at the top, places 0 and 4 are
    // both within reach of the finger.
    shelf->gridView()->setContentOffset({0, 0});
    settle();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    VXGridView* grid = shelf->gridView();
    auto centreOf = [&](int64_t index) {
        const GFRect r = grid->rectForCellAtIndex(index);
        return grid->convertPoint_toView({GFRectGetMidX(r), GFRectGetMidY(r)}, window.get());
    };
    // Noted before the drag, because afterwards another book stands at index 0.
    const std::string moved = shelf->assetAtIndex(0)->assetID();
    const size_t finger = driver->touchDown(centreOf(0));
    // The finger rests without moving until the grid has picked up the cell; the moves below count
    // as a drag only once there is a grabbed cell.
    driver->wait(0.6);
    ASSERT_NE(grid->grabbedCell(), nullptr);
    // Both ends are fixed before the first move, so the path stays a straight line even if the
    // grid shifts its cells on the way. Step 5 is halfway and step 10 lands exactly on the target.
    const GFPoint from = centreOf(0), to = centreOf(4);
    for (int i = 1; i <= 10; ++i) {
        driver->touchMove(finger, {from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
        driver->wait(0.02);
    }
    driver->wait(0.4);
    driver->touchUp(finger);
    driver->wait(0.3);
    // Sort keys count from 1 and grid indexes from 0, so a drop at index 4 gives key 5. The book
    // is fetched again on each pass because the library stores the order some time after the
    // finger lifts.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        Ref<FLLibraryAsset> book = library->libraryAssetWithAssetID_inManagedObjectContext(moved, library->uiChildContext());
        return book && book->sortKey() == 5;
    }, 30)) << "the dropped book's sort key is its new place";
}
