// Scrolling the chapter browser's strip of page thumbnails across a 40-chapter,
// 2,000-page book, one thumbnail width a frame: each frame the strip places its
// window of thumbnail views, recycling those scrolled away and decoding the
// picture of each page that comes in through the engine's bitmap provider.
// Only the strip's frames are timed; moving to the next chapter is not. The
// peer is the same number of image views in a plain scroll view, moved by hand
// from the left end to the right one and given the same page's picture decoded
// the same way. The last entry prints browser ÷ plain scroll view.
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXWindow.h"

#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace {

// Two benchmarks scroll the same generated book, each in its own Screen with its own window and
// book. The browser gets its chapters from BenchSource through registered selectors; the plain
// scroll view reads the same tiles directly and decodes each picture itself. Both set up a chapter
// with the clock stopped, then move the offset one thumbnail a frame and lay out the window, and
// hand the summed time to the benchmark library. BM_Ratio runs last, since it needs both recorded
// times and the counts left in the globals.
constexpr uint64_t kChapters = 40, kPagesPerChapter = 50;

// File-wide so that BM_Ratio can print the frame and view counts after the strip's benchmark has
// returned.
size_t gFrames = 0, gDecodes = 0, gMostViews = 0, gPictured = 0;

// The table of contents: one tile a chapter, each page with its thumbnail.
class BenchSource : public OBObject {
public:
    std::vector<Ref<HXTOCTileModel>> tiles;
    int64_t count(OBObject*, int64_t) const { return int64_t(tiles.size()); }
    // Returns null past the last chapter instead of reading beyond the vector.
    Ref<HXTOCTileModel> tile(OBObject*, uint64_t i) const { return i < tiles.size() ? tiles[i] : nullptr; }
};

// A PNG of one colour a chapter, as the package stores a thumbnail.
OBData pictureBytes(uint64_t chapter) {
    // The process ID keeps two runs at the same time from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vyn-strip-bench-" + std::to_string(getpid()) + ".png")).string();
    Ref<GFImage> image = GFImage::makeByDrawing({80, 104}, 1, true, [&](GFContext& c) {
        // Red repeats every 7 chapters and blue every 5, so a colour comes back after 35: chapter
        // 36 looks like chapter 1.
        c.setFillColorRGBA(double(chapter % 7) / 7, 0.3, double(chapter % 5) / 5, 1);
        c.fillRect({{0, 0}, {80, 104}});
    });
    if (!image->writeToFile(path, GFImageFileType::PNG)) std::abort();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are already in memory, so the file is needed no longer than this call.
    std::filesystem::remove(path);
    return OBData(bytes.data(), bytes.size());
}

struct Book {
    Ref<HXTOCModel> model = HXTOCModel::makeWithContext(nullptr);
    Ref<BenchSource> source = adopt(new BenchSource());
    Book() {
        // Each Screen builds a Book, so this constructor runs more than once in the process; the
        // class is registered the first time.
        static std::once_flag once;
        std::call_once(once, [] {
            OBRegistry::shared()
                .def<BenchSource, OBObject>("BenchChapterBrowserSource")
                .exposed("toc:numberOfTilesInDivision:", &BenchSource::count)
                .exposed("toc:tileModelForChapterIndex:", &BenchSource::tile);
        });
        for (uint64_t c = 0; c < kChapters; ++c) {
            Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(model.get());
            const OBData bytes = pictureBytes(c);
            for (uint64_t p = 0; p < kPagesPerChapter; ++p) {
                // Every page gets a data object of its own, though the bytes are the same
                // throughout a chapter. Its small and larger thumbnails share that object.
                Ref<RVPData> data = RVPData::makeWithData_filename_context(bytes, "thumb.png", nullptr);
                tile->addTinyThumb(data);
                tile->addLargerThumb(data);
            }
            source->tiles.push_back(tile);
        }
    }
};

struct Screen {
    // Declared first, so the manual clock is in force before the book and window are made and
    // until after they are gone.
    OBManualClockScope clock;
    Book book;
    Ref<UXWindow> window = UXWindow::make({{0, 0}, UXScreen::mainScreen()->bounds().size});
    Screen() { window->makeKeyAndVisible(); }
};

void BM_ChapterBrowserStrip(benchmark::State& state) {
    Screen screen;
    Ref<HXChapterBrowserController> browser = HXChapterBrowserController::makeWithBookPropertiesDelegate_delegate(nullptr, nullptr);
    // Set before the view loads, so the chapters are there when the browser first lays out.
    browser->setDataSource(screen.book.source.get());
    browser->loadViewIfNeeded();
    browser->view()->setFrame(screen.window->bounds());
    // Paired with endAppearanceTransition below, around adding the view to the window; the removal
    // at the end is bracketed the same way.
    browser->beginAppearanceTransition_animated(true, false);
    screen.window->addSubview(browser->view());
    screen.window->layoutIfNeeded();
    browser->endAppearanceTransition();
    OBTestPump::drain();
    UXScrollView* strip = browser->pagesScrollView();
    const double tw = browser->thumbSize().width, F = strip->frame().size.width;
    double total = 0;
    for (auto _ : state) {
        gFrames = 0;
        total = 0;
        for (uint64_t c = 0; c < kChapters; ++c) {
            browser->setChapterIndex(c);
            // Finishes the work queued by the chapter change before the clock starts.
            OBTestPump::drain();
            const GFRect region = browser->chapterInfo(1).frame;
            const auto start = std::chrono::steady_clock::now();
            // Begins one thumbnail in, as the chapter's left end was already laid out, and stops
            // while the visible width still fits inside the chapter.
            for (double x = region.origin.x + tw; x + F <= GFRectGetMaxX(region); x += tw, ++gFrames) {
                strip->setContentOffset({x, 0});
                // Forces the layout now, so each offset costs a full frame instead of several
                // being merged into one.
                screen.window->layoutIfNeeded();
                gMostViews = std::max(gMostViews, browser->thumbnailSubviews().size());
            }
            // Counts the thumbnails that really hold a picture at the chapter's end, to show that
            // the strip was not scrolling empty views.
            for (HXPageThumbnailView* thumb : browser->thumbnailSubviews()) gPictured += thumb->imageLayer()->contents() ? 1 : 0;
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        // Used as the iteration's time because the benchmark is registered with UseManualTime.
        state.SetIterationTime(total);
    }
    VynRatioReport::shared().record("browser strip", total);
    state.counters["frames"] = double(gFrames);
    state.counters["most_thumbnail_views"] = double(gMostViews);
    state.counters["views_with_pictures_at_chapter_ends"] = double(gPictured);
    browser->beginAppearanceTransition_animated(false, false);
    browser->view()->removeFromSuperview();
    browser->endAppearanceTransition();
}
BENCHMARK(BM_ChapterBrowserStrip)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The same pictures in image views of the thumbnails' size, placed and moved by hand in a plain scroll view.
void BM_PlainScrollViewImageViews(benchmark::State& state) {
    Screen screen;
    const GFSize thumb{122, 160};
    const double F = screen.window->bounds().size.width, scale = UXScreen::mainScreen()->scale();
    // The longer side in pixels, 320 on a screen of scale 2, so pictures are decoded no larger
    // than they are shown.
    const size_t limit = size_t(std::ceil(std::max(thumb.width, thumb.height) * scale));
    Ref<UXScrollView> scroll = UXScrollView::make({{0, screen.window->bounds().size.height - 189}, {F, 189}});
    screen.window->addSubview(scroll.get());
    // Enough views to cover the width, and one more. A window 768 wide needs 7 to cover it, so 8
    // are made.
    const size_t count = size_t(std::ceil(F / thumb.width)) + 1;
    std::vector<Ref<UXImageView>> views;
    // Decodes on every call and keeps nothing between calls. A picture that cannot be decoded
    // leaves the view empty. Page 3 is placed at x = 366, with its bottom on the strip's lower
    // edge.
    auto show = [&](UXImageView* view, uint64_t chapter, uint64_t page) {
        const Ref<RVPData>& data = screen.book.source->tiles[chapter]->tinyThumbs()[page];
        Ref<GFImage> image = RVDBitmapImageProvider::GFImageForData_maxPixelSize(data->data(), limit);
        view->setImage(image ? UXImage::imageWithGFImage(image) : nullptr);
        view->setFrame({{double(page) * thumb.width, 189 - thumb.height}, thumb});
        ++gDecodes;
    };
    for (size_t i = 0; i < count; ++i) {
        views.push_back(UXImageView::make(GFRectZero));
        scroll->addSubview(views.back().get());
    }
    double total = 0;
    size_t frames = 0;
    for (auto _ : state) {
        total = 0;
        gDecodes = 0;
        for (uint64_t c = 0; c < kChapters; ++c) {
            scroll->setContentSize({double(kPagesPerChapter) * thumb.width, 189});
            scroll->setContentOffset({0, 0});
            // The first pages are decoded before the clock starts, as the browser's are.
            for (size_t i = 0; i < count; ++i) show(views[i].get(), c, i);
            const auto start = std::chrono::steady_clock::now();
            // The leftmost view goes to the right end with the page coming in.
            uint64_t next = count;
            // With 50 pages the content is 6,100 wide. In a window 768 wide, x runs from 122 to
            // 5,246, which is 43 frames.
            for (double x = thumb.width; x + F <= double(kPagesPerChapter) * thumb.width; x += thumb.width, ++frames) {
                scroll->setContentOffset({x, 0});
                // At x = 122 the view of page 0 ends exactly at the left edge and is reused for
                // page 8, if there are 8 views. Once next reaches 50 there are no pages left and
                // the views stay where they are.
                for (const Ref<UXImageView>& v : views)
                    if (GFRectGetMaxX(v->frame()) <= x && next < kPagesPerChapter) show(v.get(), c, next++);
                screen.window->layoutIfNeeded();
            }
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(total);
    }
    VynRatioReport::shared().record("plain scroll view", total);
    state.counters["frames"] = double(frames);
    state.counters["image_views"] = double(count);
}
BENCHMARK(BM_PlainScrollViewImageViews)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_Ratio(benchmark::State& state) {
    // The library expects every benchmark to run its loop, so this one goes round with nothing to
    // measure.
    for (auto _ : state) benchmark::DoNotOptimize(gFrames);
    VynRatioReport::shared().compare("browser strip", "plain scroll view");
    std::printf("%zu strip frames over %llu chapters of %llu pages, at most %zu thumbnail views\n", gFrames,
                (unsigned long long)kChapters, (unsigned long long)kPagesPerChapter, gMostViews);
}
// Registered after the other two, whose recorded times it compares.
BENCHMARK(BM_Ratio)->Iterations(1);

}  // namespace
