// URLs from outside, routed by the root tab controller over a real library: where each one ends (declined,
// the store page, the store's own handling, a book opened at a location) is recorded at the flows' door.
#include "app/shell/root/FLMainViewController.h"

#include "app/shell/root/FLRootTesting.h"

#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/system/PSManagedSettings.h"

#include <thread>

namespace {

// Turns a location into the text that the expected strings compare against. A null location gives
// "none", and a type not tested for here gives "other", so an unexpected kind shows up as a
// mismatch instead of a crash.
std::string describe(OBObject* location) {
    if (!location) return "none";
    if (auto* cfi = dynamic_cast<FLEpubCFILocation*>(location)) return "cfi " + cfi->cfi();
    // The path stands in quotes so that an empty one stays visible: a link with a bare fragment
    // such as #intro reads "anchor intro in ''".
    if (auto* anchor = dynamic_cast<FLAnchorPathLocation*>(location)) return "anchor " + anchor->anchor() + " in '" + anchor->path() + "'";
    if (dynamic_cast<FLPageLocation*>(location)) return "page";
    return "other";
}

// Sets up four books, one stored annotation and the root controller, then swaps the three routing
// targets for recorders. A test sends a URL through route() and compares one string, so both the
// answer and the destination are checked.
class FLMainViewControllerURLRoutingTest : public roottest::RootTest {
protected:
    // Filled by the recorders in call order. An entry may also read "store page", and an open
    // entry may end in " preorder".
    std::vector<std::string> ends;  // "open A at …", "store URL", "store handles URL"
    // What the recorded store handler answers. While it is true, a store link handed on to the
    // store comes back as "YES".
    bool storeTakes = true;
    // Made anew for each test and shared by the stored note and the link that names it, so the two
    // match without a fixed value.
    std::string annotationUUID = OBUUID::UUID()->UUIDString();
    // Kept because the filename case builds its link from the last component of this path.
    std::string cPath;

    void SetUp() override {
        RootTest::SetUp();
        addBook("A", writeBook("a.epub", "Book A"), {{"storeID", OBValue("123")}});
        addBook("B", writeBook("b.epub", "Book B"), {{"storeID", OBValue("456")}, {"state", OBValue(int16_t(3))}});
        cPath = writeBook("c.epub", "Book C");
        // C gets a file URL and no store ID, so the tests reach it by file name or asset ID.
        addBook("C", cPath, {{"url", OBValue(OBURL::fileURLWithPath(cPath)->absoluteString())}});
        // The expected date lies 30 days (2,592,000 seconds) after the run, so it is still ahead
        // whenever the test runs. That is what brings " preorder" into P's results.
        addBook("P", writeBook("p.epub", "Book P"),
                {{"storeID", OBValue("789")}, {"expectedDate", OBValue(OBDate::now().dateByAddingTimeInterval(86400.0 * 30))}});
        // The bookid links look for this EPUB ID. It is written and saved in the worker queue's
        // context, not in the one the main queue reads.
        library->performBlockOnWorkerQueueAndWait([](OBManagedObjectContext* context) {
            Ref<FLLibraryAsset> a = FLLibrary::defaultLibrary()->libraryAssetWithAssetID_inManagedObjectContext("A", context);
            a->setValue_forKey(OBValue("urn:uuid:book-a"), kFLLibraryAssetEpubIDKey);
            context->save(nullptr);
        });
        // The save has to reach the main queue's copy of A before any URL is routed, or the bookid
        // cases could miss the book. If the wait fails, the fatal assertion leaves SetUp and the
        // test body does not run.
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            Ref<FLLibraryAsset> a = library->libraryAssetOnMainQueueWithAssetID("A");
            return a && a->valueForKey(kFLLibraryAssetEpubIDKey).stringValue() == "urn:uuid:book-a";
        }, 30));
        addAnnotation();
        makeRoot();
        FLMainViewController::URLRoutingTargets targets;
        targets.openBook = [this](const std::string& id, Ref<OBObject> location, const OBDictionary* options) {
            std::string end = "open " + id + " at " + describe(location.get());
            // Checks that the key is present, not what value it holds.
            if (options && options->find(std::string(DXHelperNumberIsPreorderKey))) end += " preorder";
            ends.push_back(end);
        };
        targets.showStore = [this](OBURL*) { ends.push_back("store page"); };
        targets.storeHandleURL = [this](OBURL* url, bool) {
            ends.push_back("store handles " + url->absoluteString());
            return storeTakes;
        };
        main->setURLRoutingTargets(targets);
    }
    void addAnnotation() {
        // The note belongs to A, and its location ends in ":0", unlike the locations written in
        // the links. A result with that ending must therefore have come from the stored note.
        DXAnnotationProvider* provider = DXAnnotationProvider::sharedInstance();
        Ref<OBManagedObjectContext> context = provider->newManagedObjectContext();
        Ref<DXAnnotation> note = DXAnnotation::newAnnotationInContext(context.get());
        note->setAnnotationUuid(annotationUUID);
        note->setValue_forKey(OBValue("A"), "annotationAssetID");
        note->setAnnotationLocation("epubcfi(/6/4!/4/2:0)");
        ASSERT_TRUE(provider->saveManagedObjectContext(context.get()));
    }
    // Routes and answers what happened: the router's answer and where the URL ended.
    std::string route(const std::string& address, bool isLaunch = false) {
        // Drops what the previous URL left behind, so one fixture can serve a whole table of
        // cases.
        ends.clear();
        Ref<OBURL> url = OBURL::URLWithString(address);
        // This check does not stop the function: an address that fails to parse is reported, and
        // the null URL still goes to the router.
        EXPECT_TRUE(url) << address;
        const bool taken = main->handleURL_sourceApplication_annotation_isLaunch_transaction(url.get(), "com.example.mail", OBValue(), isLaunch, nullptr);
        // Joins the answer and the recorded ends with "; ", as in "YES; open A at none". A bare
        // "YES" means the URL was taken but no target was called.
        std::string answer = taken ? "YES" : "NO";
        for (const std::string& end : ends) answer += "; " + end;
        return answer;
    }
};

}  // namespace

TEST_F(FLMainViewControllerURLRoutingTest, EachFormEndsWhereItBelongs) {
    const std::string annotation = "folians://bookid/urn:uuid:book-a#annotationID(" + annotationUUID + ")";
    // Whole strings are compared, so an extra call fails a case just as a missing one does. Near
    // twins mark the borders: "?x=1&id=123#" opens A because even an empty fragment counts, while
    // "?id=123" without "#" goes to the store. Identifiers like "12a" or "1=2" match no book and
    // go to the store as well.
    const std::pair<std::string, std::string> cases[] = {
        // The store's schemes, in any case, with an action: the store page.
        {"MDXS-BOOKS://bazaro.orivane.com/book/x?action=product", "YES; store page"},
        {"mdxs-bookss://bazaro.orivane.com/book/x", "YES; store page"},
        {"https://bazaro.orivane.com/genre/fiction", "YES; store page"},
        {"HTTPS://my.bazaro.orivane.com/WebObjects/Bazaro.woa/wa/viewPurchases", "YES; store page"},
        // A store book's link with a fragment and an identifier opens the library's book there.
        {"https://bazaro.orivane.com/book/x?id=123&x=1#epubcfi(/6/2!/4/2)", "YES; open A at cfi epubcfi(/6/2!/4/2)"},
        {"https://bazaro.orivane.com/book/x?x=1&id=123#", "YES; open A at none"},
        {"https://bazaro.orivane.com/book/x?id=789#intro", "YES; open P at anchor intro in '' preorder"},
        {"https://bazaro.orivane.com/book/x?id=999#intro", "YES; store handles https://bazaro.orivane.com/book/x?id=999#intro"},
        {"https://bazaro.orivane.com/book/x?id=1=2#intro", "YES; store handles https://bazaro.orivane.com/book/x?id=1=2#intro"},
        {"https://bazaro.orivane.com/book/x?id=12a#intro", "YES; store handles https://bazaro.orivane.com/book/x?id=12a#intro"},
        {"https://bazaro.orivane.com/book/x?id=123", "YES; store handles https://bazaro.orivane.com/book/x?id=123"},
        // Another scheme, or no store host: declined.
        {"https://example.com/book/x?id=123#intro", "NO"},
        {"mailto:someone@example.com", "NO"},
        // The app's own links.
        {"FOLIANS://storeid/123/OPS/chapter1.xhtml#intro", "YES; open A at anchor intro in 'OPS/chapter1.xhtml'"},
        {"folians://storeid/123#epubcfi(/6/4!/4/2)", "YES; open A at cfi epubcfi(/6/4!/4/2)"},
        {"folians://storeid/123", "YES; open A at none"},
        {"folians://storeid/789", "YES; open P at none preorder"},
        {"folians://storeid/123/OPS/%2E%2E/%2e%2E/etc/passwd#x", "YES; open A at none"},
        {"folians://storeid/123456789012345678901/OPS/c.xhtml", "YES"},
        {"folians://storeid/12x3", "YES"},
        {"folians://storeid/456", "YES"},  // in the cloud: found, not opened
        {"folians://bookid/urn%3Auuid%3Abook-a/OPS/c.xhtml#p2", "YES; open A at anchor p2 in 'OPS/c.xhtml'"},
        {annotation, "YES; open A at cfi epubcfi(/6/4!/4/2:0)"},
        {"folians://bookid/urn:uuid:book-a#annotationID(" + OBUUID::UUID()->UUIDString() + ")", "YES; open A at none"},
        {"folians://bookid/urn:uuid:book-a#annotationID(not-a-uuid)", "YES; open A at none"},
        {"folians://bookid/urn:uuid:book-a#annotationID()", "YES; open A at none"},
        {"folians://bookid/urn:uuid:book-a#annotationID", "YES; open A at anchor annotationID in ''"},
        {"folians://filename/" + OBURL::fileURLWithPath(cPath)->lastPathComponent(), "YES; open C at none"},
        {"folians://filename/..", "YES"},
        {"folians://anything?assetid=C", "YES; open C at none"},
        {"folians://weird/OPS/c.xhtml?assetid=A#epubcfi(/6/2)", "YES; open A at none"},  // an unknown host: no location
        {"folians://assetid/A#epubcfi(/6/2)", "YES; open A at cfi epubcfi(/6/2)"},
        {"folians://storeid/999?assetid=A", "YES; open A at none"},
        // Nothing on the device (and here no store bag to name the book's page): taken, nothing opens.
        {"folians://nowhere/x", "YES"},
        {"folians://anything?assetid=424242", "YES"},
    };
    // In the app's own links a bad part costs just that part. The path with encoded ".." segments
    // still opens A, but at no location, and so does an annotation ID that is malformed or
    // unknown. The 21-digit store ID is too large for a 64-bit integer and finds nothing, yet the
    // link is still taken.
    for (const auto& [url, expected] : cases) {
        // Adds the URL to any failure message, since all cases share the one check below.
        SCOPED_TRACE(url);
        EXPECT_EQ(route(url), expected);
    }
    // The app's own ask by name takes the same road.
    ends.clear();
    // Sent by selector instead of through route(), so the record is cleared by hand above and
    // compared directly below.
    EXPECT_TRUE(obSend<bool>(main.get(), obSel("openAssetAtURL:"), OBURL::URLWithString("folians://assetid/A#epubcfi(/6/2)").get()));
    EXPECT_EQ(ends, std::vector<std::string>{"open A at cfi epubcfi(/6/2)"});
}

TEST_F(FLMainViewControllerURLRoutingTest, OutsideInputIsBounded) {
    // The prefix before the filler is 22 characters long, which puts the URL 22 over the limit.
    // The 1,022-character URL that follows is accepted and keeps its whole fragment.
    std::string longURL = "folians://storeid/123#" + std::string(FLMainViewController::kMaximumRoutedURLLength, 'a');
    EXPECT_EQ(route(longURL), "NO") << "over 8 KiB";
    EXPECT_EQ(route("folians://storeid/123#" + std::string(1000, 'a')), "YES; open A at anchor " + std::string(1000, 'a') + " in ''");
    EXPECT_FALSE(main->handleURL_sourceApplication_annotation_isLaunch_transaction(nullptr, "", OBValue(), false, nullptr));

    // Has to exist before the call from the other thread, so that the assertion raised there is
    // caught for the check below.
    OBAssertionCapture capture;
    ends.clear();
    // Starts as true, so a false afterwards can only have come from the router.
    bool answer = true;
    Ref<OBURL> url = OBURL::URLWithString("folians://storeid/123");
    // The lambda uses the test's locals by reference. Joining at once keeps them alive for the
    // thread and makes it sound to read the answer and the record afterwards.
    std::thread([&] { answer = main->handleURL_sourceApplication_annotation_isLaunch_transaction(url.get(), "", OBValue(), false, nullptr); }).join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(capture.contains("handleURL called from background"));
    EXPECT_TRUE(ends.empty());
}

// A purchase notice shows the library when the store may show; with the store disallowed the same URL falls
// through to the book lookup.
TEST_F(FLMainViewControllerURLRoutingTest, PurchaseNoticesOnlyWhileTheStoreIsAllowed) {
    setTabs({"library", "featured"});
    showRoot();
    // Starting away from the library makes the later check prove that the notice switched tabs.
    main->mainFlowController_selectTabWithIdentifier(nullptr, "featured");
    // The second reason has to win over the first, with the case of both key and value ignored,
    // for this to count as a purchase notice. The bare "YES" shows that the book itself is not
    // opened.
    EXPECT_EQ(route("folians://notice?reason=other&REASON=Purchase-Approved&assetid=A"), "YES");
    EXPECT_TRUE(pumpUntil([&] { return main->_selectedTabBarIdentifier() == "library"; }));
    EXPECT_TRUE(pumpUntil([&] { return library->libraryAssetOnMainQueueWithAssetID("A")->lastOpenDate().has_value(); }))
        << "the book becomes the most recently opened";
    EXPECT_EQ(route("folians://notice?reason=preorder-available"), "YES") << "no asset identifier: the notice is ignored, nothing found";

    // This is set through a static call, not on the fixture, so the last line of the test puts it
    // back to no data. The checks in between are non-fatal, so a failure still reaches that line.
    PSManagedSettings::setEffectiveBoolValue(PSFeatureBookStoreAllowed, PSManagedBoolExplicitNo);
    EXPECT_EQ(route("folians://notice?reason=purchase-approved&assetid=A"), "YES; open A at none");
    EXPECT_EQ(route("mdxs-books://bazaro.orivane.com/book/x?action=product"), "YES; store page") << "the store flow decides what it shows";
    PSManagedSettings::setEffectiveBoolValue(PSFeatureBookStoreAllowed, PSManagedBoolNoData);
}

// During launch a book that is not on the device is looked for again, once, outside launch; a book on the
// device opens at once.
TEST_F(FLMainViewControllerURLRoutingTest, ABookNotYetHereIsLookedForAgainOnceAfterTheLaunch) {
    // No book in the fixture has store ID 555, so the launch pass finds nothing and leaves a
    // second look queued.
    EXPECT_EQ(route("folians://storeid/555", true), "YES");
    // Runs the queued second look. The record was last cleared before the launch pass, so an
    // opening from either pass would show.
    OBTestPump::drain();
    EXPECT_TRUE(ends.empty()) << "the second pass found nothing either, and scheduled no third";
    EXPECT_EQ(route("folians://storeid/123", true), "YES; open A at none");
    OBTestPump::drain();
    // Still one entry after draining: a book opened during launch is not opened a second time.
    EXPECT_EQ(ends.size(), 1u);
}

// Without targets a routed book opens through the book flow itself.
TEST_F(FLMainViewControllerURLRoutingTest, ARoutedBookOpensThroughTheBookFlow) {
    // Empty targets replace the recorders, so the outcome is read from the view controllers
    // instead of from the record.
    main->setURLRoutingTargets({});
    setTabs({"library", "featured"});
    showRoot();
    EXPECT_TRUE(main->handleURL_sourceApplication_annotation_isLaunch_transaction(OBURL::URLWithString("folians://storeid/123#epubcfi(/6/2!/4/2)").get(), "",
                                                                                OBValue(), false, nullptr));
    // The book appears some time after the call returns. The assertion is fatal because the next
    // lines take the last controller of the library tab and expect it to be the book's.
    ASSERT_TRUE(pumpUntil([&] { return booksOn("library") == std::vector<std::string>{"A"}; }, 30));
    auto* container = dynamic_cast<FLAssetPresentingViewController*>(tab("library")->viewControllers().back().get());
    ASSERT_TRUE(container);
    // The lookup gives a pointer that is null when the key is absent, so it is checked before the
    // location is read.
    const OBValue* location = container->openOptions().find(std::string(FLAssetPresentingOpenLocationKey));
    ASSERT_TRUE(location) << "the book opens at the link's location";
    EXPECT_EQ(describe(location->object().get()), "cfi epubcfi(/6/2!/4/2)");
}
