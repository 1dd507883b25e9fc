/*
 * Exercises the session's lookups and the policy manager's size limits against a real database
 * file made fresh by the fixture. Rows go in through committed write blocks, and the answers are
 * then read inside a read session, so what is checked is what was stored. The size limit tests
 * also change state outside the database (reachability, user defaults and the cached URL bag), so
 * their steps depend on order.
 */
#include "vendord/downloads/database/DownloadsSession.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/net/OBReachability.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"
#include "vendord/downloads/queue/StoreDownload.h"

namespace {
class DownloadsSessionTest : public DownloadsTestFixture {
protected:
    // The tests capture locals by reference and use them straight after this returns, so they
    // count on the block having run by then.
    template <class Block>
    void read(Block block) {
        database->readUsingTransactionBlock([&](DownloadsSession* session) { block(session); });
    }
};
}  // namespace

// The item and the transaction must both match: item 7 with "t-1" finds the row, while the same
// item with "t-2" finds none.
TEST_F(DownloadsSessionTest, AStoreDownloadFindsTheRowOfItsItemAndTransactionOnly) {
    int64_t row = add({download("VSDownloadKindEBook", {{"store_item_id", 7}, {"store_transaction_id", "t-1"}})})[0];
    auto record = [](OBValue transaction) {
        OBDictionary values{{std::string(VSDownloadMetadataKeyItemIdentifier), 7}};
        // A null transaction leaves the key out of the record altogether, which is the case of a
        // store download without a transaction identifier.
        if (!transaction.isNull()) values.set(std::string(VSDownloadMetadataKeyTransactionIdentifier), transaction);
        return StoreDownload::initWithDictionary(values);
    };
    read([&](DownloadsSession* session) {
        ASSERT_TRUE(session->downloadForStoreDownload(record("t-1").get()));
        EXPECT_EQ(session->downloadForStoreDownload(record("t-1").get())->persistentID(), row);
        EXPECT_FALSE(session->downloadForStoreDownload(record("t-2").get()));
        EXPECT_FALSE(session->downloadForStoreDownload(record(OBValue()).get())) << "no transaction, no match";
    });
}

// The purchase is added first, which gives it a placeholder row, and only then made to name an
// ordinary download. The lookup must pass over the named row, since it is not this purchase's
// placeholder, and still come back with the one whose "purchase_id" is the purchase's own.
TEST_F(DownloadsSessionTest, APurchaseNamingAnotherDownloadStillFindsOnlyItsOwnPlaceholder) {
    int64_t other = add({download("VSDownloadKindEBook")})[0];
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=1");
    database->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* t) { return t->addPurchases_forClient({purchase}, nullptr); });
    purchase->setValue_forDownloadProperty(other, VSSQLEntityPropertyPersistentID);
    read([&](DownloadsSession* session) {
        Ref<DownloadEntity> placeholder = session->placeholderDownloadForPurchase(purchase.get());
        // Stops here when there is no placeholder, because the next lines dereference it.
        ASSERT_TRUE(placeholder);
        EXPECT_NE(placeholder->persistentID(), other);
        EXPECT_EQ(placeholder->valueForProperty("purchase_id").longLongValue(), purchase->uniqueIdentifier());
        EXPECT_FALSE(session->placeholderDownloadCanceledForPurchaseIdentifier(purchase->uniqueIdentifier()));
    });
}

TEST_F(DownloadsSessionTest, AnEventNamesTheDownloadsClassKindAndClient) {
    struct Case {
        OBDictionary values;
        const char* downloadClass;
    };
    // The cases fix the precedence: a restore counts as a restore even when "is_automatic" is 2.
    // After that, 2 means an update, 1 an automatic download, and a row with neither is taken as
    // started by the user.
    const Case cases[] = {
        {{{"is_restore", 1}, {"is_automatic", 2}}, "VSEventDownloadClassRestore"},
        {{{"is_automatic", 2}}, "VSEventDownloadClassAutomaticUpdate"},
        {{{"is_automatic", 1}}, "VSEventDownloadClassAutomaticDownload"},
        {{{"client_id", "com.example.reader"}}, "VSEventDownloadClassUserInitiated"},
    };
    for (const auto& c : cases) {
        int64_t id = add({download("VSDownloadKindEBook", c.values)})[0];
        read([&](DownloadsSession* session) {
            // Asset id 0 matches no asset here; the event is still expected to carry the
            // download's class, kind and client.
            OBDictionary event = session->newEventDictionaryWithDownloadIdentifier_assetIdentifier(id, 0);
            EXPECT_EQ(event["downloadClass"].string(), c.downloadClass);
            EXPECT_EQ(event["downloadKind"].string(), "VSDownloadKindEBook");
            // The client is named only when the row has a "client_id", so both sides of this
            // comparison are true for the first three cases and false for the last.
            EXPECT_EQ(event["clientIdentifier"].isNull(), !c.values.contains("client_id"));
        });
    }
}

TEST_F(DownloadsSessionTest, EverySessionHoldsItsDatabasesPipeline) {
    OBObject* readPipeline = nullptr;
    OBObject* writePipeline = nullptr;
    read([&](DownloadsSession* session) {
        readPipeline = session->pipeline();
        // A copied descriptor must carry the pipeline as well, or sessions made from copies would
        // have none.
        EXPECT_EQ(session->descriptor()->copy()->pipeline(), readPipeline);
    });
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        writePipeline = transaction->pipeline();
        return true;
    });
    // Without this the two comparisons below would also pass if all three pipelines were null.
    ASSERT_TRUE(database->pipeline());
    EXPECT_EQ(readPipeline, static_cast<OBObject*>(database->pipeline()));
    EXPECT_EQ(writePipeline, static_cast<OBObject*>(database->pipeline()));
}

namespace {
// The cellular data states work as two bits: 1 lets the rule apply while the user's cellular
// setting is off, 2 while it is on. The default of 3 therefore applies either way, and 0 keeps the
// rule off cellular networks.
Ref<VSDownloadPolicyRule> ruleFor(std::set<int64_t> networkTypes, int64_t limit, int64_t cellularDataStates = 3) {
    Ref<VSDownloadPolicyRule> rule = VSDownloadPolicyRule::make();
    rule->setNetworkTypes(std::move(networkTypes));
    rule->setDownloadSizeLimit(limit);
    rule->setCellularDataStates(cellularDataStates);
    return rule;
}
// Relies on the network type constants from 2G to 9G being consecutive, with only cellular types
// between them.
std::set<int64_t> cellularTypes() {
    std::set<int64_t> types;
    for (int64_t type = VSNetworkType2G; type <= VSNetworkType9G; ++type) types.insert(type);
    return types;
}
}  // namespace

TEST_F(DownloadsSessionTest, ThePolicySizeLimitIsTheOneOfTheNetworkInUse) {
    // 50 MB on cellular networks, anything on Wi-Fi: the cellular rule comes first.
    Ref<VSDownloadPolicy> policy = VSDownloadPolicy::make();
    policy->setPolicyRules({ruleFor(cellularTypes(), 50000000), ruleFor({VSNetworkTypeWiFi}, VSDownloadSizeLimitNone)});
    Ref<Download> withPolicy = download("VSDownloadKindEBook");
    withPolicy->setDownloadPolicy(policy.get());
    // The first download has the policy and the second has none, so the same read shows both the
    // policy's limit and the default of no limit.
    std::vector<int64_t> ids = add({withPolicy, download("VSDownloadKindEBook")});
    ASSERT_EQ(ids.size(), 2u);
    OBReachability* reachability = OBReachability::reachabilityForInternetConnection();
    struct Case {
        OBReachabilityStatus network;
        int64_t limit;
    };
    const Case cases[] = {{OBReachableViaWWAN, 50000000}, {OBReachableViaWiFi, VSDownloadSizeLimitNone}, {OBNotReachable, VSDownloadSizeLimitDisabled}};
    for (const Case& c : cases) {
        reachability->setTestingStatus(c.network);
        // The observer learns of the new status some time after it is set, so the loop runs until
        // its network type agrees. Reading earlier could give the limit of the previous case. With
        // no network the expected type is 0.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return VINetworkObserver::sharedObserver()->networkType() == (c.network == OBReachableViaWiFi ? VSNetworkTypeWiFi : c.network == OBReachableViaWWAN ? VINetworkTypeCellular : 0); }, 10));
        read([&](DownloadsSession* session) {
            SCOPED_TRACE(int(c.network));
            EXPECT_EQ(session->valueForExternalProperty_ofDownloadID(VSDownloadExternalPropertyDownloadSizeLimit, ids[0]).longLongValue(), c.limit);
            EXPECT_EQ(session->valueForExternalProperty_ofDownloadID(VSDownloadExternalPropertyDownloadSizeLimit, ids[1]).longLongValue(),
                      VSDownloadSizeLimitNone)
                << "no policy: no limit";
        });
    }
    // Drops the forced status, so that later tests see the real reachability again. The override
    // checks below use the download without a policy, whose limit does not depend on the network.
    reachability->setTestingStatus(std::nullopt);
    read([&](DownloadsSession* session) {
        session->policyManager()->setOverrideDownloadSizeLimit_forDownloadIdentifier(VSDownloadSizeLimitDisabled, ids[1]);
        EXPECT_EQ(session->valueForExternalProperty_ofDownloadID(VSDownloadExternalPropertyDownloadSizeLimit, ids[1]).longLongValue(),
                  VSDownloadSizeLimitDisabled)
            << "an override wins";
        // Overrides live in the policy manager, so this one is removed again and its absence
        // checked, not just its effect.
        session->policyManager()->removeOverrideDownloadSizeLimitForDownloadIdentifier(ids[1]);
        EXPECT_FALSE(session->policyManager()->overrideDownloadSizeLimitForDownloadIdentifier(ids[1]));
    });
}

TEST_F(DownloadsSessionTest, APolicyLimitFollowsItsRulesTheUsersChoiceAndTheBag) {
    DownloadPolicyManager* manager = database->policyManager();
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier));
    // Stores a policy made of the given rules in a committed write, then asks the manager for its
    // limit on the given network. Passing the network directly means that reachability plays no
    // part in this test.
    auto limit = [&](std::vector<Ref<VSDownloadPolicyRule>> rules, std::string kind, int64_t network) {
        // Bag type 0 is the type of the context whose bag is cached below; with another type the
        // bag's 20 MB limit would not be found for these policies.
        Ref<VSDownloadPolicy> policy = VSDownloadPolicy::initWithDownloadKind_URLBagType(std::move(kind), 0);
        policy->setPolicyRules(std::move(rules));
        int64_t id = 0;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            id = manager->addDownloadPolicy(policy.get(), t->database());
            return true;
        });
        int64_t answer = 0;
        read([&](DownloadsSession*) { answer = manager->downloadSizeLimitForPolicyWithID_networkType(id, network); });
        return answer;
    };
    const int64_t cellular = VINetworkTypeCellular, wifi = VSNetworkTypeWiFi, MB = 1000000;
    struct Case {
        const char* what;
        std::vector<Ref<VSDownloadPolicyRule>> rules;
        std::string kind;
        int64_t network;
        bool userAllowsCellular;
        int64_t limit;
    };
    // Without rules the kind decides: no kind disables downloads even on Wi-Fi, while a known kind
    // gets the default cellular limit or none on Wi-Fi. With rules, one that does not match the
    // network or the user's choice leaves downloads disabled. Where the bag has a limit too, the
    // smaller wins: 50 MB against 20 MB gives 20 MB, 10 MB against 20 MB gives 10 MB, and a rule
    // without a limit gives way to the bag.
    const Case cases[] = {
        {"no rules, no kind", {}, "", wifi, false, VSDownloadSizeLimitDisabled},
        {"no rules, a kind: no network", {}, "VSDownloadKindEBook", 0, false, VSDownloadSizeLimitDisabled},
        {"no rules, a kind: cellular", {}, "VSDownloadKindEBook", cellular, false, DownloadPolicyDefaultCellularSizeLimit},
        {"no rules, a kind: Wi-Fi", {}, "VSDownloadKindEBook", wifi, false, VSDownloadSizeLimitNone},
        {"a Wi-Fi rule on cellular", {ruleFor({wifi}, VSDownloadSizeLimitNone)}, "VSDownloadKindEBook", cellular, false, VSDownloadSizeLimitDisabled},
        {"states 1, the user says no", {ruleFor({}, 5 * MB, 1)}, "", cellular, false, 5 * MB},
        {"states 1, the user says yes", {ruleFor({}, 5 * MB, 1)}, "", cellular, true, VSDownloadSizeLimitDisabled},
        {"states 2, the user says yes", {ruleFor({}, 5 * MB, 2)}, "", cellular, true, 5 * MB},
        {"states 2, the user says no", {ruleFor({}, 5 * MB, 2)}, "", cellular, false, VSDownloadSizeLimitDisabled},
        {"states 0 never on cellular", {ruleFor({}, 5 * MB, 0)}, "", cellular, true, VSDownloadSizeLimitDisabled},
        {"states ignored on Wi-Fi", {ruleFor({}, 5 * MB, 0)}, "", wifi, false, 5 * MB},
        {"rule 50 MB, bag 20 MB", {ruleFor({}, 50 * MB)}, "VSDownloadKindMovie", cellular, false, 20 * MB},
        {"rule no limit, bag 20 MB", {ruleFor({}, VSDownloadSizeLimitNone)}, "VSDownloadKindMovie", cellular, false, 20 * MB},
        {"rule 10 MB, bag 20 MB", {ruleFor({}, 10 * MB)}, "VSDownloadKindMovie", cellular, false, 10 * MB},
    };
    // Only movies are limited by this bag, so the book cases and those without a kind are not
    // affected by its being cached throughout the loop.
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    VIURLBagCache::sharedCache()->setURLBag_forContext(
        VIURLBag::makeWithDictionary({{std::string(VIURLBagNetworkConstraintsKey), OBDictionary{{"VSDownloadKindMovie", OBDictionary{{"4G", 20 * MB}}}}}}).get(),
        context.get());
    for (const Case& c : cases) {
        // Set before the limit is worked out, because the manager's answer for states 1 and 2
        // depends on it.
        defaults->setBool(c.userAllowsCellular, DownloadPolicyAllowAutoDownloadOnCellularKey);
        EXPECT_EQ(limit(c.rules, c.kind, c.network), c.limit) << c.what;
    }
    // The bag cache is shared by the process, so the entry is dropped to keep it out of other
    // tests.
    VIURLBagCache::sharedCache()->invalidateURLBagForContext(context.get());
    // No policy was stored under this id; an unknown policy disables downloads rather than leaving
    // them without a limit.
    EXPECT_EQ(manager->downloadSizeLimitForPolicyWithID_networkType(987654, wifi), VSDownloadSizeLimitDisabled) << "an unknown policy";
}
