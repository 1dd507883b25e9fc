#include "vendord/installs/ApplicationWorkspace.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {
Ref<ApplicationHandle> handle(int64_t downloadID, std::optional<std::string> bundleID) {
    return ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(3, downloadID, std::move(bundleID));
}
}  // namespace

TEST(ApplicationWorkspace, InstallsThePlaceholderAtOnceWithAVendorIdentifierAndLeavesNoStaging) {
    OBTemporaryDeviceRoot root;
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();
    ASSERT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(12, "com.example.bought").get()));

    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.bought", true);
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(proxy->isPlaceholder());
    EXPECT_EQ(proxy->deviceIdentifierForVendor().size(), 36u) << proxy->deviceIdentifierForVendor();
    EXPECT_FALSE(std::filesystem::exists(OBDeviceRoot::hostPath("/var/tmp/com.orivane.vendord/Placeholders/12")));

    // Installed again, the placeholder keeps its vendor identifier.
    std::string vendorID = proxy->deviceIdentifierForVendor();
    ASSERT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(13, "com.example.bought").get()));
    EXPECT_EQ(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.bought", true)->deviceIdentifierForVendor(), vendorID);
}

TEST(ApplicationWorkspace, ThePlaceholderKeepsTheStoreValuesOfItsPurchasesDownload) {
    OBTemporaryDeviceRoot root;
    // The purchase's placeholder download, as the purchase queue writes it.
    ASSERT_TRUE(DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([](DownloadsTransaction* transaction) {
        return transaction->database()->executeSQL(
            "INSERT INTO download (pid, kind, bundle_id, store_item_id, store_account_id, store_account_name, store_front_id) "
            "VALUES (30, 'VSDownloadKindSoftwareApplication', 'com.example.family', 4001, 77, 'kid@example.com', 143441)");
    }));
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();
    ASSERT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(30, "com.example.family").get()));
    auto storeValues = [] {
        return PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.family", true)->record()[PSApplicationRecordStoreValuesKey];
    };
    OBValue written = storeValues();
    EXPECT_EQ(written[PSApplicationStoreItemIdentifierKey].longLongValue(), 4001);
    EXPECT_EQ(written[PSApplicationStoreAccountIdentifierKey].longLongValue(), 77);
    EXPECT_EQ(written[PSApplicationStoreAccountNameKey].stringValue(), "kid@example.com");
    EXPECT_EQ(written[PSApplicationStoreFrontKey].longLongValue(), 143441);

    // Installed again for a download the database does not hold, it keeps them.
    ASSERT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(31, "com.example.family").get()));
    EXPECT_EQ(storeValues().description(), written.description());
    // A placeholder of a download without store values has none.
    ASSERT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(32, "com.example.other").get()));
    EXPECT_TRUE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.other", true)
                    ->record()[PSApplicationRecordStoreValuesKey].isNull());
}

TEST(ApplicationWorkspace, NeverReplacesAnInstalledApplicationNorTakesAnUnusableIdentifier) {
    OBTemporaryDeviceRoot root;
    ApplicationWorkspace* workspace = ApplicationWorkspace::defaultWorkspace();
    ASSERT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(20, "com.example.installed").get()));
    ASSERT_TRUE(PSApplicationRecord::updateRecord("com.example.installed", [](OBDictionary& record) {
        record.set(std::string(PSApplicationRecordPlaceholderKey), false);
        return true;
    }));
    ASSERT_TRUE(PSApplicationProxy::applicationProxyForIdentifier("com.example.installed"));

    EXPECT_TRUE(workspace->installPlaceholderForApplicationHandle(handle(21, "com.example.installed").get()));
    EXPECT_FALSE(PSApplicationRecord::recordForBundleIdentifier("com.example.installed")->isPlaceholder());

    OBLogCapture log;
    const std::optional<std::string> unusable[] = {std::nullopt, "", "../escape", ".hidden"};
    for (const auto& bundleID : unusable) {
        SCOPED_TRACE(bundleID.value_or("none"));
        EXPECT_FALSE(workspace->installPlaceholderForApplicationHandle(handle(22, bundleID).get()));
    }
    EXPECT_FALSE(workspace->installPlaceholderForApplicationHandle(nullptr));
    EXPECT_TRUE(log.contains("No placeholder for a handle without a usable bundle identifier"));
}

TEST(ApplicationWorkspace, AWaitEndsOnceOnTheCallbackQueueNeverInsideTheCall) {
    std::atomic<int> calls{0};
    std::atomic<bool> onCaller{false};
    std::thread::id caller = std::this_thread::get_id();
    ApplicationWorkspace::defaultWorkspace()->waitForInstallOfDownloadIdentifier_completionBlock(12, [&] {
        onCaller = std::this_thread::get_id() == caller;
        ++calls;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return calls.load() == 1; }));
    EXPECT_FALSE(onCaller);
    ApplicationWorkspace::defaultWorkspace()->waitForInstallOfDownloadIdentifier_completionBlock(12, nullptr);
}
