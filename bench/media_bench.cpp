// The media library and the prober beside their peers, turn about in one run:
// - 10,000 audiobook tracks in 1,000 albums, grouped by album through OBMediaQuery, beside raw SQLite
//   reading the same columns in the same order and grouping them by hand;
// - probing 200 files (duration, tracks, chapters) with OBMediaProbe, beside ffprobe run on each.
// Each prints "ours", "peer" (milliseconds per turn) and "ratio".
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/system/PSNotifyCenter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Albums times tracks gives the 10,000 rows. The album count is also the number of groups each
// side must return.
constexpr int kAlbums = 1000;
constexpr int kTracksPerAlbum = 10;
constexpr int kFiles = 200;

// Every call empties the folder, so a benchmark calls it once, at its start, and keeps the path. A
// second call would delete the files already made.
fs::path benchFolder() {
    fs::path dir = fs::temp_directory_path() / "vyn-media-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Adds one album per call with its ten tracks. Track index 3 of album 12 is titled "Part 4" and
// located at "12-3.m4b". Only library entries are made here, no audio files.
void fillLibrary(OBMediaLibraryStore* store) {
    for (int a = 0; a < kAlbums; ++a) {
        std::vector<OBMediaLibraryStore::Item> parts;
        for (int t = 0; t < kTracksPerAlbum; ++t) {
            OBMediaLibraryStore::Item item;
            item.title = "Part " + std::to_string(t + 1);
            item.trackNumber = t + 1;
            item.trackCount = kTracksPerAlbum;
            item.duration = 1800;
            item.baseLocation = "/var/mobile/Media/Purchases";
            item.location = std::to_string(a) + "-" + std::to_string(t) + ".m4b";
            parts.push_back(std::move(item));
        }
        store->addItemsToAlbum("Book " + std::to_string(a), "Author", std::move(parts), nullptr);
    }
}

// The peer: the same columns straight from SQLite into plain records, grouped by album as they come.
struct RawTrack {
    // The members are grouped by type, not in the order of the query's columns. The braced list in
    // rawGroups fills them by position, so a change here must be made there too.
    int64_t pid, type, album, track, count, played, plays, store;
    std::string title, artist, albumTitle, albumArtist, location, base, artwork;
    double duration, bookmark, lastPlayed;
};

// Returns the number of albums. Grouping in one pass works because the rows are sorted by album
// title and then album id, which keeps an album's tracks together even when two albums share a
// title.
size_t rawGroups(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT item.persistent_id, item.media_type, item.title, item.artist, item.album_pid, album.title, "
                       "album.artist, item.track_number, item.track_count, item.duration, item.location, "
                       "COALESCE(base_location.path, ''), item.bookmark_time, item.has_been_played, item.play_count, "
                       "item.last_played_date, item.artwork_token, item_store.store_item_id FROM item JOIN album ON "
                       "album.persistent_id = item.album_pid JOIN item_store ON item_store.item_pid = item.persistent_id "
                       "LEFT JOIN base_location ON base_location.id = "
                       "item.base_location_id WHERE item.media_type IN (2) "
                       "ORDER BY album.title, album.persistent_id, item.track_number, item.persistent_id",
                       -1, &s, nullptr);
    // Copies the text at once, since SQLite's pointer is good only until the next step. It needs a
    // column that is not NULL, which is why the query turns a missing base location into an empty
    // string.
    auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i))); };
    std::vector<std::vector<RawTrack>> groups;
    int64_t album = -1;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Column numbers follow the SELECT list from 0: 4 is the album id, 13 the played flag and
        // 17 the store id. Inserting a column in the query shifts the ones after it.
        RawTrack t{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 4),
                   sqlite3_column_int64(s, 7), sqlite3_column_int64(s, 8), sqlite3_column_int64(s, 13),
                   sqlite3_column_int64(s, 14), sqlite3_column_int64(s, 17), text(2), text(3), text(5), text(6),
                   text(10), text(11), text(16), sqlite3_column_double(s, 9), sqlite3_column_double(s, 12),
                   sqlite3_column_double(s, 15)};
        // A change of album id opens a new group, so ids 5, 5, 9 give two groups of two and one.
        // The first row must open one as well, because the push below needs a group to exist.
        if (t.album != album) {
            album = t.album;
            groups.emplace_back();
        }
        groups.back().push_back(std::move(t));
    }
    // Finalized here because sqlite3_close refuses to close a connection that still has an open
    // statement.
    sqlite3_finalize(s);
    return groups.size();
}

void BM_AudiobooksGroupedByAlbum(benchmark::State& state) {
    const fs::path dir = benchFolder();
    // Set before the store is opened, so that the default library lands in the bench folder. The
    // raw connection finds the same file through defaultFolder.
    OBDeviceRoot::setPath(dir.string());
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
    fillLibrary(store.get());
    sqlite3* raw = nullptr;
    // A second connection to the same database, read-only and opened after the filling, so the
    // peer reads exactly the rows the store wrote.
    sqlite3_open_v2((OBMediaLibraryStore::defaultFolder() + "/MediaLibrary.sqlitedb").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t ours = 0, peer = 0;
    for (auto _ : state) {
        // The query is made anew on each turn and its collections are counted inside the timed
        // call. Ours and the peer alternate, so a busy spell on the machine tends to touch both.
        timer.ours([&] { ours = OBMediaQuery::audiobooksQuery()->collections().size(); });
        timer.peer([&] { peer = rawGroups(raw); });
    }
    sqlite3_close(raw);
    if (ours != kAlbums || peer != kAlbums) state.SkipWithError("the albums did not all come back");
    timer.report(state, 1, 1e3);
    fs::remove_all(dir);
}
BENCHMARK(BM_AudiobooksGroupedByAlbum)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Probe200Files(benchmark::State& state) {
    const fs::path dir = benchFolder();
    const std::string meta = (dir / "meta.txt").string(), first = (dir / "0.m4b").string();
    {
        // The inner block closes the stream, so the metadata is flushed to disk before ffmpeg
        // reads it.
        std::ofstream out(meta);
        out << ";FFMETADATA1\ntitle=Bench\n";
        // Times are in thousandths of a second: chapter 3 runs from 3000 to 4000, and the ten
        // chapters together fill the ten seconds of sound.
        for (int i = 0; i < 10; ++i) out << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << i * 1000 << "\nEND=" << (i + 1) * 1000 << "\ntitle=C" << i << "\n";
    }
    // Inputs count from 0, so the two map options with 1 take the tags and chapters from the
    // metadata file, while the sound comes from the generated sine at input 0.
    const std::string make = "/usr/bin/ffmpeg -loglevel error -y -f lavfi -i sine=duration=10 -i " + meta +
                             " -map_metadata 1 -map_chapters 1 -c:a aac " + first;
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    std::vector<std::string> files{first};
    // Encoding happens once and the other 199 files are copies, so every probe meets the same
    // content under a different path.
    for (int i = 1; i < kFiles; ++i) {
        files.push_back((dir / (std::to_string(i) + ".m4b")).string());
        fs::copy_file(first, files.back());
    }
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    // Both totals keep growing over all the turns and are never reset, so the check at the end has
    // to multiply by the iterations.
    size_t chapters = 0, peerBytes = 0;
    for (auto _ : state) {
        timer.ours([&] {
            for (const auto& f : files) {
                // A fresh result for each file, so one file's chapters cannot be counted again
                // with the next. A failed probe adds nothing and leaves the total short.
                OBMediaProbeResult r;
                if (OBMediaProbe::probe(f, &r, nullptr)) chapters += r.chapters.size();
            }
        });
        timer.peer([&] {
            for (const auto& f : files) {
                const std::string command = "/usr/bin/ffprobe -v error -show_format -show_streams -show_chapters -of json " + f;
                FILE* p = popen(command.c_str(), "r");
                char buffer[4096];
                // Reads until ffprobe closes its output, so it can write everything and finish
                // before pclose waits for it. If popen failed, the loop ends at once and adds no
                // bytes.
                for (size_t n; p && (n = fread(buffer, 1, sizeof buffer, p)) > 0;) peerBytes += n;
                if (p) pclose(p);
            }
        });
    }
    // With two iterations the total must be exactly 10 * 200 * 2 = 4,000 chapters. For ffprobe, it
    // is enough that some output came back.
    if (chapters != size_t(10 * kFiles) * state.iterations() || peerBytes == 0) state.SkipWithError("probing failed");
    timer.report(state, kFiles, 1e3);
    fs::remove_all(dir);
}
BENCHMARK(BM_Probe200Files)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
