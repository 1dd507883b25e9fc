#include "vendord/uploads/MediaSocialStatusPollingCoordinator.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/frame/Daemon.h"
#include "vendord/uploads/UploadsTestFixture.h"

namespace {

class TPollOwner : public OBObject, public MediaSocialStatusPollingDelegate {
public:
    std::vector<std::vector<Ref<MediaSocialPostResponse>>> polls;
    void pollingCoordinator_didPollWithResponses(MediaSocialStatusPollingCoordinator*,
                                                 const std::vector<Ref<MediaSocialPostResponse>>& responses) override {
        polls.push_back(responses);
    }
};

Ref<MediaSocialStatusPollRequest> request(const char* activity, double interval, const char* source = "", double created = 0) {
    Ref<MediaSocialStatusPollRequest> r = MediaSocialStatusPollRequest::init();
    r->activityIdentifier = activity;
    r->pollingInterval = interval;
    r->sourceApplicationIdentifier = source;
    r->accountIdentifier = OBValue(int64_t(5));
    r->postCreateTime = created ? created : OBDate::now().timeIntervalSinceReferenceDate();
    r->pollingDuration = 10800;
    return r;
}

class MediaSocialStatusPollingCoordinatorTest : public UploadsTest {
protected:
    void SetUp() override {
        UploadsTest::SetUp();
        static bool once = [] {
            OBRegistry::shared().def<TPollOwner, OBObject>("TPollOwner");
            return true;
        }();
        (void)once;
        coordinator = MediaSocialStatusPollingCoordinator::initWithDispatchQueue(queue.get());
        coordinator->setDelegate(owner.get());
    }
    void onQueue(const std::function<void()>& block) { UploadsTest::onQueue(queue.get(), block); }
    void wake(int64_t status = PSBackgroundTaskAgentJobSatisfied) {
        onQueue([&] { coordinator->_handleBackgroundTaskEvent(OBValue::dictionary({{std::string(PSBackgroundTaskAgentJobStatusKey), status}})); });
    }
    size_t pollsHeard() {
        size_t n = 0;
        onQueue([&] { n = owner->polls.size(); });
        return n;
    }

    OBManualClockScope clock{1000};
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.vendord.DirectUploadController", OBDispatchQueueSerial);
    Ref<TPollOwner> owner = make<TPollOwner>();
    Ref<MediaSocialStatusPollingCoordinator> coordinator;
};

TEST_F(MediaSocialStatusPollingCoordinatorTest, TheCommonIntervalIsTheShortestAskedForAndAtLeastFifteenSeconds) {
    onQueue([&] {
        coordinator->addPollRequest(request("a", 10).get());
        EXPECT_EQ(coordinator->pollingInterval(), 15);
        EXPECT_EQ(coordinator->nextScheduledPoll(), 1015);
    });
    EXPECT_TRUE(OBTestPump::runUntil([] { return Daemon::daemon()->hasBackgroundTaskWithIdentifier(MediaSocialStatusPollJobIdentifier); }, 10));
    auto other = MediaSocialStatusPollingCoordinator::initWithDispatchQueue(queue.get());
    onQueue([&] {
        other->addPollRequest(request("b", 60).get());
        other->addPollRequest(request("c", 90).get());
        EXPECT_EQ(other->pollingInterval(), 60);
        EXPECT_EQ(other->nextScheduledPoll(), 1060);
        other->addPollRequest(request("d", 20).get());
        EXPECT_EQ(other->pollingInterval(), 20);
        EXPECT_EQ(other->nextScheduledPoll(), 1020);
        EXPECT_EQ(other->numberOfPollRequests(), 3);
    });
}

TEST_F(MediaSocialStatusPollingCoordinatorTest, ABatchPollsEachApplicationOnceAndDropsPublishedAndExpiredPosts) {
    server.handle("/activityStatus", [&](const OBTestHTTPRequest& r) {
        OBDictionary activities;
        for (const char* id : {"pub", "busy", "old"})
            if ((r.query + r.body).find(id) != std::string::npos)
                activities.set(id, OBValue::dictionary({{"status", "success"}, {"state", std::string(id) == "pub" ? "published" : "processing"}}));
        return plist(OBValue::dictionary({{"activities", OBValue(activities)}}));
    });
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    onQueue([&] {
        coordinator->addPollRequest(request("pub", 30, "app.one").get());
        coordinator->addPollRequest(request("busy", 30, "app.two").get());
        coordinator->addPollRequest(request("old", 30, "app.two", now - 20000).get());
        coordinator->addPollRequest(request("silent", 30, "app.one").get());
    });
    wake();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return pollsHeard() == 2; }, 20));
    EXPECT_EQ(server.requestsForPath("/activityStatus").size(), 2u);
    onQueue([&] {
        std::map<std::string, int64_t> results;
        for (const auto& poll : owner->polls)
            for (const auto& response : poll) results[response->activityIdentifier] = response->result;
        EXPECT_EQ(results, (std::map<std::string, int64_t>{{"pub", 4}, {"busy", 3}, {"old", 5}}));
        EXPECT_EQ(coordinator->numberOfPollRequests(), 2);  // "busy" and the unanswered "silent"
        EXPECT_EQ(coordinator->nextScheduledPoll(), OBClock::shared().now() + 30);
    });
}

TEST_F(MediaSocialStatusPollingCoordinatorTest, AWakeThatIsNotTheWindowOnlySchedulesAgain) {
    onQueue([&] { coordinator->addPollRequest(request("a", 40).get()); });
    OBClock::shared().advance(5);
    wake(1);
    onQueue([&] { EXPECT_EQ(coordinator->nextScheduledPoll(), 1045); });
    EXPECT_TRUE(server.requestsForPath("/activityStatus").empty());
}

}  // namespace
