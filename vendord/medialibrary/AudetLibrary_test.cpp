/*
 * Runs the media library importer against a test library: batches of placeholders that wait on a
 * manual clock, finished files that take over a placeholder's track, paths that must not become
 * locations, removals, and message 38. Scheduling and removal are queued, so the tests call
 * waitForQueuedWork before they look at tracks, while addLibraryItem_error hands back the
 * persistent identifier directly. A placeholder and its finished file are tied together by the
 * download identifier. Once that mark is cleared, a track has to be followed by its persistent
 * identifier instead.
 */
#include "vendord/medialibrary/AudetLibrary.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3Functions.h"
#include "platform/frameworks/vm3/VM3TestLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "vendord/frame/Daemon.h"
#include "vendord/medialibrary/AudetLibraryServerTest.h"
#include "vendord/medialibrary/AddItemToAudetLibraryOperation.h"
#include "vendord/medialibrary/AudetLibraryItem.h"
#include "vendord/medialibrary/AudetLibraryTestSupport.h"

#include <filesystem>

namespace {

// Fixture with the two kinds of item an import can meet. A placeholder has a download identifier
// and no path; a finished item has a path and no download identifier, so a test that wants the two
// to meet on one track must set the identifier itself.
struct AudetLibraryTest : VM3TestLibrary {
    AudetLibrary* audet = AudetLibrary::deviceAudetLibrary();

    static Ref<AudetLibraryItem> placeholder(const std::string& title, const std::string& download) {
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(AudetTestSong(title, 7).get());
        item->setItemDownloadIdentifier(download);
        return item;
    }
    Ref<AudetLibraryItem> finished(const std::string& title, const std::string& relativePath) {
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(AudetTestSong(title, 8).get());
        item->setItemMediaPath(mediaFile(relativePath));
        return item;
    }
    // Finds nothing both when no track exists and when a finished import has cleared the
    // identifier. Tests that must tell these cases apart keep the persistent identifier as well.
    Ref<VM3Track> trackOfDownload(const std::string& download) {
        auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyDownloadIdentifier, OBValue(download));
        return VM3Track::anyInLibrary_predicate(library, predicate.get());
    }
    // Counts just the tracks marked as purchased over the air, so tests compare it with a count
    // taken earlier rather than with a fixed total.
    size_t trackCount() {
        auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyIsOTAPurchased, OBValue(true));
        return VM3Track::allInLibrary_predicate(library, predicate.get()).size();
    }
};

TEST_F(AudetLibraryTest, ABatchGathersWhatComesWithinFiveSecondsAndHoldsTheDaemonUntilItIsImported) {
    // Time starts at 100 and moves through advance(), so the batch window cannot run out while the
    // test is still scheduling.
    OBManualClockScope clock(100);
    ASSERT_TRUE(audet);
    audet->scheduleLibraryItems({placeholder("first", "1")});
    audet->waitForQueuedWork();
    EXPECT_TRUE(audet->hasOpenBatch());
    EXPECT_EQ(Daemon::daemon()->keepAliveAssertionCountForTesting(AudetLibraryKeepAliveAssertion), 1);
    // The batch opened at 100, so at 104 it still takes the next two items. They do not restart
    // the window: one more second, at 105, closes it for all three.
    OBClock::shared().advance(4);
    audet->scheduleLibraryItems({placeholder("second", "2"), placeholder("third", "3")});
    audet->waitForQueuedWork();
    EXPECT_FALSE(trackOfDownload("1"));
    // Taken while the batch is still open, so the difference measured after the commit covers the
    // batch's own writes and nothing earlier.
    const int64_t revision = library->store()->revision();

    OBClock::shared().advance(1);
    // Advancing the clock makes the timer due, but the commit arrives through queued work, so the
    // test pumps until the batch has closed.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !audet->hasOpenBatch(); }));
    audet->waitForQueuedWork();
    for (const char* download : {"1", "2", "3"}) EXPECT_TRUE(trackOfDownload(download)) << download;
    EXPECT_EQ(library->store()->revision(), revision + 2);  // one import, one write of the marks
    // The assertion is polled because it may be released a little after the tracks become visible.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return Daemon::daemon()->keepAliveAssertionCountForTesting(AudetLibraryKeepAliveAssertion) == 0; }));

    // After the commit a new item opens a new batch with a timer of its own.
    audet->scheduleLibraryItem(placeholder("later", "4").get());
    audet->waitForQueuedWork();
    EXPECT_TRUE(audet->hasOpenBatch());
    // Commits by hand: the clock has not moved since the batch opened, so its timer cannot be what
    // closes it.
    audet->commitScheduledLibraryItems();
    audet->waitForQueuedWork();
    EXPECT_FALSE(audet->hasOpenBatch());
    EXPECT_TRUE(trackOfDownload("4"));
    // An empty list must not open a batch, which would hold the daemon awake for nothing.
    audet->scheduleLibraryItems({});
    audet->waitForQueuedWork();
    EXPECT_FALSE(audet->hasOpenBatch());
}

TEST_F(AudetLibraryTest, AFinishedFileFillsItsPlaceholderAndClearsTheDownloadMarks) {
    const int64_t pid = audet->addLibraryItem_error(placeholder("Song", "55").get(), nullptr);
    ASSERT_NE(pid, 0);
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pid, library);
    // Set by hand so that the check below sees the import clear the mark, not a value that was
    // false from the start.
    track->setValue_forProperty(OBValue(true), VM3TrackPropertyNeedsRestore);

    Ref<AudetLibraryItem> file = finished("Song", "Purchases/song.m4a");
    file->setItemDownloadIdentifier("55");
    // A stale error in the caller's variable: a successful import has to reset it to null, or the
    // caller would take success for failure.
    Ref<OBError> error = OBError::make("x", 1, "left over");
    // The same persistent identifier shows that the file updated the placeholder's track. A second
    // track would have come back under another identifier.
    EXPECT_EQ(audet->addLibraryItem_error(file.get(), &error), pid);
    EXPECT_FALSE(error);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyLocationFileName).string(), "song.m4a");
    EXPECT_TRUE(track->valueForProperty(VM3TrackPropertyDownloadIdentifier).isNull());
    EXPECT_FALSE(track->valueForProperty(VM3TrackPropertyNeedsRestore).boolValue());
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyStoreFamilyAccountID).longLongValue(), 0);
}

TEST_F(AudetLibraryTest, ASongInALaterFolderKeepsItsFileAndIsNotImportedAgain) {
    // Folders seen later have higher base locations.
    const int64_t first = VM3BaseLocationIDFromMediaRelativePathInLibrary("First", library.get());
    // The rest of the test rests on First having the lower base location, so it stops here if that
    // order does not hold.
    ASSERT_LT(first, VM3BaseLocationIDFromMediaRelativePathInLibrary("Second", library.get()));
    Ref<AudetLibraryItem> song = finished("Song", "Second/song.m4a");
    const int64_t pid = audet->addLibraryItem_error(song.get(), nullptr);
    ASSERT_NE(pid, 0);
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pid, library);
    // A title that differs from the item's metadata: importing the song again would put "Song"
    // back and give itself away.
    track->setValue_forProperty(OBValue("Renamed here"), VM3TrackPropertyTitle);

    // The song carries its persistent identifier: no import, only the post-processing.
    const std::string copy = mediaFile("First/song.m4a");
    song->setLibraryPersistentIdentifier(pid);
    song->setItemMediaPath(copy);
    EXPECT_EQ(audet->addLibraryItem_error(song.get(), nullptr), pid);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyTitle).string(), "Renamed here");
    EXPECT_NE(track->valueForProperty(VM3TrackPropertyBaseLocationID).longLongValue(), first);
    // The track stays with its file in Second, and the copy in First that lost is deleted rather
    // than left behind without a track.
    EXPECT_FALSE(std::filesystem::exists(copy));

    // With a family account the new file takes the place all the same.
    track->setValue_forProperty(OBValue(int64_t(12)), VM3TrackPropertyStoreFamilyAccountID);
    const std::string family = mediaFile("First/family.m4a");
    song->setItemMediaPath(family);
    // The folders are the same as before, Second on the track and First on the new file. The
    // family account 12 alone turns the outcome round.
    EXPECT_EQ(audet->addLibraryItem_error(song.get(), nullptr), pid);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyBaseLocationID).longLongValue(), first);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyLocationFileName).string(), "family.m4a");
}

TEST_F(AudetLibraryTest, AFileOutsideTheMediaFoldersNeverBecomesALocation) {
    const std::string outside = root.path() + "/var/mobile/Library/secret.m4a";
    std::filesystem::create_directories(std::filesystem::path(outside).parent_path());
    std::ofstream(outside) << "audio";
    const std::string link = root.path() + "/var/mobile/Media/Purchases/link.m4a";
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    // The link's own path lies inside the media folders and its target does not, so comparing path
    // prefixes without resolving links would accept it.
    std::filesystem::create_symlink(outside, link);
    for (const std::string& path : {outside, link}) {
        SCOPED_TRACE(path);
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(AudetTestSong("Song", 11).get());
        item->setItemMediaPath(path);
        const int64_t pid = audet->addLibraryItem_error(item.get(), nullptr);
        // The import itself succeeds and yields a track; what is withheld is the location, which
        // stays empty.
        ASSERT_NE(pid, 0);
        EXPECT_TRUE(VM3Track::newWithPersistentID_inLibrary(pid, library)->valueForProperty(VM3TrackPropertyLocationFileName).string().empty());
        // Refusing the path must leave the outside file alone, unlike the losing copy inside the
        // media folders, which is deleted.
        EXPECT_TRUE(std::filesystem::exists(outside));
    }
}

TEST_F(AudetLibraryTest, RemovalDeletesAPlaceholderAndKeepsATrackTheStoreKnows) {
    for (const char* download : {"61", "62", "63"}) ASSERT_NE(audet->addLibraryItem_error(placeholder("Song", download).get(), nullptr), 0);
    Ref<VM3Track> known = trackOfDownload("62");
    // The purchase history identifier is what sets 62 apart from 61 and 63: a track that has one
    // outlives the removal of its download.
    known->setValue_forProperty(OBValue(int64_t(9001)), VM3TrackPropertyPurchaseHistoryID);
    known->setValue_forProperty(OBValue(true), VM3TrackPropertyNeedsRestore);
    const int64_t knownPid = known->persistentID();

    // 99 belongs to no track and must not disturb the removal of the others. The two calls also
    // cover the list and the single form, with canceled both true and false.
    audet->removeDownloadsWithIdentifiers_canceled({61, 62, 99}, true);
    audet->removeDownloadWithIdentifier_canceled(63, false);
    audet->waitForQueuedWork();
    EXPECT_FALSE(trackOfDownload("61"));
    EXPECT_FALSE(trackOfDownload("63"));
    // Looked up by persistent identifier, since the removal has cleared the download identifier
    // that would otherwise find it.
    Ref<VM3Track> kept = VM3Track::newWithPersistentID_inLibrary(knownPid, library);
    ASSERT_TRUE(kept->existsInLibrary());
    EXPECT_TRUE(kept->valueForProperty(VM3TrackPropertyDownloadIdentifier).isNull());
    EXPECT_FALSE(kept->valueForProperty(VM3TrackPropertyNeedsRestore).boolValue());
    EXPECT_EQ(kept->valueForProperty(VM3EntityPropertyKeepLocal).longLongValue(), -1);
}

TEST_F(AudetLibraryTest, TheAddOperationAnswersTheTrackOrFailsWithoutAnError) {
    Ref<AddItemToAudetLibraryOperation> operation = AddItemToAudetLibraryOperation::initWithAudetLibraryItem(placeholder("Song", "70").get());
    operation->start();
    // The result is read straight after start(), without pumping, so the operation has to do its
    // work before start() returns.
    EXPECT_TRUE(operation->success());
    EXPECT_FALSE(operation->error());
    const int64_t pid = operation->insertedItemPersistentIdentifier().longLongValue();
    // The new identifier is also written back to the item, so a later add of the same item goes to
    // the existing track.
    EXPECT_EQ(operation->AudetLibraryItem()->libraryPersistentIdentifier(), pid);
    EXPECT_TRUE(VM3Track::newWithPersistentID_inLibrary(pid, library)->existsInLibrary());

    // More tracks than one import takes: the import fails and nothing is written.
    std::vector<Ref<AudetLibraryItem>> tooMany(VM3ImportService::MaximumTrackCount + 1, placeholder("Song", ""));
    // One item repeated one time more than the limit allows. Comparing counts shows that the
    // import was refused whole and not cut off at the limit.
    const size_t before = trackCount();
    EXPECT_FALSE(audet->addLibraryItems_error(tooMany, nullptr));
    EXPECT_EQ(trackCount(), before);
}

// A download that finishes while its placeholder still waits in the open batch: its file is the one track.
TEST_F(AudetLibraryTest, AFileAddedWhileItsPlaceholderWaitsInTheBatchLeavesOneTrack) {
    OBManualClockScope clock(100);
    const size_t before = trackCount();
    audet->scheduleLibraryItems({placeholder("Song", "80")});
    audet->waitForQueuedWork();
    ASSERT_TRUE(audet->hasOpenBatch());
    Ref<AudetLibraryItem> done = finished("Song", "Purchases/80.m4a");
    done->setItemDownloadIdentifier("80");
    Ref<AddItemToAudetLibraryOperation> operation = AddItemToAudetLibraryOperation::initWithAudetLibraryItem(done.get());
    // The clock still stands at 100, so the file is imported while the placeholder for 80 waits in
    // the open batch.
    operation->start();
    ASSERT_TRUE(operation->success());
    // The batch commits at 105, after the file. Importing its placeholder now would add a second
    // track, still marked as downloading, for a song that is already there.
    OBClock::shared().advance(5);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !audet->hasOpenBatch(); }));
    audet->waitForQueuedWork();
    EXPECT_EQ(trackCount(), before + 1) << "no placeholder came after the file";
    EXPECT_FALSE(trackOfDownload("80")) << "the track is no longer downloading";
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(operation->insertedItemPersistentIdentifier().longLongValue(), library);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyLocationFileName).stringValue(), "80.m4a");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return Daemon::daemon()->keepAliveAssertionCountForTesting(AudetLibraryKeepAliveAssertion) == 0; }));
}

// Message 38 over the daemon's real messaging.
using AudetLibraryMessageTest = AudetLibraryServerTest;

TEST_F(AudetLibraryMessageTest, DeletesTheTracksBoughtOverTheAirForAPrivateClientOnly) {
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    ASSERT_TRUE(library);
    Ref<AudetLibraryItem> bought = AudetLibraryItem::make();
    bought->setItemMetadata(AudetTestSong("Bought", 1).get());
    // Two tracks from different sources: this one comes through the purchase path, the other
    // through a catalogue import. Message 38 has to tell them apart.
    const int64_t boughtPid = AudetLibrary::deviceAudetLibrary()->addLibraryItem_error(bought.get(), nullptr);
    OBDictionary catalogue;
    catalogue.set(VM3ImportTrackKey(VM3ImportPropertyCode(0x02, 1)), "From the catalogue");
    auto description = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(
        VM3MediaLibrary::sharedLibraryDatabasePath(), VM3TestLibrary::archive({OBValue(catalogue)}), OBData());
    int64_t cataloguePid = 0;
    VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
        description.get(), VM3ImportSourceCatalogue, nullptr,
        [&](bool, Ref<OBError>, const OBData& reply) { cataloguePid = VM3ImportService::persistentIDsOfReply(reply).value_or(std::vector<int64_t>{0})[0]; });

    auto unentitled = connectWith(std::nullopt);
    unentitled->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(38)).get());
    settle(unentitled.get());
    // A deletion started by mistake would run on the library's queue, so that queue is drained
    // before the track is declared untouched.
    AudetLibrary::deviceAudetLibrary()->waitForQueuedWork();
    EXPECT_TRUE(VM3Track::newWithPersistentID_inLibrary(boughtPid, library)->existsInLibrary());

    auto privileged = connectWith(entitled());
    privileged->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(38)).get());
    settle(privileged.get());
    AudetLibrary::deviceAudetLibrary()->waitForQueuedWork();
    EXPECT_FALSE(VM3Track::newWithPersistentID_inLibrary(boughtPid, library)->existsInLibrary());
    // The catalogue track has to survive the privileged request, which shows that the message does
    // not simply empty the library.
    EXPECT_TRUE(VM3Track::newWithPersistentID_inLibrary(cataloguePid, library)->existsInLibrary());
}

}  // namespace
