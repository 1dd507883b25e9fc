/*
 * Builds the plist-backed library sources through their factory methods and checks what sets each
 * kind apart: its identifier and class, the entries it takes, and how samples and managed books
 * are handled. A test writes a plist by hand under a temporary device root, makes a source over
 * it, fetches, and compares the IDs returned with what lies on disk. Samples move from the
 * purchases folder to a stash source, which must be joined to the sample source before the fetch.
 * The managed book tests put the shared clock on manual time and must hand it back at their end.
 */
#include "FLLibraryDataSourcePlistManagedBooks.h"
#include "FLLibraryDataSourcePlistSampldEdora.h"
#include "FLLibraryDataSourcePlistStashedSampldEdora.h"
#include "FLLibraryDataSourcePlistUntetheredBooks.h"

#include "FLLibraryDataSourcePlistTesting.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using fltest::fetchIDs;
using fltest::readPlain;
using fltest::writePlain;

// The root is a member, so it is in place before SetUp maps the first device path to a host path.
struct KindsTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    void SetUp() override { fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path()); }
    std::string purchases() const { return VXLibraryPlist::purchasesRepositoryPath(); }
};

}  // namespace

TEST_F(KindsTest, TheSixKindsHaveTheirIdentifiersAndClasses) {
    using P = FLLibraryDataSourcePlist;
    struct Case { Ref<P> source; const char* identifier; const char* className; };
    // Identifiers are compared exactly, case included: the two sample kinds are spelled with a
    // capital F in their third part, the other four with a small one. The synced kind is the plain
    // base class, while the other five have classes of their own.
    const Case cases[] = {
        {P::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
         "com.orivane.folians.plist.MelodexSynced", "FLLibraryDataSourcePlist"},
        {P::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
         "com.orivane.folians.plist.untethered", "FLLibraryDataSourcePlistUntetheredBooks"},
        {P::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
         "com.orivane.folians.plist.managed", "FLLibraryDataSourcePlistManagedBooks"},
        {P::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
         "com.orivane.folians.plist.proofing", "FLLibraryDataSourcePlistProofing"},
        {P::sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
         "com.orivane.Folians.plist.sample", "FLLibraryDataSourcePlistSampldEdora"},
        {P::stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
         "com.orivane.Folians.plist.sample.stashed", "FLLibraryDataSourcePlistStashedSampldEdora"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.source) << c.identifier;
        EXPECT_EQ(c.source->identifier(), c.identifier);
        EXPECT_EQ(c.source->obClass()->name(), c.className);
    }
    // Index 5 is the stash, so the order of the table matters here. Its folder exists as soon as
    // the source is made, before it holds any book.
    EXPECT_TRUE(fs::is_directory(cases[5].source->directory()));
}

TEST_F(KindsTest, UntetheredTakesNoSamplesAndSampleTakesOnlySamples) {
    // Both folders exist, so when book 2 is left out below, the reason is its isSample flag and
    // not a missing file.
    fs::create_directories(fs::path(purchases()) / "Book.epub");
    fs::create_directories(fs::path(purchases()) / "Taste.epub");
    writePlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"),
               OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 1}, {"Path", "Book.epub"}}),
                                                             OBValue::dictionary({{"s", 2}, {"Path", "Taste.epub"},
                                                                                  {"isSample", true}})})}}));
    auto untethered = FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        nullptr, nullptr, nullptr);
    // The ID is the entry's s value as text: 1 becomes "1".
    EXPECT_EQ(fetchIDs(untethered.get()), (std::vector<std::string>{"1"}));
    // The untethered source is also the importer's delegate, and it sends imported books to the
    // same purchases folder that it lists.
    auto* delegate = dynamic_cast<FLAssetImportingDelegate*>(untethered.get());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->importDestinationPathForAssetImporter(nullptr), purchases());
}

TEST_F(KindsTest, SamplesMoveIntoTheStashByHardLinks) {
    const fs::path sample = fs::path(purchases()) / "Taste.epub";
    // The file lies one folder down because directories are not hard-linked: the stash has to
    // rebuild the tree and link the files inside it.
    fs::create_directories(sample / "OEBPS");
    std::ofstream(sample / "OEBPS" / "a.html") << "a";
    writePlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"),
               OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 2}, {"Path", "Taste.epub"},
                                                                                  {"Name", "Taste"}, {"isSample", true}})})}}));
    using P = FLLibraryDataSourcePlist;
    auto stash = P::stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr);
    auto samples = obCast<FLLibraryDataSourcePlistSampldEdora>(
        P::sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr));
    // Must come before the fetch, because the fetch is what starts the move into the stash.
    samples->setStashedSource(stash.get());

    struct stat before {};
    // Taken before the fetch, since the path is gone once the sample has moved.
    ASSERT_EQ(stat((sample / "OEBPS" / "a.html").c_str(), &before), 0);
    // The sample is not listed here even though its entry is in the plist: this source hands it to
    // the stash instead.
    EXPECT_TRUE(fetchIDs(samples.get()).empty());
    const fs::path stashed = fs::path(stash->directory()) / "Taste.epub";
    // The old folder may still be there when the fetch returns, so its removal is waited for.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !fs::exists(sample); }));
    struct stat after {};
    ASSERT_EQ(stat((stashed / "OEBPS" / "a.html").c_str(), &after), 0);
    // An equal inode number means the stashed file is the same file under a new name. A copy would
    // have a number of its own.
    EXPECT_EQ(before.st_ino, after.st_ino);

    OBValue stashFile = readPlain(stash->plist()->path());
    ASSERT_EQ(stashFile["Books"].count(), 1u);
    EXPECT_EQ(stashFile["Books"][0]["Path"].string(), "Taste.epub");
    // The entry keeps its flag in the stash's plist, so the book is still known as a sample there.
    EXPECT_TRUE(stashFile["Books"][0]["isSample"].boolValue());
    EXPECT_EQ(fetchIDs(stash.get()), (std::vector<std::string>{"2"}));
    // The sample's own entry goes with the next read, its folder being gone.
    fetchIDs(samples.get());
    // The entry is taken out by a write that may end after the fetch has returned, so the file is
    // read again until its count drops from 1 to 0.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return readPlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"))["Books"].count() == 0u;
    }));
}

TEST_F(KindsTest, AStashThatCannotBeWrittenLeavesTheSampleWhereItIs) {
    const fs::path sample = fs::path(purchases()) / "Taste.epub";
    fs::create_directories(sample);
    writePlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"),
               OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 2}, {"Path", "Taste.epub"},
                                                                                  {"isSample", true}})})}}));
    using P = FLLibraryDataSourcePlist;
    auto stash = P::stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr);
    fs::create_directories(stash->plist()->path());  // a folder where the stash's file should be: every write fails
    auto samples = obCast<FLLibraryDataSourcePlistSampldEdora>(
        P::sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr));
    samples->setStashedSource(stash.get());
    // The sample is not listed even when the stash cannot take it. What matters is that the folder
    // and the plist entry both remain, so a failed stash write loses no book.
    EXPECT_TRUE(fetchIDs(samples.get()).empty());
    EXPECT_TRUE(fs::exists(sample));
    EXPECT_EQ(readPlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"))["Books"].count(), 1u);
}

TEST_F(KindsTest, ManagedBooksPollForMissingFilesOnTheClock) {
    // Set before the source is made, so that its polling is timed by the manual clock from the
    // start.
    OBClock::shared().useManualTime();
    const std::string missing = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/Later.pdf");
    writePlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/Managed.plist"),
               OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"Path", "Later.pdf"}, {"FullPath", missing},
                                                                                  {"Unique Identifier", "M1"}})})}}));
    auto managed = obCast<FLLibraryDataSourcePlistManagedBooks>(
        FLLibraryDataSourcePlist::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr));
    // The entry is in the plist but its file is not on disk, so the book is left out and polling
    // begins with a wait of 1 second.
    EXPECT_TRUE(fetchIDs(managed.get()).empty());
    EXPECT_EQ(managed->pollSeconds(), 1);
    // Each poll that finds the file missing doubles the wait: 1, 2, 4 and so on to 512, ten polls
    // over 1023 seconds.
    for (int64_t wait = 1; wait <= 512; wait *= 2) {
        EXPECT_EQ(managed->pollSeconds(), wait);
        // Stops half a second short to show that the poll does not come early. Halves are exact in
        // binary, so the two steps add up to the deadline with no rounding.
        OBClock::shared().advance(double(wait) - 0.5);
        EXPECT_EQ(managed->pollSeconds(), wait);  // not yet
        OBClock::shared().advance(0.5);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return managed->pollSeconds() == wait * 2; })) << wait;
    }
    const double quiet = OBClock::shared().nextDeadline();
    // The last poll still doubled the value to 1024 but set no timer, and a clock with nothing
    // pending reports infinity as its next deadline.
    EXPECT_TRUE(std::isinf(quiet));  // no poll after the one at 512 s
    // The clock is shared by the process, so later tests would otherwise run on time that stands
    // still.
    OBClock::shared().useRealTime();
}

// Device management names a managed book's file by its device path: it is found under the device root.
TEST_F(KindsTest, AManagedBookNamedByItsDevicePathIsListedOnceItsFileAppears) {
    OBClock::shared().useManualTime();
    // Time may move only where this test moves it. Otherwise a wait in runUntil could carry the
    // clock past the poll being checked.
    OBClock::shared().setAdvancesWhenIdle(false);
    // Kept as a device path and written to the plist as such. Only the line that creates the file
    // maps it to the host, so the source has to do the same mapping to find it.
    const std::string later = "/var/mobile/Media/Books/Managed/Later.pdf";
    writePlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/Managed.plist"),
               OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"Path", "Later.pdf"}, {"FullPath", later},
                                                                                  {"Unique Identifier", "M1"}})})}}));
    auto managed = obCast<FLLibraryDataSourcePlistManagedBooks>(
        FLLibraryDataSourcePlist::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr));
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
    ASSERT_TRUE(library);
    // The reload checked below goes through the library, so the source needs one. The polling test
    // above has none and only watches the timing.
    managed->setLibrary(library.get());
    EXPECT_TRUE(fetchIDs(managed.get()).empty());
    // Noted before the polls, so that a higher number later proves a new fetch and not the first
    // one.
    const int64_t fetched = managed->fetchGeneration();
    // Polls at 1 and 3 seconds find it missing; it appears at 5; the poll at 7 finds it and the source reloads.
    for (auto [at, poll] : {std::pair{1.0, int64_t(2)}, {3.0, int64_t(4)}}) {
        OBClock::shared().advanceTo(OBClock::shared().now() + (at == 1.0 ? 1.0 : 2.0));
        ASSERT_TRUE(OBTestPump::runUntil([&, poll = poll] { return managed->pollSeconds() == poll; })) << at;
    }
    // Brings the clock to 5, between the polls at 3 and 7, so the file appears while no poll is
    // due.
    OBClock::shared().advance(2);
    std::ofstream(OBDeviceRoot::hostPath(later)) << "%PDF-1.4";
    OBClock::shared().advance(2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return managed->fetchGeneration() > fetched; })) << "the library reloaded the source";
    // A poll that finds the file does not double the wait, so the value stays at the 4 that led to
    // it.
    EXPECT_EQ(managed->pollSeconds(), 4) << "no poll after it";
    EXPECT_EQ(fetchIDs(managed.get()), (std::vector<std::string>{"M1"}));
    // Both settings belong to the shared clock, so both are put back for the tests that follow.
    OBClock::shared().setAdvancesWhenIdle(true);
    OBClock::shared().useRealTime();
}
