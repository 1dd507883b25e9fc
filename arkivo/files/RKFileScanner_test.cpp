/*
 * Runs the scanner over a temporary device tree with a pinned clock and checks which paths reach
 * the delegate, in which order and with which times. The fixture makes the files, gives them a
 * protection class and sets their times; a test then changes the domain's rules or the delegate
 * and calls scan. Changes in the middle of a scan are staged through the delegate's onFound
 * actions or the debug context's "Scanning" hook. scan makes a new scanner, but the delegate and
 * the context live on, so a test that scans twice clears what it checks again.
 */
#include "arkivo/files/RKFileScanner.h"

#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <algorithm>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kStart = 2000000000;  // later than any real file time of the tree

// A drive engine, so the domain's drive set applies. finalRetry switches on the branch of
// _foundJournal that asks the delegate whether the database has changed.
class TEngine : public RKEngine {
public:
    bool isDriveEngine() const override { return true; }
    bool shouldCommitIfPossible() const override { return finalRetry; }
    bool finalRetry = false;
};

// Records what the scanner hands over, in order, and lets a test act when a path is found.
class TDelegate : public RKFileScannerDelegate {
public:
    bool fileScanner_isFileAddedOrModified(RKFileScanner*, RKFile*) override { return addedOrModified; }
    Ref<OBError> fileScanner_didFindFile(RKFileScanner*, RKFile* file) override {
        // The path is noted before the action runs. An action therefore falls after the scanner
        // took the entry's status and before it opens the entry as a folder.
        found.push_back(file->relativePath());
        modified[file->relativePath()] = file->lastModified();
        auto action = onFound.find(file->relativePath());
        if (action != onFound.end()) action->second();
        return nullptr;
    }
    bool fileScanner_shouldExcludeFile(RKFileScanner*, RKFile* file) override {
        return file->relativePath() == excluded;
    }
    std::vector<std::string> found;
    std::map<std::string, int64_t> modified;
    std::map<std::string, std::function<void()>> onFound;
    // Must match no path in the tree. The root's relative path is empty, so an empty default would
    // exclude the root and with it the whole scan.
    std::string excluded = "-";
    bool addedOrModified = false;
};

class RKFileScannerTest : public testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for each test, but the engine type is registered once in the process.
        static bool once = [] {
            OBRegistry::shared().def<TEngine, RKEngine>("TScannerEngine");
            return true;
        }();
        (void)once;
        root.makeFolder("/var/mobile/Home");
        root.makeFolder("/var/outside");
        domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile/Home");
        domain->setRelativePathsToBackup({""});
        engine = adopt(new TEngine);
        context = RKDebugContext::make();
        // With the clock held at kStart, the scan's start and its present are the same second, so
        // by default a time within that second is what marks a domain.
        OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(double(kStart)));
    }
    void TearDown() override { OBDate::setNowForTesting(std::nullopt); }

    // The tests' own system calls need the path inside the temporary root, while the scanner's
    // classes are given the device path.
    static std::string host(const std::string& relativePath) {
        return RKFileSystemRepresentation("/var/mobile/Home/" + relativePath);
    }
    // A file of the domain with the class every regular file needs and a chosen time.
    static void file(const std::string& relativePath, const std::string& contents = "x", int64_t mtime = 1000000000) {
        std::ofstream(host(relativePath), std::ios::binary) << contents;
        // Class 4 lies outside 1 to 3, so the sparse and compressed rules leave these files alone.
        // The time is set last because writing the contents moves it.
        ASSERT_TRUE(RKProtectionClass::setWithPath_value_error("/var/mobile/Home/" + relativePath, 4, nullptr));
        setTime(relativePath, mtime);
    }
    static void setTime(const std::string& relativePath, int64_t mtime) {
        struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, host(relativePath).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    static void folder(const std::string& relativePath) { ASSERT_EQ(::mkdir(host(relativePath).c_str(), 0755), 0); }

    // A new scanner starts without marks, saved log times or a start time from an earlier scan.
    Ref<OBError> scan() {
        scanner = RKFileScanner::fileScannerWithDelegate_engine_debugContext(&delegate, engine.get(), context.get());
        return scanner->scanDomains({domain});
    }
    bool domainMarked() const { return !scanner->modifiedDomains().empty(); }

    OBTemporaryDeviceRoot root;
    Ref<RKDomain> domain;
    Ref<TEngine> engine;
    Ref<RKDebugContext> context;
    TDelegate delegate;
    // Declared last and so destroyed first, before the delegate and the engine it points to.
    Ref<RKFileScanner> scanner;
};

// The length is given because the header's 16th byte is a zero, at which a plain C string would
// end after 15.
const std::string kHeader("SQLite format 3\0", 16);

}  // namespace

TEST_F(RKFileScannerTest, JournalsOfADatabaseGoBeforeItAndLendItTheirTime) {
    folder("d");
    file("d/a.db", kHeader, 1100000000);
    file("d/a.db-wal", "wal", 1200000000);
    file("d/b.txt");
    file("d/x-wal");
    file("d/x", "not a database");
    ASSERT_FALSE(scan());
    // "d/a.db-wal" is missing because its database goes up in its place, while "d/x-wal" is there
    // because "d/x" is no database.
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "d", "d/x-wal", "d/x", "d/b.txt", "d/a.db"}));
    EXPECT_EQ(delegate.modified["d/a.db"], 1200000000);

    // On the final retry a changed database sends its log as it is.
    engine->finalRetry = true;
    delegate = {};
    delegate.addedOrModified = true;
    ASSERT_FALSE(scan());
    // The log now goes up as well, still ahead of its database.
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "d", "d/x-wal", "d/x", "d/b.txt", "d/a.db-wal", "d/a.db"}));
}

TEST_F(RKFileScannerTest, MissingListedPathsAreSkippedAndDeletionsMarkTheDomain) {
    folder("Library");
    file("Library/a");
    file("Library/b");
    domain->setRelativePathsToBackup({"Library", "Missing/There"});
    // Visiting "Library/b" (the names are listed by then) takes "Library/a" away.
    context->setHook_forName(
        [&](const OBValue&) {
            // The scanner calls the hook before it sets RelativePath, so the value still reads
            // "Library/b" when the visit to "Library/a" begins. The file goes just before its
            // status is taken, at a depth where a missing entry counts as deleted.
            if (context->valueForName("RelativePath").string() == "Library/b") ::unlink(host("Library/a").c_str());
        },
        "Scanning");
    ASSERT_FALSE(scan());
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "Library", "Library/b"}));
    EXPECT_TRUE(context->isFlagSet("FileDeletedWhileScanning"));
    EXPECT_TRUE(domainMarked());
    EXPECT_EQ(context->valueForName("DomainName").string(), "HomeDomain");
}

TEST_F(RKFileScannerTest, ModificationTimesInsideTheScanMarkTheDomain) {
    struct Case {
        int64_t mtime;
        bool marks;
    } cases[] = {{kStart, true}, {kStart - 1, false}, {kStart + 1, false}};
    // A time in the start's second marks the domain, one second earlier does not, and one second
    // later is ahead of the clock and ignored.
    for (const auto& c : cases) {
        file("f", "x", c.mtime);
        delegate = {};
        ASSERT_FALSE(scan());
        EXPECT_EQ(domainMarked(), c.marks) << c.mtime;
        EXPECT_EQ(context->isFlagSet("FileModifiedWhileScanning"), c.marks);
        // The context is shared by the scans, so a flag left set would spoil the next case.
        context->clearFlag("FileModifiedWhileScanning");
    }
    domain->setRelativePathsNotToCheckIfModifiedDuringBackup({"f"});
    file("f", "x", kStart);
    ASSERT_FALSE(scan());
    EXPECT_FALSE(domainMarked());

    // A file written while the scan runs (from the hook, before it is visited) marks the domain.
    file("g", "x", kStart - 10);
    // The hook fires from the root's visit on, before the status of "g" is taken, so the scanner
    // meets the new time. "f" still has kStart but is exempt, which leaves "g" to mark the domain.
    context->setHook_forName([&](const OBValue&) { setTime("g", kStart); }, "Scanning");
    ASSERT_FALSE(scan());
    EXPECT_TRUE(domainMarked());
    EXPECT_EQ(delegate.modified["g"], kStart);
}

TEST_F(RKFileScannerTest, RulesKeepFilesOut) {
    folder("d");
    // Folders deep enough that a file below them reaches 1004 and 1005 bytes of path.
    std::vector<std::string> expected = {"", "d"};
    std::string deep = "d";
    for (char c : {'p', 'q', 'r', 's'}) {
        deep += "/" + std::string(200, c);
        folder(deep);
        expected.push_back(deep);
    }
    // "/var/mobile/Home/" has 17 bytes and deep has 1 + 4 * 201 = 805, so with one more slash the
    // name needs 1004 - 17 - 805 - 1 = 181 bytes. The "m" added below makes the path 1005, the
    // first length left out.
    std::string name1004(1004 - std::string("/var/mobile/Home/").size() - deep.size() - 1, 'n');
    file(deep + "/" + name1004);
    file(deep + "/" + name1004 + "m");
    expected.push_back(deep + "/" + name1004);
    ASSERT_EQ(("/var/mobile/Home/" + expected.back()).size(), 1004u);
    file("d/excluded");
    file("d/listed");
    file("d/drive");
    file("d/asked");
    ASSERT_TRUE(OBFileManager::defaultManager()->setExcludedFromBackup(host("d/excluded"), true));
    domain->setRelativePathsNotToBackup({"d/listed"});
    domain->setRelativePathsNotToBackupToDrive({"d/drive"});
    delegate.excluded = "d/asked";
    ASSERT_FALSE(scan());
    EXPECT_EQ(delegate.found, expected);
}

TEST_F(RKFileScannerTest, AFolderSwappedAfterItsStatusIsNotWalked) {
    folder("d");
    file("d/inside");
    folder("e");
    file("e/other");
    std::ofstream(RKFileSystemRepresentation("/var/outside/secret")) << "not ours";
    // Once "d" is reported, another folder takes its name; once "e" is, a link to a folder outside does.
    delegate.onFound["e"] = [] {
        ::rename(host("e").c_str(), host("e-gone").c_str());
        ::symlink(RKFileSystemRepresentation("/var/outside").c_str(), host("e").c_str());
    };
    // The old folder lives on under "d-gone", so the new "d" cannot get its inode number and the
    // comparison sees the swap.
    delegate.onFound["d"] = [] {
        ::rename(host("d").c_str(), host("d-gone").c_str());
        ::mkdir(host("d").c_str(), 0755);
    };
    ASSERT_FALSE(scan());
    // The renamed folders do not turn up as entries, because the root's names were read before the
    // first of them was visited.
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "e", "d"}));
    EXPECT_TRUE(domainMarked());
}

TEST_F(RKFileScannerTest, AListedPathThroughALinkIsNotFollowed) {
    ::symlink(RKFileSystemRepresentation("/var/outside").c_str(), host("Library").c_str());
    std::ofstream(RKFileSystemRepresentation("/var/outside/secret")) << "not ours";
    // "Library" is an inner node of the tree here. Its link is recorded and, being no folder, ends
    // the branch before "secret" is looked up.
    domain->setRelativePathsToBackup({"Library/secret"});
    ASSERT_FALSE(scan());
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "Library"}));
    // Walked whole, the link is a record and nothing behind it.
    domain->setRelativePathsToBackup({""});
    delegate = {};
    ASSERT_FALSE(scan());
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "Library"}));
}

TEST_F(RKFileScannerTest, CancelStopsAtTheNextVisitAndResetStartsAgain) {
    folder("d");
    file("d/a");
    file("f", "x", kStart);
    // "f" comes before "d" in descending order, so the cancel is noticed at the visit to "d".
    delegate.onFound["f"] = [&] { scanner->cancel(); };
    Ref<OBError> error = scan();
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeScanCancelled));
    EXPECT_TRUE(domainMarked());
    scanner->reset();
    EXPECT_TRUE(scanner->modifiedDomains().empty());
    // The action would cancel the second scan as well.
    delegate.onFound.clear();
    delegate.found.clear();
    EXPECT_FALSE(scanner->scanDomains({domain}));
    // The root, "f", "d" and "d/a".
    EXPECT_EQ(delegate.found.size(), 4u);
}

TEST_F(RKFileScannerTest, ListedPathsAlsoNotToBackUpAreReported) {
    folder("a");
    folder("a/b");
    file("a/b/c");
    domain->setRelativePathsToBackup({"a", "a/b"});
    domain->setRelativePathsNotToBackup({"a/b"});
    // Has to exist before the scan to collect its report. The contradiction does not stop the
    // scan, and "a/b" is then kept out by the set it is in.
    OBAssertionCapture capture;
    ASSERT_FALSE(scan());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(delegate.found, (std::vector<std::string>{"", "a"}));
}

TEST_F(RKFileScannerTest, UninstalledApplicationsAndUnopenableRootsAreSkipped) {
    auto uninstalled = RKDomain::domainWithName_rootPath("AppDomain-org.example", std::nullopt);
    auto missing = RKDomain::domainWithName_rootPath("MissingDomain", "/var/mobile/Nowhere");
    missing->setRelativePathsToBackup({""});
    scanner = RKFileScanner::fileScannerWithDelegate_engine_debugContext(&delegate, engine.get(), context.get());
    // Neither domain gives an error: the first is skipped before its root is asked for, the second
    // when its root cannot be opened.
    EXPECT_FALSE(scanner->scanDomains({uninstalled, missing}));
    EXPECT_TRUE(delegate.found.empty());
    EXPECT_EQ(scanner->startTime(), kStart);
}

namespace {
// Marks an open file compressed where the file system keeps the flag; whether it took.
bool markCompressed(const std::string& hostPath) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    unsigned int flags = 0;
    // The flag is read back after being set, so a file system that accepts the call without
    // keeping the flag answers false.
    bool marked = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && ((flags |= FS_COMPR_FL), ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) &&
                  ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_COMPR_FL);
    if (fd >= 0) ::close(fd);
    return marked;
}
}  // namespace

// Protected files the device could not read as they are: compressed ones of classes 1 to 3, sparse
// ones of classes 1 and 2.
TEST_F(RKFileScannerTest, CompressedAndSparseProtectedFilesAreLeftOut) {
    struct Case {
        const char* name;
        int protectionClass;
        bool sparse, compressed;
        bool backedUp;
    };
    const Case cases[] = {
        {"a-sparse-1", 1, true, false, false},  {"b-sparse-2", 2, true, false, false},
        {"c-sparse-3", 3, true, false, true},   {"d-sparse-4", 4, true, false, true},
        {"e-compressed-3", 3, false, true, false}, {"f-compressed-4", 4, false, true, true},
        {"g-plain-1", 1, false, false, true},
    };
    std::vector<std::string> expected{""};
    for (const Case& c : cases) {
        file(c.name, "x");
        if (c.sparse) {
            // Lengthens the 1-byte file to 1048576 bytes without writing them, which leaves a hole
            // after the first block where the file system supports holes.
            ASSERT_EQ(::truncate(host(c.name).c_str(), 1 << 20), 0);
        }
        bool compressed = c.compressed && markCompressed(host(c.name));
        // Replaces the class 4 that file() gave. The time is set again after it because truncate
        // moved it.
        ASSERT_TRUE(RKProtectionClass::setWithPath_value_error(std::string("/var/mobile/Home/") + c.name, c.protectionClass, nullptr));
        setTime(c.name, 1000000000);
        // Where the file system keeps no compressed flag, nothing is compressed.
        if (c.backedUp || (c.compressed && !compressed)) expected.push_back(c.name);
    }
    ASSERT_FALSE(scan());
    // The scan finds names in descending order, while expected follows the table, whose letter
    // prefixes ascend.
    std::sort(delegate.found.begin(), delegate.found.end());
    EXPECT_EQ(delegate.found, expected);
}
