// 100,000 undo registrations in 1,000 groups, then undo of them all, against the
// plainest peer: a vector of closures run in reverse.
#include "bench/VynRatioReport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

constexpr int kGroups = 1000;
constexpr int kPerGroup = 100;

class TEdited : public OBObject {
public:
    void revert(OBObject*) { ++reverted; }
    int64_t reverted = 0;
};

void registerOnce() {
    static bool once = [] {
        OBRegistry::shared().def<TEdited, OBObject>("TBenchEdited").exposed("revert:", &TEdited::revert);
        return true;
    }();
    (void)once;
}

void UndoManager100000Steps(benchmark::State& state) {
    registerOnce();
    Ref<TEdited> target = adopt(new TEdited());
    const OBSel revert = obSel("revert:");
    vynTimed(state, "UndoManager", [&] {
        Ref<OBUndoManager> um = OBUndoManager::make();
        um->setGroupsByEvent(false);
        for (int g = 0; g < kGroups; ++g) {
            um->beginUndoGrouping();
            for (int i = 0; i < kPerGroup; ++i) um->registerUndoWithTarget_selector_object(target.get(), revert, nullptr);
            um->endUndoGrouping();
        }
        while (um->canUndo()) um->undo();
    });
    if (target->reverted != int64_t(kGroups) * kPerGroup * int64_t(state.iterations())) state.SkipWithError("steps were lost");
}

void PlainClosures100000Steps(benchmark::State& state) {
    Ref<TEdited> target = adopt(new TEdited());
    vynTimed(state, "PlainClosures", [&] {
        std::vector<std::function<void()>> steps;
        for (int i = 0; i < kGroups * kPerGroup; ++i) steps.emplace_back([t = target.get()] { t->revert(nullptr); });
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
    });
    benchmark::DoNotOptimize(target->reverted);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("UndoManager", "PlainClosures");
}

}  // namespace

BENCHMARK(UndoManager100000Steps)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainClosures100000Steps)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
