// The device's side in this process, proofing-host as the desktop in another, both on the device
// root's notification hub.
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourceProofing.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/bookview/HXProofingHelper.h"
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
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXWindow.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ProofingHostTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourcePlist> plist;
    Ref<FLLibraryDataSourceProofing> source;
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    std::string book;
    int pushes = 0;

    void SetUp() override {
        fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        book = root.path() + "/desk/Draft.epub";
        fs::create_directories(fs::path(book).parent_path());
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
        source->setPlistWriter(plist.get());
        Weak<FLLibraryDataSourcePlist> weak(plist.get());
        source->setDataSourcePreRemovalHandler([weak] {
            if (Ref<FLLibraryDataSourcePlist> p = weak.lock()) p->reload();
        });
        DXAssetEngine::setProofingMgr(source);
        library->sortAndInitializeDataSources({plist, source});
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched; }));
        source->startSession();
    }
    void TearDown() override {
        source->stopSession();
        DXAssetEngine::setProofingMgr(nullptr);
    }
    // Runs the host to its end while this process answers; its output.
    std::pair<int, std::string> push(std::vector<std::string> extra = {}) {
        const std::string out = root.path() + "/host-" + std::to_string(++pushes) + ".txt";
        std::vector<std::string> args{std::string(VYN_BINARY_DIR) + "/bin/proofing-host", "--root", root.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(book);
        OBTestProcess host(args, out);
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            const std::string said = readAll(out);
            return said.find("stopped") != std::string::npos || said.find("refused") != std::string::npos;
        }, 60));
        const int status = host.wait();
        // The host is gone once it has posted its stop; this side may not have heard it yet.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return source->proofingSession()->clientAssetIDs() == nullptr; }, 30));
        OBTestPump::runUntil([&] { return !library->isProcessing() && plist->pendingWrites() == 0; }, 30);
        OBTestPump::drain();
        return {status, readAll(out)};
    }
    std::vector<std::string> proofingBooks() {
        std::vector<std::string> found;
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->dataSourceIdentifier() == kFLLibraryDataSourcePlistProofingIdentifier) found.push_back(a->path());
        return found;
    }
};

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
    std::ofstream(book + chapter, std::ios::app) << "<!-- edited -->";
    auto [again, said2] = push();
    ASSERT_EQ(again, 0) << said2;
    EXPECT_NE(said2.find("manifest accepted 1"), std::string::npos) << said2;
    EXPECT_EQ(readAll(device + chapter), readAll(book + chapter));
    EXPECT_EQ(proofingBooks().size(), 1u);

    const std::string before = readAll(device + chapter);
    std::ofstream(book + chapter, std::ios::app) << "<!-- edited again -->";
    auto [cancelled, said3] = push({"--cancel"});
    EXPECT_EQ(cancelled, 0) << said3;
    EXPECT_NE(said3.find("stopped CANCELLED"), std::string::npos) << said3;
    EXPECT_EQ(readAll(device + chapter), before) << "the old book stays";
    EXPECT_TRUE(fs::exists(device + "/OEBPS/content.opf"));
}

// The host of the reader: it closes the book when the reader asks.
class TReaderHost : public OBObject {
public:
    int closes = 0;
    void assetViewController_requestClose(OBObject*, bool) { ++closes; }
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

TEST_F(ProofingHostTest, AReaderOnThePushedBookIsVeiledDuringASyncAndClosesOnARestore) {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    Ref<DXEPubProofingHelper> helper;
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
    auto shownText = [&] {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(reader->firstContent());
        return chapter && chapter->isContentLoaded() && chapter->webView() ? chapter->webView()->textContent() : std::string();
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->firstContent() && reader->firstContent()->isContentLoaded(); }, 30));
    EXPECT_EQ(shownText().find("Edited by the author."), std::string::npos);

    // The author edits the page shown and pushes again: the pages are veiled while the files come.
    const std::string chapter = book + "/OEBPS/text/ch1.xhtml";
    std::string text = readAll(chapter);
    const std::string old = "The lamp was lit at dusk.";
    ASSERT_NE(text.find(old), std::string::npos);
    text.replace(text.find(old), old.size(), "Edited by the author.");
    std::ofstream(chapter, std::ios::trunc) << text;
    bool veiled = false;
    Ref<OBObject> starting = center->addObserverForName_object_queue_usingBlock(
        DXEpubProofingHelperSyncWillStartNotification, nullptr, nullptr,
        [&](OBNotification*) { veiled = reader->proofingVeil() && reader->proofingVeil()->superview(); });
    ASSERT_EQ(push().first, 0);
    EXPECT_TRUE(veiled);
    EXPECT_FALSE(reader->proofingVeil() && reader->proofingVeil()->superview()) << "the veil goes at the sync's end";
    // The edited file is on the device for the reader's reload.
    EXPECT_NE(readAll(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Proofing/Draft.epub/OEBPS/text/ch1.xhtml")).find("Edited by the author."),
              std::string::npos);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return shownText().find("Edited by the author.") != std::string::npos; }, 30))
        << "the pages show the new text: " << shownText();
    EXPECT_EQ(host->closes, 0);

    // A restore of the book closes the reader through its host, asked once though the stored state goes too.
    push({"--restore"});
    EXPECT_EQ(host->closes, 1);
    center->removeObserver(starting.get());
    center->removeObserver(stopped.get());
    window->setRootViewController(nullptr);
    window->setHidden(true);
}


TEST_F(ProofingHostTest, APushedPictureBookVeilsItsOpenReaderThenShowsTheNewPagesDrawnAgain) {
    // The author's draft is a fixed-layout book (a file of its own: the records of the others' draft stay
    // known to the process's book database).
    book = root.path() + "/desk/Pictures.epub";
    picturebooktest::PictureBookShape shape;
    shape.identifier = "proofed-picture-book";
    shape.pages = 3;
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
    Ref<FLPictureBookViewController> reader =
        obCast<FLPictureBookViewController>(DXEPubPictureBookPlugin::make()->newViewControllerForDXBookInfo(helper->bookInfo()));
    ASSERT_TRUE(reader);
    Ref<TReaderHost> host = TReaderHost::make();
    reader->setAssetViewControllerDelegate(host.get());
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    reader->open(false);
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
    Ref<UXImage> kept = cache->whitePageForSize_right_scale_contentSize_applyMaskAndGutter({60, 80}, false, 1, {600, 800}, false);
    ASSERT_TRUE(kept);
    cache->storeImage_forKey_size_format(kept.get(), "proofing-kept", {60, 80}, 1);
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

// An author's textbook pushed to the device: the textbook plug-in's helper asks for the package's files, opens it
// at its cover (it stays the plug-in's current preview), removes what a second push drops, and a cancelled push
// leaves the book as it was and no preview current.
TEST_F(ProofingHostTest, ATextbookPreviewOpensAtItsCoverDropsRemovedFilesAndACancelLeavesNoPreview) {
    registry->registerAssetEnginePlugin(HXOrivanePubAssetPlugin::sharedPlugin());
    book = root.path() + "/desk/Draft.folians";
    textbookfixture::write(textbookfixture::Package(), book);
    std::ofstream(book + "/cover.png") << "not a real picture, only a file to arrive";
    std::ofstream(book + "/OPS/draft-notes.txt") << "dropped by the next push";
    const std::vector<std::string> textbook{"--type", std::string(HXAssetTextbookType), "--cover", "/Draft.folians/cover.png", "--page", "3"};
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    auto preview = [&] { return Ref<HXProofingHelper>(dynamic_cast<HXProofingHelper*>(plugin->currentProof().get())); };
    const std::string device = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Proofing/Draft.folians");
    // The library opens the book at the sync's end, as a textbook.
    std::vector<std::pair<std::string, OBDictionary>> opened;
    source->setOpenHandler([&](const std::string& assetID, const OBDictionary& options) { opened.emplace_back(assetID, options); });

    auto [status, said] = push(textbook);
    ASSERT_EQ(status, 0) << said;
    OBTestPump::runUntil([&] { return !opened.empty(); }, 30);
    ASSERT_EQ(opened.size(), 1u) << said;
    EXPECT_TRUE(opened[0].second["DXHelperNumberIsOrivanePubKey"].boolValue()) << "opened as a textbook";
    Ref<HXProofingHelper> first = preview();
    ASSERT_TRUE(first) << "the textbook plug-in's helper took the sync and its book was asked to open: " << said;
    EXPECT_EQ(first->status(), HXProofingHelper::Complete) << said;
    EXPECT_TRUE(first->haveOpenedBook());
    EXPECT_EQ(first->pageIndex(), 3);
    EXPECT_EQ(opened[0].first, first->assetID()) << "the asset the helper asked for";
    EXPECT_EQ(first->asset()->url()->path(), device);
    EXPECT_TRUE(fs::exists(device + "/OPS/draft-notes.txt"));

    fs::remove(book + "/OPS/draft-notes.txt");
    plugin->setCurrentProof(nullptr);  // the opened preview closed
    auto [again, said2] = push(textbook);
    ASSERT_EQ(again, 0) << said2;
    ASSERT_TRUE(preview()) << said2;
    EXPECT_EQ(preview()->status(), HXProofingHelper::Complete) << said2;
    EXPECT_FALSE(fs::exists(device + "/OPS/draft-notes.txt")) << "the file the new manifest drops is removed";
    EXPECT_TRUE(fs::exists(device + "/cover.png"));

    plugin->setCurrentProof(nullptr);
    std::vector<std::string> cancel = textbook;
    cancel.push_back("--cancel");
    auto [cancelled, said3] = push(cancel);
    EXPECT_NE(said3.find("stopped CANCELLED"), std::string::npos) << said3;
    EXPECT_FALSE(plugin->currentProof()) << "a cancelled preview is not left current";
    EXPECT_TRUE(fs::exists(device + "/cover.png")) << "the book stays as it was";
}
