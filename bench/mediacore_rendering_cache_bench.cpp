// The readers' rendering cache against the drawing layer alone: 1,000 page
// images of 300 × 400 pixels stored through the cache (memory and its JPEG
// file, written on its write queue) and fetched back from memory, then from
// disk; beside them, the same images encoded as JPEG and written to files in a
// plain loop. The plain loop runs first; the cache's runs report their time as
// a ratio to it.
#include "app/mediacore/imaging/VXRenderingCache.h"
#include "bench/VynBenchmarkRuns.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/ui/UXImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr size_t kWidth = 300, kHeight = 400;
constexpr int kDistinctPages = 8;  // page pictures cycle through these, keeping memory small
constexpr std::string_view kFolder = "vyn-rendering-cache-bench";

double gPlainSecondsPerRun = 0;

// A page: paper tinted for n, with lines of word-like bars.
Ref<UXImage> pagePicture(int n) {
    Ref<GFImage> page = GFImage::makeByDrawing(GFSize{kWidth, kHeight}, 1, true, [n](GFContext& c) {
        c.setFillColorRGBA(0.97 - 0.02 * n, 0.94, 0.88, 1);
        c.fillRect(GFRectMake(0, 0, kWidth, kHeight));
        c.setFillColorRGBA(0.12, 0.12, 0.12, 1);
        for (int line = 0; line < int(kHeight) / 24; ++line)
            for (int word = 0; word < 9; ++word)
                c.fillRect(GFRectMake(12 + word * 31 + (line * 7 + n * 5) % 9, 10 + line * 24, 18 + (word * 5 + n) % 8, 9));
    });
    return UXImage::imageWithGFImage_scale_orientation(page, 1, UXImageOrientation::Up);
}

const std::vector<Ref<UXImage>>& pages() {
    static const std::vector<Ref<UXImage>> all = [] {
        std::vector<Ref<UXImage>> v;
        for (int i = 0; i < kDistinctPages; ++i) v.push_back(pagePicture(i));
        return v;
    }();
    return all;
}

std::string key(int i) { return "p" + std::to_string(100000000 + i) + ";book;000300x000400"; }

// A fresh device root for each run, so the cache starts on an empty file.
std::string freshRoot() {
    std::string root = (std::filesystem::temp_directory_path() / std::string(kFolder) / "root").string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    OBDeviceRoot::setPath(root);
    return root;
}

void plainEncodeAndWrite(const std::string&) {
    std::string folder = freshRoot() + "/plain";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kPages; ++i)
        if (!pages()[i % kDistinctPages]->gfImage()->writeToFile(folder + "/" + key(i) + ".jpg", GFImageFileType::JPEG, 0.9))
            std::abort();
}

struct CacheTimes {
    double store = 0, memory = 0, disk = 0;
};
CacheTimes gCache;

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void cacheStoreAndFetch(const std::string&) {
    freshRoot();
    Ref<VXRenderingCache> cache = VXRenderingCache::makeWithIdentifier_memorySize("bench-book", int64_t(1) << 30);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i)
        cache->storeImage_forKey_size_format(pages()[i % kDistinctPages].get(), key(i), GFSize{kWidth, kHeight},
                                             VXRenderingCacheSerializeFormatJPEG);
    cache->writeQueue()->waitUntilAllOperationsAreFinished();
    gCache.store += since(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i)
        if (!cache->fetchImageForKey(key(i))) std::abort();
    gCache.memory += since(start);
    cache->memoryCache()->removeAllObjects();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i)
        if (!cache->fetchImageForKey(key(i))) std::abort();
    gCache.disk += since(start);
}

void BM_PlainJPEGEncodeAndWritePages1000(benchmark::State& state) {
    pages();
    gPlainSecondsPerRun = vynTimedRuns(state, kFolder, "plain", kPages, plainEncodeAndWrite);
}

void BM_RenderingCacheStoreAndFetchPages1000(benchmark::State& state) {
    pages();
    gCache = {};
    double seconds = vynTimedRuns(state, kFolder, "cache", kPages, cacheStoreAndFetch);
    double runs = double(state.iterations());
    state.counters["store_ms"] = 1000 * gCache.store / runs;
    state.counters["memory_fetch_ms"] = 1000 * gCache.memory / runs;
    state.counters["disk_fetch_ms"] = 1000 * gCache.disk / runs;
    if (gPlainSecondsPerRun > 0) {
        state.counters["store_ratio_to_plain"] = (gCache.store / runs) / gPlainSecondsPerRun;
        state.counters["ratio_to_plain"] = seconds / gPlainSecondsPerRun;
    }
}

}  // namespace

BENCHMARK(BM_PlainJPEGEncodeAndWritePages1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RenderingCacheStoreAndFetchPages1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
