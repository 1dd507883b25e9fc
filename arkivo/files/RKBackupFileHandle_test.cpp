#include "arkivo/files/RKBackupFileHandle.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKHomeManifestRoot.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTestSQLiteFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <vector>

namespace {

// Counts the status checks, answers a change at a chosen one, and keeps a real manifest.
class TBackupEngine : public OBObject, public RKBackupFileHandleEngine {
public:
    bool isFinalRetry() const override { return finalRetry; }
    bool isModifiedWithStat_reason(const struct stat&, std::string* reason) override {
        checks.push_back(bytesSoFar);
        *reason = "size changed";
        return int(checks.size()) == changeAtCheck;
    }
    void fileModifiedWhileUploadingFile_reason(RKFile*, const std::string& reason) override { reasons.push_back(reason); }
    RKManifestDB* snapshotManifestDB() override { return manifest.get(); }

    bool finalRetry = false;
    int changeAtCheck = 0;
    uint64_t bytesSoFar = 0;
    std::vector<uint64_t> checks;
    std::vector<std::string> reasons;
    Ref<RKManifestDB> manifest;
};

class RKBackupFileHandleTest : public testing::Test, protected RKHomeManifestRoot {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared().def<TBackupEngine, OBObject>("TBackupFileHandleEngine");
            return true;
        }();
        (void)once;
        engine = adopt(new TBackupEngine);
        engine->manifest = openManifest();
    }
    void TearDown() override { engine->manifest->closeWithError(nullptr); }

    // A file of the domain, opened for upload through the handle under test.
    Ref<RKBackupFileHandle> upload(const std::string& name, const std::string& contents) {
        std::string path = "/var/mobile/Home/" + name;
        std::ofstream(RKFileSystemRepresentation(path), std::ios::binary) << contents;
        EXPECT_TRUE(RKProtectionClass::setWithPath_value_error(path, 3, nullptr));
        record = RKFile::fileWithDomain_relativePath(domain.get(), name);
        auto plain = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, O_RDONLY, 0, nullptr);
        return RKBackupFileHandle::make(engine.get(), plain, record.get());
    }
    // Reads to the end in pieces; the last answer (0, or -1 with the error).
    int64_t readAll(RKBackupFileHandle* handle, size_t piece, Ref<OBError>* error) {
        std::vector<char> buffer(piece);
        int64_t n;
        while ((n = handle->readWithBytes_length_error(buffer.data(), piece, error)) > 0) engine->bytesSoFar += uint64_t(n);
        return n;
    }
    Ref<RKFile> stored() {
        return engine->manifest->fetchFileWithID_error(RKFileID::fileIDWithDomain_relativePath(domain.get(), record->relativePath()).get(), nullptr);
    }

    Ref<TBackupEngine> engine;
    Ref<RKFile> record;
};

}  // namespace

TEST_F(RKBackupFileHandleTest, ChecksStatusFromTheFirstMiBOnAndAtTheEnd) {
    std::string contents(2 * 1048576, 'a');
    for (size_t i = 0; i < contents.size(); i += 4099) contents[i] = char(i);
    auto handle = upload("big", contents);
    Ref<OBError> error;
    ASSERT_EQ(readAll(handle.get(), 65536, &error), 0);
    std::vector<uint64_t> expected;
    for (uint64_t total = 1048576; total <= 2 * 1048576; total += 65536) expected.push_back(total - 65536);
    expected.push_back(2 * 1048576);  // the end
    // The engine hears of each check before the read's bytes are counted by the test.
    EXPECT_EQ(engine->checks, expected);

    Ref<RKFile> file = stored();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->digest(), OBDigest::digest(OBDigest::Algorithm::SHA1, contents.data(), contents.size()));
    EXPECT_EQ(file->size(), int64_t(contents.size()));
    EXPECT_EQ(file->protectionClass(), 3);
}

TEST_F(RKBackupFileHandleTest, TheFinalRetryChecksNothing) {
    engine->finalRetry = true;
    engine->changeAtCheck = 1;
    auto handle = upload("big", std::string(2 * 1048576, 'b'));
    ASSERT_EQ(readAll(handle.get(), 65536, nullptr), 0);
    EXPECT_TRUE(engine->checks.empty());
    EXPECT_TRUE(stored());
}

TEST_F(RKBackupFileHandleTest, AChangeFailsTheReadAndIsToldToTheEngine) {
    engine->changeAtCheck = 1;
    auto handle = upload("small", "tiny");
    Ref<OBError> error;
    EXPECT_EQ(readAll(handle.get(), 65536, &error), -1);
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeFileModified));
    EXPECT_EQ(engine->reasons, std::vector<std::string>{"size changed"});
    EXPECT_FALSE(stored());
}

TEST_F(RKBackupFileHandleTest, AttributesOverTheLimitAreLeftOut) {
    for (uint64_t limit : {2048, 2049}) {
        auto handle = upload("attrs", "contents");
        // Grow one attribute until everything the file carries codes to the size wanted.
        uint64_t size = 0;
        for (size_t length = 0; size < limit; ++length) {
            OBData value = OBData::fromString(std::string(length, 'v'));
            ASSERT_TRUE(RKExtendedAttributes::setValue_forKey_forFD_error(value, "k", handle->fd(), nullptr));
            size = RKExtendedAttributes::sizeOfAttributes(*RKExtendedAttributes::attributesForFD_error(handle->fd(), nullptr));
        }
        ASSERT_EQ(size, limit);
        ASSERT_EQ(readAll(handle.get(), 4096, nullptr), 0);
        ASSERT_TRUE(record->extendedAttributes());
        EXPECT_EQ(record->extendedAttributes()->contains("k"), limit == 2048);
        EXPECT_EQ(record->extendedAttributes()->empty(), limit == 2049);
        Ref<RKFile> file = stored();
        ASSERT_TRUE(file);
        EXPECT_EQ(file->extendedAttributes().value_or(OBDictionary()).contains("k"), limit == 2048);
        handle->closeWithError(nullptr);
    }
}

TEST_F(RKBackupFileHandleTest, AFailedManifestWriteFailsTheLastRead) {
    {
        OBTestSQLiteFile other(RKFileSystemRepresentation(kManifest));
        ASSERT_TRUE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON Files BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto handle = upload("small", "tiny");
    Ref<OBError> error;
    EXPECT_EQ(readAll(handle.get(), 65536, &error), -1);
    EXPECT_TRUE(error);
}
