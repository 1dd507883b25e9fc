#pragma once
// For the library screen's tests: a real library in the test's root with books from two sources (the
// device's and the cloud documents'), and the screen over it in a window.
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <string>
#include <vector>

// A source of the test's books that records what the library asks it to delete.
class TRecordingSource : public fltest::TSource {
public:
    // Guarded by the source's mutex, since the library may ask for a deletion from a queue other
    // than the test's. Ids pile up over several calls until takeDeleted empties the list.
    std::vector<std::string> deleted;
    // The flag of the latest deletion only; takeDeleted leaves it as it was.
    bool lastExhaustive = false;
    static Ref<TRecordingSource> make(std::string name, int64_t rank) {
        // A function-local static runs its initializer once per process, so the class is
        // registered a single time however many sources the tests make. The base source is made
        // first, before the subclass names it as its parent.
        static const bool once = [] {
            fltest::TSource::make("base", 0);
            OBRegistry::shared().def<TRecordingSource, fltest::TSource>("TLibraryScreenSource");
            return true;
        }();
        (void)once;
        Ref<TRecordingSource> s = adopt(new TRecordingSource());
        s->name = std::move(name);
        s->sourceRank = rank;
        return s;
    }
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive, FLSuccessCompletion c) override {
        {
            // The lock ends with this block, before the completion runs. A completion that calls
            // takeDeleted would otherwise lock the same std::mutex twice on one thread.
            std::lock_guard<std::mutex> hold(mutex);
            for (const Ref<FLLibraryAsset>& a : assets) deleted.push_back(a->assetID());
            lastExhaustive = exhaustive;
        }
        // The deletion is reported as a success each time, though the source only notes the ids.
        if (c) c(true, nullptr);
    }
    std::vector<std::string> takeDeleted() {
        std::lock_guard<std::mutex> hold(mutex);
        // Takes the ids and resets the list in one locked step. They come back sorted, so a test
        // need not know the order of deletion: ids deleted as "b", then "a" are returned as "a",
        // "b", and a second call returns nothing. The clear is needed because a moved-from vector
        // has no guaranteed content.
        std::vector<std::string> d = std::move(deleted);
        std::sort(d.begin(), d.end());
        deleted.clear();
        return d;
    }
};

// The app around the screen, recording what the screen asks of it.
class THost : public OBObject, public FLLibraryScreenHost {
public:
    // One line per request, in the order of the calls: "open b1", "series s1 0", "leave series
    // all", "offline store". Tests compare these strings, so their wording is part of the
    // contract.
    std::vector<std::string> heard;
    // What the open completion hears; set it to false to play a book that fails to open.
    bool opens = true;
    // What the series flow answers: the series screen it shows, the screen that shows after leaving one.
    Ref<FLLibraryViewController> seriesScreen, revealedScreen;
    static Ref<THost> make() {
        static const bool once = [] {
            // The adopted name has to match FLLibraryScreenHostProtocolName, the name the screen's
            // host protocol goes by.
            OBRegistry::shared().def<THost, OBObject>("TLibraryScreenHost").adopts("FLLibraryScreenHost");
            return true;
        }();
        (void)once;
        return adopt(new THost());
    }
    void libraryScreen_showAssetWithID_completion(FLLibraryViewController*, const std::string& id, std::function<void(bool)> done) override {
        heard.push_back("open " + id);
        // Called before this method returns, so the screen must cope with an immediate answer. An
        // empty completion would throw std::bad_function_call.
        done(opens);
    }
    FLLibraryViewController* libraryScreen_presentSeriesWithBook_viewType(FLLibraryViewController*, FLLibraryAsset* c, int64_t type) override {
        heard.push_back("series " + c->assetID() + " " + std::to_string(type));
        // Null until the test fills seriesScreen. The host keeps the reference, and the caller
        // gets a bare pointer.
        return seriesScreen.get();
    }
    FLLibraryViewController* libraryScreen_dismissSeriesIncludingAllBooks(FLLibraryViewController*, bool all) override {
        heard.push_back(std::string("leave series") + (all ? " all" : ""));
        return revealedScreen.get();
    }
    bool libraryScreen_showStorePageForStoreID(FLLibraryViewController*, const std::string& id) override {
        heard.push_back("store " + id);
        return true;
    }
    void libraryScreen_toggleDownloadPausedForBook(FLLibraryViewController*, FLLibraryAsset* b) override { heard.push_back("pause " + b->assetID()); }
    void libraryScreen_displayInternetReachabilityErrorAlert(FLLibraryViewController*, bool store) override {
        heard.push_back(std::string("offline ") + (store ? "store" : "own"));
    }
    void libraryScreen_displayStoreConnectionErrorAlert(FLLibraryViewController*, FLLibraryAsset* b) override { heard.push_back("fetch " + b->assetID()); }
};

class FLLibraryScreenTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // User defaults outlast a single test, so a view type or collection saved by an earlier
        // one is cleared before the screen can read it.
        for (auto key : {FLLibraryViewControllerBookViewTypeKey, FLLibraryViewControllerCurrentCollectionKey})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        OBUserDefaults::standardUserDefaults()->setBool(true, "FLShowAllPurchases");
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        library->cleanupDefaultCollections();
        FLLibrary::setDefaultLibrary(library.get());
        device = TRecordingSource::make("com.orivane.folians.plist.test", 250);
        cloud = TRecordingSource::make(std::string(kFLLibraryDataSourceUbiquityIdentifier), 385);
        library->sortAndInitializeDataSources({Ref<OBObject>(device), Ref<OBObject>(cloud)});
    }
    void TearDown() override {
        // The screen and window go before the default library is cleared, so the fixture no longer
        // holds a screen when the library is taken away. The device model is process-wide and show
        // may have made it a tablet, hence the return to a phone for the next test.
        screen = nullptr;
        window = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        UXToolkitTest::TearDown();
    }
    // Books of a source: (asset id, extra fields).
    void addBooks(fltest::TSource* source, const std::vector<std::pair<std::string, OBDictionary>>& books) {
        std::vector<Ref<fltest::TRecord>> records;
        // Titles follow from the ids: "b1" becomes "Book b1".
        for (const auto& [id, extra] : books) records.push_back(source->record(id, "Book " + id, extra));
        source->add(records);
        bool done = false;
        library->reloadDataSource_completion(source, [&] { done = true; });
        // Both conditions count: the reload's completion has run and the library has no work left.
        // A timeout fails the test, but the assertion leaves only this helper, not the test body
        // that called it.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    Ref<FLLibraryAsset> asset(const std::string& id) {
        auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
        request->setPredicate(OBPredicate::predicateWithFormat_argumentArray("assetID == %@", {OBValue(id)}));
        // Reads through the UI's context, so a test sees the book as the screen would. An unknown
        // id, or a fetch that gives no array, answers null.
        OBValue found = library->uiChildContext()->executeFetchRequest_error(request.get(), nullptr);
        return found.isArray() && !found.array().empty() ? found.array()[0].objectAs<FLLibraryAsset>() : nullptr;
    }
    std::set<Ref<FLLibraryAsset>> assets(const std::vector<std::string>& ids) {
        std::set<Ref<FLLibraryAsset>> set;
        // Unknown ids are left out and repeated ones collapse, so the set can be smaller than the
        // list asked for.
        for (const std::string& id : ids)
            if (Ref<FLLibraryAsset> a = asset(id)) set.insert(a);
        return set;
    }
    // A tablet's window at 768 points wide or more, a phone's below.
    void show(const std::string& collectionID = std::string(kFLCollectionDefaultAll), int64_t viewType = 0, GFSize size = {375, 667}) {
        // Set before the screen is made, so code that asks for the device while it is being built
        // already gets the right kind.
        PSDevice::currentDevice()->setModel(size.width >= 768 ? PSDeviceModel::tablet() : PSDeviceModel::phone());
        screen = FLLibraryViewController::initWithCollectionID_library_viewType(collectionID, library.get(), viewType);
        window = makeVisibleWindow(size);
        window->setRootViewController(screen.get());
        settle();
    }
    void settle() {
        // Layout can queue more work and that work can ask for another layout, so pumping and
        // layout alternate three times. The window must exist, so show comes first.
        for (int i = 0; i < 3; ++i) {
            OBTestPump::runFor(0.1);
            window->layoutIfNeeded();
        }
    }
    std::string customCollection(const std::vector<std::string>& ids) {
        const std::string id = library->collectionController()->insertNewCollectionWithCollectionID_title("custom", "Custom");
        // Books are added under the id the controller returned, not the one that was asked for.
        library->collectionController()->addAssetIDs_toCollectionID(ids, id);
        OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
        return id;
    }
    // A series collection of the library's, as the series flow makes one.
    std::string seriesCollection(const std::string& seriesID, const std::string& title = "Series") {
        const std::string id = FLCollection::seriesCollectionIDForSeriesID(seriesID);
        // The call waits for the block, which is what makes capturing the local id and the
        // arguments by reference valid.
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
            c->setValue_forKey(OBValue(id), "collectionID");
            c->setTitle(title);
            c->setValue_forKey(OBValue(true), "isSeriesCollection");
            c->setValue_forKey(OBValue(seriesID), "seriesID");
        });
        OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30);
        return id;
    }
    Ref<FLLibrary> library;
    Ref<TRecordingSource> device, cloud;
    Ref<FLLibraryViewController> screen;
    Ref<UXWindow> window;
};
