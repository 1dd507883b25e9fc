// A store client queueing 10,000 purchases with vendord's purchase queue: 100
// messages 101 of 100 purchases each, then one 103 listing them all back. Beside
// it, in the same run and on the same database file, its peer: the same rows
// inserted with raw SQLite, 100 to a transaction, and selected back in queue
// order. The peer's rows carry the purchases' own identifiers (the daemon's rows
// are gone by its turn), so both write the same table pages: the identifiers are
// random, and a run of keys of its own would fill a few pages at the table's end.
// The two take turns; the ratio is what the message round trips, the
// decoding and encoding of purchases and the daemon's transactions cost over the
// rows themselves. The daemon's queue starts buying while the messages still come
// (each buy fails at once while the buy is not built), as it would for a client;
// off the clock the rest are cancelled (102) before the peer's turn.
// "list" is the part of ours the listing takes, in milliseconds.
//
// The second benchmark times the queue's steady rate: with the 10,000 waiting, how
// long the next 1,000 buys take, each taking the next purchase in queue order,
// marking it in flight and storing its result. Its peer takes the same steps on
// its own 10,000 rows in raw SQLite, a transaction for each mark.
#include "bench/VynBenchDaemon.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr int kPurchases = 10000;
constexpr int kBatch = 100;
// The peer's rows: an owner no client has and finished, so the daemon's queue leaves them alone.
constexpr int64_t kPeerClient = -7;
// The peer's queue in the second benchmark: states the daemon never reads.
constexpr int64_t kPeerWaiting = 10, kPeerInFlight = 11, kPeerFinished = 12;
constexpr int kSteps = 1000;

void registerSelf() {
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe").string(), "com.orivane.benchbuyer", "1.0",
                                 OBDictionary{{"com.orivane.vendord.purchase", true}}, nullptr);
    ::unsetenv("VYN_ENTITLEMENTS_DIR");  // the daemon reads the root's registry
}

// One run's purchases: their identifiers, their messages' arrays and the rows the peer writes.
struct Purchases {
    std::vector<int64_t> identifiers;
    std::vector<OBArray> batches;
    std::vector<OBData> encoded;

    Purchases() {
        for (int i = 0; i < kPurchases; ++i) {
            Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("productType=B&salableAdamId=" + std::to_string(1000000 + i));
            purchase->setCreatesDownloads(false);
            purchase->setValue_forDownloadProperty(OBValue(std::string(VSDownloadKindEBook)), VSDownloadPropertyKind);
            if (i % kBatch == 0) batches.emplace_back();
            batches.back().push_back(purchase->copyWyreEncoding());
            identifiers.push_back(purchase->uniqueIdentifier());
            encoded.push_back(purchase->databaseEncoding());
        }
    }
};

struct Queue {
    VynBenchDaemon daemon{VYN_BIN_DIR_FOR_BENCH, registerSelf};
    Ref<VSWyreChannel> channel = daemon.connect<VSWyreChannel>();

    Ref<VSWyreMessage> ask(int64_t number, const OBValue& identifiersOrPurchases) const {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
        message->setValue("1", std::string("bench"));  // a manager: its results stay until it finishes them
        if (!identifiersOrPurchases.isNull()) VSWyreDictionarySetObject(message.get(), "2", identifiersOrPurchases);
        return channel->sendMessageWithReplySync(message.get(), nullptr);
    }
    bool add(const OBArray& batch) const {
        auto reply = ask(101, OBValue(batch));
        return reply && reply->valueForKey("0").boolValue();
    }
    size_t list() const {
        auto reply = ask(103, OBValue());
        return reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "2", "OBArray").count() : 0;
    }
    // Cancels what waits and finishes what was bought, a thousand at a time.
    void clear(const std::vector<int64_t>& identifiers) const {
        for (int64_t number : {102, 104})
            for (size_t first = 0; first < identifiers.size(); first += 1000) {
                OBArray some;
                for (size_t i = first; i < std::min(identifiers.size(), first + 1000); ++i) some.push_back(identifiers[i]);
                ask(number, OBValue(some));
            }
    }
};

// The same rows straight into the file and back out.
class RawQueue {
public:
    RawQueue() {
        sqlite3_open_v2(DownloadDatabaseSchema::databasePath().c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(_db, 10000);
        // The peer's own index, on its rows only: whatever the daemon's file has, the peer's next row is found at once.
        sqlite3_exec(_db, "CREATE INDEX IF NOT EXISTS bench_peer_queue ON purchase (order_id) WHERE state = 10", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(_db, "INSERT INTO purchase (pid, batch_id, client_id, order_id, state, encoded_data) VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &_insert, nullptr);
        sqlite3_prepare_v2(_db, "SELECT pid, encoded_data FROM purchase WHERE client_id = ? ORDER BY order_id", -1, &_select, nullptr);
        sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM purchase WHERE client_id != -7", -1, &_daemons, nullptr);
        sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM purchase WHERE state = 2 AND client_id != -7", -1, &_finished, nullptr);
        sqlite3_prepare_v2(_db, "SELECT pid, encoded_data FROM purchase WHERE state = 10 ORDER BY order_id LIMIT 1", -1, &_next, nullptr);
        sqlite3_prepare_v2(_db, "UPDATE purchase SET state = ? WHERE pid = ?", -1, &_mark, nullptr);
    }
    ~RawQueue() {
        for (sqlite3_stmt* s : {_insert, _select, _daemons, _finished, _next, _mark}) sqlite3_finalize(s);
        sqlite3_close(_db);
    }
    void insert(const Purchases& purchases, int64_t state = 2) {
        for (int first = 0; first < kPurchases; first += kBatch) {
            sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (int i = first; i < first + kBatch; ++i) {
                // The purchases' own identifiers, as the daemon stores them: keys spread over the table, not in a run.
                sqlite3_bind_int64(_insert, 1, purchases.identifiers[size_t(i)]);
                sqlite3_bind_int64(_insert, 2, first / kBatch + 1);
                sqlite3_bind_int64(_insert, 3, kPeerClient);
                sqlite3_bind_double(_insert, 4, 100.0 * (i + 1));
                sqlite3_bind_int64(_insert, 5, state);
                const OBData& data = purchases.encoded[size_t(i)];
                sqlite3_bind_blob(_insert, 6, data.bytes(), int(data.length()), SQLITE_STATIC);
                sqlite3_step(_insert);
                sqlite3_reset(_insert);
            }
            sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    size_t list() {
        size_t rows = 0;
        sqlite3_bind_int64(_select, 1, kPeerClient);
        while (sqlite3_step(_select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(_select, 1));
            ++rows;
        }
        sqlite3_reset(_select);
        return rows;
    }
    void clear() { sqlite3_exec(_db, "DELETE FROM purchase WHERE client_id = -7", nullptr, nullptr, nullptr); }
    // Rows of the daemon's client left in the table, and those of them finished.
    int64_t daemonRows() { return count(_daemons); }
    int64_t finishedDaemonRows() { return count(_finished); }
    // One buy's writes: the next waiting row read and marked in flight, then finished.
    bool step() {
        sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool found = sqlite3_step(_next) == SQLITE_ROW;
        int64_t pid = found ? sqlite3_column_int64(_next, 0) : 0;
        if (found) benchmark::DoNotOptimize(sqlite3_column_blob(_next, 1));
        sqlite3_reset(_next);
        if (found) mark(pid, kPeerInFlight);
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        if (!found) return false;
        sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        mark(pid, kPeerFinished);
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        return true;
    }

private:
    int64_t count(sqlite3_stmt* statement) {
        sqlite3_step(statement);
        int64_t rows = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
        return rows;
    }
    void mark(int64_t pid, int64_t state) {
        sqlite3_bind_int64(_mark, 1, state);
        sqlite3_bind_int64(_mark, 2, pid);
        sqlite3_step(_mark);
        sqlite3_reset(_mark);
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt *_insert = nullptr, *_select = nullptr, *_daemons = nullptr, *_finished = nullptr, *_next = nullptr, *_mark = nullptr;
};

// One daemon for both benchmarks, ended at exit.
Queue& sharedQueue() {
    static Queue queue;
    return queue;
}

// Off the clock: what the daemon still has is cancelled and finished until none is left (the one in
// flight when the cancels came ends after them).
void clearDaemon(const Queue& queue, RawQueue& raw, const Purchases& purchases) {
    for (int pass = 0; pass < 500 && raw.daemonRows() > 0; ++pass) {
        queue.clear(purchases.identifiers);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The daemon, answering and with nothing queued, or none (the benchmark skipped). The first message
// makes the client and its database rows.
Queue* emptyQueue(benchmark::State& state) {
    Queue& queue = sharedQueue();
    if (!queue.channel) state.SkipWithError("vendord did not start");
    else if (queue.list() != 0) state.SkipWithError("the queue is not empty");
    else return &queue;
    return nullptr;
}

void BM_QueueAndListTenThousandPurchases(benchmark::State& state) {
    Queue* started = emptyQueue(state);
    if (!started) return;
    const Queue& queue = *started;
    RawQueue raw;
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t ours = 0, peer = 0;
    bool added = true;
    double listing = 0;  // of ours, the seconds of the listing (103)
    for (auto _ : state) {
        Purchases purchases;
        timer.ours([&] {
            for (const auto& batch : purchases.batches) added = queue.add(batch) && added;
            auto start = std::chrono::steady_clock::now();
            ours = queue.list();
            listing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        clearDaemon(queue, raw, purchases);
        timer.peer([&] {
            raw.insert(purchases);
            peer = raw.list();
        });
        raw.clear();
    }
    if (!added || ours != size_t(kPurchases) || peer != size_t(kPurchases)) return state.SkipWithError("not every purchase was queued and listed");
    timer.report(state, 1, 1e3);
    state.counters["purchases"] = double(ours);
    state.counters["list"] = listing / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_QueueAndListTenThousandPurchases)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NextThousandBuysWithTenThousandWaiting(benchmark::State& state) {
    Queue* started = emptyQueue(state);
    if (!started) return;
    const Queue& queue = *started;
    RawQueue raw;
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    bool complete = true;
    for (auto _ : state) {
        Purchases purchases;
        for (const auto& batch : purchases.batches) complete = queue.add(batch) && complete;
        const int64_t before = raw.finishedDaemonRows();
        complete = complete && before + kSteps <= kPurchases;
        timer.ours([&] {
            while (complete && raw.finishedDaemonRows() < before + kSteps) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        clearDaemon(queue, raw, purchases);
        raw.insert(purchases, kPeerWaiting);
        timer.peer([&] {
            for (int i = 0; i < kSteps; ++i) complete = raw.step() && complete;
        });
        raw.clear();
    }
    if (!complete) return state.SkipWithError("the queue did not get through its purchases");
    timer.report(state, kSteps, 1e3);
    state.counters["buys_per_second"] = 1e3 / double(state.counters["ours"]);
}
BENCHMARK(BM_NextThousandBuysWithTenThousandWaiting)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
