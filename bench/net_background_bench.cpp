// 200 MB fetched over loopback through a background URL session (its data
// delegate counting the bytes as the pipeline's consumer would take them),
// beside curl fetching the same file from the same server into /dev/null, in
// one run. The last benchmark prints the ratio, ours over curl's.
#include "bench/VynRatioReport.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// One loopback server, made on first use, serves the same 209,715,200-byte body to both
// benchmarks. The session's side starts a data task and blocks until the delegate reports the end,
// then checks the byte count; curl's side runs as a child process and is judged by its exit
// status. Both record their times under names that the final compare() call looks up, so the
// session benchmark has to be registered first.
constexpr size_t kFileSize = 200u << 20;

OBTestHTTPServer& server() {
    // Built once and never deleted, so the large body is generated a single time and no destructor
    // runs at exit.
    static OBTestHTTPServer* shared = [] {
        auto* s = new OBTestHTTPServer();
        std::string body(kFileSize, '\0');
        // Steps seven letters per byte, and the division shifts the pattern by one more letter
        // every 4,093 bytes. Byte 4,093 is therefore 'a' (28,652 % 26 = 0), where the step alone
        // would give 'z'.
        for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + (i * 7 + i / 4093) % 26);
        OBTestHTTPResponse file = OBTestHTTPResponse::text(std::move(body));
        file.contentType = "application/octet-stream";
        s->handle("/file", std::move(file));
        return s;
    }();
    return *shared;
}

// Counts what arrives and says when the task ended.
class Counter : public OBObject, public OBURLSessionDataDelegate {
public:
    void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData& data) override { received += data.length(); }
    void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* error) override {
        // `failed` is a plain bool: it is set under the lock before `ended`, so a thread that has
        // returned from wait() sees its final value.
        std::lock_guard hold(lock);
        failed = error != nullptr;
        ended = true;
        cv.notify_all();
    }
    // Testing the flag, not just the signal, means a task that ends before the call is not missed.
    // Clearing it afterwards readies the counter for the next transfer, so only one may be under
    // way at a time.
    void wait() {
        std::unique_lock hold(lock);
        cv.wait(hold, [&] { return ended; });
        ended = false;
    }
    std::atomic<size_t> received{0};
    bool failed = false;

private:
    std::mutex lock;
    std::condition_variable cv;
    bool ended = false;
};

void BackgroundSessionFetches200MB(benchmark::State& state) {
    // The benchmark library may call this function more than once, while the class should be
    // registered once; the static's initialiser sees to that.
    static bool once = [] {
        OBRegistry::shared()
            .def<Counter, OBObject>("TBenchCounter")
            .adopts("OBURLSessionDataDelegate")
            .exposed("URLSession:dataTask:didReceiveData:", &Counter::URLSession_dataTask_didReceiveData)
            .exposed("URLSession:task:didCompleteWithError:", &Counter::URLSession_task_didCompleteWithError);
        return true;
    }();
    (void)once;
    Ref<Counter> counter = adopt(new Counter());
    auto session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("com.orivane.bench.background"), counter.get(), nullptr);
    Ref<OBURL> url = server().URL("/file");
    vynTimed(state, "background session", [&] {
        // Must come before resume(), or bytes that have already arrived would be wiped from the
        // count.
        counter->received = 0;
        session->dataTaskWithURL(url)->resume();
        counter->wait();
        // A transfer can end without an error and still be short, so the exact size is checked as
        // well.
        if (counter->failed || counter->received != kFileSize) state.SkipWithError("the transfer did not bring the whole file");
    });
    session->invalidateAndCancel();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BackgroundSessionFetches200MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void CurlFetches200MB(benchmark::State& state) {
    std::string command = "curl -s -o /dev/null " + server().URLString("/file");
    vynTimed(state, "curl", [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
    VynRatioReport::shared().compare("background session", "curl");
}
BENCHMARK(CurlFetches200MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
