#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string kBooks(PSSkyvaultBooksContainerIdentifier);

struct SkyvaultCtl : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<PSSkyvaultSyncEngine> engine;
    void SetUp() override {
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::defaultDevice());
        engine->device()->setApplicationIdentifier("com.orivane.folians");
        PSSkyvaultFiles::makeFolders(engine->device()->documentsPath(kBooks));
    }
    void TearDown() override { unsetenv("VYN_SKYVAULT"); }
    OBTestProcess::Result ctl(std::vector<std::string> args) {
        args.insert(args.begin(), VYN_SKYVAULTCTL_TOOL);
        return OBTestProcess::run(args);
    }
};

TEST_F(SkyvaultCtl, PutListAndRemoveAsAnotherDevice) {
    EXPECT_EQ(ctl({"put", "books", "/etc/hostname"}).status, 1);  // signed out
    ASSERT_EQ(ctl({"account", "reader"}).status, 0);
    const std::string file = root.path() + "/Far.epub";
    OBFileManager::defaultManager()->createFileAtPath(file, OBData::fromString("far away"));
    OBFileManager::defaultManager()->setExtendedAttribute(file, "com.orivane.Folians.assetID", OBData::fromString("F"));
    ASSERT_EQ(ctl({"put", "books", file}).status, 0);
    engine->tick();
    EXPECT_EQ(ctl({"list", "books"}).output, "Far.epub\tnot downloaded\n");
    EXPECT_TRUE(OBFileManager::defaultManager()->extendedAttribute(
        engine->device()->documentsPath(kBooks) + "/Far.epub.skyvault", "com.orivane.Folians.assetID"));

    ASSERT_EQ(ctl({"remove", "books", "Far.epub"}).status, 0);
    EXPECT_EQ(ctl({"remove", "books", "Far.epub"}).status, 1);
    EXPECT_EQ(ctl({"remove", "books", ".."}).status, 1);
    engine->tick();
    EXPECT_EQ(ctl({"list", "books"}).output, "");
}

TEST_F(SkyvaultCtl, ListShowsWhatTheCloudHoldsWithEachItemsStateHereBeforeAnyEngineRan) {
    // A second device of the same account, with a root of its own.
    const std::string other = root.path() + "/second-device";
    PSSkyvaultFiles::makeFolders(other);
    auto onSecond = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/env", "VYN_ROOT=" + other, VYN_SKYVAULTCTL_TOOL});
        return OBTestProcess::run(args);
    };
    EXPECT_EQ(ctl({"list", "books"}).status, 1);  // signed out
    ASSERT_EQ(ctl({"account", "reader"}).status, 0);
    ASSERT_EQ(onSecond({"account", "reader"}).status, 0);
    EXPECT_EQ(ctl({"list", "books"}).output, "");
    const std::string file = root.path() + "/Far.epub";
    OBFileManager::defaultManager()->createFileAtPath(file, OBData::fromString(std::string(4000, 'x')));
    ASSERT_EQ(ctl({"put", "books", file}).status, 0);
    EXPECT_EQ(onSecond({"list", "books"}).output, "Far.epub\tnot downloaded\n");
    EXPECT_EQ(ctl({"list", "books"}).output, "Far.epub\tnot downloaded\n");

    // This device downloads it step by step; a file of its own waits, then uploads.
    engine->tick();
    Ref<OBError> error;
    ASSERT_TRUE(engine->startDownloading(kBooks, "Far.epub", &error));
    const std::string near = root.path() + "/Near.epub";
    OBFileManager::defaultManager()->createFileAtPath(near, OBData::fromString(std::string(4000, 'y')));
    ASSERT_TRUE(engine->moveItemIn(near, kBooks, "Near.epub", &error));
    EXPECT_EQ(ctl({"list", "books"}).output, "Far.epub\tdownloading 0%\nNear.epub\twaiting to upload\n");
    engine->tick();
    EXPECT_EQ(ctl({"list", "books"}).output, "Far.epub\tdownloading 25%\nNear.epub\tuploading 0%\n");
    for (int i = 0; i < PSSkyvaultSyncEngine::kStepsPerTransfer + 1; ++i) engine->tick();
    EXPECT_EQ(ctl({"list", "books"}).output, "Far.epub\tdownloaded\nNear.epub\tdownloaded\n");
    EXPECT_EQ(onSecond({"list", "books"}).output, "Far.epub\tnot downloaded\nNear.epub\tnot downloaded\n");
}

TEST_F(SkyvaultCtl, AccountSettingsAndRefusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"account", "../elsewhere"}, 1}, {{"account", "reader"}, 0},     {{"quota", "1000", "--largest-plan"}, 0},
        {{"quota", "-5"}, 2},             {{"fail-next-upload"}, 0},      {{"pace", "0.5"}, 0},
        {{"pace", "never"}, 2},           {{"offer", "Family 2TB"}, 0},   {{"sheet", "buy"}, 0},
        {{"sheet", "maybe"}, 2},          {{"opt-out", "refuse"}, 0},     {{"frobnicate"}, 2},
        {{"pace", "nan"}, 2},             {{"pace", "1e300"}, 2},         {{"pace", "0"}, 2},
        {{"account", "two\nlines"}, 2},  {{"offer", "bell\a"}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(ctl(c.args).status, c.status) << c.args[0];
    OBDictionary settings = engine->device()->accountSettings();
    EXPECT_EQ(settings[PSSkyvaultFreeBytesKey].longLongValue(), 1000);
    EXPECT_TRUE(settings[PSSkyvaultLargestPlanKey].boolValue());
    EXPECT_TRUE(settings[PSSkyvaultFailNextUploadKey].boolValue());
    EXPECT_EQ(engine->pace(), 0.5);
    EXPECT_EQ(settings[PSSkyvaultOfferKey].string(), "Family 2TB");
    EXPECT_EQ(settings[PSSkyvaultSheetKey].string(), "buy");
    EXPECT_EQ(settings[PSSkyvaultOptOutKey].string(), "refuse");
    ASSERT_EQ(ctl({"offer", "none"}).status, 0);
    EXPECT_FALSE(engine->device()->accountSettings().contains(PSSkyvaultOfferKey));
    ASSERT_EQ(ctl({"account", "--signed-out"}).status, 0);
    EXPECT_FALSE(engine->device()->account());
}

}  // namespace
