/*
 * Exercises the cover and store previews against a real library store filled with five books, one
 * for each state that matters to the factories. The fixture loads the books and hands out
 * presenters by title; the tests then play the container's part by reporting progress, committing
 * and pumping the run loop. No controller above the originating one offers a presenter stack, so
 * commits end up in the recorded list, which is how they are observed. The last test moves step by
 * step from no application, to offline, to online.
 */
#include "app/library/booksviews/FLLibraryPreviewCoverPresenter.h"

#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/library/booksviews/FLLibraryPreviewCoverWorker.h"
#include "app/library/booksviews/FLLibraryPreviewStorePresenter.h"
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTableDataSource.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXPreviewAction.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXVisualEffectView.h"

#include <algorithm>

// The open-book container lives with the book presenter, above the library: its classes are registered by
// hand here (the generated registration of this program knows only the folders below).
void obRegisterLibrary_app_shell_presenting(OBRegistry&);
// Only the side effect of the initialiser matters: it runs during static initialisation, ahead of
// the tests. Without it the container class could not be found by name and each cover presenter
// would have a null container.
[[maybe_unused]] static const bool kPresentingRegistered = [] {
    obRegisterLibrary_app_shell_presenting(OBRegistry::shared());
    return true;
}();

namespace {


// The application delegate as the store preview asks it.
class TConnection : public OBObject, public UXApplicationDelegate {
public:
    // Starts offline; the store test flips it while the same delegate stays installed.
    bool online = false;
    bool isConnectedToInternet() { return online; }
    static Ref<TConnection> make() {
        // The static's initialiser runs once, however many connections are made, so the class is
        // not defined twice in the shared registry.
        static bool once = [] {
            OBRegistry::shared().def<TConnection, OBObject>("TPreviewConnection").adopts("UXApplicationDelegate").exposed("isConnectedToInternet", &TConnection::isConnectedToInternet);
            return true;
        }();
        (void)once;
        return adopt(new TConnection());
    }
};

class FLLibraryPreviewTest : public UXToolkitTest {
protected:
    // The order matters: the source has to be attached to the library and hold its records before
    // the reload, and the table is built only after the library has settled, so that its first
    // reload finds the books.
    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        library->cleanupDefaultCollections();
        source = fltest::TSource::make("previews", 300);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        const OBValue future(OBDate::distantFuture());
        // The records differ in just what the factories look at. A store identifier of "0" counts
        // as none, "Cloud" has no identifier at all, and "Cloud Preorder" is told from it by an
        // expected date in the future.
        source->add({source->record("local", "Local", {{"storeID", "123"}}),
                     source->record("down", "Downloading", {{"state", int16_t(FLAssetStateDownloading)}, {"storeID", "0"}}),
                     source->record("cloud", "Cloud", {{"state", int16_t(FLAssetStateCloud)}}),
                     source->record("pre", "Cloud Preorder", {{"state", int16_t(FLAssetStateCloud)}, {"expectedDate", future}, {"storeID", "77"}}),
                     source->record("store", "Store Only", {{"state", int16_t(FLAssetStateSeries)}, {"storeID", "88"}})});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // Waits for the completion and for the library to go idle, because the first alone does
        // not show that processing has ended. After 30 seconds the set-up fails instead of
        // hanging.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        table = FLLibraryTableDataSource::makeWithLibrary_collectionID_isList_isSeries(library.get(), std::string(kFLCollectionDefaultAll), true, false);
        table->reloadData();
    }
    // Returns null for an unknown title, so tests check the book first where a null presenter is
    // the expected result.
    Ref<FLLibraryAsset> book(const std::string& title) {
        for (const auto& b : table->allObjects())
            if (b->title() == title) return b;
        return nullptr;
    }
    // Makes a new presenter, worker and cover on each call, so state does not carry over between
    // calls. The temporary book reference lives until the factory returns.
    Ref<FLLibraryPreviewCoverPresenter> cover(const std::string& title) {
        return FLLibraryPreviewCoverPresenter::previewPresenterForBook_library_originatingViewController(book(title).get(), library.get(),
                                                                                                      origin.get());
    }

    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    Ref<FLLibraryTableDataSource> table;
    Ref<UXViewController> origin = UXViewController::make();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
};

}  // namespace

TEST_F(FLLibraryPreviewTest, TheCoverPreviewIsForBooksOnTheDeviceDownloadingOrInTheCloud) {
    struct Case {
        const char* title;
        bool cover, willDownload;
        size_t actions;  // share and show in store only with a non-zero store identifier
    };
    // The action counts follow from the records: "Local" has identifier 123 and gets both actions,
    // while "Downloading" has "0" and "Cloud" has none, so they get zero. The last two rows expect
    // no presenter, and their other columns are not read.
    const Case cases[] = {{"Local", true, false, 2}, {"Downloading", true, true, 0}, {"Cloud", true, true, 0},
                          {"Cloud Preorder", false, false, 0}, {"Store Only", false, false, 0}};
    for (const Case& c : cases) {
        // Shows that the book was loaded, so a null presenter below means the factory refused it
        // and not that the title was missing.
        ASSERT_NE(book(c.title), nullptr) << c.title;
        Ref<FLLibraryPreviewCoverPresenter> presenter = cover(c.title);
        EXPECT_EQ(bool(presenter), c.cover) << c.title;
        if (!presenter) continue;
        EXPECT_EQ(presenter->willDownload(), c.willDownload) << c.title;
        auto* container = dynamic_cast<FLAssetPresentingViewController*>(presenter->assetPresentingViewController());
        ASSERT_NE(container, nullptr);
        // The preview hands out the very container built at creation, not a new one for each
        // press.
        EXPECT_EQ(presenter->previewingContext_viewControllerForLocation(nullptr, {}), Ref<UXViewController>(container));
        EXPECT_EQ(container->previewActionItems().size(), c.actions) << c.title;
        EXPECT_EQ(container->placeholderViewController(), presenter->worker()->bookCoverViewController());
        EXPECT_EQ(presenter->worker()->bookCoverViewController()->statusBarOverrideViewController(), origin.get());
        EXPECT_EQ(presenter->worker()->bookCoverViewController()->backgroundColor(), nullptr);
    }
    // A null book is refused before any of its states are read.
    EXPECT_EQ(FLLibraryPreviewCoverPresenter::previewPresenterForBook_library_originatingViewController(nullptr, library.get(), origin.get()),
              nullptr);
    // The actions are titled from the books views' own texts when the main bundle has none.
    OBArray actions = cover("Local")->assetPresentingViewController()->previewActionItems();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].objectAs<UXPreviewAction>()->title(), "Share");
    EXPECT_EQ(actions[1].objectAs<UXPreviewAction>()->title(), "Show in Store");
}

TEST_F(FLLibraryPreviewTest, ProgressShowsOnlyAfterTheCommitAndTheDownloadingTextAfterThreeSeconds) {
    Ref<FLLibraryPreviewCoverPresenter> presenter = cover("Downloading");
    FLLibraryPreviewCoverWorker* worker = presenter->worker();
    FLLibraryBookCoverViewController* coverView = worker->bookCoverViewController();
    // The view is loaded first, so that the progress track examined below exists.
    static_cast<FLAssetPresentingViewController*>(presenter->assetPresentingViewController())->loadViewIfNeeded();
    static_cast<FLAssetPresentingViewController*>(presenter->assetPresentingViewController())->reportDownloadProgress(0.25, false);
    // The worker remembers the early figure although the cover does not show it, so the two are
    // checked separately.
    EXPECT_EQ(worker->lastDownloadProgress(), 0.25);
    EXPECT_EQ(coverView->progressValue(), std::nullopt) << "reports before the commit change nothing";
    EXPECT_EQ(coverView->progressTrack()->alpha(), 0);

    // Both arguments may be null because commit uses neither; it works from the container the
    // presenter already holds.
    presenter->previewingContext_commitViewController(nullptr, nullptr);
    EXPECT_TRUE(worker->committed());
    EXPECT_TRUE(static_cast<FLAssetPresentingViewController*>(presenter->assetPresentingViewController())->autoOpen());
    EXPECT_EQ(static_cast<FLAssetPresentingViewController*>(presenter->assetPresentingViewController())->autoOpenDelay(), 0.5);
    EXPECT_EQ(coverView->statusBarOverrideViewController(), nullptr);
    EXPECT_TRUE(worker->showBackButton()) << "a book that downloads shows the back button";
    EXPECT_TRUE(coverView->showBackButton());
    // The same report as before, now after the commit, reaches the cover and makes the track
    // visible.
    static_cast<FLAssetPresentingViewController*>(presenter->assetPresentingViewController())->reportDownloadProgress(0.5, false);
    EXPECT_EQ(coverView->progressValue(), 0.5);
    EXPECT_EQ(coverView->progressTrack()->alpha(), 1);
    EXPECT_EQ(coverView->progressText(), std::nullopt) << "no downloading text yet";
    // The two waits bracket the 3-second delay: at 2.9 seconds the text must still be off, and at
    // 2.9 + 0.2 = 3.1 it must be on. A change to kShowDownloadingDelay means changing these
    // figures too.
    OBTestPump::runFor(2.9);
    EXPECT_FALSE(worker->showDownloading());
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(worker->showDownloading());
    EXPECT_EQ(coverView->progressText(), std::optional<std::string>("Downloading…"));
    const auto commits = FLLibraryPreviewCoverPresenter::unpresentedCommits();
    // Searches for the identifier instead of comparing the whole list, because the list is shared
    // by the process and keeps entries from other commits.
    EXPECT_NE(std::find(commits.begin(), commits.end(), "down"), commits.end());

    // A local book: no back button, never the downloading text.
    Ref<FLLibraryPreviewCoverPresenter> local = cover("Local");
    local->previewingContext_commitViewController(nullptr, nullptr);
    // Runs a full second past the delay, so a timer started by mistake would have shown itself.
    OBTestPump::runFor(4);
    EXPECT_FALSE(local->worker()->showBackButton());
    EXPECT_FALSE(local->worker()->showDownloading());
}

TEST_F(FLLibraryPreviewTest, ShareSheetValuesAndTheStorePreviewOnlyOnline) {
    Ref<FLLibraryPreviewCoverPresenter> presenter = cover("Local");
    FLLibraryPreviewCoverWorker* worker = presenter->worker();
    Ref<FLLibraryAsset> local = book("Local");
    struct Case {
        const char* key;
        OBValue value;
    };
    // The title and identifier come from the record, the author is compared with the book's own
    // value, and the publisher's name is expected to be an empty value.
    const Case cases[] = {{"kDXAssetActivityItemProviderPropertyStoreId", OBValue("123")},
                          {"kDXAssetActivityItemProviderPropertyTitle", OBValue("Local")},
                          {"kDXAssetActivityItemProviderPropertyAuthor", local->valueForKey("author")},
                          {"kDXAssetActivityItemProviderPropertyPublisherName", OBValue()}};
    for (const Case& c : cases) EXPECT_EQ(worker->_valueOfAnnotationProperty_activityType_book(c.key, "mail", local.get()), c.value) << c.key;
    // The share sheet of the book goes over the originating controller; without a store flow the
    // request is recorded.
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    // The originating controller becomes the root of a visible window so that it can present the
    // share sheet.
    window->setRootViewController(origin.get());
    worker->_shareBook(local.get());
    EXPECT_TRUE(dynamic_cast<VXActivityViewController*>(origin->presentedViewController())) << "the share sheet is shown";
    EXPECT_EQ(worker->lastUnansweredRequest(), "");
    worker->_showInStore(local.get());
    // The recorded request is the word "store" followed by the identifier of "Local", 123.
    EXPECT_EQ(worker->lastUnansweredRequest(), "store 123");

    // The store preview: only online, only with a store identifier.
    Ref<UXApplication> app = UXApplication::make();
    // Held in a local reference for the rest of the test, since the application is given only a
    // raw pointer.
    Ref<TConnection> connection = TConnection::make();
    app->setDelegate(connection.get());
    auto store = [&](const char* title) {
        return FLLibraryPreviewStorePresenter::previewPresenterForBook_library_originatingViewController(book(title).get(), library.get(),
                                                                                                      origin.get());
    };
    // Rules out a missing book as the reason for the null results that follow.
    ASSERT_TRUE(book("Local"));
    EXPECT_EQ(store("Local"), nullptr) << "no application to ask";
    app->launchWithOptions({});  // the launched application is the shared one
    ASSERT_EQ(UXApplication::sharedApplication(), app.get());
    EXPECT_EQ(store("Local"), nullptr) << "offline";
    // Nothing but the connection changes between the refusal above and the success below, so the
    // delegate's answer is what decides.
    connection->online = true;
    // The store's page address comes from the bag: the store program and its bag stand in for the store.
    VSTestStoreBag bag(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", OBDictionary{{"product-page", OBValue("/product-page")}});
    // Stops here with the store program's first line of output if it did not start; otherwise the
    // failure would look like a refused preview.
    ASSERT_TRUE(bag.isRunning()) << bag.firstLine();
    Ref<FLLibraryPreviewStorePresenter> online = store("Local");
    ASSERT_TRUE(online) << "online, with a store identifier";
    EXPECT_TRUE(online->previewingContext_viewControllerForLocation(nullptr, {0, 0})) << "the store's page";
    // Asked while still online, so the refusal can only come from the absent identifier.
    EXPECT_EQ(store("Cloud"), nullptr) << "no store identifier";
    // The delegate is detached before the connection goes out of scope, so the application is not
    // left pointing at a destroyed object.
    app->setDelegate(nullptr);
}
