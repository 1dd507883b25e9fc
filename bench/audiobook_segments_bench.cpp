// An audiobook's timeline from the media library: the chapter segments of a 200-part book with 20 title
// chapters a part (4,000 segments) built by the book's media item, beside raw SQLite reading the same parts
// and their title chapters from the same library file, turn about in one run. Prints "ours", "peer"
// (milliseconds per book) and "ratio".
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/audiobook/DXAudiobookQueryMediaItem.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/system/PSNotifyCenter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kParts = 200;
constexpr int kChaptersPerPart = 20;
constexpr const char* kAlbum = "The Long Book";

// Fills the library with one album of 200 parts. Each part gets a small file on disk under the
// folder and name that its row carries, and all rows go in with a single call at the end.
void makeBook(OBMediaLibraryStore* store) {
    const std::string folder = "/var/mobile/Media/Purchases";
    fs::create_directories(OBDeviceRoot::hostPath(folder));
    std::vector<OBMediaLibraryStore::Item> parts;
    for (int p = 0; p < kParts; ++p) {
        OBMediaLibraryStore::Item item;
        item.title = std::string(kAlbum) + " - Part " + std::to_string(p + 1);
        item.trackNumber = p + 1;
        item.trackCount = kParts;
        item.duration = 1800;
        item.baseLocation = folder;
        item.location = "part-" + std::to_string(p + 1) + ".m4b";
        std::ofstream(OBDeviceRoot::hostPath(folder) + "/" + item.location) << "audio";
        for (int c = 0; c < kChaptersPerPart; ++c) {
            OBMediaLibraryStore::Chapter chapter;
            // Chapter numbers run on across parts: part index 1, chapter index 0 gives 1 * 20 + 0
            // + 1 = 21, and the last one is 199 * 20 + 19 + 1 = 4000.
            chapter.title = std::string(kAlbum) + " - Chapter " + std::to_string(p * kChaptersPerPart + c + 1);
            // Starts count from the beginning of the part, not of the book. Twenty chapters of 90
            // seconds fill the 1800 seconds exactly, the last starting at 1710.
            chapter.start = c * 90.0;
            chapter.duration = 90;
            item.chapters.push_back(chapter);
        }
        parts.push_back(std::move(item));
    }
    store->addItemsToAlbum(kAlbum, "An Author", parts, nullptr);
}

// The same rows, read plainly: the album's parts in order, then each part's title chapters.
size_t rawChapterCount(const std::string& path) {
    // The connection is opened, both statements prepared and everything closed again on each call,
    // so that cost is part of the peer's time.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* parts = nullptr;
    sqlite3_stmt* chapters = nullptr;
    sqlite3_prepare_v2(db, "SELECT item.persistent_id, item.title, item.duration, item.location FROM item JOIN album "
                           "ON album.persistent_id = item.album_pid WHERE album.title = ? ORDER BY item.track_number",
                       -1, &parts, nullptr);
    sqlite3_prepare_v2(db, "SELECT title, start_time, duration FROM chapter WHERE item_pid = ? AND kind = 1 ORDER BY chapter_index",
                       -1, &chapters, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, which holds here
    // because kAlbum lives as long as the program.
    sqlite3_bind_text(parts, 1, kAlbum, -1, SQLITE_STATIC);
    size_t count = 0;
    double total = 0;
    while (sqlite3_step(parts) == SQLITE_ROW) {
        sqlite3_bind_int64(chapters, 1, sqlite3_column_int64(parts, 0));
        while (sqlite3_step(chapters) == SQLITE_ROW) {
            total += sqlite3_column_double(chapters, 2);
            benchmark::DoNotOptimize(sqlite3_column_text(chapters, 0));
            ++count;
        }
        // A statement that has been stepped must be reset before it takes a new binding. Without
        // this the bind for the next part would be refused.
        sqlite3_reset(chapters);
    }
    benchmark::DoNotOptimize(total);
    // Both statements go before the connection, as sqlite3_close refuses to close one that still
    // has unfinalized statements.
    sqlite3_finalize(chapters);
    sqlite3_finalize(parts);
    sqlite3_close(db);
    return count;
}

void BM_AudiobookSegmentsOf4000Chapters(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "vyn-audiobook-segments-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The root has to be set before the store is asked for and before makeBook turns device paths
    // into host paths.
    OBDeviceRoot::setPath(dir.string());
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    makeBook(store.get());
    const std::string path = store->databasePath();
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t ours = 0, peer = 0;
    for (auto _ : state) {
        timer.ours([&] {
            // The item is made anew in each pass, so its segments are never ones left over from
            // the pass before.
            Ref<DXAudiobookQueryMediaItem> book = DXAudiobookQueryMediaItem::makeWithMediaQuery(DXAudiobookHelper::mediaQueryForAlbumTitle(kAlbum));
            ours += book->segments().size();
        });
        timer.peer([&] { peer += rawChapterCount(path); });
    }
    // Both counters add up over all passes: five passes of 4,000 chapters must give 20,000 on each
    // side.
    if (ours != size_t(kParts * kChaptersPerPart) * state.iterations() || peer != ours)
        state.SkipWithError("not every chapter became a segment");
    timer.report(state, 1, 1e3);
    fs::remove_all(dir);
}
BENCHMARK(BM_AudiobookSegmentsOf4000Chapters)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
