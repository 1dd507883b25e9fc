/*
 * Runs VSSQLiteDatabase against real SQLite files in a temporary directory, with a fresh one-table
 * database for each test. Writes go in through executeSQL, executeSQL_bindings or a transaction
 * block, and results come back through a statement lent to a block, mostly as a row count. The
 * later tests open a second, raw SQLite connection on the same file to see what another connection
 * sees or to commit behind the wrapper's back. Tests that reset a database must create its tables
 * again, as a reset leaves the file empty.
 */
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include "platform/frameworks/tradewell/VSSQLiteCheckpointer.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace {

class VSSQLiteDatabaseTest : public ::testing::Test {
protected:
    // The fatal assertions keep a test body from running without a database and its table.
    void SetUp() override {
        database = VSSQLiteDatabase::initWithDatabasePath(root.path() + "/test.sqlitedb");
        ASSERT_TRUE(database);
        // An INTEGER primary key is SQLite's own row id, so inserts that leave out pid are
        // numbered by SQLite and ORDER BY pid gives insertion order.
        ASSERT_TRUE(database->executeSQL("CREATE TABLE item (pid INTEGER, name TEXT, PRIMARY KEY (pid));"));
    }
    int64_t count() {
        // Starts at -1 so that a query that never ran differs from an empty table, which counts 0.
        int64_t n = -1;
        database->prepareStatementForSQL_cache_usingBlock("SELECT COUNT(*) FROM item", true, [&](VSSQLiteStatement* s) {
            if (s->statementHasRowAfterStepping()) n = s->int64AtColumn(0);
        });
        return n;
    }
    bool insert(const char* name) { return database->executeSQL_bindings("INSERT INTO item (name) VALUES (?)", {name}); }

    // Declared before the database so that it is destroyed after it: the connection reference is
    // released before the directory goes.
    OBTemporaryDeviceRoot root;
    Ref<VSSQLiteDatabase> database;
};

TEST_F(VSSQLiteDatabaseTest, TransactionsCommitOnYesAndRollBackOnNo) {
    EXPECT_TRUE(database->performTransactionWithBlock([&] { return insert("kept"); }));
    // The block's false is both the order to roll back and the answer of the call, so the insert
    // that succeeded inside it leaves no row.
    EXPECT_FALSE(database->performTransactionWithBlock([&] {
        insert("dropped");
        return false;
    }));
    EXPECT_EQ(count(), 1);
}

TEST_F(VSSQLiteDatabaseTest, WorkStartedOnItsQueueRunsInPlace) {
    // A transaction inside a block that already runs on the queue, and one inside that:
    // neither waits for the queue it is on, and the inner rollback undoes only its own row.
    bool done = false;
    database->dispatchBlockSync([&] {
        EXPECT_TRUE(database->isOnDatabaseQueue());
        database->performTransactionWithBlock([&] {
            insert("outer");
            database->performTransactionWithBlock([&] {
                insert("inner");
                return false;
            });
            // A synchronous dispatch from the queue to itself must run the block at once; waiting
            // its turn would never end.
            database->dispatchBlockSync([&] { done = true; });
            return true;
        });
    });
    EXPECT_TRUE(done);
    // The outer block returns true after the inner one returned false, so "outer" is kept and
    // "inner" is gone.
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(database->isOnDatabaseQueue());
}

TEST_F(VSSQLiteDatabaseTest, ValuesAreBoundNotPasted) {
    // Pasted between single quotes in the INSERT, this text would close the value and the list,
    // then drop the table. Bound, it is only a name with odd characters.
    const char* hostile = "x'); DROP TABLE item; --\"";
    ASSERT_TRUE(insert(hostile));
    std::string read;
    database->prepareStatementForSQL_cache_usingBlock("SELECT name FROM item WHERE name = ?", false, [&](VSSQLiteStatement* s) {
        // Bindings count from 1 and columns from 0, as in SQLite itself.
        s->bindValue_atIndex(hostile, 1);
        if (s->statementHasRowAfterStepping()) read = s->stringAtColumn(0);
    });
    EXPECT_EQ(read, hostile);
    EXPECT_EQ(count(), 1);
}

TEST_F(VSSQLiteDatabaseTest, DoubleQuotedStringLiteralsAreRefused) {
    // SQLite can be set to read a double-quoted word that names no column as a string. Here it has
    // to stay an identifier, so a misspelt column fails rather than being stored as text.
    EXPECT_FALSE(database->executeSQL("INSERT INTO item (name) VALUES (\"text\");"));
    EXPECT_TRUE(database->executeSQL("INSERT INTO item (name) VALUES ('text');"));
    EXPECT_EQ(count(), 1);
}

TEST_F(VSSQLiteDatabaseTest, ACachedStatementLentTwiceAtOnceIsNotShared) {
    std::vector<std::string> names;
    insert("a");
    insert("b");
    const char* sql = "SELECT name FROM item ORDER BY pid";
    database->prepareStatementForSQL_cache_usingBlock(sql, true, [&](VSSQLiteStatement* outer) {
        while (outer->statementHasRowAfterStepping()) {
            names.push_back(outer->stringAtColumn(0));
            database->prepareStatementForSQL_cache_usingBlock(sql, true, [&](VSSQLiteStatement* inner) {
                while (inner->statementHasRowAfterStepping()) names.push_back(inner->stringAtColumn(0));
            });
        }
    });
    // Outer reads "a", inner reads "a", "b"; outer reads "b", inner reads "a", "b" again. Were
    // both blocks handed one prepared statement, the inner loop would move the outer one's cursor
    // and this order would break.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a", "b", "b", "a", "b"}));
}

TEST_F(VSSQLiteDatabaseTest, AStatementRunAgainWithOtherValuesBindsEachRunsOwn) {
    // Kept prepared between runs: each run's values, never the last run's, and a failed run
    // (the same identifier twice) leaves the next one whole.
    for (int64_t pid : {1, 2, 2, 3})
        database->executeSQL_bindings("INSERT INTO item (pid, name) VALUES (?, ?)", {pid, "n" + std::to_string(pid)});
    // The inserts left n1, n2 and n3: the second pid 2 broke the primary key and added nothing.
    // These two updates share one SQL text and differ only in their values.
    EXPECT_TRUE(database->executeSQL_bindings("UPDATE item SET name = ? WHERE pid = ?", {"two", int64_t(2)}));
    EXPECT_TRUE(database->executeSQL_bindings("UPDATE item SET name = ? WHERE pid = ?", {"three", int64_t(3)}));
    std::vector<std::string> names;
    database->prepareStatementForSQL_cache_usingBlock("SELECT name FROM item ORDER BY pid", false, [&](VSSQLiteStatement* s) {
        while (s->statementHasRowAfterStepping()) names.push_back(s->stringAtColumn(0));
    });
    EXPECT_EQ(names, (std::vector<std::string>{"n1", "two", "three"}));
    // Past the cache's bound every statement still runs, prepared for its call alone.
    for (size_t i = 0; i < VSSQLiteDatabase::kMaximumCachedStatements + 10; ++i)
        EXPECT_TRUE(database->executeSQL_bindings("UPDATE item SET name = ? WHERE pid = " + std::to_string(i + 10), {"x"}));
    // The number joined into each UPDATE makes every text distinct, which is what fills the cache.
    // The pids start at 10, so no update matches a row, yet each succeeds and the three rows stay.
    EXPECT_EQ(count(), 3);
}

TEST_F(VSSQLiteDatabaseTest, AFileThatIsNoDatabaseStartsAgainEmpty) {
    std::string path = root.path() + "/damaged.sqlitedb";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is opened. 4096 x's hold no SQLite header.
    std::ofstream(path) << std::string(4096, 'x');
    auto damaged = VSSQLiteDatabase::initWithDatabasePath(path);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->executeSQL("CREATE TABLE t (a);"));
    EXPECT_EQ(damaged->userVersion(), 0);

    // A reset (as after damage found in use) runs the setup block on the new connection.
    int setups = 0;
    damaged->setSetupBlock([&](VSSQLiteDatabase* d) {
        ++setups;
        d->setUserVersion(7);
    });
    damaged->resetDatabase();
    // Setting the block on an open connection did not run it; the one run comes from the reset.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(damaged->userVersion(), 7);
    EXPECT_FALSE(damaged->executeSQL("INSERT INTO t VALUES (1);")) << "the reset file is empty";
}

}  // namespace

TEST_F(VSSQLiteDatabaseTest, AKeptNumberLastsUntilAnotherConnectionCommits) {
    EXPECT_FALSE(database->keptIntegerForKey("largest"));
    database->keepInteger_forKey(7, "largest");
    ASSERT_TRUE(insert("own write"));  // this connection's own commits keep it
    EXPECT_EQ(database->keptIntegerForKey("largest"), std::optional<int64_t>(7));

    // A plain connection to the same file plays the part of another process, whose commits the
    // kept number cannot account for.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database->path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO item (name) VALUES ('theirs')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_FALSE(database->keptIntegerForKey("largest"));

    // Kept anew after the foreign commit dropped it, so the last check tests the reset alone.
    database->keepInteger_forKey(9, "largest");
    database->resetDatabase();
    EXPECT_FALSE(database->keptIntegerForKey("largest"));
}

TEST_F(VSSQLiteDatabaseTest, CheckpointsRunOffTheQueueKeepTheLogBoundedAndSurviveAReset) {
    ASSERT_TRUE(database->executeSQL("PRAGMA journal_mode=WAL;"));
    database->setCheckpointsOffQueue();
    ASSERT_TRUE(database->checkpointer());
    database->keepInteger_forKey(7, "largest");
    // Some 6,000 pages of log in 600 commits: six times the threshold, short of checkpointing in place.
    const std::string text(4000, 'x');
    for (int commit = 0; commit < 600; ++commit)
        ASSERT_TRUE(database->performTransactionWithBlock([&] {
            for (int row = 0; row < 10; ++row)
                if (!insert(text.c_str())) return false;
            return true;
        }));
    // Checkpoints run on their own, so the count and the log size mean something only once they
    // are done.
    database->checkpointer()->waitUntilIdle();
    EXPECT_GE(database->checkpointer()->completedCount(), 2u);
    EXPECT_EQ(database->keptIntegerForKey("largest"), std::optional<int64_t>(7)) << "a checkpoint is no other connection's commit";
    std::error_code error;
    // On failure this overload returns the largest uintmax_t instead of throwing, so a missing log
    // fails the size check below.
    auto log = std::filesystem::file_size(database->path() + "-wal", error);
    EXPECT_LT(log, uintmax_t(4 * VSSQLiteCheckpointer::kThresholdPages) * 4096) << "the log is copied back as it grows";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database->path().c_str(), &other), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM item", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(statement, 0), 6000);
    // sqlite3_close refuses a connection that still has an unfinalized statement, so the statement
    // goes first.
    sqlite3_finalize(statement);
    sqlite3_close(other);

    // A reset waits for the checkpoint under way: none writes an old log into the emptied file.
    for (int commit = 0; commit < 150; ++commit) insert(text.c_str());
    database->resetDatabase();
    // WAL mode is recorded in the database file, so the emptied file needs it set again, and the
    // table too.
    ASSERT_TRUE(database->executeSQL("PRAGMA journal_mode=WAL;"));
    ASSERT_TRUE(database->executeSQL("CREATE TABLE item (pid INTEGER, name TEXT, PRIMARY KEY (pid));"));
    for (int commit = 0; commit < 1200; ++commit) ASSERT_TRUE(insert(text.c_str()));
    database->checkpointer()->waitUntilIdle();
    std::string check;
    database->prepareStatementForSQL_cache_usingBlock("PRAGMA integrity_check;", false, [&](VSSQLiteStatement* s) {
        if (s->statementHasRowAfterStepping()) check = s->stringAtColumn(0);
    });
    EXPECT_EQ(check, "ok");
    // Only rows written after the reset count; the 150 before it are gone.
    EXPECT_EQ(count(), 1200);
}

// A commit that need not wait for the disk is made at NORMAL and the connection goes back to FULL; inside
// another transaction the outer one decides. A sync afterwards answers that the work is on the disk.
TEST_F(VSSQLiteDatabaseTest, ACommitThatNeedNotWaitRelaxesOnlyItselfAndASyncFollowsIt) {
    ASSERT_TRUE(database->executeSQL("PRAGMA journal_mode=WAL;"));
    // Reads the connection's synchronous setting, which SQLite reports as 1 for NORMAL and 2 for
    // FULL.
    auto level = [&] {
        int64_t n = -1;
        database->prepareStatementForSQL_cache_usingBlock("PRAGMA synchronous", false, [&](VSSQLiteStatement* s) {
            if (s->statementHasRowAfterStepping()) n = s->int64AtColumn(0);
        });
        return n;
    };
    ASSERT_EQ(level(), 2);
    int64_t inside = -1, nested = -1;
    EXPECT_TRUE(database->performTransactionWithoutWaitingForDiskWithBlock([&] {
        inside = level();
        return insert("relaxed");
    }));
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(level(), 2);
    EXPECT_TRUE(database->performTransactionWithBlock([&] {
        return database->performTransactionWithoutWaitingForDiskWithBlock([&] {
            nested = level();
            return insert("nested");
        });
    }));
    // SQLite does not change this setting inside a transaction, so the nested call runs at the
    // outer one's 2.
    EXPECT_EQ(nested, 2);
    EXPECT_FALSE(database->performTransactionWithoutWaitingForDiskWithBlock([&] {
        insert("dropped");
        return false;
    }));
    EXPECT_EQ(level(), 2) << "a rollback restores the level too";
    // "relaxed" and "nested" are kept, "dropped" is not.
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(database->syncCommittedWork());
}
