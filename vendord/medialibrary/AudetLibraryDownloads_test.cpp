// A media download of the downloads database shows in the media library while it runs and leaves it when
// cancelled: the database hands its changes to the library through the downloads' service seams.
#include "vendord/medialibrary/AudetLibrary.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3TestLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/install/DownloadAsset.h"

namespace {

// The service seams are replaced before the database is opened, because the test counts the calls
// recorded on the shared seams and calls from an earlier test would spoil the count.
struct AudetLibraryDownloadsTest : VM3TestLibrary {
    void SetUp() override {
        VM3TestLibrary::SetUp();
        DownloadsServiceSeams::setShared(DownloadsServiceSeams::make());
        database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        ASSERT_TRUE(database->database());
    }
    // The identifier is matched as text, so download 7 is looked up as "7". The result is null
    // when no track carries it, which the test asserts against before it reads the title.
    Ref<VM3Track> placeholderOf(int64_t id) {
        auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyDownloadIdentifier, OBValue(std::to_string(id)));
        return VM3Track::anyInLibrary_predicate(library, predicate.get());
    }
    Ref<DownloadsDatabase> database;
};

TEST_F(AudetLibraryDownloadsTest, ARunningMediaDownloadIsAPlaceholderTrackUntilItIsCancelled) {
    Ref<Download> song = Download::make();
    song->setPropertyValues(OBDictionary{{"kind", std::string(VSDownloadKindMusic)}, {"title", "Queued Song"}});
    auto asset = DownloadAsset::make();
    asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"url", "https://store.example/song.m4a"}});
    song->setAssets({asset});
    int64_t id = 0;
    // The identifier leaves the block through the captured id. If adding fails, the block returns
    // false and id stays 0, which the assertion below catches.
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto added = transaction->addDownloads({song});
        if (added) id = added->ids().at(0);
        return added.has_value();
    });
    ASSERT_NE(id, 0);
    AudetLibrary* audet = AudetLibrary::deviceAudetLibrary();
    // The placeholder sits in an open batch that would otherwise wait for its five-second timer.
    // Committing closes the batch now, and waiting for the queue makes sure the import has run
    // before the track is looked up.
    audet->commitScheduledLibraryItems();
    audet->waitForQueuedWork();
    Ref<VM3Track> track = placeholderOf(id);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyTitle).string(), "Queued Song");

    database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        return transaction->finishDownloadsWithIdentifiers_finalPhase(DownloadIDOrderedSet{id}, VSDownloadPhaseCanceled);
    });
    // The database tells its observers after the commit, on a queue of its own.
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        // Each poll drains the library's queue before it looks, since the removal is queued there
        // only once the database's notice has arrived. The track found earlier is asked again, so
        // the check concerns that very placeholder.
        audet->waitForQueuedWork();
        return !track->existsInLibrary();
    }));
    EXPECT_EQ(DownloadsServiceSeams::shared()->callsNamed("-[AudetLibrary removeDownloadsWithIdentifiers:canceled:]").size(), 1u);
}

}  // namespace
