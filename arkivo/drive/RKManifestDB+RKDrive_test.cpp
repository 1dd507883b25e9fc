/*
 * Runs the functions that load manifests from a drive against a test host, for the database and
 * for the older record file. Each test makes a file under the device root, copies it into folder
 * "B" of the host's drive and loads it back through the drive. The failing loads are told apart by
 * code: 4 for a file that is not there, 11 for one whose content is not accepted.
 */
#include "arkivo/drive/RKManifestDB+RKDrive.h"

#include "arkivo/drive/RKDatabase+RKDrive.h"
#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDatabaseBuilder.h"
#include "arkivo/files/RKDatabaseIndex.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// Members are built in the order written, and later ones use earlier ones: the drive needs the
// host's connection, and the manager needs the home domain. Keep that order when adding to them.
struct DriveManifests : testing::Test {
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    Ref<RKDeviceLinkDrive> drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    Ref<RKDomain> home = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    Ref<RKDomainManager> manager = RKDomainManager::make({home});

    Ref<RKFile> record(const char* path) {
        auto f = RKFile::fileWithDomain_relativePath(home.get(), path);
        // 0x81A4 is octal 0100644, a regular file with permissions rw-r--r--.
        f->setMode(0x81A4);
        f->setSize(3);
        return f;
    }
    // Creates folder "B" alone, so `relative` should name a file directly inside it. A failed
    // ASSERT_TRUE leaves this helper but not the test that called it.
    void putOnDrive(const std::string& hostFile, const std::string& relative) {
        OBFileManager::defaultManager()->createDirectoryAtPath(host.drivePath("B"), true);
        ASSERT_TRUE(OBData::dataWithContentsOfFile(hostFile)->writeToFile_atomically(host.drivePath(relative), false));
    }
    // Counts the entries of the temporary directory; comparing two counts shows whether a call
    // left a file behind.
    size_t temporaries() {
        return OBFileManager::defaultManager()
            ->contentsOfDirectoryAtPath(RKFileSystemRepresentation(RKTemporaryDirectory()))
            .size();
    }
};

}  // namespace

TEST_F(DriveManifests, ManifestDatabaseIsWorkedOnAsALocalCopy) {
    auto a = record("Library/a");
    {
        // The inner block closes and releases the database before its file is copied to the drive.
        auto db = RKManifestDB::make("/var/mobile/made/Manifest.db", manager.get());
        ASSERT_TRUE(db->openWithError(nullptr));
        ASSERT_EQ(db->addFile_flags(a.get(), 8), nullptr);
        ASSERT_TRUE(db->closeWithError(nullptr));
    }
    putOnDrive(RKFileSystemRepresentation("/var/mobile/made/Manifest.db"), "B/Manifest.db");

    auto properties = RKProperties::properties();
    Ref<OBError> error;
    auto copy = manifestDBWithDrive_sourcePath_properties_domainManager_error(drive.get(), "B/Manifest.db",
                                                                             properties.get(), manager.get(), &error);
    ASSERT_TRUE(copy) << error->description();
    EXPECT_EQ(copy->properties(), properties.get());
    // The object must work on the downloaded copy, not on the file it was first made from.
    EXPECT_NE(copy->path(), "/var/mobile/made/Manifest.db");
    ASSERT_TRUE(copy->openWithError(&error));
    // The file was added with flags 8 and reads back as 9, which is 8 | 1: the lowest bit is set
    // in addition to those given.
    EXPECT_EQ(copy->flagsForFileID_error(a->fileID().get(), nullptr), 9u);
    EXPECT_TRUE(copy->fetchFileWithID_error(a->fileID().get(), nullptr));
    // Removes the local copy too, as nothing in the loading function does so after a success.
    EXPECT_TRUE(copy->closeAndRemoveFileWithError(nullptr));

    OBLogCapture log;
    // Taken after the first copy is gone, so the count compared below covers the failed load
    // alone.
    size_t before = temporaries();
    EXPECT_FALSE(manifestDBWithDrive_sourcePath_domainManager_error(drive.get(), "B/None.db", manager.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 4);
    EXPECT_TRUE(log.contains("Failed to download manifest db from backup"));
    EXPECT_EQ(temporaries(), before) << "the temporary copy goes with the failure";
}

TEST_F(DriveManifests, LegacyRecordFileIsReadFromTheDrive) {
    // The folder has to exist before the encoder opens its file there.
    root.makeFolder("/var/mobile");
    auto encoder = RKEncoder::encoderToFile_error("/var/mobile/Manifest.rkdb", nullptr);
    ASSERT_TRUE(encoder);
    auto builder = RKDatabaseBuilder::databaseBuilderWithEncoder(encoder);
    builder->addFile_flags(record("Library/a").get(), 0);
    builder->addFile_flags(record("Library/b").get(), 0);
    // Closed before the copy, so that the file on the drive is the finished one.
    builder->close();
    putOnDrive(RKFileSystemRepresentation("/var/mobile/Manifest.rkdb"), "B/Manifest.rkdb");

    Ref<OBError> error;
    auto db = databaseWithDrive_path_domainManager_error(drive.get(), "B/Manifest.rkdb", manager.get(), &error);
    ASSERT_TRUE(db) << error->description();
    // Both records added above must be in the index.
    EXPECT_EQ(db->indexFromDatabaseIgnoringTruncation(false)->count(), 2u);
    EXPECT_FALSE(databaseWithDrive_path_domainManager_error(drive.get(), "B/none.rkdb", manager.get(), &error));
    EXPECT_EQ(error->code(), 4);

    // Folder "B" exists by now, so the file can be written directly. The download itself succeeds
    // here, and it is the content that fails.
    ASSERT_TRUE(OBData::fromString("notadb").writeToFile_atomically(host.drivePath("B/bad.rkdb"), false));
    EXPECT_FALSE(databaseWithDrive_path_domainManager_error(drive.get(), "B/bad.rkdb", manager.get(), &error));
    EXPECT_EQ(error->code(), 11);
}
