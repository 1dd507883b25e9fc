// The PDF reader beside its peers, in one run: 100 pages drawn at 768 × 1024 through the page content
// controller (its page view at one pixel a point, the peers' size: at the screen's scale it would draw four
// times the pixels and the snapshot would shrink them again), and their thumbnails through the book's page-image cache (drawn, then again from memory and
// from its file), each beside the PDF library's own calls made straight and pdftoppm (poppler-utils) at
// the same pixel size.

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfRenderingCache.h"
#include "app/reader/pdf/FLPdfContentViewController.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "bench/pdf_reader_bench_peer.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <string>

extern char** environ;

namespace {

constexpr int kPages = 100;

// The book: 100 pages of text, parsed into a book database of its own.
struct Stand {
    bookdbtest::BookDatabase db;
    std::string path;
    Ref<DXBookInfo> book;
    Stand() {
        path = db.root.path() + "/pages-100.pdf";
        if (!GFPDFFixtureWriter::writeFixture("pages-100", path)) std::abort();
        book = db.open(path);
        if (!book) std::abort();
    }
    static Stand& shared() {
        static Stand* stand = new Stand();  // lives for the run
        return *stand;
    }
};

double seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool runPdftoppm(const std::string& path, int width, int height) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string w = std::to_string(width), h = std::to_string(height), last = std::to_string(kPages);
    const char* argv[] = {"pdftoppm", "-l", last.c_str(), "-scale-to-x", w.c_str(), "-scale-to-y", h.c_str(), path.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "pdftoppm", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Milliseconds a page of each, and ours over each peer.
void report(benchmark::State& state, const char* name, double ours, double mupdf, double poppler) {
    const double pages = double(state.iterations()) * kPages;
    state.counters[std::string(name) + "_ms"] = ours / pages * 1e3;
    state.counters["mupdf_ms"] = mupdf / pages * 1e3;
    state.counters["pdftoppm_ms"] = poppler / pages * 1e3;
    state.counters[std::string(name) + "/mupdf"] = mupdf > 0 ? ours / mupdf : 0;
    state.counters[std::string(name) + "/pdftoppm"] = poppler > 0 ? ours / poppler : 0;
}

void BM_DrawPagesThroughTheContentController(benchmark::State& state) {
    Stand& s = Stand::shared();
    // A letter page fitted into 768 × 1024 points at one pixel a point.
    const int width = 768, height = int(std::lround(768.0 * 792 / 612));
    double ours = 0, mupdf = 0, poppler = 0;
    for (auto _ : state) {
        ours += seconds([&] {
            for (int i = 0; i < kPages; ++i) {
                Ref<FLPdfContentViewController> page = FLPdfContentViewController::make();
                page->setBook(s.book.get());
                page->setPageOffset(i);
                page->load();
                if (!page->pageView()) state.SkipWithError("a page did not load");
                page->view()->setFrame(GFRectMake(0, 0, 768, 1024));
                page->view()->setContentScaleFactor(1);  // one pixel a point, as the peers draw
                Ref<UXImage> image = page->pageView()->snapshotImage(1);
                if (!image || image->size().width != 768) state.SkipWithError("a page did not draw");
                benchmark::DoNotOptimize(image.get());
                page->releaseViews();
            }
        });
        mupdf += seconds([&] {
            if (pdf_reader_bench_peer_draw(s.path.c_str(), kPages, width, height) != kPages) state.SkipWithError("MuPDF failed");
        });
        poppler += seconds([&] {
            if (!runPdftoppm(s.path, width, height)) state.SkipWithError("pdftoppm failed (poppler-utils)");
        });
    }
    report(state, "controller", ours, mupdf, poppler);
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}
BENCHMARK(BM_DrawPagesThroughTheContentController)->Unit(benchmark::kMillisecond)->Iterations(2);

// A scrubber's stand-in: counts the thumbnails it hears.
class TThumbnails : public OBObject {
public:
    size_t heard = 0;
    void renderingCacheCallbackImage_context_pageNumber(UXImage*, OBObject*, uint64_t) { ++heard; }
    static Ref<TThumbnails> make() {
        static bool once = [] {
            OBRegistry::shared().def<TThumbnails, OBObject>("TBenchThumbnails")
                .exposed("renderingCacheCallbackImage:context:pageNumber:", &TThumbnails::renderingCacheCallbackImage_context_pageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TThumbnails());
    }
};

// Every page asked once; answers how many came at once (from memory or the file).
size_t askAll(DXPdfRenderingCache* cache, DXBookInfo* book, OBObject* target, GFSize size) {
    size_t now = 0;
    for (uint64_t p = 1; p <= uint64_t(kPages); ++p)
        if (cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
                p, book, size, target, nullptr, VXThumbnailOptionHighQuality, 0))
            ++now;
    return now;
}

void finish(VXRenderingCache* cache) {
    for (OBOperationQueue* q : {cache->masterRenderQueue(), cache->smallerRenderQueue(), cache->writeQueue()})
        OBTestPump::runUntil([q] { return q->operationCount() == 0; }, 600);
    OBTestPump::drain();
}

void BM_ThumbnailsThroughThePageImageCache(benchmark::State& state) {
    Stand& s = Stand::shared();
    const GFSize size = FLThumbnailDirectory::defaultCellSize();
    double drawn = 0, memory = 0, file = 0, mupdf = 0, poppler = 0;
    int turn = 0;
    GFSize pixels{};
    for (auto _ : state) {
        const std::string identifier = s.book->databaseKey() + "-bench-" + std::to_string(turn++);
        Ref<DXPdfRenderingCache> cache = DXPdfRenderingCache::makeWithIdentifier_memorySize(identifier, 64 << 20);
        pixels = cache->scaleAdjustedImageSize(size);
        Ref<TThumbnails> scrubber = TThumbnails::make();
        drawn += seconds([&] {
            askAll(cache.get(), s.book.get(), scrubber.get(), size);
            finish(cache.get());
        });
        if (scrubber->heard != size_t(kPages)) state.SkipWithError("not every thumbnail came");
        memory += seconds([&] {
            if (askAll(cache.get(), s.book.get(), scrubber.get(), size) != size_t(kPages)) state.SkipWithError("not from memory");
        });
        cache->memoryCache()->removeAllObjects();
        Ref<DXPdfRenderingCache> later = DXPdfRenderingCache::makeWithIdentifier_memorySize(identifier, 64 << 20);
        file += seconds([&] {
            if (askAll(later.get(), s.book.get(), scrubber.get(), size) != size_t(kPages)) state.SkipWithError("not from the file");
        });
        const int w = int(pixels.width), h = int(pixels.height);
        mupdf += seconds([&] {
            if (pdf_reader_bench_peer_draw(s.path.c_str(), kPages, w, h) != kPages) state.SkipWithError("MuPDF failed");
        });
        poppler += seconds([&] {
            if (!runPdftoppm(s.path, w, h)) state.SkipWithError("pdftoppm failed (poppler-utils)");
        });
    }
    report(state, "drawn", drawn, mupdf, poppler);
    report(state, "memory", memory, mupdf, poppler);
    report(state, "file", file, mupdf, poppler);
    state.counters["thumbnail_px"] = pixels.width * 10000 + pixels.height;
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}
BENCHMARK(BM_ThumbnailsThroughThePageImageCache)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
