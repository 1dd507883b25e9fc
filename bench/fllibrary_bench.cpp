// The library model and the books plists against plain peers, in one run:
// merging 10,000 records of two sources (5,000 books each source lists) into
// the library's store beside raw SQLite inserting the same 10,000 rows in
// one transaction (WAL, one table keyed by book and source); and reading a
// 10,000-entry "Purchases.plist" through Shelvery beside Python's plistlib
// (Debian's /usr/bin/python3) loading the same file, timed inside Python.
// The merge has a second peer doing the store's own database work: raw SQLite
// making the same schema text, then writing the same rows and values (read back
// from a file the library made) with prepared statements, in the same two
// transactions (the schema, then the rows) in WAL mode, so its file holds what
// ours holds; "ratio" is against the plain one, "ratioSameWork" against it.
// Each prints ours, peer and the ratio; on a busy machine only the ratio means something.
#include "bench/VynPeerTimer.h"
#include "bench/VynPythonSeconds.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <variant>

namespace {

constexpr int kBooks = 5000;       // each source lists them all: 10,000 records
constexpr int kPlistEntries = 10000;

// Removed with all it holds when the run ends.
std::filesystem::path benchFolder() {
    static const struct Folder {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vyn-fllibrary-bench-" + std::to_string(getpid()));
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } folder;
    std::filesystem::create_directories(folder.dir);
    return folder.dir;
}

std::string freshFile(const std::string& name) {
    std::string path = (benchFolder() / name).string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return path;
}

Ref<fltest::TSource> sourceOf(const char* name, int64_t rank) {
    auto source = fltest::TSource::make(name, rank);
    std::vector<Ref<fltest::TRecord>> records;
    for (int i = 0; i < kBooks; ++i)
        records.push_back(source->record(std::to_string(100000 + i), std::string(name) + " title " + std::to_string(i),
                                         {{"author", "Author " + std::to_string(i % 97)}, {"genre", "Fiction"},
                                          {"url", "file:///var/mobile/Media/Books/Purchases/" + std::to_string(i) + ".epub"}}));
    source->add(records);
    return source;
}

void mergeIntoLibrary(const std::string& path, const std::vector<Ref<OBObject>>& sources) {
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(path);
    library->sortAndInitializeDataSources(sources);
    bool done = false;
    library->reloadWithCompletion([&] { done = true; });
    OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 600);
}

void rawInsert(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("CREATE TABLE records (assetID TEXT, source TEXT, rank INTEGER, title TEXT, author TEXT, genre TEXT, url TEXT, "
            "PRIMARY KEY (assetID, source))");
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO records VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const char* source : {"Ten", "Twenty"})
        for (int i = 0; i < kBooks; ++i) {
            insert.bind(1, std::to_string(100000 + i));
            insert.bind(2, source);
            insert.bind(3, source[1] == 'e' ? 10 : 20);
            insert.bind(4, std::string(source) + " title " + std::to_string(i));
            insert.bind(5, "Author " + std::to_string(i % 97));
            insert.bind(6, "Fiction");
            insert.bind(7, "file:///var/mobile/Media/Books/Purchases/" + std::to_string(i) + ".epub");
            insert.exec();
            insert.reset();
        }
    transaction.commit();
}

// A store file as SQLite holds it: its schema text and every table's rows with their values' kinds.
struct StoreImage {
    using Cell = std::variant<std::monostate, int64_t, double, std::string, std::vector<char>>;
    struct Table {
        std::string name;
        std::vector<std::vector<Cell>> rows;
        bool operator==(const Table&) const = default;
    };
    std::string schema;
    std::vector<Table> tables;

    static StoreImage of(const std::string& path) {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        StoreImage image;
        SQLite::Statement objects(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
        while (objects.executeStep()) {
            image.schema += objects.getColumn(2).getString() + ";\n";
            if (objects.getColumn(0).getString() == "table") image.tables.push_back({objects.getColumn(1).getString(), {}});
        }
        for (Table& table : image.tables) {
            SQLite::Statement rows(db, "SELECT * FROM \"" + table.name + "\" ORDER BY rowid");
            while (rows.executeStep()) {
                std::vector<Cell>& row = table.rows.emplace_back();
                for (int i = 0; i < rows.getColumnCount(); ++i) row.push_back(cellOf(rows.getColumn(i)));
            }
        }
        return image;
    }
    bool operator==(const StoreImage&) const = default;

private:
    static Cell cellOf(const SQLite::Column& c) {
        switch (c.getType()) {
            case SQLITE_INTEGER: return c.getInt64();
            case SQLITE_FLOAT: return c.getDouble();
            case SQLITE_TEXT: return c.getString();
            case SQLITE_BLOB: {
                const char* bytes = static_cast<const char*>(c.getBlob());
                return std::vector<char>(bytes, bytes + c.getBytes());
            }
            default: return std::monostate{};
        }
    }
};

void insertRows(SQLite::Database& db, const StoreImage::Table& table, const char* verb = "INSERT") {
    if (table.rows.empty()) return;
    std::string sql = std::string(verb) + " INTO \"" + table.name + "\" VALUES (?";
    for (size_t i = 1; i < table.rows.front().size(); ++i) sql += ", ?";
    SQLite::Statement insert(db, sql + ")");
    for (const auto& row : table.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const int index = int(i + 1);
            std::visit([&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) insert.bind(index);
                else if constexpr (std::is_same_v<T, std::vector<char>>) insert.bindNoCopy(index, v.data(), int(v.size()));
                else if constexpr (std::is_same_v<T, std::string>) insert.bindNoCopy(index, v);
                else insert.bind(index, v);
            }, row[i]);
        }
        insert.exec();
        insert.reset();
    }
}

// What the store does to a new file: the schema with its own tables' rows in one
// transaction, then the entities' rows and the last keys given in the save's.
void rawStoreWrite(const std::string& path, const StoreImage& image) {
    // One thread uses the connection, as the store's own: no lock around each call.
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    db.exec("PRAGMA journal_mode=WAL");
    auto own = [](const StoreImage::Table& t) { return t.name.starts_with("OB_"); };
    {
        SQLite::Transaction transaction(db);
        db.exec(image.schema);
        for (const auto& table : image.tables)
            if (own(table)) insertRows(db, table);
        transaction.commit();
    }
    SQLite::Transaction transaction(db);
    for (const auto& table : image.tables)
        if (!own(table)) insertRows(db, table);
    for (const auto& table : image.tables)
        if (table.name == "OB_PRIMARYKEY") insertRows(db, table, "INSERT OR REPLACE");
    transaction.commit();
}

void BM_MergeTwoSourcesBesideRawSQLite(benchmark::State& state) {
    OBDeviceRoot::setPath((benchFolder() / "device").string());
    std::vector<Ref<OBObject>> sources{sourceOf("Ten", 10), sourceOf("Twenty", 20)};
    const std::string model = freshFile("model.sqlite"), copy = freshFile("copy.sqlite");
    mergeIntoLibrary(model, sources);
    const StoreImage image = StoreImage::of(model);
    rawStoreWrite(copy, image);
    if (!(StoreImage::of(copy) == image)) return state.SkipWithError("the same-work peer's file differs from ours");
    VynPeerTimer timer(VynPeerTimer::Clock::Wall), sameWork(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        std::string ours = freshFile("library.sqlite"), peer = freshFile("raw.sqlite"), same = freshFile("same.sqlite");
        timer.ours([&] { mergeIntoLibrary(ours, sources); });
        timer.peer([&] { rawInsert(peer); });
        sameWork.peer([&] { rawStoreWrite(same, image); });
    }
    timer.report(state, 1, 1e3);
    // Ours against the same-work peer, both measured in the same turns.
    const double turns = double(state.iterations());
    state.counters["peerSameWork"] = sameWork.peerSeconds() / turns * 1e3;
    state.counters["ratioSameWork"] = timer.oursSeconds() / sameWork.peerSeconds();
}

// A Purchases.plist of vendord's entries, written once per copy so each read is a first read.
std::string purchasesPlist(int copy) {
    std::string path = (benchFolder() / ("Purchases-" + std::to_string(copy) + ".plist")).string();
    OBArray books;
    for (int i = 0; i < kPlistEntries; ++i)
        books.push_back(OBDictionary{{"Path", "Book " + std::to_string(i) + ".epub"},
                                     {"s", OBValue(uint64_t(900000000 + i))},
                                     {"Name", "Title " + std::to_string(i)},
                                     {"Artist", "Author " + std::to_string(i % 301)},
                                     {"Genre", "Fiction"},
                                     {"Persistent ID", OBValue(uint64_t(7000000000ull + i))},
                                     {"Publication Version", i % 5},
                                     {"isSample", i % 10 == 0},
                                     {"Languages", OBValue::array({"en"})}});
    VXLibraryPlist::writeContents_toPath_error(OBDictionary{{"Books", OBValue(std::move(books))}}, path, nullptr);
    return path;
}

// Seconds Python's plistlib takes to load the file (the best of `runs`), or a negative number without the peer.
double plistlibSeconds(const std::string& path, int runs) {
    std::string script = (benchFolder() / "load.py").string();
    std::ofstream(script) << "import sys, time, plistlib\n"
                             "best = None\n"
                             "for _ in range(" << runs << "):\n"
                             "    t = time.perf_counter()\n"
                             "    with open(sys.argv[1], 'rb') as f: d = plistlib.load(f)\n"
                             "    assert len(d['Books']) == " << kPlistEntries << "\n"
                             "    e = time.perf_counter() - t\n"
                             "    best = e if best is None else min(best, e)\n"
                             "print(best)\n";
    double seconds = vynPythonSeconds(script, path);
    return seconds;
}

void BM_ReadPlist10kBesidePlistlib(benchmark::State& state) {
    constexpr int kRuns = 5;
    std::vector<std::string> copies;
    for (int i = 0; i < kRuns; ++i) copies.push_back(purchasesPlist(i));
    double peer = plistlibSeconds(copies[0], kRuns);
    if (peer <= 0) {
        state.SkipWithError("the peer (Python's plistlib under /usr/bin/python3) did not run");
        return;
    }
    double best = 1e9;
    size_t next = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Ref<VXLibraryPlist> plist = VXLibraryPlist::makeWithPath(copies[next++ % copies.size()]);
        OBDictionary contents = plist->contents();
        benchmark::DoNotOptimize(contents);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (VXLibraryPlist::booksArrayFromContents(contents).size() != size_t(kPlistEntries)) state.SkipWithError("short read");
    }
    state.counters["ours"] = best * 1e3;
    state.counters["peer"] = peer * 1e3;
    state.counters["ratio"] = best / peer;
}

}  // namespace

BENCHMARK(BM_MergeTwoSourcesBesideRawSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPlist10kBesidePlistlib)->Unit(benchmark::kMillisecond)->Iterations(5);
