// A set-all and a get of 10,000 annotations over 500 books through the sync engine and the
// `store-fixture` program's key-value service (the annotation store read, serialised, gzip'd, posted,
// answered, inflated and merged back), beside `curl` posting the same two gzip'd property-list
// bodies to the same service in the same run. Prints the ratio.
#include "app/library/cloudsync/DXAnnotationCloudSyncNode.h"
#include "app/library/cloudsync/DXAnnotationCloudSyncProcessor.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncSerializer.h"
#include "app/library/cloudsync/VXCloudSyncTestAccounts.h"
#include "bench/VynQuietCommand.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

constexpr int kBooks = 500;
// 500 books of 20 annotations make the 10,000 that each set sends.
constexpr int kPerBook = 20;
constexpr const char* kDomain = "com.orivane.folians";

// Annotations, sync keys and the data source all name a book through this function, so their ids
// match: book(7) is BOOK7.
std::string book(int i) { return "BOOK" + std::to_string(i); }

// The books of the library, none of them known to the server yet.
class BenchBooks : public OBObject, public DXAnnotationCloudSyncProcessorDataSource {
public:
    static Ref<BenchBooks> make() { return adopt(new BenchBooks()); }
    // Group 0 carries the global annotation types and group 1 the user's. The prefix and type
    // methods below both choose by this number and must agree.
    int64_t numberOfKeyGroupsForProcessor(DXAnnotationCloudSyncProcessor*) override { return 2; }
    std::string processor_keyPrefixForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t g) override {
        return std::string(g == 0 ? DXAnnotationCloudSyndNode_GlobalAnnotationsPrefix : DXAnnotationCloudSyndNode_UserAnnotationsPrefix);
    }
    std::vector<int32_t> processor_annotationTypesForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t g) override {
        return g == 0 ? DXAnnotation::globalAnnotationTypeValues() : DXAnnotation::userAnnotationTypeValues();
    }
    OBArray processor_assetIDsForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t) override { return {}; }
    OBDictionary processor_maxModificationDatesDictionaryForKeyGroup(DXAnnotationCloudSyncProcessor*, int64_t) override {
        OBDictionary out;
        // Every book is listed with an empty date, and the version method below has none to give
        // either, so no book looks already synced.
        for (int i = 0; i < kBooks; ++i) out.set(book(i), OBValue());
        return out;
    }
    VXCloudSyncVersion processor_versionForAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const std::string&, int64_t) override {
        return std::nullopt;
    }
    void processor_setVersion_maxModificationDate_forAssetID_inKeyGroup(DXAnnotationCloudSyncProcessor*, const VXCloudSyncVersion&,
                                                                        const std::optional<OBDate>&, const std::string&, int64_t) override {
        // Only counts the call and stores nothing, so each new processor starts again from an
        // unsynced state.
        ++recorded;
    }
    size_t recorded = 0;
};

// Inserts all the annotations in one context and saves them once at the end.
void fillStore(DXAnnotationProvider* provider) {
    auto context = provider->newManagedObjectContext();
    for (int b = 0; b < kBooks; ++b)
        for (int n = 0; n < kPerBook; ++n) {
            auto a = DXAnnotation::newAnnotationInContext(context.get());
            a->setAnnotationAssetID(book(b));
            // In each book n = 0, 5, 10 and 15 become bookmarks and the other 16 highlights.
            a->setAnnotationType(n % 5 == 0 ? DXAnnotationTypeBookmark : DXAnnotationTypeHighlight);
            // Gives each of a book's annotations a different place: n = 3 yields
            // epubcfi(/6/8!/4/2:3).
            a->setAnnotationLocation("epubcfi(/6/" + std::to_string(2 * (n + 1)) + "!/4/2:" + std::to_string(n) + ")");
            a->setPlLocationRangeStart(n);
            a->setAnnotationSelectedText("the words the reader marked on page " + std::to_string(n));
            // Odd numbers carry a note, so half of the annotations have the extra text.
            if (n % 2) a->setAnnotationNote("a note of a sentence or two about what was marked, number " + std::to_string(n));
        }
    provider->saveManagedObjectContext(context.get());
}

// Each iteration runs a set and then a get through the engine, then posts bodies prepared
// beforehand with curl. The two halves have their own clocks, while the time the framework reports
// covers both together.
void BM_SetThenGet(benchmark::State& state) {
    static bool registered = [] {
        OBRegistry::shared().def<BenchBooks, OBObject>("BenchCloudSyncBooks");
        return true;
    }();
    (void)registered;
    OBTemporaryDeviceRoot root;
    OBTestProcess store({std::string(VYN_BIN_DIR_FOR_BENCH) + "/store-fixture"});
    // Waits for the service's first line of output and takes everything from the scheme to the end
    // of that line as its base address.
    std::string line = store.readLine();
    std::string base = line.substr(line.find("http://"));
    VXCloudSyncTestAccounts accounts(1234567890, "bench-token");
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/DXAnnotations.sqlite", nullptr);
    fillStore(provider.get());
    Ref<BenchBooks> books = BenchBooks::make();
    // Each transaction gets a fresh processor, while all of them share one data source and one
    // annotation store.
    auto processor = [&] {
        auto p = DXAnnotationCloudSyncProcessor::initWithDataSource(books.get());
        p->setAnnotationProvider(provider.get());
        return p;
    };
    std::vector<std::string> keys;
    // Only user-annotation keys are requested, one for each book, so a get asks for 500 keys.
    for (int i = 0; i < kBooks; ++i) keys.push_back(std::string(DXAnnotationCloudSyndNode_UserAnnotationsPrefix) + book(i));

    // The peer's bodies: what the engine sends, built once by the same serializer.
    Ref<OBURL> setURL = OBURL::URLWithString(base + "/store/kvs-putall"), getURL = OBURL::URLWithString(base + "/store/kvs-getall");
    // The set names no keys, just as the engine's scheduled set below names none, while the get
    // uses the same key list as the engine's.
    auto setTransaction = VXCloudSyncTransaction::initWithType_domain_URL_keys(VXCloudSyncTransactionTypeSet, kDomain, setURL, std::nullopt);
    auto bodyProcessor = processor();
    setTransaction->setProcessor(bodyProcessor.get());
    auto getTransaction = VXCloudSyncTransaction::initWithType_domain_URL_keys(VXCloudSyncTransactionTypeGet, kDomain, getURL, keys);
    getTransaction->setProcessor(bodyProcessor.get());
    // The bodies are written to files before any timing, so curl's half includes no reading of
    // annotations and no serialising.
    std::ofstream(root.path() + "/set.plist", std::ios::binary) << VXCloudSyncSerializer::initWithTransaction(setTransaction.get())->payload()->toString();
    std::ofstream(root.path() + "/get.plist", std::ios::binary) << VXCloudSyncSerializer::initWithTransaction(getTransaction.get())->payload()->toString();

    Ref<VXCloudSyncController> controller = VXCloudSyncController::make();
    controller->setDefaultDomain(kDomain);
    // The engine is pointed at the same two addresses that curl posts to.
    controller->setDefaultGetURL(getURL);
    controller->setDefaultSetURL(setURL);
    controller->authenticationController()->resetAcceptedCredentials();
    // Called before each half, so that the engine and curl both start from a freshly reset
    // service. The pause around it keeps the reset out of the framework's time.
    auto reset = [&] { return vynRunQuietly({"curl", "-sf", "-X", "POST", base + "/_fixture/reset"}); };

    double ours = 0, peer = 0;
    size_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        // The set and the get each add to this count, so it has to start from zero for the check
        // after the loop.
        books->recorded = 0;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto p = processor();
        controller->scheduleSetTransactionWithKeys_processor(std::nullopt, p.get());
        // The set must be finished before the get is scheduled, since the get reads back what the
        // set stored. The wait is limited to 120 seconds.
        OBTestPump::runUntil([&] { return controller->isIdle(); }, 120);
        auto g = processor();
        controller->scheduleGetTransactionWithKeys_processor(keys, g.get());
        OBTestPump::runUntil([&] { return controller->isIdle(); }, 120);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Overwritten on each pass, so the check after the loop looks at the last iteration's
        // count: 500 from the set and 500 from the get.
        merged = books->recorded;

        state.PauseTiming();
        reset();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        // One curl process makes both requests, so its start is paid once and is part of the
        // peer's time. The header is repeated because --next begins a request with options of its
        // own. --data-binary sends the file's bytes unchanged.
        bool posted = vynRunQuietly({"curl", "-sf", "-H", "Content-Type: text/xml; charset=UTF-8", "--data-binary", "@" + root.path() + "/set.plist",
                                     base + "/store/kvs-putall", "--next", "-sf", "-H", "Content-Type: text/xml; charset=UTF-8",
                                     "--data-binary", "@" + root.path() + "/get.plist", base + "/store/kvs-getall"});
        peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!posted) return state.SkipWithError("curl could not post the bodies");
    }
    // Every book's record came back twice: its new version on the set, its value on the get.
    if (merged != size_t(2 * kBooks)) return state.SkipWithError("not every book's record went and came back");
    VynRatioReport::shared().compare("engine set+get", "curl set+get");
    // Averages in seconds for each iteration, recorded under the same two names that compare was
    // given.
    VynRatioReport::shared().record("engine set+get", ours / double(state.iterations()));
    VynRatioReport::shared().record("curl set+get", peer / double(state.iterations()));
    state.counters["annotations"] = kBooks * kPerBook;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_SetThenGet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
