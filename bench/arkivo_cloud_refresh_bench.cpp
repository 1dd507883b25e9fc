// Refreshing the cache from a 100,000-file backup on cloud-fixture (pages of 1,000), beside its peer in the
// same run: `curl` fetching the same documents and pages, plus raw SQLite inserting the same rows into the
// same table in one transaction.
#include "arkivo/cloud/RKServiceCache.h"
#include "arkivo/cloud/RKSCacheStmt.h"
#include "arkivo/cloud/RKServiceCacheSchema.h"
#include "arkivo/cloud/service/RKSServiceClient.h"
#include "arkivo/files/RKFileID.h"
#include "bench/VynPeerTimer.h"
#include "bench/VynQuietCommand.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/cloud-fixture/CFXCloudProcess.h"
#include "tools/cloud-fixture/CFXOffMain.h"
#include "tools/cloud-fixture/CFXScenario.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Starts a local fixture process that serves generated files, then times two sides in each pass of
// the loop. One side refreshes a newly named cache through the service client, off the main
// thread; the peer runs curl over a prepared list of URLs and then binds the same records into a
// database of its own. URLs and records are built before the loop, so their preparation is not
// timed. Success flags and a row count carry the outcome out of the timed lambdas, and the timer
// reports only if both sides passed their checks.
constexpr uint64_t kFiles = 100000;
// Shapes the peer's URLs only; the service client is not given it, so a change here alters curl's
// requests and not the refresh.
constexpr uint64_t kPage = 1000;

// `curl` fetching every URL on one connection, failing on an error status; whether it succeeded.
bool curlFetch(const std::vector<std::string>& URLs) {
    std::vector<std::string> words{"curl", "-sf"};
    words.insert(words.end(), URLs.begin(), URLs.end());
    return vynRunQuietly(std::move(words));
}

// The same rows in the same table, each value bound, in one transaction; the rows written.
size_t rawInsert(const std::string& path, const std::vector<Ref<RKSServiceFile>>& files) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 0;
    sqlite3_exec(db, RKServiceCacheSchemaScript, nullptr, nullptr, nullptr);
    // One transaction spares SQLite a commit for each row, and "exclusive" takes the lock at once
    // instead of at the first write.
    sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // The literal NULL fills the first column, so parameter 1 belongs to the table's second
    // column.
    sqlite3_prepare_v2(db,
                       "insert or replace into Files values (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    size_t written = 0;
    for (const Ref<RKSServiceFile>& f : files) {
        const RKSServiceFileAttributes& a = f->attributes();
        std::string fileID = RKFileID::fileIDWithData(f->fileID())->string();
        int i = 1;
        // The binds rely on their order, since i only counts upward. SQLITE_TRANSIENT makes SQLite
        // copy the bytes, so fileID may go out of scope after each pass.
        sqlite3_bind_text(insert, i++, CFXGeneratedBackupUDID, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, i++, 1);
        sqlite3_bind_text(insert, i++, fileID.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, i++, f->domain().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, i++, f->relativePath()->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, i++, f->signature()->bytes(), int(f->signature()->length()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, i++, f->size());
        sqlite3_bind_int64(insert, i++, f->added());
        sqlite3_bind_int(insert, i++, 1);
        sqlite3_bind_int(insert, i++, 0);
        sqlite3_bind_null(insert, i++);
        sqlite3_bind_int64(insert, i++, 0);
        sqlite3_bind_null(insert, i++);  // target
        sqlite3_bind_int64(insert, i++, a.keybagID);
        sqlite3_bind_null(insert, i++);  // encryption key
        // Fifteen binds come before this loop, so its eleven values take parameters 16 to 26. The
        // casts give the braced list one element type, which it needs to be iterated.
        for (int64_t value : {int64_t(a.encryptionKeyVersion), int64_t(a.decryptedSize), int64_t(a.mode), int64_t(a.inodeNumber),
                              int64_t(a.userID), int64_t(a.groupID), a.lastModified, a.lastStatusChange, a.birth,
                              int64_t(a.protectionClass), int64_t(a.extendedAttributesCount)})
            sqlite3_bind_int64(insert, i++, value);
        // A row that fails is not counted, so the total falls short of kFiles and the benchmark is
        // marked as failed.
        if (sqlite3_step(insert) == SQLITE_DONE) ++written;
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but the next pass overwrites each one.
        sqlite3_reset(insert);
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is still prepared.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "end", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return written;
}

// Prepares its query through the cache, so it runs before the cache is closed. An aggregate
// without grouping gives one row even for an empty table, so a single step is enough and the
// result is then 0.
int64_t countFiles(RKServiceCache* cache) {
    Ref<RKSCacheStmt> count = cache->_prepare("select count(*) from Files");
    count->step();
    int64_t n = count->int64Column(0);
    count->reset();
    return n;
}

void BM_RefreshOfAHundredThousandFiles(benchmark::State& state) {
    OBTemporaryDeviceRoot root;  // removed at the end, with the caches
    CFXCloudProcess fixture({"--generate", std::to_string(kFiles), "--set-configuration-url"});
    if (!fixture.isRunning()) return state.SkipWithError(("cloud-fixture did not start: " + fixture.firstLine()).c_str());
    const std::string udid = CFXGeneratedBackupUDID;
    std::vector<std::string> URLs{fixture.URLString("/configuration"), fixture.URLString("/backups/" + udid)};
    // The bound is inclusive: offsets 0, 1000, ... 100000 make 101 pages, the last starting just
    // past the final row.
    for (uint64_t offset = 0; offset <= kFiles; offset += kPage)
        URLs.push_back(fixture.URLString("/backups/" + udid + "/snapshots/1/files?offset=" + std::to_string(offset) +
                                         "&limit=" + std::to_string(kPage)));
    const std::vector<Ref<RKSServiceFile>> rows = CFXScenario::makeGenerated(kFiles)->backups.at(udid).snapshots.at(1).files;
    Ref<RKSServiceClient> service =
        RKSServiceClient::clientWithBaseURL_maximumAttributesSize(OBURL::URLWithString(fixture.URLString("")), 2048);

    // Wall time, because curl works in another process and the refresh on another thread, which
    // the CPU time of this thread would miss.
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    bool refreshed = true, fetched = true;
    size_t inserted = 0;
    int run = 0;
    for (auto _ : state) {
        // A new number for each pass keeps rows of an earlier pass out of both databases. This is
        // a device path, while the peer's is a host path because it goes straight to sqlite3_open.
        const std::string cachePath = "/var/mobile/Library/Caches/Rekeep/bench-" + std::to_string(++run) + ".db";
        const std::string peerPath = root.path() + "/peer-" + std::to_string(run) + ".db";
        Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(cachePath);
        cache->open();
        timer.ours([&] {
            cfxRunOffMain([&] {
                Ref<OBError> error;
                // The call stands before "&& refreshed" so that it runs in each pass, while an
                // earlier failure still sticks.
                refreshed = cache->refreshForBackupUDID_service_deleted_error(udid, service.get(), nullptr, &error) && refreshed;
            }, 3600);
        });
        // Counted outside the timed part, and before the close.
        refreshed = refreshed && countFiles(cache.get()) == int64_t(kFiles);
        cache->close();
        cache->_remove();
        timer.peer([&] {
            fetched = curlFetch(URLs) && fetched;
            inserted = rawInsert(peerPath, rows);
        });
        std::error_code ignored;
        std::filesystem::remove(peerPath, ignored);
    }
    if (!refreshed) return state.SkipWithError("the refresh failed or missed files");
    if (!fetched || inserted != kFiles) return state.SkipWithError("curl's fetch or the raw inserts failed");
    timer.report(state, 1, 1e3);
    state.counters["files"] = double(kFiles);
}
BENCHMARK(BM_RefreshOfAHundredThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
