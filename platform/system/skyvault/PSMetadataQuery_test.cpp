/*
 * Runs a metadata query against a real sync engine on a temporary device root, with the cloud as a
 * sibling folder. The first test writes files straight into the documents folder, lets the engine
 * tick and then runs the pump for one batching interval, so that each expected batch reaches the
 * observer block as three name lists. The second leaves the device signed out and expects no
 * results from a file that is present. Observers go in before the query starts, because the finish
 * of gathering is counted as soon as startQuery returns.
 */
#include "PSMetadataQuery.h"

#include "PSSkyvaultFiles.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

const std::string kBooks(PSSkyvaultBooksContainerIdentifier);

struct Batch {
    std::vector<std::string> added, changed, removed;
};

// Keeps the order of the items in the notification. The expected lists hold one name each, so no
// test depends on that order.
std::vector<std::string> names(const OBValue& items) {
    std::vector<std::string> out;
    for (const auto& v : items.array())
        out.push_back(v.objectAs<PSMetadataItem>()->valueForAttribute(PSMetadataItemFSNameKey).string());
    return out;
}

TEST(PSMetadataQuery, GathersThenReportsAdditionsChangesAndRemovalsInBatches) {
    // Declared first and so destroyed last, after the query and the engine.
    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    auto engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(root.path() + "/a", root.path() + "/cloud"));
    engine->device()->setApplicationIdentifier("com.orivane.folians");
    // Signing in is what makes the container's files visible to the query; the signed-out test
    // below has the same file and finds nothing.
    engine->device()->setAccount(std::string("reader"));
    const std::string docs = engine->device()->documentsPath(kBooks);
    PSSkyvaultFiles::makeFolders(docs);
    OBFileManager::defaultManager()->createFileAtPath(docs + "/Old.epub", OBData::fromString("old"));

    // The query keeps a plain pointer to the engine, so the engine has to outlive it; the order of
    // these locals sees to that.
    auto query = PSMetadataQuery::make(engine.get());
    query->setSearchScopes({std::string(PSMetadataQueryUbiquitousDocumentsScope)});
    std::vector<Batch> batches;
    int finished = 0;
    auto center = OBNotificationCenter::defaultCenter();
    auto onUpdate = center->addObserverForName_object_queue_usingBlock(
        PSMetadataQueryDidUpdateNotification, query.get(), nullptr, [&](OBNotification* n) {
            const OBDictionary& info = n->userInfo();
            batches.push_back({names(info[PSMetadataQueryUpdateAddedItemsKey]),
                               names(info[PSMetadataQueryUpdateChangedItemsKey]),
                               names(info[PSMetadataQueryUpdateRemovedItemsKey])});
        });
    auto onFinish = center->addObserverForName_object_queue_usingBlock(
        PSMetadataQueryDidFinishGatheringNotification, query.get(), nullptr, [&](OBNotification*) { ++finished; });

    ASSERT_TRUE(query->startQuery());
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(query->resultCount(), 1u);
    auto old = query->resultAtIndex(0);
    // No engine tick has run yet, so the file is known but not uploaded.
    EXPECT_FALSE(old->valueForAttribute(PSMetadataUbiquitousItemIsUploadedKey).boolValue());

    // Within one interval: a new file and the old one starting to upload give one batch.
    OBFileManager::defaultManager()->createFileAtPath(docs + "/New.epub", OBData::fromString("new"));
    // The tick moves Old.epub on in its upload, which is what makes it a changed item; New.epub is
    // new to the query and counts as added.
    engine->tick();
    OBTestPump::runFor(query->notificationBatchingInterval());
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].added, std::vector<std::string>{"New.epub"});
    EXPECT_EQ(batches[0].changed, std::vector<std::string>{"Old.epub"});
    // New.epub sorts before Old.epub by name, yet index 0 must still hold the very same object.
    EXPECT_EQ(query->resultAtIndex(0), old);  // the same item, its attributes updated

    OBFileManager::defaultManager()->removeItemAtPath(docs + "/New.epub");
    OBTestPump::runFor(query->notificationBatchingInterval());
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].removed, std::vector<std::string>{"New.epub"});

    // Nothing new, no batch; a stopped query reports nothing; starting again gathers anew.
    OBTestPump::runFor(query->notificationBatchingInterval());
    EXPECT_EQ(batches.size(), 2u);
    query->stopQuery();
    OBFileManager::defaultManager()->createFileAtPath(docs + "/Later.epub", OBData::fromString("l"));
    OBTestPump::runFor(query->notificationBatchingInterval());
    EXPECT_EQ(batches.size(), 2u);
    ASSERT_TRUE(query->startQuery());
    EXPECT_EQ(finished, 2);
    // Old.epub and Later.epub: the second was made while the query was stopped and comes in with
    // the new gathering, not as an update.
    EXPECT_EQ(query->resultCount(), 2u);
    query->stopQuery();
    // The blocks hold references to batches and finished, so they are taken off before those
    // locals end.
    center->removeObserver(onUpdate.get());
    center->removeObserver(onFinish.get());
}

TEST(PSMetadataQuery, SignedOutFindsNothing) {
    OBTemporaryDeviceRoot root;
    auto engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(root.path() + "/a", root.path() + "/cloud"));
    const std::string docs = engine->device()->documentsPath(kBooks);
    PSSkyvaultFiles::makeFolders(docs);
    OBFileManager::defaultManager()->createFileAtPath(docs + "/Old.epub", OBData::fromString("old"));
    auto query = PSMetadataQuery::make(engine.get());
    query->setSearchScopes({kBooks});
    query->startQuery();
    EXPECT_EQ(query->resultCount(), 0u);
    query->stopQuery();
}

}  // namespace
