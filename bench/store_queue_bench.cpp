// A queue check of 10,000 queued books in 100 pages of 100: the store download queue counts the queue, loads
// every page the first one announces from a loopback store and merges the records into the downloads
// database. The peers, in the same run: curl fetching the same 100 pages (one process, one connection), and
// two raw SQLite inserts in one transaction: the same 10,000 books in a small table of their own, and every
// row ours wrote (downloads, their transactions, the seed rows) into a fresh file of the same schema text,
// by prepared statements.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/queue/StoreDownloadQueue.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"

#include "VynBenchStoreAccount.h"
#include "VynQuietCommand.h"
#include "VynSeconds.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

// Declared by hand for the one call in BM_StoreQueueCheck.
void obRegisterAllLibraries(OBRegistry& r);

namespace {

namespace fs = std::filesystem;
// The item count is derived, so the announced ranges, the raw inserts and the final checks move
// together when a page size changes.
constexpr int kPages = 100, kPerPage = 100, kItems = kPages * kPerPage;

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

// The transaction identifier is text, ten times the item's: item 7 has "70". rawInsert repeats
// these formulas so that its table holds the same books.
OBValue item(int64_t id) {
    return OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), id},
                        {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(id * 10)},
                        {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)},
                        {std::string(VSDownloadMetadataKeyTitle), "Queued book " + std::to_string(id)}};
}

// The answers, made once: page p holds items p*100+1 … p*100+100; the first announces the others.
struct Pages {
    // Indexed by page number, as pageOfRequest returns it.
    std::vector<std::string> bodies;
    Pages() {
        for (int p = 0; p < kPages; ++p) {
            OBArray items;
            for (int i = 1; i <= kPerPage; ++i) items.push_back(item(int64_t(p) * kPerPage + i));
            OBDictionary page{{"items", std::move(items)}};
            if (p == 0) {
                OBArray more;
                // Ranges are inclusive and start at 1: q = 1 announces 101 to 200, and q = 99
                // announces 9901 to 10000. pageOfRequest depends on this layout to turn a startId
                // back into a page.
                for (int q = 1; q < kPages; ++q)
                    more.push_back(OBDictionary{{"startId", int64_t(q) * kPerPage + 1}, {"endId", int64_t(q + 1) * kPerPage}});
                page.set("more", std::move(more));
            }
            bodies.push_back(plist(OBValue(std::move(page))));
        }
    }
};

// Joins the body and the query behind a made-up URL, so that one parser finds startId wherever the
// client put it. A startId of 101 gives (101 - 1) / 100 = page 1, and 9901 gives page 99.
int pageOfRequest(const OBTestHTTPRequest& request) {
    Ref<OBURLComponents> form = OBURLComponents::componentsWithString("http://form/?" + request.body + "&" + request.query);
    for (const auto& q : form ? form->queryItems().value_or(std::vector<OBURLQueryItem>{}) : std::vector<OBURLQueryItem>{})
        if (q.name == "startId" && q.value) return (std::atoi(q.value->c_str()) - 1) / kPerPage;
    // A request without a startId, or one that doesn't parse, gets the first page, the one that
    // announces the rest.
    return 0;
}

// The same rows, written by SQLite alone.
void rawInsert(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The journal mode is set before BEGIN because SQLite cannot switch to WAL inside a
    // transaction.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE download (pid INTEGER PRIMARY KEY, kind TEXT, title TEXT, store_item_id INTEGER, "
                     "store_transaction_id TEXT, store_account_id INTEGER, is_store_queued INTEGER, is_from_store INTEGER, order_key REAL);",
                 nullptr, nullptr, nullptr);
    // Without one transaction around the loop, SQLite would commit after each of the 10,000
    // inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // The account, 42, is the one the queue request uses. It and the two flags are literals, which
    // leaves five values to bind.
    sqlite3_prepare_v2(db, "INSERT INTO download (kind, title, store_item_id, store_transaction_id, store_account_id, is_store_queued, "
                           "is_from_store, order_key) VALUES (?, ?, ?, ?, 42, 1, 1, ?)", -1, &insert, nullptr);
    for (int i = 1; i <= kItems; ++i) {
        std::string title = "Queued book " + std::to_string(i), transaction = std::to_string(int64_t(i) * 10);
        // The constant outlives the statement, so SQLite may keep the pointer; the explicit size
        // means no terminator is needed.
        sqlite3_bind_text(insert, 1, VSDownloadKindEBook.data(), int(VSDownloadKindEBook.size()), SQLITE_STATIC);
        // The title and the transaction are locals of this pass, so SQLite is told to copy them.
        sqlite3_bind_text(insert, 2, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, i);
        sqlite3_bind_text(insert, 4, transaction.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 5, 100.0 * i);
        sqlite3_step(insert);
        // A stepped statement must be reset before it takes new values. Old bindings survive the
        // reset, but the next pass replaces all five.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What ours wrote, read back untimed: the schema text in the order it was made, and each table's rows, each with
// the INSERT naming its columns (a NULL where the column's default is NULL need not be named) and those values.
struct WrittenDatabase {
    // The index picks one of the table's INSERT texts; the values stand in the order of its
    // placeholders. They are owned copies, freed by WrittenDatabase's destructor.
    struct Row {
        size_t insert;
        std::vector<sqlite3_value*> values;
    };
    // Holds one INSERT text for each distinct set of named columns, shared by the rows that name
    // the same set.
    struct Table {
        std::string name;
        std::vector<std::string> inserts;
        std::vector<Row> rows;
    };
    std::vector<std::string> schema;
    std::vector<Table> tables;
    size_t rowCount = 0;

    // A copy would hold the same value pointers and free them a second time.
    WrittenDatabase(const WrittenDatabase&) = delete;
    WrittenDatabase& operator=(const WrittenDatabase&) = delete;
    ~WrittenDatabase() {
        for (auto& table : tables)
            for (auto& row : table.rows)
                for (sqlite3_value* value : row.values) sqlite3_value_free(value);
    }

    // Collects the table names first and then reads the rows of each. The kept values are
    // duplicates independent of the connection, so it can be closed here while they live on.
    explicit WrittenDatabase(const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text and are left
        // out; they come back with their table. Rowid order puts a table before the indexes made
        // on it.
        each(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", [&](sqlite3_stmt* row) {
            schema.emplace_back(text(row, 2));
            if (text(row, 0) == "table") tables.push_back({text(row, 1), {}, {}});
        });
        for (Table& table : tables) readRows(db, table);
        sqlite3_close(db);
    }

    // With columns pid, kind and title, none having a default, the row (1, NULL, "A") names just
    // pid and title and keeps two values.
    void readRows(sqlite3* db, Table& table) {
        std::vector<std::string> columns;
        std::vector<bool> nullByDefault;
        // dflt_value is NULL when the column declares no default. The columns are taken in the
        // order SELECT * returns them, so one index serves both queries.
        each(db, "SELECT name, dflt_value FROM pragma_table_info('" + table.name + "')", [&](sqlite3_stmt* row) {
            columns.push_back(text(row, 0));
            nullByDefault.push_back(sqlite3_column_type(row, 1) == SQLITE_NULL);
        });
        // Maps a set of named columns to its place in the table's inserts.
        std::map<std::vector<bool>, size_t> inserts;
        each(db, "SELECT * FROM \"" + table.name + "\"", [&](sqlite3_stmt* row) {
            std::vector<bool> named(columns.size());
            Row kept;
            for (size_t c = 0; c < columns.size(); ++c) {
                // A NULL in a column that declares a default has to be named, or the insert would
                // put the default in its place.
                named[c] = !nullByDefault[c] || sqlite3_column_type(row, int(c)) != SQLITE_NULL;
                // SQLite's own value is valid only until the next step, so a duplicate is kept.
                if (named[c]) kept.values.push_back(sqlite3_value_dup(sqlite3_column_value(row, int(c))));
            }
            // Offers the index a new text would get. If the set is already known, emplace changes
            // nothing and returns the earlier index, so the text is built once per set.
            auto [found, added] = inserts.emplace(named, table.inserts.size());
            if (added) table.inserts.push_back(insertText(table.name, columns, named));
            kept.insert = found->second;
            table.rows.push_back(std::move(kept));
            ++rowCount;
        });
    }

    // Walks the columns in the same order in which readRows keeps the values, so the first
    // placeholder belongs to the first kept value. Columns a, b, c with b unnamed give ("a", "c")
    // and (?, ?).
    static std::string insertText(const std::string& table, const std::vector<std::string>& columns, const std::vector<bool>& named) {
        std::string names, places;
        for (size_t c = 0; c < columns.size(); ++c)
            if (named[c]) {
                names += (names.empty() ? "\"" : ", \"") + columns[c] + "\"";
                places += places.empty() ? "?" : ", ?";
            }
        return "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + places + ")";
    }

    // A NULL column yields a null pointer, which std::string must not be built from; it becomes
    // the empty string.
    static std::string text(sqlite3_stmt* row, int column) {
        const unsigned char* value = sqlite3_column_text(row, column);
        return value ? reinterpret_cast<const char*>(value) : "";
    }

    // Hands the block the live statement for each row; what it reads there must be copied before
    // the next step. If the SQL fails to prepare, the statement stays null, the block isn't called
    // and finalizing does nothing.
    template <class Block> static void each(sqlite3* db, const std::string& sql, Block block) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) block(statement);
        sqlite3_finalize(statement);
    }
};

// The same rows in a fresh file of the same schema: the schema made in one transaction (as ours makes a new
// file), then every row in one more, by prepared statements.
void rawInsertSameRows(const std::string& path, const WrittenDatabase& written) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; BEGIN", nullptr, nullptr, nullptr);
    // Indexes exist before the rows arrive, so the inserts below pay for keeping them up to date.
    for (const std::string& sql : written.schema) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
    for (const auto& table : written.tables) {
        // Same positions as the table's inserts, so a row's index finds its prepared statement.
        std::vector<sqlite3_stmt*> inserts(table.inserts.size());
        for (size_t i = 0; i < inserts.size(); ++i)
            sqlite3_prepare_v3(db, table.inserts[i].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &inserts[i], nullptr);
        for (const auto& row : table.rows) {
            sqlite3_stmt* insert = inserts[row.insert];
            // SQLite numbers placeholders from 1. A row has as many values as its statement has
            // placeholders, so nothing bound for an earlier row remains.
            for (size_t v = 0; v < row.values.size(); ++v) sqlite3_bind_value(insert, int(v + 1), row.values[v]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // sqlite3_close refuses to close a connection that still has unfinalized statements.
        for (sqlite3_stmt* insert : inserts) sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_StoreQueueCheck(benchmark::State& state) {
    // The static keeps the registration to once per process, even if the benchmark function is
    // entered again.
    static const bool registered = [] {
        obRegisterAllLibraries(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    PSNotifyCenter::setUsesInProcessHub(true);
    // A process-wide switch, turned back off at the end of the benchmark.
    VSSetIsDaemon(true);
    char pattern[] = "/tmp/vyn-store-queue-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    // Static, so the bodies are made once and outlive the server, whose handler refers to them.
    static const Pages pages;
    OBTestHTTPServer server;
    // The book queue reports 10,000 waiting items and the other queue none.
    server.handle("/checkBookQueue", OBTestHTTPResponse::text(plist(OBDictionary{{"download-queue-item-count", int64_t(kItems)}})));
    server.handle("/check-download-queue", OBTestHTTPResponse::text(plist(OBDictionary{{"download-queue-item-count", int64_t(0)}})));
    server.handle("/songDownloadDone", OBTestHTTPResponse::text(plist(OBDictionary{})));
    server.handle("/pendingBooks", [&](const OBTestHTTPRequest& request) { return OBTestHTTPResponse::text(pages.bodies[size_t(pageOfRequest(request))]); });
    OBDictionary bag{{"trustedDomains", OBArray{"127.0.0.1"}}};
    // Each bag key is also the path of its handler, so a name changed here must be changed in the
    // handle calls too.
    for (const char* key : {"checkBookQueue", "check-download-queue", "pendingBooks", "songDownloadDone"}) bag.set(key, server.URLString(std::string("/") + key));
    server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(bag))));
    // One entry per page. "next" separates the transfers, so a page's form data stays with its own
    // URL; it is left out after the last. Page 1 posts startId=101 and endId=200, as the first
    // page announces, while page 0 posts no range.
    std::ofstream(root / "curl.conf") << [&] {
        std::string config;
        for (int p = 0; p < kPages; ++p) {
            config += "url = \"" + server.URLString("/pendingBooks") + "\"\noutput = \"/dev/null\"\n";
            if (p > 0) config += "data = \"guid=bench&startId=" + std::to_string(p * kPerPage + 1) + "&endId=" + std::to_string((p + 1) * kPerPage) + "\"\n";
            else config += "data = \"guid=bench\"\n";
            if (p + 1 < kPages) config += "next\n";
        }
        return config;
    }();
    double ours = 0, curl = 0, sqlite = 0, same = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new device directory per iteration starts with no database, so the merge inserts
        // instead of meeting an earlier round's books. The increment happens here: the first round
        // uses device0, but raw1 and same1 below.
        fs::path device = root / ("device" + std::to_string(round++));
        OBDeviceRoot::setPath(device.string());
        Ref<DaemonAccountStore> store = vynBenchSignedInStore(server.URLString("/bag"));
        Ref<StoreDownloadQueue> queue = StoreDownloadQueue::make();
        Ref<StoreDownloadQueueRequest> request = StoreDownloadQueueRequest::make();
        request->setAccountIdentifier(42);
        request->setQueueIdentifier("books");
        request->setReason("other");
        state.ResumeTiming();
        // Waiting for idle is inside the timed block, so page loads and merging that outlast the
        // first call are counted.
        ours += vynSeconds([&] {
            queue->checkQueuesWithRequest(request.get());
            queue->waitUntilIdle();
        });
        curl += vynSeconds([&] { vynRunQuietly({"/usr/bin/curl", "-s", "-K", (root / "curl.conf").string()}); });
        sqlite += vynSeconds([&] { rawInsert((root / ("raw" + std::to_string(round) + ".sqlite")).string()); });
        // The benchmark's own clock covers ours, curl and the small insert. The same-schema insert
        // runs while it is paused and shows up just in the counters, which vynSeconds measures
        // separately.
        state.PauseTiming();
        {
            // Reading back our rows stays outside the measured insert, and the scope frees the
            // copied values before the next round.
            const WrittenDatabase written(DownloadDatabaseSchema::databasePath());
            const std::string path = (root / ("same" + std::to_string(round) + ".sqlite")).string();
            same += vynSeconds([&] { rawInsertSameRows(path, written); });
            // Counts the rows that really reached the copy, since the insert function returns no
            // result.
            size_t copied = 0;
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            for (const auto& table : written.tables)
                WrittenDatabase::each(db, "SELECT count(*) FROM \"" + table.name + "\"",
                                      [&](sqlite3_stmt* row) { copied += size_t(sqlite3_column_int64(row, 0)); });
            sqlite3_close(db);
            // Each book should leave at least a download and a transaction, so fewer than 20,000
            // rows means the comparison would cover too little.
            if (copied != written.rowCount || written.rowCount < 2 * size_t(kItems))
                state.SkipWithError(("the same-schema peer wrote " + std::to_string(copied) + " of " + std::to_string(written.rowCount) + " rows").c_str());
        }
        int64_t merged = 0;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
            merged = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr)->countOfEntities();
        });
        // Confirms that our side did the full work: 100 pages merged into 10,000 downloads.
        if (merged != kItems) state.SkipWithError(("merged " + std::to_string(merged) + " of the queued books").c_str());
        // Clears the process-wide default so that the next iteration doesn't begin with this
        // round's accounts.
        VSAccountStore::setDefaultStore(nullptr);
        state.ResumeTiming();
    }
    // The seconds are averages per iteration. The ratios use the sums, where the iteration count
    // cancels out: 6 s of ours against 2 s of curl and 1 s of SQLite gives 3 and 2. A zero divisor
    // reports 0.
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["curl_s"] = curl / n;
    // "small": the books in a table of their own; "same": ours' rows in ours' schema.
    state.counters["sqlite_small_s"] = sqlite / n;
    state.counters["sqlite_same_s"] = same / n;
    state.counters["ours/curl"] = curl > 0 ? ours / curl : 0;
    state.counters["ours/(curl+sqlite_small)"] = curl + sqlite > 0 ? ours / (curl + sqlite) : 0;
    state.counters["ours/(curl+sqlite_same)"] = curl + same > 0 ? ours / (curl + same) : 0;
    VSSetIsDaemon(false);
    fs::remove_all(root);
}

}  // namespace

// A single iteration, so the averages are the times of that one check.
BENCHMARK(BM_StoreQueueCheck)->Iterations(1)->Unit(benchmark::kMillisecond);
