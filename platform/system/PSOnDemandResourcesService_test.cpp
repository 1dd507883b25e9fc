#include "platform/system/PSOnDemandResourcesService.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The error code of each reply, in order; 0 for none.
struct Replies {
    std::mutex lock;
    std::vector<int64_t> codes;
    PSOnDemandResourcesService::Reply reply() {
        return [this](OBError* e) {
            std::lock_guard<std::mutex> hold(lock);
            codes.push_back(e ? e->code() : 0);
        };
    }
    size_t count() {
        std::lock_guard<std::mutex> hold(lock);
        return codes.size();
    }
};

}  // namespace

TEST(PSOnDemandResourcesService, ProgressFollowsTheCallsAndObserversWatchIt) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    auto* service = PSOnDemandResourcesService::sharedService();
    Replies replies;
    EXPECT_FALSE(service->applicationDownloadInitiated("com.example.app", "", "7", "", false, "8", "", 1, replies.reply()));
    auto progress = service->applicationDownloadInitiated("com.example.app", "42", "7", "v1", false, "8",
                                                          "https://example.com/manifest", 1, replies.reply());
    ASSERT_TRUE(progress);
    std::atomic<int> changes{0};
    progress->setChangeHandler([&](PSOnDemandResourcesProgress*) { ++changes; });
    EXPECT_EQ(service->downloadForBundleIdentifier("com.example.app")["StoreItemIdentifier"].string(), "42");

    service->pauseDownloadForBundleIdentifier("com.example.app", replies.reply());
    EXPECT_TRUE(progress->isPaused());
    service->resumeDownloadForBundleIdentifier("com.example.app", replies.reply());
    EXPECT_FALSE(progress->isPaused());
    EXPECT_TRUE(PSOnDemandResourcesService::setFractionCompleted("com.example.app", 0.5));
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 0.5);
    EXPECT_FALSE(progress->isFinished());
    EXPECT_TRUE(PSOnDemandResourcesService::setFractionCompleted("com.example.app", 1));
    EXPECT_TRUE(progress->isFinished());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes >= 4; }));
    service->cancelDownloadForBundleIdentifier("com.example.app", replies.reply());
    EXPECT_TRUE(progress->isCancelled());
    service->pauseDownloadForBundleIdentifier("com.example.unknown", replies.reply());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return replies.count() == 6; }));
    EXPECT_EQ(replies.codes, (std::vector<int64_t>{PSOnDemandResourcesErrorMissingParameters, 0, 0, 0, 0,
                                                   PSOnDemandResourcesErrorNoDownload}));
}
