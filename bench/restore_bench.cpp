// A restore after a device restore: 5,000 restore rows of books asked of a loopback store in chunks of the bag's
// 100 and rewritten from its answers into store downloads (RestoreDownloadsOperation, as the store download queue
// runs it). The peers, in the same run: curl posting the same 50 chunk bodies (one process, one connection), and a
// raw SQLite update of the same 5,000 rows in one transaction.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSRestoreContentItem.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/installs/restore/RestoreDownloadsOperation.h"

#include "VynBenchStoreAccount.h"
#include "VynQuietCommand.h"
#include "VynSeconds.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

namespace fs = std::filesystem;
// kRows has to stay a multiple of kChunk: the number of chunks is kRows / kChunk, here 50, and a
// remainder would be left out of curl's share.
constexpr int kRows = 5000, kChunk = 100;

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

OBValue storeItem(int64_t id, const std::string& fileURL) {
    // All items share one file address and one stated size, so answers differ only in identifier
    // and title.
    OBDictionary asset{{std::string(VSDownloadMetadataKeyURL), OBValue(fileURL)}, {std::string(VSDownloadMetadataKeyAssetFileSize), OBValue(int64_t(4096))}};
    return OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), id},
                        {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)},
                        {std::string(VSDownloadMetadataKeyTitle), "Restored book " + std::to_string(id)},
                        {std::string(VSDownloadMetadataKeyArtistName), "Artist"},
                        {std::string(VSDownloadMetadataKeyAssets), OBArray{OBValue(asset)}}};
}

// The store's answer to one chunk: every asked item, with its asset.
std::string answerTo(const std::string& body, const std::string& fileURL) {
    OBValue asked = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
    OBArray items;
    // Only the identifier is read from each asked item. The answer holds as many items as the
    // request, in the same order.
    for (const OBValue& one : asked["items"].array()) items.push_back(storeItem(one[VSRestoreItemKeyItemIdentifier].longLongValue(), fileURL));
    // The person identifier is the account number 42 that the restore rows and the chunk bodies
    // carry.
    return plist(OBDictionary{{"items", std::move(items)}, {"dsPersonId", "42"}});
}

// The chunk bodies our request sends, for curl to post alike.
std::string chunkBody(int chunk) {
    OBArray items;
    // Identifiers count from 1, as the rows do: chunk 0 asks for 1 to 100 and chunk 49 for 4901 to
    // 5000.
    for (int i = chunk * kChunk + 1; i <= (chunk + 1) * kChunk; ++i)
        items.push_back(OBDictionary{{std::string(VSRestoreItemKeyItemIdentifier), int64_t(i)}, {std::string(VSRestoreItemKeyKind), std::string(VSDownloadKindEBook)},
                                     {std::string(VSRestoreItemKeyAccountIdentifier), int64_t(42)}});
    return plist(OBDictionary{{"guid", "bench"}, {"items", std::move(items)}});
}

// The same rows, rewritten by SQLite alone: the seconds of the update (the rows are made first, untimed).
double rawUpdate(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The file must be new, since CREATE TABLE fails on an existing table. The caller puts the
    // round number in the name for that reason.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE download (pid INTEGER PRIMARY KEY, kind TEXT, title TEXT, store_item_id INTEGER, "
                     "store_account_id INTEGER, is_restore INTEGER, is_from_store INTEGER, priority INTEGER);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // pid is left out, so SQLite numbers the rows itself. In an empty table that gives 1 to 5000
    // in insert order, which the update below relies on when it looks rows up by pid.
    sqlite3_prepare_v2(db, "INSERT INTO download (kind, store_item_id, store_account_id, is_restore, is_from_store) VALUES (?, ?, 42, 1, 0)", -1, &insert, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        // SQLITE_STATIC makes SQLite use the text in place without a copy, which suits a constant
        // that outlives the statement. The length is given, so no terminator is needed.
        sqlite3_bind_text(insert, 1, VSDownloadKindEBook.data(), int(VSDownloadKindEBook.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, i);
        sqlite3_step(insert);
        // A stepped statement must be reset before it can be bound and run again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The clock starts once the inserts are committed, so it covers the update's BEGIN, prepare,
    // 5,000 steps and COMMIT, but neither the table's creation nor its filling.
    auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE download SET title = ?, is_from_store = 1, priority = -2 WHERE pid = ?", -1, &update, nullptr);
    for (int i = 1; i <= kRows; ++i) {
        std::string title = "Restored book " + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite take its own copy, because title is destroyed at the end
        // of each pass.
        sqlite3_bind_text(update, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, i);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Read after COMMIT, so the cost of writing the transaction counts, and before the close,
    // which does not.
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(db);
    return took;
}

std::vector<int64_t> addRestoreRows() {
    std::vector<Ref<Download>> downloads;
    for (int i = 1; i <= kRows; ++i) {
        Ref<Download> d = Download::make();
        // Item numbers 1 to 5000 and account 42 match the chunk bodies, so the operation and curl
        // ask for the same books.
        d->setPropertyValues(OBDictionary{{"kind", std::string(VSDownloadKindEBook)}, {"store_item_id", int64_t(i)}, {"store_account_id", int64_t(42)}});
        downloads.push_back(d);
    }
    std::vector<int64_t> ids;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto added = transaction->addDownloads(downloads);
        // If the add fails, ids stays empty, the marking loop does nothing and the block returns
        // false. The row count at the end of the round then exposes it.
        if (added) ids = added->ids();
        // Marked as restores here, so no queue restores them by itself.
        for (int64_t id : ids) DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())->setValue_forProperty(OBValue(int64_t(1)), "is_restore");
        return added.has_value();
    });
    return ids;
}

void BM_RestoreDownloads(benchmark::State& state) {
    // A function-local static, so the libraries are registered once per process even if the
    // benchmark function is entered again.
    static const bool registered = [] {
        obRegisterAllLibraries(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    PSNotifyCenter::setUsesInProcessHub(true);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vyn-restore-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    OBTestHTTPServer server;
    const std::string fileURL = server.URLString("/files/book.epub");
    // One handler serves both the operation and curl, so the time spent parsing a request and
    // building its answer falls on both sides alike.
    server.handle("/restore", [&](const OBTestHTTPRequest& request) { return OBTestHTTPResponse::text(answerTo(request.body, fileURL)); });
    // The bag sends restores to the loopback server and sets the item limit to kChunk, the same
    // size as the bodies prepared for curl.
    OBDictionary bag{{"trustedDomains", OBArray{"127.0.0.1"}},
                     {"p2-content-restore", OBDictionary{{"url", server.URLString("/restore")}, {"max-item-count", int64_t(kChunk)}}}};
    server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(bag))));
    std::ofstream config(root / "curl.conf");
    for (int c = 0; c < kRows / kChunk; ++c) {
        fs::path body = root / ("chunk" + std::to_string(c) + ".plist");
        std::ofstream(body) << chunkBody(c);
        // Each transfer repeats its own output, header and body because "next" starts a fresh set
        // of options. The word is left out after the last chunk, where no transfer follows.
        config << "url = \"" << server.URLString("/restore") << "\"\noutput = \"/dev/null\"\nheader = \"Content-Type: application/x-orivane-plist\"\n"
               << "data-binary = \"@" << body.string() << "\"\n" << (c + 1 < kRows / kChunk ? "next\n" : "");
    }
    // Closing flushes the file, which curl reads in full later.
    config.close();
    double ours = 0, curl = 0, sqlite = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round gets its own device root, and so a database without the rows of an earlier
        // round. The increment also means the first round uses device0 here but raw1.sqlite below.
        OBDeviceRoot::setPath((root / ("device" + std::to_string(round++))).string());
        VSSetIsDaemon(false);
        std::vector<int64_t> ids = addRestoreRows();
        VSSetIsDaemon(true);
        Ref<DaemonAccountStore> store = vynBenchSignedInStore(server.URLString("/bag"));
        // Built while the timing is paused, so that only start() is measured.
        Ref<RestoreDownloadsOperation> restore = RestoreDownloadsOperation::initWithDownloadIdentifiers_restoreReason(ids, "other");
        state.ResumeTiming();
        // The measurement ends when start() returns, and the count below is read on the
        // understanding that the rows are rewritten by then.
        ours += vynSeconds([&] { restore->start(); });
        curl += vynSeconds([&] { vynRunQuietly({"/usr/bin/curl", "-s", "-K", (root / "curl.conf").string()}); });
        state.PauseTiming();
        // Runs with the framework's timing paused, since it also creates and fills its table. It
        // returns the seconds of the update alone.
        sqlite += rawUpdate((root / ("raw" + std::to_string(round) + ".sqlite")).string());
        state.ResumeTiming();
        state.PauseTiming();
        int64_t rewritten = 0;
        DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
            // addRestoreRows does not set is_from_store, so rows with the value 1 are those the
            // restore has rewritten.
            rewritten = DownloadEntity::queryWithDatabase_predicate(session->database(),
                                                                    VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_from_store", 1))
                            ->countOfEntities();
        });
        // Without this check a restore that failed early would pass for a very fast one.
        if (rewritten != kRows) state.SkipWithError(("rewrote " + std::to_string(rewritten) + " of the restore rows").c_str());
        // Drops the default store before the local store reference goes out of scope, and the
        // daemon flag then returns to the value the round began with.
        VSAccountStore::setDefaultStore(nullptr);
        VSSetIsDaemon(false);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["curl_s"] = curl / n;
    state.counters["sqlite_s"] = sqlite / n;
    // Dividing the sums gives the same ratio as dividing the averages. With 3 s for ours, 1 s for
    // curl and 0.5 s for SQLite it reads 2.
    state.counters["ours/(curl+sqlite)"] = curl + sqlite > 0 ? ours / (curl + sqlite) : 0;
    fs::remove_all(root);
}

}  // namespace

// The framework's own figure mixes the operation with curl and omits SQLite, so the counters are
// the numbers to compare.
BENCHMARK(BM_RestoreDownloads)->Iterations(1)->Unit(benchmark::kMillisecond);
