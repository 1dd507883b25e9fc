// The purchase manager operation, its buys answered by a loopback store (or, for
// outcomes no store answer gives, scripted): each case is a purchase and
// what the buy answers; the buy's seam, the application-store hand-off record,
// the ringtone file, the installed placeholder and a loopback
// store show what set-up, the buy and tear-down reached, and the purchase block
// shows what the queue hears.
#include "vendord/purchases/PurchaseManagerOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAppPurchaseHistoryDatabase.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/installs/GallimartdHelper.h"
#include "vendord/purchases/DaemonPurchaseResponse.h"
#include "vendord/purchases/PurchaseManagerClient.h"
#include "vendord/purchases/SideStoreTestFixture.h"
#include "vendord/subscriptions/RingtonePurchaseStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Both names must match what the seams and the hand-off record write down, character for
// character. Cases that expect no call would still pass with a misspelt name; it is the cases
// expecting a call that would catch it.
constexpr std::string_view kBuy = "-[PurchaseOperation initWithPurchase:]";
constexpr std::string_view kClaimHandOff = "+[GallimartdHelper divertSoftwareClaimPurchase:]";

// Filled by position in the tables, so the field order matters. A bare {} means a buy that
// succeeds with no error and no output, and a scripted outcome stands in for it.
struct Answer {
    bool result = true;
    int64_t errorCode = 0;
    OBDictionary rawOutput = {};
    bool isMoveToVyn = false;
};

// Rows are filled by position and may stop early, leaving the remaining fields at their defaults.
// A null prepare is skipped before the run.
struct Case {
    const char* name;
    std::function<void(VSPurchase*)> prepare = {};
    Answer answer = {};
    // Seam calls that must (true) or must not (false) be recorded.
    std::vector<std::pair<std::string_view, bool>> calls = {};
    std::string errorDomain = {};  // empty: no error reaches the queue
    // Compared only when errorDomain is set; with an empty domain the test just checks that there
    // is no error.
    int64_t errorCode = 0;
    bool cancelsBatch = false;
    // Follows the raw output, not the result: the failed buy that cancels the batch still expects
    // a queue response, because its answer carried a dictionary.
    bool hasQueueResponse = false;
    bool handsClaimOff = false;  // the application-store hand-off record gets the claim
};

// The fixed buy parameters are the base of the exact strings expected later, such as
// "salableAdamId=7&vid=" followed by a vendor identifier.
Ref<VSPurchase> newPurchase(std::string_view kind) {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=7");
    purchase->setValue_forDownloadProperty(std::string(kind), VSDownloadPropertyKind);
    return purchase;
}

// Runs the operation to its end on the queue; the response its block got (exactly one call).
Ref<PurchaseManagerOperation> runToEnd(VIOperationQueue* queue, VSPurchase* purchase, int64_t bagType, Ref<DaemonPurchaseResponse>* heard) {
    Ref<PurchaseManagerOperation> operation = PurchaseManagerOperation::initWithPurchase(purchase);
    // Everything the operation reads while it runs is set before it joins the queue, since it may
    // start as soon as it is added.
    operation->setURLBagType(bagType);
    operation->setClientIdentifierHeader("Reader");
    // The block belongs to the operation, which is returned and so outlives this function. Shared
    // pointers keep the count and the response alive for it, where references to locals would
    // dangle.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto response = std::make_shared<Ref<DaemonPurchaseResponse>>();
    operation->setPurchaseBlock([calls, response](DaemonPurchaseResponse* r) {
        *response = r;
        // Counted after the response is stored, so whoever reads a count of 1 also finds the
        // response in place.
        ++*calls;
    });
    // On a queue of its own, as the purchase queue runs it: some of its work answers on the main loop.
    queue->addOperation(operation.get());
    // The pump keeps the main loop turning while it waits; blocking here instead would hold up the
    // work that answers there. The count is read straight afterwards, so the block must have been
    // called by the time the operation is finished.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_EQ(calls->load(), 1);
    *heard = *response;
    return operation;
}

// Takes only values a property list can hold: the encoder's error is dropped and its result is
// used at once.
std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

// Serves two routes for a buy's answer: the loopback store for what HTTP can say and the seams for
// scripted outcomes. Each run leaves the operation's own success and error in the fixture, beside
// the response it returns.
class PurchaseManagerOperationTest : public ::testing::Test {
protected:
    // The buy goes to a loopback store whose bag names "buyProduct" on it; it answers the scripted answers in turn.
    void SetUp() override {
        // The tests hand the operation no seams, so the recording ones must be the shared instance
        // before an operation runs.
        PurchasesServiceSeams::setShared(seams);
        // A bag cached by an earlier test would name that test's server, which has stopped. The
        // caches are emptied again in TearDown so that this server's address does not leak into
        // the next test.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        buyStore.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"buyProduct", buyStore.URLString("/buy")}}))));
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
        // Both keys name the same bag, so whichever of the two is read leads to this loopback
        // store.
        for (const char* key : {"URLBagURL", "URLBagURL-1"}) defaults->setObject(OBValue(buyStore.URLString("/bag")), key);
        buyStore.handle("/buy", [this](const OBTestHTTPRequest&) {
            std::lock_guard guard(lock);
            // With nothing queued the store still answers a well-formed success with no items,
            // which is what tests that script nothing rely on. A queued answer is served once and
            // then removed.
            OBDictionary answer = storeAnswers.empty() ? OBDictionary{{"items", OBArray{}}} : storeAnswers.front();
            if (!storeAnswers.empty()) storeAnswers.pop_front();
            return OBTestHTTPResponse::text(plist(OBValue(answer)));
        });
    }
    void TearDown() override {
        // The handler uses the lock and the queued answers, which are declared after the server
        // and therefore destroyed before it. Stopping the server here ends its use of them while
        // they still exist.
        buyStore.stop();
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    Ref<DaemonPurchaseResponse> run(VSPurchase* purchase, int64_t bagType = 0) {
        Ref<DaemonPurchaseResponse> heard;
        Ref<PurchaseManagerOperation> operation = runToEnd(queue.get(), purchase, bagType, &heard);
        // Kept apart from the response because the two can differ: a buy that fails without
        // explanation gives the queue an error with code 100 while the operation's own error stays
        // null.
        succeeded = operation->success();
        operationError = operation->error();
        return heard;
    }
    // What the store answers where it can say it (an answer bought, or a failure type); the outcomes no
    // store answer gives (no answer at all, a move cancelled, a dismissed confirmation) are scripted.
    // True when the store answers it.
    bool script(const Answer& answer) {
        // Stays empty unless one of the three conditions below matches; an empty value sends the
        // answer to the seams instead of the store.
        std::optional<OBDictionary> said;
        // A success with empty output does not match, so a default Answer is scripted and no
        // request reaches "/buy".
        if (answer.result && !answer.errorCode && !answer.isMoveToVyn && !answer.rawOutput.empty()) said = answer.rawOutput;
        // This answer is fixed and ignores rawOutput. The failed tone case passes kBoughtAnswer
        // along with 3800, yet the store sends only the failure type and the message.
        if (!answer.result && answer.errorCode == 3800) said = OBDictionary{{"failureType", "3800"}, {"customerMessage", "Not bought."}};
        if (!answer.result && !answer.errorCode && !answer.rawOutput.empty()) {
            // A failure with a silent dialog: the buy fails and leaves the error to its caller.
            said = answer.rawOutput;
            // Added to the case's own keys rather than replacing them, so "cancel-purchase-batch"
            // still arrives together with the failure.
            said->set("failureType", "2040");
            said->set("dialog", OBDictionary{{"title", "Quiet"}, {"kind", 1}});
        }
        if (said) {
            std::lock_guard guard(lock);
            // Drops an answer an earlier run never fetched, which would otherwise be served first
            // and shift each later answer by one.
            storeAnswers.clear();
            storeAnswers.push_back(std::move(*said));
            return true;
        }
        PurchaseOperationOutcome outcome;
        outcome.result = answer.result;
        // The error and the output are set only when the case gives them. Leaving them absent
        // matters: the case that expects code 100 needs a failure that has no error of its own.
        if (answer.errorCode) outcome.error = VSError(answer.errorCode);
        if (!answer.rawOutput.empty()) outcome.rawOutput = OBValue(answer.rawOutput);
        outcome.isMoveToVyn = answer.isMoveToVyn;
        seams->scriptPurchaseOperationOutcome(std::move(outcome));
        // Tells the caller to expect no new request at "/buy", although the buy itself is still
        // recorded by the seams.
        return false;
    }

    // Declared first, so the temporary device root exists before the other members are built and
    // is removed after they are gone.
    OBTemporaryDeviceRoot root;
    Ref<PurchasesServiceSeams> seams = PurchasesServiceSeams::make();
    Ref<VIOperationQueue> queue = VIOperationQueue::make("purchases");
    OBTestHTTPServer buyStore;
    std::mutex lock;
    std::deque<OBDictionary> storeAnswers;
    bool succeeded = false;
    Ref<OBError> operationError;
};

// One item makes one download, which the tone test counts. The item identifier matches the
// "salableAdamId=7" of newPurchase.
const OBDictionary kBoughtAnswer{{"items", OBArray{OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), 7},
                                                                  {std::string(VSDownloadMetadataKeyTransactionIdentifier), "70"},
                                                                  {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)}}}}};

}  // namespace

// Each row goes through the same steps: clear the records, prepare the purchase, arrange an answer
// if the buy will be reached, run, then compare the recorded calls, the response and the
// operation's own result.
TEST_F(PurchaseManagerOperationTest, SetUpAndTearDownFollowEachOutcome) {
    const Case cases[] = {
        {"bought with an answer", nullptr, {true, 0, kBoughtAnswer}, {{kBuy, true}}, "", 0, false, true},
        {"a failed buy without an answer reports 100", nullptr, {false}, {{kBuy, true}}, "VSErrorDomain", 100, false, false},
        {"the answer cancels the batch", nullptr, {false, 0, {{"cancel-purchase-batch", true}}}, {{kBuy, true}}, "VSErrorDomain", 100, true,
         true},
        {"a text 'cancel-purchase-batch' does not", nullptr, {true, 0, {{"cancel-purchase-batch", "yes"}}}, {{kBuy, true}}, "", 0, false, true},
        {"a move cancelled by the user cancels the batch", nullptr, {false, 16, {}, true}, {{kBuy, true}}, "VSErrorDomain", 16, true, false},
        {"code 16 of an ordinary buy does not", nullptr, {false, 16}, {{kBuy, true}}, "VSErrorDomain", 16, false, false},
        {"a device with the capabilities asked for buys",
         [](VSPurchase* p) { p->setValue_forBuyAttribute(OBValue(OBDictionary{{"wifi", true}, {"gyroscope", false}}), "requiredDeviceCapabilities"); },
         {}, {{kBuy, true}}},
        {"a device lacking one never reaches the buy",
         [](VSPurchase* p) {
             // The list form asks for each name it holds. The device has wifi but no gyroscope:
             // the row above passes with gyroscope marked false, while this one fails because
             // gyroscope is required.
             p->setValue_forBuyAttribute(OBValue(OBArray{OBValue("wifi"), OBValue("gyroscope")}), "requiredDeviceCapabilities");
             // Without this the incompatibility would put up an alert that nobody answers here;
             // the alert has a test of its own further down.
             p->setValue_forDownloadProperty(true, VSDownloadPropertyShouldSuppressErrorDialogs);
         },
         {}, {{kBuy, false}}, std::string(VIErrorDomain), VIErrorDeviceIncompatibleApp},
        {"a free software claim goes to the application-store daemon",
         [](VSPurchase* p) {
             p->setValue_forBuyAttribute(OBValue(OBArray{OBValue(int64_t(7))}), "gratisIdentifiers");
             // This flag is what sends the claim to the hand-off record. With "gratisIdentifiers"
             // alone the operation claims at the store itself, as the store fixture's test shows.
             // After a hand-off the queue hears code 100 and cancels the batch, although nothing
             // was bought.
             p->setValue_forBuyAttribute(true, "isGratisSoftwareClaim");
         },
         {}, {{kBuy, false}}, "VSErrorDomain", 100, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The seams and the hand-off record live through the whole loop, so without clearing, a
        // call from an earlier row would count for this one.
        seams->clearCalls();
        GallimartdHelper::handOffRecord()->clearCalls();
        Ref<VSPurchase> purchase = newPurchase(VSDownloadKindEBook);
        if (c.prepare) c.prepare(purchase.get());
        // The server's request log is not cleared between rows, so the check compares against the
        // count taken before the run.
        size_t asked = buyStore.requestsForPath("/buy").size();
        // A purchase that never reaches the buy gets no answer.
        bool reachesBuy = std::none_of(c.calls.begin(), c.calls.end(), [](const auto& call) { return call.first == kBuy && !call.second; });
        // The short circuit keeps script from being called for a purchase that stops before the
        // buy. Its unused outcome could otherwise be taken by the next row.
        bool answeredByStore = reachesBuy && script(c.answer);
        Ref<DaemonPurchaseResponse> response = run(purchase.get());
        ASSERT_TRUE(response);
        // Only a store answer adds a request. A scripted row leaves the count unchanged even where
        // the seams must have recorded the buy.
        EXPECT_EQ(buyStore.requestsForPath("/buy").size(), asked + (answeredByStore ? 1 : 0)) << "the store answered the buy";
        EXPECT_EQ(response->purchase(), purchase.get());
        for (const auto& [call, expected] : c.calls) EXPECT_EQ(!seams->callsNamed(call).empty(), expected) << call;
        auto handOffs = GallimartdHelper::handOffRecord()->callsNamed(kClaimHandOff);
        // Stops the test on a wrong count, because the first entry is read next.
        ASSERT_EQ(handOffs.size(), c.handsClaimOff ? 1u : 0u);
        if (c.handsClaimOff) {
            EXPECT_EQ(handOffs[0].arguments[0].longLongValue(), purchase->uniqueIdentifier());
        }
        if (c.errorDomain.empty()) {
            EXPECT_FALSE(response->error());
        } else {
            ASSERT_TRUE(response->error());
            EXPECT_EQ(response->error()->domain(), c.errorDomain);
            EXPECT_EQ(response->error()->code(), c.errorCode);
        }
        EXPECT_EQ(response->cancelsPurchaseBatch(), c.cancelsBatch);
        if (c.cancelsBatch) {
            // The error can be read without a check of its own, since each row that cancels the
            // batch also names an error domain and so passed the assertion above.
            EXPECT_TRUE(response->error()->userInfo()[VSPurchaseErrorKeyShouldCancelPurchaseBatch].boolValue());
        }
        EXPECT_EQ(response->decodedResponse() != nullptr, c.hasQueueResponse);
        // The operation's own outcome has no filler error for a failure the buy left unexplained.
        EXPECT_EQ(succeeded, c.answer.result && c.errorDomain.empty());
        // Of these rows only the failed buy without an answer gets in here. The queue heard code
        // 100 for it, but the operation itself reports a failure with no error.
        if (!c.answer.result && !c.answer.errorCode && !c.cancelsBatch && c.errorDomain == "VSErrorDomain") {
            EXPECT_FALSE(operationError);
        }
    }
}

// Two buys show where the bag key comes from: a preorder identifier selects "p2-order-pre-order",
// and request properties that carry a key of their own supply it directly.
TEST_F(PurchaseManagerOperationTest, TheBuyIsSetUpFromTheOperationAndThePurchase) {
    Ref<VSPurchase> preorder = newPurchase(VSDownloadKindEBook);
    preorder->setValue_forDownloadProperty(int64_t(55), VSDownloadPropertyStorePreorderIdentifier);
    run(preorder.get(), 1);
    // The tests read the recorded arguments by position: 0 is the purchase as a dictionary, 1 the
    // bag type, 2 the client identifier header, 3 the owner's account and 4 the bag key.
    auto bought = seams->callsNamed(kBuy);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].arguments[1].longLongValue(), 1) << "bag type";
    EXPECT_EQ(bought[0].arguments[2].string(), "Reader");
    EXPECT_EQ(bought[0].arguments[4].string(), "p2-order-pre-order");

    // Cleared so that index 0 below is the second purchase's buy and not the preorder's.
    seams->clearCalls();
    Ref<VSPurchase> keyed = newPurchase(VSDownloadKindEBook);
    Ref<VSURLRequestProperties> request = VSURLRequestProperties::make();
    request->setURLBagKey("buyProduct");
    keyed->setValue_forBuyAttribute(request->copyWyreEncoding(), "requestProperties");
    run(keyed.get());
    EXPECT_EQ(seams->callsNamed(kBuy)[0].arguments[4].string(), "buyProduct");
}

// Set-up has to register the placeholder before the buy leaves, because the vendor identifier
// added to the buy parameters comes from it.
TEST_F(PurchaseManagerOperationTest, AnApplicationWithoutAnInstalledCopyGetsAPlaceholderAndGoesOutWithItsVendorID) {
    Ref<VSPurchase> app = newPurchase(VSDownloadKindSoftwareApplication);
    app->setValue_forDownloadProperty("com.example.game", VSDownloadPropertyBundleIdentifier);
    app->setValue_forBuyAttribute(int64_t(31), "placeholderDownloadIdentifier");
    run(app.get());
    Ref<PSApplicationProxy> placeholder = PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.game", true);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isPlaceholder());
    // The test does not choose this identifier, so it is read back from the placeholder after the
    // run and compared with what the buy carried.
    std::string vendor = placeholder->deviceIdentifierForVendor();
    ASSERT_FALSE(vendor.empty());
    EXPECT_EQ(seams->callsNamed(kBuy)[0].arguments[0]["buyParameters"].string(), "salableAdamId=7&vid=" + vendor);

    // Without a bundle identifier there is no placeholder to ask.
    seams->clearCalls();
    // Same kind of purchase but with no bundle identifier: the parameters go out unchanged,
    // without an empty "vid".
    Ref<VSPurchase> unnamed = newPurchase(VSDownloadKindSoftwareApplication);
    run(unnamed.get());
    EXPECT_EQ(seams->callsNamed(kBuy)[0].arguments[0]["buyParameters"].string(), "salableAdamId=7");
}

TEST_F(PurchaseManagerOperationTest, TonePurchasesAreAddedThenMarkedBoughtOrRemovedWithTheOutcome) {
    // Looks the tone up by its purchase identifier and gives a null value when there is no entry,
    // which is what the failed round expects.
    auto stored = [](const VSPurchase* tone) {
        for (const auto& entry : RingtonePurchaseStore::make()->ringtonePurchases())
            if (entry["purchaseID"].longLongValue() == tone->uniqueIdentifier()) return entry;
        return OBValue();
    };
    for (bool bought : {true, false}) {
        SCOPED_TRACE(bought ? "bought" : "failed");
        Ref<VSPurchase> tone = VSTonePurchase::initWithBuyParameters("salableAdamId=9");
        // For the bought round the store sends kBoughtAnswer as it stands; for the failed round it
        // sends the 3800 failure, which has no items.
        script({bought, bought ? 0 : 3800, kBoughtAnswer});
        run(tone.get());
        OBValue entry = stored(tone.get());
        if (bought) {
            ASSERT_TRUE(entry.isDictionary());
            EXPECT_TRUE(entry["bought"].boolValue());
            EXPECT_EQ(entry["downloads"].array().size(), 1u);
        } else {
            EXPECT_TRUE(entry.isNull()) << "a failed tone leaves the bookkeeping";
        }
    }
}

// The failed buy runs first, so the empty request log after it proves that failure enables
// nothing; the second run must then account for the single request.
TEST_F(PurchaseManagerOperationTest, ABoughtMusicServiceEnablesTheSubscriptionAndAFailedOneDoesNot) {
    OBTestHTTPServer store;
    store.handle("/enable", OBTestHTTPResponse::text(OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                                                         OBValue(OBDictionary{{"status", 0}}), OBPropertyListXMLFormat_v1_0, 0, nullptr)
                                                         ->toString()));
    // The scripted daemon supplies the bag that names the "/enable" address, a separate server
    // from the one that answers the buys.
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25, 49});
    ASSERT_TRUE(daemon);
    daemon->answer(25, {{"0", OBDictionary{{"enableSubscription", store.URLString("/enable")}}}});
    // A bag loaded earlier would lack the "enableSubscription" address, so it is dropped before
    // the operation asks for one.
    VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
    // The request reads the accounts from the daemon's own store, not over a connection.
    VSAccountStore::setDefaultStore(DaemonAccountStore::defaultStore().get());
    auto musicPurchase = [] {
        Ref<VSPurchase> purchase = newPurchase(VSDownloadKindEBook);
        // The value is 0 and the bought purchase still enables the subscription, so what counts is
        // that the attribute is present, not that it is nonzero.
        purchase->setValue_forBuyAttribute(int64_t(0), "enabledServiceType");
        Ref<VSURLRequestProperties> request = VSURLRequestProperties::make();
        request->setUserAgent("Folians/1");
        purchase->setValue_forBuyAttribute(request->copyWyreEncoding(), "requestProperties");
        return purchase;
    };
    script({false, 3800});
    run(musicPurchase().get());
    EXPECT_TRUE(store.requestsForPath("/enable").empty());
    // Nothing is scripted for this run; the store's default answer, a success with no items,
    // counts as bought.
    run(musicPurchase().get());
    auto enabled = store.requestsForPath("/enable");
    ASSERT_EQ(enabled.size(), 1u);
    EXPECT_EQ(enabled[0].method, "POST");
    EXPECT_EQ(enabled[0].header("User-Agent"), "Folians/1");
    // The default store is shared by the whole process, so it is put back for the tests that
    // follow.
    VSAccountStore::setDefaultStore(nullptr);
    daemon->stop();
}

TEST_F(PurchaseManagerOperationTest, TheAnswerUpdatesTheBuyersAccountAndTheTimesAreSince1970) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(4242);
    // Starts as true so that the clearing by the answer can be seen.
    account->setNewCustomer(true);
    DaemonAccountStore::defaultStore()->addAccount(account);
    Ref<VSPurchase> purchase = newPurchase(VSDownloadKindEBook);
    PurchaseOperationOutcome outcome;
    outcome.result = true;
    outcome.authenticatedAccountDSID = 4242;
    outcome.rawOutput = OBValue(OBDictionary{{"passwordSettings", OBDictionary{{"free", "never"}, {"paid", "always"}}}});
    outcome.requestPerformanceMetrics = PurchaseOperationOutcome::Metrics{100.0, 0.5, 2.0};
    // Scripted directly, because the script helper has no way to give an authenticated account or
    // timings.
    seams->scriptPurchaseOperationOutcome(outcome);
    Ref<DaemonPurchaseResponse> response = run(purchase.get());
    Ref<VSAccount> stored = DaemonAccountStore::defaultStore()->accountWithUniqueIdentifier(4242);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isNewCustomer()) << "an answer without \"newCustomer\" clears it";
    EXPECT_NE(stored->freeDownloadsPasswordSetting(), stored->paidPurchasesPasswordSetting());
    ASSERT_TRUE(response->requestStartTime);
    // The first metric counts seconds from 2001, which began 978307200 seconds after 1970:
    // 978307200 + 100 = 978307300. The other two are offsets from that start, giving 978307300.5
    // and 978307302.
    EXPECT_DOUBLE_EQ(*response->requestStartTime, 978307300.0);
    EXPECT_DOUBLE_EQ(*response->responseStartTime, 978307300.5);
    EXPECT_DOUBLE_EQ(*response->responseEndTime, 978307302.0);
    EXPECT_EQ(response->decodedResponse()->userIdentifier().longLongValue(), 4242);
}

TEST_F(PurchaseManagerOperationTest, AnIncompatiblePurchaseShowsTheErrorUnlessItSuppressesDialogs) {
    // Keeps the alert inside this process, where the test can see and answer it. It is a
    // process-wide switch and is turned back off at the end.
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<VSPurchase> purchase = newPurchase(VSDownloadKindSoftwareApplication);
    purchase->setValue_forDownloadProperty("Chess", VSDownloadPropertyTitle);
    purchase->setValue_forBuyAttribute(OBValue(OBDictionary{{"gyroscope", true}}), "requiredDeviceCapabilities");
    Ref<DaemonPurchaseResponse> response = run(purchase.get());
    EXPECT_EQ(response->error()->code(), VIErrorDeviceIncompatibleApp);
    EXPECT_TRUE(PurchasesServiceSeams::shared()->callsNamed(kBuy).empty()) << "it never reaches the server";
    // The run has already finished by now, so the purchase does not wait for the user to answer
    // the alert.
    ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
    auto alert = PSUserAlert::pendingAlerts()[0];
    ASSERT_TRUE(PSUserAlert::respondToAlert(alert.identifier, 0, {}));
    EXPECT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().empty(); }));
    PSNotifyCenter::setUsesInProcessHub(false);
}

// Two entries share item 42. Account 7's is passed over because it is not shared with the family,
// and account 8's is taken although it belongs to someone else, because it is.
TEST_F(PurchaseManagerOperationTest, ARedownloadTakesTheFirstUsableParametersOfThePurchaseHistory) {
    Ref<VSAppPurchaseHistoryDatabase> history = VSAppPurchaseHistoryDatabase::newDefaultInstance();
    ASSERT_TRUE(history->modifyUsingTransactionBlock([](VSAppPurchaseHistoryDatabase* db) {
        // Another account's, not shared with the family: not usable.
        return db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 42},
                             {std::string(VSAppPurchaseHistoryEntryAccountUniqueIdentifier), 7},
                             {std::string(VSAppPurchaseHistoryEntryRedownloadParams), "notMine=1"}}) &&
               db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 42},
                             {std::string(VSAppPurchaseHistoryEntryAccountUniqueIdentifier), 8},
                             {std::string(VSAppPurchaseHistoryEntryRedownloadParams), "productType=C&salableAdamId=42"},
                             {std::string(VSAppPurchaseHistoryEntryIsFamilyShareable), true}});
    }));
    Ref<VSPurchase> app = newPurchase(VSDownloadKindSoftwareApplication);
    app->setBuyParameters("salableAdamId=42&ownerDsid=9&disablePrintkey=1");
    app->setValue_forDownloadProperty(int64_t(42), VSDownloadPropertyStoreItemIdentifier);
    app->setValue_forBuyAttribute(true, "usesLocalRedownloadParametersIfPossible");
    run(app.get());
    // The history's parameters come first, then "ownerDsid=8" for the account whose entry was
    // used. From the old parameters "ownerDsid=9" and "disablePrintkey=1" are kept at the end,
    // while their "salableAdamId" is not repeated.
    EXPECT_EQ(seams->callsNamed(kBuy)[0].arguments[0]["buyParameters"].string(),
              "productType=C&salableAdamId=42&ownerDsid=8&ownerDsid=9&disablePrintkey=1");
    EXPECT_TRUE(app->valueForDownloadProperty(VSDownloadPropertyIsRedownload).boolValue());
}

// The store's side of set-up and the free claim, against the loopback store.
class PurchaseManagerOperationStoreTest : public SideStoreTest {
protected:
    void SetUp() override {
        SideStoreTest::SetUp();
        PurchasesServiceSeams::setShared(seams);
    }
    Ref<PurchasesServiceSeams> seams = PurchasesServiceSeams::make();
    Ref<VIOperationQueue> queue = VIOperationQueue::make("purchases");
};

// The redownload offer stands second in the answer, so a choice by position would pick "x=1"; it
// has to be found by its offer type.
TEST_F(PurchaseManagerOperationStoreTest, ARedownloadTakesTheStoresRedownloadOfferFirst) {
    start();
    signIn();
    // The store's answer, one offer to buy and one to download again.
    ASSERT_TRUE(store->addFault(R"({"path": "/store/storeplatform-lookup-url", "count": 1, "status": 200, "body": )"
                                R"("{\"isAuthenticated\": true, \"results\": {\"42\": {\"offers\": [)"
                                R"({\"offerType\": \"buy\", \"buyParameters\": \"x=1\"}, )"
                                R"({\"offerType\": \"redownload\", \"buyParameters\": \"productType=C&salableAdamId=42&pricingParameters=STDRDL\"}]}}}"})"));
    Ref<VSPurchase> app = newPurchase(VSDownloadKindSoftwareApplication);
    app->setValue_forDownloadProperty(int64_t(42), VSDownloadPropertyStoreItemIdentifier);
    app->setValue_forBuyAttribute(true, "usesLocalRedownloadParametersIfPossible");
    Ref<DaemonPurchaseResponse> heard;
    runToEnd(queue.get(), app.get(), 0, &heard);
    auto asked = requestsFor("/store/storeplatform-lookup-url");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["parameters"]["id"].stringValue(), "42");
    EXPECT_EQ(asked[0]["parameters"]["caller"].stringValue(), "vendord");
    // The offer replaces the purchase's own "salableAdamId=7" entirely, and no owner is added.
    EXPECT_EQ(seams->callsNamed(kBuy)[0].arguments[0]["buyParameters"].string(), "productType=C&salableAdamId=42&pricingParameters=STDRDL");
    EXPECT_TRUE(app->valueForDownloadProperty(VSDownloadPropertyIsRedownload).boolValue());
}

TEST_F(PurchaseManagerOperationStoreTest, AFreeClaimIsClaimedAtTheStoreInsteadOfBought) {
    start();
    signIn();
    Ref<VSPurchase> claim = newPurchase(VSDownloadKindEBook);
    claim->setAccountIdentifier(kSideStoreTestDSID);
    // Without "isGratisSoftwareClaim" the operation makes the claim itself and reports its
    // success, instead of handing it off and failing with code 100.
    claim->setValue_forBuyAttribute(OBValue(OBArray{OBValue(int64_t(1001))}), "gratisIdentifiers");
    Ref<DaemonPurchaseResponse> heard;
    Ref<PurchaseManagerOperation> operation = runToEnd(queue.get(), claim.get(), 0, &heard);
    auto claimed = requestsFor("/store/up-to-date-claim");
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0]["parameters"]["salableAdamIds"].array().size(), 1u);
    EXPECT_TRUE(seams->callsNamed(kBuy).empty());
    EXPECT_TRUE(operation->success()) << (heard->error() ? heard->error()->description() : "");
    EXPECT_FALSE(heard->error());
}

// An update of an installed application: the installer kept its item, account, rating and vendor id,
// and the family lookup (from the loopback store) says whose account the copy came from.
TEST_F(PurchaseManagerOperationStoreTest, AnInstalledApplicationsOwnerDecidesTheAccountOfItsUpdate) {
    start(R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
              "services": {"family": {"members": [{"MelodexPreferredDsid": 1234567890, "firstName": "Robin"},
                                                  {"MelodexPreferredDsid": 55, "firstName": "Alex"}]}}})");
    signIn();
    const std::string vendor = "6F1A3C52-0D4B-4E8A-9B7C-2D5E8F1A3C52";
    struct Case {
        const char* name;
        int64_t owner;
        const char* ownerName;
        std::string parameters;  // appended to the purchase's
        // 0 means the purchase goes out with no account set on it; the owner then travels in the
        // parameters as "ownerDsid".
        int64_t account;         // the purchase's account for the buy
        // The lookup is needed only when the owner differs from the signed-in account, so the
        // active account's own copy must cause no request.
        bool asksFamily;
    };
    const Case cases[] = {
        {"a family member's copy is bought on the active account for its owner", 55, "alex@example.com",
         "&installedSoftwareRating=300&vid=" + vendor + "&ownerDsid=55", 0, true},
        {"a copy from an account outside the family is bought on that account", 99, "other@example.com",
         "&installedSoftwareRating=300&vid=" + vendor, 99, true},
        {"the active account's own copy is bought on it", kSideStoreTestDSID, "reader@example.com",
         "&installedSoftwareRating=300&vid=" + vendor, kSideStoreTestDSID, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seams->clearCalls();
        // Each round registers the same application again with another owner, so the operation has
        // to read the record afresh for each purchase.
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", "org.example.Chess"},
             {"ApplicationType", "User"},
             {std::string(PSApplicationRecordIdentifierForVendorKey), vendor},
             {std::string(PSApplicationRecordStoreValuesKey),
              OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(4001)},
                           {std::string(PSApplicationStoreAccountIdentifierKey), c.owner},
                           {std::string(PSApplicationStoreAccountNameKey), c.ownerName},
                           {std::string(PSApplicationStoreFrontKey), int64_t(143444)},
                           {std::string(PSApplicationStoreRatingRankKey), int64_t(300)}}}}));
        size_t askedFamily = requestsFor("/store/family-info").size();
        Ref<VSPurchase> update = newPurchase(VSDownloadKindSoftwareApplication);
        // The purchase carries no bundle identifier; the store item 4001 is what ties it to the
        // installed copy.
        update->setValue_forDownloadProperty(int64_t(4001), VSDownloadPropertyStoreItemIdentifier);
        Ref<DaemonPurchaseResponse> heard;
        Ref<PurchaseManagerOperation> operation = runToEnd(queue.get(), update.get(), 0, &heard);
        auto bought = seams->callsNamed(kBuy);
        ASSERT_EQ(bought.size(), 1u);
        // For owner 55 this gives "salableAdamId=7", then the rating, the vendor identifier and
        // last "&ownerDsid=55". The other two owners get no such suffix, as the purchase is made
        // on the owner's account.
        EXPECT_EQ(bought[0].arguments[0]["buyParameters"].string(), "salableAdamId=7" + c.parameters);
        EXPECT_EQ(bought[0].arguments[0]["accountIdentifier"].longLongValue(), c.account);
        EXPECT_EQ(bought[0].arguments[3].longLongValue(), c.owner) << "the first owner, for a retry the store asks for";
        EXPECT_EQ(operation->applicationOwnerAccountDSID(), c.owner);
        EXPECT_EQ(requestsFor("/store/family-info").size() - askedFamily, c.asksFamily ? 1u : 0u);
    }
    // The account the purchase went to is known to the daemon now, with the installed copy's name and store front.
    Ref<VSAccount> outsider = accounts->accountWithUniqueIdentifier(99);
    ASSERT_TRUE(outsider);
    EXPECT_EQ(outsider->accountName(), "other@example.com");
    // The store front was registered as a number and is kept on the account as text.
    EXPECT_EQ(outsider->storeFrontIdentifier(), "143444");
}
