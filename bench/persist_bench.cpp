// The object-graph store against raw SQLite doing the same through SQLiteCpp:
// inserting 100,000 objects in one save, and fetching half of them with a
// predicate, sorted by a text key. Both use a file in WAL mode. The "Beside"
// benchmarks run the two in turns and print the store's time over raw SQLite's;
// the insert's also prints the C++ allocations each inserted object costs (a
// counting operator new; SQLite's own come through malloc and are not counted).
#include "bench/VynBenchmarkRuns.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStoreKeys.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {
// Counts for the whole process, so readers take the difference between two loads and not the value
// itself.
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Out of line, so the compiler does not pair an inlined free with its new.
[[gnu::noinline]] void* operator new(size_t size) {
    // Relaxed order is enough: only the total matters, and no other data is handed between threads
    // through it.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may answer null, which would look like exhausted memory here, so a size of zero
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Passes through the scalar form, so an array allocation is counted too, and once.
void* operator new[](size_t size) { return operator new(size); }
// Blocks from the replaced operator new come from malloc, so this and the array and sized forms
// below must all end in free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kObjects = 100000;

struct Row {
    std::string storeID;
    std::string title;
    double price;
    int count;
    double purchasedAt;
};

// Builds a row from its index alone, so both sides store equal data. 7919 shares no factor with
// 100000, so the titles are a permutation without duplicates: index 1 gives "Title 7919", and
// index 13 gives 102947 % 100000, "Title 2947".
Row rowAt(int i) {
    // Titles in an order unrelated to the insertion order, so the sort has work to do.
    int scrambled = int((int64_t(i) * 7919) % kObjects);
    // The title numbers are not padded, so the text sort puts "Title 10" before "Title 2". The
    // count equals the index, which is what lets the fetches pick exactly half the rows.
    return {std::to_string(1000000 + i), "Title " + std::to_string(scrambled), i * 0.25, i, 600000000.0 + i};
}

std::string benchFile(const char* name) { return vynBenchFile("vyn-persist-bench", name); }

// The model is built on the first call and shared by every coordinator opened here, so its making
// is paid for once per process.
Ref<OBManagedObjectModel> benchModel() {
    static Ref<OBManagedObjectModel> model = [] {
        Ref<OBManagedObjectModel> m = OBManagedObjectModel::make();
        Ref<OBEntityDescription> item = OBEntityDescription::make("Item");
        item->addAttribute("storeID", OBStringAttributeType);
        item->addAttribute("title", OBStringAttributeType);
        item->addAttribute("price", OBDoubleAttributeType);
        item->addAttribute("count", OBInteger32AttributeType);
        item->addAttribute("purchasedAt", OBDateAttributeType);
        m->addEntity(item);
        return m;
    }();
    return model;
}

Ref<OBPersistentStoreCoordinator> openStore(const std::string& path) {
    auto c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(benchModel());
    c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, {}, nullptr);
    return c;
}

Ref<OBManagedObjectContext> contextOn(OBPersistentStoreCoordinator* c) {
    auto ctx = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    ctx->setPersistentStoreCoordinator(c);
    return ctx;
}

// Opening the store, filling the context, the single save and the release of both objects all fall
// inside the caller's timing. The context is declared after the coordinator and so is released
// before it.
void storeInsert(const std::string& path) {
    auto c = openStore(path);
    auto ctx = contextOn(c.get());
    OBEntityDescription* entity = c->managedObjectModel()->entityNamed("Item");
    for (int i = 0; i < kObjects; ++i) {
        Row r = rowAt(i);
        auto o = OBManagedObject::initWithEntity_insertIntoManagedObjectContext(entity, ctx.get());
        // The strings are moved out of the row, which is rebuilt on the next pass, so the harness
        // adds no string copy of its own here.
        o->setValue_forKey(OBValue(std::move(r.storeID)), "storeID");
        o->setValue_forKey(OBValue(std::move(r.title)), "title");
        o->setValue_forKey(OBValue(r.price), "price");
        o->setValue_forKey(OBValue(r.count), "count");
        o->setValue_forKey(OBValue(OBDate::withTimeIntervalSinceReferenceDate(r.purchasedAt)), "purchasedAt");
    }
    // A failed save ends the run, since its time would otherwise be reported for work that was not
    // done.
    if (!ctx->save(nullptr)) std::abort();
}

// The path must not already hold an Item table: CREATE TABLE has no IF NOT EXISTS and would throw.
void rawInsert(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Has to come before the transaction, because SQLite cannot switch into WAL mode inside one.
    db.exec("PRAGMA journal_mode = WAL");
    db.exec("CREATE TABLE Item (pk INTEGER PRIMARY KEY, storeID TEXT, title TEXT, price REAL, count INTEGER, purchasedAt REAL)");
    // One transaction spans all the rows, to match the store's single save; without it each insert
    // would commit by itself.
    SQLite::Transaction t(db);
    SQLite::Statement insert(db, "INSERT INTO Item (pk, storeID, title, price, count, purchasedAt) VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kObjects; ++i) {
        Row r = rowAt(i);
        // Keys are given explicitly and run upwards from 1 to 100000.
        insert.bind(1, int64_t(i + 1));
        insert.bind(2, r.storeID);
        insert.bind(3, r.title);
        insert.bind(4, r.price);
        insert.bind(5, r.count);
        insert.bind(6, r.purchasedAt);
        insert.exec();
        // A stepped statement must be reset before it can be bound again. The old bindings survive
        // the reset, but the next pass overwrites all six.
        insert.reset();
    }
    // Without this call the Transaction's destructor would roll everything back.
    t.commit();
}

// Answers how many objects matched: count < 50000 holds for indexes 0 to 49999, so 50000 of them.
size_t storeFetch(OBPersistentStoreCoordinator* c) {
    // The request is made on the first call and reused, so parsing the predicate is not part of
    // later fetches.
    static Ref<OBFetchRequest> request = [] {
        auto r = OBFetchRequest::fetchRequestWithEntityName("Item");
        r->setPredicate(OBPredicate::predicateWithFormat("count < %d", kObjects / 2));
        r->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("title", true)});
        return r;
    }();
    // Each fetch gets a context of its own and does not start with objects registered in an
    // earlier one; the coordinator, however, is shared between passes.
    auto ctx = contextOn(c);
    OBValue result = ctx->executeFetchRequest_error(request.get(), nullptr);
    size_t found = result.array().size();
    benchmark::DoNotOptimize(found);
    return found;
}

// Prepares the statement on each call and copies every match into a Row, so the time covers
// reading the values out and not just stepping the cursor.
size_t rawFetch(SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT pk, storeID, title, price, count, purchasedAt FROM Item WHERE count < ? ORDER BY title");
    q.bind(1, kObjects / 2);
    std::vector<Row> rows;
    // Columns count from 0 while bind counts from 1. Column 0 is the key, which Row has no place
    // for, so reading starts at column 1.
    while (q.executeStep())
        rows.push_back({q.getColumn(1).getString(), q.getColumn(2).getString(), q.getColumn(3).getDouble(),
                        q.getColumn(4).getInt(), q.getColumn(5).getDouble()});
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

// Fills the named file on its first use and answers the same path from then on. The returned
// reference stays valid when other names are added, because std::map does not move its elements.
const std::string& fetchFile(const char* name, void (*fill)(const std::string&)) {
    static std::map<std::string, std::string> made;
    auto& path = made[name];
    if (path.empty()) {
        path = benchFile(name);
        fill(path);
    }
    return path;
}

void BM_StoreInsert100k(benchmark::State& state) {
    for (auto _ : state) {
        // Preparing the file name is left out of the time; the benchmark library resumes the clock
        // before the insert.
        state.PauseTiming();
        std::string path = benchFile("store-insert.sqlite");
        state.ResumeTiming();
        storeInsert(path);
    }
}

void BM_RawSQLiteInsert100k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string path = benchFile("raw-insert.sqlite");
        state.ResumeTiming();
        rawInsert(path);
    }
}

void BM_StoreFetchPredicateSort(benchmark::State& state) {
    // Filling the file and opening the store happen before the loop, so only the fetches are
    // timed.
    const std::string& path = fetchFile("store-fetch.sqlite", storeInsert);
    auto c = openStore(path);
    size_t found = 0;
    for (auto _ : state) found = storeFetch(c.get());
    state.counters["objects"] = double(found);
}

void BM_RawSQLiteFetchPredicateSort(benchmark::State& state) {
    const std::string& path = fetchFile("raw-fetch.sqlite", rawInsert);
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    size_t found = 0;
    for (auto _ : state) found = rawFetch(db);
    state.counters["objects"] = double(found);
}

// The allocations `body` makes.
template <class F>
uint64_t allocationsOf(F&& body) {
    // The counter is global, so allocations made by other threads while the body runs are
    // included.
    uint64_t before = gAllocations.load(std::memory_order_relaxed);
    body();
    return gAllocations.load(std::memory_order_relaxed) - before;
}

// "ours" and "peer" in milliseconds per save or fetch, wall time (the save waits on the disk);
// "allocs" and "peerAllocs" per inserted object, the context's teardown included.
void BM_InsertBesideRawSQLite(benchmark::State& state) {
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    uint64_t ourAllocations = 0, peerAllocations = 0;
    for (auto _ : state) {
        std::string ours = benchFile("store-insert.sqlite"), peer = benchFile("raw-insert.sqlite");
        timer.ours([&] { ourAllocations += allocationsOf([&] { storeInsert(ours); }); });
        timer.peer([&] { peerAllocations += allocationsOf([&] { rawInsert(peer); }); });
    }
    timer.report(state, 1, 1e3);
    // Five passes of 100000 objects make a divisor of 500000, so 10,000,000 counted allocations
    // would show as 20 per object.
    const double inserted = double(state.iterations()) * kObjects;
    state.counters["allocs"] = double(ourAllocations) / inserted;
    state.counters["peerAllocs"] = double(peerAllocations) / inserted;
}

void BM_FetchPredicateSortBesideRawSQLite(benchmark::State& state) {
    auto c = openStore(fetchFile("store-fetch.sqlite", storeInsert));
    SQLite::Database db(fetchFile("raw-fetch.sqlite", rawInsert), SQLite::OPEN_READONLY);
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] { storeFetch(c.get()); });
        timer.peer([&] { rawFetch(db); });
    }
    timer.report(state, 1, 1e3);
}

}  // namespace

BENCHMARK(BM_InsertBesideRawSQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
// Benchmarks run in the order they are registered, so this one normally fills both fetch files and
// the plain fetch benchmarks below reuse them. Run alone, those fill their own.
BENCHMARK(BM_FetchPredicateSortBesideRawSQLite)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StoreInsert100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSQLiteInsert100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreFetchPredicateSort)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RawSQLiteFetchPredicateSort)->Unit(benchmark::kMillisecond)->Iterations(10);

