// A 2 MB chapter of 1,000 pages adopted from its pagination cache file (read, decoded,
// every record checked, the chapter's results found and checked against its body), beside
// a plain read of the same file's bytes in the same run.
#include "app/textbook/layout/HXPaginationTestRecords.h"
#include "app/textbook/layout/HXReflowablePaginationCache.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr uint64_t kPages = 1000;
constexpr uint64_t kPageLength = 2000;
constexpr const char* kAssetID = "bench-book";
const OBDate kBookDate = OBDate::withTimeIntervalSince1970(1700000000);

struct Fixture {
    OBTemporaryDeviceRoot root;
    Ref<HXPresentationType> type = hxpaginationtest::paginated({600, 800}, 16);
    // Built from type, so it has to stay declared below it: members are initialised in the order
    // of their declaration.
    Ref<HXPaginationResultsKey> key = HXPaginationResultsKey::makeWithContentNodeGUID_presentationType("chapter", type.get());
    std::string path;

    Fixture() {
        auto cache = HXReflowablePaginationCache::makeWithAssetID_bookVersionString_modificationDate(kAssetID, "1.0", kBookDate);
        cache->cacheResult_forKey(hxpaginationtest::results("chapter", type.get(), std::vector<uint64_t>(kPages, kPageLength)),
                                  key);
        // The file has to be written before either benchmark opens it. If no path comes back, path
        // stays empty, the plain read opens nothing and its total of 0 is reported as an error.
        cache->archive();
        path = HXReflowablePaginationCache::archiveStorageURLForAssetID(kAssetID).value_or("");
    }
};

Fixture& fixture() {
    // Never deleted, so the temporary root and the archived file last through both benchmarks and
    // no destructor runs at exit.
    static Fixture* f = new Fixture();
    return *f;
}

void AdoptChapterFromCacheFile(benchmark::State& state) {
    Fixture& fx = fixture();
    uint64_t pages = 0;
    vynTimed(state, "CacheAdopt", [&] {
        auto cache = HXReflowablePaginationCache::loadFromArchiveWithAssetID_bookVersionString_modificationDate(
            kAssetID, std::string("1.0"), kBookDate);
        auto results = cache ? cache->cachedResultsForKey(fx.key.get()) : nullptr;
        // A missing cache, a missing result or hints that reach past 1,000 × 2,000 = 2,000,000 all
        // end as 0 pages, so the one comparison after the timing catches each of them.
        pages = results && results->hintsLieWithinStorageLength(kPages * kPageLength) ? results->pageHints().size() : 0;
        // Waited for inside the timed body, so that evictions still pending are charged to this
        // iteration and do not run into the next.
        HXReflowablePaginationCache::waitForPendingEvictions();
    });
    if (pages != kPages) state.SkipWithError("the chapter was not adopted");
}

void PlainReadOfCacheFile(benchmark::State& state) {
    Fixture& fx = fixture();
    size_t total = 0;
    vynTimed(state, "PlainRead", [&] {
        std::vector<char> bytes;
        const int fd = ::open(fx.path.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[1 << 16];
        // Reads blocks of up to 64 KiB until read gives 0 at the end of the file or a negative
        // value on an error. A failed open skips the loop and leaves the vector empty.
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        if (fd >= 0) ::close(fd);
        total = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    });
    if (total == 0) state.SkipWithError("no file");
    state.counters["fileBytes"] = double(total);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    // The two names must match those given to vynTimed above.
    VynRatioReport::shared().compare("CacheAdopt", "PlainRead");
}

}  // namespace

BENCHMARK(AdoptChapterFromCacheFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReadOfCacheFile)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registered last, because benchmarks run in the order of registration and the comparison needs
// both timings.
BENCHMARK(Ratios)->Iterations(1);
