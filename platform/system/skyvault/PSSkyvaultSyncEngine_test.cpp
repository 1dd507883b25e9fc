/*
 * Runs two engines with separate device roots over one cloud folder, so that what one does can be
 * watched on the other. Most tests call tick() by hand and count steps, while those on the timer
 * use a manual clock. A new file takes one tick to be accepted and then up to four to copy, so six
 * ticks are enough for the small files here. Results are read from the saved records, the
 * documents folders and metadata queries.
 */
#include "PSSkyvaultSyncEngine.h"

#include "OBFileManager+PSSkyvault.h"
#include "PSFileCoordinator.h"
#include "PSMetadataQuery.h"
#include "PSSkyvaultFiles.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kBooks(PSSkyvaultBooksContainerIdentifier);

// Two device roots on one cloud, both signed in to one account.
struct TwoDevices : ::testing::Test {
    // Declared before the engines and so destroyed after them, which keeps the folders there as
    // long as the fixture holds its engines.
    OBTemporaryDeviceRoot scratch;
    Ref<PSSkyvaultSyncEngine> a, b;
    void SetUp() override {
        const std::string cloud = scratch.path() + "/cloud";
        // make() rather than sharedEngine(), whose engines stay in a map for the whole process:
        // each test gets fresh engines with no remembered token.
        a = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(scratch.path() + "/a", cloud));
        b = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(scratch.path() + "/b", cloud));
        for (auto* e : {a.get(), b.get()}) {
            e->device()->setApplicationIdentifier("com.orivane.folians");
            ASSERT_TRUE(e->device()->setAccount(std::string("reader")));
            PSSkyvaultFiles::makeFolders(e->device()->documentsPath(kBooks));
        }
    }
    std::string makeFile(const std::string& name, const std::string& contents) {
        const std::string path = scratch.path() + "/" + name;
        OBFileManager::defaultManager()->createFileAtPath(path, OBData::fromString(contents));
        return path;
    }
    std::string docs(PSSkyvaultSyncEngine* e) { return e->device()->documentsPath(kBooks); }
    // Gives an empty string when the item has no record, which tests use for "not noticed yet".
    std::string phase(PSSkyvaultSyncEngine* e, const std::string& name) {
        return e->recordForItem(kBooks, name)[PSSkyvaultPhaseKey].string();
    }
    // The order matters: a goes first, so an upload it finishes in a round already shows as a
    // placeholder on b in the same round.
    void tickBoth(int times = 1) {
        for (int i = 0; i < times; ++i) {
            a->tick();
            b->tick();
        }
    }
    Ref<PSMetadataItem> itemNamed(PSMetadataQuery* q, const std::string& name) {
        for (auto& item : q->results())
            if (item->valueForAttribute(PSMetadataItemFSNameKey).string() == name) return item;
        return nullptr;
    }
};

TEST_F(TwoDevices, BookMovedInUploadsInStepsThenShowsOnTheOtherDeviceAsNotLocal) {
    const std::string file = makeFile("Moby.epub", "0123456789abcdef");
    // Set before the move, so the attribute has to survive the move, the upload and the making of
    // the placeholder on b.
    OBFileManager::defaultManager()->setExtendedAttribute(file, "com.orivane.Folians.assetID", OBData::fromString("A1"));
    ASSERT_TRUE(a->moveItemIn(file, kBooks, "Moby.epub", nullptr));
    auto query = PSMetadataQuery::make(a.get());
    query->setSearchScopes({kBooks});
    std::vector<double> percents;
    for (int i = 0; i < 6; ++i) {
        a->tick();
        query->stopQuery();
        query->startQuery();
        auto item = itemNamed(query.get(), "Moby.epub");
        ASSERT_TRUE(item);
        if (item->valueForAttribute(PSMetadataUbiquitousItemIsUploadingKey).boolValue())
            percents.push_back(item->valueForAttribute(PSMetadataUbiquitousItemPercentUploadedKey).doubleValue());
    }
    // 16 bytes go in chunks of 4. The first tick only starts the upload at 0, the next three reach
    // 4, 8 and 12 bytes, and the fifth publishes the item, so it no longer counts as uploading.
    EXPECT_EQ(percents, (std::vector<double>{0, 25, 50, 75}));
    EXPECT_EQ(phase(a.get(), "Moby.epub"), PSSkyvaultPhaseSynced);

    b->tick();
    auto other = PSMetadataQuery::make(b.get());
    other->setSearchScopes({kBooks});
    other->startQuery();
    auto item = itemNamed(other.get(), "Moby.epub");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->valueForAttribute(PSMetadataUbiquitousItemDownloadingStatusKey).string(),
              PSMetadataUbiquitousItemDownloadingStatusNotDownloaded);
    // The size is that of the book, 16 bytes, and not of the small placeholder file that stands
    // for it.
    EXPECT_EQ(item->valueForAttribute(PSMetadataItemFSSizeKey).longLongValue(), 16);
    // The placeholder carries the attributes where readers look for them.
    auto id = OBFileManager::defaultManager()->extendedAttribute(docs(b.get()) + "/Moby.epub.skyvault",
                                                                "com.orivane.Folians.assetID");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->length(), 2u);
}

TEST_F(TwoDevices, TheStartedEngineStepsAtTheAccountsPaceOnTheDispatchClock) {
    OBManualClockScope clock;
    a->device()->updateAccountSettings({{std::string(PSSkyvaultPaceKey), 2.0}});
    ASSERT_TRUE(a->moveItemIn(makeFile("Paced.epub", "paced"), kBooks, "Paced.epub", nullptr));
    a->start();
    // With a pace of 2 the first step is due at 2.0 seconds. At 1.9 there is no record yet, and at
    // 2.1 the upload has been started with no bytes copied.
    OBTestPump::runFor(1.9);
    EXPECT_TRUE(phase(a.get(), "Paced.epub").empty());
    OBTestPump::runFor(0.2);
    EXPECT_EQ(phase(a.get(), "Paced.epub"), PSSkyvaultPhaseUploading);
    // Runs on to 10.1 seconds. The 5 bytes go as 2, 2 and 1 in the steps at 4, 6 and 8 seconds, so
    // the upload is done with one step to spare.
    OBTestPump::runFor(2.0 * PSSkyvaultSyncEngine::kStepsPerTransfer);
    EXPECT_EQ(phase(a.get(), "Paced.epub"), PSSkyvaultPhaseSynced);
    a->stop();
    b->tick();
    EXPECT_TRUE(PSSkyvaultFiles::regularFileSize(docs(b.get()) + "/Paced.epub.skyvault"));
}

TEST_F(TwoDevices, AStartedEngineStopsOnceItsDeviceRootIsGone) {
    OBManualClockScope clock;
    a->start();
    OBTestPump::runFor(1.1);
    EXPECT_TRUE(a->isRunning());
    std::filesystem::remove_all(a->device()->root());
    // At the default pace of 1 second the next step falls at 2.0, within the 2.2 reached here. It
    // finds the root missing and stops before the tick, which would have made the container's
    // folders again.
    OBTestPump::runFor(1.1);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(std::filesystem::exists(a->device()->root())) << "nothing is made again in a root that went";
}

TEST_F(TwoDevices, DownloadBringsContentAttributesAndThumbnail) {
    const std::string file = makeFile("Book.epub", "twelve bytes");
    OBFileManager::defaultManager()->setExtendedAttribute(file, "com.orivane.Folians.title", OBData::fromString("Book"));
    ASSERT_TRUE(a->moveItemIn(file, kBooks, "Book.epub", nullptr));
    PSSkyvaultFiles::makeFolders(a->device()->containerPath(kBooks) + "/.Thumbnails");
    // The thumbnail must be there before the upload ends, because the item's description is put
    // together in the publishing step.
    OBFileManager::defaultManager()->createFileAtPath(a->device()->thumbnailPath(kBooks, "Book.epub"),
                                                      OBData::fromString("PNG"));
    for (int i = 0; i < 6; ++i) a->tick();
    b->tick();
    ASSERT_TRUE(b->startDownloading(kBooks, "Book.epub", nullptr));
    std::vector<std::string> phases;
    // startDownloading has already recorded progress 0, so the first tick copies at once. The 12
    // bytes go in chunks of 3: three ticks report Downloading, the fourth ends the transfer and
    // the fifth changes nothing.
    for (int i = 0; i < 5; ++i) {
        b->tick();
        phases.push_back(phase(b.get(), "Book.epub"));
    }
    EXPECT_EQ(phases.front(), PSSkyvaultPhaseDownloading);
    EXPECT_EQ(phases.back(), PSSkyvaultPhaseSynced);
    auto content = OBFileManager::defaultManager()->contentsAtPath(docs(b.get()) + "/Book.epub");
    ASSERT_TRUE(content);
    EXPECT_EQ(std::string(content->view()), "twelve bytes");
    EXPECT_TRUE(OBFileManager::defaultManager()->extendedAttribute(docs(b.get()) + "/Book.epub", "com.orivane.Folians.title"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(docs(b.get()) + "/Book.epub.skyvault"));
    // The thumbnail was carried inside the item's description and is written out again on b, where
    // no thumbnail existed before.
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(b->device()->thumbnailPath(kBooks, "Book.epub")));
}

TEST_F(TwoDevices, EvictionAndDeletionShowOnBothDevices) {
    ASSERT_TRUE(a->moveItemIn(makeFile("Gone.pdf", "pdf"), kBooks, "Gone.pdf", nullptr));
    tickBoth(6);
    // Needs the upload to be complete, as evict refuses other phases. The placeholder is there as
    // soon as the call returns, so no tick comes before the checks.
    ASSERT_TRUE(a->evict(kBooks, "Gone.pdf", nullptr));
    EXPECT_FALSE(PSSkyvaultFiles::regularFileSize(docs(a.get()) + "/Gone.pdf"));
    EXPECT_TRUE(PSSkyvaultFiles::regularFileSize(docs(a.get()) + "/Gone.pdf.skyvault"));
    EXPECT_TRUE(PSSkyvaultFiles::regularFileSize(docs(b.get()) + "/Gone.pdf.skyvault"));

    // Called on b, which never had the content, to show that a placeholder is enough to delete an
    // item everywhere.
    ASSERT_TRUE(b->removeFromCloud(kBooks, "Gone.pdf", nullptr));
    // b cleaned up in the call itself. This tick lets a find its placeholder without a cloud item
    // and forget it, record included.
    tickBoth();
    for (auto* e : {a.get(), b.get()}) {
        EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(docs(e)).empty());
        EXPECT_TRUE(e->recordForItem(kBooks, "Gone.pdf").empty());
    }
}

TEST_F(TwoDevices, ABookAboveTheFreeBytesFailsWith4354AndStaysLocal) {
    a->device()->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(10)}});
    ASSERT_TRUE(a->moveItemIn(makeFile("Big.epub", "more than ten bytes"), kBooks, "Big.epub", nullptr));
    // The first tick fails the 19-byte file against 10 free bytes. The others find it unchanged
    // and the room still too small, so the error stays in place.
    tickBoth(3);
    auto record = a->recordForItem(kBooks, "Big.epub");
    EXPECT_EQ(record[PSSkyvaultPhaseKey].string(), PSSkyvaultPhaseFailed);
    EXPECT_EQ(record[PSSkyvaultErrorCodeKey].longLongValue(), PSUbiquitousFileNotUploadedDueToQuotaError);
    EXPECT_TRUE(PSSkyvaultFiles::regularFileSize(docs(a.get()) + "/Big.epub"));
    EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(docs(b.get())).empty());

    auto query = PSMetadataQuery::make(a.get());
    query->setSearchScopes({kBooks});
    query->startQuery();
    auto error = query->resultAtIndex(0)->valueForAttribute(PSMetadataUbiquitousItemUploadingErrorKey).objectAs<OBError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PSUbiquitousFileNotUploadedDueToQuotaError);

    // More room: the next step uploads it, and the free bytes go down by its size.
    a->device()->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(100)}});
    // The raised limit is enough to lift the failure, with no change to the file. One tick
    // restarts the upload and four copy 5, 5, 5 and 4 bytes, which leaves one spare.
    for (int i = 0; i < 6; ++i) a->tick();
    EXPECT_EQ(phase(a.get(), "Big.epub"), PSSkyvaultPhaseSynced);
    // The size is taken off once, when the item is published: 100 - 19 = 81.
    EXPECT_EQ(a->device()->accountSettings()[PSSkyvaultFreeBytesKey].longLongValue(), 100 - 19);
}

TEST_F(TwoDevices, AFailedUploadIsReportedOnceAndTheFlagIsSpent) {
    a->device()->updateAccountSettings({{std::string(PSSkyvaultFailNextUploadKey), true}});
    ASSERT_TRUE(a->moveItemIn(makeFile("One.epub", "1"), kBooks, "One.epub", nullptr));
    ASSERT_TRUE(a->moveItemIn(makeFile("Two.epub", "2"), kBooks, "Two.epub", nullptr));
    // The flag hits the first new file of the pass, which the test expects to be One.epub.
    // Two.epub starts in that same pass, so it also shows that the flag is spent at once. One.epub
    // stays failed through the later ticks because it is not touched.
    for (int i = 0; i < 6; ++i) a->tick();
    EXPECT_EQ(a->recordForItem(kBooks, "One.epub")[PSSkyvaultErrorCodeKey].longLongValue(),
              PSUbiquitousFileUbiquityServerNotAvailable);
    EXPECT_EQ(phase(a.get(), "Two.epub"), PSSkyvaultPhaseSynced);
    EXPECT_FALSE(a->device()->accountSettings().contains(PSSkyvaultFailNextUploadKey));
}

TEST_F(TwoDevices, UnsafeCloudEntriesAreSkipped) {
    // Entries another device could leave: a link out of the cloud, a hidden name, an item
    // whose description names another file, an oversized size.
    const std::string cloud = *a->device()->cloudContainerPath(kBooks);
    PSSkyvaultFiles::makeFolders(cloud);
    // The target is a real directory, so this entry is told apart only by looking at the link
    // itself.
    std::filesystem::create_directory_symlink("/etc", cloud + "/Linked");
    PSSkyvaultFiles::makeFolders(cloud + "/Liar");
    // The folder is called Liar but its description gives another name, and that mismatch alone
    // must rule it out.
    PSSkyvaultFiles::writeItemInfo(cloud + "/Liar/Info.plist", {"../../escape", 1, {}, std::nullopt});
    PSSkyvaultFiles::makeFolders(cloud + "/Huge");
    PSSkyvaultFiles::writeDictionary(cloud + "/Huge/Info.plist", {{"Name", "Huge"}, {"Size", int64_t(1) << 50}});
    PSSkyvaultFiles::makeFolders(cloud + "/Fine");
    // A valid item next to the bad ones shows that they are skipped one by one and do not end the
    // pass.
    PSSkyvaultFiles::writeItemInfo(cloud + "/Fine/Info.plist", {"Fine", 3, {}, std::nullopt});
    a->tick();
    EXPECT_EQ(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(docs(a.get())),
              (std::vector<std::string>{"Fine.skyvault"}));
    // The same name rule holds for calls on this device: a name that climbs out of the folder is
    // refused before the file is moved.
    EXPECT_FALSE(a->moveItemIn(makeFile("x", "x"), kBooks, "../x", nullptr));
}

TEST_F(TwoDevices, IdentityChangePostsOnceAndSignedOutHasNoToken) {
    int posts = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        PSUbiquityIdentityDidChangeNotification, nullptr, nullptr, [&](OBNotification*) { ++posts; });
    // The first check only learns the token, so it must not post.
    a->tick();
    auto first = a->device()->identityToken();
    ASSERT_TRUE(first);
    // The token follows from the account, not from the device, so both roots give the same one.
    EXPECT_EQ(first, b->device()->identityToken());
    a->device()->setAccount(std::string("someone-else"));
    a->tick();
    // The second tick sees the token that the first one stored, so the count stays at 1.
    a->tick();
    OBTestPump::drain();
    EXPECT_EQ(posts, 1);
    EXPECT_NE(a->device()->identityToken(), first);
    // No check runs between these account changes, so the engine does not see the steps in
    // between. It compares the last token it knew, from "someone-else", with the present lack of
    // one, and that makes a single further post.
    a->device()->setAccount(std::nullopt);
    EXPECT_FALSE(a->device()->identityToken());
    a->device()->setAccount(std::string("reader"));
    a->device()->setApplicationOptedOut("com.orivane.folians", true);
    EXPECT_FALSE(a->device()->identityToken());
    a->postAccountTokenChanged();
    OBTestPump::drain();
    EXPECT_EQ(posts, 2);
    // The block refers to the local `posts` and the notification centre is shared by the process,
    // so the observer must go before the test returns.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(TwoDevices, CoordinatedDeletionTakesTheItemFromTheCloud) {
    ASSERT_TRUE(a->moveItemIn(makeFile("Del.epub", "d"), kBooks, "Del.epub", nullptr));
    tickBoth(6);
    auto coordinator = PSFileCoordinator::make(a.get());
    auto url = OBURL::fileURLWithPath(docs(a.get()) + "/Del.epub");
    bool ran = false;
    ASSERT_TRUE(coordinator->coordinateWritingItemAtURL_options_error_byAccessor(
        url.get(), PSFileCoordinatorWritingForDeleting, nullptr, [&](const Ref<OBURL>& u) {
            // The accessor removes just the local file. On its own that would let the next tick of
            // a bring the item back as a placeholder.
            ran = OBFileManager::defaultManager()->removeItemAtPath(*u->filePath());
        }));
    EXPECT_TRUE(ran);
    // Only b ticks here, so its folder can be empty only if the cloud copy went during the
    // coordinated call itself.
    b->tick();
    EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(docs(b.get())).empty());
}

}  // namespace
