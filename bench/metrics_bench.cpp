// The daemon's metrics report: 100,000 events of its event store posted as
// gzip JSON batches to a loopback server, beside `gzip -6` of the same JSON
// text in one run. Peak memory is the process's resident high-water mark,
// reset before each run (Linux's clear_refs 5).

#include "bench/VynRatioReport.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/AnalyticsReportingOperation.h"
#include "vendord/frame/MetricsController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Fills a fresh event store, times one reporting operation that has to empty it, and in a second
// benchmark times the gzip command on a file of the same event bodies. The two meet only in the
// shared ratio report, under the names "report" and "gzip -6", so those strings must stay the same
// wherever they are used. Filling the store and writing the JSON file are kept out of the measured
// time.
constexpr int kEvents = 100000;

// Varies the fields so that the text is repetitive but not constant: event 5,001 has target
// "item-1", position 1 and a time 5,001 above the base.
OBDictionary eventBody(int n) {
    return OBDictionary{{"eventType", "click"},      {"eventVersion", int64_t(4)}, {"page", "Storefront_Books"},
                        {"targetId", "item-" + std::to_string(n % 5000)}, {"position", int64_t(n % 40)},
                        {"eventTime", int64_t(820000000000) + n}};
}

void fill(MetricsController* controller, const std::string& url) {
    // The inner loop's second bound cuts the last batch short when the limit does not divide
    // kEvents. With a limit of 3,000, for example, the last batch would start at 99,000 and hold
    // 1,000 events.
    for (int first = 0; first < kEvents; first += int(MetricsMaximumEventsPerMessage)) {
        OBArray summaries;
        for (int n = first; n < first + int(MetricsMaximumEventsPerMessage) && n < kEvents; ++n)
            summaries.push_back(OBValue(OBDictionary{{"reportingURL", url}, {"topic", "xp_its_main"}, {"body", eventBody(n)}}));
        controller->_insertEvents_clientIdentifier(OBValue(summaries), "bench");
    }
}

// Resident high-water mark in KiB since the last reset.
int64_t peakKiB() {
    // The line reads like "VmHWM:   5124 kB"; atoll skips the blanks after the six-character label
    // and stops at the unit. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_ReportBatches(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    server.handle("/metrics", OBTestHTTPResponse::text("{}"));
    int64_t peak = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The running total serves as a unique suffix: it is 0.000000 for the first run and has
        // grown by the time the next one starts, so each run opens a new database.
        auto store = VSMetricsEventController::initWithDatabasePath(root.path() + "/metrics-" + std::to_string(total) + ".sqlitedb");
        auto controller = MetricsController::initWithEventController(store.get());
        fill(controller.get(), server.URLString("/metrics"));
        // Comes after the filling, whose own peak would otherwise hide the report's. The growth
        // over `before` is what counts: 10,000 KiB before and 14,000 after give 4,000.
        resetPeak();
        int64_t before = peakKiB();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto operation = AnalyticsReportingOperation::initWithController(store.get());
        operation->start();
        // The time and the event count are both read straight after start(), so the operation must
        // have finished its work when start() returns.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, peakKiB() - before);
        if (store->eventCount() != 0) state.SkipWithError("events left unreported");
    }
    state.counters["peak_extra_KiB"] = double(peak);
    VynRatioReport::shared().record("report", total / double(state.iterations()));
}

void BM_GzipCommand(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    std::string text = root.path() + "/events.json";
    {
        // The inner block closes the stream, which flushes the text to disk before gzip reads it.
        std::ofstream out(text);
        out << "{\"events\":[";
        for (int n = 0; n < kEvents; ++n) {
            OBDictionary body = eventBody(n);
            body.set("topic", "xp_its_main");
            out << (n ? "," : "")
                << OBJSONSerialization::dataWithJSONObject_options_error(OBValue(body), 0, nullptr)->toString();
        }
        out << "]}";
    }
    // With -c gzip writes to standard output and leaves its input in place, so every iteration can
    // compress the same file.
    std::string command = "gzip -6 -c '" + text + "' > '" + root.path() + "/events.json.gz'";
    vynTimed(state, "gzip -6", [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("gzip failed");
    });
}

}  // namespace

BENCHMARK(BM_ReportBatches)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The comma expression registers the pair while the program's statics are initialised, ahead of
// any benchmark run; the bool exists only to give that call a place.
static const bool kCompared = (VynRatioReport::shared().compare("report", "gzip -6"), true);
