/*
 * Runs the clean-up on real folders and database rows and then looks at what is left. The fixture
 * stops the clock, so folder ages and the stored run date can be worked out exactly. Rows are
 * written by SQL through a second connection to the same file, which lets a test set up states
 * directly.
 */
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DownloadsGarbageCollectionTest : public DownloadsTestFixture {
protected:
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        // The clock stands still from here on: folder dates its entries from the same instant that
        // the operation measures ages against.
        OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(1.8e9));
    }
    // Gives the real clock back, so that later tests do not inherit the fixed one.
    void TearDown() override { OBDate::setNowForTesting(std::nullopt); }
    static void run() { DownloadsDatabaseGarbageCollectionOperation::make()->start(); }
    // A folder under the downloads root, last modified `age` seconds before now.
    static std::string folder(const std::string& name, double age = 0) {
        std::string path = DownloadsRootDirectoryPath() + "/" + name;
        fs::create_directories(path);
        // The file has to be written before the folder's times are set, because creating it moves
        // the folder's modification date to the real present.
        std::ofstream(path + "/part") << "data";
        double modified = OBDate::now().timeIntervalSince1970() - age;
        struct timespec times[2] = {{time_t(modified), 0}, {time_t(modified), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return path;
    }
    // A null phase adds no state row.
    int64_t downloadInPhase(const char* phase) {
        int64_t id = add({download(VSDownloadKindEBook)}).front();
        if (phase)
            OBTestSQLiteFile(DownloadDatabaseSchema::databasePath())
                .exec("INSERT INTO download_state (download_id, phase) VALUES (" + std::to_string(id) + ", '" + phase + "')");
        return id;
    }
};

TEST_F(DownloadsGarbageCollectionTest, FoldersOfDownloadsThatAreOverGoneOrLongFailedGo) {
    // The two failed cases lie one day either side of the 21-day limit.
    constexpr double day = 86400;
    struct Case {
        const char* what;
        const char* phase;  // of the download row; none for a row without state
        double age;
        bool kept;
    };
    const Case cases[] = {
        {"finished", "VSDownloadPhaseFinished", 0, false},
        {"failed 20 days ago", "VSDownloadPhaseFailed", 20 * day, true},
        {"failed 22 days ago", "VSDownloadPhaseFailed", 22 * day, false},
        {"waiting", "VSDownloadPhaseWaiting", 0, true},
        {"downloading", "VSDownloadPhaseDownloading", 0, true},
        {"without a state row: waiting", nullptr, 0, true},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) paths.push_back(folder(std::to_string(downloadInPhase(c.phase)), c.age));
    std::string orphan = folder("990");
    // Has no leading number, so it never becomes a candidate.
    std::string notes = folder("notes");
    std::string numbered = folder("7abc");  // names download 7, but it is not the folder "7"
    // Lies beside the downloads root, reachable from inside it through the link 991 made next.
    std::string outside = folder("../outside");
    fs::create_directory_symlink(outside, DownloadsRootDirectoryPath() + "/991");
    run();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(fs::exists(paths[i]), cases[i].kept) << cases[i].what;
    EXPECT_FALSE(fs::exists(orphan)) << "no row";
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_TRUE(fs::exists(numbered));
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(DownloadsRootDirectoryPath() + "/991"))) << "the link goes";
    EXPECT_TRUE(fs::exists(outside + "/part")) << "what it pointed at stays";
    EXPECT_TRUE(fs::exists(DownloadDatabaseSchema::databasePath()));
}

TEST_F(DownloadsGarbageCollectionTest, RunsAtMostOnceADay) {
    EXPECT_TRUE(DownloadsDatabaseGarbageCollectionOperation::garbageCollectionTimerIsExpired()) << "never ran";
    // With the clock stopped, this is the very date that run stores.
    OBDate ran = OBDate::now();
    run();
    // One second either side of the 86400-second interval; the clock is moved while the stored
    // date stays.
    for (auto [later, due] : {std::pair{86399.0, false}, {86401.0, true}}) {
        OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(ran.timeIntervalSinceReferenceDate() + later));
        EXPECT_EQ(DownloadsDatabaseGarbageCollectionOperation::garbageCollectionTimerIsExpired(), due) << later;
    }
}

TEST_F(DownloadsGarbageCollectionTest, OnlyWakeOnFinishManagersOfRemovedApplicationsGo) {
    // Just this application gets a record. Manager 1 is selected and has none, so it goes; manager
    // 2 has none either, but its wake_up_on_finish of 0 keeps it out of the query.
    ASSERT_TRUE(PSApplicationRecord::registerRecord(OBDictionary{{"BundleIdentifier", "com.orivane.installed"}}));
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    ASSERT_TRUE(file.exec("INSERT INTO persistent_manager (pid, client_id, persistence_id, wake_up_on_finish) VALUES "
                          "(1, 'com.orivane.removed', 'a', 1), (2, 'com.orivane.removed.too', 'a', 0), (3, 'com.orivane.installed', 'a', 1)"));
    run();
    EXPECT_EQ(file.rows("SELECT pid FROM persistent_manager ORDER BY pid"), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));
}

}  // namespace
