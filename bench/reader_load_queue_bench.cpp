// The reader's content load queue against the same order kept in a plain std::deque:
// 10,000 steps of preload (low and high priority), ready and cancel.

#include "bench/VynRatioReport.h"

#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBNotificationCenter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>

namespace {

constexpr int kSteps = 10000;
// Sixteen controllers against 10,000 steps, so most preloads meet an entry that is already queued
// and take the move-or-ignore path rather than the insert.
constexpr int kPool = 16;

std::vector<Ref<FLContentViewController>> pool() {
    std::vector<Ref<FLContentViewController>> controllers;
    for (int i = 0; i < kPool; ++i) controllers.push_back(FLContentViewController::make());
    return controllers;
}

void ReaderLoadQueue(benchmark::State& state) {
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(nullptr);
    auto controllers = pool();
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    size_t left = 0;
    vynTimed(state, "ReaderLoadQueue", [&] {
        for (int i = 0; i < kSteps; ++i) {
            FLContentViewController* low = controllers[i % kPool].get();
            // The two picks never coincide, as their indices differ by 6i + 3, which is odd and so
            // never a multiple of 16. Step 0 takes 0 and 3, step 1 takes 1 and 10.
            FLContentViewController* high = controllers[(i * 7 + 3) % kPool].get();
            reader->preloadContentController_highPriority(low, false);
            reader->preloadContentController_highPriority(high, true);
            // front() is valid here because the two preloads just above leave at least one entry
            // in the queue.
            if (i % 3 == 0) center->postNotificationName_object(FLContentReadyNotification, reader->loadQueue().front().get());
            if (i % 5 == 0) reader->cancelPreloadForContent(high);
        }
        // The length is taken before the drain below, which leaves the reader's queue empty for
        // another timed run.
        left = reader->loadQueue().size();
        while (!reader->loadQueue().empty()) reader->cancelPreloadForContent(reader->loadQueue().front().get());
    });
    benchmark::DoNotOptimize(left);
}

// The same order by hand: find, insert second, erase the first, start the next.
struct PlainQueue {
    std::deque<Ref<FLContentViewController>> queue;
    int started = 0;
    void preload(FLContentViewController* c, bool high) {
        // The search needs a Ref to compare with, and the same Ref goes back in after erase(it)
        // has made the iterator unusable.
        Ref<FLContentViewController> keep(c);
        auto it = std::find(queue.begin(), queue.end(), keep);
        if (it != queue.end()) {
            // Place 0 is already loading and place 1 is already next, so only entries further back
            // move. With A, B, C, D queued, a high preload of D gives A, D, B, C.
            if (high && it - queue.begin() > 1) {
                queue.erase(it);
                queue.insert(queue.begin() + 1, keep);
            }
            return;
        }
        // High priority goes behind the front entry and never displaces it. An empty queue has no
        // place 1, so that case falls to push_back.
        if (high && !queue.empty()) queue.insert(queue.begin() + 1, keep);
        else queue.push_back(keep);
        // A size of one right after an insert means the newcomer is the front, so it starts at
        // once.
        if (queue.size() == 1) ++started;
    }
    void remove(FLContentViewController* c) {
        auto it = std::find(queue.begin(), queue.end(), Ref(c));
        if (it == queue.end()) return;
        // Read before the erase, which invalidates the iterator. Only the loss of the front entry
        // starts a successor.
        const bool first = it == queue.begin();
        queue.erase(it);
        if (first && !queue.empty()) ++started;
    }
};

void PlainDequeQueue(benchmark::State& state) {
    auto controllers = pool();
    PlainQueue plain;
    size_t left = 0;
    vynTimed(state, "PlainDequeQueue", [&] {
        for (int i = 0; i < kSteps; ++i) {
            FLContentViewController* low = controllers[i % kPool].get();
            FLContentViewController* high = controllers[(i * 7 + 3) % kPool].get();
            plain.preload(low, false);
            plain.preload(high, true);
            if (i % 3 == 0) plain.remove(plain.queue.front().get());
            // If the step above has just removed this same controller as the front, the search
            // misses and nothing changes.
            if (i % 5 == 0) plain.remove(high);
        }
        left = plain.queue.size();
        plain.queue.clear();
    });
    benchmark::DoNotOptimize(left);
    benchmark::DoNotOptimize(plain.started);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("ReaderLoadQueue", "PlainDequeQueue");
}

}  // namespace

BENCHMARK(ReaderLoadQueue)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDequeQueue)->Unit(benchmark::kMillisecond);
// Registered last because benchmarks run in the order of registration, and the comparison needs
// both timings to exist.
BENCHMARK(Ratios)->Iterations(1);
