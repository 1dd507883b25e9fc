/*
 * Runs one restore handle per table row over a real file in a temporary device root and checks
 * when the engine hears of a mismatch. Each row sets the record's digest and the two switches that
 * decide whether a digest is made. The contents are then written, the handle closed, and the
 * engine's list and the file on disk examined.
 */
#include "arkivo/files/RKRestoreFileHandle.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKFile.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>

namespace {

class TRestoreEngine : public OBObject, public RKRestoreFileHandleEngine {
public:
    bool shouldVerifyDigests() const override { return verify; }
    void digestDidNotMatchForFile(RKFile* file) override { mismatches.push_back(file->relativePath()); }
    bool verify = true;
    std::vector<std::string> mismatches;
};

}  // namespace

TEST(RKRestoreFileHandleTest, ComparesTheWrittenDigestWithTheRecords) {
    // The static initialiser registers the class once per process, so running the test again does
    // not register it twice.
    static bool once = [] {
        OBRegistry::shared().def<TRestoreEngine, OBObject>("TRestoreFileHandleEngine");
        return true;
    }();
    (void)once;
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/Home");
    const std::string contents = "restored contents";
    const OBData right = OBDigest::digest(OBDigest::Algorithm::SHA1, contents.data(), contents.size());
    // The wrong digest is 20 bytes, the length of a real SHA-1, so it differs by content and not
    // by size. The last two rows keep it but turn off one switch each: no digest is computed, so
    // no mismatch may be reported.
    struct Case {
        std::optional<OBData> stored;
        bool shouldDigest, verify, mismatch;
    } cases[] = {
        {right, true, true, false},
        {OBData::fromString(std::string(20, 'x')), true, true, true},
        {std::nullopt, true, true, true},
        {OBData::fromString(std::string(20, 'x')), false, true, false},
        {OBData::fromString(std::string(20, 'x')), true, false, false},
    };
    for (const auto& c : cases) {
        auto domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile/Home");
        domain->setShouldDigest(c.shouldDigest);
        auto record = RKFile::fileWithDomain_relativePath(domain.get(), "f");
        record->setDigest(c.stored);
        auto engine = adopt(new TRestoreEngine);
        engine->verify = c.verify;
        auto plain = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error("/var/mobile/Home/f",
                                                                                 O_WRONLY | O_CREAT | O_TRUNC, 0644, nullptr);
        auto handle = RKRestoreFileHandle::make(engine.get(), plain, record.get());
        // Written in two pieces: the digest follows the bytes the handle took.
        ASSERT_EQ(handle->writeWithBytes_length_error(contents.data(), 5, nullptr), 5);
        ASSERT_EQ(handle->writeWithBytes_length_error(contents.data() + 5, contents.size() - 5, nullptr),
                  int64_t(contents.size() - 5));
        // This holds for the mismatch rows too: a bad digest is reported to the engine and does
        // not turn the close into a failure.
        EXPECT_TRUE(handle->closeWithError(nullptr));
        EXPECT_EQ(engine->mismatches.size(), c.mismatch ? 1u : 0u);
        // Reading the file back shows that both pieces landed in order and that a mismatch leaves
        // the restored contents in place.
        std::ifstream in(RKFileSystemRepresentation("/var/mobile/Home/f"));
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), contents);
    }
}
