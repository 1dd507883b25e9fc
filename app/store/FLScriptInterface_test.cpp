// Store pages over a real library: the book records the store controller makes
// from the library and the store daemon's metadata beside each book, what a
// page's script reads of them through "melodex", the events it hears, and the
// interface's counted purchase observation.
#include "FLScriptInterface.h"

#include "FLBookScriptObject.h"
#include "FLStoreController.h"
#include "DOMElement+FLAdditions.h"
#include "FLStoreTesting.h"

#include "app/mediacore/base/VXScriptDictionary.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUWebViewController.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/web/view/UXWebView.h"

#include <gtest/gtest.h>

#include <filesystem>

using fltest::StoreBook;
using fltest::StoreLibrary;

namespace {

// The theme is asked for by selector name, so any registered object can stand as the appearance
// delegate. The public field lets a test change the theme while a page is open.
class TAppearance : public OBObject {
public:
    static Ref<TAppearance> make() { return adopt(new TAppearance()); }
    std::string currentThemeNameForSender(OBObject*) { return theme; }
    std::string theme = "night";
};

// Registers the class once for the process, however many tests call SetUp. The static's
// initialiser does the registration as the left side of a comma expression and keeps the true on
// its right, so later calls skip it.
void registerTestClasses() {
    static bool once = (OBRegistry::shared()
                            .def<TAppearance, OBObject>("TStoreAppearance")
                            .exposed("currentThemeNameForSender:", &TAppearance::currentThemeNameForSender),
                        true);
    (void)once;
}

// The store daemon's file beside a book.
void writeMetadata(const std::string& folder, const OBDictionary& metadata) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(metadata), folder + "/MelodexMetadata.plist",
                                                                                   OBPropertyListXMLFormat_v1_0, nullptr));
}

// The script runs while the page loads, so the controller, the library and the bundle must be in
// place before the load begins. The first list stops at 'no': 1001 and 1002 are looked up and 1003
// is never reached. The second list starts with a value that names no book, so it gives an empty
// dictionary. The two listeners only collect what they hear, for the test to read later.
constexpr const char* kPage = R"(<html><head><script>
var b = melodex.bookWithDavuId(1001);
var some = melodex.containsDavuIDs(['1001', 1002, 'no', 1003]);
var none = melodex.containsDavuIDs(['no', 1001]);
var seen = [b.davuID, b.publicationVersion, b.humanReadablePublicationVersion, b.dsID, b.isSample, b.storeFrontID, b.versionID,
            typeof b.digest, melodex.bookWithDavuId('1003') === null, Object.keys(some).sort().join('+'), some['1002'].isSample,
            Object.keys(none).length, melodex.clientVersion(), typeof melodex.buyAction, typeof melodex.foClientVersion,
            typeof melodex.performPurchaseAnimation, String(b), Object.keys(b).indexOf('toString')];
var seenText = seen.join(' ');
var heard = [];
document.addEventListener('bookschanged', function (e) { heard.push(e.type); });
document.addEventListener('readingmodechanged', function (e) { heard.push(e.type + ':' + e.detail); });
</script></head><body></body></html>)";

// Builds one process-wide setting after another around a temporary device root. Members are
// destroyed in reverse order, so the library goes before the root that holds its folders.
class FLScriptInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        // The short version written here, 7.1, is what the tests expect back both as a record's
        // versionID and as the page's clientVersion.
        const std::string bundle = root.path() + "/Folians.app";
        std::filesystem::create_directories(bundle);
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{std::string(OBBundleShortVersionStringKey), OBValue("7.1")}}), bundle + "/Info.plist",
            OBPropertyListXMLFormat_v1_0, nullptr));
        // The main bundle belongs to the whole process, so the earlier one is held here for
        // TearDown to put back.
        previousBundle = Ref<OBBundle>(OBBundle::mainBundle());
        OBBundle::setMainBundle(OBBundle::bundleWithPath(bundle));
        VSDevice::currentDevice()->setStoreFrontIdentifier_isTransient("143441-1,29", false);

        // The four books take the different paths through the record code: 1001 has every metadata
        // entry, 1002 has the sample flag alone, 1003 gets no folder, and 1004 gets a folder
        // without the metadata file.
        writeMetadata(folder("1001"), {{"isSample", OBValue(false)},
                                       {"publication-version", OBValue(int64_t(3))},
                                       {"human-friendly-publication-version", OBValue("1.3")},
                                       {"com.orivane.MelodexStore.downloadInfo",
                                        OBDictionary{{"accountInfo", OBDictionary{{"DSPersonID", OBValue(int64_t(42))}}}}}});
        writeMetadata(folder("1002"), {{"isSample", OBValue(true)}});
        std::filesystem::create_directories(folder("1004"));
        books = std::make_unique<StoreLibrary>(root, std::vector<StoreBook>{{"1001", 3, FLAssetStateLocal, false, folder("1001")},
                                                                            {"1002", 0, FLAssetStateLocal, true, folder("1002")},
                                                                            {"1003", 1},
                                                                            {"1004", 1, FLAssetStateLocal, false, folder("1004")}});
        // The controller holds the library provider weakly, so the fixture's library must stay
        // alive for as long as books are looked up. The two null arguments leave it without
        // download objects.
        controller = FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
            std::string(FLStoreControllerClientIdentifier), books->provider.get(), nullptr, nullptr);
        // This must come before a page is made, because the controller hands its delegate to a
        // script interface at the moment it creates one.
        controller->setAppearanceDelegate(appearance.get());
        VUClientApplicationController::setSharedController(controller.get());
    }
    void TearDown() override {
        // The shared references are cleared before the fixture lets go of the controller. The
        // dialog manager is cleared too, since making the controller installed one that has it as
        // its client.
        VUClientApplicationController::setSharedController(nullptr);
        VUDialogManager::setSharedInstance(nullptr);
        controller = nullptr;
        OBBundle::setMainBundle(previousBundle);
    }
    std::string folder(const std::string& id) const { return root.path() + "/books/" + id + ".epub"; }

    OBTemporaryDeviceRoot root;
    Ref<OBBundle> previousBundle;
    std::unique_ptr<StoreLibrary> books;
    Ref<TAppearance> appearance = TAppearance::make();
    Ref<FLStoreController> controller;
};

}  // namespace

TEST_F(FLScriptInterfaceTest, BookRecordsComeFromTheLibraryAndTheDaemonsMetadata) {
    Ref<FLBookScriptObject> book = controller->melodexBookForDavuId(OBValue(int64_t(1001)));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->davuID(), "1001");
    EXPECT_EQ(book->publicationVersion(), "3");
    EXPECT_EQ(book->humanReadablePublicationVersion(), "1.3");
    EXPECT_EQ(book->dsID(), OBValue(int64_t(42)));
    EXPECT_FALSE(book->isSampleBook());
    EXPECT_EQ(book->storeFrontID(), "143441-1,29");
    EXPECT_EQ(book->versionID(), "7.1") << "the app's own version, not the book's";
    // A record looked up alone carries the folder's URL under "path", while one from the lookup of
    // several books carries it under "assetURL", as checked further down.
    EXPECT_EQ(book->digest()["path"], OBValue(OBURL::fileURLWithPath(folder("1001"))->absoluteString()));
    EXPECT_NE(book->description().find("[DavuID:1001; DSID: 42; PubVer:3; IsSample: 0; StorefrontID: 143441-1,29; VersionID: 7.1]"),
              std::string::npos);

    Ref<FLBookScriptObject> sample = controller->melodexBookForDavuId(OBValue("1002"));
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->isSampleBook());
    EXPECT_TRUE(sample->dsID().isNull()) << "no account in the metadata";
    EXPECT_EQ(sample->versionID(), "7.1");

    // Each case leaves the lookup at a different point: zero and true give no identifier text,
    // 9999 finds no asset, 1003 has an empty path, and 1004 fails when its metadata is read.
    struct Case {
        OBValue id;
        const char* why;
    } const none[] = {{OBValue(int64_t(0)), "zero names no book"},
                      {OBValue("1003"), "a book without a folder has no metadata"},
                      {OBValue("1004"), "a folder without the daemon's file"},
                      {OBValue("9999"), "not in the library"},
                      {OBValue(true), "not an identifier"}};
    for (const Case& c : none) EXPECT_FALSE(controller->melodexBookForDavuId(c.id)) << c.why;

    EXPECT_TRUE(controller->libraryContainsItemIdentifier(1001));
    EXPECT_FALSE(controller->libraryContainsItemIdentifier(1002)) << "a sample is not the book";
    EXPECT_FALSE(controller->libraryContainsItemIdentifier(9999));

    // Books that cannot give a record are left out without an error, so five identifiers give two
    // entries, keyed by store identifier.
    const OBDictionary found = controller->melodexBooksForDavuIds({"1001", "1002", "1003", "1004", "9999"});
    EXPECT_EQ(found.size(), 2u);
    auto* first = dynamic_cast<FLBookScriptObject*>(found["1001"].object().get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->digest()["assetURL"], OBValue(OBURL::fileURLWithPath(folder("1001"))->absoluteString()));
    EXPECT_EQ(first->publicationVersion(), "3");
    EXPECT_TRUE(controller->melodexBooksForDavuIds({}).empty());

    // Both lookups check the hidden set, and the library test is built on the single lookup, so
    // hiding one identifier changes all three answers. Hiding does not touch the library itself,
    // which is why undoing it brings the record back.
    controller->setStoreID_hiddenFromJavascript("1001", true);
    EXPECT_FALSE(controller->melodexBookForDavuId(OBValue("1001"))) << "hidden from scripts";
    EXPECT_FALSE(controller->libraryContainsItemIdentifier(1001));
    EXPECT_EQ(controller->melodexBooksForDavuIds({"1001", "1002"}).size(), 1u);
    controller->setStoreID_hiddenFromJavascript("1001", false);
    EXPECT_TRUE(controller->melodexBookForDavuId(OBValue("1001")));
}

TEST_F(FLScriptInterfaceTest, APageReadsItsBooksAndHearsTheLibraryAndTheReadingMode) {
    Ref<VUWebViewController> web = VUWebViewController::make();
    web->view()->setFrame({{0, 0}, {320, 480}});
    bool done = false;
    web->setLoadCompletion([&](bool) { done = true; });
    web->loadPageData_MIMEType_baseURL(OBData::fromString(kPage), "text/html", OBURL::URLWithString("https://store.example/page"));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    auto* interface = dynamic_cast<FLScriptInterface*>(web->scriptInterface());
    ASSERT_TRUE(interface) << "the store controller makes the page's interface";
    auto eval = [&](const std::string& script) { return web->webView()->stringByEvaluatingJavaScriptFromString(script); };
    // Reads in the order of the page's list. The digest is undefined because scripts cannot see
    // it, and clientVersion answers while foClientVersion does not, since a page sees the script
    // names and not the C++ ones. The final -1 says that toString is not among the record's
    // enumerable keys.
    EXPECT_EQ(eval("seenText"), "1001 3 1.3 42 false 143441-1,29 7.1 undefined true 1001+1002 true 0 7.1 function undefined function [object MelodexBook] -1");

    EXPECT_EQ(interface->readingMode(), OBValue("night"));
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLLibraryDidChangeNotification, nullptr);
    // The theme changes before the notification is posted, because the event's detail must carry
    // the new value, sepia, and not the night read above.
    appearance->theme = "sepia";
    OBNotificationCenter::defaultCenter()->postNotificationName_object("DXAssetAppearanceDidChangeNotification", appearance.get());
    // The events reach the page later than the posts, so the test pumps until both have been heard
    // and then checks that they kept the order of posting.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return eval("heard.length") == "2"; }));
    EXPECT_EQ(eval("heard.join(' ')"), "bookschanged readingmodechanged:sepia");
}

TEST_F(FLScriptInterfaceTest, ScriptListsPurchaseObservationAndNames) {
    const OBArray list{OBValue(int64_t(1)), OBValue("2"), OBValue("x"), OBValue(int64_t(3))};
    EXPECT_EQ(FLScriptInterface::itemIdentifiersFromList(list), (std::vector<uint64_t>{1, 2})) << "the first non-identifier ends it";
    EXPECT_TRUE(FLScriptInterface::itemIdentifiersFromList(OBArray{OBValue("x"), OBValue(int64_t(1))}).empty());
    // The list holds 5000 equal identifiers and 1000 come back: the cap counts values read, and
    // duplicates are not folded together.
    EXPECT_EQ(FLScriptInterface::itemIdentifiersFromList(OBArray(5000, OBValue(int64_t(7)))).size(), FLScriptInterfaceMaximumLookups);

    // The count goes 1 at creation, 2 after the extra start, 1 after the first stop, 0 after the
    // second, and stays 0 after the third. The last start must then give 1, which it would not if
    // the count had gone below zero.
    Ref<FLScriptInterface> interface = FLScriptInterface::make();
    EXPECT_EQ(interface->observationCount(), 1) << "an interface observes purchases from its start";
    interface->startObservingPurchaseNotifications();
    interface->stopObservingPurchaseNotifications();
    EXPECT_EQ(interface->observationCount(), 1);
    interface->stopObservingPurchaseNotifications();
    interface->stopObservingPurchaseNotifications();
    EXPECT_EQ(interface->observationCount(), 0) << "a stop past zero changes nothing";
    interface->startObservingPurchaseNotifications();
    EXPECT_EQ(interface->observationCount(), 1);

    EXPECT_EQ(interface->_artworkURLForElement(OBDictionary{{"artworkURL", OBValue("https://store.example/a.jpg")}})->absoluteString(),
              "https://store.example/a.jpg");
    EXPECT_FALSE(interface->_artworkURLForElement(OBDictionary{{"artworkURL", OBValue(int64_t(3))}}));
    EXPECT_TRUE(interface->foBookWithDavuId(OBValue("1001")));
    // The interface finds the controller through the shared instance at each call, so clearing
    // that instance is enough to make the same lookup answer nothing.
    VUClientApplicationController::setSharedController(nullptr);
    EXPECT_FALSE(interface->foBookWithDavuId(OBValue("1001"))) << "only the store controller answers";
    EXPECT_FALSE(interface->foContainsDavuIDs(list));
}

TEST(FLScriptInterfaceElementFrame, AQuadsExtremesMakeTheFrame) {
    const GFRect frame = FLRectFromQuad({GFPoint{0, 0}, GFPoint{10, 0}, GFPoint{10, 5}, GFPoint{0, 5}});
    EXPECT_EQ(frame.origin.x, 0);
    EXPECT_EQ(frame.origin.y, 0);
    EXPECT_EQ(frame.size.width, 10);
    EXPECT_EQ(frame.size.height, 5);
    // No corner of this turned quad is the frame's origin. The x values run from 2 to 9 and the y
    // values from 1 to 8, which gives an origin of 2, 1 and a size of 7 by 7.
    const GFRect turned = FLRectFromQuad({GFPoint{5, 1}, GFPoint{9, 4}, GFPoint{6, 8}, GFPoint{2, 5}});
    EXPECT_EQ(turned.origin.x, 2);
    EXPECT_EQ(turned.origin.y, 1);
    EXPECT_EQ(turned.size.width, 7);
    EXPECT_EQ(turned.size.height, 7);
    EXPECT_EQ(frame_WebThreadAware(nullptr).size.width, 0) << "no element: no frame";
}
