// Async dispatch throughput on a serial queue, and a notification post heard
// by ten observers (closures, and target/selector sends through the runtime).
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>


namespace {

// Receives posts through the registered selector name rather than a direct C++ call, which is why
// the class has to be registered.
class BenchObserver : public OBObject {
public:
    void heard(OBNotification*) { ++count; }
    int64_t count = 0;
};

void registerBench() {
    static bool done = [] {
        OBRegistry::shared().def<BenchObserver, OBObject>("BenchObserver").exposed("heard:", &BenchObserver::heard);
        return true;
    }();
    (void)done;
}

// Blocks posted from one thread, run in order on a serial queue; a final sync waits for all.
void SerialQueueAsync(benchmark::State& state) {
    registerBench();
    auto queue = obDispatchQueueCreate("com.orivane.bench.serial");
    // The argument given at registration, 10,000 blocks for each iteration.
    const int64_t batch = state.range(0);
    int64_t counter = 0;
    for (auto _ : state) {
        // The counter needs no lock: a serial queue runs one block at a time, and this thread
        // reads it only after the sync calls below.
        for (int64_t i = 0; i < batch; ++i) obDispatchAsync(queue.get(), [&counter] { ++counter; });
        // The empty block queues behind the whole batch, so this returns once every block has run.
        // Without it only the posting would be timed, and blocks could still be running when the
        // counter goes out of scope.
        obDispatchSync(queue.get(), [] {});
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * batch);
}
// Wall time is used because blocks may run on another thread, whose work the calling thread's CPU
// time would miss.
BENCHMARK(SerialQueueAsync)->Arg(10000)->UseRealTime();

void NotificationPostTenBlockObservers(benchmark::State& state) {
    registerBench();
    auto center = OBNotificationCenter::make();
    int64_t heard = 0;
    std::vector<Ref<OBObject>> tokens;
    for (int i = 0; i < 10; ++i)
        tokens.push_back(center->addObserverForName_object_queue_usingBlock("BenchNotification", nullptr, nullptr,
                                                                            [&heard](OBNotification*) { ++heard; }));
    // Made once and posted again each time, so the loop times delivery and not construction.
    auto note = OBNotification::notificationWithName_object_userInfo("BenchNotification", nullptr);
    for (auto _ : state) center->postNotification(note.get());
    benchmark::DoNotOptimize(heard);
    // An item is one post, not one delivery, so the rate already includes reaching all ten
    // observers.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NotificationPostTenBlockObservers);

void NotificationPostTenSelectorObservers(benchmark::State& state) {
    registerBench();
    auto center = OBNotificationCenter::make();
    // Keeps the observers alive for the whole run, as the centre is handed only raw pointers.
    std::vector<Ref<BenchObserver>> observers;
    for (int i = 0; i < 10; ++i) {
        observers.push_back(make<BenchObserver>());
        center->addObserver_selector_name_object(observers.back().get(), obSel("heard:"), "BenchNotification", nullptr);
    }
    auto note = OBNotification::notificationWithName_object_userInfo("BenchNotification", nullptr);
    for (auto _ : state) center->postNotification(note.get());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NotificationPostTenSelectorObservers);

}  // namespace

