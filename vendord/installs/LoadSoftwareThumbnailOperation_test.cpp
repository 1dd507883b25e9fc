#include "vendord/installs/LoadSoftwareThumbnailOperation.h"

#include "platform/core/OBURL.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "vendord/installs/InstallsTestFixture.h"

#include <thread>

namespace {
class LoadSoftwareThumbnailOperationTest : public InstallsTestFixture {
protected:
    // A placeholder without icons, as a queued download shows it.
    void placeholder(int64_t id, const std::string& bundleID) {
        ASSERT_TRUE(addSoftwareDownload(id, bundleID));
        workspace()->installPlaceholderForApplicationHandle(handle(id, bundleID).get());
        drain();
        ASSERT_TRUE(PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true));
    }
    static bool hasIcons(const std::string& bundleID) {
        auto proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true);
        return proxy && !proxy->iconsDictionary().empty();
    }
    Ref<LoadSoftwareThumbnailOperation> load(int64_t id, const std::string& bundleID, const std::string& path) {
        return LoadSoftwareThumbnailOperation::initWithApplicationHandle_thumbnailURL(handle(id, bundleID).get(),
                                                                                     OBURL::URLWithString(server.URLString(path)));
    }
    static size_t iconLogEntries(bool success) {
        size_t count = 0;
        for (const auto& entry : PSInstallTransactionLog::shared()->recentEntries())
            count += entry.description == "Downloaded app icon" && entry.success == success;
        return count;
    }
    OBTestHTTPServer server;
};
}  // namespace

TEST_F(LoadSoftwareThumbnailOperationTest, TheIconReachesThePlaceholderOnceAndAPlaceholderWithIconsIsLeftAlone) {
    server.handle("/icon.png", OBTestHTTPResponse::text("PNGICON"));
    placeholder(1, "com.example.icon");
    size_t logged = iconLogEntries(true);
    auto first = load(1, "com.example.icon", "/icon.png");
    first->start();
    EXPECT_TRUE(first->success());
    EXPECT_FALSE(first->error());
    drain();
    EXPECT_TRUE(hasIcons("com.example.icon"));
    EXPECT_EQ(iconLogEntries(true), logged + 1);

    auto again = load(1, "com.example.icon", "/icon.png");
    again->start();
    EXPECT_FALSE(again->success());
    EXPECT_FALSE(again->error());
    EXPECT_EQ(server.requestsForPath("/icon.png").size(), 1u);
    EXPECT_EQ(iconLogEntries(true), logged + 1) << "a skip logs no transaction step";
}

TEST_F(LoadSoftwareThumbnailOperationTest, EmptyOversizedAndUnsafeIconsAreNotHandedOver) {
    server.handle("/empty.png", OBTestHTTPResponse::text(""));
    server.handle("/huge.png", OBTestHTTPResponse::text(std::string(LoadSoftwareThumbnailOperation::maximumIconBytes + 1, 'x')));
    struct Case {
        const char* name;
        std::string url;
        bool error;
    } cases[] = {
        {"empty data", "/empty.png", false},
        {"more than a placeholder takes", "/huge.png", true},
        {"neither web nor file", "ftp://example.com/icon.png", true},
    };
    int64_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bundle = "com.example.bad" + std::to_string(id);
        placeholder(id, bundle);
        size_t failures = iconLogEntries(false);
        auto op = LoadSoftwareThumbnailOperation::initWithApplicationHandle_thumbnailURL(
            handle(id, bundle).get(), OBURL::URLWithString(c.url[0] == '/' ? server.URLString(c.url) : c.url));
        op->start();
        EXPECT_FALSE(op->success());
        EXPECT_EQ(bool(op->error()), c.error);
        drain();
        EXPECT_FALSE(hasIcons(bundle));
        EXPECT_EQ(iconLogEntries(false), failures + 1);
        ++id;
    }
    // Without a URL: logged and ended, without a transaction step.
    placeholder(20, "com.example.nourl");
    size_t failures = iconLogEntries(false);
    auto none = LoadSoftwareThumbnailOperation::initWithApplicationHandle_thumbnailURL(handle(20, "com.example.nourl").get(), nullptr);
    none->start();
    EXPECT_FALSE(none->success());
    EXPECT_EQ(iconLogEntries(false), failures);
    EXPECT_TRUE(log.contains("Missing URL for software download"));
}

TEST_F(LoadSoftwareThumbnailOperationTest, ACancelWhileWaitingForTheInstallKeepsTheIconButReportsSuccess) {
    server.handle("/icon.png", OBTestHTTPResponse::text("PNGICON"));
    placeholder(30, "com.example.wait");
    workspace()->beginExternalInstallationForDownloadIdentifier(30);
    auto op = load(30, "com.example.wait", "/icon.png");
    std::thread running([&] { op->start(); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return log.contains("Back with icon data for"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    op->cancel();
    workspace()->endExternalInstallationForDownloadIdentifier(30);
    running.join();
    EXPECT_TRUE(op->success());
    drain();
    EXPECT_FALSE(hasIcons("com.example.wait"));
}

TEST_F(LoadSoftwareThumbnailOperationTest, TheWorkspaceRunsOneLoadPerDownload) {
    server.handle("/icon.png", OBTestHTTPResponse::text("PNGICON"));
    placeholder(40, "com.example.queue");
    workspace()->beginExternalInstallationForDownloadIdentifier(40);
    workspace()->addPlaceholderThumbnailOperation(load(40, "com.example.queue", "/icon.png").get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return log.contains("Back with icon data for"); }));
    workspace()->addPlaceholderThumbnailOperation(load(40, "com.example.queue", "/icon.png").get());
    EXPECT_TRUE(log.contains("Skipping queing of placeholder thumbnail operation"));
    workspace()->endExternalInstallationForDownloadIdentifier(40);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        drain();
        return hasIcons("com.example.queue");
    }));
    EXPECT_EQ(server.requestsForPath("/icon.png").size(), 1u);
}
