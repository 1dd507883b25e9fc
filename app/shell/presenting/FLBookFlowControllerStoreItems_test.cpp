// The book flow's other ways in and out: store items looked up through the loopback store program (a book on
// the device, one in the user's cloud, one only on the store with a sample, online and off), the reopening at
// launch with each of its filters, a close by identifier, and ownership changes.
#include "app/shell/presenting/FLBookFlowController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"

#include <httplib.h>

#include <fstream>
#include <memory>
#include <tuple>

namespace {

constexpr int64_t kLoadManifestMessage = 56;

Ref<BCTransaction> newTransaction() {
    return BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
}

// The application delegate's part: the connection and the "showAsset" transactions.
class TFlowAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    bool online = true;
    int transactions = 0;
    bool isConnectedToInternet() { return online; }
    Ref<BCTransaction> newShowAssetTransaction() {
        ++transactions;
        return newTransaction();
    }
    static Ref<TFlowAppDelegate> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TFlowAppDelegate, OBObject>("TFlowAppDelegate")
                .adopts("UXApplicationDelegate")
                .exposed("isConnectedToInternet", &TFlowAppDelegate::isConnectedToInternet)
                .exposed("newShowAssetTransaction", &TFlowAppDelegate::newShowAssetTransaction);
            return true;
        }();
        (void)once;
        return adopt(new TFlowAppDelegate());
    }
};

UXApplication* sharedApplication() {
    static Ref<UXApplication> application = [] {
        Ref<UXApplication> a = UXApplication::make();
        if (!UXApplication::sharedApplication()) a->launchWithOptions({});
        return a;
    }();
    return UXApplication::sharedApplication();
}

// A book flow over the presenter, with the books the test adds first.
class FlowTest : public presentingtest::PresentingTest {
protected:
    Ref<FLBookFlowController> flow;
    void startFlow(const std::vector<std::tuple<std::string, std::string, OBDictionary>>& books) {
        flow = FLBookFlowController::initWithLibraryAssetProvider(library.get());
        for (const auto& [id, file, extra] : books) addBook(id, writeBook(file, "Book " + id), extra);
        showPresenter();
        flow->setDelegate(presenter.get());
    }
    void TearDown() override {
        flow = nullptr;
        PresentingTest::TearDown();
    }
    // The clock runs on while the pushes and pops animate.
    void settle() {
        for (int i = 0; i < 40; ++i) OBTestPump::runFor(0.1);
    }
    FLAssetPresentingViewController* top() { return dynamic_cast<FLAssetPresentingViewController*>(presenter->navigationStack()->topViewController()); }
    std::vector<std::string> openBooks() {
        std::vector<std::string> ids;
        for (const Ref<UXViewController>& c : presenter->navigationStack()->viewControllers())
            if (auto* p = dynamic_cast<FLAssetPresentingViewController*>(c.get())) ids.push_back(p->assetPresenterAssetID());
        return ids;
    }
    bool isOpen(const std::string& id) {
        const std::vector<std::string> ids = openBooks();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // A pop while a push still animates is refused, so ask again until the stack is down to its root.
    void closeAll() {
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            presenter->navigationStack()->popToRootViewControllerAnimated(false);
            OBTestPump::runFor(0.05);
            return openBooks().empty();
        }));
        settle();
    }
};

class FLBookFlowControllerStoreItemsTest : public FlowTest {
protected:
    Ref<TFlowAppDelegate> appDelegate = TFlowAppDelegate::make();
    std::unique_ptr<VSTestStoreBag> store;

    void SetUp() override {
        PresentingTest::SetUp();
        writeScenario();
        store = std::make_unique<VSTestStoreBag>(
            std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
            OBDictionary{{"storeplatform-lookup-url-unpersonalized", OBValue("/store/storeplatform-lookup-url-unpersonalized")},
                         {"storefront", OBValue("143441-1,29")},
                         {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}},
            std::vector<std::string>{"--scenario", scenarioPath()}, std::vector<int64_t>{kLoadManifestMessage});
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
        store->daemon()->respond(kLoadManifestMessage, {{"1", OBValue(OBDictionary{{"validDownloads", OBValue(OBArray{OBValue(int64_t(7))})}})}});
        ASSERT_TRUE(sharedApplication());
        sharedApplication()->setDelegate(appDelegate.get());

        startFlow({{"2001", "local.epub", {}}, {"2002", "cloud.epub", {{"state", int16_t(FLAssetStateCloud)}}}});
    }
    void TearDown() override {
        if (UXApplication* app = UXApplication::sharedApplication()) app->setDelegate(nullptr);
        FlowTest::TearDown();
        store.reset();
    }

    std::string scenarioPath() { return db.root.path() + "/store-items.json"; }
    void writeScenario() {
        auto item = [](int id, const char* title, const char* sample) {
            OBDictionary i{{"itemId", OBValue(int64_t(id))}, {"title", OBValue(title)}, {"artist", OBValue("A. Keeper")}};
            if (sample) i.set("metadata", OBValue(OBDictionary{{"sampleDownloadURL", OBValue(sample)}}));
            return OBValue(std::move(i));
        };
        OBArray items{item(2001, "On the Device", nullptr), item(2002, "In the Cloud", nullptr),
                      item(2003, "Only in the Store", "https://127.0.0.1/samples/2003.plist"),
                      item(2004, "A Sample in the Clear", "http://127.0.0.1/samples/2004.plist"),
                      item(2005, "A Sample from Elsewhere", "https://samples.example.net/2005.plist"),
                      item(2006, "No Sample", nullptr)};
        auto data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(OBDictionary{{"items", OBValue(std::move(items))}}), 0, nullptr);
        ASSERT_TRUE(data);
        std::ofstream(scenarioPath()) << data->toString();
    }

    // The identifiers the store's lookup was asked, in order.
    std::vector<std::string> lookedUp() {
        const std::string& base = store->base();
        auto r = httplib::Client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1))).Get("/_fixture/requests");
        std::vector<std::string> ids;
        if (!r) return ids;
        OBValue all = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr);
        for (const OBValue& request : all.array())
            if (request["path"].stringValue() == "/store/storeplatform-lookup-url-unpersonalized") ids.push_back(request["parameters"]["id"].stringValue());
        return ids;
    }
    std::vector<std::string> manifestsAsked() {
        std::vector<std::string> urls;
        for (const OBValue& request : store->daemon()->requests(kLoadManifestMessage)) urls.push_back(request["1"]["URLRequest"].stringValue());
        return urls;
    }
    // Asks for the item and waits until the store was asked for it and what followed has run.
    // An item looked up before is answered from the cache.
    void showStoreItem(const std::string& id) {
        const std::vector<std::string> before = lookedUp();
        const bool known = std::find(before.begin(), before.end(), id) != before.end();
        obSendBoxed(flow.get(), obSel("showAssetWithTransaction:storeID:options:"), {OBValue(Ref<OBObject>(newTransaction())), OBValue(id), OBValue()});
        if (!known) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return lookedUp().size() > before.size(); })) << id;
        }
        settle();
    }
};

}  // namespace

// A store identifier from a page or a script is a decimal number of at most 20 digits that is not 0;
// anything else asks the store nothing and opens nothing.
TEST_F(FLBookFlowControllerStoreItemsTest, OnlyStoreIdentifiersAreLookedUp) {
    const OBValue refused[] = {OBValue(), OBValue(""), OBValue("0"), OBValue("000"), OBValue(int64_t(0)), OBValue(int64_t(-3)),
                               OBValue("-3"), OBValue("20a1"), OBValue(" 2001"), OBValue("2001/../1"), OBValue("123456789012345678901"),
                               OBValue("99999999999999999999"), OBValue(2001.5), OBValue(true)};
    for (const OBValue& id : refused) flow->showAssetWithTransaction_storeID_options(newTransaction(), id, {});
    // An integer and a form with leading zeros stand for the plain number.
    flow->showAssetWithTransaction_storeID_options(newTransaction(), OBValue(int64_t(2006)), {});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !lookedUp().empty(); }));
    obSendBoxed(flow.get(), obSel("showAssetWithTransaction:storeID:options:"), {OBValue(), OBValue("0002001"), OBValue()});
    // The store's answer comes back on its own time: wait for the book, then let the rest settle.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(0.05);
        return isOpen("2001");
    }));
    settle();
    EXPECT_EQ(lookedUp(), (std::vector<std::string>{"2006", "2001"}));
    EXPECT_EQ(openBooks(), std::vector<std::string>{"2001"});
}

// Each kind of store item: on the device it opens over the store; in the cloud its large cover is pushed to
// download it; only on the store its sample downloads (from the store's hosts, over https) and, online, its large
// cover is pushed. (The sample's cover closes again here: no store source adds the downloaded sample to this
// library, and a large cover whose book the library never gets gives up.)
TEST_F(FLBookFlowControllerStoreItemsTest, StoreItemsOpenByWhereTheBookIs) {
    struct Case {
        const char* id;
        bool online;
        int pushes;             // containers pushed
        const char* opened;     // the container on top afterwards, or none
        bool largeCover;        // that container is behind a large cover
        const char* manifest;   // the sample download asked of the store daemon, or none
    } cases[] = {
        {"2001", true, 1, "2001", false, nullptr},
        {"2002", true, 1, "2002", true, nullptr},
        {"2003", true, 1, nullptr, false, "https://127.0.0.1/samples/2003.plist"},
        {"2003", false, 0, nullptr, false, "https://127.0.0.1/samples/2003.plist"},
        {"2004", true, 0, nullptr, false, nullptr},  // a sample in the clear
        {"2005", true, 0, nullptr, false, nullptr},  // a sample from a host the store does not trust
        {"2006", true, 0, nullptr, false, nullptr},  // no sample
    };
    auto pushes = [&] { return std::count(presenter->heard().begin(), presenter->heard().end(), "push"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.online ? " online" : " offline"));
        appDelegate->online = c.online;
        const std::vector<std::string> asked = manifestsAsked();
        const auto pushed = pushes();
        showStoreItem(c.id);
        if (c.manifest) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return manifestsAsked().size() > asked.size(); }));
        }
        // A store item's large cover waits for its artwork from the store.
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            OBTestPump::runFor(0.05);
            return pushes() - pushed >= c.pushes;
        }));
        settle();
        std::vector<std::string> now = manifestsAsked();
        if (c.manifest) {
            ASSERT_EQ(now.size(), asked.size() + 1);
            EXPECT_EQ(now.back(), c.manifest);
            EXPECT_TRUE(store->daemon()->requests(kLoadManifestMessage).back()["1"]["shouldHideUserPrompts"].boolValue());
        } else {
            EXPECT_EQ(now.size(), asked.size()) << "nothing downloaded";
        }
        EXPECT_EQ(pushes() - pushed, c.pushes);
        if (!c.opened) {
            EXPECT_TRUE(OBTestPump::runUntil([&] {
                OBTestPump::runFor(0.05);
                return openBooks().empty();
            }));
            continue;
        }
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->assetPresenterAssetID(), c.opened);
        EXPECT_EQ(top()->placeholderViewController() != nullptr, c.largeCover);
        if (!c.largeCover) {
            EXPECT_TRUE(top()->openOptions()[FLBookPresentingCanPresentOverStore].boolValue()) << "no overlay dismissed first";
        }
        closeAll();
    }
}

// A store page's item comes with its own "showAsset" transaction and the page's cover source.
TEST_F(FLBookFlowControllerStoreItemsTest, AStorePagesItemOpensInANewShowAssetTransaction) {
    ASSERT_TRUE(obConformsToProtocol(flow.get(), "SPUIItemPresenting"));
    Ref<SPUIItemDescription> item = SPUIItemDescription::initWithLookupDictionary(OBValue(OBDictionary{{"id", OBValue("2001")}}));
    Ref<OBObject> source = UXView::make();
    obSend<void>(flow.get(), obSel("presentItem:host:source:"), item.get(), static_cast<OBObject*>(nullptr), source.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(0.05);
        return isOpen("2001");
    }));
    settle();
    EXPECT_EQ(appDelegate->transactions, 1);
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->assetPresenterAssetID(), "2001");
    EXPECT_EQ(top()->openOptions()[FLBookPresentingCoverAnimationSource].object(), source);

    obSend<void>(flow.get(), obSel("presentItem:host:source:"), static_cast<SPUIItemDescription*>(nullptr), static_cast<OBObject*>(nullptr),
                 static_cast<OBObject*>(nullptr));
    EXPECT_EQ(appDelegate->transactions, 1) << "no item, no transaction";
    Ref<SPUIItemDescription> notStore = SPUIItemDescription::initWithLookupDictionary(OBValue(OBDictionary{{"id", OBValue("../2001")}}));
    flow->presentItem_host_source(notStore.get(), nullptr, nullptr);
    EXPECT_EQ(appDelegate->transactions, 1) << "no store identifier, no transaction";
}

namespace {

class FLBookFlowControllerReopenTest : public FlowTest {
protected:
    Ref<FLAppLaunchCoordinator> launch = FLAppLaunchCoordinator::make();
    void SetUp() override {
        PresentingTest::SetUp();
        startFlow({{"R-local", "local.epub", {}},
                   {"R-cloud", "cloud.epub", {{"state", int16_t(FLAssetStateCloud)}}},
                   {"R-explicit", "explicit.epub", {{"isExplicit", true}}},
                   {"R-pdf", "pdf.epub", {{"contentType", int16_t(FLAssetContentTypePDF)}}}});
        flow->setLaunchCoordinator(launch.get());
    }
    void TearDown() override {
        PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolNoData);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLPDFUseModernVC");
        FlowTest::TearDown();
    }
    void remember(const std::string& id, bool confirmed = true) {
        OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
        defaults->setObject(OBValue(id), FLMainViewControllerLastBookKey);
        defaults->setBool(confirmed, FLMainViewControllerSuccessfullyOpenedBookKey);
    }
};

}  // namespace

// Nothing stored is trusted: a book opens again at launch only when it is still in the library, on the device,
// and allowed now.
TEST_F(FLBookFlowControllerReopenTest, TheLastBookReopensOnlyWhenItMayStill) {
    struct Case {
        const char* id;
        bool confirmed;
        bool explicitAllowed;
        bool modernPDF;
        bool reopens;
    } cases[] = {
        {"R-local", false, true, false, false},    // the last open never confirmed itself
        {"", true, true, false, false},
        {"R-missing", true, true, false, false},   // no longer in the library
        {"R-cloud", true, true, false, false},     // no longer on the device
        {"R-explicit", true, false, false, false}, // explicit books are not allowed now
        {"R-explicit", true, true, false, true},
        {"R-pdf", true, true, true, false},        // PDFs open in the other reader
        {"R-pdf", true, true, false, true},
        {"R-local", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        remember(c.id, c.confirmed);
        PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, c.explicitAllowed ? PSManagedBoolNoData : PSManagedBoolExplicitNo);
        OBUserDefaults::standardUserDefaults()->setBool(c.modernPDF, "FLPDFUseModernVC");
        Ref<BCTransaction> transaction = newTransaction();
        bool completed = false;
        transaction->whenCompleted([&] { completed = true; });
        flow->requestOpenLastKnownBookWithTransaction(transaction);
        transaction = nullptr;
        settle();
        if (!c.reopens) {
            EXPECT_TRUE(completed) << "the launch's transaction ends";
            EXPECT_FALSE(top());
            continue;
        }
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->assetPresenterAssetID(), c.id);
        closeAll();
    }
}

// The book shows first as its large cover and opens only once the launch is complete.
TEST_F(FLBookFlowControllerReopenTest, TheReopenedBookWaitsBehindItsCoverUntilTheLaunchEnds) {
    remember("R-local");
    flow->requestOpenLastKnownBookWithTransaction(newTransaction());
    settle();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->assetPresenterAssetID(), "R-local");
    EXPECT_TRUE(top()->placeholderViewController()) << "behind its large cover";
    for (int i = 0; i < 5; ++i) settle();
    EXPECT_NE(top()->assetState(), FLAssetPresentingViewController::Open) << "held while the launch goes on";
    launch->signalConditionSatisfied(FLAppLaunchConditionLaunched);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(0.1);
        return top() && top()->assetState() == FLAssetPresentingViewController::Open;
    }));
}

namespace {

class FLBookFlowControllerClosingTest : public FlowTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        startFlow({{"A", "a.epub", {}}});
    }
    void openA() {
        int answered = 0;
        flow->showAssetWithTransaction_assetID_location_options_completion(newTransaction(), "A", nullptr, {},
                                                                            [&](bool, Ref<OBError>, Ref<OBObject>) { ++answered; });
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            OBTestPump::runFor(0.05);
            return answered > 0;
        }));
        settle();
        ASSERT_TRUE(isOpen("A"));
    }
    void postOwnership(OBDictionary change) {
        change.set(std::string(FLLibraryOwnershipAssetIDKey), OBValue("A"));
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            FLLibraryOwnershipDidChangeNotification, library.get(), {{std::string(FLLibraryOwnershipAssetsKey), OBValue(OBArray{OBValue(change)})}});
        settle();
    }
};

}  // namespace

TEST_F(FLBookFlowControllerClosingTest, ACloseByIdentifierPopsThatBookOrCompletesAtOnce) {
    int completed = 0;
    flow->closeAssetWithAssetID_animated_completion("not-open", true, [&] { ++completed; });
    EXPECT_EQ(completed, 1) << "at once";
    openA();
    obSendBoxed(flow.get(), obSel("closeAssetWithAssetID:animated:completion:"),
                {OBValue("A"), OBValue(false), OBValue(OBBlock::make(std::function<void()>([&] { ++completed; })))});
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(0.05);
        return completed == 2;
    }));
    EXPECT_FALSE(isOpen("A"));
}

// A book the user had closes when it leaves them; a sample moved into its stash stays open.
TEST_F(FLBookFlowControllerClosingTest, OwnershipChangesCloseBooksTheUserNoLongerHas) {
    const std::string stashed = "com.orivane.Folians.plist.sample.stashed";
    struct Case {
        OBDictionary change;
        bool closes;
    } cases[] = {
        {{{std::string(FLLibraryOwnershipOldStateKey), int64_t(1)}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(2)},
          {std::string(FLLibraryOwnershipOldDatasourceKey), OBValue(stashed)}},
         false},
        {{{std::string(FLLibraryOwnershipOldStateKey), int64_t(3)}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(0)}}, false},
        {{{std::string(FLLibraryOwnershipNewStateKey), int64_t(0)}}, false},  // no old state: new to the library
        {{{std::string(FLLibraryOwnershipOldStateKey), int64_t(1)}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(2)},
          {std::string(FLLibraryOwnershipOldDatasourceKey), OBValue("com.orivane.folians.plist.untethered")}},
         true},
        {{{std::string(FLLibraryOwnershipOldStateKey), int64_t(1)}, {std::string(FLLibraryOwnershipNewStateKey), int64_t(0)},
          {std::string(FLLibraryOwnershipOldDatasourceKey), OBValue(stashed)}},
         true},
    };
    openA();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        postOwnership(c.change);
        EXPECT_EQ(isOpen("A"), !c.closes);
        if (!isOpen("A")) openA();
    }
}
