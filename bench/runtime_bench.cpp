// A dispatched send against a plain virtual call, and a boxed key-value read.
#include "bench/VynPeerTimer.h"
#include "platform/core/OBRuntime.h"

#include <benchmark/benchmark.h>


namespace {

class BenchBase : public OBObject {
public:
    virtual int virtualAdd(int v);
    int dispatchedAdd(int v) { return obSend<int>(this, OB_SEL("dispatchedAdd:"), v); }
    int impl_dispatchedAdd(int v) { return _sum += v; }
    int _sum = 0;
};

// A second override keeps the compiler from turning the virtual call into a direct one.
class BenchOther : public BenchBase {
public:
    int virtualAdd(int v) override { return _sum -= v; }
};

[[gnu::noinline]] int BenchBase::virtualAdd(int v) { return _sum += v; }

void registerBench() {
    static bool done = false;
    if (done) return;
    done = true;
    OBRegistry::shared()
        .def<BenchBase, OBObject>("BenchBase")
        .dispatched("dispatchedAdd:", &BenchBase::impl_dispatchedAdd)
        .ivar("_sum", &BenchBase::_sum);
}

void VirtualCall(benchmark::State& state) {
    registerBench();
    Ref<BenchBase> object = state.range(0) ? make<BenchOther>() : make<BenchBase>();
    BenchBase* volatile target = object.get();
    for (auto _ : state) benchmark::DoNotOptimize(target->virtualAdd(1));
}
BENCHMARK(VirtualCall)->Arg(0);

void DispatchedSend(benchmark::State& state) {
    registerBench();
    Ref<BenchBase> object = make<BenchBase>();
    BenchBase* volatile target = object.get();
    for (auto _ : state) benchmark::DoNotOptimize(target->dispatchedAdd(1));
}
BENCHMARK(DispatchedSend);

// The send and the virtual call in turns of a million each, by the thread's CPU time:
// "ours" and "peer" are nanoseconds per call, "ratio" the send's over the call's.
void DispatchedSendBesideVirtualCall(benchmark::State& state) {
    registerBench();
    constexpr int kCalls = 1000000;
    Ref<BenchBase> dispatched = make<BenchBase>();
    Ref<BenchBase> virtualOne = make<BenchOther>();
    BenchBase* volatile sendTarget = dispatched.get();
    BenchBase* volatile callTarget = virtualOne.get();
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    for (auto _ : state) {
        timer.ours([&] {
            for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(sendTarget->dispatchedAdd(1));
        });
        timer.peer([&] {
            for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(callTarget->virtualAdd(1));
        });
    }
    timer.report(state, kCalls, 1e9);
}
BENCHMARK(DispatchedSendBesideVirtualCall)->Unit(benchmark::kMillisecond);

void KeyValueRead(benchmark::State& state) {
    registerBench();
    Ref<BenchBase> object = make<BenchBase>();
    for (auto _ : state) benchmark::DoNotOptimize(obValueForKey(object.get(), "_sum"));
}
BENCHMARK(KeyValueRead);

}  // namespace

