// The store's update count for a 10,000-book library (the body read from the
// library, built, compressed, posted to the loopback store and its answer
// applied) beside Debian's Python (/usr/bin/python3) building and compressing
// the same body with plistlib and zlib, timed inside Python, in one run. Prints
// both and the ratio; on a busy machine only the ratio means something.
#include "app/store/FLStoreController.h"
#include "bench/VynPythonSeconds.h"
#include "app/store/FLStoreFixtureProcess.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

// The benchmark writes a scenario for a loopback store process, points the URL bag preference at
// that process, fills a library from a test source and loads the bag until the controller reports
// the store ready. Only then is anything timed: the Python script once, then in each iteration one
// refreshUpdateCount up to the controller's change notification. Both sides keep their fastest
// run, and the ratio divides one by the other. The shared controller, dialog manager and URL bag
// cache belong to the whole process, so they are reset at the end.
constexpr int kBooks = 10000;
// The script prints the fastest of these runs, to stand against the fastest iteration on our side.
constexpr int kPythonRuns = 10;

// The same body: every book with its version, an XML property list in one gzip member.
double pythonSeconds(const std::string& folder) {
    const std::string script = folder + "/body.py";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Python opens it. The window value 31 is zlib's 15 plus 16, which asks for a gzip
    // wrapper. Ids and versions follow the library's formula: book 8 is 900000008 with version 8 %
    // 7 + 1 = 2.
    std::ofstream(script) << "import time, plistlib, zlib\n"
                             "best = None\n"
                             "for _ in range(" << kPythonRuns << "):\n"
                             "    t = time.perf_counter()\n"
                             "    books = [{'davu-id': 900000000 + i, 'installed-version-identifier': i % 7 + 1} for i in range(" << kBooks << ")]\n"
                             "    body = plistlib.dumps({'local-books': books}, fmt=plistlib.FMT_XML)\n"
                             "    z = zlib.compressobj(6, zlib.DEFLATED, 31)\n"
                             "    gz = z.compress(body) + z.flush()\n"
                             "    e = time.perf_counter() - t\n"
                             "    best = e if best is None else min(best, e)\n"
                             "print(best)\n";
    double seconds = vynPythonSeconds(script);
    return seconds;
}

void BM_UpdateCountOf10kBooksBesidePythonBuildingTheBody(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    const std::string scenario = root.path() + "/scenario.json";
    {
        // The inner block closes the stream, so the scenario is complete on disk before the store
        // process is started with it.
        std::ofstream out(scenario);
        out << R"({"services": {"bookUpdates": {)";
        // Every tenth book gets an entry, 0 to 9990, which makes 1,000. Version 99 is above the
        // installed versions, which run from 1 to 7. The first entry takes no comma, so the JSON
        // stays valid.
        for (int i = 0; i < kBooks; i += 10) out << (i ? "," : "") << '"' << 900000000 + i << R"(": {"version": 99})";
        out << "}}}";
    }
    fltest::StoreFixtureProcess store({"--scenario", scenario});
    if (!store.isRunning()) {
        state.SkipWithError("the loopback store did not start");
        return;
    }
    // The bag address has to be in the defaults before the load operation below runs, since this
    // process's port is known only now.
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(store.URLString("/bag")), "URLBagURL");

    auto source = fltest::TSource::make("store", 10);
    // The store id is stored as text and the version as an integer: book 13 gets "900000013" and
    // 13 % 7 + 1 = 7.
    for (int i = 0; i < kBooks; ++i)
        source->add({source->record("asset-" + std::to_string(i), "Book " + std::to_string(i),
                                    OBDictionary{{"storeID", OBValue(std::to_string(900000000 + i))},
                                                 {"versionNumber", OBValue(int64_t(i % 7 + 1))}})});
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library/FLLibrary.sqlite");
    library->sortAndInitializeDataSources({source});
    bool fetched = false;
    library->reloadWithCompletion([&] { fetched = true; });
    // The completion alone is not enough: the library must also have stopped processing, or its
    // leftover work would fall into the timed part.
    OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }, 300);
    Ref<FLLibraryAssetProvider> provider = FLLibraryAssetProvider::initWithLibrary(library.get());

    Ref<FLStoreController> controller =
        FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController("dEdora", provider.get(), nullptr, nullptr);
    VUClientApplicationController::setSharedController(controller.get());
    Ref<VIOperationQueue> bags = VIOperationQueue::make("bags");
    auto load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    bags->addOperation(load.get());
    // Waiting for both conditions keeps the bag load out of the measurement.
    OBTestPump::runUntil([&] { return load->isFinished() && controller->isStoreReady(); });

    // Python runs to its end before the loop starts, so the two sides never compete for the
    // processor.
    const double python = pythonSeconds(root.path());
    if (python <= 0) {
        state.SkipWithError("the peer (plistlib and zlib under /usr/bin/python3) did not run");
        return;
    }
    double best = 1e9;
    size_t found = 0;
    for (auto _ : state) {
        // Dropping the last answer makes each refresh start from no known count. The pump then
        // runs idle before the observer is added, so a notification caused by the reset itself is
        // not taken for the refresh's answer.
        controller->setStoreIDsWithAvailableUpdates(std::nullopt);
        OBTestPump::runUntilIdle();
        int changes = 0;
        // The block holds a reference to this iteration's counter, so the observer must be removed
        // before the iteration ends.
        auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLStoreNumberOfUpdatesAvailableChangedNotification, controller.get(), nullptr, [&](OBNotification*) { ++changes; });
        const auto start = std::chrono::steady_clock::now();
        controller->refreshUpdateCount();
        OBTestPump::runUntil([&] { return changes > 0; }, 120);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        found = controller->storeIDsWithAvailableUpdates().value_or(FLStoreIDSet{}).size();
    }
    // The expected size is 10,000 / 10 = 1,000, and the check looks at the last iteration's set.
    if (found != size_t(kBooks / 10)) state.SkipWithError("the count did not name the store's newer books");
    state.counters["ours_ms"] = best * 1e3;
    state.counters["python_ms"] = python * 1e3;
    state.counters["ratio"] = best / python;
    // The shared pointer is cleared before the local reference goes, and the controller is
    // released before the library its provider was built on.
    VUClientApplicationController::setSharedController(nullptr);
    VUDialogManager::setSharedInstance(nullptr);
    controller = nullptr;
    library = nullptr;
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}

}  // namespace

// A fixed count stops the benchmark library from running the whole function again, setup included,
// in search of a suitable one.
BENCHMARK(BM_UpdateCountOf10kBooksBesidePythonBuildingTheBody)->Unit(benchmark::kMillisecond)->Iterations(5);
