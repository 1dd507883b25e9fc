// Scrubbing across a 1,000-page book: the thumbnail scrubber of the fixed-
// layout readers moved to every page in turn, each move laying out the strip
// (its cells asking again, cancelling what they asked before) and the thumb,
// and the cache's late answers handed back to the strip; the cache draws a
// PDF's pages through the PDF layer and is warmed first, so what is timed is
// the scrubber's own work and the cache's answers. Beside it, the same
// thumbnail images fetched from a plain in-memory map in a C++ loop, as many
// a move as the scrubber asked for. The last entry prints the ratio.
#include "app/mediacore/imaging/VXRenderingCacheCallback.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"
#include "app/reader/thumbnails/testing/FLThumbnailTestCache.h"
#include "platform/core/OBRuntime.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kPages = 1000;
constexpr GFSize kStrip{351, 44};

double gScrubSeconds = 0, gPlainSeconds = 0;
std::vector<std::tuple<int64_t, int64_t, int64_t>> gAsked;  // every (page, width, height) the scrubber asked
size_t gCallbacks = 0;

// The reader's part: thumbnails from the cache for the scrubber, late ones back to it.
class BenchHost : public OBObject, public FLThumbnailScrubberDelegate, public VXRenderingCacheCallback {
public:
    Ref<FLThumbnailTestCache> cache;
    Weak<FLThumbnailScrubber> scrubber;
    OBValue thumbnailScrubber_pageTitleForPageNumber(FLThumbnailScrubber*, int64_t) override { return OBValue(); }
    Ref<UXImage> thumbnailScrubber_thumbnailForPage_size_context(FLThumbnailScrubber*, int64_t page, GFSize size,
                                                                 OBObject* context) override {
        gAsked.emplace_back(page, int64_t(size.width), int64_t(size.height));
        return cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
            uint64_t(page), nullptr, size, this, context, 0, 0);
    }
    void thumbnailScrubber_cancelPreviousRenderRequestsWithContext(FLThumbnailScrubber*, OBObject* context) override {
        cache->cancelRenderingCacheOperationsForTarget_context(this, context);
    }
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject* context, uint64_t page) override {
        ++gCallbacks;
        if (Ref<FLThumbnailScrubber> s = scrubber.lock()) s->setThumbnail_forPage_context(image, int64_t(page), context);
    }
};

std::string writeBook() {
    static std::once_flag once;
    std::call_once(once, [] {
        OBRegistry::shared()
            .def<BenchHost, OBObject>("BenchThumbnailScrubberHost")
            .adopts("FLThumbnailScrubberDelegate")
            .exposed("renderingCacheCallbackImage:context:pageNumber:", &BenchHost::renderingCacheCallbackImage_context_pageNumber);
    });
    const std::string path = (std::filesystem::temp_directory_path() / ("vyn-thumbnail-bench-" + std::to_string(getpid()) + ".pdf")).string();
    if (!GFPDFFixtureWriter::writeFixture("pages-" + std::to_string(kPages), path)) std::abort();
    return path;
}

void ScrubThousandPages(benchmark::State& state) {
    const std::string path = writeBook();
    Ref<GFPDFDocument> pdf = GFPDFDocument::makeWithPath(path);
    std::filesystem::remove(path);
    if (!pdf) std::abort();
    Ref<BenchHost> host = adopt(new BenchHost());
    host->cache = FLThumbnailTestCache::makeWithDocument(GFPDFViewDocument::makeWithDocument(pdf));
    Ref<FLThumbnailScrubber> scrubber = FLThumbnailScrubber::make({{0, 0}, kStrip});
    host->scrubber = Weak<FLThumbnailScrubber>(scrubber.get());
    scrubber->setDelegate(host.get());
    scrubber->setPageCount(kPages);
    scrubber->setProgress(1);
    // Warm: every page the strip and the thumb show, drawn once.
    for (int64_t p = 1; p <= kPages; ++p) {
        scrubber->setPageNumber(p);
        scrubber->layoutIfNeeded();
        host->cache->answerPending();
    }
    for (auto _ : state) {
        gAsked.clear();
        gCallbacks = 0;
        auto start = std::chrono::steady_clock::now();
        for (int64_t p = 1; p <= kPages; ++p) {
            scrubber->setPageNumber(p);
            scrubber->setNeedsLayout();
            scrubber->layoutIfNeeded();
            host->cache->answerPending();
        }
        gScrubSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(gScrubSeconds);
    }
    state.counters["cells"] = double(scrubber->track()->segmentCount());
    state.counters["requests_per_move"] = double(gAsked.size()) / double(kPages);
    state.counters["callbacks"] = double(gCallbacks);
    state.counters["renders"] = double(host->cache->renderCount());
}
BENCHMARK(ScrubThousandPages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The same images from a plain map, fetched in the order the scrubber asked for them.
void PlainMapSameFetches(benchmark::State& state) {
    std::map<std::tuple<int64_t, int64_t, int64_t>, Ref<UXImage>> images;
    Ref<UXImage> one = UXImage::imageWithGFImage(GFImage::makeByDrawing({18, 22}, 1, true, [](GFContext&) {}));
    for (const auto& key : gAsked) images[key] = one;
    for (auto _ : state) {
        size_t found = 0;
        auto start = std::chrono::steady_clock::now();
        for (const auto& key : gAsked) {
            auto it = images.find(key);
            if (it != images.end() && it->second) ++found;
        }
        gPlainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(gPlainSeconds);
    }
}
BENCHMARK(PlainMapSameFetches)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Ratio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gScrubSeconds);
    const double ratio = gPlainSeconds > 0 ? gScrubSeconds / gPlainSeconds : 0;
    state.counters["scrubber_over_plain_map"] = ratio;
    std::printf("%lld moves, %.1f requests a move: scrubber %.1f us a move, plain map %.2f us a move, scrubber / plain map = %.1f\n",
                (long long)kPages, double(gAsked.size()) / double(kPages), gScrubSeconds / double(kPages) * 1e6,
                gPlainSeconds / double(kPages) * 1e6, ratio);
}
BENCHMARK(Ratio)->Iterations(1);

}  // namespace
