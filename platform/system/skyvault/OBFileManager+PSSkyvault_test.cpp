/*
 * Runs the Skyvault file functions against a real sync engine whose device and cloud folders both
 * lie in a temporary root. The fixture signs an account in, and the tests move the engine on by
 * calling tick themselves. One test follows the container URL through opting out and signing out;
 * the other takes a single book in, out to a placeholder, back down and out of the cloud.
 */
#include "OBFileManager+PSSkyvault.h"

#include "PSSkyvaultFiles.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string kBooks(PSSkyvaultBooksContainerIdentifier);

struct SignedInRoot : ::testing::Test {
    OBTemporaryDeviceRoot root;
    OBFileManager* fm = OBFileManager::defaultManager();
    PSSkyvaultSyncEngine* engine = nullptr;
    void SetUp() override {
        // Set before the engine is asked for, so that its cloud folder lies in this test's root.
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        engine = PSSkyvaultSyncEngine::sharedEngine();
        engine->device()->setApplicationIdentifier("com.orivane.folians");
        engine->device()->setAccount(std::string("reader"));
    }
    void TearDown() override {
        // The root is a member and outlives TearDown, so the engine stops while its folders still
        // exist.
        engine->stop();
        unsetenv("VYN_SKYVAULT");
    }
};

TEST_F(SignedInRoot, ContainerURLOnlyWhileSignedInAndOptedIn) {
    auto url = psURLForUbiquityContainerIdentifier(fm, kBooks);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url->filePath(), engine->device()->containerPath(kBooks));
    EXPECT_TRUE(psUbiquityIdentityToken(fm));
    engine->device()->setApplicationOptedOut("com.orivane.folians", true);
    EXPECT_FALSE(psURLForUbiquityContainerIdentifier(fm, kBooks));
    EXPECT_FALSE(psUbiquityIdentityToken(fm));
    // Opting back in first leaves the missing account as the only reason for the last refusal.
    engine->device()->setApplicationOptedOut("com.orivane.folians", false);
    engine->device()->setAccount(std::nullopt);
    EXPECT_FALSE(psURLForUbiquityContainerIdentifier(fm, kBooks));
}

TEST_F(SignedInRoot, MoveInEvictGivesAPromiseWithItsPhysicalFileAndThumbnail) {
    auto container = psURLForUbiquityContainerIdentifier(fm, kBooks);
    ASSERT_TRUE(container);
    const std::string source = root.path() + "/Local.epub";
    fm->createFileAtPath(source, OBData::fromString("book"));
    // Items live in the container's Documents folder, so the name is appended below it and not
    // directly to the container.
    auto item = container->URLByAppendingPathComponent("Documents")->URLByAppendingPathComponent("Local.epub");
    ASSERT_TRUE(psSetUbiquitous_itemAtURL_destinationURL_error(fm, true, OBURL::fileURLWithPath(source).get(),
                                                               item.get(), nullptr));
    EXPECT_TRUE(psIsUbiquitousItemAtURL(fm, item.get()));
    EXPECT_FALSE(psIsUbiquitousItemAtURL(fm, OBURL::fileURLWithPath(source).get()));
    ASSERT_TRUE(psSetThumbnailDictionaryForURL(item.get(), {{std::string(PSThumbnail1024x1024SizeKey), OBData::fromString("PNG")}}));
    // Gives the engine six rounds to deal with the new item before its local content is evicted.
    for (int i = 0; i < 6; ++i) engine->tick();

    ASSERT_TRUE(psEvictUbiquitousItemAtURL_error(fm, item.get(), nullptr));
    EXPECT_TRUE(psIsUbiquitousPromiseURL(item.get()));
    auto physical = psPhysicalURLForPromiseURL(item.get());
    EXPECT_EQ(physical->lastPathComponent(), "Local.epub.skyvault");
    // Starts from the placeholder's URL and must lose the added extension again.
    EXPECT_EQ(psPromiseURLForPhysicalURL(physical.get())->lastPathComponent(), "Local.epub");
    auto thumbnails = psThumbnailDictionaryForURL(item.get());
    ASSERT_TRUE(thumbnails);
    // The three bytes are those of PNG. The item is a promise now, so they are read from the
    // placeholder and show that the image went into it.
    EXPECT_EQ((*thumbnails)[PSThumbnail1024x1024SizeKey].data().length(), 3u);

    ASSERT_TRUE(psStartDownloadingUbiquitousItemAtURL_error(fm, item.get(), nullptr));
    for (int i = 0; i < 5; ++i) engine->tick();
    EXPECT_FALSE(psIsUbiquitousPromiseURL(item.get()));

    const std::string out = root.path() + "/Back.epub";
    ASSERT_TRUE(psSetUbiquitous_itemAtURL_destinationURL_error(fm, false, item.get(), OBURL::fileURLWithPath(out).get(), nullptr));
    EXPECT_TRUE(fm->fileExistsAtPath(out));
    EXPECT_FALSE(psIsUbiquitousItemAtURL(fm, item.get()));
    // Moving out must clear the cloud's copy as well as the container's.
    EXPECT_TRUE(fm->contentsOfDirectoryAtPath(*engine->device()->cloudContainerPath(kBooks)).empty());
}

}  // namespace
