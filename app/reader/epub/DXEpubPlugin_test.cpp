/*
 * Opens book copies through a registry that holds the real flowing plug-in and stubs for the other
 * kinds, and checks who answers. The shared open() goes from URL to plug-in to helper, then waits
 * for a view controller or an error in a later turn of the pump. The cases turn on one
 * distinction: a decline passes the book to the next member, while an error ends the search.
 * Metadata and covers are asked of the plug-in directly, and the book database carries what was
 * learned about a book from one call to the next.
 */
#include "DXEpubPlugin.h"

#include "FLFlowingBookViewController.h"

#include "app/reader/bookweb/FLStyleManager.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/registry/DXAggregationPlugin.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/DXRegistryTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSDevice.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using bookdbtest::BookDatabase;
using registrytest::TPlugin;

namespace {

// What one completion delivered. The flags start false, so an answer that never came can be told
// from one with neither controller nor error.
struct Outcome {
    bool done = false, onMain = false;
    Ref<OBObject> viewController;
    Ref<OBError> error;
};

// The registry as the application delegate fills it: PDF, flowing EPUB, picture book, audiobook, textbook.
class EpubShelf : public UXToolkitTest {
protected:
    BookDatabase db;
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<TPlugin> pdf = TPlugin::make("pdf", "application/pdf", {"pdf"});
    Ref<DXEpubPlugin> epub = DXEpubPlugin::make();
    Ref<TPlugin> picture = TPlugin::make("picture", "application/ePubPictureBook", {"epub"});
    Ref<TPlugin> audio = TPlugin::make("audio", "audiobook", {}, {"audiobook"});
    // Lists "epub" beside its own extension, which makes it a member of the EPUB aggregation; the
    // PDF and audiobook stubs do not list it and stay outside.
    Ref<TPlugin> textbook = TPlugin::make("textbook", "application/folians", {"folians", "epub"});

    void SetUp() override {
        // Set before the plug-in is registered, so the database is in place by the time anything
        // can ask for a book.
        epub->setBookDatabase(db.source);
        // The order of this list is the order in which the aggregation asks its members. Moving
        // the picture stub ahead of the flowing plug-in would let it take the books meant for our
        // reader.
        for (OBObject* p : std::initializer_list<OBObject*>{pdf.get(), epub.get(), picture.get(), audio.get(), textbook.get()})
            registry->registerAssetEnginePlugin(p);
    }

    // Takes a path through the registry as a caller would and returns what the completion brought.
    // The same options go to the helper's creation and to the request for its view controller.
    Outcome open(const std::string& path, const OBDictionary& options = {}) {
        // Shared with the completion, so an answer that comes after the wait has given up still
        // has somewhere to write.
        auto outcome = std::make_shared<Outcome>();
        Ref<OBURL> url = OBURL::fileURLWithPath(path);
        Ref<OBObject> plugin = registry->pluginForURL(url.get());
        Ref<OBObject> helper = DXPlugin::of(plugin.get())->helperForURL_withOptions(url.get(), options);
        DXHelper::of(helper.get())->helperViewControllerWithOptions_completion(
            options, [outcome](Ref<OBObject> vc, Ref<OBError> error) {
                outcome->onMain = OBThread::isMainThread();
                outcome->viewController = vc;
                outcome->error = error;
                outcome->done = true;
            });
        EXPECT_FALSE(outcome->done) << "the answer comes in a later turn";
        // A wait that runs out is recorded as a failure and the default outcome is returned;
        // gtest's ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return outcome->done; }));
        return *outcome;
    }
};

}  // namespace

TEST_F(EpubShelf, TheFlowingPluginStandsFirstOfTheEpubAggregation) {
    auto* aggregation = dynamic_cast<DXAggregationPlugin*>(registry->pluginForExtension("epub").get());
    ASSERT_NE(aggregation, nullptr);
    std::vector<Ref<OBObject>> members = aggregation->plugins();
    // Asserted, not expected, because the next three lines index the vector.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].get(), epub.get());
    EXPECT_EQ(members[1].get(), picture.get());
    EXPECT_EQ(members[2].get(), textbook.get());
    // Lookup by asset type gives the plug-in itself, whereas lookup by extension gave the
    // aggregation around it.
    EXPECT_EQ(registry->pluginForAssetType("application/ePub").get(), epub.get());
    EXPECT_EQ(epub->supportedFileExtensions(), std::vector<std::string>{"epub"});
    EXPECT_TRUE(epub->supportedUrlSchemes().empty());
    // Sent by selector, so this checks the name under which the method was registered as well as
    // its value.
    EXPECT_EQ(obSend<std::string>(epub.get(), OB_SEL("associatedAssetType")), "application/ePub");
    // Registering prewarmed the style manager's fonts.
    EXPECT_TRUE(FLStyleManager::sharedInstance()->addedPresetFonts());
}

TEST_F(EpubShelf, ABookOpensOrDeclinesToTheNextMember) {
    struct Case {
        std::string path;
        OBDictionary options;
        TPlugin* expectedOpener;  // null: our reader
        int64_t expectedCode;     // 0: none
    };
    // Two copies of one fixture under different names: the database is asked about the second at
    // the end, and the opening of the first must not supply the answer.
    const std::string f1 = db.copy("F1-reflowable", "F1.epub");
    const std::string package = db.copy("F1-reflowable", "package.epub");
    // The contributor begins with the authoring prefix and the package is otherwise plain, so the
    // contributor is the reason for the decline.
    const std::string authored = bookdbtest::writeBook(
        db.root.path() + "/books/authored.epub",
        {{"OEBPS/content.opf",
          bookdbtest::packageDocument("<dc:identifier id=\"uid\">urn:uuid:authored-1</dc:identifier><dc:title>A</dc:title>"
                                      "<dc:language>en</dc:language><dc:contributor>Folians Author 2.1</dc:contributor>")}});
    // Both the fixed-layout and the authored book land with the picture stub, since it is the next
    // member and the stubs do not look at the content. Only the last case is an error, and it has
    // no opener.
    const Case cases[] = {
        {f1, {}, nullptr, 0},
        {package, OBDictionary{{std::string(DXHelperNumberIsOrivanePubKey), OBValue(true)}}, picture.get(), 0},
        {db.copy("F3-fixed-layout", "F3.epub"), {}, picture.get(), 0},
        {authored, {}, picture.get(), 0},
        {db.copy("F7-no-spine", "F7.epub"), {}, nullptr, 1001},
    };
    for (const Case& c : cases) {
        // The stub's counter runs on across the cases, so each case compares with the count before
        // its own opening, not with zero.
        const int picturesBefore = picture->viewControllerAsks.load();
        Outcome outcome = open(c.path, c.options);
        EXPECT_TRUE(outcome.onMain) << c.path;
        EXPECT_EQ(outcome.error ? outcome.error->code() : 0, c.expectedCode) << c.path;
        if (c.expectedCode) {
            EXPECT_EQ(outcome.viewController.get(), nullptr);
            EXPECT_EQ(picture->viewControllerAsks.load(), picturesBefore) << "an error is no decline";
        } else if (c.expectedOpener) {
            // Comparing pointers shows that the stub's own controller came through the aggregation
            // unchanged.
            EXPECT_EQ(outcome.viewController.get(), c.expectedOpener->viewController.get()) << c.path;
        } else {
            auto* reader = dynamic_cast<FLFlowingBookViewController*>(outcome.viewController.get());
            ASSERT_NE(reader, nullptr) << c.path;
            ASSERT_NE(reader->book(), nullptr);
            EXPECT_EQ(reader->book()->bookTitle(), "The Lantern Keeper");
            EXPECT_EQ(reader->assetBookType(), "EPUB-Reflowable");
        }
    }
    // The textbook package was declined without a look at the database; the authored book was parsed.
    auto existing = [&](const std::string& path) {
        // Looks for a record that is already there, so a null answer means that opening this path
        // stored none.
        return db.source->existingBookInfoForURL_fromManagedObjectContext(OBURL::fileURLWithPath(path).get(),
                                                                          db.context.get());
    };
    EXPECT_EQ(existing(package).get(), nullptr);
    ASSERT_NE(existing(authored).get(), nullptr);
    EXPECT_EQ(existing(authored)->dcTermsContributor(), "Folians Author 2.1");
}

namespace {

// The application delegate as the plug-ins see it: the root controller of a visible window.
class TAppInfo : public OBObject, public DXAppInfoMgr {
public:
    // The controller on which alerts are presented; the test reads them back from its presented
    // view controller.
    Ref<UXViewController> root = UXViewController::make();
    std::string osBuildVersion() override { return "20A1"; }
    bool isRunningInStoreDemoMode() override { return false; }
    Ref<OBObject> mainViewController() override { return root; }
    bool isLaunching() override { return false; }
    void setIsLaunching(bool) override {}
};

}  // namespace

TEST_F(EpubShelf, EveryErrorButTheDeclineShowsItsAlertBeforeTheCompletion) {
    Ref<TAppInfo> app = make<TAppInfo>();
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    window->setRootViewController(app->root.get());
    // This setting and the device model are shared state that outlives the test. The loop below
    // uses EXPECT only, so a failed check still reaches the lines that put both back.
    DXAssetEngine::setAppInfoMgr(app);
    const std::string interactive = bookdbtest::writeBook(
        db.root.path() + "/books/interactive.epub",
        {{"OEBPS/content.opf",
          bookdbtest::packageDocument("<dc:identifier id=\"uid\">urn:uuid:interactive-1</dc:identifier>"
                                      "<dc:title>I</dc:title><dc:language>en</dc:language>")},
         {"META-INF/com.orivane.folians.display-options.xml",
          "<?xml version=\"1.0\"?><display_options><platform name=\"*\"><option name=\"interactive\">true</option>"
          "</platform></display_options>"}});
    PSDevice* device = PSDevice::currentDevice();
    // Kept as a value, so changing the device's model in the loop leaves it as it was.
    const PSDeviceModel saved = device->model();
    struct Case {
        std::string path;
        std::string release;
        int64_t code;
        std::string title;  // of the alert; empty: none shown
    };
    // Only the interactive book runs under the older release "8.4"; the other two keep the
    // device's own, so their results do not depend on the release.
    const Case cases[] = {
        {db.copy("F7-no-spine", "broken.epub"), saved.systemVersion, 1001, "This Book Cannot Be Opened"},
        {interactive, "8.4", 1003, "Update Required"},
        {db.copy("F3-fixed-layout", "fixed.epub"), saved.systemVersion, 0, ""},  // declined, then opened by the next
    };
    for (const Case& c : cases) {
        // Starts from the saved model each time; otherwise the "8.4" of the second case could
        // carry over to later ones.
        PSDeviceModel model = saved;
        model.systemVersion = c.release;
        device->setModel(model);
        Outcome outcome = open(c.path);
        EXPECT_EQ(outcome.error ? outcome.error->code() : 0, c.code) << c.path;
        // Read after open() has returned, so the alert must have been up by the completion. With
        // nothing presented the cast gives null and the title compares as empty, which is what the
        // declined book expects.
        auto* alert = dynamic_cast<UXAlertController*>(app->root->presentedViewController());
        EXPECT_EQ(alert ? alert->title() : std::string(), c.title) << c.path;
        if (alert) {
            EXPECT_EQ(alert->message(), c.code == 1003 ? "This book needs a newer version of Folians." : "The book is damaged or not in a format Folians can read.");
            EXPECT_NE(alert->buttonForActionWithTitle("OK"), nullptr);
            // Without the dismissal the third case would find the "Update Required" alert of the
            // second and fail. The drain lets work left over from it finish first.
            app->root->dismissViewControllerAnimated_completion(false, {});
            OBTestPump::drain();
        }
    }
    device->setModel(saved);
    DXAssetEngine::setAppInfoMgr(nullptr);
    // The interactive book opens where the release reads interactive books.
    Outcome opened = open(interactive);
    // The same file was refused in the loop, so this also shows that a refusal for the release is
    // not remembered.
    EXPECT_NE(dynamic_cast<FLFlowingBookViewController*>(opened.viewController.get()), nullptr);
}

TEST_F(EpubShelf, MetadataAndCoversAnswerOnlyForEpubFileURLs) {
    struct Case {
        std::string url;
        bool epub;
    };
    // The extension counts in either case, but it must be a real one: "/books/epub" has none. The
    // scheme counts too, so a "folians" URL ending in ".epub" is turned away.
    const Case cases[] = {
        {"file:///books/A.EPUB", true},   {"file:///books/a.epub", true}, {"folians://key/a.epub", false},
        {"file:///books/a.pdf", false},   {"file:///books/epub", false},
    };
    for (const Case& c : cases) {
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        EXPECT_EQ(DXBookInfoAssetPlugin::isEpubURL(url.get()), c.epub) << c.url;
        if (!c.epub) {
            // The helper argument is null throughout, so these answers rest on the plug-in, the
            // key and the URL alone.
            EXPECT_TRUE(epub->helper_metadataForKey_forURL(nullptr, std::string(DXHelperStringMetadataTitleKey), url.get())
                            .isNull());
            EXPECT_EQ(epub->helper_coverImageForURL(nullptr, url.get()).get(), nullptr);
        }
    }
    Ref<OBURL> f1 = OBURL::fileURLWithPath(db.copy("F1-reflowable", "F1.epub"));
    // A book no library lists and never opened (one being imported) is read for its package's metadata.
    EXPECT_EQ(epub->helper_metadataForKey_forURL(nullptr, std::string(DXHelperStringMetadataAuthorKey), f1.get()).stringValue(),
              "Mira Solano, Teo Varga");
    // From here the book has been opened through the database, so the next question covers a known
    // book where the last covered an unknown one.
    ASSERT_NE(db.open(f1->filePath().value()).get(), nullptr);
    EXPECT_EQ(epub->helper_metadataForKey_forURL(nullptr, std::string(DXHelperStringMetadataTitleKey), f1.get())
                  .stringValue(),
              "The Lantern Keeper");
}

TEST_F(EpubShelf, ACoverComesFromTheArtworkFileAndAnUndesirableOneStaysRejected) {
    // The fixture is an unpacked book, a folder, which lets the test put an artwork file inside
    // it.
    const std::string folder = db.copy("F1-reflowable", "F1.epub");
    Ref<OBURL> url = OBURL::fileURLWithPath(folder);
    // The book's own cover first: parsed on the way, judged, kept.
    Ref<OBObject> own = epub->helper_coverImageForURL(nullptr, url.get());
    // Reads the stored verdict, which has three states: null for not judged, false for accepted,
    // true for rejected. A new context for each call keeps an object loaded earlier from hiding a
    // later change. The book must already have a record, because the result is used without a null
    // test.
    auto verdict = [&] {
        Ref<OBManagedObjectContext> context = db.source->newManagedObjectContext();
        return db.source->existingBookInfoForURL_fromManagedObjectContext(url.get(), context.get())->embeddedArtHrefRejected();
    };
    // Tells a verdict of false from no verdict at all, which the boolean check below could not do
    // alone.
    ASSERT_FALSE(verdict().isNull());
    EXPECT_NE(own.get(), nullptr);
    EXPECT_FALSE(verdict().boolValue());
    // A flat artwork file beside the book wins over the package's cover; once reset it is judged anew and refused.
    epub->helper_deletePersistentCacheForURL(nullptr, url.get());
    // 8 * 8 pixels of 4 bytes make 256 equal bytes, so the picture has one colour throughout.
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x80);
    OBData flat = GFImage::makeWithPixels(8, 8, GFBitmapFormat::RGBA, pixels.data(), 8 * 4)->pngData();
    ASSERT_TRUE(flat.writeToFile_atomically(folder + "/MelodexArtwork", false));
    ASSERT_NE(db.open(folder).get(), nullptr);
    // Null even though the package's own cover was accepted above: a refused artwork file does not
    // fall back to it.
    EXPECT_EQ(epub->helper_coverImageForURL(nullptr, url.get()).get(), nullptr);
    EXPECT_TRUE(verdict().boolValue());
    // Judged undesirable, it is not read again: a good artwork now changes nothing until the cache is reset.
    OBFileManager::defaultManager()->removeItemAtPath(folder + "/MelodexArtwork");
    OBFileManager::defaultManager()->copyItemAtPath(folder + "/OEBPS/images/cover.png", folder + "/MelodexArtwork");
    // The files are the same here and in the last check. Only the reset lies between them, so the
    // stored verdict, not the picture, causes this null.
    EXPECT_EQ(epub->helper_coverImageForURL(nullptr, url.get()).get(), nullptr);
    epub->helper_deletePersistentCacheForURL(nullptr, url.get());
    EXPECT_NE(epub->helper_coverImageForURL(nullptr, url.get()).get(), nullptr);
}
