// Structured store pages: the property-list pages of the loopback store program shown as grouped tables and
// reviews, a data source of the app's shaping the rows, and what the parser refuses.
#include "platform/frameworks/storeui/VUStructuredPageViewController.h"

#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/storeui/VUCellConfiguration.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUReviewsListingViewController.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUStoreTesting.h"
#include "platform/frameworks/storeui/VUStructuredPageGroupedTableDataSource.h"
#include "platform/frameworks/storeui/VUViewControllerFactory.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/net/OBReachability.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the app's controller and notes how each page load ended, so that a test can wait
// for a load and then check its result.
class TPagesClient : public VUClientApplicationController {
public:
    static Ref<TPagesClient> make() { return adopt(new TPagesClient()); }
    std::vector<bool> loads;
    // Replaces the inherited handler without calling it, so a finished load has no other effect
    // here than the new entry.
    void impl_pageDidLoad(VUStorePageViewController*, bool success) { loads.push_back(success); }

private:
    TPagesClient() : VUClientApplicationController("Folians") {}
};

// The app's data source: tall link rows for item type 3000, with its own placeholder.
class TTallLinks : public VUStructuredPageGroupedTableDataSource {
public:
    // Only item type 3000 gets the tall class, looked up by its registered name; a null item or
    // another type goes on to the inherited choice.
    OBClass* impl_classForItem(VUStructuredPageItem* item) {
        if (item && item->itemType() == 3000) return obClassNamed("VUTallLinkCellConfiguration");
        return obSendSuper<OBClass*>(this, obClassOf<VUStructuredPageGroupedTableDataSource>(), OB_SEL("cellConfigurationClassForItem:"), item);
    }
    Ref<VUCellConfiguration> impl_configurationFor(int64_t index, VUStructuredPageItem* item) {
        // The inherited method sends cellConfigurationClassForItem: again, which lands in
        // impl_classForItem above, so c is already a tall link configuration for type 3000.
        Ref<VUCellConfiguration> c = obSendSuper<Ref<VUCellConfiguration>>(this, obClassOf<VUStructuredPageGroupedTableDataSource>(),
                                                                          OB_SEL("cellConfigurationForIndex:item:"), index, item);
        // The placeholder is a blank bitmap of 58 by 88 at scale 1, a size the test can recognise
        // in the row's image view.
        if (item && item->itemType() == 3000 && c && c->context())
            c->context()->setPlaceholderImage(UXImage::imageWithGFImage(GFContext::makeBitmap(GFSize{58, 88}, 1, GFBitmapFormat::RGBA, true)->makeImage()).get());
        return c;
    }
    // Public because the factory in registerTestClasses makes the object from outside the class;
    // the base constructor is protected.
    TTallLinks() = default;
};

void registerTestClasses() {
    // SetUp runs for each test, but the initialiser of a static local runs once in the process, so
    // the classes are registered a single time.
    static bool once = [] {
        OBRegistry::shared().def<TPagesClient, VUClientApplicationController>("TPagesClient").dispatched("pageDidLoad:withSuccess:", &TPagesClient::impl_pageDidLoad);
        OBRegistry::shared()
            .def<TTallLinks, VUStructuredPageGroupedTableDataSource>("TTallLinks")
            .factory([] { return Ref<OBObject>(adopt(new TTallLinks())); })
            .dispatched("cellConfigurationClassForItem:", &TTallLinks::impl_classForItem)
            .dispatched("cellConfigurationForIndex:item:", &TTallLinks::impl_configurationFor);
        return true;
    }();
    (void)once;
}

// Runs each test against a local store program, with a client that records page loads.
class VUStructuredPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        // Without the store program no load can succeed, so the test stops here and shows the
        // program's first line of output.
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        // The reachability is set by hand so that loading does not depend on the network of the
        // machine running the tests.
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
        shared = std::make_unique<VUSharedStoreScope>(client.get());
    }
    // The scope was made over the client, so it ends here, while the client and the store still
    // exist.
    void TearDown() override { shared.reset(); }
    // The page of the bag key, loaded.
    Ref<VUStorePageViewController> load(const std::string& bagKey) {
        auto section = VUSection::make(bagKey);
        section->setURLBagKey(bagKey);
        Ref<VUStorePageViewController> page = VUStorePageViewController::initWithSection(section.get());
        page->view()->setFrame({{0, 0}, {320, 480}});
        // The wait is for one entry more than before, whether the load succeeded or failed. The
        // tests that care about the result compare loads themselves.
        const size_t before = client->loads.size();
        page->reloadData();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return client->loads.size() > before; }));
        return page;
    }
    static UXTableViewCell* cellAt(VUStructuredPageViewController* page, int64_t section, int64_t row) {
        // Laying the table out first gives it the chance to make its cells before one is asked
        // for. The arguments swap places below, because the index path takes the row first.
        page->tableView()->layoutIfNeeded();
        return page->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get());
    }

    // Members are built from top to bottom and destroyed in reverse, so the device root is in
    // place before the store and the client are made and outlives both.
    OBTemporaryDeviceRoot root;
    // The dictionary maps the bag keys that load() takes to the paths of the two pages on the
    // store.
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"vyn-page-structured", OBValue("/app/page/structured")}, {"vyn-page-reviews", OBValue("/app/page/reviews")}}};
    Ref<TPagesClient> client = TPagesClient::make();
    std::unique_ptr<VUSharedStoreScope> shared;
};

}  // namespace

TEST_F(VUStructuredPageTest, APropertyListPageShowsAsAGroupedTable) {
    Ref<VUStorePageViewController> page = load("vyn-page-structured");
    ASSERT_EQ(client->loads, (std::vector<bool>{true}));
    auto* structured = dynamic_cast<VUStructuredPageViewController*>(page->activeChildViewController());
    ASSERT_TRUE(structured);
    // The reviews controller is itself a VUStructuredPageViewController, so the cast above would
    // accept it too; this line shows that the list page did not get it.
    EXPECT_FALSE(dynamic_cast<VUReviewsListingViewController*>(structured));
    structured->loadViewIfNeeded();
    EXPECT_EQ(structured->title(), "Staff Picks");
    VUStructuredPage* data = structured->page();
    ASSERT_EQ(data->sections().size(), 1u);
    ASSERT_EQ(data->sections()[0].items.size(), 2u);
    EXPECT_EQ(data->sections()[0].title, "This Week");
    // The dropped address costs the second item only its URL: the item still counts among the two
    // rows.
    ASSERT_TRUE(data->itemAt(0, 0)->URL());
    EXPECT_FALSE(data->itemAt(0, 1)->URL()) << "an address that is no web address is dropped";
    EXPECT_EQ(structured->tableView()->numberOfRowsInSection(0), 2);
    UXTableViewCell* first = cellAt(structured, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textLabel()->text(), "The Reflowable Fixture");
    EXPECT_EQ(first->detailTextLabel()->text(), "A. Author");
    // The table argument may be null because the height comes from the page and the configuration
    // alone.
    EXPECT_EQ(structured->dataSource()->tableView_heightForRowAtIndexPath(nullptr, OBIndexPath::indexPathForRow_inSection(0, 0).get()), 44);
}

TEST_F(VUStructuredPageTest, TheAppsDataSourceMakesTallLinkRowsWithItsPlaceholder) {
    Ref<VUStorePageViewController> page = load("vyn-page-structured");
    auto* shown = dynamic_cast<VUStructuredPageViewController*>(page->activeChildViewController());
    ASSERT_TRUE(shown);
    // A controller of the same page with the app's data source class, set before its view loads.
    Ref<VUStructuredPageViewController> structured = VUStructuredPageViewController::initWithPage(shown->page());
    // A registered class of another kind is refused, and the default stays until the next line
    // sets the app's own.
    EXPECT_FALSE(structured->setDataSourceClass(obClassOf<VUCellConfiguration>())) << "no data source class";
    ASSERT_TRUE(structured->setDataSourceClass(obClassNamed("TTallLinks")));
    // Asking for the view loads it, and that is when the data source is made. The class therefore
    // has to be set above this line.
    structured->view()->setFrame({{0, 0}, {320, 480}});
    ASSERT_TRUE(dynamic_cast<TTallLinks*>(structured->dataSource()));
    auto path = OBIndexPath::indexPathForRow_inSection(0, 0);
    // Height and cell each ask for the configuration anew, so both are checked: the tall height
    // here, the placeholder through the image size below.
    EXPECT_EQ(structured->dataSource()->tableView_heightForRowAtIndexPath(nullptr, path.get()), VUTallLinkCellConfiguration::kRowHeight);
    UXTableViewCell* tall = cellAt(structured.get(), 0, 0);
    ASSERT_TRUE(tall && tall->imageView() && tall->imageView()->image());
    EXPECT_EQ(tall->imageView()->image()->size(), (GFSize{58, 88}));
    // The second row is of another type and keeps the plain height, which shows that the app's
    // class falls back to the inherited choice.
    EXPECT_EQ(structured->dataSource()->tableView_heightForRowAtIndexPath(nullptr, OBIndexPath::indexPathForRow_inSection(1, 0).get()), 44);
}

TEST_F(VUStructuredPageTest, AReviewsPageListsEachReviewWithItsStars) {
    Ref<VUStorePageViewController> page = load("vyn-page-reviews");
    ASSERT_EQ(client->loads, (std::vector<bool>{true}));
    auto* reviews = dynamic_cast<VUReviewsListingViewController*>(page->activeChildViewController());
    ASSERT_TRUE(reviews);
    reviews->loadViewIfNeeded();
    UXTableViewCell* first = cellAt(reviews, 0, 0);
    ASSERT_TRUE(first);
    // A rating of 4 gives four filled stars and one open star, then a space and the review's
    // title. The body goes into the detail label.
    EXPECT_EQ(first->textLabel()->text(), "\u2605\u2605\u2605\u2605\u2606 Kept me up");
    EXPECT_EQ(first->detailTextLabel()->text(), "Read it twice.");
    EXPECT_EQ(reviews->page()->itemAt(0, 1)->rating(), 5) << "a rating past 5 counts as 5";
}

TEST(VUStructuredPage, RefusesWhatIsNoPageAndWhatPassesItsLimits) {
    // Builds n sections of the given number of rows. The sections carry no title and the rows
    // nothing but one, so the accepted case also shows that the other fields may be left out.
    auto sections = [](size_t n, size_t items) {
        OBArray list;
        for (size_t i = 0; i < n; ++i) {
            OBArray rows(items, OBValue(OBDictionary{{"title", OBValue("row")}}));
            list.push_back(OBValue(OBDictionary{{"items", OBValue(rows)}}));
        }
        return OBValue(list);
    };
    struct Case { const char* what; OBValue plist; bool page; };
    // Each refused case breaks one rule. 65 sections without rows pass only the section limit of
    // 64; two sections of 1001 rows make 2002, past the 2000 for the whole page although neither
    // is past it alone; the title is 16385 bytes, one over, on an otherwise good page.
    const Case cases[] = {
        {"a list of sections", OBValue(OBDictionary{{"sections", sections(2, 3)}}), true},
        {"no sections", OBValue(OBDictionary{{"status", OBValue("ok")}}), false},
        {"not a dictionary", OBValue(OBArray{}), false},
        {"too many sections", OBValue(OBDictionary{{"sections", sections(VUStructuredPage::kMaximumSections + 1, 0)}}), false},
        {"too many items", OBValue(OBDictionary{{"sections", sections(2, VUStructuredPage::kMaximumItems / 2 + 1)}}), false},
        {"a title past the limit", OBValue(OBDictionary{{"title", OBValue(std::string(VUStructuredPage::kMaximumTextBytes + 1, 't'))},
                                                        {"sections", sections(1, 1)}}), false},
        {"a row that is no dictionary", OBValue(OBDictionary{{"sections", OBValue(OBArray{OBValue(OBDictionary{{"items", OBValue(OBArray{OBValue(1)})}})})}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(bool(VUStructuredPage::pageWithPropertyList(c.plist)), c.page) << c.what;
    EXPECT_FALSE(VUStructuredPage::pageWithData(OBData::fromString("<html></html>")));
    // An empty list of sections is still a page; only a missing one is refused, as in the cases
    // above.
    EXPECT_TRUE(VUStructuredPage::pageWithData(OBData::fromString(R"({"sections": []})"))) << "JSON serves too";
    EXPECT_FALSE(VUViewControllerFactory::make()->newViewControllerForPage_ofType(OBValue("not a page"), VUPageTypeStructured));
    // A rating below zero counts as none, so all five stars are open.
    EXPECT_EQ(VUReviewsListingViewController::starsForRating(-2), "\u2606\u2606\u2606\u2606\u2606");
}
