// The car's browse tree: one full rebuild over 1,000 local audiobooks of 10 parts (two title chapters a part),
// read from the app's library over the media library, beside raw SQLite making the same fetches (the local
// audiobooks four times, as the sections do, and the collections) and reading every book's parts and title
// chapters from the same files, turn about in one run. Prints "ours", "peer" (milliseconds per rebuild) and "ratio".
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourceMediaLibrary.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/caraudio/FLPlayableContentManager.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/system/PSNotifyCenter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The three constants multiply to 20,000 chapter entries, the total that both sides must reach on
// each rebuild.
constexpr int kBooks = 1000;
constexpr int kParts = 10;
constexpr int kChaptersPerPart = 2;

// Writes one small file for each part and adds each book to the store as an album of its parts.
// The device root must already be set, because the folder is resolved through it.
void makeBooks(OBMediaLibraryStore* store) {
    const std::string folder = "/var/mobile/Media/Purchases";
    fs::create_directories(OBDeviceRoot::hostPath(folder));
    for (int b = 0; b < kBooks; ++b) {
        const std::string album = "Book " + std::to_string(b);
        std::vector<OBMediaLibraryStore::Item> parts;
        for (int p = 0; p < kParts; ++p) {
            OBMediaLibraryStore::Item item;
            item.title = album + " - Part " + std::to_string(p + 1);
            // Track numbers start at 1, and the raw read sorts a book's parts by them.
            item.trackNumber = p + 1;
            item.trackCount = kParts;
            item.duration = 1800;
            item.baseLocation = folder;
            // All books share one folder, so the name carries both numbers: the first part of book
            // 3 is b3-1.m4b.
            item.location = "b" + std::to_string(b) + "-" + std::to_string(p + 1) + ".m4b";
            // Books spread over seven genres here and thirteen authors below, so grouping by
            // either has several books to a group.
            item.details = OBDictionary{{"genre", OBValue("Genre " + std::to_string(b % 7))}};
            // The file holds only a few bytes of text. The duration and chapters come from the
            // item's fields, not from the file.
            std::ofstream(OBDeviceRoot::hostPath(folder) + "/" + item.location) << "audio";
            for (int c = 0; c < kChaptersPerPart; ++c) {
                OBMediaLibraryStore::Chapter chapter;
                // Chapter numbers run on through the whole book: part index 3 with chapter index 1
                // gives 3 * 2 + 1 + 1 = 8.
                chapter.title = album + " - Chapter " + std::to_string(p * kChaptersPerPart + c + 1);
                // Starts count from the beginning of the part, not of the book. The two chapters
                // begin at 0 and 900 and together fill the part's 1,800 seconds.
                chapter.start = c * 900.0;
                chapter.duration = 900;
                item.chapters.push_back(chapter);
            }
            parts.push_back(std::move(item));
        }
        store->addItemsToAlbum(album, "Author " + std::to_string(b % 13), parts, nullptr);
    }
}

// Owns one read-only SQLite connection and closes it on destruction. Statements from prepare
// belong to the caller, who must finalize them before this object goes, since sqlite3_close
// refuses to close a connection that still has statements. A failed prepare yields null.
struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~Raw() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
};

// The same rows, read plainly: the library's local audiobooks (four orders) and collections, then each book's
// parts and their title chapters.
size_t rawRebuild(const std::string& libraryPath, const std::string& mediaPath) {
    // Both connections are opened anew on each call, so the peer's time includes opening and
    // closing the two files.
    Raw library(libraryPath), media(mediaPath);
    std::vector<std::string> albums;
    // Only the ordering differs between the four passes. It is joined into the text because a
    // bound parameter cannot name a sort column.
    for (const char* order : {"\"lastOpenDate\" DESC", "\"sortTitle\"", "\"sortAuthor\", \"sortTitle\"", "\"genre\""}) {
        const std::string sql = std::string("SELECT \"assetID\", \"title\", \"author\", \"genre\", \"url\" FROM \"FLLibraryAsset\" "
                                            "WHERE \"contentType\" = ?1 AND \"state\" = ?2 ORDER BY ") + order;
        sqlite3_stmt* books = library.prepare(sql.c_str());
        // Parameters are numbered from 1 but result columns from 0, so column 1 read below is the
        // title.
        sqlite3_bind_int(books, 1, FLAssetContentTypeAudiobook);
        sqlite3_bind_int(books, 2, FLAssetStateLocal);
        // All four passes step through every row, but titles are kept only until there are 1,000.
        // With the 1,000 books made here the first pass fills the list and the other three just
        // read.
        while (sqlite3_step(books) == SQLITE_ROW)
            if (albums.size() < size_t(kBooks)) albums.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(books, 1)));
        sqlite3_finalize(books);
    }
    sqlite3_stmt* collections = library.prepare("SELECT \"collectionID\", \"title\" FROM \"FLCollection\" WHERE \"deletedFlag\" = 0");
    while (sqlite3_step(collections) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(collections, 0));
    sqlite3_finalize(collections);
    // Parts are found by album title, which works because each book here has a title of its own.
    // Both statements are prepared once and reused for every book.
    sqlite3_stmt* parts = media.prepare("SELECT item.persistent_id, item.title, item.duration, item.bookmark_time FROM item JOIN album "
                                        "ON album.persistent_id = item.album_pid WHERE album.title = ? ORDER BY item.track_number");
    sqlite3_stmt* chapters = media.prepare("SELECT title, start_time, duration FROM chapter WHERE item_pid = ? AND kind = 1 ORDER BY chapter_index");
    size_t count = 0;
    for (const std::string& album : albums) {
        // SQLITE_STATIC means SQLite keeps the pointer without copying the text. The string lives
        // in the albums list, which is not changed while the statement uses it.
        sqlite3_bind_text(parts, 1, album.c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(parts) == SQLITE_ROW) {
            // The part's persistent id, column 0 of the outer row, selects its chapters while the
            // outer statement stays on that row.
            sqlite3_bind_int64(chapters, 1, sqlite3_column_int64(parts, 0));
            while (sqlite3_step(chapters) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(chapters, 0));
                ++count;
            }
            // A statement that has been stepped must be reset before it can be bound again, so
            // this readies it for the next part.
            sqlite3_reset(chapters);
        }
        // The same reset for the outer statement, before the next book's title is bound.
        sqlite3_reset(parts);
    }
    // Both statements are finalized before the connections close at the end of the function.
    sqlite3_finalize(chapters);
    sqlite3_finalize(parts);
    return count;
}

// Adds up the chapter entries below each book of one section, going two levels down from it.
// Returns 0 when the section is absent, which the benchmark's check then reports as an error.
size_t chapterEntries(const std::vector<Ref<FLContentItem>>& root) {
    // The title section holds every book once.
    for (const auto& section : root)
        if (section->identifier() == "BOOKS_BY_TITLE") {
            size_t count = 0;
            for (const auto& book : section->fl_subContentItems) count += book->fl_subContentItems.size();
            return count;
        }
    return 0;
}

void BM_CarBrowseRebuildOf1000Audiobooks(benchmark::State& state) {
    // The process id keeps benchmark runs going on at the same time in separate directories.
    const fs::path dir = fs::temp_directory_path() / ("vyn-car-browse-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The root is set before the store is opened and the books are written, so their device paths
    // resolve inside the temporary directory.
    OBDeviceRoot::setPath(dir.string());
    PSNotifyCenter::setUsesInProcessHub(true);
    DXAudiobookPlugin::registerWithSharedRegistry();
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    makeBooks(store.get());
    {
        // This inner scope releases the library, the data source and the manager before the
        // directory under them is removed.
        Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath((dir / "library.sqlite").string());
        Ref<FLLibraryDataSourceMediaLibrary> source = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
        source->setRank(kFLLibraryDataSourceMediaLibraryRank);
        library->sortAndInitializeDataSources({source});
        // The default library is set before the manager is made, because the manager is not handed
        // a library directly.
        FLLibrary::setDefaultLibrary(library.get());
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        // Waits for both the completion and an idle library, so that leftover import work is not
        // charged to the first timed rebuild.
        OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }, 600);
        Ref<FLPlayableContentManager> car = FLPlayableContentManager::make();
        VynPeerTimer timer(VynPeerTimer::Clock::Wall);
        size_t ours = 0, peer = 0;
        for (auto _ : state) {
            timer.ours([&] {
                bool built = false;
                // The rebuild is asynchronous. The pump below runs until its completion sets the
                // flag, so the timed span covers the whole rebuild.
                car->_reloadAndUpdateOrderedItemsWithCompletion([&] { built = true; });
                OBTestPump::runUntil([&] { return built; }, 600);
                // False asks for the list as it stands, without forcing another reload. A missing
                // list counts as empty, and the total check then fails.
                ours += chapterEntries(car->_orderedItemsWithForcedReload(false).value_or(std::vector<Ref<FLContentItem>>{}));
            });
            // Reads the same two database files that the library and the store use, and adds its
            // count to the peer's total for the comparison below.
            timer.peer([&] { peer += rawRebuild((dir / "library.sqlite").string(), store->databasePath()); });
        }
        // Every book a resume-less list of its chapters, as the raw read counts them.
        if (ours != size_t(kBooks * kParts * kChaptersPerPart) * state.iterations() || peer != ours)
            state.SkipWithError("not every chapter became an entry");
        timer.report(state, 1, 1e3);
        // The manager goes first, while the default library is still set. The default is cleared
        // next, before the local library reference ends.
        car = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_CarBrowseRebuildOf1000Audiobooks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
