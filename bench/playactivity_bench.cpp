// Recording 10,000 play events (the daemon's store, one record call) and flushing them to a loopback
// feed (the flush operation: acquisition, one gzip'd binary property list per account, completion and
// removal), beside the same rows inserted, read back and deleted by raw SQLite and a body of the same
// size posted by curl. And 100,000 recorded as the daemon's record message takes them (10,000 a call,
// the message's bound) and flushed (10,000 a flush), beside raw SQLite inserting the same rows.
#include "bench/VynBenchmarkRuns.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/playactivity/DaemonPlayActivityController.h"
#include "vendord/playactivity/PlayActivityFeedFlushOperation.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

namespace {

constexpr int kEvents = 10000;
constexpr int kStoredEvents = 100000;

VSVPlayActivityController::Events events(int count = kEvents) {
    VSVPlayActivityController::Events made;
    for (int i = 0; i < count; ++i) {
        Ref<VSVPlayActivityEvent> e = VSVPlayActivityEvent::make();
        e->storeAccountID = 1000 + i % 4;
        e->storeID = 500000 + i;
        e->eventType = i % 3;
        e->eventDate = 7e8 + i;
        e->itemEndTime = 180.5;
        e->containerID = "pl." + std::to_string(i % 20);
        made.push_back(e);
    }
    return made;
}

struct Feed {
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VSScriptedDaemon> scripted = VSScriptedDaemon::makeServingMessages({25});
    std::atomic<size_t> bytes{0};
    Feed() {
        server.handle("/feed", [this](const OBTestHTTPRequest& r) {
            bytes += r.body.size();
            return OBTestHTTPResponse::text("", 200);
        });
        OBDictionary bag{{"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})},
                         {std::string(PlayActivityFeedURLBagKey), OBValue(server.URLString("/feed"))}};
        scripted->answer(25, {{"0", OBValue(bag)}});
        server.handle("/bag", OBTestHTTPResponse::text(OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                                                           OBValue(bag), OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString()));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    ~Feed() { scripted->stop(); }
};

void record(VSVPlayActivityController* store, const VSVPlayActivityController::Events& made) {
    std::promise<void> recorded;
    store->recordPlayActivityEvents_withCompletionHandler(made, [&](const Ref<OBError>& e) {
        if (e) std::abort();
        recorded.set_value();
    });
    recorded.get_future().get();
}

// Flushes until the store is empty (a flush takes at most 10,000 events).
void flushAll(VSVPlayActivityController* store) {
    Ref<VIOperationQueue> queue = VIOperationQueue::make("com.orivane.vendord.bench.flush");
    for (int flushes = 0; store->eventCount() != 0; ++flushes) {
        Ref<PlayActivityFeedFlushOperation> flush = PlayActivityFeedFlushOperation::initWithPlayActivityController(store);
        queue->addOperation(flush.get());
        flush->waitUntilFinished();
        if (flush->responseError() || flushes > kStoredEvents / kEvents) std::abort();
    }
}

void recordAndFlush(VSVPlayActivityController* store, const VSVPlayActivityController::Events& made) {
    record(store, made);
    flushAll(store);
}

void rawInserts(SQLite::Database& db, const VSVPlayActivityController::Events& made) {
    db.exec("CREATE TABLE IF NOT EXISTS raw_event (pid INTEGER PRIMARY KEY, account INTEGER, store_id INTEGER, type INTEGER, date REAL,"
            " start REAL, end REAL, container TEXT, feature TEXT)");
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO raw_event (account, store_id, type, date, start, end, container, feature) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& e : made) {
        insert.bind(1, int64_t(e->storeAccountID));
        insert.bind(2, int64_t(e->storeID));
        insert.bind(3, e->eventType);
        insert.bind(4, e->eventDate);
        insert.bind(5, e->itemStartTime);
        insert.bind(6, e->itemEndTime);
        insert.bind(7, e->containerID);
        insert.bind(8, e->featureName);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

SQLite::Database rawDatabase(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE IF NOT EXISTS raw_event (pid INTEGER PRIMARY KEY, account INTEGER, store_id INTEGER, type INTEGER, date REAL,"
            " start REAL, end REAL, container TEXT, feature TEXT)");
    return db;
}

void rawRowsAndCurl(const std::string& path, const VSVPlayActivityController::Events& made, const std::string& command) {
    SQLite::Database db = rawDatabase(path);
    rawInserts(db, made);
    SQLite::Statement select(db, "SELECT * FROM raw_event ORDER BY pid");
    int rows = 0;
    while (select.executeStep()) ++rows;
    if (rows != kEvents || std::system(command.c_str()) != 0) std::abort();
    db.exec("DELETE FROM raw_event");
}

void BM_RecordAndFlushBesideRawSQLiteAndCurl(benchmark::State& state) {
    Feed feed;
    const auto made = events();
    std::string path = vynBenchFile("vyn-playactivity-bench", "play_activity.sqlitedb");
    Ref<VSVPlayActivityController> store = VSVPlayActivityController::initWithWritingStyle_databasePath(1, path);
    // The peer posts as many bytes as the feed read of ours (the bodies unpacked), in one body.
    recordAndFlush(store.get(), made);
    std::string body = vynBenchFile("vyn-playactivity-bench", "body.gz");
    std::ofstream(body, std::ios::binary) << std::string(feed.bytes.load(), 'x');
    std::string command = "curl -s -o /dev/null --data-binary @" + body + " " + feed.server.URLString("/feed");
    std::string rawPath = vynBenchFile("vyn-playactivity-bench", "raw.sqlitedb");
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] { recordAndFlush(store.get(), made); });
        timer.peer([&] { rawRowsAndCurl(rawPath, made, command); });
    }
    timer.report(state, 1, 1e3);
}

void BM_Record100000AndFlushBesideRawSQLiteInserts(benchmark::State& state) {
    Feed feed;
    const auto made = events(kStoredEvents);
    std::vector<VSVPlayActivityController::Events> messages;
    for (int start = 0; start < kStoredEvents; start += kEvents)
        messages.emplace_back(made.begin() + start, made.begin() + start + kEvents);
    std::string path = vynBenchFile("vyn-playactivity-bench", "play_activity_100k.sqlitedb");
    Ref<VSVPlayActivityController> store = VSVPlayActivityController::initWithWritingStyle_databasePath(1, path);
    SQLite::Database raw = rawDatabase(vynBenchFile("vyn-playactivity-bench", "raw_100k.sqlitedb"));
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] {
            for (const auto& message : messages) record(store.get(), message);
            if (store->eventCount() != kStoredEvents) std::abort();
            flushAll(store.get());
        });
        timer.peer([&] { rawInserts(raw, made); });
        raw.exec("DELETE FROM raw_event");
    }
    timer.report(state, 1, 1e3);
}

}  // namespace

BENCHMARK(BM_RecordAndFlushBesideRawSQLiteAndCurl)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Record100000AndFlushBesideRawSQLiteInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
