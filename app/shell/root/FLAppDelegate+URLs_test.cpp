/*
 * Checks where incoming URLs end up and what becomes of the files handed to the app. The first
 * fixture puts a recording router behind the delegate, so the order of router, ISBN page and
 * opener can be read from two lists. The second launches the whole application and imports real
 * zipped books into its library. Both run on a test clock and a pumped main queue, so a result can
 * be checked only after the queue was drained or the condition waited for. The library outlives a
 * single run, which is why book names are not reused within a test.
 */
#include "app/shell/root/FLAppDelegate.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlistImporting.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/root/FLApplication.h"
#include "app/shell/root/FLMainViewController.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/rvutility/zip/SFUZipTesting.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/persist/OBPredicate.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXURLOpener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// --- The router the delegate asks first ---------------------------------------------------------------------------

// Stands in for the root tab controller's routing: it takes the store's scheme and says what it was offered.
struct TRouter : UXViewController {
    // One call as the router received it. The transaction is kept by name, "" when none was
    // passed.
    struct Offer {
        std::string url, source, transaction;
        bool isLaunch = false;
    };
    // In order of arrival, so a URN and the store page made from it appear as two entries.
    std::vector<Offer> offers;
    // Only "mdxs-books", compared exactly, is answered with true. The other schemes are declined,
    // which sends the delegate on to its later tests.
    bool handleURL(OBURL* url, std::string source, OBValue, bool isLaunch, Ref<OBObject> transaction) {
        auto* t = dynamic_cast<BCTransaction*>(transaction.get());
        offers.push_back({url->absoluteString(), source, t ? t->name() : "", isLaunch});
        return url->scheme().value_or("") == "mdxs-books";
    }
};
// The delegate reaches the router through its main controller, so this one has nothing to do but
// return it.
struct TMainController : OBObject {
    Ref<TRouter> router;
    Ref<OBObject> mainViewController() { return router; }
};

void registerDoubles() {
    // The registry is shared by the tests of the process, so the classes are defined once however
    // many fixtures are set up. Without the registered selectors the delegate would find the
    // router unable to answer and pass it by.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TRouter, UXViewController>("TURLRouter")
            .exposed("handleURL:sourceApplication:annotation:isLaunch:transaction:", &TRouter::handleURL);
        r.def<TMainController, OBObject>("TURLMainController").exposed("mainViewController", &TMainController::mainViewController);
        return true;
    }();
    (void)once;
}

class FLAppDelegateURLsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Comes before the doubles are made and asked, because the delegate sends its messages by
        // registered selector.
        registerDoubles();
        UXURLOpener::shared()->reset();
        // The shared application, with the delegate given after its (empty) launch.
        app = FLApplication::make();
        app->launchWithOptions({});
        delegate = FLAppDelegate::make();
        app->setDelegate(delegate.get());
        router = adopt(new TRouter());
        auto main = adopt(new TMainController());
        main->router = router;
        // Replaces the main controller, and setMainController drops the view controller held
        // before, so the URLs handled from here on reach this router.
        delegate->setMainController(main);
    }
    void TearDown() override {
        app = nullptr;
        // The opener is shared between tests; what one test opened must not show up in the next.
        UXURLOpener::shared()->reset();
        UXToolkitTest::TearDown();
    }
    // Just the URLs of the offers, in a form that compares directly with a case's expected list.
    std::vector<std::string> offered() const {
        std::vector<std::string> urls;
        for (const auto& offer : router->offers) urls.push_back(offer.url);
        return urls;
    }
    Ref<FLApplication> app;
    Ref<FLAppDelegate> delegate;
    Ref<TRouter> router;
};

}  // namespace

// The last conversion can be checked by hand: 0-8044-2957-X becomes 978080442957, whose weighted
// sum is 117, so the check digit is 10 - 7 = 3.
TEST(FLAppDelegateURLsISBN, TheURNsNameTheirThirteenDigitISBN) {
    const std::pair<const char*, const char*> cases[] = {
        {"urn:ISBN:978-0-306-40615-7", "9780306406157"},
        {"urn:isbn:0-306-40615-2", "9780306406157"},
        {"urn:isbn:030640615X", "9780306406157"},  // the ISBN-10's own check character is dropped
        {"URN:Isbn:0306406152", "9780306406157"},
        {"urn:isbn:97803064061ZZ", "97803064061ZZ"},  // thirteen characters are taken as they are
        {"urn:isbn:0-8044-2957-X", "9780804429573"},
        {"urn:isbn:12345", ""},
        {"urn:isbn:0-306:40615-2", ""},  // three parts
        {"urn:isbn", ""},
        {"urn:issn:0306406152", ""},
        {"urn:isbn:03064061A2", ""},  // a letter among the nine digits
        {"isbn:0306406152", ""},
        {"http://example.org/urn:isbn:0306406152", ""},
    };
    for (const auto& [uri, isbn] : cases)
        EXPECT_EQ(FLAppDelegate::ISBNForURI(OBURL::URLWithString(uri).get()), isbn) << uri;
    // The null URL stands apart because the loop builds its URLs from strings.
    EXPECT_EQ(FLAppDelegate::ISBNForURI(nullptr), "");
}

TEST_F(FLAppDelegateURLsTest, EachURLGoesToTheRouterThenTheStoresISBNPageThenTheOpenerExceptTheAppsOwnSchemes) {
    // The two lists tell apart who was asked and who finally got the URL. An empty second list
    // means that it was routed or dropped.
    struct Case {
        const char* url;
        std::vector<std::string> offered;
        std::vector<std::string> openedOutside;
    };
    const std::string isbnPage = "http://bazaro.orivane.com/book/isbn9780306406157";
    // The valid URN is offered twice, first as itself and then as the store page, and only the
    // page is opened. The URN with five digits gives no ISBN and is opened unchanged.
    const Case cases[] = {
        {"mdxs-books://bazaro.orivane.com/book?id=1", {"mdxs-books://bazaro.orivane.com/book?id=1"}, {}},  // routed
        {"http://example.org/a", {"http://example.org/a"}, {"http://example.org/a"}},
        {"urn:isbn:0-306-40615-2", {"urn:isbn:0-306-40615-2", isbnPage}, {isbnPage}},
        {"urn:isbn:12345", {"urn:isbn:12345"}, {"urn:isbn:12345"}},
        // Declined by the router: the app's own and the store's schemes are never opened outside.
        {"folians://bookid/none", {"folians://bookid/none"}, {}},
        {"FOLIANS://bookid/none", {"FOLIANS://bookid/none"}, {}},
        {"mdxs-bookss://elsewhere", {"mdxs-bookss://elsewhere"}, {}},
        // A file from a book's link is not imported.
        {"file:///tmp/book.epub", {"file:///tmp/book.epub"}, {"file:///tmp/book.epub"}},
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case, as the fixture is shared by the whole table.
        router->offers.clear();
        UXURLOpener::shared()->reset();
        Ref<BCTransaction> transaction = delegate->newShowURLTransaction();
        // The entry without canImport, which hands on false; that is why the file URL at the end
        // of the table reaches the opener and not the library.
        delegate->handleApplicationURL_sourceApplication_annotation_transaction(OBURL::URLWithString(c.url).get(), OBValue(), OBValue(),
                                                                               transaction.get());
        OBTestPump::drain();
        EXPECT_EQ(offered(), c.offered) << c.url;
        EXPECT_EQ(UXURLOpener::shared()->openedURLs(), c.openedOutside) << c.url;
        // The delegate passes true for isLaunch with each URL, the store page included.
        for (const auto& offer : router->offers) EXPECT_TRUE(offer.isLaunch) << c.url;
    }
}

TEST_F(FLAppDelegateURLsTest, TheStoresHostIsASettingOfAPlainHostName) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The slash and the question mark in the second value are no host characters, and the third is
    // empty. Both fall back to the default host.
    const std::pair<const char*, const char*> cases[] = {
        {"books.example.org", "http://books.example.org/book/isbn9780306406157"},
        {"evil.example/x?y", "http://bazaro.orivane.com/book/isbn9780306406157"},
        {"", "http://bazaro.orivane.com/book/isbn9780306406157"},
    };
    for (const auto& [host, url] : cases) {
        // Set anew for each case without rebuilding anything, because the host is read at each
        // call.
        defaults->setObject(OBValue(host), "FLStoreWebHost");
        EXPECT_EQ(FLAppDelegate::storeURLForISBN("9780306406157")->absoluteString(), url) << host;
    }
    // The defaults are shared, so the setting is taken out again for the tests that expect the
    // standard host.
    defaults->removeObjectForKey("FLStoreWebHost");
}

TEST_F(FLAppDelegateURLsTest, TheOpenedURLIsHandledInAShowURLTransactionAndALongOneIsDropped) {
    const OBDictionary options{{std::string(UXApplicationOpenURLOptionsSourceApplicationKey), OBValue("com.example.mail")}};
    // The answer is true before the router has seen anything, which the next check confirms;
    // handling starts only when the queue is drained.
    EXPECT_TRUE(delegate->application_openURL_options(app.get(), OBURL::URLWithString("mdxs-books://x/y").get(), options));
    EXPECT_TRUE(router->offers.empty()) << "handled in the transaction, on the main queue's turn";
    OBTestPump::drain();
    ASSERT_EQ(router->offers.size(), 1u);
    EXPECT_EQ(router->offers[0].transaction, "showURL");
    EXPECT_EQ(router->offers[0].source, "com.example.mail");

    // A source application that is no string is none.
    const OBDictionary odd{{std::string(UXApplicationOpenURLOptionsSourceApplicationKey), OBValue(int64_t(7))}};
    EXPECT_TRUE(delegate->application_openURL_options(app.get(), OBURL::URLWithString("mdxs-books://x/z").get(), odd));
    OBTestPump::drain();
    ASSERT_EQ(router->offers.size(), 2u);
    EXPECT_EQ(router->offers[1].source, "");

    // At most 8 KiB: a longer URL reaches nobody, and is logged.
    OBLogCapture log;
    // The 19 characters in front of the run of letters put the URL that far over the limit.
    const std::string longURL = "http://example.org/" + std::string(FLAppDelegate::kMaximumURLLength, 'a');
    EXPECT_TRUE(delegate->application_openURL_options(app.get(), OBURL::URLWithString(longURL).get(), {}));
    OBTestPump::drain();
    // Still the two offers from before, so the long URL was stopped ahead of the router and not
    // just kept from the opener.
    EXPECT_EQ(router->offers.size(), 2u);
    EXPECT_TRUE(UXURLOpener::shared()->openedURLs().empty());
    EXPECT_TRUE(log.contains("was dropped"));
}

// --- Importing through the launched app ----------------------------------------------------------------------------

namespace {

// A real zipped book of its own identifier and title.
std::string zippedBook(const std::string& path, const std::string& identifier, const std::string& title) {
    // The smallest set the import accepts as a book here: a container naming the package file, a
    // package with identifier, title and spine, and one chapter. The identifier is written with
    // the prefix "urn:uuid:", while the tests look the book up without it.
    const std::map<std::string, std::string> files = {
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?>\n<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
         "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n"},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:" + identifier +
             "</dc:identifier><dc:title>" + title + "</dc:title><dc:creator>A. Keeper</dc:creator><dc:language>en</dc:language>"
             "</metadata><manifest><item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
             "<spine><itemref idref=\"c1\"/></spine></package>\n"},
        {"OEBPS/ch1.xhtml",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>One</title></head>"
         "<body><p>One.</p></body></html>\n"},
    };
    EXPECT_TRUE(sfuziptest::writeEpub(path, files));
    return path;
}

class FLAppDelegateImportTest : public UXToolkitTest {
protected:
    void SetUp() override {
        UXURLOpener::shared()->reset();
        app = FLApplication::make();
        delegate = FLAppDelegate::make();
        // Given before the launch, unlike in the other fixture, so the delegate's own launch work
        // builds the real screens and the library.
        app->setDelegate(delegate.get());
        app->launchWithOptions({});
        FLAppLaunchCoordinator* coordinator = delegate->appLaunchCoordinator();
        // Waits for the main screen, moves the clock past the hold limit and then waits for the
        // launch to finish. A file opened through the application callback is imported only after
        // that.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return coordinator->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown); }, 60));
        OBClock::shared().advance(FLAppDelegate::kShowAssetHoldLimit);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return coordinator->appLaunchCoordinatorHasAppLaunched(); }, 60));
        library = delegate->mainLibrary();
        ASSERT_TRUE(library);
        // The inbox is asked of the same source the delegate uses, so both look at one folder.
        auto* importing = dynamic_cast<FLLibraryDataSourcePlistImporting*>(
            library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistImportingIdentifier)).get());
        ASSERT_TRUE(importing);
        inbox = importing->inboxPath();
        fs::create_directories(outside);
    }
    void TearDown() override {
        // Tested because SetUp can stop at a failed assertion and TearDown still runs.
        if (delegate) delegate->_cleanup();
        // Left in place, the setting would keep the books of later tests on an internal install
        // from opening.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLDontOpenAfterImport");
        // The reader engine holds the application: let go, so the next launch's is the shared one.
        DXAssetEngine::setAppInfoMgr(nullptr);
        DXAssetEngine::setStoreMgr(nullptr);
        app = nullptr;
        // Clears the process-wide default library, so the next fixture does not start with this
        // one's.
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
    // Until every import asked for has ended (its book asked to open, or nothing to open).
    // The book's opening animates on the test's clock: time moves on while the import's work runs.
    bool importsEnd() {
        // Both conditions are needed: the delegate counts its own requests, while the library may
        // still be working after the last of them ended.
        auto done = [&] { return delegate->importsInFlight() == 0 && !library->isProcessing(); };
        // A round waits up to 0.05 seconds and then runs for another 0.05, so 2400 rounds give up
        // after about 240 seconds instead of hanging the test run.
        for (int i = 0; i < 2400 && !done(); ++i)
            if (!OBTestPump::runUntil(done, 0.05)) OBTestPump::runFor(0.05);
        return done();
    }
    // One name yields all three parts: "opened" gives the file opened.epub, the identifier
    // "book-opened" and the title "Book opened".
    std::string book(const std::string& name) { return zippedBook(outside + "/" + name + ".epub", "book-" + name, "Book " + name); }
    // Goes straight to the import, past the router, the library's own test of the URL and the wait
    // for the launch.
    void import(const std::string& path) { delegate->_importAndOpenBook(OBURL::fileURLWithPath(path).get()); }
    // "" when no book is open, so a test can compare with the expected identifier in either case.
    std::string openBook() {
        auto* main = dynamic_cast<FLMainViewController*>(delegate->mainViewController().get());
        Ref<UXViewController> open = main && main->bookFlowController() ? main->bookFlowController()->bookPresenterCurrentlyOpenBook() : nullptr;
        auto* container = dynamic_cast<FLAssetPresentingViewController*>(open.get());
        return container ? container->assetPresenterAssetID() : std::string();
    }
    bool inLibrary(const std::string& id) {
        return library->libraryAssetWithAssetID_inManagedObjectContext(id, library->uiChildContext()) != nullptr;
    }
    // An inbox that was never created counts as empty, as happens when the file is refused before
    // anything is taken.
    bool inboxIsEmpty() const {
        std::error_code ec;
        return !fs::exists(inbox, ec) || fs::is_empty(inbox, ec);
    }

    Ref<FLApplication> app;
    Ref<FLAppDelegate> delegate;
    Ref<FLLibrary> library;
    std::string inbox;
    const std::string outside = root.path() + "/Downloads";
};

}  // namespace

TEST_F(FLAppDelegateImportTest, TheAutoOpenGoesToTheFirstImportOfABurst) {
    enum Opened { First, Second, None };
    struct Case {
        const char* name;
        // Together with dontOpen this decides the outcome: inside the window the first book keeps
        // the auto-open, after it the second takes it over.
        double secondAfter;  // seconds between the two imports
        bool dontOpen;       // "FLDontOpenAfterImport" on an internal install
        Opened opened;       // the book open at the end, and the one to open
    };
    const Case cases[] = {
        {"10 s apart: the first stays the one to open", 10, false, First},
        {"14 s apart: still one burst", 14, false, First},
        {"20 s apart: the second becomes the one to open", 20, false, Second},
        {"not opened after import", 20, true, None},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The claim and the time of the last import live in the delegate, so each case starts with
        // a new one. The first case uses what the test framework has set up.
        if (serial > 0) {
            TearDown();
            SetUp();
        }
        // Books of their own each time: the library keeps those of the runs before.
        const std::string first = "a" + std::to_string(++serial), second = "b" + std::to_string(serial);
        PSDeviceModel model = PSDeviceModel::phone();
        // The delegate heeds the setting only on an internal install, so the case that must not
        // open a book needs both.
        model.internalBuild = c.dontOpen;
        PSDeviceModelScope device(model);
        OBUserDefaults::standardUserDefaults()->setBool(c.dontOpen, "FLDontOpenAfterImport");
        import(book(first));
        ASSERT_TRUE(importsEnd());
        // The gap is counted from the moment the first import was asked for. Importing and opening
        // move the clock too, so adding the seconds to the present time would make the gap too
        // long.
        const double firstAt = delegate->lastImportedBookTimestamp();
        // Makes sure the first import did not use up the gap itself; the clock could not be set
        // back to the intended moment.
        ASSERT_LT(OBClock::shared().now(), firstAt + c.secondAfter);
        OBClock::shared().advanceTo(firstAt + c.secondAfter);
        import(book(second));
        ASSERT_TRUE(importsEnd());
        // Two more seconds let an opening that should not happen become visible before the checks.
        OBTestPump::runFor(2);
        EXPECT_TRUE(inLibrary("book-" + first));
        EXPECT_TRUE(inLibrary("book-" + second));
        const std::string expected = c.opened == First ? "book-" + first : c.opened == Second ? "book-" + second : "";
        EXPECT_EQ(openBook(), expected);
        // The identifier to open is not cleared once the book is shown, so it agrees with the open
        // book; with opening switched off both stay empty.
        EXPECT_EQ(delegate->assetIDToAutomaticallyOpen(), expected);
        EXPECT_TRUE(inboxIsEmpty());
        // The app imported copies: the files handed to it stay.
        EXPECT_TRUE(fs::exists(outside + "/" + first + ".epub"));
        EXPECT_TRUE(fs::exists(outside + "/" + second + ".epub"));
    }
}

TEST_F(FLAppDelegateImportTest, AFileOpenedInTheAppIsImportedOnceLaunchedAndOpens) {
    const std::string path = book("opened");
    EXPECT_TRUE(delegate->application_openURL_options(app.get(), OBURL::fileURLWithPath(path).get(), {}));
    EXPECT_EQ(delegate->importsInFlight(), 0) << "the URL is handled on the main queue's turn";
    // The count rises once the queue's turn has handled the URL. Waiting for 1 first keeps
    // importsEnd from returning before the import has begun.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->importsInFlight() == 1; }, 5));
    ASSERT_TRUE(importsEnd());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return openBook() == "book-opened"; }, 30));
    // A file the library can import must not be given to the platform's opener as well.
    EXPECT_TRUE(UXURLOpener::shared()->openedURLs().empty());
}

TEST_F(FLAppDelegateImportTest, WhatTheImportRefusesLeavesNothingBehindAndIsSaidOnce) {
    const std::string real = book("real");
    // Begins with the signature of a zip entry but has no archive behind it, so it passes as a
    // regular file and fails only in the library.
    std::ofstream(outside + "/broken.epub") << "PK\x03\x04 no archive";
    // The target is a book that could be imported, so the refusal can only come from the link
    // itself.
    fs::create_symlink(real, outside + "/link.epub");
    fs::create_directories(outside + "/folder.epub");
    // A zip that unpacks but holds no book: the shelf gets no book of it to fail opening.
    ASSERT_TRUE(sfuziptest::writeEpub(outside + "/nobook.epub", {{"notes.txt", "no container, no package"}}));
    // The link and the folder are refused before a copy exists; the two other files are copied
    // first. The empty inbox therefore checks for those two that importRefused removes the copy.
    for (const char* name : {"broken.epub", "link.epub", "folder.epub", "nobook.epub"}) {
        SCOPED_TRACE(name);
        OBLogCapture log;
        import(outside + "/" + name);
        ASSERT_TRUE(importsEnd());
        OBTestPump::runFor(1);
        size_t said = 0;
        for (const OBLogRecord& record : log.records()) said += record.message.find("was not imported") != std::string::npos;
        // Exactly one message: a second ending of the same request has to be swallowed by its
        // ended flag.
        EXPECT_EQ(said, 1u);
        EXPECT_TRUE(inboxIsEmpty());
        auto* alert = dynamic_cast<UXAlertController*>(delegate->mainViewController().get()
                                                           ? dynamic_cast<UXViewController*>(delegate->mainViewController().get())->presentedViewController()
                                                           : nullptr);
        ASSERT_TRUE(alert) << "the user is told";
        // The alert names the file as the user handed it over.
        EXPECT_NE(alert->message().find(name), std::string::npos) << alert->message();
        // Dismissed before the next round, so the alert found there belongs to the next file and
        // not to this one.
        dynamic_cast<UXViewController*>(delegate->mainViewController().get())->dismissViewControllerAnimated_completion(false, nullptr);
        OBTestPump::runFor(0.5);
    }
    // No predicate selects all assets. The list has to be empty, so not even the book behind the
    // link got in.
    EXPECT_TRUE(library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()).empty());
    EXPECT_EQ(openBook(), "");
    EXPECT_TRUE(fs::exists(real)) << "a link's target is never touched";
}

TEST_F(FLAppDelegateImportTest, AnImportedBookThatCannotShowHasItsLastOpenDateStamped) {
    PSDeviceModel model = PSDeviceModel::phone();
    model.internalBuild = true;
    PSDeviceModelScope device(model);
    // With opening switched off on an internal install the import claims no auto-open, which
    // leaves the book in the library with no last open date.
    OBUserDefaults::standardUserDefaults()->setBool(true, "FLDontOpenAfterImport");
    import(book("later"));
    ASSERT_TRUE(importsEnd());
    Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext("book-later", library->uiChildContext());
    ASSERT_TRUE(asset);
    EXPECT_FALSE(asset->lastOpenDate());
    Ref<OBObject> record;
    // The record arrives through a completion, so the test pumps until it is there.
    library->assetForLibraryAsset_completion(asset.get(), [&](Ref<OBObject> r, Ref<OBError>) { record = r; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return record != nullptr; }, 10));

    // Not the book to open: nothing happens.
    delegate->_handleImportedAndPotentiallyMigratedAsset_canShow(OBValue(record), false);
    ASSERT_TRUE(importsEnd());
    OBTestPump::runFor(1);
    EXPECT_FALSE(library->libraryAssetWithAssetID_inManagedObjectContext("book-later", library->uiChildContext())->lastOpenDate());

    // Now the identifiers match while canShow is false, which is the path that sets the date
    // instead of opening the book.
    delegate->setAssetIDToAutomaticallyOpen("book-later");
    delegate->_handleImportedAndPotentiallyMigratedAsset_canShow(OBValue(record), false);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // Fetched again at each poll, because the date is written by the library's own queue and
        // not into the object held above.
        Ref<FLLibraryAsset> now = library->libraryAssetWithAssetID_inManagedObjectContext("book-later", library->uiChildContext());
        return now && now->lastOpenDate();
    }, 30));
    // The stamped date alone must not have brought the book onto the screen.
    EXPECT_EQ(openBook(), "");
}
