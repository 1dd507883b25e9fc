#include "arkivo/files/RKSQLiteFileHandle.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestSQLiteFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class RKSQLiteFileHandleTest : public testing::Test {
protected:
    void SetUp() override { root.makeFolder("/var/mobile/db"); }
    static std::string host(const std::string& devicePath) { return RKFileSystemRepresentation(devicePath); }
    static bool exists(const std::string& devicePath) {
        struct stat st;
        return ::lstat(host(devicePath).c_str(), &st) == 0;
    }
    static void write(const std::string& devicePath, const std::string& bytes) {
        std::ofstream(host(devicePath), std::ios::binary) << bytes;
    }
    // A database with rows, kept under the class every copy needs.
    static void makeDatabase(const std::string& devicePath, const std::string& journalMode = "DELETE") {
        OBTestSQLiteFile db(host(devicePath));
        db.exec("PRAGMA journal_mode=" + journalMode);
        db.exec("CREATE TABLE t(v TEXT); CREATE TABLE c(n INTEGER); INSERT INTO c VALUES(0)");
        ASSERT_TRUE(RKProtectionClass::setWithPath_value_error(devicePath, 3, nullptr));
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(RKSQLiteFileHandleTest, RecognisesOnlyTheExactHeaderAndSeeksBack) {
    const std::string header("SQLite format 3\0", 16);
    struct Case {
        std::string contents;
        bool isDatabase;
    } cases[] = {
        {header, true},
        {header + "more bytes", true},
        {header.substr(0, 15), false},
        {header.substr(0, 15) + "x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        write("/var/mobile/db/f", c.contents);
        Ref<OBError> error;
        auto h = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error("/var/mobile/db/f", O_RDONLY, 0, &error);
        ASSERT_TRUE(h);
        bool result = !c.isDatabase;
        EXPECT_TRUE(RKSQLiteFileHandle::isSQLiteFileHandle_result_error(h.get(), &result, &error));
        EXPECT_EQ(result, c.isDatabase) << c.contents.size();
        EXPECT_EQ(::lseek(h->fd(), 0, SEEK_CUR), 0);
        h->closeWithError(nullptr);
    }
}

TEST_F(RKSQLiteFileHandleTest, PathsLongerThan1008AreNeverOpened) {
    std::string folder = "/var/mobile/db/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                         std::string(200, 'c') + "/" + std::string(200, 'd');
    root.makeFolder(folder);
    std::string path1008 = folder + "/" + std::string(1008 - folder.size() - 1, 'e');
    ASSERT_EQ(path1008.size(), 1008u);
    // Longer than SQLite itself opens: the header alone makes the file a database.
    write(path1008, std::string("SQLite format 3\0", 16));
    bool result = false;
    Ref<OBError> error;
    EXPECT_TRUE(RKSQLiteFileHandle::isSQLiteFileAtPath_result_error(path1008, &result, &error));
    EXPECT_TRUE(result);

    std::string path1009 = path1008 + "f";
    write(path1009, std::string("SQLite format 3\0", 16));
    result = true;
    EXPECT_TRUE(RKSQLiteFileHandle::isSQLiteFileAtPath_result_error(path1009, &result, &error));
    EXPECT_FALSE(result);
    // A missing file of 1008 characters is opened, and that fails.
    std::string missing = path1008.substr(0, 1007) + "z";
    EXPECT_FALSE(RKSQLiteFileHandle::isSQLiteFileAtPath_result_error(missing, &result, &error));
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeNotFound));
}

TEST_F(RKSQLiteFileHandleTest, CopyOfADatabaseWrittenByAnotherProgramIsACommittedState) {
    makeDatabase("/var/mobile/db/live.db", "WAL");
    std::string script = host("/var/mobile/db/writes.sql");
    {
        std::ofstream out(script);
        out << ".timeout 10000\n";
        for (int i = 0; i < 4000; ++i)
            out << "BEGIN; INSERT INTO t VALUES(hex(randomblob(64))); UPDATE c SET n = n + 1; COMMIT;\n";
        out << "SELECT 'done';\n";
    }
    OBTestProcess writer({"/usr/bin/sqlite3", host("/var/mobile/db/live.db"), ".read " + script});
    int copies = 0;
    for (; copies < 5; ++copies) {
        std::string to = "/var/mobile/db/copy" + std::to_string(copies) + ".db";
        Ref<OBError> error;
        ASSERT_TRUE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_error("/var/mobile/db/live.db", to, 10,
                                                                                  &error))
            << RKError::descriptionForError(error.get());
        EXPECT_FALSE(exists(to + "-wal"));
        EXPECT_FALSE(exists(to + "-shm"));
        OBTestSQLiteFile copy(host(to));
        EXPECT_EQ(copy.value("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(copy.value("SELECT count(*) FROM t"), copy.value("SELECT n FROM c"));
        EXPECT_EQ(RKProtectionClass::getWithPath_error(to, nullptr), 3);
    }
    EXPECT_EQ(writer.readLine(), "done");
    EXPECT_EQ(writer.wait(), 0);
}

TEST_F(RKSQLiteFileHandleTest, ASourceHeldExclusiveFailsAfterTheTimeOutAndLeavesNoFile) {
    makeDatabase("/var/mobile/db/held.db");
    OBTestSQLiteFile holder(host("/var/mobile/db/held.db"));
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES('x')"));
    OBManualClockScope manual;
    // Timers earlier work left on the clock fire first: the clock below moves only to the copier's waits.
    OBClock::shared().advance(3600);
    double start = OBClock::shared().now();
    std::atomic<bool> done = false;
    bool copied = true;
    Ref<OBError> error;
    std::thread copier([&] {
        copied = RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/held.db",
                                                                       "/var/mobile/db/held-copy.db", &error);
        done = true;
    });
    // Time moves only to the copier's own waits.
    while (!done) {
        double next = OBClock::shared().nextDeadline();
        if (std::isfinite(next)) OBClock::shared().advanceTo(next);
        else std::this_thread::yield();
    }
    copier.join();
    EXPECT_FALSE(copied);
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeDatabaseLocked));
    double waited = OBClock::shared().now() - start;
    EXPECT_GE(waited, 1.0 - 1e-9);
    EXPECT_LE(waited, 1.1 + 1e-9);
    EXPECT_FALSE(exists("/var/mobile/db/held-copy.db"));
    EXPECT_FALSE(exists("/var/mobile/db/held-copy.db-journal"));
}

TEST_F(RKSQLiteFileHandleTest, LinkedDestinationsAreRefusedAndRemoved) {
    makeDatabase("/var/mobile/db/src.db");
    write("/var/mobile/db/other", "keep");
    ASSERT_EQ(::symlink(host("/var/mobile/db/other").c_str(), host("/var/mobile/db/sym.db").c_str()), 0);
    ASSERT_EQ(::link(host("/var/mobile/db/other").c_str(), host("/var/mobile/db/hard.db").c_str()), 0);
    for (std::string to : {"/var/mobile/db/sym.db", "/var/mobile/db/hard.db"}) {
        Ref<OBError> error;
        EXPECT_FALSE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/src.db", to, &error));
        EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeGeneral)) << to;
        EXPECT_FALSE(exists(to));
    }
    // A journal left as a link beside the destination is removed, never written through.
    ASSERT_EQ(::symlink(host("/var/mobile/db/other").c_str(), host("/var/mobile/db/fresh.db-journal").c_str()), 0);
    EXPECT_TRUE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/src.db", "/var/mobile/db/fresh.db",
                                                                      nullptr));
    EXPECT_FALSE(exists("/var/mobile/db/fresh.db-journal"));
    std::ifstream in(host("/var/mobile/db/other"));
    std::string contents((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(contents, "keep");
}

TEST_F(RKSQLiteFileHandleTest, ASourceThatIsNoLongerTheOpenedFileFails) {
    makeDatabase("/var/mobile/db/a.db");
    makeDatabase("/var/mobile/db/b.db");
    struct stat opened;
    ASSERT_EQ(::stat(host("/var/mobile/db/a.db").c_str(), &opened), 0);
    Ref<OBError> error;
    EXPECT_TRUE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_matchingStatus_error(
        "/var/mobile/db/a.db", "/var/mobile/db/copy.db", 1, &opened, &error));
    // The name now leads to another database, then to a link.
    ASSERT_EQ(::rename(host("/var/mobile/db/b.db").c_str(), host("/var/mobile/db/a.db").c_str()), 0);
    EXPECT_FALSE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_matchingStatus_error(
        "/var/mobile/db/a.db", "/var/mobile/db/copy2.db", 1, &opened, &error));
    EXPECT_FALSE(exists("/var/mobile/db/copy2.db"));
    ASSERT_EQ(::rename(host("/var/mobile/db/a.db").c_str(), host("/var/mobile/db/c.db").c_str()), 0);
    ASSERT_EQ(::symlink(host("/var/mobile/db/c.db").c_str(), host("/var/mobile/db/a.db").c_str()), 0);
    EXPECT_FALSE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/a.db", "/var/mobile/db/copy3.db",
                                                                       &error));
    EXPECT_FALSE(exists("/var/mobile/db/copy3.db"));
}

TEST_F(RKSQLiteFileHandleTest, HandleReportsTheLogsTimeAndRemovesTheCopyOnClose) {
    makeDatabase("/var/mobile/db/w.db");
    auto setTime = [](const std::string& path, time_t seconds) {
        struct timespec times[2] = {{seconds, 500}, {seconds, 500}};
        ASSERT_EQ(::utimensat(AT_FDCWD, host(path).c_str(), times, 0), 0);
    };
    setTime("/var/mobile/db/w.db", 2000000000);
    ASSERT_TRUE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/w.db", "/var/mobile/db/wc.db",
                                                                      nullptr));
    auto open = [](const std::string& path) {
        return RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, O_RDONLY, 0, nullptr);
    };
    auto handle = RKSQLiteFileHandle::SQLiteFileHandleWithOriginalFileHandle_copiedFileHandle(
        open("/var/mobile/db/w.db"), open("/var/mobile/db/wc.db"));
    struct stat st;
    ASSERT_TRUE(handle->statWithBuffer_error(&st, nullptr));
    EXPECT_EQ(st.st_mtim.tv_sec, 2000000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 0);
    write("/var/mobile/db/w.db-wal", "");
    setTime("/var/mobile/db/w.db-wal", 1000000000);
    ASSERT_TRUE(handle->statWithBuffer_error(&st, nullptr));
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(handle->path(), "/var/mobile/db/wc.db");
    EXPECT_TRUE(handle->closeWithError(nullptr));
    EXPECT_FALSE(exists("/var/mobile/db/wc.db"));
    EXPECT_TRUE(exists("/var/mobile/db/w.db"));
}

TEST_F(RKSQLiteFileHandleTest, OpenFlagsFollowTheProtectionClass) {
    const std::pair<int, int> cases[] = {{1, 0x100000}, {2, 0x200000}, {3, 0x300000}, {4, 0x400000}, {0, 0x400000}, {7, 0x400000}};
    for (auto [cls, flag] : cases) EXPECT_EQ(RKSQLiteFileHandle::_openFlagForProtectionClass(cls), flag) << cls;
}

// A database without a recorded class (the usual case here) is copied all the same, and its copy
// gets no class either; before, the copy failed without saying why.
TEST_F(RKSQLiteFileHandleTest, ADatabaseWithoutAClassIsCopied) {
    {
        OBTestSQLiteFile db(host("/var/mobile/db/plain.db"));
        db.exec("CREATE TABLE t(v TEXT); INSERT INTO t VALUES('kept')");
    }
    ASSERT_EQ(RKProtectionClass::getWithPath_error("/var/mobile/db/plain.db", nullptr), 0);
    Ref<OBError> error;
    ASSERT_TRUE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/plain.db",
                                                                      "/var/mobile/db/plain-copy.db", &error))
        << (error ? error->description() : "no error");
    EXPECT_EQ(RKProtectionClass::getWithPath_error("/var/mobile/db/plain-copy.db", nullptr), 0);
    OBTestSQLiteFile copy(host("/var/mobile/db/plain-copy.db"));
    EXPECT_EQ(copy.value("SELECT v FROM t"), "kept");
}

// A database whose newest pages are still in its log: the copy holds them, and the size the record takes
// is the copy's, which is what a restore receives.
TEST_F(RKSQLiteFileHandleTest, TheSizeIsTheCopysWithTheLogFoldedIn) {
    makeDatabase("/var/mobile/db/l.db", "WAL");
    OBTestSQLiteFile writer(host("/var/mobile/db/l.db"));
    writer.exec("PRAGMA wal_autocheckpoint=0");
    for (int i = 0; i < 20; ++i) writer.exec("INSERT INTO t VALUES(hex(randomblob(500)))");
    ASSERT_TRUE(RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_error("/var/mobile/db/l.db", "/var/mobile/db/lc.db", nullptr));
    auto open = [](const std::string& path) {
        return RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, O_RDONLY, 0, nullptr);
    };
    auto handle = RKSQLiteFileHandle::SQLiteFileHandleWithOriginalFileHandle_copiedFileHandle(open("/var/mobile/db/l.db"),
                                                                                             open("/var/mobile/db/lc.db"));
    struct stat st, live, copy;
    ASSERT_TRUE(handle->statWithBuffer_error(&st, nullptr));
    ASSERT_EQ(::stat(host("/var/mobile/db/l.db").c_str(), &live), 0);
    ASSERT_EQ(::stat(host("/var/mobile/db/lc.db").c_str(), &copy), 0);
    EXPECT_LT(live.st_size, copy.st_size) << "the rows are still in the log";
    EXPECT_EQ(st.st_size, copy.st_size);
    EXPECT_TRUE(handle->closeWithError(nullptr));
}
