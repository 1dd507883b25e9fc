// The service cache's database on real files under a temporary device root: schema and version, counted
// opens, transactions, properties, the configuration, a corrupt file, and the statements and enumerators
// it lends.
#include "RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKSFileChangeEnumerator.h"
#include "arkivo/cloud/RKServiceConfiguration.h"
#include "arkivo/cloud/RKServiceFileChange.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBException.h"
#include "arkivo/cloud/RKSTestSupport.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kPath = "/var/mobile/Library/Caches/Rekeep/test/cache.db";

Ref<RKServiceFileChange> change(int number, int32_t type = RKServiceFileChangeTypeAdded) {
    Ref<RKServiceFileChange> c = RKServiceFileChange::fileChange();
    c->setFileID(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "f" + std::to_string(number)));
    c->setType(type);
    c->setDomainName("HomeDomain");
    c->setRelativePath("f" + std::to_string(number));
    c->setSize(number);
    return c;
}

bool exists(const std::string& devicePath) { return std::filesystem::exists(OBDeviceRoot::hostPath(devicePath)); }

}  // namespace

TEST(RKServiceCache, ANewFileGetsTheSchemaAndReopeningKeepsItsRows) {
    OBTemporaryDeviceRoot root;
    {
        Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
        cache->open();
        EXPECT_TRUE(exists(kPath));
        EXPECT_EQ(cache->propertyForKey("SchemaVersion"), "26");
        EXPECT_TRUE(cache->propertyForKey("Created"));
        EXPECT_NEAR(cache->creationDate().timeIntervalSinceReferenceDate(), OBDate::now().timeIntervalSinceReferenceDate(), 130);
        cache->setProperty_forKey("kept", "Mine");
        cache->addFileChange(change(1).get());
        cache->close();
    }
    Ref<RKServiceCache> again = RKServiceCache::cacheWithPath(kPath);
    again->open();
    EXPECT_EQ(again->propertyForKey("Mine"), "kept");
    EXPECT_TRUE(again->fileChangeEnumerator()->nextObject());
    again->setProperty_forKey(std::nullopt, "Mine");
    EXPECT_FALSE(again->propertyForKey("Mine"));
    EXPECT_EQ(rksReasonRaisedBy([&] { again->propertyForKey(std::nullopt); }), "Null key");
    again->close();
}

TEST(RKServiceCache, AnotherSchemaVersionIsDroppedAndMadeAgain) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    cache->addFileChange(change(1).get());
    cache->setProperty_forKey("25", "SchemaVersion");
    cache->setProperty_forKey("1.0", "Created");
    cache->_exec("create table PlaceholderIcons (bundleID text)");
    cache->close();

    cache->open();
    EXPECT_EQ(cache->propertyForKey("SchemaVersion"), "26");
    EXPECT_NE(cache->propertyForKey("Created"), "1.0");
    EXPECT_FALSE(cache->fileChangeEnumerator()->nextObject());
    EXPECT_NE(rksReasonRaisedBy([&] { cache->_exec("select * from PlaceholderIcons"); }).find("no such table"), std::string::npos);
    cache->close();
}

TEST(RKServiceCache, OpensAreCountedAndTransactionsDoNotNest) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    cache->open();
    cache->close();
    EXPECT_EQ(cache->openCount(), 1);
    EXPECT_FALSE(cache->propertyForKey("Nothing"));
    cache->begin();
    std::string nested = rksReasonRaisedBy([&] { cache->begin(); });
    EXPECT_EQ(nested.rfind("Error executing SQL: \"begin exclusive\" (1(1)/", 0), 0u) << nested;
    cache->rollback();
    cache->close();
    cache->close();
    EXPECT_EQ(cache->openCount(), 0);
    EXPECT_EQ(rksReasonRaisedBy([&] { cache->propertyForKey("Nothing"); }), "Database is closed");
}

TEST(RKServiceCache, ACorruptFileIsRemovedOnceAndRaised) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/Library/Caches/Rekeep/test");
    auto spoil = [] { std::ofstream(OBDeviceRoot::hostPath(kPath)) << std::string(4096, 'z'); };
    spoil();
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    std::string first = rksReasonRaisedBy([&] { cache->open(); });
    EXPECT_NE(first.find("(26(26)/"), std::string::npos) << first;
    EXPECT_TRUE(cache->isCorrupt());
    EXPECT_FALSE(exists(kPath));
    spoil();
    EXPECT_NE(rksReasonRaisedBy([&] { cache->open(); }), "(nothing raised)");
    EXPECT_TRUE(exists(kPath)) << "a second failure on the same object deletes nothing";
    std::filesystem::remove(OBDeviceRoot::hostPath(kPath));
    Ref<RKServiceCache> fresh = RKServiceCache::cacheWithPath(kPath);
    fresh->open();
    EXPECT_EQ(fresh->propertyForKey("SchemaVersion"), "26");
    fresh->close();
}

TEST(RKServiceCache, TheConfigurationIsStoredAndItsDomainsDisabled) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    EXPECT_EQ(cache->configuration()->listFilesCount(), 1000u);
    cache->setConfiguration(RKServiceConfiguration::configurationWithPropertyList(OBDictionary{
        {"listFilesCount", OBValue(5)}, {"bundleIDsNotToBackUp", OBValue::array({OBValue("com.example.big")})}}));
    EXPECT_FALSE(cache->isDomainNameEnabled("AppDomain-com.example.big"));
    cache->close();

    Ref<RKServiceCache> reader = RKServiceCache::cacheWithPath(kPath);
    reader->open();
    EXPECT_EQ(reader->configuration()->listFilesCount(), 5u);
    reader->setProperty_forKey("<plist", "Configuration");
    Ref<RKServiceCache> third = RKServiceCache::cacheWithPath(kPath);
    third->open();
    EXPECT_EQ(third->configuration()->listFilesCount(), 1000u) << "an unreadable configuration gives the defaults";
    EXPECT_FALSE(third->propertyForKey("Configuration"));
    third->close();
    reader->close();
}

TEST(RKServiceCache, StatementsBindCopiesAndStayUsableAfterAFailure) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    Ref<RKSCacheStmt> insert = cache->_prepare("insert into FileEncryptionKeys values (?, ?)");
    for (int64_t inode : {1, 2, 3}) {
        insert->bindInt64_atIndex(inode, 1);
        // A temporary that ends before the step: the statement holds its own copy.
        insert->bindBlob_atIndex(inode == 1 ? std::nullopt : std::optional<OBData>(OBData::fromString(std::string(size_t(inode - 2), 'k'))), 2);
        insert->step();
        insert->reset();
    }
    Ref<RKSCacheStmt> select = cache->_prepare("select encryptionKey from FileEncryptionKeys order by inodeNumber");
    EXPECT_EQ(rksReasonRaisedBy([&] { select->columnCount(); }), "Statement is reset: \"select encryptionKey from FileEncryptionKeys order by inodeNumber\"");
    int rows = 0;
    while (select->step()) {
        EXPECT_FALSE(select->blobColumn(0) && rows < 2) << "NULL and a zero-length blob read as nothing";
        ++rows;
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(rksReasonRaisedBy([&] { select->bindInt_atIndex(1, 1); }).rfind("Statement is not reset", 0), 0u);
    EXPECT_EQ(rksReasonRaisedBy([&] { cache->_prepare(select->SQL()); }),
              "Statement not reset after last use: \"" + select->SQL() + "\"");
    select->reset();
    select->reset();

    cache->addFileChange(change(7).get());
    EXPECT_NE(rksReasonRaisedBy([&] { cache->addFileChange(change(7).get()); }).find("Failed to step (19)"), std::string::npos);
    cache->addFileChange(change(8).get());  // the failed insert left its statement ready
    cache->close();
}

TEST(RKServiceCache, FileChangesComeInBatchesOfSixtyFour) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(kPath);
    cache->open();
    for (int i = 0; i < 64; ++i) cache->addFileChange(change(i).get());
    Ref<RKSFileChangeEnumerator> walk = cache->fileChangeEnumerator();
    EXPECT_EQ(walk->nextBatch().size(), 64u);
    EXPECT_TRUE(walk->nextBatch().empty());
    EXPECT_FALSE(walk->nextObject());

    // A duplicate reference comes back only with its identifier; the table may change between batches.
    Ref<RKServiceFileChange> duplicate = change(100);
    auto reference = RKSFileReference::make();
    reference->setFileID(OBData::fromString(std::string(20, 'd')));
    reference->setSnapshotID(4);
    duplicate->setDuplicateFileReference(reference);
    cache->addFileChange(duplicate.get());
    Ref<RKSFileChangeEnumerator> second = cache->fileChangeEnumerator();
    Ref<RKServiceFileChange> first = second->nextObject();
    cache->_exec("update FileChanges set result = 5");
    int count = 1;
    Ref<RKServiceFileChange> last = first;
    while (Ref<RKServiceFileChange> next = second->nextObject()) last = next, ++count;
    EXPECT_EQ(count, 65);
    EXPECT_FALSE(first->duplicateFileReference());
    ASSERT_TRUE(last->duplicateFileReference());
    EXPECT_EQ(last->duplicateFileReference()->snapshotID(), 4u);
    EXPECT_EQ(last->result(), 5);
    EXPECT_TRUE(last->isEqual(last.get()));
    cache->close();
}

TEST(RKServiceCache, VerificationComparesRowsOutsideTheSkippedColumns) {
    OBTemporaryDeviceRoot root;
    Ref<RKServiceCache> left = RKServiceCache::cacheWithPath(kPath);
    Ref<RKServiceCache> right = RKServiceCache::cacheWithPath("/var/mobile/Library/Caches/Rekeep/test/other.db");
    left->open();
    right->open();
    for (RKServiceCache* cache : {left.get(), right.get()}) cache->addFileChange(change(1).get());
    right->_exec("update FileChanges set result = 9");
    const std::string query = "select * from FileChanges order by fileID";
    left->_prepare(query)->verifyEqualToStmt_exceptColumnNumbers(right->_prepare(query).get(), {7});
    EXPECT_TRUE(left->_prepare(query)->isReset());
    EXPECT_TRUE(right->_prepare(query)->isReset());
    EXPECT_EQ(rksReasonRaisedBy([&] { left->_prepare(query)->verifyEqualToStmt_exceptColumnNumbers(right->_prepare(query).get(), {}); }),
              "Column 7 values don't match (9 != 0): \"" + query + "\"");
    right->addFileChange(change(2).get());
    EXPECT_EQ(rksReasonRaisedBy([&] { left->_prepare(query)->verifyEqualToStmt_exceptColumnNumbers(right->_prepare(query).get(), {7}); }),
              "Fewer results on left-hand side: \"" + query + "\"");
    EXPECT_TRUE(right->_prepare(query)->isReset());
    left->close();
    right->close();
}
