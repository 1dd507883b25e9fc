#include "vendord/push/PushNotificationSoundsSyncOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/push/PushNotificationController.h"
#include "vendord/push/PushServiceSeams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

OBTestHTTPResponse plistResponse(const OBDictionary& dictionary) {
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(dictionary), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    OBTestHTTPResponse response = OBTestHTTPResponse::text(data ? data->toString() : std::string());
    response.contentType = "application/x-orivane-plist";
    return response;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The push controller of another suite in this process syncs at every bag load: here only the test does.
class NoBagLoadSync : public PushServiceSeams {
public:
    void queueSoundsSyncOperation() override {}
};

class PushNotificationSoundsSyncOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        PushServiceSeams::setShared(adopt(new NoBagLoadSync()));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(store.URLString("/bag")), "URLBagURL");
        folder = PushNotificationController::soundFilesDirectoryPath();
        fs::create_directories(folder);
    }
    void TearDown() override {
        OBDate::setNowForTesting(std::nullopt);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        OBTestPump::drain();
        PushServiceSeams::setShared(PushServiceSeams::make());
    }

    // A sound served with its body and header fields, its fetches counted.
    void serveSound(const std::string& name, std::string body, std::optional<std::string> cacheControl = std::nullopt, int status = 200) {
        store.handle("/sounds/" + name, [this, name, body, cacheControl, status](const OBTestHTTPRequest&) {
            {
                std::lock_guard hold(lock);
                ++fetches[name];
            }
            OBTestHTTPResponse response = OBTestHTTPResponse::text(body, status);
            if (cacheControl) response.header("Cache-Control", *cacheControl);
            return response;
        });
    }
    void serveBag(std::optional<OBArray> sounds) {
        OBDictionary push{{"environment", OBValue("production")}};
        if (sounds) push.set("sound-files", OBValue(*sounds));
        store.handle("/bag", plistResponse({{"bag-expiry", OBValue(int64_t(3600))}, {"push-notifications", OBValue(push)}}));
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    OBValue sound(const std::string& name, std::string url = {}) {
        return OBValue(OBDictionary{{"name", OBValue(name)}, {"url", OBValue(url.empty() ? store.URLString("/sounds/" + name) : url)}});
    }
    Ref<PushNotificationSoundsSyncOperation> sync() {
        Ref<PushNotificationSoundsSyncOperation> operation = PushNotificationSoundsSyncOperation::make();
        VIOperationQueue::mainQueue()->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        return operation;
    }
    int fetchesOf(const std::string& name) {
        std::lock_guard hold(lock);
        return fetches[name];
    }
    void place(const std::string& name, const std::string& text) { std::ofstream(folder + "/" + name) << text; }

    OBTemporaryDeviceRoot root;
    OBTestHTTPServer store;
    std::string folder;
    std::mutex lock;
    std::map<std::string, int> fetches;
};

TEST_F(PushNotificationSoundsSyncOperationTest, ListedSoundsAreFetchedWhenExpiredAndTheRestDeletedWithoutFollowingLinks) {
    serveSound("a", "sound a", "max-age=3600");
    serveSound("b", "sound b");
    std::string outside = root.makeFolder("/var/mobile/Outside") + "/kept";
    std::ofstream(outside) << "not a sound";
    place("a", "old a");
    place("c", "sound c");
    fs::create_symlink(outside, folder + "/d");
    serveBag(OBArray{sound("a"), sound("b"), sound("../escape"), sound("e", "file:///etc/hostname"), OBValue("not a dictionary")});

    Ref<PushNotificationSoundsSyncOperation> first = sync();
    EXPECT_TRUE(first->success());
    EXPECT_EQ(contentsOf(folder + "/a"), "sound a");
    EXPECT_EQ(contentsOf(folder + "/b"), "sound b");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/c")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/d"))) << "the link itself goes";
    EXPECT_EQ(contentsOf(outside), "not a sound") << "never what it names";
    EXPECT_FALSE(fs::exists(folder + "/../escape"));
    EXPECT_FALSE(fs::exists(folder + "/e"));

    // a is fresh for an hour: only b, which came without a lifetime, is fetched again.
    EXPECT_TRUE(sync()->success());
    EXPECT_EQ(fetchesOf("a"), 1);
    EXPECT_EQ(fetchesOf("b"), 2);

    OBDate::setNowForTesting(OBDate::now().dateByAddingTimeInterval(3700));
    EXPECT_TRUE(sync()->success());
    EXPECT_EQ(fetchesOf("a"), 2) << "fetched again once its cached response expired";
}

TEST_F(PushNotificationSoundsSyncOperationTest, WithoutSoundFilesInTheBagEverySoundIsDeleted) {
    place("a", "sound a");
    place("b", "sound b");
    serveBag(std::nullopt);
    EXPECT_TRUE(sync()->success());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PushNotificationSoundsSyncOperationTest, AFailedFetchKeepsItsFileAndTheOthersGoOn) {
    serveSound("big", std::string(PushNotificationSoundsSyncOperation::maximumSoundFileBytes + 1, 'x'));
    serveSound("gone", "", std::nullopt, 404);
    serveSound("fine", "fine");
    place("big", "old big");
    place("gone", "old gone");
    serveBag(OBArray{sound("big"), sound("gone"), sound("fine")});

    Ref<PushNotificationSoundsSyncOperation> operation = sync();
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->code(), VIErrorDownloadTooLarge) << "the first error is kept";
    EXPECT_EQ(contentsOf(folder + "/big"), "old big");
    EXPECT_EQ(contentsOf(folder + "/gone"), "old gone");
    EXPECT_EQ(contentsOf(folder + "/fine"), "fine");
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << "no partial file is left";
}

}  // namespace

TEST_F(PushNotificationSoundsSyncOperationTest, BagLoadsQueueOneSyncAtATime) {
    std::atomic<bool> release{false};
    std::atomic<int> asked{0};
    store.handle("/sounds/held", [&](const OBTestHTTPRequest&) {
        ++asked;
        for (int waited = 0; !release && waited < 30000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return OBTestHTTPResponse::text("held sound");
    });
    serveBag(OBArray{sound("held")});
    auto syncs = [] {
        std::vector<Ref<OBOperation>> found;
        for (const auto& op : VIOperationQueue::mainQueue()->operations())
            if (dynamic_cast<PushNotificationSoundsSyncOperation*>(op.get())) found.push_back(op);
        return found;
    };
    Ref<PushServiceSeams> seams = PushServiceSeams::make();
    seams->queueSoundsSyncOperation();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return asked > 0; }));
    // While the first fetches, a bag load adds one sync that waits for it; more loads add nothing.
    for (int load = 0; load < 3; ++load) seams->queueSoundsSyncOperation();
    std::vector<Ref<OBOperation>> queued = syncs();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_FALSE(queued[1]->isExecuting());
    EXPECT_EQ(seams->callsNamed("-[PushNotificationSoundsSyncOperation init]").size(), 4u);
    release = true;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return queued[0]->isFinished() && queued[1]->isFinished(); }));
    EXPECT_EQ(contentsOf(folder + "/held"), "held sound");
    EXPECT_TRUE(syncs().empty());
}
