// The device's side in this process, proofing-host as the desktop in another, both on the device
// root's notification hub.
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourceProofing.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/shell/presenting/FLAssetLookup.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/bookview/HXProofingHelper.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/DXEPubProofingHelper.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/DXEpubProofingNotifications.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "app/reader/picturebook/FLPictureBookTesting.h"
#include "app/reader/picturebook/FLPictureBookViewController.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXWindow.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Reads the file as it stands at the moment of the call. A file that can't be opened yields an
// empty string, so a poll on output that doesn't exist yet just finds nothing and tries again.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets up one library with two data sources over a temporary device root, and a draft on the
// "desk" for the host to send. The root is declared first, so it is destroyed after the library
// and sources that keep files below it.
struct ProofingHostTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourcePlist> plist;
    Ref<FLLibraryDataSourceProofing> source;
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    std::string book;
    // Numbers the output files within one test. With a shared file, the "stopped" left by an
    // earlier push could end the next wait at once.
    int pushes = 0;

    void SetUp() override {
        // The lock file's directory has to exist before anything tries to create the lock in it;
        // create_directories makes the missing parents and accepts ones already there.
        fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        book = root.path() + "/desk/Draft.epub";
        fs::create_directories(fs::path(book).parent_path());
        // The book is a directory, copied whole so that tests can edit its chapters without
        // touching the fixture in the source tree.
        fs::copy(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable", book, fs::copy_options::recursive);
        registry->registerAssetEnginePlugin(DXEpubPlugin::make().get());
        registry->registerAssetEnginePlugin(DXEPubPictureBookPlugin::make().get());
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        plist = FLLibraryDataSourcePlist::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
        plist->setRank(kFLLibraryDataSourcePlistProofingRank);
        source = FLLibraryDataSourceProofing::make();
        source->setRank(kFLLibraryDataSourceProofingRank);
        source->setPluginRegistry(registry.get());
        // The proofing source writes the books list through the same plist source the library
        // reads, which is how a pushed book becomes a library asset.
        source->setPlistWriter(plist.get());
        // The handler is stored in the source, so it holds the plist weakly: it doesn't extend the
        // plist's life and does nothing once the plist is gone.
        Weak<FLLibraryDataSourcePlist> weak(plist.get());
        source->setDataSourcePreRemovalHandler([weak] {
            if (Ref<FLLibraryDataSourcePlist> p = weak.lock()) p->reload();
        });
        // This is process-wide state that outlives the fixture, so TearDown sets it back to null.
        DXAssetEngine::setProofingMgr(source);
        library->sortAndInitializeDataSources({plist, source});
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        // The completion arrives through the pump, so it has to run here. A fatal failure leaves
        // SetUp before the session starts; gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched; }));
        // Started last, once ranks, registry, writer and library are in place, because from here
        // on a host may begin a sync.
        source->startSession();
    }
    void TearDown() override {
        source->stopSession();
        DXAssetEngine::setProofingMgr(nullptr);
    }
    // Runs the host to its end while this process answers; its output.
    std::pair<int, std::string> push(std::vector<std::string> extra = {}) {
        // The counter is raised before use, so the first push writes host-1.txt and the second
        // host-2.txt.
        const std::string out = root.path() + "/host-" + std::to_string(++pushes) + ".txt";
        std::vector<std::string> args{std::string(VYN_BINARY_DIR) + "/bin/proofing-host", "--root", root.path()};
        // Extra options go between the root and the book, since the book path is added as the last
        // argument.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(book);
        OBTestProcess host(args, out);
        // The device side answers the host from this process, so its queues must keep turning
        // while the host runs; simply blocking on the child would leave it without replies. Either
        // closing word ends the poll, so a refused push doesn't use up the whole limit of 60.
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            const std::string said = readAll(out);
            return said.find("stopped") != std::string::npos || said.find("refused") != std::string::npos;
        }, 60));
        // Called after the output shows an end, when the host has little left to do, so this
        // thread is not held while the host still needs answers.
        const int status = host.wait();
        // The host is gone once it has posted its stop; this side may not have heard it yet.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return source->proofingSession()->clientAssetIDs() == nullptr; }, 30));
        // Lets the library and the plist writer settle before the caller looks at them. The result
        // is not checked: running out of time here shows up in the caller's own expectations.
        OBTestPump::runUntil([&] { return !library->isProcessing() && plist->pendingWrites() == 0; }, 30);
        OBTestPump::drain();
        // The output is read again after the exit, so it also holds lines written after the word
        // that ended the poll.
        return {status, readAll(out)};
    }
    // Fetches the assets without a predicate and filters them here by source identifier, so books
    // from other sources don't count. Duplicates are kept: a book entered twice would give a size
    // of 2 and fail the check after a second push.
    std::vector<std::string> proofingBooks() {
        std::vector<std::string> found;
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->dataSourceIdentifier() == kFLLibraryDataSourcePlistProofingIdentifier) found.push_back(a->path());
        return found;
    }
};

// Three pushes of one book in turn: the first adds it, the second carries an edit, the third is
// cancelled. Each stage relies on the device state the one before it left.
TEST_F(ProofingHostTest, APushedBookAppearsIsUpdatedByASecondPushAndACancelLeavesItAsItWas) {
    const std::string device = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Proofing/Draft.epub");
    auto [status, said] = push();
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(said.find("stopped SUCCESS"), std::string::npos) << said;
    // The books list is written, then read back by the library, after the stop.
    OBTestPump::runUntil([&] { return proofingBooks() == std::vector<std::string>{device}; }, 30);
    EXPECT_EQ(proofingBooks(), (std::vector<std::string>{device})) << said;
    EXPECT_TRUE(fs::exists(device + "/OEBPS/content.opf"));

    const std::string chapter = "/OEBPS/nav.xhtml";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the edit is on disk before the host starts.
    std::ofstream(book + chapter, std::ios::app) << "<!-- edited -->";
    auto [again, said2] = push();
    ASSERT_EQ(again, 0) << said2;
    EXPECT_NE(said2.find("manifest accepted 1"), std::string::npos) << said2;
    EXPECT_EQ(readAll(device + chapter), readAll(book + chapter));
    // A repeated push must update the existing entry; a second entry for the same path would make
    // this 2.
    EXPECT_EQ(proofingBooks().size(), 1u);

    // Taken before the next edit. At this point desk and device hold the same text, with one
    // appended comment; the desk then gains a second one, so a file let through by the cancelled
    // push would differ from this copy.
    const std::string before = readAll(device + chapter);
    std::ofstream(book + chapter, std::ios::app) << "<!-- edited again -->";
    auto [cancelled, said3] = push({"--cancel"});
    // A cancel counts as an orderly end for the host, so the exit status is still 0 and the
    // outcome has to be read from the output.
    EXPECT_EQ(cancelled, 0) << said3;
    EXPECT_NE(said3.find("stopped CANCELLED"), std::string::npos) << said3;
    EXPECT_EQ(readAll(device + chapter), before) << "the old book stays";
    EXPECT_TRUE(fs::exists(device + "/OEBPS/content.opf"));
}

// The host of the reader: it closes the book when the reader asks.
class TReaderHost : public OBObject {
public:
    // Counts requests instead of closing anything, so a test can tell no request from one and one
    // from several.
    int closes = 0;
    void assetViewController_requestClose(OBObject*, bool) { ++closes; }
    // The method is registered under its selector name so that the reader can reach it as a
    // delegate. The static local runs that registration once per process, however many tests make
    // a host.
    static Ref<TReaderHost> make() {
        static bool once = [] {
            OBRegistry::shared().def<TReaderHost, OBObject>("TProofingReaderHost").exposed("assetViewController:requestClose:",
                                                                                           &TReaderHost::assetViewController_requestClose);
            return true;
        }();
        (void)once;
        return adopt(new TReaderHost());
    }
};

// Follows one open reader through an updating push, which must leave it open with new text, and
// then a restore, which must ask for it to be closed.
TEST_F(ProofingHostTest, AReaderOnThePushedBookIsVeiledDuringASyncAndClosesOnARestore) {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    Ref<DXEPubProofingHelper> helper;
    // Keeps the helper from the sync that stopped last, the way to the parsed book the reader
    // needs. An object of another type leaves the reference null, which the assertion after the
    // push catches.
    Ref<OBObject> stopped = center->addObserverForName_object_queue_usingBlock(
        DXEpubProofingHelperSyncDidStopNotification, nullptr, nullptr,
        [&](OBNotification* n) { helper = Ref<DXEPubProofingHelper>(dynamic_cast<DXEPubProofingHelper*>(n->object())); });
    ASSERT_EQ(push().first, 0);
    ASSERT_TRUE(helper && helper->bookInfo());

    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
    Ref<FLFlowingBookViewController> reader = FLFlowingBookViewController::makeWithBook(helper->bookInfo());
    Ref<TReaderHost> host = TReaderHost::make();
    reader->setAssetViewControllerDelegate(host.get());
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    // Looks up the first content controller on each call, so one replaced by a reload is picked
    // up. It yields an empty string until the page has loaded, which lets a poll treat "not ready"
    // and "old text" alike.
    auto shownText = [&] {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(reader->firstContent());
        return chapter && chapter->isContentLoaded() && chapter->webView() ? chapter->webView()->textContent() : std::string();
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->firstContent() && reader->firstContent()->isContentLoaded(); }, 30));
    // Shows that the new sentence is absent beforehand, so finding it later can only come from the
    // second push.
    EXPECT_EQ(shownText().find("Edited by the author."), std::string::npos);

    // The author edits the page shown and pushes again: the pages are veiled while the files come.
    const std::string chapter = book + "/OEBPS/text/ch1.xhtml";
    std::string text = readAll(chapter);
    const std::string old = "The lamp was lit at dusk.";
    // Guards the replacement below: with no match, find returns npos and replace would throw
    // out_of_range.
    ASSERT_NE(text.find(old), std::string::npos);
    text.replace(text.find(old), old.size(), "Edited by the author.");
    std::ofstream(chapter, std::ios::trunc) << text;
    bool veiled = false;
    // The veil is sampled when the sync starts, because by the time push returns the sync is over
    // and the veil has gone. Testing the superview as well means it has to be in the view tree,
    // not merely created.
    Ref<OBObject> starting = center->addObserverForName_object_queue_usingBlock(
        DXEpubProofingHelperSyncWillStartNotification, nullptr, nullptr,
        [&](OBNotification*) { veiled = reader->proofingVeil() && reader->proofingVeil()->superview(); });
    ASSERT_EQ(push().first, 0);
    EXPECT_TRUE(veiled);
    // Holds both when the reader has dropped the veil and when it keeps the view but has detached
    // it.
    EXPECT_FALSE(reader->proofingVeil() && reader->proofingVeil()->superview()) << "the veil goes at the sync's end";
    // The edited file is on the device for the reader's reload.
    EXPECT_NE(readAll(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Proofing/Draft.epub/OEBPS/text/ch1.xhtml")).find("Edited by the author."),
              std::string::npos);
    // The reload goes on after the sync has ended, so the new text is polled for rather than
    // expected at once.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return shownText().find("Edited by the author.") != std::string::npos; }, 30))
        << "the pages show the new text: " << shownText();
    EXPECT_EQ(host->closes, 0);

    // A restore of the book closes the reader through its host, asked once though the stored state goes too.
    push({"--restore"});
    // The count was 0 just before the restore, so 1 means a single request; a second one for the
    // removed state would make it 2.
    EXPECT_EQ(host->closes, 1);
    // The observer blocks refer to locals of this test, so they are removed before those locals go
    // out of scope.
    center->removeObserver(starting.get());
    center->removeObserver(stopped.get());
    window->setRootViewController(nullptr);
    window->setHidden(true);
}


// The fixed-layout counterpart of the reflowable reader test. It also checks that a rendered page
// image stored before the push does not survive it, since it would show the old page.
TEST_F(ProofingHostTest, APushedPictureBookVeilsItsOpenReaderThenShowsTheNewPagesDrawnAgain) {
    // The author's draft is a fixed-layout book (a file of its own: the records of the others' draft stay
    // known to the process's book database).
    book = root.path() + "/desk/Pictures.epub";
    picturebooktest::PictureBookShape shape;
    shape.identifier = "proofed-picture-book";
    shape.pages = 3;
    // One body for each of the three pages. The sentence in the first is the one replaced later,
    // so the two literals must stay the same.
    shape.bodies = {"<p id=\"t\">The first draft.</p>", "<p>Two</p>", "<p>Three</p>"};
    picturebooktest::writePictureBook(book, shape);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    Ref<DXEPubProofingHelper> helper;
    Ref<OBObject> stopped = center->addObserverForName_object_queue_usingBlock(
        DXEpubProofingHelperSyncDidStopNotification, nullptr, nullptr,
        [&](OBNotification* n) { helper = Ref<DXEPubProofingHelper>(dynamic_cast<DXEPubProofingHelper*>(n->object())); });
    ASSERT_EQ(push().first, 0);
    // The book is parsed as the sync ends.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return helper && helper->bookInfo() && helper->bookInfo()->isFixedLayout(); }, 30));

    Ref<UXWindow> window = UXWindow::make({{0, 0}, {1024, 768}});
    window->makeKeyAndVisible();
    // The reader is made through the plug-in rather than directly, so the cast also checks that
    // the plug-in answers a fixed-layout book with a picture book reader.
    Ref<FLPictureBookViewController> reader =
        obCast<FLPictureBookViewController>(DXEPubPictureBookPlugin::make()->newViewControllerForDXBookInfo(helper->bookInfo()));
    ASSERT_TRUE(reader);
    Ref<TReaderHost> host = TReaderHost::make();
    reader->setAssetViewControllerDelegate(host.get());
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    reader->open(false);
    // Lays out the window first, then asks for the controller that already exists for page 1. If
    // there is none, or it hasn't loaded, the result is empty and the caller polls again.
    auto firstPageText = [&] {
        window->layoutIfNeeded();
        auto* page = dynamic_cast<FLHTMLContentViewController*>(reader->existingContentViewControllerForPageNumber(1));
        return page && page->isContentLoaded() && page->webView() ? page->webView()->textContent() : std::string();
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !firstPageText().empty(); }, 30));
    EXPECT_NE(firstPageText().find("The first draft."), std::string::npos);
    // A page image the reader keeps: gone once the sync ends.
    auto* cache = dynamic_cast<DXPictureBookRenderingCache*>(reader->pictureBookRenderingCache());
    ASSERT_TRUE(cache);
    // Any image would do here; a blank 60 by 80 page from the cache itself saves drawing one.
    Ref<UXImage> kept = cache->whitePageForSize_right_scale_contentSize_applyMaskAndGutter({60, 80}, false, 1, {600, 800}, false);
    ASSERT_TRUE(kept);
    cache->storeImage_forKey_size_format(kept.get(), "proofing-kept", {60, 80}, 1);
    // The image must be seen in the cache first; otherwise its absence after the sync would prove
    // nothing.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return cache->hasImageForKey("proofing-kept"); }, 30));

    // The author edits the first page and pushes again: the pages are veiled while the files come.
    const std::string page = book + "/OEBPS/p1.xhtml";
    std::string text = readAll(page);
    text.replace(text.find("The first draft."), std::string("The first draft.").size(), "Edited by the author.");
    std::ofstream(page, std::ios::trunc) << text;
    bool veiled = false;
    Ref<OBObject> starting = center->addObserverForName_object_queue_usingBlock(
        DXEpubProofingHelperSyncWillStartNotification, nullptr, nullptr,
        [&](OBNotification*) { veiled = reader->proofingVeil() && reader->proofingVeil()->superview(); });
    ASSERT_EQ(push().first, 0);
    EXPECT_TRUE(veiled);
    // Stricter than the reflowable reader's check: the veil must be released, not just taken out
    // of the view tree.
    EXPECT_FALSE(reader->proofingVeil()) << "the veil goes at the sync's end";
    EXPECT_FALSE(cache->hasImageForKey("proofing-kept")) << "the page images are drawn again from the new pages";
    EXPECT_TRUE(OBTestPump::runUntil([&] { return firstPageText().find("Edited by the author.") != std::string::npos; }, 30))
        << "the first page shows the new text: " << firstPageText();
    EXPECT_EQ(host->closes, 0);
    center->removeObserver(starting.get());
    center->removeObserver(stopped.get());
    window->setRootViewController(nullptr);
    window->setHidden(true);
}

}  // namespace


namespace {

// The app's main screen, where the textbook's alerts land.
class TAppInfo : public OBObject {
public:
    // The fixture sets this to the navigation stack, so alerts presented on the main screen appear
    // where alertShown looks for them.
    Ref<UXViewController> main;
    Ref<OBObject> mainViewController() { return main; }
    static Ref<TAppInfo> make() {
        static bool once = [] {
            OBRegistry::shared().def<TAppInfo, OBObject>("TProofingAppInfo").exposed("mainViewController", &TAppInfo::mainViewController);
            return true;
        }();
        (void)once;
        return adopt(new TAppInfo());
    }
};

// An author's textbook pushed to the device and opened as the app opens a book: the library's open runs the
// asset lookup (the library asset, the textbook plug-in, its helper, the book view it makes) and the presenting
// container pushed on the app's stack opens the book view; an open of a book already shown closes it first.
struct TextbookPreviewTest : ProofingHostTest {
    Ref<UXWindow> window;
    Ref<UXNavigationController> stack;
    Ref<TAppInfo> appInfo = TAppInfo::make();
    // The container pushed last. It is not cleared on closing, so whether it is still shown is
    // decided by comparing it with the top of the stack.
    Ref<FLAssetPresentingViewController> presenter;
    // Holds a reference to every book view made, so a test can still question the first one after
    // a second push has closed it.
    std::vector<Ref<HXBookViewController>> readers;
    // Each open the library asked for: the asset, its options and the preview current then.
    struct Open {
        std::string assetID;
        OBDictionary options;
        // Null when the plug-in's current preview is missing or of another type.
        Ref<HXProofingHelper> proof;
    };
    std::vector<Open> opens;
    std::vector<std::string> lookups;  // what each lookup answered, for the failure messages
    // Shared by the whole process, so the book and preview it remembers have to be cleared around
    // each test.
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    // Base class members are built before this one, so the temporary device root already stands
    // when the path is worked out.
    std::string device = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Proofing/Draft.folians");

    void SetUp() override {
        // Goes first, because the registry, library and source used below are made there.
        ProofingHostTest::SetUp();
        registry->registerAssetEnginePlugin(plugin);
        // The proofing source was given the fixture's own registry, while other code may go
        // through the shared instance; the plug-in is registered in both.
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(plugin);
        FLLibrary::setDefaultLibrary(library.get());
        // Clears whatever an earlier test left in the shared plug-in, so that it isn't taken for
        // this test's book or preview.
        plugin->didCloseBook(plugin->currentBook().get());
        plugin->setCurrentProof(nullptr);
        window = UXWindow::make({{0, 0}, {768, 1024}});
        window->makeKeyAndVisible();
        stack = UXNavigationController::makeWithRootViewController(UXViewController::make().get());
        appInfo->main = stack;
        DXAssetEngine::setAppInfoMgr(appInfo);
        window->setRootViewController(stack.get());
        // The library runs its open off the main thread; the app's presenter takes it to the main queue.
        source->setOpenHandler([this](const std::string& assetID, const OBDictionary& options) {
            // The id and options are captured by value, since the references passed to the handler
            // need not outlive the call that queues this block.
            obDispatchAsync(obDispatchGetMainQueue(), [this, assetID, options] { open(assetID, options); });
        });
        // Replaces the base fixture's draft. push() reads this member when called, so it now sends
        // the textbook.
        book = root.path() + "/desk/Draft.folians";
        textbookfixture::write(textbookfixture::Package(), book);
        std::ofstream(book + "/cover.png") << "not a real picture, only a file to arrive";
    }
    void TearDown() override {
        closeShown();
        // The handler captures this fixture, so it is taken away before the fixture is torn down.
        source->setOpenHandler({});
        window->setRootViewController(nullptr);
        window->setHidden(true);
        DXAssetEngine::setAppInfoMgr(nullptr);
        FLLibrary::setDefaultLibrary(nullptr);
        plugin->didCloseBook(plugin->currentBook().get());
        plugin->setCurrentProof(nullptr);
        // Lets work queued by the closing run while the library and source still exist; the base
        // TearDown follows last.
        OBTestPump::drain();
        ProofingHostTest::TearDown();
    }
    // Records the request, closes the book shown, then starts the lookup, whose completion pushes
    // the new container. The record is made first, so it keeps the preview that was current when
    // the open was asked for.
    void open(const std::string& assetID, const OBDictionary& options) {
        opens.push_back({assetID, options, Ref<HXProofingHelper>(dynamic_cast<HXProofingHelper*>(plugin->currentProof().get()))});
        closeShown();
        FLAssetLookup::assetLookupWithID_options_completion(
            assetID, options, [this, assetID](Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBError> error) {
                Ref<HXBookViewController> reader = obCast<HXBookViewController>(controller);
                lookups.push_back(reader ? "book view" : helper ? "a helper, no book view" : error ? error->description() : "nothing");
                // Without a book view nothing is pushed and readers doesn't grow; the reason stays
                // in lookups for the failure message.
                if (!reader) return;
                readers.push_back(reader);
                presenter = FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(
                    assetID, reader.get(), helper.get(), library.get());
                stack->pushViewController_animated(presenter.get(), false);
            });
    }
    // Does nothing if no container was ever pushed or another screen is on top, so open and
    // TearDown can both call it freely. The drain lets the work started by the pop finish before
    // the next step.
    void closeShown() {
        if (!presenter || stack->topViewController() != presenter.get()) return;
        stack->popViewControllerAnimated(false);
        OBTestPump::drain();
    }
    // Builds the options for push, which adds the book after them. For example,
    // textbook({"--fail", "2"}) gives the type, then --page 3, then --fail 2.
    std::vector<std::string> textbook(std::vector<std::string> more = {}) const {
        std::vector<std::string> args{"--type", std::string(HXAssetTextbookType), "--page", "3"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // The newest book view shows its pages, at the page given.
    bool showsPage(uint64_t page) {
        // Looks at the newest book view, so after a second push it speaks of the reopened book. A
        // view still on its contents, or one without pages, gives false.
        HXBookViewController* reader = readers.empty() ? nullptr : readers.back().get();
        HXDocumentViewController* pages = reader ? reader->documentViewController() : nullptr;
        return pages && reader->visibleViewController() == pages && pages->currentAbsolutePageIndex() == page;
    }
    // Serves failure messages only. With no book view it tells how many opens were asked for and
    // what each lookup answered, which separates "never asked" from "asked but not made".
    std::string shownPlace() {
        HXBookViewController* reader = readers.empty() ? nullptr : readers.back().get();
        if (!reader) {
            std::string said = std::to_string(opens.size()) + " opens asked;";
            for (const std::string& l : lookups) said += " " + l;
            return said;
        }
        HXDocumentViewController* pages = reader->documentViewController();
        if (!pages) return "no pages";
        return std::string(reader->visibleViewController() == pages ? "pages" : "contents") + " at page " +
               std::to_string(pages->currentAbsolutePageIndex());
    }
    // Compares the stack with the latest container, so it fits only the newest reader. The view
    // must be closing, its container off the top and the transition over.
    bool closed(HXBookViewController* reader) {
        return reader->isClosing() && stack->topViewController() != presenter.get() && !stack->isTransitioning();
    }
    // An empty string stands for no alert, so the tests compare with "" to show that none is up.
    std::string alertShown() {
        auto* alert = dynamic_cast<UXAlertController*>(stack->presentedViewController());
        return alert ? alert->title() : std::string();
    }
};

TEST_F(TextbookPreviewTest, TheBookViewOpensAtTheAuthorsPageAndASecondPushDropsWhatItsManifestDrops) {
    // Written before the first push so that the file reaches the device; its removal there can
    // then be tested.
    std::ofstream(book + "/OPS/draft-notes.txt") << "dropped by the next push";
    auto [status, said] = push(textbook({"--cover", "/Draft.folians/cover.png"}));
    ASSERT_EQ(status, 0) << said;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !readers.empty(); }, 30)) << "the library opened the pushed book: " << said << shownPlace();
    // The raw pointer stays valid after the book view closes, because readers keeps its reference.
    HXBookViewController* reader = readers.back().get();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_TRUE(opens[0].options["DXHelperNumberIsOrivanePubKey"].boolValue()) << "opened as a textbook";
    HXProofingHelper* first = opens[0].proof.get();
    ASSERT_TRUE(first) << "the textbook plug-in's helper took the sync and stayed the current preview: " << said;
    EXPECT_EQ(first->status(), HXProofingHelper::Complete) << said;
    EXPECT_TRUE(first->haveOpenedBook()) << "asked to open as the cover arrived";
    // The 3 is the value textbook() passes with --page, carried by the host to the helper.
    EXPECT_EQ(first->pageIndex(), 3);
    EXPECT_EQ(opens[0].assetID, first->assetID()) << "the asset the helper asked for";
    EXPECT_EQ(first->asset()->url()->path(), device);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return showsPage(3); }, 30))
        << "at the author's page, not the contents: " << shownPlace();
    EXPECT_EQ(reader->documentViewController()->currentChapter(), 1u);
    EXPECT_FALSE(reader->proofingScrimView()) << "the book arrived whole: no loading screen";
    EXPECT_FALSE(reader->proofingHelper()) << "the helper is let go once the pages are placed";
    EXPECT_EQ(alertShown(), "");
    EXPECT_EQ(plugin->currentBook().get(), static_cast<OBObject*>(reader));
    EXPECT_TRUE(fs::exists(device + "/OPS/draft-notes.txt"));

    // The author drops a file and pushes again: the shown book is closed and opened again over the new files.
    fs::remove(book + "/OPS/draft-notes.txt");
    auto [again, said2] = push(textbook({"--cover", "/Draft.folians/cover.png"}));
    ASSERT_EQ(again, 0) << said2;
    // The size goes from 1 to 2 when the lookup for the second push has delivered its book view.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return readers.size() == 2; }, 30)) << said2;
    EXPECT_TRUE(reader->isClosing()) << "the first book view closed for the second";
    EXPECT_TRUE(OBTestPump::runUntil([&] { return showsPage(3); }, 30));
    EXPECT_FALSE(fs::exists(device + "/OPS/draft-notes.txt")) << "the file the new manifest drops is removed";
    // The files still on the desk must remain, so removal is shown to touch the dropped file and
    // not the whole package.
    EXPECT_TRUE(fs::exists(device + "/OPS/genes.xhtml"));
    EXPECT_TRUE(fs::exists(device + "/cover.png"));
}

TEST_F(TextbookPreviewTest, AFileThatFailsShowsTheTransferAlertAndClosesTheBookView) {
    // Without a cover the book is asked to open at its first file; the second one fails.
    auto [status, said] = push(textbook({"--fail", "2"}));
    // A failed file doesn't make the host fail: it runs to its end with status 0, and the failure
    // shows in its output.
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(said.find(" NO"), std::string::npos) << said;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !readers.empty(); }, 30)) << said << shownPlace();
    HXBookViewController* reader = readers.back().get();
    // Checked before the closing, while the alert is still up to be read from the stack.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return alertShown() == "Preview data transfer interrupted."; }, 30)) << alertShown();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return closed(reader); }, 30)) << "the book view closed through its container";
    EXPECT_FALSE(reader->documentViewController()) << "no pages were made over the incomplete book";
    EXPECT_FALSE(plugin->currentBook());
}

TEST_F(TextbookPreviewTest, ACancelledPushOpensNothingAndLeavesTheShownBookAsItWas) {
    auto [status, said] = push(textbook());
    ASSERT_EQ(status, 0) << said;
    // The first push must be fully shown, with its pages placed, so that any later change to the
    // view comes from the cancelled push.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return showsPage(3); }, 30)) << said << shownPlace();
    HXBookViewController* reader = readers.back().get();
    const std::string before = readAll(device + "/OPS/genes.xhtml");
    std::ofstream(book + "/OPS/genes.xhtml", std::ios::app) << "<!-- edited -->";

    auto [cancelled, said2] = push(textbook({"--cancel"}));
    EXPECT_EQ(cancelled, 0) << said2;
    EXPECT_NE(said2.find("stopped CANCELLED"), std::string::npos) << said2;
    // That something does not happen can't be polled for, so this gives a late open time to arrive
    // before the counts are checked.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(readers.size(), 1u) << "a cancelled sync opens no book";
    EXPECT_FALSE(plugin->currentProof()) << "a cancelled preview is not left current";
    EXPECT_EQ(readAll(device + "/OPS/genes.xhtml"), before) << "the book stays as it was";
    EXPECT_FALSE(reader->isClosing());
    EXPECT_EQ(alertShown(), "");
}

}  // namespace
