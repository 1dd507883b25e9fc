/*
 * Checks the log from the outside: filtering and captures, a file sink shared by threads, and the
 * system log's datagrams together with the text form of a record. The sinks belong to the whole
 * process, so the tests put back the thresholds, clock, file sink and socket path they change. A
 * capture is alive wherever records are logged, which also keeps standard error quiet.
 */
#include "platform/core/OBLog.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
// Counts how often it is described, to show that filtered records are never formatted.
struct TLogCounting : OBObject {
    // Borrowed from the test, whose counter must outlive this object; a pointer also lets the
    // const description() change it.
    int* count;
    explicit TLogCounting(int* c) : count(c) {}
    std::string description() const override {
        ++*count;
        return "counted";
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(OBLog, LevelsFilterAndCapturesSeeRecords) {
    OBLogCapture capture;
    auto log = OBLog::logWithSubsystem_category("vendord", "downloads");
    EXPECT_EQ(log, OBLog::logWithSubsystem_category("vendord", "downloads"));
    // A static initialiser runs once per process, so repeating the test in the same run does not
    // register the class again.
    static bool once = [] {
        OBRegistry::shared().def<TLogCounting, OBObject>("TLogCounting").factory({});
        return true;
    }();
    (void)once;
    int formatted = 0;
    Ref<TLogCounting> probe = adopt(new TLogCounting(&formatted));
    log->debug("below the filter: %@", probe);  // never formatted
    log->info("fetched %lld bytes of %@", int64_t(4096), std::string("book.epub"));
    log->error("failed: %@", probe);
    // Only the error line formatted the probe. The debug call stopped at the filter, before its
    // arguments were looked at.
    EXPECT_EQ(formatted, 1);
    auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, OBLogLevel::Info);
    EXPECT_EQ(records[0].subsystem, "vendord");
    EXPECT_EQ(records[0].category, "downloads");
    EXPECT_EQ(records[0].message, "fetched 4096 bytes of book.epub");
    EXPECT_EQ(records[1].message, "failed: counted");

    // A subsystem may have its own threshold.
    OBLog::setMinimumLevelForSubsystem("vendord", OBLogLevel::Debug);
    log->debug("now it counts");
    // Removes the entry, so Debug falls below the process's Info again, for the rest of this test
    // and for later ones.
    OBLog::setMinimumLevelForSubsystem("vendord", std::nullopt);
    log->debug("and now it does not");
    EXPECT_TRUE(capture.contains("now it counts"));
    EXPECT_FALSE(capture.contains("does not"));
    // The threshold was set for "vendord" alone, and this subsystem has followed the process's
    // level throughout.
    EXPECT_FALSE(OBLog::logWithSubsystem_category("arkivo", "")->isEnabledForLevel(OBLogLevel::Debug));
}

TEST(OBLog, FileSinkWritesOneLinePerRecordFromEveryThread) {
    std::string dir = std::filesystem::temp_directory_path() / ("oblog-" + std::to_string(getpid()));
    std::string path = dir + "/logs/test.log";
    ASSERT_TRUE(OBLog::addFileSink(path, nullptr));
    OBLogCapture quiet;  // keeps standard error out of the test output
    // This is 15:04:05.25 UTC on 2 January 2006. Freezing the clock gives all lines the same
    // stamp, so the prefix can be compared exactly.
    OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(1136214245.25));
    auto log = OBLog::logWithSubsystem_category("arkivo", "backup");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) log->notice("thread %d record %d", t, i);
        });
    for (auto& t : threads) t.join();
    // Only after the joins, or a thread still logging would stamp its records with the real time.
    OBDate::setNowForTesting(std::nullopt);
    OBLog::removeFileSink(path);
    // Must not reach the file: the count below would be 201 instead of 200.
    log->notice("after removal");

    std::istringstream lines(readFile(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("2006-01-02 15:04:05.250+0000 " + OBLog::programName() + "[", 0), 0u) << line;
        EXPECT_NE(line.find("] <Notice> [arkivo:backup] thread "), std::string::npos) << line;
    }
    // Four threads with 50 records apiece. Lines run together or torn would change this count or
    // fail the checks on prefix and origin.
    EXPECT_EQ(count, 200);

    Ref<OBError> error;
    // No folder can be made under /proc, so the open fails and its errno comes back as a POSIX
    // error.
    EXPECT_FALSE(OBLog::addFileSink("/proc/no-such/dir/x.log", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), OBPOSIXErrorDomain);
    std::filesystem::remove_all(dir);
}

TEST(OBLog, SystemLogAndRecordForm) {
    EXPECT_EQ(OBLog::systemLogPriority(OBLogLevel::Error), 3);   // LOG_ERR
    EXPECT_EQ(OBLog::systemLogPriority(OBLogLevel::Fault), 2);   // LOG_CRIT
    EXPECT_EQ(OBLog::systemLogPriority(OBLogLevel::Default), 5); // LOG_NOTICE
    OBLogCapture capture;
    // Still aimed at the default socket. The capture sees the record whether or not something
    // listens there.
    OBLog::setSystemLogEnabled(true);
    OBLog::defaultLog()->notice("to the system log");
    OBLog::setSystemLogEnabled(false);
    EXPECT_TRUE(capture.contains("to the system log"));
    EXPECT_EQ(capture.records()[0].subsystem, OBLog::programName());

    // Lines go as datagrams over one kept connection to the log's socket.
    std::string dir = std::filesystem::temp_directory_path() / ("oblog-sys-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string socketPath = dir + "/log";
    int listener = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding creates the socket's name in the folder, so it has to come before the log is told to
    // connect.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    OBLog::setSystemLogSocketPath(socketPath);
    // Connects immediately, while the name still exists. Were the connection put off until the
    // first record, or reopened for a later one, the unlink below would lose the lines.
    OBLog::setSystemLogEnabled(true);
    ::unlink(socketPath.c_str());  // a connection made once needs no name any more
    OBLog::defaultLog()->notice("first line");
    OBLog::defaultLog()->error("second line");
    OBLog::setSystemLogEnabled(false);
    OBLog::setSystemLogSocketPath("/dev/log");
    std::vector<std::string> received;
    for (char buffer[512]; received.size() < 2;) {
        // The datagrams were queued by the time the sends returned, so there is nothing to wait
        // for. If one is missing, the loop ends and the size check fails instead of the test
        // hanging.
        ssize_t n = ::recv(listener, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) break;
        received.emplace_back(buffer, size_t(n));
    }
    ::close(listener);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(received.size(), 2u);
    std::string tag = OBLog::programName() + "[" + std::to_string(getpid()) + "]: ";
    EXPECT_EQ(received[0].rfind("<13>", 0), 0u) << received[0];  // user facility, notice
    EXPECT_NE(received[0].find(tag + "<Notice> [" + OBLog::programName() + "] first line"), std::string::npos)
        << received[0];
    // The user facility, 8, plus 3 for an error.
    EXPECT_EQ(received[1].rfind("<11>", 0), 0u) << received[1];
    EXPECT_NE(received[1].find("second line"), std::string::npos);

    OBLogRecord r;
    // The fraction is 999.6 ms, which rounds up to the next whole second, hence 00:00:01.000
    // below. With no category set, the origin is printed without a colon.
    r.date = OBDate::withTimeIntervalSince1970(0.9996);
    r.level = OBLogLevel::Fault;
    r.subsystem = "pairchatd";
    r.message = "m";
    r.processID = 7;
    r.threadID = 8;
    EXPECT_EQ(OBLog::formatRecord(r), "1970-01-01 00:00:01.000+0000 " + OBLog::programName() + "[7:8] <Fault> [pairchatd] m");
}
