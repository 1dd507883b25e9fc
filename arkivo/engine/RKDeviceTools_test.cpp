// The device tools on a legacy backup ("Manifest.rkdb", data files named by their identifiers) on a real
// host's drive; the "Manifest.db" form runs end to end with the agent (arkivo/device).
#include "arkivo/engine/RKDeviceTools.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/files/RKDatabaseBuilder.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKProperties.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace {

struct Record {
    std::string domain, path;
    uint16_t mode;
    std::string contents;
    int64_t size = -1;  // the contents' length unless given
};

class RKDeviceToolsTest : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("/var/mobile/made");
        OBFileManager::defaultManager()->createDirectoryAtPath(host.drivePath("B"), true);
        context = RKDriveSettingsContext::defaultSettingsContext();
        context->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection));
        context->setSourceIdentifier("B");
        putPlist("B/Status.plist", OBDictionary{{"Version", OBValue("3.0")},
                                                {"Backup Success", OBValue(true)},
                                                {"UUID", OBValue("U")},
                                                {"Date", OBValue(OBDate::withTimeIntervalSince1970(1e9))},
                                                {"BackupState", OBValue("new")},
                                                {"SnapshotState", OBValue("finished")},
                                                {"IsFullBackup", OBValue(true)}});
        putPlist("B/Manifest.plist", RKProperties::properties()->dictionary());
    }
    void TearDown() override { EXPECT_EQ(host.finish(), 0); }

    void putPlist(const std::string& relative, OBDictionary plist) {
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(std::move(plist)), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
        ASSERT_TRUE(data && data->writeToFile_atomically(host.drivePath(relative), false));
    }
    Ref<RKDomain> domain(const std::string& name) {
        Ref<RKDomain> known = context->domainsByName()[name].objectAs<RKDomain>();
        return known ? known : RKDomain::domainWithName_rootPath(name, std::nullopt);
    }
    // The legacy database and each regular file's data, flat in the backup's folder.
    void putBackup(const std::vector<Record>& records) {
        auto encoder = RKEncoder::encoderWithOutputStream(RKOutputStream::toFile("/var/mobile/made/legacy", nullptr));
        auto builder = RKDatabaseBuilder::databaseBuilderWithEncoder(encoder);
        for (const Record& r : records) {
            auto file = RKFile::fileWithDomain_relativePath(domain(r.domain).get(), r.path);
            file->setMode(r.mode);
            file->setSize(r.size >= 0 ? r.size : int64_t(r.contents.size()));
            builder->addFile_flags(file.get(), 0);
            if (file->isRegularFile()) {
                ASSERT_TRUE(OBData::fromString(r.contents)
                                .writeToFile_atomically(host.drivePath("B/" + file->fileID()->filename()), false));
            }
        }
        builder->close();
        ASSERT_TRUE(OBData::dataWithContentsOfFile(RKFileSystemRepresentation("/var/mobile/made/legacy"))
                        ->writeToFile_atomically(host.drivePath("B/Manifest.rkdb"), false));
    }
    std::string onDrive(const std::string& path) const {
        std::optional<OBData> d = OBData::dataWithContentsOfFile(host.drivePath(path));
        return d ? d->toString() : "(missing)";
    }
    std::set<std::string> driveNames(const std::string& folder = "") const {
        std::set<std::string> names;
        if (DIR* dir = ::opendir(host.drivePath(folder).c_str())) {
            while (struct dirent* e = ::readdir(dir))
                if (e->d_name[0] != '.') names.insert(e->d_name);
            ::closedir(dir);
        }
        return names;
    }
    Ref<RKDeviceTools> tools() { return RKDeviceTools::toolsWithSettingsContext(context.get()); }

    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    Ref<RKDriveSettingsContext> context;
};

constexpr uint16_t kDir = 0x41ED, kReg = 0x81A4;

const std::vector<Record> kPreferences = {
    {"HomeDomain", "Library", kDir, ""},
    {"HomeDomain", "Library/Preferences", kDir, ""},
    {"HomeDomain", "Library/Preferences/x.plist", kReg, "x"},
    {"HomeDomain", "Library/Preferences/y.plist", kReg, "yy"},
    {"HomeDomain", "Library/Preferences2", kReg, "beside"},
    {"HomeDomain", "Library/other", kReg, "other"},
};

}  // namespace

TEST_F(RKDeviceToolsTest, ExtractInfoListUnbackAndRemoveOnALegacyBackup) {
    putBackup(kPreferences);
    Ref<OBError> error;
    ASSERT_TRUE(tools()->extractWithDomainName_relativePath_error("HomeDomain", "Library/Preferences/x.plist", &error))
        << RKError::descriptionForError(error.get());
    EXPECT_EQ(onDrive("x.plist"), "x");
    ASSERT_TRUE(tools()->extractWithDomainName_relativePath_error("HomeDomain", "Library/Preferences", &error))
        << RKError::descriptionForError(error.get());
    EXPECT_EQ(driveNames("Preferences"), (std::set<std::string>{"x.plist", "y.plist"}));

    std::optional<std::string> info = tools()->infoWithError(&error);
    ASSERT_TRUE(info) << RKError::descriptionForError(error.get());
    EXPECT_NE(info->find("     4         14 HomeDomain\n"), std::string::npos) << *info;
    EXPECT_NE(info->find("     4         14 Total\n"), std::string::npos) << *info;
    std::optional<std::string> list = tools()->listWithError(&error);
    ASSERT_TRUE(list);
    EXPECT_NE(list->find(", HomeDomain, Library/Preferences/y.plist, , {}\n"), std::string::npos) << *list;

    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(tools()->unbackWithError(&error)) << pass << RKError::descriptionForError(error.get());
        EXPECT_EQ(onDrive("_unback_/B/var/mobile/Library/Preferences/y.plist"), "yy");
    }

    ASSERT_TRUE(tools()->removeWithDomainName_relativePath_error("HomeDomain", "Library/Preferences", &error))
        << RKError::descriptionForError(error.get());
    for (const char* gone : {"Library/Preferences/x.plist", "Library/Preferences/y.plist"})
        EXPECT_FALSE(driveNames("B").count(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", gone)->filename()));
    list = tools()->listWithError(&error);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->find("Library/Preferences/"), std::string::npos) << *list;
    EXPECT_NE(list->find("Library/Preferences2"), std::string::npos) << "a sibling sharing the prefix stays";
    EXPECT_NE(list->find("Library/other"), std::string::npos);
}

TEST_F(RKDeviceToolsTest, InfoSumsSaturateAndAnEmptyBackupCountsNothing) {
    putBackup({});
    Ref<OBError> error;
    std::optional<std::string> info = tools()->infoWithError(&error);
    ASSERT_TRUE(info) << RKError::descriptionForError(error.get());
    EXPECT_NE(info->find(" Count   Size (B) Domain name\n     0          0 Total\n"), std::string::npos) << *info;
    putBackup({{"HomeDomain", "a", kReg, "", INT64_MAX}, {"HomeDomain", "b", kReg, "", INT64_MAX}});
    info = tools()->infoWithError(&error);
    ASSERT_TRUE(info);
    EXPECT_NE(info->find("     2 9223372036854775807 Total\n"), std::string::npos) << *info;
}

TEST_F(RKDeviceToolsTest, HostileRecordsWriteNothingOnTheDrive) {
    const Record hostile[] = {
        {"HomeDomain", "../../escape", kReg, "out"},
        {"HomeDomain", "/etc/abs", kReg, "out"},
        {"HomeDomain", "a//b", kReg, "out"},
        {"AppDomain-../x", "f", kReg, "out"},
        {"AppDomain-a/b", "f", kReg, "out"},
    };
    for (const Record& bad : hostile) {
        std::vector<Record> records = kPreferences;
        records.push_back(bad);
        putBackup(records);
        std::set<std::string> before = driveNames();
        Ref<OBError> error;
        EXPECT_FALSE(tools()->unbackWithError(&error)) << bad.path;
        EXPECT_TRUE(RKError::isError_withCodes(error.get(), {RKErrorCodeMalformed, RKErrorCodeCorrupt}))
            << bad.domain << " " << bad.path << ": " << RKError::descriptionForError(error.get());
        EXPECT_FALSE(tools()->extractWithDomainName_relativePath_error("HomeDomain", "Library", &error));
        EXPECT_EQ(driveNames(), before) << bad.domain << " " << bad.path;
    }
}
