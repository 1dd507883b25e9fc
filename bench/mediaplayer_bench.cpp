// Scrubbing over a long audiobook: 10,000 moves of setCurrentMediaTime: over
// an item of 2,000 chapters in one file, beside a plain binary search over the
// same chapter ranges that finds the chapter and the offset. Both run turn
// about in one run; the ratio is what to read.
#include "app/mediacore/media/VXMediaTestItems.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"

#include "VynPeerTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kChapters = 2000;
constexpr double kChapterLength = 30;
constexpr int kMoves = 10000;

struct Range {
    double start, length;
};

// The peer: the chapter holding the time and the offset into it, by binary search.
std::pair<int64_t, double> peerFind(const std::vector<Range>& ranges, double m) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), m, [](double t, const Range& r) { return t < r.start; });
    if (it == ranges.begin()) return {-1, 0};
    --it;
    if (m >= it->start + it->length) return {-1, 0};
    return {int64_t(it - ranges.begin()), m - it->start};
}

void BM_ScrubbingMovesOver2000Chapters(benchmark::State& state) {
    TMediaRecorder::registerClasses();
    OBFakeMediaDescription d;
    d.duration = kChapters * kChapterLength;
    OBFakePlaybackEngine::describe("book", d);
    Ref<OBURL> file = OBURL::URLWithString("vyn-fake-media:book");
    std::vector<Ref<TChapter>> chapters;
    std::vector<Range> ranges;
    for (int i = 0; i < kChapters; ++i) {
        chapters.push_back(TChapter::make("Chapter " + std::to_string(i), i * kChapterLength, kChapterLength, file, i * kChapterLength));
        ranges.push_back({i * kChapterLength, kChapterLength});
    }
    Ref<TItem> book = TItem::make("Book", d.duration, chapters);
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    player->setManifest(VXPlayerManifest::manifestWithItems({book}));
    OBTestPump::runUntil([&] { return player->currentItem() && player->currentItem()->status() == OBPlayerItemStatusReadyToPlay; });
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> at(0, d.duration);
    std::vector<double> targets(kMoves);
    for (double& t : targets) t = at(rng);

    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    int64_t oursLast = 0, peerLast = 0;
    double sink = 0;
    for (auto _ : state) {
        player->setScrubbing(true);
        timer.ours([&] {
            for (double t : targets) player->setCurrentMediaTime(t);
            oursLast = player->seekingChapterIndex();
        });
        timer.peer([&] {
            for (double t : targets) {
                auto [index, offset] = peerFind(ranges, t);
                peerLast = index;
                sink += offset;
            }
        });
        player->setScrubbing(false);
        OBTestPump::drain();
    }
    benchmark::DoNotOptimize(sink);
    if (oursLast != peerLast) state.SkipWithError("the player and the search found different chapters");
    timer.report(state, kMoves, 1e9);
    player->stop();
    OBFakePlaybackEngine::forgetDescriptions();
}
BENCHMARK(BM_ScrubbingMovesOver2000Chapters)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
