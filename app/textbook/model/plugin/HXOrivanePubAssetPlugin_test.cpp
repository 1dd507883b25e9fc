/*
 * Drives the shared textbook plug-in from lookup by name, through asset checks, cached
 * descriptions and version or device refusals, to a book opened and read end to end. Because the
 * plug-in is one object for the whole process, the fixture clears its cache, proof and current
 * book around each test. Books are small packages written under a test folder, and their summary
 * lines stand for what the importer would find. The last two tests replace the importer's
 * structure read by a function that builds nodes in memory, then run an opener on the loading
 * queue before asking the root for its navigation model.
 */
#include "HXOrivanePubAssetPlugin.h"

#include "HXPluginTesting.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/registry/DXHelper.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/dispatch/OBTestPump.h"
#include "app/reader/registry/DXAggregationPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/textbook/model/HXBookOpener.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"
#include "platform/dispatch/OBThread.h"
#include "app/textbook/model/HXVynDocument.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXDXHelper.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"

#include <gtest/gtest.h>

using namespace hxplugintest;

namespace {

// The end-to-end book as the importer would read it: four chapters of three lessons, each lesson the
// three pages of the reading step's body, roman front matter in the first lesson, then printed numbers
// from 1; the first three chapters have table-of-contents tiles numbering their first pages.
void buildTextbook(HXDocumentRoot* root, const std::string& package) {
    RVPObjectContext* context = root->context();
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(context);
    // The top container stays out of the table of contents; the chapters and lessons below it are
    // included.
    auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context);
    std::vector<Ref<HXTOCTileModel>> tiles;
    std::vector<Ref<HXModelContentNode>> nodes;
    for (int c = 0; c < 4; ++c) {
        auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter title " + std::to_string(c + 1), true, context);
        top->addNode(chapter);
        for (int l = 0; l < 3; ++l) {
            const std::string entry = "c" + std::to_string(c) + "l" + std::to_string(l) + ".xhtml";
            // Each lesson gets a real file with the same text, at the path the node is given
            // below, so that a later body load finds something to read.
            OBFileManager::defaultManager()->createFileAtPath(package + "/" + entry, OBData::fromString(hxmodeltest::kText));
            auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson title " + entry, true, context);
            node->setOrivanePubURL(package);
            node->setOrivanePubRelativePath(entry);
            // Three pages for each of twelve lessons gives 36 in all, nine to a chapter. The page
            // indexes expected in the end-to-end test rest on this count.
            node->setPageCount_forPresentationType(3, paginated.get());
            chapter->addNode(node);
            nodes.push_back(node);
        }
        // The fourth chapter gets nodes but no tile, so the table of contents has three tiles for
        // four chapters.
        if (c == 3) continue;
        auto section = HXTOCTileModelEntry::make();
        section->setSectionIdentifier(std::to_string(c + 1));
        section->setPageIndex(uint64_t(c) * 9);
        // The three roman pages come before printed page 1, so page index p prints as p - 2.
        // Chapter two starts at index 9 and prints 7; chapter three starts at 18 and prints 16.
        section->setDisplayPageNumberValue(c == 0 ? 1 : int64_t(c) * 9 - 2);
        section->setDisplayPageNumberFormat(c == 0 ? RVWPListNumberFormatLowerRoman : RVWPListNumberFormatDecimal);
        auto tile = HXTOCTileModel::makeWithTOCModel(root->tocModel().get());
        tile->setPortraitEntries({section});
        tiles.push_back(tile);
    }
    // Only the first two lessons get a starting number: the first counts i to iii, the second
    // starts again at 1. The later lessons have none, which shows in the labels the end-to-end
    // test expects.
    nodes[0]->setDisplayStartingPageNumber_presentationType(1, paginated.get());
    nodes[0]->setDisplayStartingPageFormat_presentationType(RVWPListNumberFormatLowerRoman, paginated.get());
    nodes[1]->setDisplayStartingPageNumber_presentationType(1, paginated.get());
    root->tocModel()->setTiles(tiles);
    root->setRootNode(top);
}

// The importer's structure read ("Textbook import 1"): the end-to-end book, or one chapter of two lessons.
bool readStructure(OBObject* self, OBSel, std::string packagePath, Ref<OBError>*) {
    // The cast holds because the function is installed on HXDocumentRoot alone, so the receiver is
    // one.
    auto* root = static_cast<HXDocumentRoot*>(self);
    // The package name picks the book: Four.folians gets the large one, and another name such as
    // Open.folians gets one chapter with two lessons.
    if (packagePath.ends_with("/Four.folians"))
        buildTextbook(root, packagePath);
    else
        hxmodeltest::buildChapters(root, packagePath, 1, 2);
    // The read reports success in both cases and leaves the error argument alone, so an opener
    // that fails in these tests failed somewhere else.
    return true;
}

void installStructureRead() {
    // The static's initialiser runs once per process, so the tests that call this can do so in
    // either order without extending the class twice. The replacement stays in place afterwards.
    static bool once = [] {
        OBRegistry::shared().extend("HXDocumentRoot").function("readStructureFromURL:error:", &readStructure);
        return true;
    }();
    (void)once;
}

class HXOrivanePubAssetPluginTest : public UXToolkitTest {
protected:
    void SetUp() override {
        installDoubles();
        DXAssetEngine::setLibraryMgr(library);
        DXAssetEngine::setAppInfoMgr(appInfo);
        // Alerts are presented on this controller, and takeAlert looks for them there, so it has
        // to be in the window before a book is opened.
        window->setRootViewController(appInfo->main.get());
        // The memory warning empties the description cache. A description left by an earlier test
        // would otherwise make a cache check here pass or fail for the wrong reason.
        plugin->applicationDidReceiveMemoryWarning(nullptr);
        plugin->setCurrentProof(nullptr);
        // Passing the plug-in its own current book makes the close match, whichever book that is;
        // closing a different one would leave it open.
        plugin->didCloseBook(plugin->currentBook().get());
    }
    void TearDown() override {
        plugin->applicationDidReceiveMemoryWarning(nullptr);
        plugin->didCloseBook(plugin->currentBook().get());
        DXAssetEngine::setLibraryMgr(nullptr);
        DXAssetEngine::setAppInfoMgr(nullptr);
        // Undoes the device change made by the unsupported-device test; without this, later tests
        // would be refused their books too.
        PSDevice::currentDevice()->setModel(savedModel);
        window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
    // Writes a package with the given summary lines under the test's own folder and returns its
    // file URL. The extension in the name matters, because the plug-in's quick check goes by it.
    Ref<OBURL> book(const std::string& name, const std::string& summary) {
        return OBURL::fileURLWithPath(makeBook(root.path() + "/books/" + name, summary));
    }
    // The alert last presented on the main view controller, dismissed for the next one.
    std::pair<std::string, std::string> takeAlert() {
        auto* alert = dynamic_cast<UXAlertController*>(appInfo->main->presentedViewController());
        // With no alert showing, both texts are empty, so a test can compare against "" to say
        // that none was expected.
        if (!alert) return {};
        std::pair<std::string, std::string> texts{alert->title(), alert->message()};
        EXPECT_EQ(alert->actions().size(), 1u);
        // Dismissal is not animated, so the next case in a loop starts with nothing presented.
        appInfo->main->dismissViewControllerAnimated_completion(false, {});
        return texts;
    }

    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    HXOrivanePubAssetPlugin* plugin = HXOrivanePubAssetPlugin::sharedPlugin();
    Ref<TLibrary> library = adopt(new TLibrary());
    Ref<TAppInfo> appInfo = adopt(new TAppInfo());
    // Read when the fixture is constructed, before a test body can change the model, so TearDown
    // has the real one to put back.
    PSDeviceModel savedModel = PSDevice::currentDevice()->model();
};

}  // namespace

TEST_F(HXOrivanePubAssetPluginTest, TheShellFindsItByNameAndTheRowsHold) {
    OBClass* provider = obClassNamed("HXOrivanePubAssetPluginProvider");
    ASSERT_TRUE(provider);
    // The provider and the plug-in class must both answer with the very same object; pointers are
    // compared because a second plug-in would have its own cache and current book.
    EXPECT_EQ(obSend<Ref<OBObject>>(provider, obSel("sharedPlugin")).get(), static_cast<OBObject*>(plugin));
    EXPECT_EQ(obSend<Ref<OBObject>>(obClassNamed("HXOrivanePubAssetPlugin"), obSel("sharedPlugin")).get(),
              static_cast<OBObject*>(plugin));
    EXPECT_TRUE(obConformsToProtocol(plugin, "DXPlugin"));
    EXPECT_TRUE(obConformsToProtocol(plugin, "DXAssetPlugin"));
    EXPECT_TRUE(obConformsToProtocol(plugin, "DXInstanceDelegate"));
    const std::vector<OBValidationRow> rows = {
        {OBValidationRow::ClassMethod, "HXOrivanePubAssetPlugin", "sharedPlugin"},
        {OBValidationRow::Method, "HXOrivanePubAssetPlugin", "currentBook"},
        {OBValidationRow::KindOf, "HXOrivanePubAssetPlugin", "HXApplicationDelegate"},
        {OBValidationRow::Method, "HXBookDescription", "language"},
        {OBValidationRow::Method, "HXDocumentRoot", "isEPUB", "B"},
        {OBValidationRow::Method, "HXDocumentRoot", "navigationModel"},
        {OBValidationRow::Method, "HXDocumentRoot", "context"},
        {OBValidationRow::Method, "HXDocumentRoot", "rootNode"},
        {OBValidationRow::Method, "HXDocumentRoot", "tocModel"},
    };
    // Comparing with an empty list, rather than testing a flag, makes a failed run print the rows
    // that did not hold.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>());
}

TEST_F(HXOrivanePubAssetPluginTest, QuickAndFullChecks) {
    struct Case {
        const char* path;
        bool quick;
    } cases[] = {{"/b/Bio.FOLIANS", true}, {"/b/Bio.ePub", true}, {"/b/Bio.pdf", false}, {"/b/folians", false}};
    // None of these paths exists, so the quick check can only be going by the extension. Upper and
    // lower case are alike, and a file merely named "folians" has no extension and is refused.
    for (const Case& c : cases) EXPECT_EQ(plugin->supportsAssetAtURL_quickCheck(OBURL::fileURLWithPath(c.path).get(), true), c.quick) << c.path;
    EXPECT_FALSE(plugin->supportsAssetAtURL_quickCheck(nullptr, true));
    Ref<OBURL> real = book("Bio.folians", "book-info-uuid=BIO-1\n");
    EXPECT_TRUE(plugin->supportsAssetAtURL_quickCheck(real.get(), false));
    OBFileManager::defaultManager()->createDirectoryAtPath(root.path() + "/books/Empty.folians", true);
    // The full check looks inside: an empty folder is refused although its extension is right,
    // while the package written above passes.
    EXPECT_FALSE(plugin->supportsAssetAtURL_quickCheck(OBURL::fileURLWithPath(root.path() + "/books/Empty.folians").get(), false));
    EXPECT_FALSE(plugin->helperForURL_withOptions(OBURL::fileURLWithPath("/b/Bio.pdf").get(), {}));
    EXPECT_TRUE(obCast<HXDXHelper>(plugin->helperForURL_withOptions(real.get(), {})));
}

namespace {

// A zipped EPUB of a fixture folder's files ("mimetype" first and stored), with the summary lines the
// importer's stand-in reads.
std::string zipFixture(const std::string& fixture, const std::string& zip, const std::string& summary) {
    // The fixture is kept as an unpacked folder in the source tree, so an archive is built from it
    // for each run.
    const std::string folder = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + fixture;
    // The EPUB container format wants "mimetype" as the first entry, uncompressed. The vector
    // keeps this order through the writing loop.
    std::vector<std::pair<std::string, std::string>> entries{{"mimetype", "application/epub+zip"}, {"summary", summary}};
    // The fixture's own "mimetype" is skipped since the entry was added above; taking it again
    // would put the name in the archive twice. Directories are left out and exist only through the
    // paths of their files.
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder))
        if (!e.isDirectory() && e.relativePath != "mimetype")
            entries.emplace_back(e.relativePath, OBData::dataWithContentsOfFile(e.path).value_or(OBData()).toString());
    OBFileManager::defaultManager()->createDirectoryAtPath(zip.substr(0, zip.rfind('/')), true);
    Ref<SFUZipOutputStream> out = SFUZipOutputStream::makeWithPath(zip);
    for (const auto& [name, bytes] : entries) {
        // The compression flag is false for "mimetype" alone.
        out->beginEntryWithName_isCompressed_uncompressedSize(name, name != "mimetype", bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    // Closing completes the archive, so the path is handed back only after it.
    EXPECT_TRUE(out->close());
    return zip;
}

// What a helper's completion reported. It is held by a shared pointer that the completion copies,
// so a completion arriving after the test has given up waiting still writes to live memory.
struct Opened {
    bool done = false;
    Ref<OBObject> viewController;
    Ref<OBError> error;
};

}  // namespace

TEST_F(HXOrivanePubAssetPluginTest, EpubBooksReachItOnlyAfterTheEpubPluginDeclines) {
    Ref<OBError> error;
    Ref<DXEpubInfoSource> books = DXEpubInfoSource::makeWithStorePath(root.path() + "/db/FLBookDatabase.sqlite", &error);
    ASSERT_TRUE(books);
    books->setAnnotationProvider(DXAnnotationProvider::makeWithStorePath(root.path() + "/db/annotations.sqlite", &error));
    Ref<DXEpubPlugin> epubReader = DXEpubPlugin::make();
    epubReader->setBookDatabase(books);
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    // The EPUB reader is registered before the textbook plug-in, and that order is what the test
    // is about: the reader is asked first, and a book it declines goes on to the textbook plug-in.
    registry->registerAssetEnginePlugin(epubReader.get());
    registry->registerAssetEnginePlugin(plugin);
    // For the textbook's own extension and asset type a single plug-in answers, so the registry
    // returns it directly, not an aggregation.
    EXPECT_EQ(registry->pluginForExtension("folians").get(), static_cast<OBObject*>(plugin));
    EXPECT_EQ(registry->pluginForAssetType("application/folians").get(), static_cast<OBObject*>(plugin));

    struct Case {
        const char* fixture;
        const char* zip;
        bool textbookOpens;  // else the EPUB reader keeps the book
    } cases[] = {{"F3-fixed-layout", "Atlas.epub", true}, {"F1-reflowable", "Lantern.epub", false}};
    // The fixed-layout fixture must end in the textbook view and the reflowable one in the flowing
    // view. Both pass through the same aggregation, so only the content of the archive can decide.
    for (const Case& c : cases) {
        const std::string path = zipFixture(c.fixture, root.path() + "/books/" + c.zip, "book-info-uuid=" + std::string(c.zip) + "\n");
        Ref<OBURL> url = OBURL::fileURLWithPath(path);
        Ref<OBObject> epubPlugins = registry->pluginForURL(url.get());
        ASSERT_TRUE(obCast<DXAggregationPlugin>(epubPlugins)) << "EPUB files go to the readers of EPUBs in turn";
        Ref<OBObject> helper = DXPlugin::of(epubPlugins.get())->helperForURL_withOptions(url.get(), {});
        auto opened = std::make_shared<Opened>();
        DXHelper::of(helper.get())->helperViewControllerWithOptions_completion({}, [opened](Ref<OBObject> vc, Ref<OBError> e) {
            opened->viewController = vc;
            opened->error = e;
            opened->done = true;
        });
        // The answer may come later, so the test pumps the queues until the completion has set the
        // flag.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return opened->done; })) << c.zip;
        // A refusal by the first plug-in must not show: the caller gets a controller from the
        // second and no error.
        EXPECT_FALSE(opened->error) << c.zip;
        auto* textbook = dynamic_cast<TBookViewController*>(opened->viewController.get());
        EXPECT_EQ(bool(textbook), c.textbookOpens) << c.zip;
        EXPECT_EQ(bool(dynamic_cast<FLFlowingBookViewController*>(opened->viewController.get())), !c.textbookOpens) << c.zip;
        // The checks below read the textbook's description, which the flowing view does not have.
        if (!textbook) continue;
        auto* description = dynamic_cast<HXBookDescription*>(textbook->description.get());
        ASSERT_TRUE(description);
        EXPECT_TRUE(description->isEpub());
        EXPECT_EQ(description->bookBundleUrl()->path(), path);
        // The key is the identifier from the summary, which was set to the archive's name when it
        // was zipped.
        EXPECT_EQ(description->databaseKey(), c.zip);
    }
}

TEST_F(HXOrivanePubAssetPluginTest, RequiredVersionRuleAlertsAndErrors) {
    // The cases sit close around the limit: 2.2 opens while 2.21 and 3 are refused. A lower
    // version or no requirement at all opens without an alert.
    struct Case {
        const char* summary;
        bool opens;
        const char* alert;  // message, "" for none
    } cases[] = {
        {"book-info-required-version=2.21\n", false,
         "This book has new interactive features. To open it, you’ll need to update Folians."},
        {"book-info-required-version=3\n", false,
         "This book has new interactive features. To open it, you’ll need to update Folians."},
        {"book-info-required-version=2.2\n", true, ""},
        {"book-info-required-version=2.1\n", true, ""},
        {"", true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets its own file name and identifier (V0, V1 and so on), so a description
        // cached for one case cannot answer for the next.
        const std::string name = "V" + std::to_string(n++);
        Ref<OBURL> url = book(name + ".folians", "book-info-uuid=" + name + "\n" + c.summary);
        Ref<OBError> error;
        Ref<OBObject> controller = plugin->helper_viewControllerForURL_options_error(nullptr, url.get(), {}, &error);
        EXPECT_EQ(bool(controller), c.opens) << c.summary;
        // The alert is taken in each case, also when none is expected, so that nothing is left on
        // the controller for the next one.
        EXPECT_EQ(takeAlert().second, c.alert) << c.summary;
        if (c.opens) continue;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), AssetEngineErrorDomain);
        EXPECT_EQ(error->code(), 1000);
        // The error carries the same URL object that was passed in, not just an equal one.
        EXPECT_EQ(error->userInfo()[AssetEngineErrorAssetURLUserInfoKey].object().get(), static_cast<OBObject*>(url.get()));
    }
    // A content version newer than the app's: the alert, and the book opens all the same.
    Ref<OBURL> newer = book("Newer.folians", "book-info-uuid=NEW\n");
    Ref<HXBookDescription> description = plugin->descriptionForURL(newer.get());
    OBDictionary summary = description->bookSummary();
    summary.set("book-info-content-versions", OBValue(true));
    // No summary line is used to bring this state about; the summary is changed in memory and the
    // new description cached under the URL, where the open call below will find it.
    plugin->cacheBookDescription_forURL(HXBookDescription::makeWithAsset_summary(description->asset(), summary), newer.get());
    // The null error argument checks that a caller may leave it out.
    EXPECT_TRUE(plugin->helper_viewControllerForURL_options_error(nullptr, newer.get(), {{std::string(DXHelperNumberIsPreorderKey), OBValue(true)}}, nullptr));
    EXPECT_EQ(takeAlert(), std::make_pair(std::string("New Features"),
                                          std::string("This book has new interactive features. For the best reading "
                                                      "experience, you’ll need to update Folians.")));
    // The preorder option given at opening has ended up on the description the plug-in holds for
    // this URL.
    EXPECT_TRUE(plugin->descriptionForURL(newer.get())->isPreorderBook());
    // No asset: nothing, and no error.
    Ref<OBError> none;
    EXPECT_FALSE(plugin->helper_viewControllerForURL_options_error(nullptr, OBURL::fileURLWithPath("/nowhere.folians").get(), {}, &none));
    // A missing asset differs from a refused one: the caller sees a null controller and must not
    // expect an error to explain it.
    EXPECT_FALSE(none);
}

TEST_F(HXOrivanePubAssetPluginTest, AnUnsupportedDeviceGets1004AndItsAlert) {
    PSDeviceModel other = savedModel;
    // Only the idiom differs from the real device, so the refusal must come from it. TearDown puts
    // the saved model back.
    other.idiom = PSDeviceIdiom(2);
    PSDevice::currentDevice()->setModel(other);
    Ref<OBURL> url = book("Bio.folians", "book-info-uuid=BIO\n");
    Ref<OBError> error;
    EXPECT_FALSE(plugin->helper_viewControllerForURL_options_error(nullptr, url.get(), {}, &error));
    ASSERT_TRUE(error);
    // This code sets the device refusal apart from the version refusal, which gives 1000.
    EXPECT_EQ(error->code(), 1004);
    EXPECT_EQ(takeAlert(), std::make_pair(std::string("Device not supported"),
                                          std::string("This document can only be experienced on Slabet.")));
}

TEST_F(HXOrivanePubAssetPluginTest, OneDescriptionIsCachedAndWarningsClearIt) {
    Ref<OBURL> first = book("One.folians", "book-info-uuid=ONE\nbook-info-title=One\n");
    Ref<OBURL> second = book("Two.folians", "book-info-uuid=TWO\n");
    Ref<HXBookDescription> one = plugin->descriptionForURL(first.get());
    ASSERT_TRUE(one);
    // The second request returns the same object, so it came from the cache.
    EXPECT_EQ(plugin->descriptionForURL(first.get()), one);
    EXPECT_TRUE(plugin->descriptionForURL(second.get()));
    // There is one slot: asking for the second book has pushed out the first.
    EXPECT_FALSE(plugin->cachedBookDescriptionForURL(first.get()));
    Ref<HXBookDescription> again = plugin->descriptionForURL(first.get());
    // The test still holds the old description, so its memory cannot be reused and differing
    // pointers do prove that a new one was built.
    EXPECT_NE(again, one);
    EXPECT_EQ(again->databaseKey(), "ONE");
    // An asset of another identifier drops the cached description and builds its own.
    Ref<HXBookDescription> other = plugin->descriptionForAsset(HXAsset::assetWithURL_assetID(first, "OTHER").get());
    EXPECT_EQ(other->databaseKey(), "OTHER");
    // The notification is posted instead of calling the plug-in's method, so this also checks that
    // the plug-in listens for it.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification, nullptr);
    EXPECT_FALSE(plugin->cachedBookDescriptionForURL(first.get()));
    // The cache is filled again first; otherwise the next expectation would hold without the
    // background notification doing anything.
    plugin->descriptionForURL(first.get());
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidEnterBackgroundNotification, nullptr);
    EXPECT_FALSE(plugin->cachedBookDescriptionForURL(first.get()));
    // The cover description is cached one at a time too.
    Ref<OBObject> cover = plugin->coverDescriptionForURL(first.get());
    ASSERT_TRUE(cover);
    EXPECT_EQ(plugin->coverDescriptionForURL(first.get()), cover);
    EXPECT_TRUE(plugin->coverDescriptionForURL(second.get()));
    // As with descriptions, the second book's cover took the only slot, and the held reference
    // keeps the old address from being reused.
    EXPECT_NE(plugin->coverDescriptionForURL(first.get()), cover);
}

TEST_F(HXOrivanePubAssetPluginTest, OpenAndCloseBookkeeping) {
    Ref<OBURL> url = book("Open.folians", "book-info-uuid=OPEN\n");
    Ref<OBObject> controller = plugin->helper_viewControllerForURL_options_error(nullptr, url.get(), {}, nullptr);
    ASSERT_TRUE(controller);
    Ref<OBObject> proof = make<OBObject>();
    plugin->setCurrentProof(proof);
    plugin->willOpenBook(controller.get());
    EXPECT_EQ(plugin->currentBook(), controller);
    // Opening a book drops the proof that was set just before.
    EXPECT_FALSE(plugin->currentProof());
    {
        // Opening over an open book raises an assertion, which is captured here so that its text
        // can be checked.
        OBAssertionCapture capture;
        Ref<OBObject> second = plugin->helper_viewControllerForURL_options_error(nullptr, url.get(), {}, nullptr);
        plugin->willOpenBook(second.get());
        EXPECT_TRUE(capture.contains("There is already a book open."));
        // The assertion does not stop the change: the newer book becomes the current one.
        EXPECT_EQ(plugin->currentBook(), second);
        // Puts the first controller back for the checks below. It stays inside the capture because
        // a book is still open at this point.
        plugin->willOpenBook(controller.get());
    }
    Ref<OBObject> stranger = plugin->helper_viewControllerForURL_options_error(nullptr, url.get(), {}, nullptr);
    // Closing a controller that is not the current book changes neither the current book nor the
    // cache, even though it was made for the same URL.
    plugin->willCloseBook(stranger.get());
    EXPECT_EQ(plugin->currentBook(), controller);
    EXPECT_TRUE(plugin->cachedBookDescriptionForURL(url.get()));
    plugin->willCloseBook(controller.get());
    EXPECT_FALSE(plugin->currentBook());
    // Closing the real current book clears the cached description together with it.
    EXPECT_FALSE(plugin->cachedBookDescriptionForURL(url.get()));
    // The book is opened again so that didCloseBook can be tried by itself, with the same rule: a
    // stranger is ignored, the current book is cleared.
    plugin->willOpenBook(controller.get());
    plugin->didCloseBook(stranger.get());
    EXPECT_EQ(plugin->currentBook(), controller);
    plugin->didCloseBook(controller.get());
    EXPECT_FALSE(plugin->currentBook());
}

TEST_F(HXOrivanePubAssetPluginTest, TheHelperCompletionComesOnTheMainQueue) {
    Ref<OBURL> url = book("Main.folians", "book-info-uuid=MAIN\n");
    Ref<OBObject> helper = plugin->helperForURL_withOptions(url.get(), {});
    bool called = false;
    plugin->helper_viewControllerWithOptions_completion(helper.get(), {}, [&](Ref<OBObject> controller, Ref<OBError> error) {
        called = true;
        EXPECT_TRUE(controller);
        EXPECT_FALSE(error);
    });
    // The completion must not run inside the call. It captures a local by reference, which is
    // sound because the queue is drained before the test ends.
    EXPECT_FALSE(called);
    OBTestPump::drain();
    EXPECT_TRUE(called);
    // The summary has no title line, so the title comes from the file name without its extension.
    EXPECT_EQ(plugin->helper_metadataForKey_forURL(nullptr, std::string(DXHelperStringMetadataTitleKey), url.get()).string(), "Main");
}

TEST_F(HXOrivanePubAssetPluginTest, ABookOpensFromThePluginThroughTheOpener) {
    installStructureRead();
    Ref<OBURL> url = book("Open.folians", "book-info-uuid=E2E\nbook-info-title=Cells\n");
    Ref<HXDXHelper> helper = obCast<HXDXHelper>(plugin->helperForURL_withOptions(url.get(), {}));
    ASSERT_TRUE(helper);
    Ref<HXBookDescription> description = helper->bookDescription();
    ASSERT_TRUE(description);
    EXPECT_EQ(helper->bookDescription(), description);  // kept for the helper's life
    Ref<HXVynDocument> document = HXVynDocument::makeWithBookDescription(description);
    // Here the summary does have a title, and it wins over the file name "Open".
    EXPECT_EQ(document->name(), "Cells");
    Ref<HXBookOpener> opener = HXBookOpener::makeWithDocumentRoot(document->hxDocumentRoot());
    // The opener runs on the loading queue while this thread blocks until it is done; only then
    // may its result and the root be read.
    HXBookOpener::loadingQueue()->addOperation(opener.get());
    opener->waitUntilFinished();
    ASSERT_TRUE(opener->isSuccessful());
    Ref<HXDocumentRoot> root = document->hxDocumentRoot();
    EXPECT_EQ(root->libraryDatabaseKey(), "E2E");
    EXPECT_EQ(root->zipPackage(), url->path());
    // The navigation model is asked for after this call. The opener does not make the call itself,
    // so whoever runs an opener has to.
    root->documentDidLoad();
    ASSERT_TRUE(root->navigationModel());
    // The package is not Four.folians, so the structure read built one chapter of two lessons.
    EXPECT_EQ(root->navigationModel()->contentNodes().size(), 2u);
    EXPECT_EQ(root->bookUserDefaults()->bookID(), "E2E");
    document->close();

    // The book's object context path is a file: 101, and nothing is read.
    Ref<OBURL> broken = book("Broken.folians", "book-info-uuid=E2E-FILE\n");
    Ref<HXBookDescription> brokenDescription = plugin->descriptionForURL(broken.get());
    OBFileManager::defaultManager()->createDirectoryAtPath(brokenDescription->contextDirectoryPath(), true);
    // A plain file is put where the opener expects a folder. The parent directory has to be
    // created first.
    OBFileManager::defaultManager()->createFileAtPath(brokenDescription->vizObjectContextPath(), OBData::fromString("x"));
    Ref<HXVynDocument> brokenDocument = HXVynDocument::makeWithBookDescription(brokenDescription);
    Ref<HXBookOpener> brokenOpener = HXBookOpener::makeWithDocumentRoot(brokenDocument->hxDocumentRoot());
    // Declared before the operation is queued, so that assertions raised while it fails are
    // caught.
    OBAssertionCapture capture;
    HXBookOpener::loadingQueue()->addOperation(brokenOpener.get());
    brokenOpener->waitUntilFinished();
    ASSERT_TRUE(brokenOpener->error());
    EXPECT_EQ(brokenOpener->error()->code(), HXBookOpenerErrorObjectContextPathNotAFolder);
    // The structure read would have set a root node, so its absence shows the opener stopped
    // before reading.
    EXPECT_FALSE(brokenDocument->hxDocumentRoot()->rootNode());
    brokenDocument->close();
}

// As the book view will do it: plug-in, helper, document, opener on the loading queue, then the root's
// load on the main thread; then what the reader sees of the book it read.
TEST_F(HXOrivanePubAssetPluginTest, ABookReadEndToEndAnswersItsUnitsPagesAnchorsAndTableOfContents) {
    installStructureRead();
    hxmodeltest::registerCFIReader();
    // The reading step is set for the whole process and is cleared on the last line of the test.
    HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
    Ref<OBURL> url = book("Four.folians", "book-info-uuid=FOUR\nbook-info-title=Physics\n");
    Ref<HXDXHelper> helper = obCast<HXDXHelper>(plugin->helperForURL_withOptions(url.get(), {}));
    ASSERT_TRUE(helper);
    Ref<HXVynDocument> document = HXVynDocument::makeWithBookDescription(helper->bookDescription());
    Ref<HXDocumentRoot> root = document->hxDocumentRoot();
    Ref<HXBookOpener> opener = HXBookOpener::makeWithDocumentRoot(root);
    // Atomic because they are set in a block on the main queue and polled by the pump's condition.
    std::atomic<bool> loaded{false}, loadedOnMain{false};
    // The blocks capture locals by reference; that works because the test goes on only after the
    // inner block has set the flag.
    opener->setCompletionBlock([&] {
        obDispatchAsync(obDispatchGetMainQueue(), [&] {
            // A failed opener skips the load but still sets the flag, so the test stops at the
            // success check below instead of waiting for the pump to give up.
            if (opener->isSuccessful()) root->documentDidLoad();
            loadedOnMain = OBThread::isMainThread();
            // Set last, so that once it is seen the root has loaded and the thread result is in.
            loaded = true;
        });
    });
    HXBookOpener::loadingQueue()->addOperation(opener.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded.load(); }));
    ASSERT_TRUE(opener->isSuccessful());
    EXPECT_TRUE(loadedOnMain.load());

    Ref<HXDocumentNavigationModel> model = root->navigationModel();
    ASSERT_TRUE(model);
    const auto& units = model->navigationUnits();
    // One unit for each chapter, with twelve lessons in the four of them.
    ASSERT_EQ(units.size(), 4u);
    const std::vector<Ref<HXModelContentNode>>& nodes = model->contentNodes();
    ASSERT_EQ(nodes.size(), 12u);
    EXPECT_EQ(model->pageCount(), 36u);
    HXPresentationType* type = nodes[0]->paginatedPresentationType();
    // A unit has nine pages, so absolute page 10 is page 1 of the second unit, and 17 and 35 are
    // each the last page, 8, of theirs. Not-found passes through unchanged.
    struct Case { uint64_t absolute, unitRelative; };
    for (Case c : {Case{0, 0}, {10, 1}, {17, 8}, {35, 8}, {OBNotFound, OBNotFound}})
        EXPECT_EQ(model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(c.absolute, type), c.unitRelative)
            << c.absolute;
    // Lesson 5 is the third of its chapter, with two lessons of three pages before it: 6 + 1 = 7.
    EXPECT_EQ(model->navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
                  1, nodes[5].get(), type),
              7u);
    // The reverse direction: the second unit starts at page 9, and 9 + 7 = 16.
    EXPECT_EQ(model->absolutePageIndexForNavigationUnitRelativePageIndex_inNavigationUnit_forPresentationType(7, units[1].get(), type),
              16u);
    // Page 28 lies in the fourth chapter's first lesson (27 to 29) and gets the chapter's label.
    EXPECT_EQ(model->majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(28, root.get(), type), "Chapter 4");
    // Page 34 lies in the chapter's third lesson (33 to 35), yet the number expected is 2, so the
    // opening lesson is not counted.
    EXPECT_EQ(model->majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(34, root.get(), type), "Lesson 4.2");
    // Page 3 begins the second lesson and restarts at 1, so 5 prints 3. Page 7 is in the third
    // lesson, which has no starting number, and the label expected is its absolute index plus one,
    // 8.
    struct Printed { uint64_t absolute; const char* label; };
    for (Printed p : {Printed{0, "i"}, {2, "iii"}, {3, "1"}, {5, "3"}, {7, "8"}})
        EXPECT_EQ(model->pageNumberStringForAbsolutePageIndex_forPresentationType(p.absolute, type), p.label) << p.absolute;
    // The table of contents prints the tiles' first pages, roman in the front matter.
    struct Toc { uint64_t page; const char* label; };
    // These labels count on from the nearest tile instead: page 20 is two past the tile at 18,
    // which prints 16, giving 18. Page 2 is two past the roman i.
    for (Toc t : {Toc{0, "i"}, {2, "iii"}, {9, "7"}, {20, "18"}})
        EXPECT_EQ(root->tocModel()->displayPageNumberForPageIndex(t.page), t.label) << t.page;

    // A lesson's body loads on the root's queue; its anchors find their pages and survive a CFI round trip.
    HXModelContentNode* lesson = nodes[4].get();
    lesson->setCfiBase("6/4");
    auto pages = lesson->pagesForPresentationType(type);
    ASSERT_EQ(pages.size(), 3u);
    // Locations on both sides of each limit: 10 is still on the first page and 11 on the second,
    // 30 is on the last page and 31 on none.
    struct Boundary { uint64_t location; Ref<HXModelPageInfo> page; };
    for (const Boundary& b : {Boundary{0, pages[0]}, {10, pages[0]}, {11, pages[1]}, {30, pages[2]}, {31, nullptr}}) {
        auto anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(lesson, "body", {b.location, 0});
        EXPECT_EQ(lesson->pageInfoForStorageAnchor_forPresentationType(anchor.get(), type), b.page) << b.location;
    }
    // Each offset is written as a CFI fragment, parsed and resolved again, and must return to the
    // same offset in the same lesson.
    for (uint64_t offset : {0u, 10u, 15u, 27u}) {
        const std::string fragment = lesson->cfiFragWithOffset_storageUID(offset, "body");
        ASSERT_FALSE(fragment.empty()) << offset;
        auto back = lesson->storageAnchorForCfiInnerPathReader(hxmodeltest::TCFIInnerPath::parse(fragment).get());
        ASSERT_TRUE(back) << fragment;
        EXPECT_EQ(back->range().location, offset) << fragment;
        EXPECT_EQ(back->contentNode().get(), lesson);
    }
    // The 6/4 before the exclamation mark is the base set above; after it comes the place in the
    // lesson's body, where storage offset 15 is character 5 within the element p2.
    EXPECT_EQ(lesson->cfiForOffset_storageUID(15, "body"), "Four.folians#epubcfi(/6/4!/4/4[p2]:5)");
    document->close();
    EXPECT_TRUE(root->isClosing());
    // An empty step removes the paged reader, so later tests do not load bodies through it.
    HXModelContentLoadOperation::setReadingStep({});
}
