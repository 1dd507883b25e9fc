/*
 * Checks the journal from adding to deletion: how operations fall into batches, whether each type
 * survives writing and reading, and where reading stops on damaged files. The fixture supplies one
 * domain and a manager that knows it, and turns a read into a list of operations plus an error
 * code, so a test can check both what was delivered and what ended it. Damaged files are made by
 * committing an empty journal, overwriting its file and reading it through the same journal
 * object.
 */
#include "arkivo/engine/RKBackupOperationJournal.h"

#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Op = RKBackupOperation;

class RKBackupOperationJournalTest : public testing::Test {
protected:
    Ref<RKFileID> id(const char* path) { return RKFileID::fileIDWithDomain_relativePath(home.get(), path); }
    // The operations read back, and the code of what stopped the reading (0 at the end).
    std::pair<std::vector<Ref<Op>>, int64_t> readBack(RKBackupOperationJournal* journal) {
        // Declared outside the try, so the operations read before a fault are still returned with
        // its code.
        std::vector<Ref<Op>> read;
        try {
            auto enumerator = journal->operationEnumeratorWithDomainManager(manager.get());
            while (Ref<Op> op = enumerator->nextObject()) read.push_back(op);
        } catch (const RKException& e) {
            return {read, e.error()->code()};
        }
        return {read, 0};
    }
    // A journal file of the given bytes after the header, read through a journal object.
    Ref<RKBackupOperationJournal> journalWithBytes(const OBData& bytes) {
        auto journal = RKBackupOperationJournal::backupOperationJournalWithBatchSize(1);
        // The encoder is closed before the file is overwritten, so it has nothing left to write
        // into the test's bytes. Those bytes replace the whole file, which is why the cases build
        // their own header.
        journal->commit();
        EXPECT_TRUE(bytes.writeToFile_atomically(RKFileSystemRepresentation(journal->path()), false));
        return journal;
    }

    // Members are built in this order and destroyed in reverse, so the temporary root is in place
    // before the domain and the manager and outlives them. The manager in turn needs home to be
    // ready.
    OBTemporaryDeviceRoot root;
    Ref<RKDomain> home = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    Ref<RKDomainManager> manager = RKDomainManager::make({home});
};

}  // namespace

TEST_F(RKBackupOperationJournalTest, BatchesWhileAddingAndTheRestAtCommit) {
    auto journal = RKBackupOperationJournal::backupOperationJournalWithBatchSize(128);
    uint64_t total = 0;
    // Sizes run from 0 to 299, so a batch's sum shows which operations it took and not just how
    // many.
    for (int i = 0; i < 300; ++i) {
        auto op = Op::backupOperationWithType_domain_fileID_path_size(Op::TypeUpload, home.get(), id("f").get(),
                                                                     "/var/mobile/f", uint64_t(i));
        journal->addOperation(op.get());
        total += uint64_t(i);
        // Index 255 is the 256th upload, which closes the second batch of 128 without a commit.
        if (i == 255) {
            EXPECT_EQ(journal->driveOperationsForType(Op::TypeUpload).size(), 2u);
        }
    }
    journal->addOperation(Op::backupOperationWithType_domain_fileID_path_size(Op::TypeRemove, home.get(), id("g").get(),
                                                                             std::nullopt, 0).get());
    // One removal is short of 128, so nothing is planned for it until commit.
    EXPECT_TRUE(journal->driveOperationsForType(Op::TypeRemove).empty());
    journal->commit();
    auto uploads = journal->driveOperationsForType(Op::TypeUpload);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0]->count(), 128);
    // The first batch holds the sizes 0 to 127, which sum to 8128; the third below has 300 - 256 =
    // 44 operations.
    EXPECT_EQ(uploads[0]->size(), 127 * 128 / 2);
    EXPECT_EQ(uploads[2]->count(), 44);
    EXPECT_EQ(journal->countForType(Op::TypeUpload), 300u);
    EXPECT_EQ(journal->sizeForType(Op::TypeUpload), total);
    ASSERT_EQ(journal->driveOperationsForType(Op::TypeRemove).size(), 1u);
    EXPECT_EQ(journal->driveOperationsForType(Op::TypeRemove)[0]->type(), RKDriveOperation::TypeRemoveItems);
    EXPECT_GT(journal->size(), 300u * 20);
    auto [read, code] = readBack(journal.get());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read.size(), 301u);
    journal->close();
    struct stat st;
    EXPECT_NE(::stat(RKFileSystemRepresentation(journal->path()).c_str(), &st), 0);
}

TEST_F(RKBackupOperationJournalTest, EveryTypeRoundTrips) {
    // A batch size of 0 closes no batch while adding, so the planned calls checked below must come
    // from commit.
    auto journal = RKBackupOperationJournal::backupOperationJournalWithBatchSize(0);
    // The resumed operations have no domain, and the upload's size of 2^40 does not fit in 32
    // bits, so absent fields and the full width of the size are both covered.
    std::vector<Ref<Op>> written = {
        Op::backupOperationWithType_domain_fileID_path_size(Op::TypeResumeMoving, nullptr, id("a").get(), std::nullopt, 0),
        Op::backupOperationWithType_domain_fileID_path_size(Op::TypeResumeRemoving, nullptr, id("b").get(), std::nullopt, 0),
        Op::backupOperationWithType_domain_fileID_path_size(Op::TypeUpload, home.get(), id("c").get(), "/var/mobile/c",
                                                            uint64_t(1) << 40),
        Op::backupOperationWithType_domain_fileID_path_size(Op::TypeMove, home.get(), id("d").get(), std::nullopt, 0),
        Op::backupOperationWithType_domain_fileID_path_size(Op::TypeRemove, home.get(), id("e").get(), std::nullopt, 7),
    };
    for (const auto& op : written) journal->addOperation(op.get());
    for (int32_t type = 0; type < Op::kTypeCount; ++type) EXPECT_TRUE(journal->driveOperationsForType(type).empty());
    journal->commit();
    for (int32_t type = 0; type < Op::kTypeCount; ++type) EXPECT_EQ(journal->driveOperationsForType(type).size(), 1u);
    auto [read, code] = readBack(journal.get());
    EXPECT_EQ(code, 0);
    ASSERT_EQ(read.size(), written.size());
    // The description compares type, domain name, identifier, path and size at once. It prints
    // "(null)" for an absent field, so real absence is checked separately below.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i]->description(), written[i]->description());
    EXPECT_EQ(read[0]->domain(), nullptr);
    EXPECT_EQ(read[0]->path(), std::nullopt);
    EXPECT_EQ(read[2]->domain(), home);
    EXPECT_EQ(Op::nameForType(5), std::nullopt);
    journal->close();
}

TEST_F(RKBackupOperationJournalTest, MalformedFilesStopTheReading) {
    auto header = [](double version) {
        auto e = RKEncoder::encoderToMemory();
        e->encodeInt32(0x726b6a6e);
        e->encodeVersion(version);
        return e;
    };
    auto good = [&](RKEncoder* e) {
        Op::backupOperationWithType_domain_fileID_path_size(Op::TypeMove, home.get(), id("ok").get(), std::nullopt, 0)
            ->encode(e);
    };
    struct Case {
        const char* what;
        // A function run inside the loop, so each case builds its bytes with a fresh encoder.
        std::function<OBData()> bytes;
        size_t delivered;
        // 0 means that reading must reach the end of the file; a negative value accepts any
        // nonzero code.
        int64_t code;
    } cases[] = {
        {"empty journal", [&] { return header(2.0)->data(); }, 0, 0},
        {"magic", [&] { return OBData::fromString("rkdb\x02\x00"); }, 0, RKErrorCodeMalformed},
        {"version", [&] { return header(1.0)->data(); }, 0, RKErrorCodeMalformed},
        {"type 5",
         [&] {
             auto e = header(2.0);
             // The valid record ahead of the bad one shows that earlier operations are delivered
             // before the fault.
             good(e.get());
             e->encodeInt8(5);
             return e->data();
         },
         1, RKErrorCodeMalformed},
        {"unknown domain",
         [&] {
             auto e = header(2.0);
             good(e.get());
             Op::backupOperationWithType_domain_fileID_path_size(
                 Op::TypeMove, RKDomain::domainWithName_rootPath("NoSuchDomain", "/x").get(), id("x").get(), std::nullopt, 0)
                 ->encode(e.get());
             return e->data();
         },
         1, -1},
        {"short identifier",
         [&] {
             auto e = header(2.0);
             // Type 3, no domain, then an identifier of five bytes: the length check raises before
             // the missing path and size are reached.
             e->encodeInt8(3);
             e->encodeString(std::nullopt);
             e->encodeData(OBData::fromString("short"));
             return e->data();
         },
         0, RKErrorCodeMalformed},
        {"cut short",
         [&] {
             auto e = header(2.0);
             good(e.get());
             OBData d = e->data();
             // Three bytes off the end leave only part of the final size field, so the single
             // record is not delivered.
             d.mutableVector().resize(d.length() - 3);
             return d;
         },
         0, RKErrorCodeTruncated},
    };
    for (const auto& c : cases) {
        auto journal = journalWithBytes(c.bytes());
        std::pair<std::vector<Ref<Op>>, int64_t> result;
        try {
            result = readBack(journal.get());
        } catch (const OBException&) {
            result.second = -1;  // the manager's own refusal of a name
        }
        EXPECT_EQ(result.first.size(), c.delivered) << c.what;
        if (c.code >= 0) {
            EXPECT_EQ(result.second, c.code) << c.what;
        } else {
            EXPECT_NE(result.second, 0) << c.what;
        }
        journal->close();
    }
    // The capture collects the report made for a type outside the range, so it can be counted: 5
    // is the first such number.
    OBAssertionCapture capture;
    EXPECT_FALSE(RKBackupOperationJournal::driveOperationWithBackupOperationType_count_size(5, 1, 0));
    EXPECT_EQ(capture.reports().size(), 1u);
}
