// The store's download manager against a daemon speaking vendord's messages (the
// scripted daemon, in this process, on the real messaging): listing 1,000
// downloads with prefetched properties (message 14) and applying 10,000 state
// pushes (1004) to its downloads. Beside each, in the same run, its peer: the
// same payloads as raw round trips on a plain channel (the reply to 14 taken as
// it came; the 10,000 pushes received and counted), so the ratios say what
// turning messages into downloads and keeping them in step costs.
#include "bench/VynRatioReport.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kDownloads = 1000;
constexpr int kPushes = 10000;
// Pushes go in batches a reader keeps up with: a client that stops reading is disconnected.
constexpr int kBatch = 25;

OBValue listing() {
    OBArray records;
    for (int i = 1; i <= kDownloads; ++i)
        records.push_back(OBValue(OBDictionary{
            {"0", int64_t(i)},
            {"1", OBDictionary{{std::string(VSDownloadPropertyTitle), "Book " + std::to_string(i)},
                               {std::string(VSDownloadPropertyKind), std::string(VSDownloadKindEBook)},
                               {std::string(VSDownloadPropertyDownloadPhase), std::string(VSDownloadPhaseDownloading)}}},
            {"2", OBDictionary{{std::string(VSDownloadExternalPropertyPercentComplete), 0.5}}}}));
    return OBValue(records);
}

OBDictionary push(int i) {
    return {{"0", int64_t(1004)},
            {"1", OBArray{int64_t(i % kDownloads + 1)}},
            {"2", OBDictionary{{std::string(VSDownloadExternalPropertyPercentComplete), double(i % 100) / 100}}}};
}

// Counts what arrives and wakes the bench when a goal is reached.
class Counter : public OBObject, public VSDownloadManagerObserver {
public:
    void downloadManagerDownloadsDidChange(VSDownloadManager*) override { bump(lists); }
    void downloadManager_downloadStatesDidChange(VSDownloadManager*, const std::vector<Ref<VSDownload>>&) override { bump(states); }
    void bump(std::atomic<int64_t>& count) {
        if (++count == goal) reached->signal();
    }
    void expect(std::atomic<int64_t>& count, int64_t more) { goal = count + more; }
    void wait() { reached->wait(OBDispatchTimeForever); }
    std::atomic<int64_t> lists{0}, states{0}, goal{-1};
    Ref<OBDispatchSemaphore> reached = OBDispatchSemaphore::make(0);
};

struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({14, 18});
    Ref<Counter> counter = adopt(new Counter());
    Ref<VSDownloadManager> manager;
    Ref<VSWyreChannel> raw;
    Ref<VSWyreConnection> rawEndpoint;
    std::atomic<int64_t> rawReceived{0};
    Ref<OBDispatchSemaphore> rawDone = OBDispatchSemaphore::make(0);

    Bench() {
        daemon->answer(14, {{"0", listing()}});
        auto options = VSDownloadManagerOptions::make();
        options->setDownloadKinds({std::string(VSDownloadKindEBook)});
        manager = VSDownloadManager::initWithManagerOptions(options.get());
        manager->addObserver(counter.get());
        while (daemon->endpointCount() < 1) std::this_thread::yield();
        counter->expect(counter->lists, 1);
        daemon->push(0, {});
        counter->wait();
        // The peer: a plain channel and a plain endpoint, registered the same way.
        raw = VSWyreChannel::connectToService(VSWyreMainServiceName, nullptr);
        raw->resume();
        rawEndpoint = VSWyreConnection::make();
        rawEndpoint->setMessageBlock([this](const Ref<VSWyreMessage>&) {
            if (++rawReceived % kBatch == 0) rawDone->signal();
        });
        auto registration = VSWyreMessage::make(VSWyreCreateMessageDictionary(18));
        registration->setValue("2", OBValue(rawEndpoint->createWyreEndpoint()));
        raw->sendMessage(registration.get());
        while (daemon->endpointCount() < 2) std::this_thread::yield();
    }
    static Bench& shared() {
        static auto* bench = new Bench();
        return *bench;
    }
};

void BM_ManagerListsDownloads(benchmark::State& state) {
    Bench& b = Bench::shared();
    vynTimed(state, "manager list", [&] {
        b.counter->expect(b.counter->lists, 1);
        b.manager->reloadDownloads();
        b.counter->wait();
    });
}

void BM_RawListRoundTrip(benchmark::State& state) {
    Bench& b = Bench::shared();
    vynTimed(state, "raw list", [&] {
        auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(14));
        request->setValue("1", false);
        benchmark::DoNotOptimize(b.raw->sendMessageWithReplySync(request.get(), nullptr));
    });
}

void BM_ManagerAppliesStatePushes(benchmark::State& state) {
    Bench& b = Bench::shared();
    vynTimed(state, "manager pushes", [&] {
        for (int first = 0; first < kPushes; first += kBatch) {
            b.counter->expect(b.counter->states, kBatch);
            for (int i = first; i < first + kBatch; ++i) b.daemon->push(0, push(i));
            b.counter->wait();
        }
    });
}

void BM_RawPushes(benchmark::State& state) {
    Bench& b = Bench::shared();
    vynTimed(state, "raw pushes", [&] {
        for (int first = 0; first < kPushes; first += kBatch) {
            for (int i = first; i < first + kBatch; ++i) b.daemon->push(1, push(i));
            b.rawDone->wait(OBDispatchTimeForever);
        }
    });
}

const bool compared = [] {
    VynRatioReport::shared().compare("manager list", "raw list");
    VynRatioReport::shared().compare("manager pushes", "raw pushes");
    return true;
}();

}  // namespace

BENCHMARK(BM_ManagerListsDownloads)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawListRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ManagerAppliesStatePushes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawPushes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
