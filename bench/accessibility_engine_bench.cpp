// The engine accessibility layer's two hot paths beside their plain peers:
// 1,000,000 typed guarded reads against the runtime's own key-value reads of the
// same keys, and a walk of a container's 10,000 children from its cache against
// a container that builds them on every request. The last entry prints the ratios.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

namespace {

// A round of either read loop makes two reads, so reads / 2 = 500,000 rounds give the full
// 1,000,000; an odd count would lose one read.
constexpr int reads = 1000000, childCount = 10000;

// Both getters return constants, so the time measured goes to finding and calling them by key, not
// to work of their own.
class BenchReadable : public OBObject {
public:
    int32_t count() { return 7; }
    double ratio() { return 0.5; }
};

class BenchContainer : public OBObject {
public:
    bool caches = true;
    std::vector<Ref<OBObject>> kids;
    // The collection comes in by value and goes back as the result; children are appended after
    // whatever it already holds.
    OBArray load(OBArray collection) {
        collection.reserve(kids.size());
        for (const Ref<OBObject>& k : kids) collection.emplace_back(k);
        return collection;
    }
    bool shouldCache() { return caches; }
};

void registerOnce() {
    // A static local is initialised once per process, so each benchmark can call this first and
    // the classes are still defined a single time.
    static bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<BenchReadable, OBObject>("BenchReadable")
            .exposed("count", &BenchReadable::count)
            .exposed("ratio", &BenchReadable::ratio);
        r.def<BenchContainer, OBObject>("BenchContainer")
            .exposed("rvaxLoadChildrenIntoCollection:", &BenchContainer::load)
            .exposed("rvaxShouldCacheChildren", &BenchContainer::shouldCache)
            .adopts("RVAccessibilityContainer");
        return true;
    }();
    (void)done;
}

Ref<BenchContainer> container(bool caches) {
    registerOnce();
    Ref<BenchContainer> c = make<BenchContainer>();
    c->caches = caches;
    for (int i = 0; i < childCount; ++i) c->kids.push_back(make<OBObject>());
    return c;
}

void GuardedReads(benchmark::State& state) {
    registerOnce();
    Ref<BenchReadable> o = make<BenchReadable>();
    double sum = 0;
    vynTimed(state, "GuardedReads", [&] {
        // One round adds 7 + 0.5 = 7.5. The sum is handed to DoNotOptimize after the timing so the
        // compiler cannot drop the reads.
        for (int i = 0; i < reads / 2; ++i) sum += rvaxIntValueForKey(o.get(), "count") + rvaxDoubleValueForKey(o.get(), "ratio");
    });
    benchmark::DoNotOptimize(sum);
}

void PlainKeyValueReads(benchmark::State& state) {
    registerOnce();
    Ref<BenchReadable> o = make<BenchReadable>();
    double sum = 0;
    vynTimed(state, "PlainReads", [&] {
        for (int i = 0; i < reads / 2; ++i)
            sum += obValueForKey(o.get(), "count").doubleValue() + obValueForKey(o.get(), "ratio").doubleValue();
    });
    benchmark::DoNotOptimize(sum);
}

void CachedChildren(benchmark::State& state) {
    Ref<BenchContainer> c = container(true);
    size_t n = 0;
    // The container is made outside the timed body and kept for the whole run, so the first
    // iteration has to load the children and later ones can take them from the cache; the recorded
    // mean covers both.
    vynTimed(state, "CachedWalk", [&] { n = rvaxChildren(c.get()).size(); });
    if (n != size_t(childCount)) state.SkipWithError("missed children");
}

void UncachedChildren(benchmark::State& state) {
    // The flag is the only difference from the cached run: same class, same 10,000 children, same
    // call.
    Ref<BenchContainer> c = container(false);
    size_t n = 0;
    vynTimed(state, "UncachedWalk", [&] { n = rvaxChildren(c.get()).size(); });
    if (n != size_t(childCount)) state.SkipWithError("missed children");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    // Pairs are only registered here; the report prints them when it is destroyed at exit. A pair
    // whose benchmark was filtered out has no recorded time and is left out.
    VynRatioReport::shared().compare("GuardedReads", "PlainReads");
    VynRatioReport::shared().compare("CachedWalk", "UncachedWalk");
}

}  // namespace

BENCHMARK(GuardedReads)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainKeyValueReads)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedChildren)->Unit(benchmark::kMillisecond);
BENCHMARK(UncachedChildren)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
