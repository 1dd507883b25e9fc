/*
 * Exercises policy storage, size limits, overrides, background jobs and changeset copies. The
 * manager tests use a database fixture and enter the manager from inside its blocks, as the
 * manager's maps belong to the database queue. The tests of DownloadPolicy and
 * DownloadPolicyChangeset need no database and work on plain objects. Helpers build rules and
 * policies from a few values, so a test can make an equal but separate policy by repeating the
 * same call.
 */
#include "vendord/downloads/database/DownloadPolicyManager.h"

#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadPolicyRule.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/downloads/database/DownloadPolicy.h"
#include "vendord/downloads/database/DownloadPolicyChangeset.h"
#include "vendord/downloads/database/DownloadPolicyEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

namespace {

Ref<VSDownloadPolicyRule> rule(std::set<int64_t> networks, int64_t limit, int64_t power = 0) {
    Ref<VSDownloadPolicyRule> r = VSDownloadPolicyRule::make();
    r->setNetworkTypes(std::move(networks));
    r->setDownloadSizeLimit(limit);
    // Both cellular bits are set, so results do not depend on the user's cellular setting on the
    // test machine.
    r->setCellularDataStates(3);
    r->setPowerStates(power);
    return r;
}

Ref<VSDownloadPolicy> policy(std::vector<Ref<VSDownloadPolicyRule>> rules) {
    // The kind is not empty, so a satisfied rule leads on to the bag lookup and the defaults
    // instead of returning its own limit.
    Ref<VSDownloadPolicy> p = VSDownloadPolicy::initWithDownloadKind_URLBagType("VSDownloadKindEBook", 0);
    p->setPolicyRules(std::move(rules));
    return p;
}

class DownloadPolicyManagerTest : public DownloadsTestFixture {
protected:
    // Stores through the fixture's database unless another is given, inside a transaction because
    // adding may insert a row.
    int64_t store(const VSDownloadPolicy* p, DownloadsDatabase* in = nullptr) {
        DownloadsDatabase* db = in ? in : database.get();
        // Differs from 0, the manager's answer for a policy it cannot store, so a block that never
        // ran is not mistaken for a refusal.
        int64_t id = -1;
        db->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            id = db->policyManager()->addDownloadPolicy(p, t->database());
            return true;
        });
        return id;
    }
    int64_t rows() {
        int64_t count = 0;
        database->dispatchBlockSync([&] {
            // Asks for no properties, since counting needs only the ids. It reads the table
            // itself, so a duplicate row would show even if the manager's map hid it.
            DownloadPolicyEntity::queryWithDatabase_predicate(sql(), nullptr)
                ->enumeratePersistentIDsAndProperties_usingBlock({}, [&](int64_t, const OBArray&, bool*) { ++count; });
        });
        return count;
    }
};

}  // namespace

TEST_F(DownloadPolicyManagerTest, AnEqualPolicyIsStoredOnceAndAManagerOfTheFileLoadsEveryStoredOne) {
    Ref<VSDownloadPolicy> wifi = policy({rule({VSNetworkTypeWiFi}, 7000000)});
    int64_t first = store(wifi.get());
    ASSERT_GT(first, 0);
    // A separate object with the same contents: the match is by isEqual, not by pointer.
    EXPECT_EQ(store(policy({rule({VSNetworkTypeWiFi}, 7000000)}).get()), first) << "an equal policy";
    int64_t second = store(policy({rule({}, VSDownloadSizeLimitNone)}).get());
    EXPECT_NE(second, first);
    EXPECT_EQ(rows(), 2);
    // A null policy is refused before the load or any insert.
    EXPECT_EQ(store(nullptr), 0);

    // Another manager of the same file (the daemon's next start) knows both from its first read.
    Ref<DownloadsDatabase> again = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
    Ref<VSDownloadPolicy> loaded;
    again->dispatchBlockSync([&] { loaded = again->policyManager()->downloadPolicyForID(first); });
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->isEqual(wifi.get()));
    // The second manager finds the policy among the rows it loaded and returns the first manager's
    // id, so the row count below is still 2.
    EXPECT_EQ(store(policy({rule({VSNetworkTypeWiFi}, 7000000)}).get(), again.get()), first);
    again->dispatchBlockSync([&] {
        // An id with no row gives no policy, and the next check shows that this becomes the
        // disabled limit.
        EXPECT_FALSE(again->policyManager()->downloadPolicyForID(999));
        EXPECT_EQ(again->policyManager()->downloadSizeLimitForPolicyWithID_networkType(999, VSNetworkTypeWiFi), VSDownloadSizeLimitDisabled);
        // A kind without bag constraints on Wi-Fi: the store's default, no limit.
        EXPECT_EQ(again->policyManager()->downloadSizeLimitForPolicyWithID_networkType(first, VSNetworkTypeWiFi), VSDownloadSizeLimitNone);
        // The rule's set holds only Wi-Fi, so no rule fits; as the policy does have rules, the
        // disabled limit is returned before the bag or the cellular default is considered.
        EXPECT_EQ(again->policyManager()->downloadSizeLimitForPolicyWithID_networkType(first, VINetworkTypeCellular), VSDownloadSizeLimitDisabled)
            << "the Wi-Fi rule is not satisfied on cellular";
    });
    EXPECT_EQ(rows(), 2);
}

TEST_F(DownloadPolicyManagerTest, OverridesLiveOnlyWhileOneIsSet) {
    DownloadPolicyManager* manager = database->policyManager();
    database->dispatchBlockSync([&] {
        EXPECT_FALSE(manager->overrideDownloadSizeLimitForDownloadIdentifier(5));
        // Uses the disabled limit on purpose: an override that forbids a download must still be
        // told apart from having no override.
        manager->setOverrideDownloadSizeLimit_forDownloadIdentifier(VSDownloadSizeLimitDisabled, 5);
        EXPECT_EQ(manager->overrideDownloadSizeLimitForDownloadIdentifier(5), std::optional<int64_t>(VSDownloadSizeLimitDisabled));
        EXPECT_TRUE(manager->hasOverrideSizeLimits());
        manager->removeOverrideDownloadSizeLimitForDownloadIdentifier(5);
        EXPECT_FALSE(manager->overrideDownloadSizeLimitForDownloadIdentifier(5));
        EXPECT_FALSE(manager->hasOverrideSizeLimits());
    });
}

TEST(DownloadPolicy, RulesBecomeBackgroundJobsAndUnreadableDataGivesNoPolicy) {
    // Holds the clock at 100 so that the window end can be checked exactly.
    OBManualClockScope clock(100);
    Ref<DownloadPolicy> row = DownloadPolicy::make();
    EXPECT_FALSE(row->downloadPolicy());
    // Data is present but does not unarchive: the row answers with no policy, and so with no jobs,
    // instead of failing.
    row->setPolicyData(OBData::fromString("not an archive"));
    EXPECT_FALSE(row->downloadPolicy());
    EXPECT_TRUE(row->copyBackgroundTaskAgentJobs().empty());

    // One rule for each outcome: Wi-Fi with power state 2, cellular without a power state, and a
    // disabled limit that gives no job.
    Ref<VSDownloadPolicy> p = policy({rule({VSNetworkTypeWiFi}, VSDownloadSizeLimitNone, 2), rule({VINetworkTypeCellular}, 5000000),
                                      rule({}, VSDownloadSizeLimitDisabled)});
    // Replaces the unreadable data, so the policy expected next also shows that the earlier
    // failure was not kept.
    row->setPolicyData(*p->copyArchivedData());
    ASSERT_TRUE(row->downloadPolicy());
    // Equal pointers show that the second call returned the cached object.
    EXPECT_EQ(row->downloadPolicy().get(), row->downloadPolicy().get()) << "unarchived once";
    OBArray jobs = row->copyBackgroundTaskAgentJobs();
    ASSERT_EQ(jobs.size(), 2u) << "the disabled rule gives none";
    // Jobs keep the order of the rules, which is why they can be checked by index.
    const OBValue& wifi = jobs[0];
    // 100 from the held clock plus the window of 3024000 seconds, so 3024100.
    EXPECT_EQ(wifi[PSBackgroundTaskAgentJobWindowEnd].doubleValue(), 100 + 3024000.0);
    EXPECT_TRUE(wifi[PSBackgroundTaskAgentJobNetworkRequired].boolValue());
    // The key is left out rather than set to false, so it reads as null.
    EXPECT_TRUE(wifi[PSBackgroundTaskAgentJobCellularAllowed].isNull());
    EXPECT_EQ(wifi[PSBackgroundTaskAgentJobPowerPluggedInTime].doubleValue(), 60.0);
    const OBValue& cellular = jobs[1];
    EXPECT_TRUE(cellular[PSBackgroundTaskAgentJobCellularAllowed].boolValue());
    EXPECT_TRUE(cellular[PSBackgroundTaskAgentJobNetworkRequired].boolValue());
    EXPECT_TRUE(cellular[PSBackgroundTaskAgentJobPowerPluggedInTime].isNull());
    EXPECT_TRUE(row->copy()->valueForProperty("policy_data").isData());
}

TEST(DownloadPolicyChangeset, ACopyKeepsThePoliciesAndStoppedPropertiesOnly) {
    Ref<DownloadPolicyChangeset> changes = DownloadPolicyChangeset::initWithPolicyIdentifiers({1, 2});
    // Both are set to something other than the default, so the zeros expected below show that the
    // copy dropped them.
    changes->setChangesetType(3);
    changes->setNetworkType(VSNetworkTypeWiFi);
    changes->setDownloadPropertiesForStoppedDownloads({{"7", OBDictionary{{"reason", 1}}}});
    Ref<DownloadPolicyChangeset> copy = changes->copy();
    EXPECT_EQ(copy->policyIdentifiers(), (std::set<int64_t>{1, 2}));
    EXPECT_EQ(copy->downloadPropertiesForStoppedDownloads().size(), 1u);
    EXPECT_EQ(copy->changesetType(), 0);
    EXPECT_EQ(copy->networkType(), 0);
}
