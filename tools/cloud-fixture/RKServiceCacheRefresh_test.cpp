// The cache's refresh end to end against a running cloud-fixture: a new backup, an unchanged refresh, a
// rebuilt snapshot, a commit time corrected in place, dropped snapshots and backups, a failing page, hostile
// and overfull pages, self-referencing duplicates repaired, and the verification against a fresh cache.
#include "arkivo/cloud/RKServiceCache.h"

#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKSSnapshot.h"
#include "arkivo/cloud/RKSTestSupport.h"
#include "arkivo/cloud/RKServiceConfiguration.h"
#include "arkivo/cloud/service/RKSServiceClient.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/cloud-fixture/CFXCloudProcess.h"
#include "tools/cloud-fixture/CFXOffMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Drives RKServiceCache through whole refreshes: the service is asked for its configuration, the
// backup and the pages of files, and the results land in the Backups, Snapshots and Files tables.
// RefreshScene ties a running fixture, a service client and an open cache together; tests change
// the scenario or add a fault, refresh again and compare the tables through SQL statements
// prepared by the cache itself. A cache object that has refreshed counts as up to date, so tests
// force the next refresh or open a new object to see a later change.
const std::string UDID = "00aa11bb";
const std::string CachePath = "/var/mobile/Library/Caches/Rekeep/cache.db";

// Three files per snapshot with a listFilesCount of 2 take two pages each, so a fault can hit the
// second. Mode 16877 is 040755 in octal, a directory; only snapshot 1 has a commit time.
const char* const Scenario = R"({"configuration": {"listFilesCount": 2},
  "backups": [{"udid": "00aa11bb", "lastModified": 1700000000, "snapshots": [
    {"snapshotID": 1, "lastModified": 100, "committed": 110, "deviceName": "Pocket", "files": [
      {"domain": "HomeDomain", "path": "a", "size": 1},
      {"domain": "HomeDomain", "path": "b", "size": 2},
      {"domain": "HomeDomain", "path": "c", "size": 3}]},
    {"snapshotID": 2, "lastModified": 200, "files": [
      {"domain": "HomeDomain", "path": "keep", "size": 4, "signature": "same"},
      {"domain": "HomeDomain", "path": "change", "size": 5, "signature": "before"},
      {"domain": "HomeDomain", "path": "dir", "mode": 16877}]}]}]})";

// The order of the members is the order of setting up: the root for the scenario file, the process
// that writes the configuration URL preference, the client that needs its port, then the cache.
struct RefreshScene {
    OBTemporaryDeviceRoot root;
    CFXCloudProcess fixture{{"--scenario", scenarioFile(root), "--set-configuration-url"}};
    Ref<RKSServiceClient> service =
        RKSServiceClient::clientWithBaseURL_maximumAttributesSize(OBURL::URLWithString(fixture.URLString("")), 2048);
    Ref<RKServiceCache> cache = openCache();

    // Runs before the members are destroyed, so the cache closes while the process and the root
    // still exist.
    ~RefreshScene() { cache->close(); }
    static std::string scenarioFile(const OBTemporaryDeviceRoot& root) {
        std::string path = root.path() + "/scenario.json";
        std::ofstream(path) << Scenario;
        return path;
    }
    static Ref<RKServiceCache> openCache() {
        Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(CachePath);
        cache->open();
        return cache;
    }
    // Two results are kept apart: the expectation checks that the block ran, while ok carries the
    // cache's answer, which some tests want to be false.
    bool refresh(bool* deleted = nullptr, Ref<OBError>* error = nullptr, const std::string& udid = UDID) {
        bool ok = false;
        EXPECT_TRUE(cfxRunOffMain([&] { ok = cache->refreshForBackupUDID_service_deleted_error(udid, service.get(), deleted, error); }));
        return ok;
    }
    bool refreshAgain(bool* deleted = nullptr, Ref<OBError>* error = nullptr) {
        // Without this the cache would hold itself up to date and ask the service nothing, and a
        // changed scenario would go unnoticed.
        cache->forceRefreshForBackupUDID(UDID);
        return refresh(deleted, error);
    }
    // Every row of a table, as text.
    std::string rows(const std::string& table) {
        // Sorting by the second and third columns keeps the text comparable when rows are stored
        // in another order.
        Ref<RKSCacheStmt> stmt = cache->_prepare("select * from " + table + " order by 2, 3");
        std::string out;
        while (stmt->step()) {
            for (int i = 0; i < stmt->columnCount(); ++i) out += stmt->valueOfColumn(i).description() + "|";
            out += "\n";
        }
        stmt->reset();
        return out;
    }
    int64_t count(const std::string& table) {
        // The argument is pasted in after from, so a table name may bring its own where clause, as
        // in "Files where snapshotID = 0".
        Ref<RKSCacheStmt> stmt = cache->_prepare("select count(*) from " + table);
        stmt->step();
        int64_t n = stmt->int64Column(0);
        stmt->reset();
        return n;
    }
    size_t filePages() {
        size_t pages = 0;
        OBValue requests = fixture.requests();
        for (const OBValue& r : requests.array())
            if (r["path"].stringValue().find("/files") != std::string::npos) ++pages;
        return pages;
    }
    // The identifier is worked out from HomeDomain and the path, as for scenario records without a
    // fileID. Null when the snapshot has no such row.
    Ref<RKFile> file(const std::string& path, uint32_t snapshot) {
        return cache->fileForID_snapshotID_backupUDID(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", path).get(),
                                                      snapshot, UDID);
    }
};

// A macro because ASSERT_TRUE returns from the function it stands in: inside a helper it would end
// the helper and let the test run on without a service. It also declares scene in the test itself.
#define REFRESH_SCENE          \
    RefreshScene scene;        \
    ASSERT_TRUE(scene.fixture.isRunning()) << scene.fixture.firstLine()

}  // namespace

TEST(RKServiceCacheRefresh, ANewBackupFillsItsRowsAndAnUnchangedOneAsksNothing) {
    REFRESH_SCENE;
    // Starts as true, so the later false must have been written by the refresh.
    bool deleted = true;
    Ref<OBError> error;
    ASSERT_TRUE(scene.refresh(&deleted, &error)) << error->localizedDescription();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(scene.count("Backups"), 1);
    std::vector<Ref<RKSSnapshot>> snapshots = scene.cache->snapshotsForBackupUDID(UDID);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(*snapshots[0]->attributes()->deviceName(), "Pocket");
    EXPECT_EQ(scene.cache->localCommittedForSnapshotID_backupUDID(1, UDID), 110);
    EXPECT_EQ(scene.count("Files"), 6);
    EXPECT_EQ(scene.count("Files where snapshotID = 0"), 0) << "no staged row stays";
    EXPECT_TRUE(scene.file("a", 1)->isCommitted()) << "a committed snapshot's files";
    EXPECT_FALSE(scene.file("keep", 2)->isCommitted()) << "an uncommitted snapshot's new regular file";
    EXPECT_TRUE(scene.file("dir", 2)->isCommitted()) << "no regular file";
    EXPECT_EQ(scene.filePages(), 4u) << "pages of 2: 2+1 and 2+1";
    EXPECT_EQ(scene.cache->configuration()->listFilesCount(), 2u);
    EXPECT_TRUE(scene.cache->dateOfLastRefreshForBackupUDID(UDID));
    EXPECT_TRUE(scene.cache->dateOfLastRefreshForBackupUDID(std::nullopt));

    size_t asked = scene.fixture.requests().count();
    ASSERT_TRUE(scene.refresh());
    EXPECT_EQ(scene.fixture.requests().count(), asked) << "up to date: the service is not asked";
    EXPECT_FALSE(scene.cache->isRefreshNeededForBackupUDID(UDID));

    // A new cache object of the path refreshes again; unchanged snapshots list no files.
    std::string before = scene.rows("Files");
    scene.cache->close();
    scene.cache = RefreshScene::openCache();
    ASSERT_TRUE(scene.refresh());
    // Being up to date is remembered by the object and not taken from the database, hence the two
    // requests; unchanged snapshot times spare the file pages.
    EXPECT_EQ(scene.fixture.requests().count(), asked + 2) << "the configuration and the backup";
    EXPECT_EQ(scene.rows("Files"), before);
}

TEST(RKServiceCacheRefresh, AModifiedSnapshotIsRebuiltAndACommitTimeCorrectedInPlace) {
    REFRESH_SCENE;
    ASSERT_TRUE(scene.refresh());
    // Both files get the committed mark first, so the rebuild can show that it keeps the mark for
    // an unchanged file and drops it for a changed one.
    for (const char* path : {"keep", "change"})
        scene.cache->setCommitted_forFileID_snapshotID_backupUDID(
            true, RKFileID::fileIDWithDomainName_relativePath("HomeDomain", path).get(), 2, UDID);
    ASSERT_TRUE(scene.fixture.changeScenario(R"({"backup": "00aa11bb", "snapshot": {"snapshotID": 2, "lastModified": 201, "files": [
        {"domain": "HomeDomain", "path": "keep", "size": 4, "signature": "same"},
        {"domain": "HomeDomain", "path": "change", "size": 6, "signature": "after"},
        {"domain": "HomeDomain", "path": "new", "size": 7}]}})"));
    // Snapshot 1 keeps lastModified 100 and its commit time moves from 110 to 111. The empty file
    // list is a probe: had the snapshot been listed again, its three rows would be gone.
    ASSERT_TRUE(scene.fixture.changeScenario(R"({"backup": "00aa11bb", "snapshot": {"snapshotID": 1, "lastModified": 100,
        "committed": 111, "deviceName": "Pocket", "files": []}})"));
    size_t pages = scene.filePages();
    ASSERT_TRUE(scene.refreshAgain());
    EXPECT_EQ(scene.filePages(), pages + 2) << "only snapshot 2 is listed again";
    EXPECT_TRUE(scene.file("keep", 2)->isCommitted()) << "same digest and metadata";
    EXPECT_FALSE(scene.file("change", 2)->isCommitted());
    EXPECT_EQ(scene.file("change", 2)->size(), 6);
    EXPECT_FALSE(scene.file("dir", 2));
    EXPECT_TRUE(scene.file("new", 2));
    EXPECT_EQ(scene.cache->snapshotForSnapshotID_backupUDID(1, UDID)->committed(), 111u);
    EXPECT_EQ(scene.count("Files where snapshotID = 1"), 3) << "corrected in place, its files kept";
}

TEST(RKServiceCacheRefresh, DroppedSnapshotsAndBackupsGoWithTheirFiles) {
    REFRESH_SCENE;
    bool deleted = true;
    Ref<OBError> error;
    // The service's 404 counts as a successful refresh; deleted tells whether a cached backup went
    // away, and here there was none.
    ASSERT_TRUE(scene.refresh(&deleted, &error, "ffff"));
    EXPECT_FALSE(deleted) << "a backup that was never cached";
    EXPECT_EQ(scene.count("Backups"), 0);

    ASSERT_TRUE(scene.refresh());
    ASSERT_TRUE(scene.fixture.changeScenario(R"({"backup": "00aa11bb", "dropSnapshot": 1})"));
    ASSERT_TRUE(scene.refreshAgain(&deleted));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(scene.cache->snapshotsForBackupUDID(UDID).size(), 1u);
    EXPECT_EQ(scene.count("Files"), 3);

    ASSERT_TRUE(scene.fixture.changeScenario(R"({"backup": "00aa11bb", "drop": true})"));
    ASSERT_TRUE(scene.refreshAgain(&deleted));
    EXPECT_TRUE(deleted);
    // No count is below zero, so a sum of 0 means each table is empty.
    EXPECT_EQ(scene.count("Backups") + scene.count("Snapshots") + scene.count("Files"), 0);
}

TEST(RKServiceCacheRefresh, AFailingPageOrAHostileRecordLeavesEveryRowAsBefore) {
    REFRESH_SCENE;
    ASSERT_TRUE(scene.refresh());
    const std::string files = "/backups/00aa11bb/snapshots/2/files";
    std::string before = scene.rows("Files") + scene.rows("Snapshots") + scene.rows("Backups");
    // With a null snapshot the case installs a sound three-file snapshot and relies on the fault;
    // otherwise the fault is empty and a record in the snapshot is what fails.
    struct Case {
        const char* name;
        std::string fault;
        const char* snapshot;
    };
    // The times 202 to 205 and 299 differ from the cached 200, which makes the refresh list
    // snapshot 2 anew. The path that leaves its domain stands third, so with pages of 2 it arrives
    // after x and y were already received, and those must leave no trace either.
    const Case cases[] = {
        {"the second page fails", R"({"path": ")" + files + R"(", "status": 500, "skip": 1})", nullptr},
        {"a page with more records than asked", R"({"path": ")" + files + R"(", "overfill": true})", nullptr},
        {"a relative path leaving its domain", "",
         R"({"snapshotID": 2, "lastModified": 202, "files": [{"domain": "HomeDomain", "path": "x"},
             {"domain": "HomeDomain", "path": "y"}, {"domain": "HomeDomain", "path": "../../etc/passwd"}]})"},
        {"a 19-byte identifier", "",
         R"({"snapshotID": 2, "lastModified": 203, "files": [{"domain": "HomeDomain", "path": "x",
             "fileID": "00112233445566778899001122334455667788"}]})"},
        {"a domain that names none", "",
         R"({"snapshotID": 2, "lastModified": 205, "files": [{"domain": "NoSuchDomain", "path": "x"}]})"},
        {"an attribute count that differs", "",
         R"({"snapshotID": 2, "lastModified": 204, "files": [{"domain": "HomeDomain", "path": "x",
             "xattrs": {"a": "b"}, "extendedAttributesCount": 3}]})"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(scene.fixture.changeScenario(
            c.snapshot ? R"({"backup": "00aa11bb", "snapshot": )" + std::string(c.snapshot) + "}"
                       : R"({"backup": "00aa11bb", "snapshot": {"snapshotID": 2, "lastModified": 299, "files": [
                             {"domain": "HomeDomain", "path": "p"}, {"domain": "HomeDomain", "path": "q"},
                             {"domain": "HomeDomain", "path": "r"}]}})"))
            << c.name;
        if (!c.fault.empty()) {
            ASSERT_TRUE(scene.fixture.addFault(c.fault)) << c.name;
        }
        Ref<OBError> error;
        EXPECT_FALSE(scene.refreshAgain(nullptr, &error)) << c.name;
        EXPECT_TRUE(error) << c.name;
        EXPECT_EQ(scene.rows("Files") + scene.rows("Snapshots") + scene.rows("Backups"), before) << c.name;
        // A failed refresh must not count as one, or the next call would ask nothing and keep the
        // old rows.
        EXPECT_TRUE(scene.cache->isRefreshNeededForBackupUDID(UDID)) << c.name;
        scene.fixture.clearFaults();
    }
    EXPECT_EQ(scene.cache->configuration()->listFilesCount(), 2u) << "the stored configuration stays";
}

TEST(RKServiceCacheRefresh, SelfReferencingDuplicatesAreRepaired) {
    REFRESH_SCENE;
    // These equal the identifiers of the records x and y below, so their duplicateOf points at the
    // record itself. The record z names x's identifier in snapshot 1 and so refers to another
    // file.
    std::string a = RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "x")->string();
    std::string b = RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "y")->string();
    ASSERT_TRUE(scene.fixture.changeScenario(R"({"backup": "00aa11bb", "snapshot": {"snapshotID": 3, "lastModified": 300, "files": [
        {"domain": "HomeDomain", "path": "x", "duplicateOf": {"fileID": ")" + a + R"(", "snapshotID": 3}},
        {"domain": "HomeDomain", "path": "y", "duplicateOf": {"fileID": ")" + b + R"(", "snapshotID": 3}},
        {"domain": "HomeDomain", "path": "z", "duplicateOf": {"fileID": ")" + a + R"(", "snapshotID": 1}}]}})"));
    ASSERT_TRUE(scene.refresh());
    EXPECT_EQ(scene.cache->selfReferencingDuplicateCount(), 0);
    EXPECT_EQ(scene.count("Files where snapshotID = 3 and duplicateFileID is null and duplicateSnapshotID = 0"), 2);
    EXPECT_EQ(scene.count("Files where snapshotID = 3 and duplicateSnapshotID = 1"), 1) << "another file's reference stays";
}

TEST(RKServiceCacheRefresh, VerificationPassesOnSkippedColumnsOnlyAndLeavesNoTemporaryFile) {
    REFRESH_SCENE;
    ASSERT_TRUE(scene.refresh());
    // The changes from here to the update of Files touch values that the comparison skips: the
    // stale flag, the locally kept commit time and mark, added and rowID.
    scene.cache->setStale_forSnapshotID_backupUDID(true, 2, UDID);
    scene.cache->setLocalCommitted_snapshotID_backupUDID(5, 1, UDID);
    scene.cache->setCommitted_forFileID_snapshotID_backupUDID(
        true, RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "keep").get(), 2, UDID);
    Ref<RKSCacheStmt> touch = scene.cache->_prepare("update Files set added = 1, rowID = rowID + 100");
    touch->step();
    touch->reset();
    std::string folder = OBDeviceRoot::hostPath(RKTemporaryDirectory());
    // With an error_code a missing folder gives the end iterator instead of throwing, so it counts
    // as 0 files.
    auto temporaryFiles = [&] {
        std::error_code ignored;
        return std::distance(std::filesystem::directory_iterator(folder, ignored), std::filesystem::directory_iterator());
    };
    // The check for exceptions sits inside the block because one thrown there has to be caught on
    // the thread that runs it.
    EXPECT_TRUE(cfxRunOffMain([&] { EXPECT_NO_THROW(scene.cache->verifyBackupUDID_service(UDID, scene.service.get())); }));
    EXPECT_EQ(temporaryFiles(), 0);

    // Changes the size of b from 2 to 99, a column that is compared; the message reports it as
    // column 7.
    Ref<RKSCacheStmt> change = scene.cache->_prepare("update Files set size = 99 where relativePath = 'b'");
    change->step();
    change->reset();
    std::string reason;
    EXPECT_TRUE(cfxRunOffMain([&] { reason = rksReasonRaisedBy([&] { scene.cache->verifyBackupUDID_service(UDID, scene.service.get()); }); }));
    EXPECT_EQ(reason.rfind("Column 7 values don't match", 0), 0u) << reason;
    // The temporary files are gone also when the verification ends by raising.
    EXPECT_EQ(temporaryFiles(), 0);
}
