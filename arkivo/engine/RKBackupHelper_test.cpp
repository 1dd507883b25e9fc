/*
 * Checks the error mappings with hand-made errors, then the reads against a test host's drive. The
 * fixture points a settings context at the folder "B", and each test puts plists and databases
 * straight into the host's folder before asking the helper for them over the drive. Manifest
 * databases are built and closed on the device side first, then copied there. The drive tests
 * cover an ambiguous status, the choice between the two manifest forms, the snapshot's own files
 * and an encrypted manifest.
 */
#include "arkivo/engine/RKBackupHelper.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveProperties.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDatabaseBuilder.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKManifest.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

Ref<OBError> rk(int64_t code) { return RKError::errorWithCode(code, "drive said no"); }

}  // namespace

TEST(RKBackupHelperTest, DriveErrorsMapToBackupErrors) {
    // The two numbers after each error are the codes expected from the read and the write mapping.
    // Code 4 gives 205 in both, while 3 has a row only in the write mapping: 103 for a read, 205
    // for a write. ENOENT comes from another domain and takes the fallbacks, 103 and 104.
    struct Case {
        Ref<OBError> error;
        int64_t read, write;
    } cases[] = {
        {rk(2), 103, 104},   {rk(100), 103, 104}, {rk(4), 205, 205},  {rk(11), 205, 104}, {rk(12), 205, 104},
        {rk(203), 203, 104}, {rk(3), 103, 205},   {rk(7), 103, 104},
        {OBError::posix(ENOENT, "/x"), 103, 104},
    };
    for (const auto& c : cases) {
        auto read = RKBackupHelper::driveReadError_description(c.error.get(), "Error reading backup properties");
        EXPECT_TRUE(RKError::isError_withCode(read.get(), c.read)) << c.error->description();
        EXPECT_EQ(read->localizedDescription(), "Error reading backup properties");
        EXPECT_EQ(read->userInfo()[OBUnderlyingErrorKey].objectAs<OBError>(), c.error);
        auto write = RKBackupHelper::driveWriteError_description(c.error.get(), "Error uploading");
        EXPECT_TRUE(RKError::isError_withCode(write.get(), c.write)) << c.error->description();
    }
}

TEST(RKBackupHelperTest, ExceptionsMapToBackupErrors) {
    // Each pair is the exception's code and the code expected for it. 11 and 12 become 205 as in
    // the read mapping, but 100 becomes 102 where the drive mappings give 103 or 104, and 203 is
    // not kept but ends as the general code 1.
    const std::pair<int64_t, int64_t> cases[] = {{1, 1}, {10, 1}, {11, 205}, {12, 205}, {100, 102}, {203, 1}};
    for (auto [from, to] : cases) {
        RKException exception(RKError::errorWithCode(from, "what went wrong"));
        auto error = RKBackupHelper::errorForException(exception);
        EXPECT_TRUE(RKError::isError_withCode(error.get(), to)) << from;
        EXPECT_EQ(error->localizedDescription(), "what went wrong");
    }
}

namespace {

// A backup folder "B" on a real host's drive, read through a settings context.
class RKBackupHelperDriveTest : public testing::Test {
protected:
    // The first folder is on the device side, where databases are made; the second is on the
    // host's drive. The source identifier "B" leads the context's paths into that folder, so the
    // helper asks for the files that the tests put there.
    void SetUp() override {
        root.makeFolder("/var/mobile/made");
        OBFileManager::defaultManager()->createDirectoryAtPath(host.drivePath("B/Snapshot"), true);
        context = RKDriveSettingsContext::defaultSettingsContext();
        context->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection));
        context->setSourceIdentifier("B");
        helper = RKBackupHelper::make(context.get(), manager.get());
    }
    void TearDown() override { EXPECT_EQ(host.finish(), 0); }

    // A failed ASSERT marks the test as failed but returns only from this function; the test that
    // called it goes on.
    void putPlist(const std::string& relative, OBDictionary plist) {
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(std::move(plist)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
        ASSERT_TRUE(data && data->writeToFile_atomically(host.drivePath(relative), false));
    }
    void putProperties(const std::string& relative, bool hasManifestDB) {
        auto properties = RKProperties::properties();
        properties->setHasManifestDB(hasManifestDB);
        putPlist(relative, properties->dictionary());
    }
    // A manifest database with one record, made on the device and put on the drive.
    void putManifestDB(const std::string& relative, const char* path, const char* password = nullptr) {
        // The counter gives each database a path of its own, 0.db and then 1.db, so a test can
        // make more than one.
        std::string made = "/var/mobile/made/" + std::to_string(made_++) + ".db";
        auto db = RKManifestDB::make(made, manager.get());
        ASSERT_TRUE(db->openWithError(nullptr));
        // The password is set before the record goes in, so the record is added to a database
        // already set up for encryption.
        if (password) {
            ASSERT_TRUE(db->setupEncryptionWithPassword_withError(password, nullptr));
        }
        // addFile_flags returns the error itself, so null means success.
        ASSERT_EQ(db->addFile_flags(record(path).get(), 0), nullptr);
        // Closed before its file is read, so that the copy holds the finished database.
        ASSERT_TRUE(db->closeWithError(nullptr));
        ASSERT_TRUE(OBData::dataWithContentsOfFile(RKFileSystemRepresentation(made))
                        ->writeToFile_atomically(host.drivePath(relative), false));
    }
    Ref<RKFile> record(const char* path) {
        auto f = RKFile::fileWithDomain_relativePath(home.get(), path);
        // 0x81A4 is octal 0100644: a regular file with permissions 0644.
        f->setMode(0x81A4);
        return f;
    }
    // A fetch that fails with an error also counts as not held, since the error is dropped.
    bool holds(RKManifestDB* db, const char* path) {
        return bool(db->fetchFileWithID_error(RKFileID::fileIDWithDomain_relativePath(home.get(), path).get(), nullptr));
    }

    // Members are built in this order and destroyed in reverse: the device root is there before
    // the host and outlives the other members, and home must come before manager, whose
    // initializer uses it.
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    Ref<RKDomain> home = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    Ref<RKDomainManager> manager = RKDomainManager::make({home});
    Ref<RKDriveSettingsContext> context;
    Ref<RKBackupHelper> helper;
    int made_ = 0;
};

// "Backup Success" beside a "Version" of 3.0 is what makes the version ambiguous. The other keys
// hold valid values, so the list reads without fault and the helper has to go on to the
// properties.
OBDictionary ambiguousStatus() {
    return OBDictionary{{"Version", OBValue("3.0")},
                        {"Backup Success", OBValue(true)},
                        {"UUID", OBValue("U")},
                        {"Date", OBValue(OBDate::withTimeIntervalSince1970(1e9))},
                        {"BackupState", OBValue("new")},
                        {"SnapshotState", OBValue("finished")},
                        {"IsFullBackup", OBValue(false)}};
}

}  // namespace

TEST_F(RKBackupHelperDriveTest, AnAmbiguousStatusIsSettledByTheProperties) {
    putPlist("B/Status.plist", ambiguousStatus());
    Ref<OBError> error;
    auto status = helper->readStatusWithError(&error);
    ASSERT_TRUE(status) << RKError::descriptionForError(error.get());
    EXPECT_DOUBLE_EQ(status->version(), 3.0);  // no properties at all
    // Only the presence of "Version" counts: 9.1 is not copied into the status, which stays at
    // 3.0. The next list lacks the key, and that turns the status into 1.0.
    putPlist("B/Manifest.plist", OBDictionary{{"Version", OBValue("9.1")}});
    EXPECT_DOUBLE_EQ(helper->readStatusWithError(&error)->version(), 3.0);
    putPlist("B/Manifest.plist", OBDictionary{{"IsEncrypted", OBValue(false)}});
    EXPECT_DOUBLE_EQ(helper->readStatusWithError(&error)->version(), 1.0);
    // A missing status is the drive's own error.
    ::unlink(host.drivePath("B/Status.plist").c_str());
    EXPECT_FALSE(helper->readStatusWithError(&error));
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeNotFound));
}

TEST_F(RKBackupHelperDriveTest, TheManifestFollowsHasManifestDB) {
    // Without "Manifest.db" in the properties the legacy file is read, and its absence fails.
    putProperties("B/Manifest.plist", false);
    Ref<OBError> error;
    EXPECT_FALSE(helper->readBackupManifestWithError(&error));
    // The drive's report of a missing file has passed through the read mapping and is now
    // RKErrorCodeCorrupt. The text names the database, since the properties before it were read.
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeCorrupt));
    EXPECT_EQ(error->localizedDescription(), "Error reading backup database");

    auto encoder = RKEncoder::encoderToFile_error("/var/mobile/made/legacy", nullptr);
    auto builder = RKDatabaseBuilder::databaseBuilderWithEncoder(encoder);
    builder->addFile_flags(record("Library/old").get(), 0);
    // The builder has to be closed first, so that the file copied below is complete.
    builder->close();
    ASSERT_TRUE(OBData::dataWithContentsOfFile(RKFileSystemRepresentation("/var/mobile/made/legacy"))
                    ->writeToFile_atomically(host.drivePath(*context->driveBackupDatabasePath()), false));
    Ref<OBObject> legacy = helper->readBackupManifestWithError(&error);
    ASSERT_TRUE(legacy) << RKError::descriptionForError(error.get());
    EXPECT_TRUE(obCast<RKManifest>(legacy));

    // With it, only "Manifest.db" is read; the legacy file is passed over.
    putProperties("B/Manifest.plist", true);
    // The legacy database is still on the drive, so the cast to RKManifestDB below shows that the
    // properties made the choice and not the files that happen to exist.
    putManifestDB("B/Manifest.db", "Library/new");
    Ref<OBObject> manifest = helper->readBackupManifestWithError(&error);
    auto db = obCast<RKManifestDB>(manifest);
    ASSERT_TRUE(db) << RKError::descriptionForError(error.get());
    EXPECT_TRUE(holds(db.get(), "Library/new"));
    db->closeWithError(nullptr);
    auto direct = helper->readBackupManifestDatabaseWithError(&error);
    ASSERT_TRUE(direct);
    direct->closeWithError(nullptr);
}

TEST_F(RKBackupHelperDriveTest, TheSnapshotHasItsOwnFiles) {
    putProperties("B/Snapshot/Manifest.plist", true);
    putManifestDB("B/Snapshot/Manifest.db", "Library/snap");
    Ref<OBError> error;
    // Only the snapshot's files are on the drive, so this failure shows that a backup read does
    // not fall back to the snapshot.
    EXPECT_FALSE(helper->readBackupPropertiesWithError(&error));
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeCorrupt));
    EXPECT_EQ(error->localizedDescription(), "Error reading backup properties");
    ASSERT_TRUE(helper->readSnapshotPropertiesWithError(&error));
    auto db = helper->readSnapshotManifestDatabaseWithError(&error);
    ASSERT_TRUE(db) << RKError::descriptionForError(error.get());
    EXPECT_TRUE(holds(db.get(), "Library/snap"));
    db->closeWithError(nullptr);
    // This read goes for the legacy file whatever the properties say, and none was put in the
    // snapshot.
    EXPECT_FALSE(helper->readSnapshotDatabaseWithError(&error));
    EXPECT_EQ(error->localizedDescription(), "Error reading snapshot database");
}

TEST_F(RKBackupHelperDriveTest, AnEncryptedManifestOpensOnlyWithItsPassword) {
    putProperties("B/Manifest.plist", true);
    putManifestDB("B/Manifest.db", "Library/secret", "right");
    for (const char* password : {"right", "wrong"}) {
        Ref<OBError> error;
        auto db = helper->readBackupManifestDatabaseWithError(&error);
        // The read succeeds without a password, which is checked only when encryption is set up on
        // the open database. Each pass reads the database anew, so the wrong password is tried on
        // an object that the right one has not unlocked.
        ASSERT_TRUE(db);
        bool right = std::string(password) == "right";
        EXPECT_EQ(db->setupEncryptionWithPassword_withError(password, &error), right);
        if (right) {
            EXPECT_TRUE(holds(db.get(), "Library/secret"));
        } else {
            EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeWrongPassword));
        }
        db->closeWithError(nullptr);
    }
}
