#include "arkivo/engine/RKUploadBatchRecords.h"

#include "arkivo/files/RKBackupFileHandle.h"
#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKHomeManifestRoot.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTestSQLiteFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The engine behind the batch: a real manifest, and a change answered for the files named so.
class TUploadEngine : public OBObject, public RKBackupFileHandleEngine {
public:
    bool isFinalRetry() const override { return false; }
    bool isModifiedWithStat_reason(const struct stat& status, std::string* reason) override {
        *reason = "changed";
        return status.st_size == 7;  // "changed"
    }
    void fileModifiedWhileUploadingFile_reason(RKFile* file, const std::string&) override {
        modified.push_back(file->relativePath());
    }
    RKManifestDB* snapshotManifestDB() override { return manifest.get(); }

    Ref<RKManifestDB> manifest;
    std::vector<std::string> modified;
};

class RKUploadBatchRecordsTest : public testing::Test, protected RKHomeManifestRoot {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TUploadEngine, OBObject>("TUploadBatchRecordsEngine");
            return true;
        }();
        (void)once;
        engine = adopt(new TUploadEngine);
        engine->manifest = openManifest();
    }
    void TearDown() override { engine->manifest->closeWithError(nullptr); }

    // Uploads the file through a handle of the batch: the last read's answer (0, or -1).
    int64_t upload(RKUploadBatchRecords* batch, const std::string& name, const std::string& contents) {
        std::string path = "/var/mobile/Home/" + name;
        std::ofstream(RKFileSystemRepresentation(path), std::ios::binary) << contents;
        Ref<RKFile> file = RKFile::fileWithDomain_relativePath(domain.get(), name);
        auto plain = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, O_RDONLY, 0, nullptr);
        Ref<RKBackupFileHandle> handle = RKBackupFileHandle::make(batch, plain, file.get());
        std::vector<char> buffer(65536);
        int64_t n;
        while ((n = handle->readWithBytes_length_error(buffer.data(), buffer.size(), nullptr)) > 0) {
        }
        handle->closeWithError(nullptr);
        return n;
    }
    Ref<RKFile> stored(const std::string& name) {
        return engine->manifest->fetchFileWithID_error(RKFileID::fileIDWithDomain_relativePath(domain.get(), name).get(),
                                                       nullptr);
    }

    Ref<TUploadEngine> engine;
};

}  // namespace

// Files read to their end keep their records in the batch, so a commit made meanwhile (that of the
// batch before) names none of them; the batch's answer adds them as the manifest would have at once.
TEST_F(RKUploadBatchRecordsTest, RecordsWaitForTheirBatchsAnswer) {
    Ref<RKUploadBatchRecords> earlier = RKUploadBatchRecords::make(engine.get());
    Ref<RKUploadBatchRecords> batch = RKUploadBatchRecords::make(engine.get());
    ASSERT_EQ(upload(earlier.get(), "before", "first batch"), 0);
    ASSERT_EQ(upload(batch.get(), "one", "contents one"), 0);
    ASSERT_EQ(upload(batch.get(), "two", "contents two"), 0);
    EXPECT_EQ(upload(batch.get(), "three", "changed"), -1);  // a change fails the read, as before
    EXPECT_EQ(engine->modified, std::vector<std::string>{"three"});

    earlier->addToManifest(engine->manifest.get());
    engine->manifest->flush();
    EXPECT_TRUE(stored("before"));
    EXPECT_FALSE(stored("one"));
    EXPECT_FALSE(stored("two"));

    batch->addToManifest(engine->manifest.get());
    EXPECT_EQ(engine->manifest->backgroundAddError(), nullptr);
    for (const char* name : {"one", "two"}) {
        Ref<RKFile> file = stored(name);
        ASSERT_TRUE(file) << name;
        std::string contents = std::string("contents ") + name;
        EXPECT_EQ(file->digest(), OBDigest::digest(OBDigest::Algorithm::SHA1, contents.data(), contents.size()));
        EXPECT_EQ(file->size(), int64_t(contents.size()));
    }
    EXPECT_FALSE(stored("three"));
    // Added once: a second answer adds nothing again.
    batch->addToManifest(engine->manifest.get());
    EXPECT_EQ(engine->manifest->backgroundAddError(), nullptr);
}

// The read that ended has answered already, so a record the manifest refuses is the upload's error.
TEST_F(RKUploadBatchRecordsTest, ARefusedRecordIsKeptAsTheManifestsError) {
    {
        OBTestSQLiteFile other(RKFileSystemRepresentation(kManifest));
        ASSERT_TRUE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON Files BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    Ref<RKUploadBatchRecords> batch = RKUploadBatchRecords::make(engine.get());
    ASSERT_EQ(upload(batch.get(), "small", "tiny"), 0);
    batch->addToManifest(engine->manifest.get());
    EXPECT_TRUE(engine->manifest->backgroundAddError());
    EXPECT_FALSE(stored("small"));
    EXPECT_FALSE(engine->manifest->backgroundAddError()) << "each failure is told once";
}
