/*
 * Runs the checkpointer beside a real write-ahead database and judges the folds by the log length
 * reported after each commit. The fixture's writer connection passes that length to noteLogPages
 * and folds the log itself when the answer is true. Closing the checkpointer waits for its queue,
 * which gives the tests a fixed point after which a requested fold is done.
 */
#include "arkivo/files/RKManifestCheckpointer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/dbwrapkin/DWKConnection.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

class RKManifestCheckpointerTest : public testing::Test {
protected:
    void SetUp() override {
        path = root.path() + "/Manifest.db";
        db = DWKConnection::make("writer");
        ASSERT_TRUE(db->openAtPath_flags_error(path, DWKOpenReadWrite | DWKOpenCreate, nullptr));
        ASSERT_TRUE(db->executeRawSQL("PRAGMA journal_mode=WAL; CREATE TABLE t (b BLOB)"));
        checkpointer = RKManifestCheckpointer::make(path);
        // The same wiring as in the manifest database, with the length also kept for the tests to
        // read.
        db->setLogCommitHandler([this](int pages) {
            logPages = pages;
            return checkpointer->noteLogPages(pages);
        });
    }
    void commitRows(int rows) {
        const OBData row(std::vector<uint8_t>(8192, 7));  // a few pages a row
        // One transaction for all rows, so the handler sees one commit with the whole growth.
        ASSERT_TRUE(db->executeRawSQL("BEGIN"));
        for (int i = 0; i < rows; ++i) ASSERT_TRUE(db->executeSQL("INSERT INTO t (b) VALUES (%@)", {OBValue(row)}));
        ASSERT_TRUE(db->executeRawSQL("COMMIT"));
    }
    // Declared first and so destroyed last, after the connections to the database in it.
    OBTemporaryDeviceRoot root;
    std::string path;
    Ref<DWKConnection> db;
    Ref<RKManifestCheckpointer> checkpointer;
    std::atomic<int> logPages{0};
};

}  // namespace

TEST_F(RKManifestCheckpointerTest, AShortLogIsLeftAndALongOneFoldedOnItsOwnConnection) {
    commitRows(50);
    int shortLog = logPages;
    EXPECT_LT(shortLog, RKManifestCheckpointer::kCheckpointPages);
    commitRows(1);
    EXPECT_GT(logPages, shortLog) << "a short log is left";
    // Only the last commit passes the length, so the fold it asks for comes after all of them.
    commitRows(200);
    ASSERT_LT(logPages, RKManifestCheckpointer::kCheckpointPages);
    commitRows(300);
    ASSERT_GE(logPages, RKManifestCheckpointer::kCheckpointPages);
    checkpointer->close();  // after the fold asked for
    // A log folded whole restarts with the next commit, so it takes another commit to see the
    // short length.
    commitRows(1);
    EXPECT_LT(logPages, 10) << "the log starts again once folded whole";
}

TEST_F(RKManifestCheckpointerTest, ALogTooLongOrGrownAfterTheCloseIsFoldedByItsWriter) {
    for (int i = 0; i < 8; ++i) commitRows(100);
    // At the maximum the writer is told to fold even while the checkpointer is open.
    EXPECT_TRUE(checkpointer->noteLogPages(RKManifestCheckpointer::kMaximumLogPages));
    checkpointer->close();
    // The lower limit is tested before the closed state, so a short log is left alone after the
    // close too.
    EXPECT_FALSE(checkpointer->noteLogPages(RKManifestCheckpointer::kCheckpointPages - 1));
    commitRows(1);  // folded by the writer at once
    commitRows(1);
    EXPECT_LT(logPages, 10);
    // The close let go of its connection: leaving the log's mode needs the database to itself.
    EXPECT_TRUE(db->executeRawSQL("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE"));
    std::string mode;
    ASSERT_TRUE(db->fetchFirstRow("PRAGMA journal_mode", {}, [&](const DWKRow& r) { mode = r.string(0); }));
    EXPECT_EQ(mode, "delete");
}
