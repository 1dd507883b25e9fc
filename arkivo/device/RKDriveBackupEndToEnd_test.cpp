// A whole backup: the agent as a program over a handed-over socket, arkivo-host as the desktop
// host with a folder as its drive, a generated device tree.
#include "arkivo/device/RKAgentTestHarness.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncryptedFileHandle.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/system/PSDataProtection.h"

#include <map>
#include <regex>
#include <set>
#include <sys/xattr.h>

namespace {

const std::string kKeychain = VYN_BINARY_DIR "/bin/vyn-keychain";
constexpr const char* kBooks = "/var/mobile/Media/Books";
constexpr const char* kDocuments = "/var/mobile/Documents";
constexpr int kManyFiles = 300;

int count(const std::string& text, const std::string& pattern) {
    std::regex re(pattern);
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

struct RKDriveBackupEndToEndTest : RKAgentTestHarness {
    std::string drive;
    // Domain and relative path of every regular file → its contents, as the device holds them.
    std::map<std::pair<std::string, std::string>, std::string> files;
    std::set<std::pair<std::string, std::string>> items;

    void SetUp() override {
        drive = root.path() + "/drive";
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
    }

    std::string hostPath(const std::string& devicePath) const { return RKFileSystemRepresentation(devicePath); }
    static std::pair<std::string, std::string> place(const std::string& devicePath) {
        std::string books = kBooks;
        if (devicePath.rfind(books + "/", 0) == 0) return {"BooksDomain", devicePath.substr(books.size() + 1)};
        return {"HomeDomain", devicePath.substr(std::string("/var/mobile/").size())};
    }
    void folder(const std::string& devicePath) {
        root.makeFolder(devicePath);
        items.insert(place(devicePath));
    }
    void write(const std::string& devicePath, const std::string& contents) {
        root.makeFolder(devicePath.substr(0, devicePath.find_last_of('/')));
        ASSERT_TRUE(OBData::fromString(contents).writeToFile_atomically(hostPath(devicePath), false));
        files[place(devicePath)] = contents;
        items.insert(place(devicePath));
    }
    void remove(const std::string& devicePath) {
        ASSERT_EQ(::unlink(hostPath(devicePath).c_str()), 0);
        files.erase(place(devicePath));
        items.erase(place(devicePath));
    }
    // Nested folders, empty files, a link, extended attributes, protection classes and many files.
    void generateTree() {
        folder(std::string(kBooks) + "/a/b/c");
        for (int i = 0; i < kManyFiles; ++i)
            write(std::string(kBooks) + "/a/b/c/book" + std::to_string(i), "contents of book " + std::to_string(i));
        write(std::string(kBooks) + "/a/empty", "");
        write(std::string(kDocuments) + "/notes.txt", "a note");
        folder(std::string(kDocuments) + "/emptyfolder");
        ASSERT_EQ(::symlink("notes.txt", hostPath(std::string(kDocuments) + "/link").c_str()), 0);
        items.insert(place(std::string(kDocuments) + "/link"));
        ASSERT_EQ(::setxattr(hostPath(std::string(kDocuments) + "/notes.txt").c_str(), "user.com.orivane.Tag", "blue", 4, 0), 0);
        int fd = ::open(hostPath(std::string(kBooks) + "/a/b/c/book1").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(PSDataProtection::setClass(fd, 3), 0);
        ::close(fd);
    }

    std::string backupDir() const { return drive + "/" + RKDeviceUDID_Legacy(); }
    std::string onDrive(const std::pair<std::string, std::string>& where) const {
        Ref<RKFileID> id = RKFileID::fileIDWithDomainName_relativePath(where.first, where.second);
        std::optional<OBData> data = OBData::dataWithContentsOfFile(backupDir() + "/" + id->filenameWithPrefix());
        return data ? data->toString() : std::string("(missing)");
    }
    // One backup by a new agent; the host's exit status and output.
    int backup(std::vector<std::string> hostOptions, std::string* output, Child* keepAgent = nullptr) {
        Child local;
        Child& agent = keepAgent ? *keepAgent : local;
        start(agent, {kAgent, "-l"}, true);
        hostOptions.insert(hostOptions.end(), {"--drive", drive, "backup", "--target", RKDeviceUDID_Legacy()});
        int status = host(agent, hostOptions, output);
        if (!keepAgent) agent.wait();
        return status;
    }
    Ref<RKStatus> driveStatus() const {
        OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(backupDir() + "/Status.plist", 0,
                                                                                    nullptr, nullptr);
        return plist.isNull() ? nullptr : RKStatus::statusWithPropertyList(plist);
    }
    // The drive's manifest database, opened from a copy on the device.
    Ref<RKManifestDB> manifest(const std::optional<std::string>& password = std::nullopt) {
        std::string copy = "/var/tmp/check/Manifest.db";
        root.makeFolder("/var/tmp/check");
        ::unlink(hostPath(copy).c_str());
        EXPECT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(backupDir() + "/Manifest.db", hostPath(copy)));
        std::vector<Ref<RKDomain>> domains;
        for (const auto& [name, value] : RKDomain::systemDomainsByName()) domains.push_back(value.objectAs<RKDomain>());
        Ref<RKProperties> properties =
            RKProperties::propertiesWithContentsOfFile_error(backupDir().substr(root.path().size()) + "/Manifest.plist", nullptr);
        Ref<RKManifestDB> db = RKManifestDB::make(copy, properties.get(), RKDomainManager::make(domains).get());
        EXPECT_TRUE(db->openWithError(nullptr));
        if (password) {
            EXPECT_TRUE(db->setupEncryptionWithPassword_withError(*password, nullptr));
        }
        return db;
    }
    void expectDriveMatchesTree() {
        Ref<RKStatus> status = driveStatus();
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->isFinished());
        EXPECT_TRUE(status->isBackupNew());
        EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/Manifest.plist"));
        std::set<std::pair<std::string, std::string>> recorded;
        Ref<RKManifestDB> db = manifest();
        db->enumerateFiles([&](RKFile* file) {
            if (!file->relativePath().empty()) recorded.insert({file->domain()->name(), file->relativePath()});
            return true;
        });
        db->closeWithError(nullptr);
        for (const auto& item : items) EXPECT_TRUE(recorded.count(item)) << item.first << " " << item.second;
        for (const auto& [where, contents] : files) EXPECT_EQ(onDrive(where), contents) << where.second;
    }
};

}  // namespace

namespace {

// The sqlite3 tool as another program writing a database in write-ahead mode, kept open (its log
// not folded back) while the backup runs.
struct LiveDatabase {
    pid_t pid = -1;
    int input = -1;
    std::string path;

    explicit LiveDatabase(std::string hostPath) : path(std::move(hostPath)) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv = {const_cast<char*>("sqlite3"), path.data(), nullptr};
        EXPECT_EQ(posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        input = fds[1];
        // The test polls the file meanwhile: the writer waits out a reader instead of losing its line.
        say(".timeout 10000");
        say("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(x);"
            " INSERT INTO t VALUES ('one'), ('two'), ('three');");
    }
    void say(const std::string& sql) const { EXPECT_EQ(::write(input, (sql + "\n").data(), sql.size() + 1), ssize_t(sql.size() + 1)); }
    ~LiveDatabase() {
        ::close(input);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// The number of rows of the table of a database file, read by the sqlite3 tool.
std::string rowsOf(const std::string& hostPath, RKAgentTestHarness& harness) {
    Child query;
    harness.start(query, {"/usr/bin/sqlite3", hostPath, "SELECT count(*) FROM t;"});
    query.wait();
    return query.stdoutText();
}

}  // namespace

TEST_F(RKDriveBackupEndToEndTest, BacksUpTheTreeThenOnlyWhatChanged) {
    generateTree();
    std::string database = std::string(kDocuments) + "/live.db";
    LiveDatabase live(hostPath(database));
    ASSERT_TRUE(eventually([&] { return rowsOf(hostPath(database), *this) == "3\n"; }));
    items.insert(place(database));
    std::string out;
    ASSERT_EQ(backup({}, &out), 0) << out;
    EXPECT_NE(out.find("<- Response ErrorCode=0"), std::string::npos) << out;
    expectDriveMatchesTree();
    // The database went as a consistent copy of what its writer had committed.
    Ref<RKFileID> databaseID = RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "Documents/live.db");
    EXPECT_EQ(rowsOf(backupDir() + "/" + databaseID->filenameWithPrefix(), *this), "3\n") << agentLog();
    EXPECT_NE(out.rfind("progress: 100.0%"), std::string::npos);

    // One changed, one added, one deleted: two uploads and one removal, beside the four files the
    // plug-ins write anew at every run (the keychain's export, the preferences that keep "WillEncrypt",
    // the sync indicator's record and the event log) and the usage counters, which every run adds to
    // (their database and its journal).
    write(std::string(kBooks) + "/a/b/c/book7", "a longer second edition of book 7");
    write(std::string(kDocuments) + "/added.txt", "added");
    remove(std::string(kBooks) + "/a/b/c/book9");
    ASSERT_EQ(backup({}, &out), 0) << out;
    EXPECT_EQ(count(out, "UploadFiles \\(8 items\\)"), 1) << out;
    EXPECT_EQ(count(out, "drive: RemoveItems"), 3) << out;  // the removal batch, the snapshot, the old index
    expectDriveMatchesTree();
    EXPECT_EQ(onDrive(place(std::string(kBooks) + "/a/b/c/book9")), "(missing)");

    ASSERT_EQ(backup({}, &out), 0) << out;
    EXPECT_EQ(count(out, "UploadFiles \\((?!1 items|2 items|3 items|4 items|5 items)[0-9]+ items\\)"), 0) << out;
    // Four statuses, the manifest's two files, and the export with the preferences and the counters in one batch.
    EXPECT_EQ(count(out, "drive: UploadFiles"), 7) << out;
}

TEST_F(RKDriveBackupEndToEndTest, AnEncryptedBackupDecryptsWithItsKeyBagAndRecordKeys) {
    generateTree();
    Child tool;
    start(tool, {kKeychain, "add", "--service", "Arkivo", "--account", "BackupPassword", "--data", "s3cret"});
    ASSERT_EQ(tool.wait(), 0) << tool.stdoutText();
    std::string out;
    ASSERT_EQ(backup({}, &out), 0) << out;
    EXPECT_EQ(agentLog().find("s3cret"), std::string::npos);
    Ref<RKProperties> properties =
        RKProperties::propertiesWithContentsOfFile_error(backupDir().substr(root.path().size()) + "/Manifest.plist", nullptr);
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->isEncrypted());
    Ref<RKKeyBag> keybag = RKKeyBag::unlockedKeyBagWithData_password_error(*properties->keybagData(), "s3cret", nullptr);
    ASSERT_TRUE(keybag);
    Ref<RKManifestDB> db = manifest("s3cret");
    int checked = 0;
    for (const auto& [where, contents] : files) {
        if (++checked > 5 && contents.size() != 0) continue;  // a few files and the empty one
        Ref<RKFileID> id = RKFileID::fileIDWithDomainName_relativePath(where.first, where.second);
        Ref<RKFile> record = db->fetchFileWithID_error(id.get(), nullptr);
        ASSERT_TRUE(record && record->encryptionKey()) << where.second;
        std::optional<OBData> cipher = OBData::dataWithContentsOfFile(backupDir() + "/" + id->filenameWithPrefix());
        ASSERT_TRUE(cipher);
        if (!contents.empty()) {
            EXPECT_NE(cipher->toString(), contents);
        }
        std::string plain = "/var/tmp/check/plain";
        ::unlink(hostPath(plain).c_str());
        Ref<RKEncryptedFileHandle> handle = RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error(
            plain, keybag.get(), &*record->encryptionKey(), nullptr);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->writeWithBytes_length_error(cipher->bytes(), cipher->length(), nullptr), int64_t(cipher->length()));
        EXPECT_TRUE(handle->closeWithError(nullptr));
        EXPECT_EQ(OBData::dataWithContentsOfFile(hostPath(plain))->toString(), contents) << where.second;
    }
    db->closeWithError(nullptr);
}

// The agent killed while the host holds an upload batch, or the link cut while moving or removing:
// the next backup resumes, sends nothing twice, and leaves the drive as an uninterrupted run does.
TEST_F(RKDriveBackupEndToEndTest, AnInterruptedBackupResumes) {
    generateTree();
    std::string out;
    ASSERT_EQ(backup({}, &out), 0) << out;
    struct Case {
        std::vector<std::string> fault;
        bool kill;
        const char* stage;
    } cases[] = {{{"--hold", "UploadFiles=3"}, true, "uploading"},
                 {{"--cut", "MoveItems=2"}, false, "moving"},
                 {{"--cut", "RemoveItems=1"}, false, "removing"}};
    int round = 0;
    for (const Case& c : cases) {
        // 150 changed files: two upload batches, two move batches, and one removal.
        ++round;
        for (int i = 0; i < 150; ++i)
            write(std::string(kBooks) + "/a/b/c/book" + std::to_string(i), "round " + std::to_string(round) + " of " + std::to_string(i));
        write(std::string(kDocuments) + "/gone" + std::to_string(round), "to be removed");
        ASSERT_EQ(backup({}, &out), 0) << out;
        remove(std::string(kDocuments) + "/gone" + std::to_string(round));
        for (int i = 0; i < 150; ++i)
            write(std::string(kBooks) + "/a/b/c/book" + std::to_string(i), "round " + std::to_string(round) + " again " + std::to_string(i));

        Child agent;
        start(agent, {kAgent, "-l"}, true);
        Child h;
        std::vector<std::string> args = {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port)};
        args.insert(args.end(), c.fault.begin(), c.fault.end());
        args.insert(args.end(), {"--drive", drive, "backup", "--target", RKDeviceUDID_Legacy()});
        start(h, args);
        if (c.kill) {
            ASSERT_TRUE(fileShows(h.out, ": held")) << h.stdoutText();
            ::kill(agent.pid, SIGKILL);
        }
        EXPECT_NE(h.wait(), 0);
        agent.wait();
        ASSERT_TRUE(driveStatus());
        EXPECT_EQ(driveStatus()->snapshotStateName(), c.stage) << h.stdoutText();
        std::string interrupted = h.stdoutText();

        ASSERT_EQ(backup({}, &out), 0) << out;
        expectDriveMatchesTree();
        EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/Snapshot"));
        // What the interrupted run had sent is not sent again: after the first batch of 128 books, the
        // other 22 with the five files the plug-ins write anew at every run (the keychain's export, the
        // "WillEncrypt" preferences, the sync indicator's record, the event log and the usage counters);
        // after the upload, those five only.
        if (c.kill) {
            EXPECT_EQ(count(out, "UploadFiles \\(27 items\\)"), 1) << out;
        } else {
            EXPECT_EQ(count(out, "UploadFiles \\((?!1 items|2 items|3 items|4 items|5 items)[0-9]+ items\\)"), 0) << out;
        }
        (void)interrupted;
    }
}
