// The device tools as the host uses them: the agent as a program, arkivo-host as the desktop host, on a
// backup the agent made of a small tree ("Manifest.db" form), plain and encrypted.
#include "arkivo/device/RKAgentTestHarness.h"
#include "arkivo/engine/RKPairgate.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace {

const std::string kKeychain = VYN_BINARY_DIR "/bin/vyn-keychain";
constexpr const char* kBooks = "/var/mobile/Media/Books";

struct RKDeviceToolsEndToEndTest : RKAgentTestHarness {
    std::string drive;

    void SetUp() override {
        drive = root.path() + "/drive";
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
        for (int i = 0; i < 5; ++i) write(std::string(kBooks) + "/a/b/book" + std::to_string(i), "book " + std::to_string(i));
        write(std::string(kBooks) + "/a/top", "top");
        write(std::string(kBooks) + "/ab", "a sibling sharing the prefix");
    }
    void write(const std::string& devicePath, const std::string& contents) {
        root.makeFolder(devicePath.substr(0, devicePath.find_last_of('/')));
        ASSERT_TRUE(OBData::fromString(contents).writeToFile_atomically(RKFileSystemRepresentation(devicePath), false));
    }
    // One command by a new agent on this device's backup; the host's exit status and what it printed.
    int run(const std::string& command, std::vector<std::string> arguments, std::string* output) {
        if (command == "restore") answerRestores();
        Child agent;
        start(agent, {kAgent, "-l"}, true);
        std::vector<std::string> args = {"--drive", drive, command};
        bool targets = command == "backup" || command == "change-password";
        args.insert(args.end(), {targets ? "--target" : "--source", RKDeviceUDID_Legacy()});
        if (command == "restore") args.insert(args.end(), {"--target", RKDeviceUDID_Legacy()});
        args.insert(args.end(), arguments.begin(), arguments.end());
        int status = host(agent, args, output);
        agent.wait();
        return status;
    }
    std::string onDrive(const std::string& path) const { return readFile(drive + "/" + path); }
    bool existsOnDrive(const std::string& path) const {
        struct stat st;
        return ::lstat((drive + "/" + path).c_str(), &st) == 0;
    }
    void storePassword(const std::string& password) {
        Child tool;
        start(tool, {kKeychain, "add", "--service", "Arkivo", "--account", "BackupPassword", "--data", password});
        ASSERT_EQ(tool.wait(), 0) << tool.stdoutText();
    }
    static size_t temporaries() {
        size_t n = 0;
        if (DIR* dir = ::opendir(RKFileSystemRepresentation(RKTemporaryDirectory()).c_str())) {
            while (struct dirent* e = ::readdir(dir)) n += e->d_name[0] != '.';
            ::closedir(dir);
        }
        return n;
    }
};

// The password change runs against the same agent and backups.
using RKDriveEncryptionManagerEndToEndTest = RKDeviceToolsEndToEndTest;

}  // namespace

TEST_F(RKDeviceToolsEndToEndTest, ListInfoExtractUnbackAndRemoveOnAPlainBackup) {
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;

    ASSERT_EQ(run("list", {}, &out), 0) << out << agentLog();
    EXPECT_NE(out.find("ID,"), std::string::npos) << out;
    EXPECT_NE(out.find("BooksDomain, a/b/book3, , "), std::string::npos) << out;

    ASSERT_EQ(run("info", {}, &out), 0) << out;
    EXPECT_NE(out.find(" Count   Size (B) Domain name"), std::string::npos) << out;
    EXPECT_NE(out.find(" BooksDomain\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Total\n"), std::string::npos) << out;

    ASSERT_EQ(run("extract", {"--domain", "BooksDomain", "--path", "a/b/book2"}, &out), 0) << out << agentLog();
    EXPECT_EQ(onDrive("book2"), "book 2");
    // A folder: whatever lay at its name goes first; a sibling sharing the prefix is not below it.
    ASSERT_TRUE(OBData::fromString("stale").writeToFile_atomically(drive + "/a", false));
    ASSERT_EQ(run("extract", {"--domain", "BooksDomain", "--path", "a"}, &out), 0) << out << agentLog();
    EXPECT_EQ(onDrive("a/b/book4"), "book 4");
    EXPECT_EQ(onDrive("a/top"), "top");
    EXPECT_FALSE(existsOnDrive("ab")) << "a record beside the folder is not part of it";
    // Not relative to the domain's root, not there, not a domain.
    struct Refused {
        std::vector<std::string> args;
        const char* code;
    } refused[] = {
        {{"--domain", "BooksDomain", "--path", "../a"}, "ErrorCode=1 "},
        {{"--domain", "BooksDomain", "--path", "/a"}, "ErrorCode=1 "},
        {{"--domain", "BooksDomain", "--path", "nothing"}, "ErrorCode=4 "},
        {{"--domain", "NoSuchDomain", "--path", "a"}, "ErrorCode=4 "},
    };
    for (const Refused& r : refused) {
        EXPECT_NE(run("extract", r.args, &out), 0);
        EXPECT_NE(out.find(r.code), std::string::npos) << r.args[3] << "\n" << out;
    }

    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(run("unback", {}, &out), 0) << pass << out << agentLog();
        EXPECT_EQ(onDrive("_unback_/" + RKDeviceUDID_Legacy() + "/var/mobile/Media/Books/a/b/book1"), "book 1");
    }

    ASSERT_EQ(run("remove", {"--domain", "BooksDomain", "--path", "a/b"}, &out), 0) << out << agentLog();
    ASSERT_EQ(run("list", {}, &out), 0) << out;
    EXPECT_EQ(out.find("a/b/book"), std::string::npos) << out;
    EXPECT_NE(out.find("a/top"), std::string::npos) << out;
    EXPECT_NE(run("extract", {"--domain", "BooksDomain", "--path", "a/b/book0"}, &out), 0);
    EXPECT_EQ(temporaries(), 0u) << "every temporary on the device went";
}

TEST_F(RKDeviceToolsEndToEndTest, AnEncryptedBackupExtractsOnlyWithItsPasswordWhichNeverShows) {
    storePassword("s3cret");
    std::string out, all;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;

    ASSERT_EQ(run("extract", {"--domain", "BooksDomain", "--path", "a/b/book3", "--password", "s3cret"}, &out), 0)
        << out << agentLog();
    all += out;
    EXPECT_EQ(onDrive("book3"), "book 3") << "decrypted on the device";
    ASSERT_EQ(run("extract", {"--domain", "BooksDomain", "--path", "a", "--password", "s3cret"}, &out), 0) << out;
    all += out;
    EXPECT_EQ(onDrive("a/b/book0"), "book 0");
    ASSERT_EQ(run("unback", {"--password", "s3cret"}, &out), 0) << out;
    all += out;
    EXPECT_EQ(onDrive("_unback_/" + RKDeviceUDID_Legacy() + "/var/mobile/Media/Books/a/top"), "top");
    ASSERT_EQ(run("list", {"--password", "s3cret"}, &out), 0) << out;
    EXPECT_NE(out.find("a/b/book3"), std::string::npos);

    EXPECT_NE(run("extract", {"--domain", "BooksDomain", "--path", "a/b/book3", "--password", "wrong"}, &out), 0);
    all += out;
    EXPECT_NE(out.find("ErrorCode=207"), std::string::npos) << out;
    EXPECT_NE(run("extract", {"--domain", "BooksDomain", "--path", "a/b/book3"}, &out), 0);
    EXPECT_NE(out.find("ErrorCode=207"), std::string::npos) << out;

    EXPECT_EQ(all.find("s3cret"), std::string::npos) << all;
    EXPECT_EQ(all.find("wrong"), std::string::npos) << all;
    EXPECT_EQ(agentLog().find("s3cret"), std::string::npos);
    EXPECT_EQ(temporaries(), 0u);
}

// A drive serving more bytes than a record says: the extract stops at the record's size with its IV and
// padding, fails, and leaves neither a temporary on the device nor a half-extracted file or folder.
TEST_F(RKDeviceToolsEndToEndTest, AnExtractFromADriveServingAnOversizedRecordFailsAndLeavesNothing) {
    storePassword("s3cret");
    std::string out;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    Ref<RKDomain> books = RKDomain::domainWithName_rootPath("BooksDomain", std::nullopt);
    std::string data = drive + "/" + RKDeviceUDID_Legacy() + "/" +
                       RKFileID::fileIDWithDomain_relativePath(books.get(), "a/b/book3")->filenameWithPrefix();
    std::string served = readFile(data);
    ASSERT_FALSE(served.empty()) << data;
    ASSERT_TRUE(OBData::fromString(served + std::string(1 << 20, 'x')).writeToFile_atomically(data, false));

    struct Case {
        const char* path;
        const char* left;  // what the extract would write on the drive
    } cases[] = {{"a/b/book3", "book3"}, {"a", "a"}};
    for (const Case& c : cases) {
        EXPECT_NE(run("extract", {"--domain", "BooksDomain", "--path", c.path, "--password", "s3cret"}, &out), 0);
        EXPECT_NE(agentLog().find("File is larger than its record says"), std::string::npos) << c.path << "\n" << out;
        EXPECT_FALSE(existsOnDrive(c.left)) << c.path;
        EXPECT_EQ(temporaries(), 0u) << c.path;
    }
    // The records the drive serves as they are still extract.
    ASSERT_EQ(run("extract", {"--domain", "BooksDomain", "--path", "a/b/book2", "--password", "s3cret"}, &out), 0)
        << out << agentLog();
    EXPECT_EQ(onDrive("book2"), "book 2");
}

TEST_F(RKDriveEncryptionManagerEndToEndTest, ANewPasswordRestoresTheBackupAndTheOldNoLonger) {
    storePassword("s3cret");
    std::string out, all;
    ASSERT_EQ(run("backup", {}, &out), 0) << out;
    ASSERT_TRUE(OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Display Name</key>"
                                   "<string>Phone</string></dict></plist>")
                    .writeToFile_atomically(drive + "/" + RKDeviceUDID_Legacy() + "/Info.plist", false));

    EXPECT_NE(run("change-password", {"--old", "wr0ng", "--new", "n3w"}, &out), 0);
    all += out;
    EXPECT_NE(out.find("ErrorCode=207 ErrorDescription=\"Invalid password\""), std::string::npos) << out;
    ASSERT_EQ(run("change-password", {"--old", "s3cret", "--new", "n3w"}, &out), 0) << out << agentLog();
    all += out;

    EXPECT_NE(run("restore", {"--password", "s3cret", "--option", "RestoreDontCopyBackup=true"}, &out), 0);
    all += out;
    EXPECT_NE(out.find("ErrorCode=207"), std::string::npos) << out;
    ASSERT_EQ(run("restore", {"--password", "n3w", "--option", "RestoreDontCopyBackup=true"}, &out), 0)
        << out << agentLog();
    all += out;
    EXPECT_EQ(readFile(RKFileSystemRepresentation("/var/mobile/Library/Rekeep/Restore/var/mobile/Media/Books/a/b/book2")),
              "book 2");
    ASSERT_EQ(run("extract", {"--domain", "BooksDomain", "--path", "a/top", "--password", "n3w"}, &out), 0) << out;
    EXPECT_EQ(onDrive("top"), "top");

    for (const char* secret : {"s3cret", "n3w", "wr0ng"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << "\n" << all;
        EXPECT_EQ(agentLog().find(secret), std::string::npos) << secret;
    }
}

// The password change's cases against the real agent: what the keychain, the pairing service's
// "WillEncrypt" and the backup's key bag hold afterwards.
TEST_F(RKDriveEncryptionManagerEndToEndTest, ThePasswordChangeKeepsKeychainFlagAndKeyBagInStep) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // the device's password when the backup is made
        std::vector<std::string> change;
        int code;                           // 0: the change succeeds
        std::optional<std::string> keychain;
        bool willEncrypt;
        bool keyBagChanges;
    } cases[] = {
        {"wrong old password", "s3cret", {"--old", "wr0ng", "--new", "n3w"}, 207, "s3cret", true, false},
        {"password removed", "s3cret", {"--old", "s3cret"}, 0, std::nullopt, false, false},
        {"first password", std::nullopt, {"--old", "anything", "--new", "n3w"}, 0, "n3w", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive = root.path() + "/drive-" + std::to_string(&c - cases);  // a backup of its own
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
        RKKeychainManager::removeLocalBackupPasswordAndReturnError(nullptr);
        if (c.stored) storePassword(*c.stored);
        std::string out;
        ASSERT_EQ(run("backup", {}, &out), 0) << out;
        auto keyBag = [&] {
            OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(
                drive + "/" + RKDeviceUDID_Legacy() + "/Manifest.plist", 0, nullptr, nullptr);
            return plist["BackupKeyBag"];
        };
        OBValue before = keyBag();
        int status = run("change-password", c.change, &out);
        EXPECT_EQ(status != 0, c.code != 0) << out << agentLog();
        if (c.code) {
            EXPECT_NE(out.find("ErrorCode=" + std::to_string(c.code)), std::string::npos) << out;
        }
        EXPECT_EQ(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(nullptr), c.keychain);
        Ref<RKPairgate> pairgate = RKPairgate::connect();
        EXPECT_EQ(pairgate->objectForDomain_andKey("com.orivane.mobile.backup", "WillEncrypt"), OBValue(c.willEncrypt));
        pairgate->disconnect();
        EXPECT_EQ(keyBag() != before, c.keyBagChanges);
    }
}

// A key bag that does not open with the keychain's password is left as it is, and a key bag that cannot be
// written puts the re-encrypted records back: either way the backup restores with its old password only.
TEST_F(RKDriveEncryptionManagerEndToEndTest, AChangeTheBackupCannotTakeLeavesItOnItsOldPassword) {
    struct Case {
        const char* name;
        const char* keychain;  // the device's password when the change is asked
        bool blockKeyBag;      // the drive cannot take the new "Manifest.plist"
        bool succeeds;
    } cases[] = {
        {"key bag rejects the old password", "0ther", false, true},
        {"key bag upload fails", "s3cret", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive = root.path() + "/drive-" + std::to_string(&c - cases);
        ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
        RKKeychainManager::removeLocalBackupPasswordAndReturnError(nullptr);
        storePassword("s3cret");
        std::string out;
        ASSERT_EQ(run("backup", {}, &out), 0) << out;
        ASSERT_TRUE(RKKeychainManager::updateLocalBackupPassword_error(c.keychain, nullptr));
        std::string backup = drive + "/" + RKDeviceUDID_Legacy();
        // The host writes each upload beside its target first: a folder in its place makes the upload fail.
        if (c.blockKeyBag) {
            ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(backup + "/.Manifest.plist.part/x", true));
        }

        EXPECT_EQ(run("change-password", {"--old", c.keychain, "--new", "n3w"}, &out) == 0, c.succeeds)
            << out << agentLog();
        EXPECT_NE(run("restore", {"--password", "n3w", "--option", "RestoreDontCopyBackup=true"}, &out), 0);
        EXPECT_NE(out.find("ErrorCode=207"), std::string::npos) << out;
        EXPECT_EQ(run("restore", {"--password", "s3cret", "--option", "RestoreDontCopyBackup=true"}, &out), 0)
            << out << agentLog();
        EXPECT_EQ(readFile(RKFileSystemRepresentation("/var/mobile/Library/Rekeep/Restore/var/mobile/Media/Books/a/top")),
                  "top");
    }
}
