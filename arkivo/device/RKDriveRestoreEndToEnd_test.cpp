// A whole restore: the agent as a program over a handed-over socket, arkivo-host as the desktop host,
// a backup the agent made of a generated tree, restored into the device's restore folder.
#include "arkivo/device/RKAgentTestHarness.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/system/PSDataProtection.h"
#include "platform/testing/OBTestProcess.h"

#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>

namespace {

constexpr const char* kBooks = "/var/mobile/Media/Books";
constexpr const char* kDocuments = "/var/mobile/Documents";
constexpr const char* kRestored = "/var/mobile/Library/Rekeep/Restore";
constexpr double kOldTime = 1600000000;

struct Entry {
    mode_t mode = 0;
    time_t mtime = 0;
    ino_t inode = 0;
    std::string contents;  // a file's bytes, a link's target
    std::string xattr;
    int protectionClass = 0;
};

struct RKDriveRestoreEndToEndTest : RKAgentTestHarness {
    std::string drive;
    std::vector<std::string> paths;  // the generated tree's device paths

    void SetUp() override {
        drive = root.path() + "/drive";
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
    }
    std::string hostPath(const std::string& devicePath) const { return RKFileSystemRepresentation(devicePath); }
    void write(const std::string& devicePath, const std::string& contents) {
        root.makeFolder(devicePath.substr(0, devicePath.find_last_of('/')));
        ASSERT_TRUE(OBData::fromString(contents).writeToFile_atomically(hostPath(devicePath), false));
        paths.push_back(devicePath);
    }
    void settle(const std::string& devicePath) {
        struct timeval times[2] = {{time_t(kOldTime), 0}, {time_t(kOldTime), 0}};
        ASSERT_EQ(::lutimes(hostPath(devicePath).c_str(), times), 0) << devicePath;
    }
    // Empty files and folders, hard links, links with ".." targets, attributes, classes, many files.
    void generateTree(int many = 40) {
        for (int i = 0; i < many; ++i) write(std::string(kBooks) + "/a/b/book" + std::to_string(i), "book " + std::to_string(i));
        write(std::string(kBooks) + "/a/empty", "");
        write(std::string(kDocuments) + "/notes.txt", "a note");
        root.makeFolder(std::string(kDocuments) + "/emptyfolder");
        paths.push_back(std::string(kDocuments) + "/emptyfolder");
        ASSERT_EQ(::link(hostPath(std::string(kDocuments) + "/notes.txt").c_str(), hostPath(std::string(kDocuments) + "/hard").c_str()), 0);
        paths.push_back(std::string(kDocuments) + "/hard");
        ASSERT_EQ(::symlink("../Documents/notes.txt", hostPath(std::string(kDocuments) + "/link").c_str()), 0);
        paths.push_back(std::string(kDocuments) + "/link");
        ASSERT_EQ(::setxattr(hostPath(std::string(kDocuments) + "/notes.txt").c_str(), "user.com.orivane.Tag", "blue", 4, 0), 0);
        ASSERT_EQ(::chmod(hostPath(std::string(kBooks) + "/a/b/book3").c_str(), 0600), 0);
        int fd = ::open(hostPath(std::string(kBooks) + "/a/b/book1").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(PSDataProtection::setClass(fd, 3), 0);
        ::close(fd);
        for (const std::string& p : paths) settle(p);
        for (const char* folder : {"/var/mobile/Media/Books/a/b", "/var/mobile/Media/Books/a", kDocuments}) settle(folder);
    }
    Entry entry(const std::string& hostFile) const {
        Entry e;
        struct stat st;
        if (::lstat(hostFile.c_str(), &st) != 0) return e;
        e.mode = st.st_mode;
        e.mtime = st.st_mtime;
        e.inode = st.st_ino;
        if (S_ISLNK(st.st_mode)) {
            char target[256] = {};
            e.contents = std::string(target, size_t(std::max<ssize_t>(0, ::readlink(hostFile.c_str(), target, sizeof target))));
        } else if (S_ISREG(st.st_mode)) {
            e.contents = readFile(hostFile);
            char value[64] = {};
            ssize_t n = ::getxattr(hostFile.c_str(), "user.com.orivane.Tag", value, sizeof value);
            if (n > 0) e.xattr.assign(value, size_t(n));
            int fd = ::open(hostFile.c_str(), O_RDONLY);
            e.protectionClass = PSDataProtection::getClass(fd);
            ::close(fd);
        }
        return e;
    }
    void expectRestoredMatchesTree() {
        for (const std::string& p : paths) {
            Entry was = entry(hostPath(p)), now = entry(hostPath(std::string(kRestored) + p));
            EXPECT_EQ(now.mode, was.mode) << p;
            EXPECT_EQ(now.contents, was.contents) << p;
            EXPECT_EQ(now.xattr, was.xattr) << p;
            EXPECT_EQ(now.protectionClass, was.protectionClass) << p;
            if (!S_ISLNK(was.mode)) {
                EXPECT_EQ(now.mtime, was.mtime) << p;
            }
        }
        EXPECT_EQ(entry(hostPath(std::string(kRestored) + kDocuments + "/hard")).inode,
                  entry(hostPath(std::string(kRestored) + kDocuments + "/notes.txt")).inode)
            << "hard links share their file again";
    }
    // One command by a new agent, with the command's own arguments after its identifiers.
    int run(const std::string& command, std::vector<std::string> arguments, std::string* output) {
        if (command == "restore") answerRestores();
        Child agent;
        start(agent, {kAgent, "-l"}, true);
        std::vector<std::string> args = {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), "--drive", drive, command};
        if (command == "restore") args.insert(args.end(), {"--source", RKDeviceUDID_Legacy()});
        args.insert(args.end(), {"--target", RKDeviceUDID_Legacy()});
        args.insert(args.end(), arguments.begin(), arguments.end());
        Child h;
        start(h, args);
        int status = h.wait();
        if (output) *output = h.stdoutText();
        agent.wait();
        return status;
    }
    bool exists(const std::string& devicePath) const {
        struct stat st;
        return ::lstat(hostPath(devicePath).c_str(), &st) == 0;
    }
    std::set<std::string> driveNames() const {
        std::set<std::string> names;
        DIR* dir = ::opendir(drive.c_str());
        if (!dir) return names;
        while (struct dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        ::closedir(dir);
        return names;
    }
};

}  // namespace

TEST_F(RKDriveRestoreEndToEndTest, ABackupComesBackWithContentsModesTimesAttributesClassesAndLinks) {
    generateTree();
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    // The backup needs an "Info.plist" for the dated copy a restore makes first.
    ASSERT_TRUE(OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Display Name</key>"
                                   "<string>Phone</string></dict></plist>")
                    .writeToFile_atomically(drive + "/" + RKDeviceUDID_Legacy() + "/Info.plist", false));
    ASSERT_EQ(run("restore", {}, &out), 0) << out << agentLog();
    expectRestoredMatchesTree();
    EXPECT_FALSE(exists(RKGetIncompleteRestoreDir())) << "no staging folder left";
    EXPECT_TRUE(RKAcquireRestoreLock(false)) << "the lock is free";
    RKReleaseRestoreLock();
    EXPECT_EQ(out.substr(out.rfind("progress: "), 15), "progress: 100.0") << out;
    std::set<std::string> names = driveNames();
    EXPECT_EQ(names.size(), 2u) << "the backup and its dated copy";
    bool dated = false;
    for (const std::string& name : names) dated = dated || name.rfind(RKDeviceUDID_Legacy() + "-", 0) == 0;
    EXPECT_TRUE(dated);
}

TEST_F(RKDriveRestoreEndToEndTest, AnAgentKilledWhileTheHostHoldsADownloadRestoresAsUninterruptedNextTime) {
    generateTree(70);
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    answerRestores();
    Child agent;
    start(agent, {kAgent, "-l"}, true);
    Child h;
    start(h, {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), "--hold", "DownloadFiles=2", "--drive", drive,
              "restore", "--source", RKDeviceUDID_Legacy(), "--target", RKDeviceUDID_Legacy(), "--option",
              "RestoreDontCopyBackup=true"});
    ASSERT_TRUE(fileShows(h.out, ": held")) << h.stdoutText();

    // Meanwhile a second agent's restore finds the lock held.
    std::string second;
    EXPECT_NE(run("restore", {"--option", "RestoreDontCopyBackup=true"}, &second), 0);
    EXPECT_NE(second.find("Acquiring restore lock failed"), std::string::npos) << second;
    EXPECT_NE(second.find("ErrorCode=1"), std::string::npos) << second;

    ::kill(agent.pid, SIGKILL);
    EXPECT_NE(h.wait(), 0);
    agent.wait();
    EXPECT_FALSE(exists(kRestored)) << "nothing was moved into place";
    ASSERT_EQ(run("restore", {"--option", "RestoreDontCopyBackup=true"}, &out), 0) << out;
    expectRestoredMatchesTree();
    EXPECT_FALSE(exists(RKGetIncompleteRestoreDir()));
}

// Another phone (a root with an identity of its own) restores the backup, and the launcher puts it in
// place at its start, before any job runs; a reboot does the same for a later restore.
TEST_F(RKDriveRestoreEndToEndTest, AMigrateRestoredOnAnotherPhoneIsItsDataAfterTheLaunchersStart) {
    generateTree(10);
    std::map<std::string, Entry> was;
    for (const std::string& p : paths) was[p] = entry(hostPath(p));
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    ASSERT_TRUE(OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Display Name</key>"
                                   "<string>Phone</string></dict></plist>")
                    .writeToFile_atomically(drive + "/" + RKDeviceUDID_Legacy() + "/Info.plist", false));
    const std::string source = RKDeviceUDID_Legacy();
    Child devicectl;
    start(devicectl, {VYN_BINARY_DIR "/bin/vyn-devicectl", "identity", "new"});
    ASSERT_EQ(devicectl.wait(), 0);
    ASSERT_NE(RKDeviceUDID_Legacy(), source) << "the phone has an identity of its own";

    // The other phone's own state: what the restore replaces or removes.
    ASSERT_TRUE(OBData::fromString("the other phone's note").writeToFile_atomically(hostPath(std::string(kDocuments) + "/notes.txt"), false));
    ASSERT_TRUE(OBData::fromString("only here").writeToFile_atomically(hostPath(std::string(kDocuments) + "/extra.txt"), false));
    ASSERT_EQ(RKRemoveTreeWithoutLinks(std::string(kBooks) + "/a"), 0);
    auto restore = [&] {
        answerRestores();
        Child agent;
        start(agent, {kAgent, "-l"}, true);
        Child h;
        start(h, {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), "--drive", drive, "restore", "--source",
                  source, "--target", RKDeviceUDID_Legacy(), "--option", "RestoreDontCopyBackup=true"});
        int status = h.wait();
        agent.wait();
        return status == 0 ? std::string() : h.stdoutText() + agentLog();
    };
    ASSERT_EQ(restore(), "");
    EXPECT_EQ(readFile(hostPath(std::string(kDocuments) + "/extra.txt")), "only here") << "nothing applied yet";

    OBTestProcess launcher({VYN_BINARY_DIR "/bin/vyn-launcher", "--manual-clock"});
    ASSERT_EQ(launcher.readLine(), "ready");
    auto expectTreeIsTheBackups = [&] {
        for (const std::string& p : paths) {
            Entry now = entry(hostPath(p));
            EXPECT_EQ(now.mode, was[p].mode) << p;
            EXPECT_EQ(now.contents, was[p].contents) << p;
            EXPECT_EQ(now.xattr, was[p].xattr) << p;
            EXPECT_EQ(now.protectionClass, was[p].protectionClass) << p;
            if (!S_ISLNK(was[p].mode) && !S_ISDIR(was[p].mode)) {
                EXPECT_EQ(now.mtime, was[p].mtime) << p;
            }
        }
        EXPECT_EQ(entry(hostPath(std::string(kDocuments) + "/hard")).inode, entry(hostPath(std::string(kDocuments) + "/notes.txt")).inode);
        EXPECT_FALSE(exists(std::string(kDocuments) + "/extra.txt")) << "what the backup lacks under a restored folder goes";
        EXPECT_FALSE(exists(kRestored)) << "no restore folder is left";
        EXPECT_FALSE(exists(std::string(kRestored) + ".journal"));
    };
    expectTreeIsTheBackups();

    ASSERT_TRUE(OBData::fromString("changed again").writeToFile_atomically(hostPath(std::string(kDocuments) + "/notes.txt"), false));
    ASSERT_EQ(restore(), "");
    EXPECT_EQ(OBTestProcess::run({VYN_BINARY_DIR "/bin/vyn-launcherctl", "reboot"}).status, 0);
    expectTreeIsTheBackups();
    EXPECT_EQ(OBTestProcess::run({VYN_BINARY_DIR "/bin/vyn-launcherctl", "stop"}).status, 0);
    EXPECT_EQ(launcher.wait(), 0);
}
