// The media library's import service beside raw SQLite, turn about in one run on the same file:
// 10,000 tracks in 1,000 albums, imported in batches of 500 (one archive and one transaction a batch),
// beside the same rows (item, item_store, item_stats, albums found or made by title) inserted with
// prepared statements, one transaction a batch. Prints "ours", "peer" (milliseconds per 10,000) and "ratio".
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/frameworks/vm3/VM3DatabaseImport.h"
#include "platform/frameworks/vm3/VM3ImportService.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/system/PSNotifyCenter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times two ways of writing music tracks into one SQLite file. Each iteration makes two separate
// sets of rows, packs the first into keyed archives before the clock starts, then has VynPeerTimer
// time the import service on those archives and RawInserts on the second set. Both write to the
// database path of the shared library, which is asked for only after the device root points at an
// emptied temporary folder. RawInserts creates no tables, so they must exist when it opens. Each
// side counts a batch only when it succeeds, and the totals are compared at the end.
constexpr int kTracks = 10000;
// Must divide kTracks exactly: batchArchive and insertBatch both read kBatch rows from their start
// without checking the end. 10,000 / 500 gives 20 batches.
constexpr int kBatch = 500;
constexpr int kTracksPerAlbum = 10;

struct Row {
    std::string title, artist, album, genre, downloadID;
    int64_t storeID, playlistID, trackNumber;
    double duration;
};

// The turn keeps sets apart: turn 0 has store ids 1 to 10000, turn 1 has 10001 to 20000, and album
// titles carry the turn. For turn 0, i = 25 gives "Album 0-2", playlist id 100002 and track number
// 6. Playlist ids don't depend on the turn and repeat in each set.
std::vector<Row> rows(int turn) {
    std::vector<Row> all;
    for (int i = 0; i < kTracks; ++i)
        all.push_back({"Track " + std::to_string(i), "Artist", "Album " + std::to_string(turn) + "-" + std::to_string(i / kTracksPerAlbum),
                       "Genre", std::to_string(turn * kTracks + i), int64_t(turn) * kTracks + i + 1, 100000 + i / kTracksPerAlbum,
                       i % kTracksPerAlbum + 1, 215.5});
    return all;
}

OBData batchArchive(const std::vector<Row>& all, size_t from) {
    auto key = [](int64_t group, int64_t index) { return VM3ImportTrackKey(VM3ImportPropertyCode(group, index)); };
    OBArray tracks;
    for (size_t i = from; i < from + kBatch; ++i) {
        const Row& r = all[i];
        OBDictionary t;
        t.set(key(0x01, 1), OBValue(int64_t(8)));
        t.set(key(0x02, 1), OBValue(r.title));
        t.set(key(0x0A, 1), OBValue(r.artist));
        t.set(key(0x0A, 4), OBValue(r.album));
        t.set(key(0x0A, 6), OBValue(r.genre));
        t.set(key(0x05, 3), OBValue(r.downloadID));
        t.set(key(0x06, 1), OBValue(r.storeID));
        t.set(key(0x06, 4), OBValue(r.playlistID));
        t.set(key(0x01, 22), OBValue(r.trackNumber));
        // Scaled to an integer here, 215.5 becoming 215500, while the peer binds 215.5 as a
        // double.
        t.set(key(0x02, 5), OBValue(int64_t(r.duration * 1000)));
        tracks.push_back(OBValue(t));
    }
    return OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{"track_items", tracks}}));
}

// The peer: the same rows with prepared statements on the same file.
class RawInserts {
public:
    explicit RawInserts(const std::string& path) {
        sqlite3_open(path.c_str(), &_db);
        // The library works on the same file, so a lock held elsewhere is waited for, up to ten
        // seconds, instead of failing the statement at once.
        sqlite3_busy_timeout(_db, 10000);
        prepare(_findAlbum, "SELECT persistent_id FROM album WHERE title = ? ORDER BY persistent_id LIMIT 1");
        prepare(_album, "INSERT INTO album (persistent_id, title, artist, representative_item_pid) VALUES (?, ?, '', ?)");
        prepare(_item, "INSERT INTO item (persistent_id, media_type, title, artist, album_pid, track_number, duration, genre, "
                       "is_explicit) VALUES (?, 8, ?, ?, ?, ?, ?, ?, 0)");
        prepare(_store, "INSERT INTO item_store (item_pid, store_item_id, store_playlist_id, download_identifier, is_ota_purchased) "
                        "VALUES (?, ?, ?, ?, 1)");
        prepare(_stats, "INSERT INTO item_stats (item_pid) VALUES (?)");
    }
    ~RawInserts() {
        // Finalised before the close, because sqlite3_close refuses to close a connection that
        // still has statements. Finalising a null statement does nothing.
        for (sqlite3_stmt* s : {_findAlbum, _album, _item, _store, _stats}) sqlite3_finalize(s);
        sqlite3_close(_db);
    }
    // Writes one batch as a single transaction. The first failed insert clears ok, which skips the
    // remaining inserts and ends the loop, and the whole batch is rolled back.
    bool insertBatch(const std::vector<Row>& all, size_t from) {
        // Takes the write lock at the start, so any wait for it happens here and not at the first
        // insert after the album lookup has begun reading.
        sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool ok = true;
        for (size_t i = from; ok && i < from + kBatch; ++i) {
            const Row& r = all[i];
            const int64_t pid = OBMediaLibraryStore::makePersistentID();
            int64_t album = 0;
            text(_findAlbum, 1, r.album);
            if (sqlite3_step(_findAlbum) == SQLITE_ROW) album = sqlite3_column_int64(_findAlbum, 0);
            // Reset before the next track binds a new title, since SQLite rejects binding to a
            // statement that is still being stepped.
            sqlite3_reset(_findAlbum);
            // Zero means no album has this title yet. With ten tracks an album, a batch makes 50
            // albums and finds them for the other 450 tracks; lookups see rows inserted earlier in
            // the same transaction. The first track becomes the album's representative item.
            if (!album) {
                album = OBMediaLibraryStore::makePersistentID();
                sqlite3_bind_int64(_album, 1, album);
                text(_album, 2, r.album);
                sqlite3_bind_int64(_album, 3, pid);
                ok = run(_album);
            }
            sqlite3_bind_int64(_item, 1, pid);
            text(_item, 2, r.title);
            text(_item, 3, r.artist);
            sqlite3_bind_int64(_item, 4, album);
            sqlite3_bind_int64(_item, 5, r.trackNumber);
            sqlite3_bind_double(_item, 6, r.duration);
            text(_item, 7, r.genre);
            ok = ok && run(_item);
            sqlite3_bind_int64(_store, 1, pid);
            sqlite3_bind_int64(_store, 2, r.storeID);
            sqlite3_bind_int64(_store, 3, r.playlistID);
            text(_store, 4, r.downloadID);
            ok = ok && run(_store);
            sqlite3_bind_int64(_stats, 1, pid);
            ok = ok && run(_stats);
        }
        // A successful ROLLBACK also returns SQLITE_OK, so ok is needed as well to report the
        // batch as failed.
        return sqlite3_exec(_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

private:
    void prepare(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(_db, sql, -1, &s, nullptr); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the statement holds no
    // pointer into the row.
    static void text(sqlite3_stmt* s, int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
    // For inserts only: they return no rows, so success is SQLITE_DONE. The reset readies the
    // statement for the next bind, whether or not the step worked.
    static bool run(sqlite3_stmt* s) {
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return ok;
    }
    sqlite3* _db = nullptr;
    sqlite3_stmt *_findAlbum = nullptr, *_album = nullptr, *_item = nullptr, *_store = nullptr, *_stats = nullptr;
};

void BM_Import10000TracksInBatchesOf500(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "vyn-vm3-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    OBDeviceRoot::setPath(dir.string());
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    RawInserts raw(library->databasePath());
    // Wall time includes waiting for the disk, which processor time would leave out.
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t imported = 0, inserted = 0;
    int turn = 0;
    for (auto _ : state) {
        // Iteration 0 uses turns 0 and 1, iteration 1 uses 2 and 3, so no title or store id comes
        // back. The file isn't emptied in between and grows by 20,000 tracks each time.
        const std::vector<Row> ourRows = rows(2 * turn), peerRows = rows(2 * turn + 1);
        std::vector<OBData> archives;
        for (size_t from = 0; from < ourRows.size(); from += kBatch) archives.push_back(batchArchive(ourRows, from));
        timer.ours([&] {
            for (const OBData& data : archives) {
                auto import = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(library->databasePath(), data, OBData());
                // The handler adds to a local variable by reference, so it must have run before
                // the totals are compared below.
                VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
                    import.get(), VM3ImportSourceStore, nullptr, [&](bool ok, Ref<OBError>, const OBData&) { imported += ok ? kBatch : 0; });
            }
        });
        timer.peer([&] {
            for (size_t from = 0; from < peerRows.size(); from += kBatch) inserted += raw.insertBatch(peerRows, from) ? kBatch : 0;
        });
        ++turn;
    }
    if (imported != size_t(kTracks) * state.iterations() || inserted != imported) state.SkipWithError("not every track was written");
    timer.report(state, 1, 1e3);
    fs::remove_all(dir);
}
BENCHMARK(BM_Import10000TracksInBatchesOf500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
