// The service cache's file changes and disabled domains: what counts for upload, the updates after a commit
// and after a domain's removal, domain summaries and the in-memory list of disabled domains.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSFileChangeEnumerator.h"
#include "arkivo/cloud/RKServiceFileChange.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKDomainInfo.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

struct ChangeScene {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath("/var/mobile/Library/Caches/Rekeep/cache.db");
    ChangeScene() { cache->open(); }
    ~ChangeScene() { cache->close(); }

    Ref<RKServiceFileChange> add(const std::string& name, int32_t type, const std::string& domain, int64_t size,
                                 bool duplicate = false) {
        Ref<RKServiceFileChange> c = RKServiceFileChange::fileChange();
        c->setFileID(RKFileID::fileIDWithDomainName_relativePath(domain, name));
        c->setType(type);
        c->setDomainName(domain);
        c->setRelativePath(name);
        c->setSize(size);
        if (duplicate) {
            auto reference = RKSFileReference::make();
            reference->setFileID(OBData::fromString(std::string(20, 'd')));
            c->setDuplicateFileReference(reference);
        }
        cache->addFileChange(c.get());
        return c;
    }
    std::string types() {
        std::string out;
        for (Ref<RKSFileChangeEnumerator> walk = cache->fileChangeEnumerator(); Ref<RKServiceFileChange> c = walk->nextObject();)
            out += *c->relativePath() + "=" + std::to_string(c->type()) + " ";
        return out;
    }
};

}  // namespace

TEST(RKServiceCache, WhatCountsForUploadAndTheUpdatesAfterACommit) {
    ChangeScene scene;
    scene.cache->setDisabledDomainNames_restrictedDomainNames({"AppDomain-off"}, {});
    scene.add("dup", 1, "HomeDomain", 10, true);
    scene.add("off", 2, "AppDomain-off", 20);
    uint64_t count = 9, size = 9;
    scene.cache->fileChangeCount_size(&count, &size);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(size, 0u);
    scene.add("added", 1, "HomeDomain", 30);
    scene.add("gone", 3, "HomeDomain", 40);
    scene.add("same", 0, "HomeDomain", 50);
    scene.add("offAdded", 1, "AppDomain-off", 60);
    scene.add("offSame", 0, "AppDomain-off", 70);
    scene.cache->fileChangeCount_size(&count, &size);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(size, 30u);

    scene.cache->updateFileChangesAfterCommittingSnapshot();
    EXPECT_EQ(scene.types(), "dup=0 off=1 added=0 same=0 offAdded=1 offSame=1 ");

    scene.add("gone2", 3, "AppDomain-off", 1);
    scene.cache->updateFileChangesAfterRemovingDomainName("AppDomain-off");
    EXPECT_EQ(scene.types(), "dup=0 off=1 added=0 same=0 offAdded=1 offSame=1 ");
    scene.cache->setResult_forFileChangeID(6, RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "same").get());
    auto six = scene.cache->fileChangeIDsWithResult_offset_limit(6, 0, 10);
    ASSERT_EQ(six.size(), 1u);
    EXPECT_EQ(scene.cache->fileChangeIDsWithResult_offset_limit(0, 1, 2).size(), 2u);
}

TEST(RKServiceCache, DomainSummariesAndTheDisabledList) {
    ChangeScene scene;
    scene.cache->setDisabledDomainNames_restrictedDomainNames({"AppDomain-both", "AppDomain-mine"}, {"AppDomain-both"});
    Ref<RKDomainInfo> both = scene.cache->domainInfoForName_backupUDID("AppDomain-both", "00aa");
    EXPECT_FALSE(both->isEnabled());
    EXPECT_TRUE(both->isRestricted());
    Ref<RKDomainInfo> home = scene.cache->domainInfoForName_backupUDID("HomeDomain", "00aa");
    EXPECT_TRUE(home->isEnabled());
    EXPECT_FALSE(home->isRestricted());

    // Remote sizes count committed snapshots only.
    scene.cache->_exec("insert into Snapshots values ('00aa', 1, 1, 5, 5, 0, NULL), ('00aa', 2, 1, 0, 0, 0, NULL)");
    scene.cache->_exec("insert into Files (backupUDID, snapshotID, fileID, domainName, size) values "
                       "('00aa', 1, 'a', 'HomeDomain', 100), ('00aa', 2, 'b', 'HomeDomain', 1000), "
                       "('00aa', 1, 'c', 'MediaDomain', 7)");
    scene.add("new", 2, "HomeDomain", 3);
    home = scene.cache->domainInfoForName_backupUDID("HomeDomain", "00aa");
    EXPECT_EQ(home->remoteSize(), 100u);
    EXPECT_EQ(home->localSize(), 3u);
    EXPECT_EQ(scene.cache->nextBackupSizeWithUDID("00aa"), 110u);
    EXPECT_EQ(scene.cache->activeDomainNamesForBackupUDID("00aa").size(), 2u);
    scene.add("elsewhere", 1, "SystemPreferencesDomain", 1);
    EXPECT_EQ(scene.cache->domainNamesForBackupUDID("00aa").size(), 3u);

    // The list is read once, then kept in step by this cache's changes.
    EXPECT_FALSE(scene.cache->isDomainNameEnabled("AppDomain-mine"));
    scene.cache->_exec("delete from DisabledDomains");
    EXPECT_FALSE(scene.cache->isDomainNameEnabled("AppDomain-mine"));
    scene.cache->removeDisabledDomainNames({"AppDomain-mine"});
    EXPECT_TRUE(scene.cache->isDomainNameEnabled("AppDomain-mine"));
    scene.cache->addDisabledDomainNames_restricted({"AppDomain-late"}, false);
    EXPECT_FALSE(scene.cache->isDomainNameEnabled("AppDomain-late"));
}
