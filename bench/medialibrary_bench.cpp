// The daemon's media-library import beside the import service alone, turn about in one run on the same
// library file: 10,000 store tracks (songs with their store metadata and a running download's
// identifier) imported by `AudetLibrary` in batches of 500 (the track importer's dictionaries and
// archive, one import, then the post-processing write), beside the import service given the same
// batches' archives, made before the clock runs. Prints "ours", "peer" (milliseconds per 10,000) and "ratio".
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/vm3/VM3DatabaseImport.h"
#include "platform/frameworks/vm3/VM3ImportService.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/medialibrary/AudetLibrary.h"
#include "vendord/medialibrary/AudetLibraryItem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each turn builds two separate sets of songs before the clock runs, then hands one to
// `AudetLibrary` and the other to the import service, so neither side is given a song number the
// other has used. The turn picks the sets: ours is 2 × turn, the peer's 2 × turn + 1, and a set's
// songs are numbered from set × 10,000. Each side tallies the tracks of the batches that
// succeeded, and the run is marked as failed when either tally falls short.
constexpr int kTracks = 10000;
// Must divide kTracks evenly: the loops below step by it and take a full batch each time without
// clamping the end. With 10,000 and 500 there are 20 batches, the last covering 9,500 to 9,999.
constexpr int kBatch = 500;

// Song i belongs to album i / 10, so songs 0 to 9 share "Album 0" and song 10 opens "Album 1". The
// item identifier is i + 1, which keeps the first song's from being zero.
Ref<StoreDownload> songMetadata(int64_t i) {
    return StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindMusic)},
                                              {std::string(VSDownloadMetadataKeyTitle), "Track " + std::to_string(i)},
                                              {std::string(VSDownloadMetadataKeyArtistName), "Artist"},
                                              {std::string(VSDownloadMetadataKeyCollectionName), "Album " + std::to_string(i / 10)},
                                              {std::string(VSDownloadMetadataKeyGenre), "Genre"},
                                              {std::string(VSDownloadMetadataKeyItemIdentifier), i + 1},
                                              {std::string(VSDownloadMetadataKeyDurationInMilliseconds), int64_t(215500)}});
}

std::vector<Ref<AudetLibraryItem>> items(int turn) {
    std::vector<Ref<AudetLibraryItem>> all;
    for (int64_t i = 0; i < kTracks; ++i) {
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(songMetadata(int64_t(turn) * kTracks + i).get());
        // The same number as the song's item identifier, as text. Widening turn before the
        // multiplication keeps the song number in 64 bits.
        item->setItemDownloadIdentifier(std::to_string(int64_t(turn) * kTracks + i + 1));
        all.push_back(item);
    }
    return all;
}

// The peer's archive of a batch: the same songs with the codes the import service reads.
OBData peerArchive(int turn, int from) {
    // Packs a group and an index into one property code, then turns that code into the key the
    // track's dictionary is read by.
    auto key = [](int64_t group, int64_t index) { return VM3ImportTrackKey(VM3ImportPropertyCode(group, index)); };
    OBArray tracks;
    for (int64_t i = from; i < from + kBatch; ++i) {
        // Same numbering as in items(), so the title, album, duration and identifiers follow the
        // same formulas as songMetadata(). A change to one side's fields needs the same change
        // here, or the two imports no longer carry equal work.
        const int64_t n = int64_t(turn) * kTracks + i;
        OBDictionary t;
        t.set(key(0x01, 1), OBValue(int64_t(8)));
        t.set(key(0x02, 1), OBValue("Track " + std::to_string(n)));
        t.set(key(0x0A, 1), OBValue("Artist"));
        t.set(key(0x0A, 4), OBValue("Album " + std::to_string(n / 10)));
        t.set(key(0x0A, 6), OBValue("Genre"));
        t.set(key(0x02, 5), OBValue(int64_t(215500)));
        t.set(key(0x05, 3), OBValue(std::to_string(n + 1)));
        t.set(key(0x06, 1), OBValue(n + 1));
        tracks.push_back(OBValue(t));
    }
    return OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{"track_items", tracks}}));
}

void BM_AudetLibraryImports10000StoreTracks(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "vyn-medialibrary-bench";
    // Clears what an interrupted run may have left, since the folder's name is fixed and the
    // removal at the end is reached only by a run that finishes.
    fs::remove_all(dir);
    fs::create_directories(dir);
    OBDeviceRoot::setPath(dir.string());
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    AudetLibrary* audet = AudetLibrary::deviceAudetLibrary();
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t ours = 0, peers = 0;
    int turn = 0;
    for (auto _ : state) {
        // Items and archives are both made outside the timed blocks. Building the archive for our
        // own side happens inside addLibraryItems_error, and so counts as part of its time.
        const std::vector<Ref<AudetLibraryItem>> ourItems = items(2 * turn);
        std::vector<OBData> archives;
        for (int from = 0; from < kTracks; from += kBatch) archives.push_back(peerArchive(2 * turn + 1, from));
        timer.ours([&] {
            for (size_t from = 0; from < ourItems.size(); from += kBatch) {
                std::vector<Ref<AudetLibraryItem>> batch(ourItems.begin() + long(from), ourItems.begin() + long(from + kBatch));
                // A batch counts as 500 tracks or as none; a failed one leaves the tally short and
                // is caught after the loop.
                ours += audet->addLibraryItems_error(batch, nullptr) ? kBatch : 0;
            }
        });
        timer.peer([&] {
            for (const OBData& data : archives) {
                auto import = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(library->databasePath(), data, OBData());
                // The handler adds to a local by reference, so it has to have run before the
                // tallies are compared below.
                VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
                    import.get(), VM3ImportSourceStore, nullptr, [&](bool ok, Ref<OBError>, const OBData&) { peers += ok ? kBatch : 0; });
            }
        });
        ++turn;
    }
    // With two iterations each side must reach 20,000.
    if (ours != size_t(kTracks) * state.iterations() || peers != ours) state.SkipWithError("not every track was written");
    timer.report(state, 1, 1e3);
    fs::remove_all(dir);
}
BENCHMARK(BM_AudetLibraryImports10000StoreTracks)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
