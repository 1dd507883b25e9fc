/*
 * Runs DWKConnection against real SQLite files in a temporary folder and checks what callers can
 * observe. The fixture opens connections on one shared path and gathers the codes their error
 * handlers hear, so a test can tell a failure that was only answered from one that was also
 * handled. Where it matters whether a write was committed, a second connection on the same file
 * does the reading, because the writer sees its own uncommitted rows. The delay test replaces real
 * time with a manual clock and a pump.
 */
#include "platform/frameworks/dbwrapkin/DWKConnection.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

class TNote : public OBObject, public OBSecureCoding {
public:
    std::string text;
    void encodeWithCoder(OBCoder* coder) override { coder->encodeObject_forKey(text, "text"); }
    bool initWithCoder(OBCoder* coder) override {
        text = coder->decodeObjectOfClasses_forKey({"OBString"}, "text").string();
        return true;
    }
};
// Derives from TNote in C++ only to inherit its coding methods; registerNotes() gives it OBObject
// as its runtime parent.
class TOther : public TNote {};

// The static initialiser makes the registration happen once per process, however often tests call
// this.
void registerNotes() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TNote, OBObject>("TDWKNote")
            .adopts("OBSecureCoding")
            .exposed("encodeWithCoder:", &TNote::encodeWithCoder)
            .exposed("initWithCoder:", &TNote::initWithCoder)
            .classMethod("supportsSecureCoding", &TNote::supportsSecureCoding);
        r.def<TOther, OBObject>("TDWKOther")
            .adopts("OBSecureCoding")
            .classMethod("supportsSecureCoding", &TOther::supportsSecureCoding);
        return true;
    }();
    (void)once;
}

class DWKConnectionTest : public testing::Test {
protected:
    void SetUp() override { path = root.path() + "/test.db"; }

    // The handler captures the fixture, so the connection must not outlive the test. Open failures
    // are EXPECTs, not ASSERTs, because this function returns a value.
    Ref<DWKConnection> open(int flags = DWKOpenReadWrite | DWKOpenCreate, const char* label = "test") {
        Ref<DWKConnection> c = DWKConnection::make(label);
        c->setErrorHandler([this](DWKConnection*, const std::string*, OBError* error) {
            handled.push_back(error ? error->code() : -1);
        });
        Ref<OBError> error;
        EXPECT_TRUE(c->openAtPath_flags_error(path, flags, &error)) << (error ? error->description() : "");
        EXPECT_TRUE(c->setupPragmas(nullptr));
        return c;
    }

    // Answers -1 when the query fails, so a failure can't pass for an empty table. The table name
    // is joined into the text because SQL parameters can stand for values only, not for names.
    int64_t count(DWKConnection* c, const char* table = "t") {
        int64_t n = -1;
        c->fetchFirstRow(std::string("SELECT COUNT(*) FROM ") + table, {}, [&](const DWKRow& row) { n = row.integer(0); });
        return n;
    }

    OBTemporaryDeviceRoot root;
    std::string path;
    std::vector<int64_t> handled;
};

}  // namespace

TEST_F(DWKConnectionTest, ParametersAreBoundNeverSpliced) {
    auto c = open();
    ASSERT_TRUE(c->executeRawSQL("CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER, b BLOB)"));
    // Placed inside a quoted literal, the quote would end the value and the DROP TABLE would run;
    // as a bound parameter it comes back unchanged.
    const std::string hostile = "x'); DROP TABLE t; --";
    // The blob's length is given explicitly because its first byte is zero, which would end a C
    // string at once.
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (k, n, b) VALUES (%@, %lu, %@)",
                              {OBValue(hostile), OBValue(uint64_t(42)), OBValue(OBData("\0\1", 2))}));
    std::string k;
    int64_t n = 0;
    OBData b;
    ASSERT_TRUE(c->fetchFirstRow("SELECT k, n, b FROM t WHERE k = %@", {OBValue(hostile)}, [&](const DWKRow& row) {
        k = row.string(0);
        n = row.integer(1);
        b = row.data(2);
    }));
    EXPECT_EQ(k, hostile);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(b, OBData("\0\1", 2));
    // "%%" stands for one literal percent sign, so SQLite sees the modulo 100 % 7 and no argument
    // is expected.
    EXPECT_TRUE(c->executeSQL("SELECT 100 %% 7"));

    OBAssertionCapture capture;
    // Two placeholders with one argument is a caller's mistake: the statement is refused and
    // exactly one assertion is reported.
    EXPECT_FALSE(c->executeSQL("SELECT %@, %@", {OBValue(1)}));
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST_F(DWKConnectionTest, NoRowAndConstraintsAreAnsweredNotHandled) {
    auto c = open();
    ASSERT_TRUE(c->executeRawSQL("CREATE TABLE t (k TEXT PRIMARY KEY)"));
    // The null callback is never reached, as the table is still empty.
    EXPECT_FALSE(c->fetchFirstRow("SELECT k FROM t WHERE k = %@", {OBValue("none")}, nullptr));
    EXPECT_TRUE(DWKConnection::isNotFoundError(c->lastError().get()));
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (k) VALUES (%@)", {OBValue("a")}));
    EXPECT_FALSE(c->executeSQL("INSERT INTO t (k) VALUES (%@)", {OBValue("a")}));
    ASSERT_TRUE(c->lastError());
    EXPECT_EQ(c->lastError()->code(), 19);  // constraint
    EXPECT_FALSE(c->executeSQL("SELECT nothing FROM nowhere"));
    // The missing row, the duplicate key and the unknown table all failed above, yet none of them
    // reached the handler.
    EXPECT_TRUE(handled.empty());
}

TEST_F(DWKConnectionTest, CorruptionAndUnopenableFilesReachTheHandler) {
    {
        std::ofstream junk(path);
        junk << std::string(8192, 'j');
    }
    auto c = open();
    EXPECT_FALSE(c->executeSQL("SELECT * FROM sqlite_master"));
    ASSERT_FALSE(handled.empty());
    EXPECT_EQ(handled.back(), 26);  // not a database

    handled.clear();
    // The create flag makes a missing file but not missing folders, so opening fails with 14,
    // SQLite's "cannot open" code. The failure is both handed out through the error argument and
    // heard once by the handler.
    path = root.path() + "/missing/folder/x.db";
    Ref<DWKConnection> d = DWKConnection::make("missing");
    d->setErrorHandler([this](DWKConnection*, const std::string*, OBError* e) { handled.push_back(e->code()); });
    Ref<OBError> error;
    EXPECT_FALSE(d->openAtPath_flags_error(path, DWKOpenReadWrite | DWKOpenCreate, &error));
    EXPECT_FALSE(d->isOpen());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 14);
    EXPECT_EQ(handled, std::vector<int64_t>{14});
}

TEST_F(DWKConnectionTest, BatchedWritesAreCommittedByCountFlushOrClose) {
    auto c = open();
    // Write-ahead logging lets the reader query the last committed state while the writer's
    // transaction is still open.
    ASSERT_TRUE(c->executeRawSQL("PRAGMA journal_mode=WAL; CREATE TABLE t (n INTEGER)"));
    // With a limit of 3, rows 0 and 1 stay pending and the reader counts 0; row 2 is the third
    // change and commits all three. Row 3 opens a new batch, which flush() commits for a count of
    // 4, and row 4 is committed by close() for 5.
    c->setBatchingWithDelay_changeCount(0, 3);
    auto reader = open(DWKOpenReadOnly, "reader");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(c->executeSQL("INSERT INTO t (n) VALUES (%d)", {OBValue(i)}));
    EXPECT_EQ(count(c.get()), 2) << "the writer sees its own batch";
    EXPECT_EQ(count(reader.get()), 0) << "nothing committed yet";
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (n) VALUES (%d)", {OBValue(2)}));
    EXPECT_EQ(count(reader.get()), 3);
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (n) VALUES (%d)", {OBValue(3)}));
    EXPECT_EQ(count(reader.get()), 3);
    ASSERT_TRUE(c->flush());
    EXPECT_EQ(count(reader.get()), 4);
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (n) VALUES (%d)", {OBValue(4)}));
    ASSERT_TRUE(c->close(nullptr));
    EXPECT_EQ(count(reader.get()), 5);
}

TEST_F(DWKConnectionTest, ALogCommitHandlerHearsTheLogGrowAndFoldsItWhereItChooses) {
    auto c = open();
    ASSERT_TRUE(c->executeRawSQL("PRAGMA journal_mode=WAL; CREATE TABLE t (b BLOB)"));
    std::vector<int> heard;
    bool foldNow = false;
    c->setLogCommitHandler([&](int pages) {
        heard.push_back(pages);
        return foldNow;
    });
    // 8192 bytes fill about two of SQLite's default 4096-byte pages, so eight commits of 100 rows
    // write some 1,600 pages, past the 1,000 at which SQLite would checkpoint by itself.
    const OBData row(std::vector<uint8_t>(8192, 7));  // a few pages a row
    // The explicit transaction makes each call one commit, and so one call of the log handler,
    // whatever the number of rows.
    auto commitRows = [&](int rows) {
        ASSERT_TRUE(c->executeRawSQL("BEGIN"));
        for (int i = 0; i < rows; ++i) ASSERT_TRUE(c->executeSQL("INSERT INTO t (b) VALUES (%@)", {OBValue(row)}));
        ASSERT_TRUE(c->executeRawSQL("COMMIT"));
    };
    for (int i = 0; i < 8; ++i) commitRows(100);
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_GT(heard.back(), 1000) << "SQLite folds a log this long itself";
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end())) << "nothing folded the log meanwhile";
    // Folded on another connection, the log starts again at the next commit.
    auto folder = open(DWKOpenReadWrite, "folder");
    ASSERT_TRUE(folder->executeRawSQL("PRAGMA wal_checkpoint(PASSIVE)"));
    // A passive checkpoint copies pages into the database but leaves the log's length alone; the
    // next commit starts writing from the log's beginning, which is why one more row is needed to
    // see a small figure.
    commitRows(1);
    EXPECT_LT(heard.back(), 100);
    EXPECT_EQ(count(folder.get()), 801);
    // Asked to, the connection folds the log itself after the commit.
    for (int i = 0; i < 2; ++i) commitRows(100);
    foldNow = true;
    // The handler hears the long log at this commit and answers true, so the checkpoint comes
    // after that figure was recorded. Only the following commit, with folding off again, shows the
    // restarted log.
    commitRows(1);
    foldNow = false;
    commitRows(1);
    EXPECT_LT(heard.back(), 100);
}

TEST_F(DWKConnectionTest, BatchIsCommittedAfterItsDelay) {
    OBManualClockScope manual;
    auto c = open();
    // The batch timer runs on the connection's queue, so the insert below is sent there too,
    // keeping the connection to one task at a time.
    c->useSerialQueue();
    ASSERT_TRUE(c->executeRawSQL("PRAGMA journal_mode=WAL; CREATE TABLE t (n INTEGER)"));
    // One insert comes nowhere near 1000 changes, so only the two-second delay can commit it:
    // nothing is visible after 1.0 s, and the row appears once 2.5 s have passed.
    c->setBatchingWithDelay_changeCount(2.0, 1000);
    auto reader = open(DWKOpenReadOnly, "reader");
    obDispatchSync(c->queue(), [&] { c->executeSQL("INSERT INTO t (n) VALUES (1)"); });
    OBTestPump::runFor(1.0);
    EXPECT_EQ(count(reader.get()), 0);
    OBTestPump::runFor(1.5);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return count(reader.get()) == 1; }));
}

TEST_F(DWKConnectionTest, TransactionsCommitOrRollBack) {
    auto c = open();
    ASSERT_TRUE(c->executeRawSQL("CREATE TABLE t (n INTEGER)"));
    // Neither limit is reached here, so row 0 is still pending when the transaction is asked for.
    // SQLite can't nest BEGIN, so that batch has to be committed first, and the rollback then
    // removes row 1 alone.
    c->setBatchingWithDelay_changeCount(10, 100);
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (n) VALUES (0)"));
    Ref<OBError> error;
    EXPECT_FALSE(c->performWithFlags_action(
        DWKPerformTransaction | DWKPerformImmediate,
        [&](Ref<OBError>* e) {
            c->executeSQL("INSERT INTO t (n) VALUES (1)");
            *e = OBError::make("T", 7, "refused");
            return false;
        },
        &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 7);
    EXPECT_EQ(count(c.get()), 1) << "the batch before the transaction is kept, the transaction's row is not";
    // 10 is 0x2 | 0x8, the same two flags as above written as a plain number.
    EXPECT_TRUE(c->performWithFlags_action(10, [&](Ref<OBError>*) { return c->executeSQL("INSERT INTO t (n) VALUES (2)"); },
                                           nullptr));
    EXPECT_EQ(count(c.get()), 2);
    ASSERT_TRUE(c->setUserVersion(7));
    EXPECT_EQ(c->userVersion(), 7);
}

TEST_F(DWKConnectionTest, ObjectsAreStoredAsArchivesAndReadBackByClass) {
    registerNotes();
    auto c = open();
    ASSERT_TRUE(c->executeRawSQL("CREATE TABLE t (o BLOB)"));
    auto note = make<TNote>();
    note->text = "hello";
    // An object argument is stored as its archive in a blob, which the fetch below decodes for the
    // class it is given.
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (o) VALUES (%@)", {OBValue(note)}));
    Ref<OBObject> back = c->fetchObjectOfClass_sql_args(obClassOf<TNote>(), "SELECT o FROM t", {});
    ASSERT_TRUE(obCast<TNote>(back));
    EXPECT_EQ(obCast<TNote>(back)->text, "hello");

    // The archive holds a TNote, so asking for a TOther must give null and an error, not an object
    // of the wrong class.
    EXPECT_FALSE(c->fetchObjectOfClass_sql_args(obClassOf<TOther>(), "SELECT o FROM t", {}));
    EXPECT_TRUE(c->lastError());
    ASSERT_TRUE(c->executeSQL("UPDATE t SET o = %@", {OBValue(OBData::fromString("junk"))}));
    EXPECT_FALSE(c->fetchObjectOfClass_sql_args(obClassOf<TNote>(), "SELECT o FROM t", {}));
    EXPECT_TRUE(c->lastError());
}

TEST_F(DWKConnectionTest, NestedUseOfOneStatementAndACacheSmallerThanTheWork) {
    auto c = open();
    c->setMaximumCachedStatements(2);
    ASSERT_TRUE(c->executeRawSQL("CREATE TABLE t (n INTEGER)"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(c->executeSQL("INSERT INTO t (n) VALUES (%d)", {OBValue(i)}));
    int pairs = 0;
    // The inner query has the same text as the outer one, which is still partway through its rows.
    // Sharing one prepared statement would reset the outer cursor; separate ones give 5 x 5 = 25
    // pairs.
    ASSERT_TRUE(c->enumerateRows("SELECT n FROM t", {}, [&](const DWKRow&) {
        return c->enumerateRows("SELECT n FROM t", {}, [&](const DWKRow&) {
            ++pairs;
            return true;
        });
    }));
    EXPECT_EQ(pairs, 25);
    // Ten different texts pass through a cache of two, so statements have to leave it while later
    // ones still work.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(c->executeSQL("SELECT n + " + std::to_string(i) + " FROM t"));
}

TEST_F(DWKConnectionTest, TracingShowsStatementsWithoutTheirValues) {
    OBLog::setMinimumLevelForSubsystem("com.orivane.dbwrapkin", OBLogLevel::Debug);
    OBLogCapture capture;
    Ref<DWKConnection> c = DWKConnection::make("traced");
    c->setTracing(true);
    ASSERT_TRUE(c->openAtPath_flags_error(path, DWKOpenReadWrite | DWKOpenCreate, nullptr));
    ASSERT_TRUE(c->executeRawSQL("CREATE TABLE t (v TEXT)"));
    ASSERT_TRUE(c->executeSQL("INSERT INTO t (v) VALUES (%@)", {OBValue("s3cret-value")}));
    // The level applies to the whole subsystem, so it is put back before the checks.
    OBLog::setMinimumLevelForSubsystem("com.orivane.dbwrapkin", std::nullopt);
    EXPECT_TRUE(capture.contains("INSERT INTO t (v) VALUES (?)"));
    EXPECT_FALSE(capture.contains("s3cret-value"));
}

TEST_F(DWKConnectionTest, UseAfterCloseIsReported) {
    auto c = open();
    ASSERT_TRUE(c->close(nullptr));
    EXPECT_TRUE(c->close(nullptr));
    // Capturing starts after both closes, so the single report counted belongs to executeSQL.
    OBAssertionCapture capture;
    EXPECT_FALSE(c->executeSQL("SELECT 1"));
    EXPECT_EQ(capture.reports().size(), 1u);
}
