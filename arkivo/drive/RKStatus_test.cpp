/*
 * Checks how RKStatus reads, names and stores a backup's status. A table of property lists is
 * decoded straight from memory, each row giving either the expected version and state or the
 * expected error code. State names are then tried in both directions, along with numbers out of
 * range. Last, a status goes through a drive to a host's disk, where its bytes are examined before
 * it is read back.
 */
#include "arkivo/drive/RKStatus.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Gives a list that reads without fault as version 2.4 or 3.0, so that a case can spoil one key
// and pin the failure on it. A null version leaves the "Version" key out altogether.
OBDictionary complete(const char* version) {
    OBDictionary d;
    if (version) d.set("Version", OBValue(version));
    d.set("UUID", OBValue("A-B"));
    d.set("Date", OBValue(OBDate::withTimeIntervalSince1970(1.5e9)));
    d.set("BackupState", OBValue("new"));
    d.set("SnapshotState", OBValue("finished"));
    d.set("IsFullBackup", OBValue(true));
    return d;
}

// Takes the dictionary by value, so the change stays in the returned copy. Setting a key that is
// already there replaces it: "BackupState" is "new" in complete("3.0") until the "state name" case
// makes it "gone".
OBDictionary with(OBDictionary d, const char* key, OBValue value) {
    d.set(key, std::move(value));
    return d;
}

}  // namespace

// The version picks the path: a missing version or "0" reads as an old backup, "2.4" and "3.0" are
// read in full, "2.3" and "4.0" are refused as unsupported. A version must be text, so the number
// 3.0 counts as malformed.
TEST(RKStatusTest, ReadsEachVersionOrFailsWithItsCode) {
    struct Case {
        const char* what;
        OBValue plist;
        int64_t code;  // 0: reads
        double version;
        int32_t backupState;
        bool ambiguous;
    } cases[] = {
        {"no version", OBValue(OBDictionary{{"UUID", OBValue(int64_t(1))}}), 0, 0, RKStatus::BackupStateOld, false},
        {"2.4", OBValue(complete("2.4")), 0, 2.4, RKStatus::BackupStateNew, false},
        {"3.0", OBValue(complete("3.0")), 0, 3.0, RKStatus::BackupStateNew, false},
        {"0", OBValue(complete("0")), 0, 0, RKStatus::BackupStateOld, false},
        {"2.3", OBValue(complete("2.3")), RKErrorCodeUnsupportedVersion, 0, 0, false},
        {"4.0", OBValue(complete("4.0")), RKErrorCodeUnsupportedVersion, 0, 0, false},
        {"number", OBValue(with(complete(nullptr), "Version", OBValue(3.0))), RKErrorCodeMalformed, 0, 0, false},
        {"ambiguous", OBValue(with(complete("3.0"), "Backup Success", OBValue(true))), 0, 3.0, RKStatus::BackupStateNew, true},
        {"success, no version", OBValue(OBDictionary{{"Backup Success", OBValue(true)}}), 0, 0, RKStatus::BackupStateOld, false},
        {"not a dictionary", OBValue(OBArray{}), RKErrorCodeMalformed, 0, 0, false},
        {"state name", OBValue(with(complete("3.0"), "BackupState", OBValue("gone"))), RKErrorCodeMalformed, 0, 0, false},
        {"snapshot name", OBValue(with(complete("3.0"), "SnapshotState", OBValue("x"))), RKErrorCodeMalformed, 0, 0, false},
        {"uuid", OBValue(with(complete("3.0"), "UUID", OBValue(int64_t(3)))), RKErrorCodeMalformed, 0, 0, false},
        {"date", OBValue(with(complete("3.0"), "Date", OBValue("today"))), RKErrorCodeMalformed, 0, 0, false},
        {"full", OBValue(with(complete("3.0"), "IsFullBackup", OBValue("yes"))), RKErrorCodeMalformed, 0, 0, false},
    };
    for (const auto& c : cases) {
        try {
            auto status = RKStatus::statusWithPropertyList(c.plist);
            // Reached only when nothing was raised, so a row that expects a failure code fails
            // here.
            EXPECT_EQ(c.code, 0) << c.what;
            EXPECT_DOUBLE_EQ(status->version(), c.version) << c.what;
            EXPECT_EQ(status->backupState(), c.backupState) << c.what;
            EXPECT_EQ(status->isVersionAmbiguous(), c.ambiguous) << c.what;
            // Below version 2 the identifier and date stay unset even when the list has them: the
            // "0" row carries "A-B" and a date, and the "no version" row has a number as its
            // "UUID" without being refused.
            if (c.version < 2) {
                EXPECT_FALSE(status->uuid() || status->date()) << c.what;
            }
        } catch (const RKException& e) {
            EXPECT_TRUE(RKError::isError_withCode(e.error().get(), c.code)) << c.what << ": " << e.error()->description();
        }
    }
    auto full = RKStatus::statusWithPropertyList(OBValue(complete("3.0")));
    EXPECT_TRUE(full->isFinished() && full->isBackupNew() && full->isFullBackup());
    EXPECT_EQ(*full->uuid(), "A-B");
}

TEST(RKStatusTest, StateNamesBothWays) {
    EXPECT_EQ(RKStatus::backupStateWithString("old"), 1);
    EXPECT_EQ(RKStatus::snapshotStateWithString("removing"), 2);
    EXPECT_EQ(RKStatus::stringWithSnapshotState(1), "moving");
    // Has to exist before the two bad calls, whose reports are counted below. 3 is one past
    // BackupStateNew and -1 lies below SnapshotStateUploading.
    OBAssertionCapture capture;
    EXPECT_EQ(RKStatus::stringWithBackupState(3), std::nullopt);
    EXPECT_EQ(RKStatus::stringWithSnapshotState(-1), std::nullopt);
    EXPECT_EQ(capture.reports().size(), 2u);
}

TEST(RKStatusTest, WrittenThroughTheHostAsABinaryListAndReadBack) {
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    auto status = RKStatus::status();
    status->setUuid("U-1");
    status->setDate(OBDate::withTimeIntervalSince1970(1.6e9));
    Ref<OBError> error;
    ASSERT_TRUE(status->writeToDrive_path_error(drive.get(), "Status.plist", &error))
        << RKError::descriptionForError(error.get());
    // Opened by its path on the host, past the drive, so the format is judged by the stored bytes
    // and not by RKStatus's own reader.
    std::ifstream in(host.drivePath("Status.plist"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(0, 8), "bplist00");
    OBValue onDisk = OBPropertyListSerialization::propertyListWithData_options_format_error(
        OBData::fromString(bytes), 0, nullptr, nullptr);
    EXPECT_EQ(onDisk["Version"].string(), "3.0");
    EXPECT_EQ(onDisk["BackupState"].string(), "empty");
    EXPECT_EQ(onDisk["SnapshotState"].string(), "uploading");
    EXPECT_EQ(onDisk["IsFullBackup"], OBValue(false));

    auto back = RKStatus::statusWithDrive_path_error(drive.get(), "Status.plist", &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->uuid(), "U-1");
    EXPECT_TRUE(back->isBackupEmpty() && back->isUploading());

    // Content faults and drive faults come back as errors.
    std::ofstream(host.drivePath("Bad.plist")) << "<plist><array/></plist>";
    // The stream above is a temporary, so the file is flushed and closed before this read. Its top
    // level is an array, which is the content fault here.
    EXPECT_FALSE(RKStatus::statusWithDrive_path_error(drive.get(), "Bad.plist", &error));
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeMalformed));
    EXPECT_FALSE(RKStatus::statusWithDrive_path_error(drive.get(), "Missing.plist", &error));
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeNotFound));
    EXPECT_EQ(host.finish(), 0);
}
