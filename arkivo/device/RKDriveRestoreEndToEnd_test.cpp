// A whole restore: the agent as a program over a handed-over socket, arkivo-host as the desktop host,
// a backup the agent made of a generated tree, restored into the device's restore folder.
#include "arkivo/device/RKAgentTestHarness.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKPairgateTestValues.h"
#include "arkivo/plugins/list/RKMelodexStorePlugin.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/system/PSAggregateStatistics.h"
#include "platform/system/PSLocatrixManager.h"
#include "platform/system/PSServiva.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/system/PSDataProtection.h"
#include "platform/testing/OBTestProcess.h"

#include <dirent.h>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>

namespace {

// Device paths, mapped to host files by hostPath(). A restored file lies at kRestored with its
// whole device path appended, so "/var/mobile/Documents/link" is looked for at
// "/var/mobile/Library/Rekeep/Restore/var/mobile/Documents/link".
constexpr const char* kBooks = "/var/mobile/Media/Books";
constexpr const char* kDocuments = "/var/mobile/Documents";
constexpr const char* kRestored = "/var/mobile/Library/Rekeep/Restore";
// A fixed time in the past: a file that a restore wrote without setting its time would carry the
// present time and fail the comparison.
constexpr double kOldTime = 1600000000;

// What entry() reads of one path, kept by value so that it can be compared after the live tree has
// changed. A path that isn't there leaves the defaults, and mode 0 matches no existing file,
// because a real mode carries type bits.
struct Entry {
    mode_t mode = 0;
    time_t mtime = 0;
    // Compared between two names in the same tree, to see whether they are hard links of one file;
    // a restored file has no reason to keep the inode of the backed-up one.
    ino_t inode = 0;
    std::string contents;  // a file's bytes, a link's target
    std::string xattr;
    // Read for regular files; folders and links keep 0.
    int protectionClass = 0;
};

struct RKDriveRestoreEndToEndTest : RKAgentTestHarness {
    std::string drive;
    // What the two expect functions walk. A path that isn't in here, such as the folder "/a/b"
    // under kBooks, is not compared.
    std::vector<std::string> paths;  // the generated tree's device paths

    void SetUp() override {
        drive = root.path() + "/drive";
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
    }
    // Resolved at each call against the current device root, so the same device path names another
    // phone's file once a test has switched roots. Keep entries, not host paths, to compare across
    // that switch.
    std::string hostPath(const std::string& devicePath) const { return RKFileSystemRepresentation(devicePath); }
    // Records the path after the write has succeeded, as a failed ASSERT returns first. A second
    // write to the same path records it twice. The parent folder is made in the fixture's own
    // root, so a test that has switched to another root makes its folders there itself.
    void write(const std::string& devicePath, const std::string& contents) {
        root.makeFolder(devicePath.substr(0, devicePath.find_last_of('/')));
        ASSERT_TRUE(OBData::fromString(contents).writeToFile_atomically(hostPath(devicePath), false));
        paths.push_back(devicePath);
    }
    void settle(const std::string& devicePath) {
        // Sets both access and modification time. lutimes changes a link itself, where utimes
        // would follow "link" and change notes.txt.
        struct timeval times[2] = {{time_t(kOldTime), 0}, {time_t(kOldTime), 0}};
        ASSERT_EQ(::lutimes(hostPath(devicePath).c_str(), times), 0) << devicePath;
    }
    // Empty files and folders, hard links, links with ".." targets, attributes, classes, many files.
    void generateTree(int many = 40) {
        // With the default of 40 this makes book0 to book39, where book7 holds "book 7". The steps
        // below need book1 and book3, so many must be at least 4.
        for (int i = 0; i < many; ++i) write(std::string(kBooks) + "/a/b/book" + std::to_string(i), "book " + std::to_string(i));
        write(std::string(kBooks) + "/a/empty", "");
        write(std::string(kDocuments) + "/notes.txt", "a note");
        root.makeFolder(std::string(kDocuments) + "/emptyfolder");
        // Recorded by hand, as are the links below, because write() handles plain files.
        paths.push_back(std::string(kDocuments) + "/emptyfolder");
        // Both names share one inode, so the attribute set on notes.txt further down shows on
        // "hard" too.
        ASSERT_EQ(::link(hostPath(std::string(kDocuments) + "/notes.txt").c_str(), hostPath(std::string(kDocuments) + "/hard").c_str()), 0);
        paths.push_back(std::string(kDocuments) + "/hard");
        // The target is relative to the link's folder and leads back to notes.txt. The comparison
        // is of this text, not of the file it leads to.
        ASSERT_EQ(::symlink("../Documents/notes.txt", hostPath(std::string(kDocuments) + "/link").c_str()), 0);
        paths.push_back(std::string(kDocuments) + "/link");
        // Four bytes, without a terminating null; entry() takes the length from getxattr and so
        // reads back exactly "blue".
        ASSERT_EQ(::setxattr(hostPath(std::string(kDocuments) + "/notes.txt").c_str(), "user.com.orivane.Tag", "blue", 4, 0), 0);
        ASSERT_EQ(::chmod(hostPath(std::string(kBooks) + "/a/b/book3").c_str(), 0600), 0);
        // The protection class is set through an open descriptor, and entry() reads it back the
        // same way.
        int fd = ::open(hostPath(std::string(kBooks) + "/a/b/book1").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(PSDataProtection::setClass(fd, 3), 0);
        ::close(fd);
        // Times are set last, since writing a file or adding a name to a folder would renew them.
        // Setting a child's time doesn't touch its folder's modification time.
        for (const std::string& p : paths) settle(p);
        for (const char* folder : {"/var/mobile/Media/Books/a/b", "/var/mobile/Media/Books/a", kDocuments}) settle(folder);
    }
    Entry entry(const std::string& hostFile) const {
        Entry e;
        struct stat st;
        // lstat, so a link is described as itself and not as its target.
        if (::lstat(hostFile.c_str(), &st) != 0) return e;
        e.mode = st.st_mode;
        e.mtime = st.st_mtime;
        e.inode = st.st_ino;
        if (S_ISLNK(st.st_mode)) {
            char target[256] = {};
            // readlink fills the buffer before the string is built from it and returns a length
            // without a null: 22 for "../Documents/notes.txt". A failure gives -1, which max turns
            // into an empty string.
            e.contents = std::string(target, size_t(std::max<ssize_t>(0, ::readlink(hostFile.c_str(), target, sizeof target))));
        } else if (S_ISREG(st.st_mode)) {
            e.contents = readFile(hostFile);
            char value[64] = {};
            ssize_t n = ::getxattr(hostFile.c_str(), "user.com.orivane.Tag", value, sizeof value);
            // getxattr returns -1 where the attribute isn't set, which leaves the field empty.
            if (n > 0) e.xattr.assign(value, size_t(n));
            int fd = ::open(hostFile.c_str(), O_RDONLY);
            e.protectionClass = PSDataProtection::getClass(fd);
            ::close(fd);
        }
        return e;
    }
    // Compares against the live tree as it is now, so it suits restores that are staged in the
    // restore folder and not yet applied. Once a restore has been applied, expectLiveTreeIs() does
    // the job with entries taken beforehand.
    void expectRestoredMatchesTree() {
        for (const std::string& p : paths) {
            Entry was = entry(hostPath(p)), now = entry(hostPath(std::string(kRestored) + p));
            EXPECT_EQ(now.mode, was.mode) << p;
            EXPECT_EQ(now.contents, was.contents) << p;
            EXPECT_EQ(now.xattr, was.xattr) << p;
            EXPECT_EQ(now.protectionClass, was.protectionClass) << p;
            // A link's own time is left out. Folder times are checked here, for "emptyfolder", but
            // not in expectLiveTreeIs().
            if (!S_ISLNK(was.mode)) {
                EXPECT_EQ(now.mtime, was.mtime) << p;
            }
        }
        // Both inodes come from the restored tree. Two absent files would compare equal as 0, but
        // the loop has already checked the modes of both names.
        EXPECT_EQ(entry(hostPath(std::string(kRestored) + kDocuments + "/hard")).inode,
                  entry(hostPath(std::string(kRestored) + kDocuments + "/notes.txt")).inode)
            << "hard links share their file again";
    }
    // One command by a new agent, with the command's own arguments after its identifiers.
    int run(const std::string& command, std::vector<std::string> arguments, std::string* output) {
        // Stands in for the home screen's answer, without which a restore waits and times out. It
        // has to be in place before the agent starts.
        if (command == "restore") answerRestores();
        Child agent;
        // The agent comes first because the host's command line needs its port.
        start(agent, {kAgent, "-l"}, true);
        // Builds, for example, "restore --source U --target U --option X" after the connection and
        // drive options. Source and target are both the current phone, so a restore from another
        // phone's backup can't go through here.
        std::vector<std::string> args = {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), "--drive", drive, command};
        if (command == "restore") args.insert(args.end(), {"--source", RKDeviceUDID_Legacy()});
        args.insert(args.end(), {"--target", RKDeviceUDID_Legacy()});
        args.insert(args.end(), arguments.begin(), arguments.end());
        Child h;
        start(h, args);
        // The result is the host's exit status. The agent is waited for after the host, whose end
        // closes the link the agent serves, so no agent is left running for the next command.
        int status = h.wait();
        if (output) *output = h.stdoutText();
        agent.wait();
        return status;
    }
    // True for a link whose target is gone as well, since lstat doesn't follow it.
    bool exists(const std::string& devicePath) const {
        struct stat st;
        return ::lstat(hostPath(devicePath).c_str(), &st) == 0;
    }
    // The live tree is the backed-up one: contents, modes, times, attributes, classes, link targets and hard
    // links; nothing the backup lacks under a restored folder, no restore folder, journal or mark left.
    void expectLiveTreeIs(const std::map<std::string, Entry>& was) {
        // The entries must be taken before anything changes the live tree. at() throws for a path
        // that has none, so take them once the tree is complete.
        for (const std::string& p : paths) {
            Entry now = entry(hostPath(p));
            const Entry& then = was.at(p);
            EXPECT_EQ(now.mode, then.mode) << p;
            EXPECT_EQ(now.contents, then.contents) << p;
            EXPECT_EQ(now.xattr, then.xattr) << p;
            EXPECT_EQ(now.protectionClass, then.protectionClass) << p;
            // Folder times are left out as well as link times.
            if (!S_ISLNK(then.mode) && !S_ISDIR(then.mode)) {
                EXPECT_EQ(now.mtime, then.mtime) << p;
            }
        }
        EXPECT_EQ(entry(hostPath(std::string(kDocuments) + "/hard")).inode, entry(hostPath(std::string(kDocuments) + "/notes.txt")).inode);
        // Proves removal if the test has put extra.txt there beforehand, so tests write it again
        // before each apply they want checked.
        EXPECT_FALSE(exists(std::string(kDocuments) + "/extra.txt")) << "what the backup lacks under a restored folder goes";
        EXPECT_FALSE(exists(kRestored)) << "no restore folder is left";
        EXPECT_FALSE(exists(std::string(kRestored) + ".journal"));
        std::error_code ignored;
        // Walks everything under /var/mobile, not just the recorded paths. With an error code the
        // iterator doesn't throw; it becomes the end iterator when a folder can't be read.
        for (auto it = std::filesystem::recursive_directory_iterator(hostPath("/var/mobile"), ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            char mark[32];
            // A negative result means the mark isn't there.
            EXPECT_LT(::lgetxattr(it->path().c_str(), "user.RKRestoreAnnotation", mark, sizeof mark), 0) << it->path();
        }
    }
    // The launcher of the current phone root, serving the agent's shipped job from the root's job folder.
    std::unique_ptr<OBTestProcess> startLauncher() {
        OBValue job = OBPropertyListSerialization::propertyListWithContentsOfFile(
            VYN_SOURCE_DIR "/arkivo/launch/com.orivane.arkivo.plist", 0, nullptr, nullptr);
        // Swaps the program for the agent under test and keeps the shipped job's second argument.
        // The job has to be in the folder before the launcher starts.
        job.set("ProgramArguments", OBValue::array({OBValue(kAgent), job["ProgramArguments"][1]}));
        std::string folder = OBDeviceRoot::hostPath("/etc/vyn/launcher");
        EXPECT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(folder, true));
        EXPECT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            job, folder + "/com.orivane.arkivo.plist", OBPropertyListXMLFormat_v1_0, nullptr));
        auto launcher = std::make_unique<OBTestProcess>(std::vector<std::string>{VYN_BINARY_DIR "/bin/vyn-launcher", "--manual-clock"});
        // Blocks until the launcher serves. A restore left staged has been applied by then, so
        // callers check the live tree straight after this returns.
        EXPECT_EQ(launcher->readLine(), "ready");
        return launcher;
    }
    // arkivo-host over a connection to the launcher's socket for the agent: the launcher starts the agent.
    void startHostThroughLauncher(Child& h, std::vector<std::string> args) {
        int fd = PSUnixSocket::connectTo(OBDeviceRoot::runFolder() + "/com.orivane.arkivo.sock");
        ASSERT_GE(fd, 0);
        // Gives the lowest free number from 10 up, which goes to the host as text after "--fd".
        // The test closes both of its own copies; an open one would keep the connection alive
        // after the host had ended.
        int inherited = ::fcntl(fd, F_DUPFD, 10);  // without close-on-exec, for the host
        ::close(fd);
        // Goes in front, so args begins with the command: "--fd 10 --drive D restore --source
        // ...".
        args.insert(args.begin(), {kHost, "--fd", std::to_string(inherited), "--drive", drive});
        start(h, args);
        ::close(inherited);
    }
    // The agent answers the host before its plug-ins hear of the end (the event log's plug-in is the
    // last but one): wait for them before the launcher stops or reboots.
    int hostAndWaitForThePlugins(std::vector<std::string> args, std::string* output) {
        // Counted before the host runs, so that an event logged early isn't missed: with none
        // before, one event ends the wait.
        const size_t before = PSServiva::loggedEvents().size();
        const int status = hostThroughLauncher(std::move(args), output);
        // A failed run returns at once, without waiting for an event. A successful run whose event
        // doesn't come is turned into status 1 with a note, so output must not be null here.
        if (status != 0 || eventually([&] { return PSServiva::loggedEvents().size() > before; })) return status;
        *output += "\nthe plug-ins never heard of the end";
        return 1;
    }
    int hostThroughLauncher(std::vector<std::string> args, std::string* output) {
        Child h;
        startHostThroughLauncher(h, std::move(args));
        int status = h.wait();
        // The host's output and the agent's log together, as the agent is started by the launcher
        // and not by the test. Callers can search for a message from either side.
        if (output) *output = h.stdoutText() + agentLog();
        return status;
    }
    // Runs one launcher command to its end and returns its exit status.
    static int control(const std::vector<std::string>& arguments, std::string* output = nullptr) {
        std::vector<std::string> all{VYN_BINARY_DIR "/bin/vyn-launcherctl"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        OBTestProcess::Result result = OBTestProcess::run(all);
        if (output) *output = result.output;
        return result.status;
    }
    // The backup's folder must already exist, so this comes after the first backup.
    void addInfoPlist(const std::string& udid) {
        ASSERT_TRUE(OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Display Name</key>"
                                       "<string>Phone</string></dict></plist>")
                        .writeToFile_atomically(drive + "/" + udid + "/Info.plist", false));
    }
    std::set<std::string> driveNames() const {
        std::set<std::string> names;
        // Names starting with a dot are skipped, "." and ".." among them. A folder that can't be
        // opened gives an empty set.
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
    addInfoPlist(RKDeviceUDID_Legacy());
    ASSERT_EQ(run("restore", {}, &out), 0) << out << agentLog();
    expectRestoredMatchesTree();
    EXPECT_FALSE(exists(RKGetIncompleteRestoreDir())) << "no staging folder left";
    // Taking the lock without waiting shows that the restore gave it back. It is released at once
    // so that this process doesn't hold it.
    EXPECT_TRUE(RKAcquireRestoreLock(false)) << "the lock is free";
    RKReleaseRestoreLock();
    // Looks at the last progress printed: "progress: " is 10 characters and "100.0" is 5, hence
    // 15.
    EXPECT_EQ(out.substr(out.rfind("progress: "), 15), "progress: 100.0") << out;
    // This restore runs without RestoreDontCopyBackup, so the drive gains a second folder, named
    // with the identifier, a dash and more.
    std::set<std::string> names = driveNames();
    EXPECT_EQ(names.size(), 2u) << "the backup and its dated copy";
    bool dated = false;
    for (const std::string& name : names) dated = dated || name.rfind(RKDeviceUDID_Legacy() + "-", 0) == 0;
    EXPECT_TRUE(dated);
}

TEST_F(RKDriveRestoreEndToEndTest, AnAgentKilledWhileTheHostHoldsADownloadRestoresAsUninterruptedNextTime) {
    // The tree must be large enough for a second DownloadFiles request; otherwise the host would
    // have nothing to hold and the wait for ": held" would fail.
    generateTree(70);
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    // run() isn't used for this restore, because it returns after the host has ended and the test
    // needs both processes alive.
    answerRestores();
    Child agent;
    start(agent, {kAgent, "-l"}, true);
    Child h;
    start(h, {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), "--hold", "DownloadFiles=2", "--drive", drive,
              "restore", "--source", RKDeviceUDID_Legacy(), "--target", RKDeviceUDID_Legacy(), "--option",
              "RestoreDontCopyBackup=true"});
    // The restore is now known to be partway through, with the lock held and files still to come.
    ASSERT_TRUE(fileShows(h.out, ": held")) << h.stdoutText();

    // Meanwhile a second agent's restore finds the lock held.
    std::string second;
    // run() starts an agent with a port of its own, so the two restores meet at the lock and
    // nowhere else.
    EXPECT_NE(run("restore", {"--option", "RestoreDontCopyBackup=true"}, &second), 0);
    EXPECT_NE(second.find("Acquiring restore lock failed"), std::string::npos) << second;
    EXPECT_NE(second.find("ErrorCode=1"), std::string::npos) << second;

    ::kill(agent.pid, SIGKILL);
    EXPECT_NE(h.wait(), 0);
    agent.wait();
    EXPECT_FALSE(exists(kRestored)) << "nothing was moved into place";
    // Succeeds only if the killed agent's lock is free again and what it had staged doesn't spoil
    // the new restore.
    ASSERT_EQ(run("restore", {"--option", "RestoreDontCopyBackup=true"}, &out), 0) << out;
    expectRestoredMatchesTree();
    EXPECT_FALSE(exists(RKGetIncompleteRestoreDir()));
}

// Another phone (a root with an identity of its own) restores the backup, and the launcher puts it in
// place at its start, before any job runs; a reboot does the same for a later restore.
TEST_F(RKDriveRestoreEndToEndTest, AMigrateRestoredOnAnotherPhoneIsItsDataAfterTheLaunchersStart) {
    generateTree(10);
    // Taken before the identity and the files change; from then on the live tree can't tell what
    // the backup held.
    std::map<std::string, Entry> was;
    for (const std::string& p : paths) was[p] = entry(hostPath(p));
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    addInfoPlist(RKDeviceUDID_Legacy());
    // Kept because RKDeviceUDID_Legacy() returns the new identity after the next step, while the
    // backup's folder still has this name. The device root stays the same in this test.
    const std::string source = RKDeviceUDID_Legacy();
    Child devicectl;
    start(devicectl, {VYN_BINARY_DIR "/bin/vyn-devicectl", "identity", "new"});
    ASSERT_EQ(devicectl.wait(), 0);
    ASSERT_NE(RKDeviceUDID_Legacy(), source) << "the phone has an identity of its own";

    // The other phone's own state: what the restore replaces or removes.
    ASSERT_TRUE(OBData::fromString("the other phone's note").writeToFile_atomically(hostPath(std::string(kDocuments) + "/notes.txt"), false));
    ASSERT_TRUE(OBData::fromString("only here").writeToFile_atomically(hostPath(std::string(kDocuments) + "/extra.txt"), false));
    // Takes the device path itself, unlike the writes above. With the folder gone, the apply must
    // create it rather than replace files in it.
    ASSERT_EQ(RKRemoveTreeWithoutLinks(std::string(kBooks) + "/a"), 0);
    // Returns an empty string on success and otherwise the output and log, so a failing ASSERT_EQ
    // with "" prints the reason.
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

    // No job is installed, as the restored data must be in place before any job would run.
    OBTestProcess launcher({VYN_BINARY_DIR "/bin/vyn-launcher", "--manual-clock"});
    ASSERT_EQ(launcher.readLine(), "ready");
    expectLiveTreeIs(was);

    ASSERT_TRUE(OBData::fromString("changed again").writeToFile_atomically(hostPath(std::string(kDocuments) + "/notes.txt"), false));
    ASSERT_EQ(restore(), "");
    // The live tree is checked straight after, so the reboot command must not return before the
    // restore has been applied.
    EXPECT_EQ(OBTestProcess::run({VYN_BINARY_DIR "/bin/vyn-launcherctl", "reboot"}).status, 0);
    expectLiveTreeIs(was);
    EXPECT_EQ(OBTestProcess::run({VYN_BINARY_DIR "/bin/vyn-launcherctl", "stop"}).status, 0);
    EXPECT_EQ(launcher.wait(), 0);
}

namespace {

constexpr const char* kStore = "com.orivane.mobile.Melodex.store";
constexpr const char* kAccessibility = "com.orivane.Accessibility";

// Replaces the whole list in the current root's store.
void setKnownAccounts(const std::vector<std::pair<int64_t, std::string>>& accounts) {
    OBArray list;
    for (const auto& [dsid, owner] : accounts)
        list.emplace_back(OBDictionary{{"DSPersonID", OBValue(dsid)}, {"Owner", OBValue(owner)}});
    ASSERT_TRUE(VSKeyValueStore::make()->setValue_forDomain_key(OBValue(std::move(list)), kStore, "KnownAccounts"));
}

std::map<std::string, std::string> knownAccounts() {
    std::map<std::string, std::string> out;
    OBValue accounts = VSKeyValueStore::make()->valueForDomain_key(kStore, "KnownAccounts");
    // Keys are the identifiers as text, so 1 becomes "1". A value that isn't an array gives an
    // empty map.
    for (const OBValue& a : accounts.isArray() ? accounts.array() : OBArray()) out[a["DSPersonID"].description()] = a["Owner"].stringValue();
    return out;
}

// Opened afresh for each call, so a test reads what another process has written since, and in the
// current root.
Ref<VSVCookieStorage> storeCookies() {
    return VSVCookieStorage::initWithDatabasePath(OBDeviceRoot::hostPath(std::string(RKMelodexStoreCookiesPath)));
}

// The cookies get an age of 3600 seconds, long enough to last through a test, and belong to user
// identifier 1, which the checks read.
void setStoreCookies(const std::vector<std::pair<std::string, std::string>>& named) {
    std::vector<Ref<OBHTTPCookie>> cookies;
    for (const auto& [name, value] : named)
        cookies.push_back(OBHTTPCookie::cookieWithProperties(OBDictionary{{std::string(OBHTTPCookieName), OBValue(name)},
                                                                          {std::string(OBHTTPCookieValue), OBValue(value)},
                                                                          {std::string(OBHTTPCookieDomain), OBValue(".store.example")},
                                                                          {std::string(OBHTTPCookieMaximumAge), OBValue(3600.0)}}));
    ASSERT_TRUE(storeCookies()->setCookies_forUserIdentifier(cookies, 1));
}


}  // namespace

// Phone A backs up under its launcher with every plug-in; phone B, a root with an identity of its own,
// restores it under its launcher (a migrate); B's next start, cut short by a kill during the apply, and
// the start after it make B's live tree A's, with B's own store accounts and cookies kept beside A's.
TEST_F(RKDriveRestoreEndToEndTest, OnePhonesBackupIsAnothersDataAfterItsRestartEvenWhenTheApplyIsKilled) {
    // Enough files that the apply at the end takes long enough to be killed partway.
    generateTree(600);
    std::map<std::string, Entry> was;
    for (const std::string& p : paths) was[p] = entry(hostPath(p));
    RKSetPairgateTestValue(OBValue(true), kAccessibility, "ZoomTouchEnabled");
    // Phone B later gets accounts 1 and 3 and its own "xp_ci". The shared names show who wins:
    // account 1 ends with A's owner, while the cookie "xp_ci" keeps B's value. Account 2 and
    // "a_only" show what is added, and account 3 what stays.
    setKnownAccounts({{1, "A"}, {2, "A"}});
    setStoreCookies({{"xp_ci", "A"}, {"a_only", "a"}});
    const std::string a = RKDeviceUDID_Legacy();
    std::string out;
    {
        std::unique_ptr<OBTestProcess> launcher = startLauncher();
        ASSERT_EQ(hostAndWaitForThePlugins({"backup", "--target", a}, &out), 0) << out;
        EXPECT_EQ(control({"stop"}), 0);
        // The launcher has to be gone before the test switches to phone B's root.
        EXPECT_EQ(launcher->wait(), 0);
    }
    EXPECT_TRUE(RKPairgateTestValue("com.orivane.mobile.backup", "LastMelodexBackupDate").isNumber());
    EXPECT_EQ(OBTestProcess::run({kHomeScreen, "sync-activity"}).output, "off\non 3000\noff 3000\n")
        << "the sync indicator on, then off";
    OBArray events = PSServiva::loggedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["Event"], OBValue(OBArray{OBValue("backup"), OBValue("MelodexBackup"), OBValue(0)}));
    // The run's counters, saved once: one count for each record of the backup.
    const std::string rows = OBTestProcess::run({"/usr/bin/sqlite3", drive + "/" + a + "/Manifest.db", "SELECT count(*) FROM Files"}).output;
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.FileCount"), std::atoll(rows.c_str()))
        << OBValue(PSAggregateStatistics::allScalars()).description();
    // paths holds 605 names (600 books and five others) and leaves out their parent folders, so
    // the manifest must list more than that.
    EXPECT_GT(std::atoll(rows.c_str()), int64_t(paths.size()));
    OBValue properties = OBPropertyListSerialization::propertyListWithContentsOfFile(drive + "/" + a + "/Manifest.plist", 0,
                                                                                    nullptr, nullptr);
    EXPECT_EQ(properties["PairgateKeys"][kAccessibility]["ZoomTouchEnabled"], OBValue(true)) << properties.description();
    for (const char* value : {"UniqueDeviceID", "SerialNumber", "ProductType", "BuildVersion"})
        EXPECT_TRUE(properties["PairgateKeys"][value].isString()) << value << ": the device values are kept";
    addInfoPlist(a);

    // Phone B: a root and identity of its own, its own notes, accounts, cookies and pairing values.
    OBTemporaryDeviceRoot phoneB;
    ASSERT_EQ(OBTestProcess::run({VYN_BINARY_DIR "/bin/vyn-devicectl", "identity", "new"}).status, 0);
    const std::string b = RKDeviceUDID_Legacy();
    ASSERT_NE(b, a);
    // Made through phoneB, as write() would make the folder in the first root.
    phoneB.makeFolder(kDocuments);
    ASSERT_TRUE(OBData::fromString("only on B").writeToFile_atomically(hostPath(std::string(kDocuments) + "/extra.txt"), false));
    RKSetPairgateTestValue(OBValue(int64_t(3)), kAccessibility, "OnlyOnB");
    setKnownAccounts({{1, "B"}, {3, "B"}});
    setStoreCookies({{"xp_ci", "B"}});
    answerRestores();
    {
        std::unique_ptr<OBTestProcess> launcher = startLauncher();
        ASSERT_EQ(hostAndWaitForThePlugins({"restore", "--source", a, "--target", b, "--option", "RestoreDontCopyBackup=true"}, &out), 0)
            << out;
        EXPECT_NE(agentLog().find("Tilehome is ready for a restore"), std::string::npos) << "RestoreStarted was answered";
        // Pairing values are written during the restore itself, while files and accounts are
        // checked after the reboot.
        EXPECT_EQ(RKPairgateTestValue(kAccessibility, "ZoomTouchEnabled"), OBValue(true)) << "the pairing domain came back";
        EXPECT_TRUE(RKPairgateTestValue(kAccessibility, "OnlyOnB").isNull()) << "emptied first";
        EXPECT_EQ(readFile(hostPath(std::string(kDocuments) + "/extra.txt")), "only on B") << "nothing applied yet";
        // A reboot ends every job, applies the restore and serves again.
        EXPECT_EQ(control({"reboot"}), 0);
        expectLiveTreeIs(was);
        EXPECT_EQ(knownAccounts(), (std::map<std::string, std::string>{{"1", "A"}, {"2", "A"}, {"3", "B"}})) << "accounts merged";
        EXPECT_EQ(storeCookies()->valueOfCookieNamed_forUserIdentifier("xp_ci", 1), "B") << "B's cookies kept";
        EXPECT_EQ(storeCookies()->valueOfCookieNamed_forUserIdentifier("a_only", 1), "a");

        // Restored again, to be applied at the next start.
        ASSERT_TRUE(OBData::fromString("only on B").writeToFile_atomically(hostPath(std::string(kDocuments) + "/extra.txt"), false));
        ASSERT_EQ(hostAndWaitForThePlugins({"restore", "--source", a, "--target", b, "--option", "RestoreDontCopyBackup=true"}, &out), 0)
            << out;
        // Stopped without a reboot, so the second restore stays staged.
        EXPECT_EQ(control({"stop"}), 0);
        EXPECT_EQ(launcher->wait(), 0);
    }

    // That start is killed while it applies the restore: some of it moved, not all.
    const std::string staged = hostPath(kRestored);
    // Counts what still waits under the staged Books folder: "a", "a/b", 600 books and "empty"
    // make 603. A folder that is gone counts as 0.
    auto stagedBooks = [&] {
        size_t n = 0;
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(staged + kBooks, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            ++n;
        return n;
    };
    const size_t before = stagedBooks();
    bool cut = false;
    {
        // Not waited on for "ready", because the apply is over by the time that is printed.
        OBTestProcess launcher({VYN_BINARY_DIR "/bin/vyn-launcher", "--manual-clock"});
        // Polls without a pause to catch the moment between the first move and the last. A lower
        // count means the apply has begun; 0 means it is past these files and too late to cut,
        // which leaves cut false and fails the test.
        for (int i = 0; i < 200000 && !cut; ++i) {
            size_t now = stagedBooks();
            if (now == 0) break;
            if (now < before) {
                ::kill(launcher.pid(), SIGKILL);
                cut = true;
            }
        }
        launcher.wait();
    }
    EXPECT_TRUE(cut) << "the kill came during the apply";
    EXPECT_TRUE(exists(kRestored)) << "a cut apply leaves the rest for the next start";
    // This start has to finish from the half-moved state. Merging again must give the same
    // accounts and cookies, whether or not the killed run had got to them.
    std::unique_ptr<OBTestProcess> launcher = startLauncher();
    expectLiveTreeIs(was);
    EXPECT_EQ(knownAccounts(), (std::map<std::string, std::string>{{"1", "A"}, {"2", "A"}, {"3", "B"}}));
    EXPECT_EQ(storeCookies()->valueOfCookieNamed_forUserIdentifier("xp_ci", 1), "B");
    EXPECT_EQ(control({"stop"}), 0);
    EXPECT_EQ(launcher->wait(), 0);
}

// Under the launcher's manual clock: with no home screen to answer, the restore waits 90 s and fails with
// nothing written; with find-my-device on, it is refused with 211 before anything is written.
TEST_F(RKDriveRestoreEndToEndTest, ARestoreWithoutTheHomeScreensAnswerOrWithFindMyDeviceOnWritesNothing) {
    generateTree(5);
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    addInfoPlist(RKDeviceUDID_Legacy());
    std::unique_ptr<OBTestProcess> launcher = startLauncher();
    const std::vector<std::string> restore = {"restore", "--source", RKDeviceUDID_Legacy(), "--target", RKDeviceUDID_Legacy(),
                                              "--option", "RestoreDontCopyBackup=true"};
    // The staging folder a restore makes first may stay (empty) for the next one to resume into.
    auto nothingWritten = [&] {
        EXPECT_FALSE(exists(kRestored));
        size_t files = 0;
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(hostPath(RKGetIncompleteRestoreDir()), ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            files += !it->is_directory();
        EXPECT_EQ(files, 0u) << "nothing staged";
        EXPECT_EQ(driveNames().size(), 1u) << "no dated copy either";
    };
    {
        // answerRestores() has not been called yet, as run() skips it for a backup, so nobody
        // answers this restore.
        Child h;
        startHostThroughLauncher(h, restore);
        // The clock may move only once the wait has begun; advanced earlier, the 89 seconds would
        // not count towards it.
        ASSERT_TRUE(logShows("Waiting for notification from Tilehome")) << agentLog();
        EXPECT_EQ(control({"advance", "89"}), 0);
        ::usleep(200000);
        // The short real pause before this gives the agent time to answer if it gave up too soon.
        // The last second then makes 89 + 1 = 90.
        EXPECT_TRUE(fileShows(h.out, "-> ")) << "still waiting after 89 s";
        EXPECT_EQ(readFile(h.out).find("<- Response"), std::string::npos) << readFile(h.out);
        EXPECT_EQ(control({"advance", "1"}), 0);
        EXPECT_NE(h.wait(), 0);
        EXPECT_NE(h.stdoutText().find("Timeout waiting for Tilehome"), std::string::npos) << h.stdoutText() << agentLog();
        nothingWritten();
    }
    // The home screen's answer is put in place this time, so the failure can come from
    // find-my-device and not from the timeout.
    ASSERT_TRUE(PSLocatrixManager::setDisablesDeviceRestore(true));
    ASSERT_TRUE(PSLocatrixManager::setQueryResult(0));
    answerRestores();
    EXPECT_NE(hostThroughLauncher(restore, &out), 0);
    EXPECT_NE(out.find("ErrorCode=211"), std::string::npos) << out;
    nothingWritten();
    EXPECT_EQ(control({"stop"}), 0);
    EXPECT_EQ(launcher->wait(), 0);
}

// A backup cut while it moves its snapshot into place leaves its files part in the backup folder, part
// in the snapshot: a restore then gives that backup whole, wherever each of its files lies, and the
// next backup finishes the move against that backup's manifest. Cut before any file moved, after one
// batch (also by a killed agent or host), before the properties, before the database and before the
// status that says the move is over.
TEST_F(RKDriveRestoreEndToEndTest, ABackupCutWhileMovingRestoresWhole) {
    generateTree(200);
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    int round = 0;
    // 150 changed books a round: two move batches, then the properties and the database.
    auto change = [&] {
        // The round number goes into the contents, so each round's books differ from what the
        // backup holds.
        ++round;
        for (int i = 0; i < 150; ++i)
            write(std::string(kBooks) + "/a/b/book" + std::to_string(i), "round " + std::to_string(round) + " of book " + std::to_string(i));
        // write() has recorded the 150 books a second time: 205 paths became 355 and are cut back
        // to 205.
        paths.resize(paths.size() - 150);
    };
    // Counts the places where the text starts before end. With the default end, find's npos stops
    // the loop.
    auto requests = [](const std::string& output, const std::string& call, size_t end = std::string::npos) {
        int n = 0;
        for (size_t at = output.find(call); at < end; at = output.find(call, at + 1)) ++n;
        return n;
    };
    // Adds up the batch sizes in the host's output: "(100 items)" and "(57 items)" give 157.
    auto uploaded = [](const std::string& output) {
        int files = 0;
        std::regex batch("drive: UploadFiles \\(([0-9]+) items\\)");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), batch); it != std::sregex_iterator(); ++it)
            files += std::stoi((*it)[1].str());
        return files;
    };
    // An uncut trial round, to learn how many requests such a backup makes. The cut points below
    // hold as long as later rounds make the same number.
    change();
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    const int moves = requests(out, "drive: MoveItems (");
    // Two batches, the properties and the database. With exactly 4, moves - 1 cuts at the
    // properties and moves at the database.
    ASSERT_GE(moves, 4) << out;
    // Uploads before the last move, plus one, is the first upload after it: with 5 before, the
    // status is the 6th.
    const int statusAfterMoves = requests(out, "drive: UploadFiles ", out.rfind("drive: MoveItems (")) + 1;
    const std::vector<std::string> restore = {"--option", "RestoreDontCopyBackup=true"};
    // The link cut at a request, or the agent or the host killed while the host holds it.
    const std::pair<std::string, std::string> cuts[] = {
        {"cut", "MoveItems=1"}, {"cut", "MoveItems=2"}, {"kill the agent", "MoveItems=2"}, {"kill the host", "MoveItems=2"},
        {"cut", "MoveItems=" + std::to_string(moves - 1)}, {"cut", "MoveItems=" + std::to_string(moves)},
        {"cut", "UploadFiles=" + std::to_string(statusAfterMoves)}};
    // Each round starts from a finished backup, because the previous one ended with an uncut run.
    for (const auto& [how, where] : cuts) {
        SCOPED_TRACE(how + " at " + where);
        change();
        Child agent;
        start(agent, {kAgent, "-l"}, true);
        Child h;
        start(h, {kHost, "--connect", "127.0.0.1:" + std::to_string(agent.port), how == "cut" ? "--cut" : "--hold", where,
                  "--drive", drive, "backup", "--target", RKDeviceUDID_Legacy()});
        if (how != "cut") {
            // The kill waits until the host reports the hold, so it falls at the named request and
            // not at a chance moment.
            ASSERT_TRUE(fileShows(h.out, ": held")) << h.stdoutText();
            ::kill(how == "kill the agent" ? agent.pid : h.pid, SIGKILL);
        }
        EXPECT_NE(h.wait(), 0);
        agent.wait();
        OBValue status = OBPropertyListSerialization::propertyListWithContentsOfFile(
            drive + "/" + RKDeviceUDID_Legacy() + "/Status.plist", 0, nullptr, nullptr);
        // Shows that the cut fell inside the move. In any other state the restore below would not
        // test a backup split between two folders.
        ASSERT_EQ(RKStatus::statusWithPropertyList(status)->snapshotStateName(), "moving") << h.stdoutText();

        ASSERT_EQ(run("restore", restore, &out), 0) << out << agentLog();
        // The live tree holds this round's books, so the restore must take the new contents even
        // for files still in the snapshot.
        expectRestoredMatchesTree();
        // The next backup moves what is left and sends none of the changed books again.
        ASSERT_EQ(run("backup", {}, &out), 0) << out;
        // Sending this round's books again would alone make 150, so a lower sum shows that the
        // move was resumed.
        EXPECT_LT(uploaded(out), 150) << out;
        // Restored once more, now that the move is finished, to show that resuming it lost or
        // mixed up no file.
        ASSERT_EQ(run("restore", restore, &out), 0) << out << agentLog();
        expectRestoredMatchesTree();
    }
}
