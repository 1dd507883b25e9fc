// A dispatched send against a plain virtual call, and a boxed key-value read.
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

void KeyValueRead(benchmark::State& state) {
    registerBench();
    Ref<BenchBase> object = make<BenchBase>();
    for (auto _ : state) benchmark::DoNotOptimize(obValueForKey(object.get(), "_sum"));
}
BENCHMARK(KeyValueRead);

}  // namespace

