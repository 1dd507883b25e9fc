// The common core's persistent image cache against raw SQLite: 1,000 page
// images of 300 × 400 pixels stored as JPEG and read back. The cache encodes
// and decodes the images; raw SQLite inserts and selects the same JPEG bytes
// (encoded once beforehand) in a table of the same shape, both in WAL mode.
// Raw SQLite runs first; the cache's run reports its time as a ratio to it.
#include "bench/VynBenchmarkRuns.h"
#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr size_t kWidth = 300, kHeight = 400;
constexpr int kDistinctPages = 8;  // page pictures cycle through these, keeping memory small

double gRawSecondsPerRun = 0;

// A page: a tinted background with text-like bars, different on each of the distinct pages.
Ref<GFImage> pagePicture(int n) {
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (size_t y = 0; y < kHeight; ++y)
        for (size_t x = 0; x < kWidth; ++x) {
            bool ink = (y / 12) % 2 == 0 && (x * 7 + y * 3 + size_t(n) * 13) % 23 < 15;
            uint32_t paper = 0xfff8f0e0u - uint32_t(n) * 0x00040404u;
            pixels[y * kWidth + x] = ink ? 0xff202020u : paper;
        }
    return GFImage::makeWithPixels(kWidth, kHeight, GFBitmapFormat::RGB, reinterpret_cast<const uint8_t*>(pixels.data()),
                                   kWidth * 4);
}

const std::vector<Ref<GFImage>>& pages() {
    static const std::vector<Ref<GFImage>> all = [] {
        std::vector<Ref<GFImage>> v;
        for (int i = 0; i < kDistinctPages; ++i) v.push_back(pagePicture(i));
        return v;
    }();
    return all;
}

const std::vector<OBData>& jpegPages() {
    static const std::vector<OBData> all = [] {
        std::vector<OBData> v;
        for (const auto& page : pages()) v.push_back(page->jpegData(0.9));
        return v;
    }();
    return all;
}

std::string key(int i) { return "p" + std::to_string(100000000 + i) + ";book;000300x000400"; }

constexpr std::string_view kFolder = "vyn-vxcommoncore-bench";


void rawStoreAndRead(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("CREATE TABLE item (key TEXT PRIMARY KEY, type TEXT NOT NULL, data BLOB NOT NULL)");
    SQLite::Statement insert(db, "INSERT INTO item (key, type, data) VALUES (?, 'jpeg', ?)");
    for (int i = 0; i < kPages; ++i) {
        const OBData& bytes = jpegPages()[i % kDistinctPages];
        insert.bind(1, key(i));
        insert.bind(2, bytes.bytes(), int(bytes.length()));
        insert.exec();
        insert.reset();
    }
    SQLite::Statement select(db, "SELECT data FROM item WHERE key = ?");
    size_t total = 0;
    for (int i = 0; i < kPages; ++i) {
        select.bind(1, key(i));
        if (select.executeStep()) total += size_t(select.getColumn(0).getBytes());
        select.reset();
    }
    benchmark::DoNotOptimize(total);
}

void cacheStoreAndRead(const std::string& path) {
    VXPersistentCacheManager* manager = VXPersistentCacheManager::sharedInstance();
    Ref<VXPersistentCache> cache = manager->cacheForPath_maxSize(path, 0);
    for (int i = 0; i < kPages; ++i) cache->insertGFImage_forKey_mimeType(pages()[i % kDistinctPages].get(), key(i), kJPGType);
    size_t pixels = 0;
    for (int i = 0; i < kPages; ++i) {
        uint64_t cost = 0;
        if (Ref<GFImage> image = cache->copyGFImageForKey_resourceSize(key(i), &cost)) pixels += image->width() * image->height();
    }
    manager->purgeFromCache(path);
    if (pixels != size_t(kPages) * kWidth * kHeight) std::abort();
}

template <class Run>
double timedRuns(benchmark::State& state, const char* file, Run run) {
    return vynTimedRuns(state, kFolder, file, kPages, run);
}

void BM_RawSQLiteJPEGPages1000(benchmark::State& state) {
    jpegPages();
    gRawSecondsPerRun = timedRuns(state, "raw.sqlite", rawStoreAndRead);
}

void BM_PersistentCacheJPEGPages1000(benchmark::State& state) {
    pages();
    double seconds = timedRuns(state, "ic-bench.3.cache", cacheStoreAndRead);
    if (gRawSecondsPerRun > 0) state.counters["ratio_to_raw_sqlite"] = seconds / gRawSecondsPerRun;
}

}  // namespace

BENCHMARK(BM_RawSQLiteJPEGPages1000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PersistentCacheJPEGPages1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
