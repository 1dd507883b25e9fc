// The family from the loopback store's "family-info", the cache it falls
// back to (on a pinned clock) and the family read from an answer.
#include "vendord/purchases/KinringOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSFamilyMember.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include <filesystem>

namespace {

const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"family": {"members": [
      {"MelodexPreferredDsid": 1234567890, "firstName": "Robin", "sharingPurchases": true},
      {"MelodexPreferredDsid": 55, "firstName": "alex", "lastName": "Reader", "SkyvaultDsid": 9, "accountName": "alex@example.com"},
      {"firstName": "Nobody"}, "not a member"],
    "melodexAccountNames": ["reader@example.com", 7, "alex@example.com"]}}})";

class KinringOperationTest : public SideStoreTest {
protected:
    void SetUp() override {
        SideStoreTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(KinringOperation::_cachePath()).parent_path());
    }
    Ref<KinringOperation> run(bool fetchNames = false) {
        auto operation = KinringOperation::make();
        operation->setFetchMelodexAccountNames(fetchNames);
        operation->setUserAgent("Reader/1.0");
        operation->start();
        return operation;
    }
    static std::vector<std::string> firstNames(const VSKinring* family) {
        std::vector<std::string> names;
        for (const auto& member : family->familyMembers()) names.push_back(member->firstName);
        return names;
    }
    void pinClock(double secondsFromNow) { OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(secondsFromNow)); }
};

TEST_F(KinringOperationTest, LoadsTheFamilyMarksTheUserAndSortsThem) {
    start(kScenario);
    signIn();
    auto operation = run(true);
    ASSERT_TRUE(operation->success());
    ASSERT_TRUE(operation->kinring());
    EXPECT_EQ(firstNames(operation->kinring().get()), (std::vector<std::string>{"Robin", "alex"}));
    EXPECT_TRUE(operation->kinring()->familyMembers()[0]->isMe);
    EXPECT_EQ(operation->kinring()->familyMembers()[1]->cloudIdentifier, 9);
    EXPECT_EQ(operation->kinring()->familyMembers()[1]->cloudAccountName, "alex@example.com");
    EXPECT_EQ(operation->kinring()->storeAccountNames(), (std::vector<std::string>{"reader@example.com", "alex@example.com"}));
    auto asked = requestsFor("/store/family-info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"].stringValue(), "fetchAccountNames=true");
    EXPECT_FALSE(header(asked[0], "VSHTTPHeaderXToken").empty());
    EXPECT_TRUE(std::filesystem::exists(KinringOperation::_cachePath()));
}

TEST_F(KinringOperationTest, TheRequestIsMadeForTheClientItsAuditTokenNames) {
    start(kScenario);
    signIn();
    auto operation = KinringOperation::make();
    operation->setClientAuditTokenData(registeredClientAuditToken("com.example.Kinfolk"));
    operation->start();
    ASSERT_TRUE(operation->success());
    auto asked = requestsFor("/store/family-info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(header(asked[0], std::string(VSHTTPHeaderClientIdentifier)), "Kinfolk");
}

TEST_F(KinringOperationTest, WithoutTheNamesFlagTheURLIsTheBagsOwn) {
    start(kScenario);
    signIn();
    ASSERT_TRUE(run(false)->success());
    auto asked = requestsFor("/store/family-info");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"].stringValue(), "");
}

TEST_F(KinringOperationTest, WithoutAnActiveAccountNothingIsAskedAndNoErrorIsGiven) {
    start(kScenario);
    auto operation = run();
    EXPECT_FALSE(operation->success());
    EXPECT_FALSE(operation->error());
    EXPECT_FALSE(operation->kinring());
    EXPECT_TRUE(requestsFor("/store/family-info").empty());
}

// Written by a good answer, the cache stands in for a failed one while it is fresh and of the account.
TEST_F(KinringOperationTest, AFailedAnswerFallsBackToAFreshCacheOfTheSameAccount) {
    start(kScenario);
    signIn();
    ASSERT_TRUE(run()->success());
    struct Case {
        const char* name;
        double age;
        int64_t account;
        bool cached;
    } cases[] = {
        {"a minute", 60, kSideStoreTestDSID, true},
        {"seven days less a second", KinringCacheMaximumAge - 1, kSideStoreTestDSID, true},
        {"seven days and a second", KinringCacheMaximumAge + 1, kSideStoreTestDSID, false},
        {"dated in the future", -60, kSideStoreTestDSID, false},
        {"another account", 60, 42, false},
    };
    OBDate written = OBDate::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OBDate::setNowForTesting(written.dateByAddingTimeInterval(c.age));
        accounts->addAccount([&] {
            auto account = VSAccount::make();
            account->setUniqueIdentifier(c.account);
            account->setActive(true);
            account->setSecureToken("token-of-" + std::to_string(c.account));
            return account;
        }());
        ASSERT_TRUE(store->addFault(R"({"path": "/store/family-info", "status": 500})"));
        auto operation = run();
        EXPECT_EQ(operation->success(), c.cached);
        EXPECT_EQ(operation->kinring() != nullptr, c.cached);
        EXPECT_EQ(operation->error() == nullptr, c.cached);
    }
}

TEST_F(KinringOperationTest, AnAnswerWithoutStoreIdentifiersFallsBackToTheCache) {
    start(R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
              "services": {"family": {"members": [{"firstName": "Nobody"}]}}})");
    signIn();
    auto operation = run();
    EXPECT_FALSE(operation->success());
    EXPECT_FALSE(operation->error());
    // A cache left by an earlier good answer is used instead.
    auto cached = KinringOperation::_kinringForDictionary(
        OBDictionary{{"family", OBValue(OBDictionary{{"members", OBValue(OBArray{OBValue(OBDictionary{
                                                                     {"MelodexPreferredDsid", OBValue(int64_t(7))}})})}})}});
    KinringOperation::_writeCacheWithKinring_accountIdentifier(cached.get(), kSideStoreTestDSID);
    pinClock(30);
    auto again = run();
    ASSERT_TRUE(again->success());
    EXPECT_EQ(again->kinring()->familyMembers()[0]->storeAccountIdentifier, 7);
}

TEST_F(KinringOperationTest, TwoMembersOfTheStoreAccountMarkNobodyAndUnnamedMembersSortLast) {
    addAccount(kSideStoreTestDSID, "token");
    auto member = [](int64_t dsid, const char* first) {
        OBDictionary d{{"MelodexPreferredDsid", OBValue(dsid)}};
        if (*first) d.set("firstName", OBValue(first));
        return OBValue(d);
    };
    auto family = KinringOperation::_kinringForDictionary(OBDictionary{{"family", OBValue(OBDictionary{{"members",
        OBValue(OBArray{member(kSideStoreTestDSID, ""), member(3, "zoe"), member(kSideStoreTestDSID, "Ann"), member(4, "")})}})}});
    ASSERT_TRUE(family);
    EXPECT_EQ(firstNames(family.get()), (std::vector<std::string>{"Ann", "zoe", "", ""}));
    for (const auto& m : family->familyMembers()) EXPECT_FALSE(m->isMe);
    EXPECT_EQ(family->familyMembers()[2]->storeAccountIdentifier, kSideStoreTestDSID);
}

}  // namespace
