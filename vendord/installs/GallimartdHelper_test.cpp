/*
 * Checks the hand-offs from two sides. The first fixture reads the process-wide record, so its
 * tests pass whether or not the client framework can be found. The second registers a test client
 * framework, queues the job answers it will give, and then compares the requests that reached it
 * and the download rows those answers changed. Answers are queued before the hand-off they belong
 * to, and rows are read only after `settle()`. The record and the test client's state both outlive
 * a single test, so each fixture clears what its tests count.
 */
#include "vendord/installs/GallimartdHelper.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/GallimartdTestClient.h"
#include "vendord/installs/InstallsTestFixture.h"

#include <gtest/gtest.h>

namespace {
// Builds one item of a store reply. The transaction identifier is ten times the item identifier,
// as text, so item 41 carries "410"; the client test below looks for exactly that value in the
// sent activity.
OBDictionary item(int64_t itemID, std::string bundleID) {
    OBDictionary item{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                      {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(itemID * 10)},
                      {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindSoftwareApplication)}};
    // An empty argument leaves the key out instead of storing an empty string. This is how the
    // tests make an item that the hand-offs have to skip.
    if (!bundleID.empty()) item.set(std::string(VSDownloadMetadataKeyBundleIdentifier), bundleID);
    return item;
}

class GallimartdHelperTest : public ::testing::Test {
protected:
    // The record is shared by every helper in the process, so calls left by an earlier test would
    // spoil the exact counts asserted below.
    void SetUp() override { GallimartdHelper::handOffRecord()->clearCalls(); }
    std::vector<ServiceCallRecord::Call> calls(std::string_view name) { return GallimartdHelper::handOffRecord()->callsNamed(name); }
    OBLogCapture log;
};
}  // namespace

// Two items go in, 7 with a bundle identifier and 8 without. One activity must come out, for item
// 7, and dropping item 8 must leave a log line.
TEST_F(GallimartdHelperTest, APurchaseHandOffKeepsOnlyApplicationsWithABundleIdentifierAndIsLogged) {
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=7");
    OBValue reply(OBDictionary{{"items", OBArray{OBValue(item(7, "com.example.seven")), OBValue(item(8, ""))}}});
    // The account travels with the response, not with the purchase: the 55 given here is expected
    // back as `storeAccountID` in the activity.
    Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(reply, OBValue(int64_t(55)));
    GallimartdHelper::make()->divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
        purchase.get(), response.get(), "com.example.client", 91);

    // Calls are recorded under the full selector, with "-" for an instance method and "+" for a
    // static one. The text must match the recorded name to the letter, or the lookup finds no
    // call.
    auto handOffs = calls("-[GallimartdHelper divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:]");
    ASSERT_EQ(handOffs.size(), 1u);
    const OBArray& args = handOffs[0].arguments;
    // The arguments are read by position: purchase identifier, activities, client identifier,
    // diverted download identifier. Changing their order in the helper breaks every reader of the
    // record.
    EXPECT_EQ(args[0].longLongValue(), purchase->uniqueIdentifier());
    ASSERT_EQ(args[1].array().size(), 1u);
    EXPECT_EQ(args[1][0]["bundleID"].string(), "com.example.seven");
    EXPECT_EQ(args[1][0]["itemID"].longLongValue(), 7);
    EXPECT_EQ(args[1][0]["storeAccountID"].longLongValue(), 55);
    EXPECT_EQ(args[2].string(), "com.example.client");
    EXPECT_EQ(args[3].longLongValue(), 91);
    EXPECT_TRUE(log.contains("Skipping software download due to lack of bundleID"));
    // The framework is looked up at run time, so both outcomes are legitimate here. The recorded
    // hand-off above must be the same in either case; only this log line depends on the framework
    // being absent.
    if (!GallimartdHelper::isClientFrameworkAvailable()) {
        EXPECT_TRUE(log.contains("No application-store daemon here"));
    }
}

// Covers the claim and store-queue records, the rule that request headers stay out of them, and
// the helper's answer about updates when it is reached through the runtime.
TEST_F(GallimartdHelperTest, ClaimAndStoreQueueHandOffsAreRecordedWithoutHeadersAndUpdatesStayHere) {
    Ref<VSPurchase> claim = VSPurchase::initWithBuyParameters("");
    claim->setAccountIdentifier(44);
    claim->setValue_forDownloadProperty("com.example.free", VSDownloadPropertyBundleIdentifier);
    claim->setValue_forDownloadProperty(true, VSDownloadPropertyShouldSuppressErrorDialogs);
    // Plants a recognisable header value on the purchase, so that the search further down would
    // find it if any part of the headers were recorded.
    claim->setValue_forDownloadProperty(OBDictionary{{"X-Token", "secret-token"}}, "VSDownloadPropertyRequestHeaders");
    GallimartdHelper::divertSoftwareClaimPurchase(claim.get());
    // A null purchase must record nothing: the claim count asserted below stays at 1 after both
    // calls.
    GallimartdHelper::divertSoftwareClaimPurchase(nullptr);
    GallimartdHelper::make()->divertStoreQueueRequestWithItems(
        {StoreDownload::initWithDictionary(item(3, "com.example.three")), StoreDownload::initWithDictionary(item(4, ""))});

    auto claims = calls("+[GallimartdHelper divertSoftwareClaimPurchase:]");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].arguments[0].longLongValue(), claim->uniqueIdentifier());
    EXPECT_EQ(claims[0].arguments[1].longLongValue(), 44);
    EXPECT_EQ(claims[0].arguments[2].string(), "com.example.free");
    EXPECT_TRUE(claims[0].arguments[3].boolValue());
    // Searches the arguments of every recorded call, not just the claim's, so a header leaking
    // through another hand-off would fail the test as well.
    for (const auto& call : GallimartdHelper::handOffRecord()->calls())
        for (const OBValue& argument : call.arguments) EXPECT_EQ(argument.description().find("secret-token"), std::string::npos);
    auto queue = calls("-[GallimartdHelper divertStoreQueueRequestWithItems:]");
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_EQ(queue[0].arguments[0].array().size(), 1u);
    EXPECT_EQ(queue[0].arguments[0][0]["itemID"].longLongValue(), 3);
    // Store-queue items are handed over without an account. The key must then be absent, which is
    // why the dictionary is asked directly instead of comparing a value with null.
    EXPECT_FALSE(queue[0].arguments[0][0].dictionary().contains("storeAccountID"));

    // Makes the helper by class name and calls it by selector, which also proves that the class
    // and this method are registered. A direct C++ call would not notice a missing registration.
    Ref<OBObject> helper = obClassNamed("GallimartdHelper")->makeInstance();
    ASSERT_TRUE(helper);
    EXPECT_FALSE(obSend<bool>(helper.get(), obSel("shouldUseGallimartdForUpdates")));
}

// Against a stand-in of the daemon's client framework.
namespace {
// Fixture for tests that look at what was sent. Setup empties the requests and queued answers but
// leaves `claims` as it is, so a test that depends on claims assigns the whole list itself.
class GallimartdHelperClientTest : public InstallsTestFixture {
protected:
    void SetUp() override {
        gallimartdtest::registerClientFramework();
        std::lock_guard guard(gallimartdtest::state().lock);
        gallimartdtest::state().requests.clear();
        gallimartdtest::state().answers.clear();
    }
    // Returns a copy made while the lock is held. The caller can index it freely, but it is a
    // snapshot: call again after further hand-offs to see their requests.
    static std::vector<OBDictionary> requests() {
        std::lock_guard guard(gallimartdtest::state().lock);
        return gallimartdtest::state().requests;
    }
    // Queues the jobs for one manifest. Call it once per expected manifest, in the order the
    // manifests will be sent.
    static void answerNextManifestWith(std::vector<Ref<gallimartdtest::JobResult>> jobs) {
        std::lock_guard guard(gallimartdtest::state().lock);
        gallimartdtest::state().answers.push_back(std::move(jobs));
    }
    // Makes a download in memory only; no database row comes from it. A test that wants to see a
    // row change adds one with the same identifier through `addSoftwareDownload`.
    static Ref<Download> download(int64_t id, const std::string& bundleID, bool restore) {
        Ref<Download> d = Download::make();
        d->setDatabaseID(id);
        OBDictionary values{{"kind", std::string(VSDownloadKindSoftwareApplication)}, {"is_restore", restore}};
        if (!bundleID.empty()) values.set("bundle_id", bundleID);
        d->setPropertyValues(values);
        return d;
    }
    // "<phase> <diverted> <job>" of a download row.
    static std::string rowState(int64_t id) {
        // Filled inside the read block and returned after it, so this relies on the read having
        // finished when the call returns. A row taken over as job 31 ends in " 1 31", an untouched
        // one in " 0 0".
        std::string answer;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
            OBArray v = DownloadEntity::initWithPersistentID_inDatabase(id, session->database())
                            ->getValues_forProperties({"download_state.phase", "is_diverted", "diverted_job_id"});
            answer = v[0].stringValue() + " " + std::to_string(v[1].longLongValue()) + " " + std::to_string(v[2].longLongValue());
        });
        return answer;
    }
    // An empty write transaction used as a barrier: it is meant to finish after the row changes
    // started by a hand-off, so that `rowState` reads their result.
    static void settle() { DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([](DownloadsTransaction*) { return true; }); }
};
}  // namespace

// Four downloads go in. 31 is a restore and travels alone, 32 and 33 share the second manifest,
// and 34 is dropped for want of a bundle identifier. The three jobs then show status 2 taking a
// row over, status 1 failing it and status 3 changing nothing.
TEST_F(GallimartdHelperClientTest, ClientDownloadsGoInOneManifestPerKindAndTheJobsComeBackToTheirRows) {
    for (int64_t id : {31, 32, 33}) ASSERT_TRUE(addSoftwareDownload(id, "com.example.d" + std::to_string(id)));
    // The first answer belongs to the restore manifest, since restores are sent first. Swapping
    // these two calls would pair each manifest with the other's jobs.
    answerNextManifestWith({gallimartdtest::job(31, 2)});
    answerNextManifestWith({gallimartdtest::job(32, 1, VSError(100)), gallimartdtest::job(33, 3)});
    OBArray downloads{OBValue(Ref<OBObject>(download(31, "com.example.d31", true))), OBValue(Ref<OBObject>(download(32, "com.example.d32", false))),
                      OBValue(Ref<OBObject>(download(33, "com.example.d33", false))), OBValue(Ref<OBObject>(download(34, "", false)))};
    GallimartdHelper::make()->divertExternalDownloads_forClientIdentifier(downloads, "com.example.client");
    settle();
    auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["manifest"]["type"].longLongValue(), 2) << "restores first";
    EXPECT_EQ(sent[0]["manifest"]["activities"].array().size(), 1u);
    EXPECT_EQ(sent[0]["manifest"]["clientID"].stringValue(), "com.example.client");
    EXPECT_EQ(sent[1]["manifest"]["type"].longLongValue(), 0);
    EXPECT_EQ(sent[1]["manifest"]["activities"].array().size(), 2u);
    EXPECT_EQ(sent[1]["manifest"]["activities"][0]["identifier"].longLongValue(), 32);
    EXPECT_TRUE(log.contains("Skipping software download due to lack of bundleID with downloadID: 34"));
    // Cutting at the first space separates the phase from the diverted flag and job identifier.
    // This line and the one for 33 compare the tail, the one for 32 only the phase.
    EXPECT_EQ(rowState(31).substr(rowState(31).find(' ')), " 1 31") << "taken over";
    EXPECT_EQ(rowState(32).substr(0, rowState(32).find(' ')), "VSDownloadPhaseFailed");
    EXPECT_EQ(rowState(33).substr(rowState(33).find(' ')), " 0 0") << "status 3 is left alone";

    // Nothing to send: no request.
    GallimartdHelper::make()->divertExternalDownloads_forClientIdentifier({}, "com.example.client");
    // Its only download has no bundle identifier, so no activity is left and the manifest is not
    // sent; the request count stays at 2.
    GallimartdHelper::make()->divertManifestDownloads({OBValue(Ref<OBObject>(download(35, "", false)))});
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_TRUE(log.contains("Did not find any valid manifest downloads to send to gallimartd"));
}

// Makes five hand-offs and expects five requests in the same order: a purchase with a download,
// one without, an empty store queue, a queue check and a claim.
TEST_F(GallimartdHelperClientTest, PurchasesQueueItemsClaimsAndQueueChecksAreSent) {
    ASSERT_TRUE(addSoftwareDownload(41, "com.example.bought"));
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=41");
    OBValue reply(OBDictionary{{"items", OBArray{OBValue(item(41, "com.example.bought"))}}});
    Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(reply, OBValue(int64_t(55)));
    // Only the first manifest gets a queued answer. The later ones are sent with no jobs waiting
    // for them.
    answerNextManifestWith({gallimartdtest::job(41, 2)});
    GallimartdHelper::make()->divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
        purchase.get(), response.get(), "com.example.store", 41);
    settle();
    EXPECT_EQ(rowState(41).substr(rowState(41).find(' ')), " 1 41");
    // A purchase without a download is complete on an error-free reply; store-queue items go even when empty.
    GallimartdHelper::make()->divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
        purchase.get(), response.get(), "com.example.store", 0);
    EXPECT_TRUE(log.contains("Non-download purchase complete."));
    GallimartdHelper::make()->divertStoreQueueRequestWithItems({});
    GallimartdHelper::tellGallimartdToCheckDownloadQueue();
    Ref<VSPurchase> claim = VSPurchase::initWithBuyParameters("");
    claim->setAccountIdentifier(44);
    claim->setValue_forDownloadProperty("com.example.free", VSDownloadPropertyBundleIdentifier);
    GallimartdHelper::divertSoftwareClaimPurchase(claim.get());

    auto sent = requests();
    // Asserted, not just expected, because the lines below index up to `sent[4]`.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0]["manifest"]["clientID"].stringValue(), "com.example.store");
    // This is the diverted download identifier, not the item identifier, although both are 41
    // here. The second purchase sends the same item with 0 and its activity has no identifier.
    EXPECT_EQ(sent[0]["manifest"]["activities"][0]["identifier"].longLongValue(), 41);
    EXPECT_EQ(sent[0]["manifest"]["activities"][0]["storeAccountID"].longLongValue(), 55);
    // The store download's own job activity: its transaction and the store's flag, the helper's client.
    EXPECT_EQ(sent[0]["manifest"]["activities"][0]["storeTransactionID"].stringValue(), "410");
    EXPECT_TRUE(sent[0]["manifest"]["activities"][0]["isFromStore"].boolValue());
    EXPECT_EQ(sent[0]["manifest"]["activities"][0]["clientID"].stringValue(), "com.example.store");
    EXPECT_TRUE(sent[1]["manifest"]["activities"][0]["identifier"].isNull()) << "added without an identifier";
    // Unlike client and manifest downloads, where an empty set sends nothing, an empty store queue
    // still produces a manifest, with no activities.
    EXPECT_EQ(sent[2]["manifest"]["activities"].array().size(), 0u);
    EXPECT_EQ(sent[3]["request"].stringValue(), "XMDCheckQueueRequest");
    EXPECT_EQ(sent[3]["options"]["value"].longLongValue(), 1);
    EXPECT_EQ(sent[4]["request"].stringValue(), "XMDClaimApplicationsRequest");
    EXPECT_EQ(sent[4]["options"]["accountID"].longLongValue(), 44);
    EXPECT_EQ(sent[4]["options"]["value"][0].stringValue(), "com.example.free");
}

// Runs the same checks over three entry points, which differ only in the claim style and the two
// flags they put into the request options.
TEST_F(GallimartdHelperClientTest, ClaimChecksSendTheirStyleAndFlagsAndHandTheReplyOn) {
    {
        std::lock_guard guard(gallimartdtest::state().lock);
        // In the cases below, style 0 is expected to bring back the one identifier and style 1 the
        // empty list.
        gallimartdtest::state().claims = {OBArray{"com.orivane.one"}, OBArray{}};
    }
    // `check` hides which entry point is called, so that one loop can drive them all. `style`,
    // `establishes` and `ignores` are the expected request options, and `claimed` is the list the
    // reply must deliver.
    struct Case {
        const char* name;
        std::function<bool(GallimartdHelper*, GallimartdHelper::ClaimsReply)> check;
        int64_t style;
        bool establishes, ignores;
        OBArray claimed;
    };
    const Case cases[] = {
        {"first-party, for a client's token",
         [](GallimartdHelper* h, GallimartdHelper::ClaimsReply reply) {
             return h->tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData_completionBlock(OBData::fromString("token"), reply);
         },
         0, false, false, OBArray{"com.orivane.one"}},
        {"after a sign-in, keeping earlier attempts",
         [](GallimartdHelper* h, GallimartdHelper::ClaimsReply reply) {
             return h->tellGallimartdToCheckClaimsEstablishingActiveAccounts_ignoringPreviousClaimAttempts_completionBlock(false, false, reply);
         },
         1, false, false, OBArray{}},
        {"after a sign-in, establishing the account",
         [](GallimartdHelper* h, GallimartdHelper::ClaimsReply reply) {
             return h->tellGallimartdToCheckClaimsEstablishingActiveAccounts_ignoringPreviousClaimAttempts_completionBlock(true, true, reply);
         },
         1, true, true, OBArray{}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Optional, so that a block that never ran differs from one that ran with an empty list,
        // which is the expected reply in two of the cases.
        std::optional<OBArray> replied;
        // The block writes to a local of this loop turn and the result is checked straight away,
        // so the test client has to reply before the call returns.
        EXPECT_TRUE(c.check(GallimartdHelper::make().get(), [&](bool, OBArray claimed, Ref<OBError>) { replied = claimed; })) << c.name;
        ASSERT_TRUE(replied) << c.name;
        EXPECT_EQ(OBValue(*replied), OBValue(c.claimed)) << c.name;
        auto sent = requests();
        // Requests pile up over the loop: after case `i` there are `i + 1`, and the newest one is
        // at index `i`.
        ASSERT_EQ(sent.size(), i + 1) << c.name;
        EXPECT_EQ(sent[i]["request"].stringValue(), "XMDClaimApplicationsRequest") << c.name;
        EXPECT_EQ(sent[i]["options"]["value"].longLongValue(), c.style) << c.name;
        EXPECT_TRUE(sent[i]["options"]["accountID"].isNull()) << "no account is named: " << c.name;
        EXPECT_EQ(sent[i]["options"]["establishesActiveAccount"].boolValue(), c.establishes) << c.name;
        EXPECT_EQ(sent[i]["options"]["ignoresPreviousClaimAttempts"].boolValue(), c.ignores) << c.name;
    }
}
