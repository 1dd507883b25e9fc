// The page scrubber's tracking step against the same page arithmetic in a plain loop, in one run:
// 100,000 steps of a finger sweeping a 40-page book's track back and forth, left to right and right
// to left. Ours is the control's whole step (value, page, layout of track and thumb); the peer
// computes only the value and page. The ratio (ours over the loop's) prints when the run ends.
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "bench/VynRatioReport.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSteps = 100000;
constexpr int64_t kPages = 40;
constexpr GFFloat kWidth = 335;

// The finger's x at step i: a sweep across the track and back.
GFFloat fingerAt(int i) {
    const int phase = i % 400;
    return GFFloat(phase < 200 ? phase : 400 - phase) * (kWidth / 200);
}

void ScrubberTracking100kSteps(benchmark::State& state) {
    Ref<FLScrubberControl> scrubber = FLScrubberControl::make({{0, 0}, {kWidth, 30}});
    scrubber->setPageCount(kPages);
    scrubber->setPageNumber(1);
    int64_t pages = 0;
    vynTimed(state, "ScrubberTracking", [&] {
        for (int i = 0; i < kSteps; ++i) {
            if (i == kSteps / 2) scrubber->setLayoutDirection(UXUserInterfaceLayoutDirectionRightToLeft);
            scrubber->trackToPoint({fingerAt(i), 15});
            pages += scrubber->pageNumber();
        }
        scrubber->setLayoutDirection(UXUserInterfaceLayoutDirectionLeftToRight);
    });
    benchmark::DoNotOptimize(pages);
}
BENCHMARK(ScrubberTracking100kSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

void PlainPageArithmetic100kSteps(benchmark::State& state) {
    const GFFloat start = FLScrubberControl::thumbSize / 2, length = kWidth - FLScrubberControl::thumbSize;
    int64_t pages = 0;
    vynTimed(state, "PlainLoop", [&] {
        for (int i = 0; i < kSteps; ++i) {
            const bool rtl = i >= kSteps / 2;
            double v = std::clamp(double(fingerAt(i) - start) / length, 0.0, 1.0);
            if (rtl) v = 1 - v;
            const double page = std::min(std::floor(v * double(kPages)) + 1, double(kPages));
            benchmark::DoNotOptimize(v);
            pages += int64_t(page);
        }
    });
    benchmark::DoNotOptimize(pages);
    VynRatioReport::shared().compare("ScrubberTracking", "PlainLoop");
}
BENCHMARK(PlainPageArithmetic100kSteps)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
