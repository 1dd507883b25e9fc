/*
 * Runs the operation against a local server that plays both the bag and the store, checking how
 * bag values become bits and what is left when the store request fails.
 */
#include "vendord/subscriptions/LoadMatchStatusOperation.h"

#include "platform/frameworks/tradewell/VSVMatchStatus.h"
#include "vendord/subscriptions/SubscriptionTestFixture.h"

namespace {

using LoadMatchStatusOperationTest = SubscriptionTest;

TEST_F(LoadMatchStatusOperationTest, GathersTheBagsBitsAndTheSubscriberBitAndKeepsThemOnFailure) {
    struct Case {
        OBDictionary bag;
        bool serveStatus;
        uint64_t status;
        bool success;
    };
    // In the first row 1 and 2 make 3, but no status address is served, so the subscriber's 4 is
    // missing and the run fails. In the fourth row "no" and a numeric welcome add nothing, leaving
    // 4.
    const Case cases[] = {
        {{{"isMatchServiceEnabled", true}, {"cloud-welcome", "welcome"}}, false, 3, false},
        {{{"isMatchServiceEnabled", false}}, true, 4, true},
        {{{"isMatchServiceEnabled", "1"}}, true, 5, true},
        {{{"isMatchServiceEnabled", "no"}, {"cloud-welcome", int64_t(1)}}, true, 4, true},
        {{{"isMatchServiceEnabled", " +0"}}, true, 4, true},
        {{{"isMatchServiceEnabled", "Yes"}}, true, 5, true},
    };
    answer("match", {{"isMatchSubscriber", true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(OBValue(c.bag).description());
        OBDictionary bag = c.bag;
        if (c.serveStatus) bag.set("getMatchStatusSrv", server.URLString("/match"));
        // Each turn serves a new bag under the same context, so this also relies on the operation
        // dropping the cached one.
        serveBag(bag);
        Ref<LoadMatchStatusOperation> operation = LoadMatchStatusOperation::initWithAccountIdentifier(OBValue(int64_t(42)));
        operation->setUserAgent("Music/1");
        run(operation);
        EXPECT_EQ(operation->matchStatus(), c.status);
        EXPECT_EQ(operation->success(), c.success);
    }
    EXPECT_EQ(server.requestsForPath("/match").back().header("User-Agent"), "Music/1");

    server.handle("/match", OBTestHTTPResponse::text("down", 500));
    // No new bag is served, so the last row's "Yes" still applies: its bit is set before the
    // request meets the 500.
    Ref<LoadMatchStatusOperation> failing = LoadMatchStatusOperation::initWithAccountIdentifier(OBValue(int64_t(42)));
    run(failing);
    EXPECT_FALSE(failing->success());
    EXPECT_TRUE(failing->error());
    EXPECT_EQ(failing->matchStatus(), VSVMatchStatusServiceEnabled);  // the last bag's bit stays
}

}  // namespace
