// 10,000 items indexed through the search index in one batch beside raw SQLite inserting the
// same rows (the item row with its attributes and the text row) in one transaction. The
// ratio is printed when the run ends.
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/searchindex/PSSearchIndexStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr int kItems = 10000;

// Holds the mean seconds of each side until the process ends. The destructor does the printing, so
// it does not matter which benchmark ran first.
struct Ratios {
    std::map<std::string, double> seconds;
    ~Ratios() {
        // If the raw run was filtered out, operator[] adds its entry as 0 and the test fails, so
        // nothing is printed and nothing is divided by zero. With 0.30 and 0.20 seconds the line
        // reads 1.50.
        if (seconds.count("index") && seconds["raw SQLite"] > 0)
            std::printf("index / raw SQLite = %.2f\n", seconds["index"] / seconds["raw SQLite"]);
    }
};
Ratios& ratios() {
    // A function-local static is destroyed at normal exit, after the benchmarks, and that is what
    // triggers the print.
    static Ratios r;
    return r;
}

std::string freshFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "vyn-searchindex-bench";
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    // The empty suffix removes the database itself, and the other two its write-ahead log and
    // shared-memory file, which belong to the old database. Removing a file that does not exist is
    // no error here.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    return path.string();
}

// Identifiers are the numbers 0 to 9999 as text, so no two rows clash on the raw table's UNIQUE
// constraint. Authors repeat every 50 items: item 123 is by "Author 23".
std::vector<Ref<PSSearchableItem>> items() {
    std::vector<Ref<PSSearchableItem>> out;
    for (int i = 0; i < kItems; ++i) {
        auto set = PSSearchAttributeSet::initWithItemContentType("com.orivane.Folians.glowseek.libraryitem");
        set->setTitle("A book with the number " + std::to_string(i));
        set->setContributors({"Author " + std::to_string(i % 50)});
        set->setAddedDate(OBDate::withTimeIntervalSinceReferenceDate(1000.0 + i));
        out.push_back(PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(std::to_string(i), "", set));
    }
    return out;
}

void BM_IndexTenThousand(benchmark::State& state) {
    auto all = items();
    double total = 0;
    for (auto _ : state) {
        // Opening the store on a new file comes before the clock starts, so only apply is
        // measured, with all items in a single change.
        auto store = PSSearchIndexStore::open(freshFile("index.sqlite"));
        auto start = std::chrono::steady_clock::now();
        store->apply("com.orivane.folians", "Library", {{PSSearchIndexChange::Kind::Index, all, {}}}, OBData::fromString("{}"));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean over the iterations is stored, so the two sides stay comparable even if their
    // iteration counts differ.
    ratios().seconds["index"] = total / double(state.iterations());
}

void BM_RawSQLiteTenThousand(benchmark::State& state) {
    auto all = items();
    double total = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(freshFile("raw.sqlite").c_str(), &db);
        // The tables are created before the clock starts, as the store is opened before it on the
        // other side.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE items (id INTEGER PRIMARY KEY, app TEXT, name TEXT, uid TEXT, "
                         "domain TEXT, attributes BLOB, UNIQUE (app, name, uid)); CREATE VIRTUAL TABLE items_text USING "
                         "fts5(title, display_name, contributors, description);",
                     nullptr, nullptr, nullptr);
        auto start = std::chrono::steady_clock::now();
        // Without this, SQLite would commit each insert by itself, 20,000 commits for 10,000
        // items.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* row = nullptr;
        sqlite3_stmt* text = nullptr;
        // Both statements are compiled once and run again for each item with new bindings.
        sqlite3_prepare_v2(db, "INSERT INTO items (app, name, uid, domain, attributes) VALUES ('a', 'Library', ?, '', ?)", -1, &row, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO items_text (rowid, title, display_name, contributors, description) VALUES (?, ?, '', ?, '')", -1, &text, nullptr);
        for (const auto& item : all) {
            // Encoding the attributes is inside the timed part, so it counts towards the raw
            // SQLite figure.
            auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                OBValue(item->attributeSet()->attributes()), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the source string
            // need not live until the step.
            sqlite3_bind_text(row, 1, item->uniqueIdentifier().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(row, 2, data->bytes(), int(data->length()), SQLITE_TRANSIENT);
            sqlite3_step(row);
            // A statement that has been stepped must be reset before it can take new bindings for
            // the next item.
            sqlite3_reset(row);
            const std::string title = item->attributeSet()->title();
            // Taking the first element is valid because items() gives each item exactly one
            // contributor.
            const std::string author = item->attributeSet()->contributors()[0];
            // id is an alias of the rowid, so this gives the text row the same number as its item
            // row. It must be read before the text insert runs, which would change the last rowid.
            sqlite3_bind_int64(text, 1, sqlite3_last_insert_rowid(db));
            sqlite3_bind_text(text, 2, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(text, 3, author.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(text);
            sqlite3_reset(text);
        }
        // Both statements have to be finalized before the close, since sqlite3_close refuses a
        // connection that still has open ones.
        sqlite3_finalize(row);
        sqlite3_finalize(text);
        // The commit is inside the timing, so writing the transaction out is counted; the close
        // below is not.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_close(db);
    }
    ratios().seconds["raw SQLite"] = total / double(state.iterations());
}

BENCHMARK(BM_IndexTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSQLiteTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
