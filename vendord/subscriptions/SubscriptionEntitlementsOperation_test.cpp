// Entitlements from the cache or a loopback store.
#include "vendord/subscriptions/SubscriptionEntitlementsOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include <cmath>
#include <ctime>
#include <filesystem>

namespace {

struct Answer {
    std::optional<VSVSubscriptionEntitlements> entitlements;
    Ref<OBError> error;
};

struct SubscriptionEntitlementsOperationTest : SubscriptionTest {
    Answer fetch(bool ignoreCaches = false) {
        auto answer = std::make_shared<Answer>();
        Ref<SubscriptionEntitlementsOperation> operation = SubscriptionEntitlementsOperation::make();
        operation->setIgnoreCaches(ignoreCaches);
        operation->setSubscriptionEntitlementsBlock(
            [answer](const std::optional<VSVSubscriptionEntitlements>& e, Ref<OBError> error) { *answer = {e, error}; });
        run(operation);
        EXPECT_TRUE(operation->success());
        return *answer;
    }
    // The cache as the daemon left it that long ago on its clock (whole seconds, as HTTP dates have).
    void cacheWritten(double secondsAgo) {
        written = std::floor(OBClock::shared().now()) - secondsAgo;
        const std::string path = VSVSubscriptionEntitlementsCoordinator::_cachedSubscriptionEntitlementsPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        OBDictionary cached{{"plan", "cached"}, {std::string(kCacheTimestampKey), OBDate::withTimeIntervalSinceReferenceDate(written)}};
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(cached), path,
                                                                                       OBPropertyListBinaryFormat_v1_0, nullptr));
    }
    std::string writtenAsHTTPDate() const {
        const std::time_t t = std::time_t(OBDate::withTimeIntervalSinceReferenceDate(written).timeIntervalSince1970());
        std::tm parts{};
        gmtime_r(&t, &parts);
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
        return text;
    }
    double written = 0;
};

TEST_F(SubscriptionEntitlementsOperationTest, AFreshCacheAnswersAndAnExpiredOneIsFetchedSinceItsTimestamp) {
    serveBag({{"zbEntitlementsRefreshIntervalInSeconds", int64_t(3600)}});
    answer("zbEntitlementsSrv", {{"entitlements", OBDictionary{{"plan", "fetched"}}}});
    cacheWritten(600);
    Answer fresh = fetch();
    ASSERT_TRUE(fresh.entitlements);
    EXPECT_EQ(fresh.entitlements->entitlements["plan"].string(), "cached");
    EXPECT_TRUE(server.requestsForPath("/zbEntitlementsSrv").empty());

    cacheWritten(7200);
    Answer fetched = fetch();
    ASSERT_TRUE(fetched.entitlements);
    EXPECT_FALSE(fetched.error);
    EXPECT_EQ(fetched.entitlements->entitlements["plan"].string(), "fetched");
    auto requests = server.requestsForPath("/zbEntitlementsSrv");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("If-Modified-Since"), writtenAsHTTPDate());
    // What the store sent is the cache now.
    bool expired = true;
    EXPECT_EQ(VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlementsExpired(&expired)->entitlements["plan"].string(), "fetched");
    EXPECT_FALSE(expired);
}

TEST_F(SubscriptionEntitlementsOperationTest, AFailedFetchHandsBackTheExpiredCacheWithTheError) {
    cacheWritten(1);  // no interval in the bag: expired at once
    server.handle("/zbEntitlementsSrv", OBTestHTTPResponse::text("", 304));
    Answer notModified = fetch();
    ASSERT_TRUE(notModified.entitlements);
    EXPECT_EQ(notModified.entitlements->entitlements["plan"].string(), "cached");
    ASSERT_TRUE(notModified.error);
    EXPECT_TRUE(server.requestsForPath("/zbEntitlementsSrv")[0].header("If-Modified-Since"));

    Answer ignoring = fetch(true);
    EXPECT_FALSE(ignoring.entitlements);
    EXPECT_TRUE(ignoring.error);
    EXPECT_FALSE(server.requestsForPath("/zbEntitlementsSrv")[1].header("If-Modified-Since"));

    answer("zbEntitlementsSrv", {{"status", int64_t(5)}, {"errorNumber", "x"}, {"errorMessage", "No"}});
    Answer refused = fetch();
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain(), VSServerErrorDomain);
    EXPECT_EQ(refused.error->code(), 5);
    EXPECT_TRUE(refused.entitlements);  // the cache stays
}

}  // namespace
