// A sample's buy button against the loopback store program: which requests get one, its width, one profile
// fetch however often it is asked for, the price disabled for a managed account, the download ring, and the
// buy confirmation with its metrics.
#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "app/mediacore/views/VXButtonAndRadialProgress.h"
#include "app/mediacore/views/VXRadialProgressButton.h"
#include "app/store/FLBookPurchaseAction.h"
#include "app/store/FLBuyConfirmationViewController.h"
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/shopface/SPUIMetricsServices.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingProductProfile.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"

#include <httplib.h>

#include <fstream>

namespace {

// Used both as the address in the store's bag and as the filter on its request log, so the two
// cannot drift apart.
constexpr const char* kLookupPath = "/store/storeplatform-lookup-url";

class FLAssetPresentingViewControllerBuyButtonTest : public presentingtest::PresentingTest {
protected:
    // Null until startStore is called. Tests whose requests are refused before a lookup do without
    // it.
    std::unique_ptr<VSTestStoreBag> store;

    // The store sells 3001 to 3004 and 3100 to 3149 at $4.99 and has 3090 without an offer. The publishing service
    // keeps profiles for the process, so each test asks for identifiers of its own (a repeated one, for a new one
    // from the second range each time).
    void startStore() {
        const std::string scenario = db.root.path() + "/scenario.json";
        std::ofstream out(scenario);
        out << R"({"accounts": [{"dsid": 1, "orivaneId": "a@example.com", "password": "p"}], "items": [)";
        // After 3004 the loop jumps to 3100 and runs on to 3149, which makes 4 + 50 = 54 items.
        // Each ends in a comma, since 3090 closes the list.
        for (int id = 3001; id <= 3149; id = id == 3004 ? 3100 : id + 1)
            out << R"({"itemId": )" << id << R"(, "title": "Keeper", "artist": "A. Keeper", "metadata": {"priceFormatted": "$4.99",
                      "buyParams": "productType=C&salableAdamId=)" << id << R"(&pricingParameters=STDQ"}},)";
        // This item has no metadata, hence neither price nor buy parameters. An identifier such as
        // 3999 is missing from the list altogether, which is a different case for the lookup.
        out << R"({"itemId": 3090, "title": "No offer"}]})";
        // Closing writes out the buffered text. The store program started next must find the whole
        // file.
        out.close();
        store = std::make_unique<VSTestStoreBag>(std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                                                 OBDictionary{{"storeplatform-lookup-url", OBValue(kLookupPath)},
                                                              {"metrics-url", OBValue("/app/metrics")},
                                                              {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}},
                                                 std::vector<std::string>{"--scenario", scenario});
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
    }
    // The requests the store has seen on a path.
    OBArray requests(std::string_view path) const {
        // The port is what follows the last colon of the base address: an ending of ":8123" gives
        // 8123.
        const std::string& base = store->base();
        auto r = httplib::Client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1))).Get("/_fixture/requests");
        OBArray found;
        // An unanswered request gives an empty list, so a test that expects a count fails on the
        // count.
        if (!r) return found;
        OBValue all = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr);
        for (const OBValue& request : all.array())
            if (request["path"].stringValue() == path) found.push_back(request);
        return found;
    }
    // The container's buy button once the profile of its store identifier came and the button was priced.
    VXButtonAndRadialProgress* pricedButton(FLAssetPresentingViewController* container, const std::string& storeID) {
        Ref<OBObject> item = container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(nullptr, true, false, storeID);
        EXPECT_TRUE(item);
        // The future is resolved inside a block on the main queue. Draining afterwards lets the
        // work still queued there finish before the button is looked at.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return container->sampleProfileFuture()->isResolved(); }));
        OBTestPump::drain();
        // The pointer is borrowed from the container's bar item, so the caller has to keep the
        // container alive while using it.
        return container->buyButton();
    }
    // Enough for the button tests: a container with an empty placeholder that is neither pushed
    // nor given a looked-up book.
    Ref<FLAssetPresentingViewController> plainContainer(const std::string& id) {
        return FLAssetPresentingViewController::makeWithAssetID_placeholder(id, UXViewController::make().get());
    }
    // The two kinds of sign-in differ just in the managed flag, so a difference in the button can
    // come from nothing else. The account is made primary because the pricing asks about the
    // primary account.
    static void signIn(bool managed) {
        Ref<PSAccount> account = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
        account->setPrimary(true);
        account->setManaged(managed);
        ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(account, nullptr));
    }
};

}  // namespace

// The refused identifiers stand for different slips in a check: a letter inside, 21 digits instead
// of 20, a line break after valid digits, and a path. No store is started, as each request must be
// turned down before a lookup.
TEST_F(FLAssetPresentingViewControllerBuyButtonTest, OnlyASampleOnSaleWithAStoreIdentifierGetsAButton) {
    struct Case {
        const char* name;
        bool sample, preorder;
        std::string storeID;
    } cases[] = {
        {"not a sample", false, false, "3001"},
        {"a pre-order", true, true, "3001"},
        {"no store identifier", true, false, ""},
        {"not a number", true, false, "30a1"},
        {"a number with more than 20 digits", true, false, "123456789012345678901"},
        {"a trailing line break", true, false, "3001\n"},
        {"a path", true, false, "../3001"},
    };
    for (const Case& c : cases) {
        Ref<FLAssetPresentingViewController> container = plainContainer("S1");
        EXPECT_FALSE(container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(nullptr, c.sample, c.preorder, c.storeID)) << c.name;
        // A refusal leaves no trace: neither the item nor the identifier is stored, so a later
        // valid request could still be the first one.
        EXPECT_FALSE(container->buyButtonItem()) << c.name;
        EXPECT_TRUE(container->storeID().empty()) << c.name;
        EXPECT_FALSE(container->assetViewControllerRequestToBuy(nullptr)) << c.name << ": nothing to buy without a store identifier";
    }
}

// A short title is centred in a button at least 54 points wide, with at least 5 points each side.
TEST(FLAssetPresentingViewController, BuyButtonSideInsets) {
    // The widths surround the rounding: 43 lacks 11, half is 5.5 and becomes 6; 45 lacks 9, half
    // is 4.5 and becomes 5. At 54 and 100 nothing is lacking and the minimum inset of 5 applies,
    // while 0 needs 27 on each side.
    struct Case {
        GFFloat fitted, inset;
    } cases[] = {{30, 12}, {100, 5}, {54, 5}, {45, 5}, {43, 6}, {0, 27}};
    for (const Case& c : cases) {
        EXPECT_EQ(FLAssetPresentingViewController::buyButtonSideInsetForFittedWidth(c.fitted), c.inset) << c.fitted;
        // Rounding must not take the button below its minimum: 43 + 2 * 6 = 55 and 30 + 2 * 12 =
        // 54.
        EXPECT_GE(c.fitted + 2 * FLAssetPresentingViewController::buyButtonSideInsetForFittedWidth(c.fitted), 54) << c.fitted;
    }
}

TEST_F(FLAssetPresentingViewControllerBuyButtonTest, TheProfileIsFetchedOnceAndPricesTheButton) {
    startStore();
    // Counts the repeats within one process, so they ask for 3100, 3101 and so on. The remainder
    // by 50 keeps the identifier within the range the store sells.
    static int run = 0;
    const std::string id = std::to_string(3100 + run++ % 50);
    Ref<FLAssetPresentingViewController> container = plainContainer("S1");
    Ref<OBObject> first = container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(nullptr, true, false, id);
    ASSERT_TRUE(first);
    // The comparison is by object: a second request has to return the very same bar item, not an
    // equal one.
    EXPECT_EQ(container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(nullptr, true, false, id), first);
    EXPECT_EQ(container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(nullptr, true, false, "3002"), first)
        << "the first store identifier stays";
    EXPECT_EQ(container->storeID(), id);
    // The reader is given the future itself, even though it is not resolved yet, and can wait for
    // the profile on its own.
    EXPECT_EQ(container->assetViewControllerProductProfile(nullptr).get(), container->sampleProfileFuture());
    VXButtonAndRadialProgress* button = container->buyButton();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->button()->isHidden()) << "nothing shows before the price is known";
    EXPECT_TRUE(button->radialProgress()->isHidden());

    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->sampleProfileFuture()->isResolved(); }));
    OBTestPump::drain();
    // Three requests for the button were made by now, one of them with another identifier, and the
    // store saw a single lookup.
    EXPECT_EQ(requests(kLookupPath).size(), 1u);
    // On a failed lookup the future's value is empty and the cast gives null, so the assertion
    // stops the test before the profile is read.
    auto* profile = dynamic_cast<DXUserPublishingProductProfile*>(container->sampleProfileFuture()->value().objectPointer());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->buyParameters(), "productType=C&salableAdamId=" + id + "&pricingParameters=STDQ");
    EXPECT_EQ(profile->author(), "A. Keeper");
    EXPECT_EQ(button->button()->titleForState(UXControlStateNormal), "$4.99");
    EXPECT_FALSE(button->button()->isHidden());
    EXPECT_TRUE(button->button()->isEnabled());
    EXPECT_EQ(button->tag(), FLAssetPresentingViewController::kBuyButtonTag);

    // The button's width follows its title: the fitted width and an inset on each side.
    const GFEdgeInsets insets = button->contentEdgeInsets();
    EXPECT_EQ(insets.left, insets.right);
    EXPECT_GE(insets.left, 5);
    EXPECT_EQ(button->frame().size.height, 26);
    EXPECT_GE(button->frame().size.width, 54);
    // The holder has to follow the button's size after the price was set, not just when it was
    // made.
    EXPECT_EQ(button->superview()->frame().size, button->frame().size);
    auto* item = dynamic_cast<UXBarButtonItem*>(first.get());
    EXPECT_EQ(item->customView(), button->superview());
    EXPECT_EQ(container->assetViewController_buyButtonFromBarButtonItem(nullptr, item).get(), button);
    // A flexible space has no custom view to search, so the answer is null.
    EXPECT_FALSE(container->assetViewController_buyButtonFromBarButtonItem(nullptr, UXBarButtonItem::flexibleSpace().get()));

    // Tapping it asks to buy.
    const std::vector<std::string> actions =
        button->button()->actionsForTarget_forControlEvent(container.get(), UXControlEventTouchUpInside);
    EXPECT_EQ(actions, std::vector<std::string>{"requestToBuy:"});
    EXPECT_EQ(requests(kLookupPath).size(), 1u) << "asking again fetched nothing more";
}

// Both products end in the container's own error and not in the store's, which shows that the
// lookup itself was answered and just brought no buy parameters.
TEST_F(FLAssetPresentingViewControllerBuyButtonTest, WithoutBuyParametersTheButtonStaysHidden) {
    startStore();
    struct Case {
        const char* name;
        std::string storeID;
    } cases[] = {{"a product without an offer", "3090"}, {"a product the store does not know", "3999"}};
    for (const Case& c : cases) {
        Ref<FLAssetPresentingViewController> container = plainContainer("S1");
        VXButtonAndRadialProgress* button = pricedButton(container.get(), c.storeID);
        ASSERT_TRUE(button) << c.name;
        Ref<OBError> error = container->sampleProfileFuture()->error();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), "FLAssetPresentingViewControllerErrorDomain") << c.name;
        EXPECT_EQ(error->code(), 1001) << c.name;
        EXPECT_EQ(error->userInfo()["storeID"].stringValue(), c.storeID) << c.name;
        // The value is empty whenever the error is set, so a reader can rely on either one.
        EXPECT_FALSE(container->sampleProfileFuture()->value().object()) << c.name;
        EXPECT_TRUE(button->button()->isHidden()) << c.name;
        EXPECT_TRUE(button->radialProgress()->isHidden()) << c.name;
    }
}

TEST_F(FLAssetPresentingViewControllerBuyButtonTest, AManagedAccountSeesThePriceDisabled) {
    startStore();
    const bool managed[] = {true, false};
    for (bool m : managed) {
        // The account is saved before the button is asked for, because the pricing reads the
        // managed state when it chooses the mode. A new container for each round gets a pricing of
        // its own.
        signIn(m);
        Ref<FLAssetPresentingViewController> container = plainContainer("S1");
        VXButtonAndRadialProgress* button = pricedButton(container.get(), "3002");
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->button()->isHidden()) << m;
        // The price is visible in both rounds. Managed gives a disabled button, unmanaged an
        // enabled one.
        EXPECT_EQ(button->button()->isEnabled(), !m) << m;
        EXPECT_EQ(button->button()->titleForState(UXControlStateNormal), "$4.99") << m;
    }
}

TEST_F(FLAssetPresentingViewControllerBuyButtonTest, TheBoughtBooksDownloadShowsAsARing) {
    startStore();
    Ref<FLAssetPresentingViewController> container = plainContainer("S1");
    VXButtonAndRadialProgress* button = pricedButton(container.get(), "3003");
    ASSERT_TRUE(button);
    // The container handles the notification in a block on the main queue, so the queue is drained
    // here. Otherwise the checks after a post would look too early.
    auto post = [](OBDictionary info) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(FLLibraryDownloadStatusNotification, nullptr, std::move(info));
        OBTestPump::drain();
    };
    // The container's handler reads just the asset identifier and the progress; the other values
    // are the same for each status made here.
    auto status = [](const std::string& id, double progress) {
        return OBValue(Ref<OBObject>(FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(id, 4, progress, 0, 0, 100)));
    };
    // Anything but a list of statuses, or one of another book's, changes nothing.
    post({});
    post({{std::string(FLLibraryDownloadStatusKey), OBValue("S1")}});
    post({{std::string(FLLibraryDownloadStatusKey), OBValue(OBArray{})}});
    post({{std::string(FLLibraryDownloadStatusKey), OBValue(OBArray{status("S2", 0.9)})}});
    // The button still shows its price after the four posts: no list, a string in place of a list,
    // an empty list, and a list with another book's status.
    EXPECT_FALSE(button->button()->isHidden());
    EXPECT_TRUE(button->radialProgress()->isHidden());
    EXPECT_FALSE(button->disableInteraction());

    // The other book comes first with 0.9. The ring must pass over it and show 0.4, and the price
    // gives way to the ring.
    post({{std::string(FLLibraryDownloadStatusKey), OBValue(OBArray{status("S2", 0.9), status("S1", 0.4)})}});
    EXPECT_TRUE(button->button()->isHidden());
    EXPECT_FALSE(button->radialProgress()->isHidden());
    EXPECT_TRUE(button->disableInteraction());
    // The progress is narrowed to float on its way to the button, so the comparison is made in
    // float as well.
    EXPECT_FLOAT_EQ(button->progress(), 0.4f);

    // The container's own observed status moves the ring too.
    Ref<FLLibraryDownloadStatus> observed = FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize("S1", 4, 0.7, 0, 0, 100);
    container->setProgressStatus(observed.get());
    EXPECT_FLOAT_EQ(button->progress(), 0.7f);
    // The status is declared after the container and so goes out of scope before it. The container
    // lets go of it here first.
    container->setProgressStatus(nullptr);
}

// Confirming the sheet reports the upsell click with the store identifier and the offer's parameters and
// starts the purchase; cancelling only closes the sheet.
TEST_F(FLAssetPresentingViewControllerBuyButtonTest, TheBuyConfirmationCancelsOrBuys) {
    startStore();
    // The library entry marks the book as a sample and carries the same identifier as the request
    // for the button below.
    addBook("S1", writeBook("sample.epub"), {{"sample", true}, {"storeID", "3004"}});
    showPresenter();
    Ref<VKUIApplicationController> app = VKUIApplicationController::initWithClientContextClass(obClassOf<VKUIClientContext>());
    // The metrics services are shared by the process, so the last line of the test takes this
    // controller out again.
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(app.get());
    int purchases = 0;
    // The returned token is kept so that the observer can be removed at the end. Its block counts
    // into a local variable, which it must not outlive.
    Ref<OBObject> purchased = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLPurchaseCompletedNotification, nullptr, nullptr, [&](OBNotification*) { ++purchases; });

    Ref<FLAssetPresentingViewController> container = lookedUpContainer("S1");
    ASSERT_TRUE(container);
    presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == FLAssetPresentingViewController::Open; }));
    // The request for the button sets the store identifier and starts the fetch. Without an
    // identifier there would be nothing to buy.
    ASSERT_TRUE(container->assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(nullptr, true, false, "3004"));
    // Looked up anew at each call, so it follows the sheet as it comes and goes. It is null when
    // nothing is presented or when something other than the confirmation is.
    auto sheet = [&] { return dynamic_cast<FLBuyConfirmationViewController*>(window->rootViewController()->presentedViewController()); };

    // Cancelling goes first. If it reported a click or started a purchase, the counts checked
    // after the loop would no longer belong to the confirmation alone.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        EXPECT_TRUE(container->requestToBuy(nullptr));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return sheet() != nullptr; }));
        // The sheet is already presented when its transition starts. The tap waits until the
        // transition is over, with a tenth of a second to spare.
        OBTestPump::runFor(FLBuyConfirmationViewController::kTransitionDuration + 0.1);
        FLBuyConfirmationViewController* shown = sheet();
        EXPECT_EQ(shown->asset()->assetID(), "S1");
        // The sheet shows the very profile the button was priced with, so both speak of the same
        // offer.
        EXPECT_EQ(shown->profile(), container->sampleProfileFuture()->value().objectPointer());
        if (confirm) shown->_confirmationButtonTapped(nullptr);
        else shown->_cancelButtonTapped(nullptr);
        OBTestPump::runFor(FLBuyConfirmationViewController::kTransitionDuration + 0.1);
        // The sheet has to be gone before the next round, or that round would take the old one for
        // its own.
        ASSERT_FALSE(sheet());
        EXPECT_EQ(presenter->navigationStack()->topViewController(), container.get()) << "the book stays open";
    }
    // The report and the purchase finish on their own time and in no fixed order, so each is
    // waited for separately.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !requests("/app/metrics").empty(); }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return purchases > 0; }));
    OBArray posts = requests("/app/metrics");
    // The loop opened the sheet twice but the store saw one report. It must carry the identifier
    // and the buy parameters exactly as the store gave them.
    ASSERT_EQ(posts.size(), 1u) << "only the confirmation reports a click";
    EXPECT_EQ(posts[0]["parameters"]["itemId"].stringValue(), "3004");
    EXPECT_EQ(posts[0]["parameters"]["buyParams"].stringValue(), "productType=C&salableAdamId=3004&pricingParameters=STDQ");
    OBNotificationCenter::defaultCenter()->removeObserver(purchased.get());
    SPUIMetricsServices::setupSharedInstanceWithApplicationController(nullptr);
}
