// 200 uploads of 5 MB each through the upload session controller (prepared, streamed from their files in
// a background session, answered with a token) to a loopback upload service, beside curl --upload-file
// sending the same files to the same service, in one run. The last benchmark prints the ratio, ours
// over curl's. The service counts the bytes and keeps none.
#include "bench/VynRatioReport.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/uploads/DirectUploadSessionController.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

constexpr size_t kFiles = 200;
constexpr size_t kFileSize = 5u << 20;

// The upload service: counts each body as it streams in and answers a token.
struct Service {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<uint64_t> bytes{0};
    std::string bag;
    Service() {
        server.Post(".*", [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
            reader([this](const char*, size_t length) {
                bytes += length;
                return true;
            });
            res.set_content(R"({"responses":[{"token":"t","tokenType":"AssetToken"}]})", "application/json");
        });
        server.Put(".*", [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
            reader([this](const char*, size_t length) {
                bytes += length;
                return true;
            });
            res.set_content(R"({"responses":[{"token":"t","tokenType":"AssetToken"}]})", "application/json");
        });
        server.Get("/bag", [this](const httplib::Request&, httplib::Response& res) { res.set_content(bag, "text/plain"); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Service() {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

struct Fixture {
    OBTemporaryDeviceRoot root;
    Service service;
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25});
    std::string folder;
    Fixture() {
        OBDictionary bag{{"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})},
                         {"directUploaderRichPostImage", OBValue(service.url("/upload"))}};
        daemon->answer(25, {{"0", OBValue(bag)}});
        service.bag = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(bag), OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(service.url("/bag")), "URLBagURL");
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        folder = root.makeFolder("/files");
        std::string body(kFileSize, '\0');
        for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + (i * 7 + i / 4093) % 26);
        for (size_t i = 0; i < kFiles; ++i) std::ofstream(folder + "/f" + std::to_string(i) + ".jpg", std::ios::binary) << body;
    }
};

// Made once for both benchmarks; its device root, with the 1 GB of files, goes at exit.
Fixture& fixture() {
    static Fixture shared;
    return shared;
}

class Owner : public OBObject, public DirectUploadSessionDelegate {
public:
    void uploadSessionController_uploadDidFinishWithDatabaseID_response(DirectUploadSessionController*, int64_t,
                                                                        DirectUploadResponse*) override { note(false); }
    void uploadSessionController_uploadDidFailWithDatabaseID_error(DirectUploadSessionController*, int64_t, OBError*) override { note(true); }
    void waitFor(size_t count) {
        std::unique_lock hold(lock);
        cv.wait(hold, [&] { return ended >= count; });
    }
    size_t ended = 0, failed = 0;

private:
    void note(bool failure) {
        std::lock_guard hold(lock);
        ++ended;
        failed += failure;
        cv.notify_all();
    }
    std::mutex lock;
    std::condition_variable cv;
};

void SessionControllerUploads200Files(benchmark::State& state) {
    Fixture& f = fixture();
    static bool once = [] {
        OBRegistry::shared().def<Owner, OBObject>("TBenchUploadOwner");
        return true;
    }();
    (void)once;
    auto queue = obDispatchQueueCreate("com.orivane.vendord.DirectUploadController", OBDispatchQueueSerial);
    vynTimed(state, "upload session controller", [&] {
        Ref<Owner> owner = adopt(new Owner());
        auto controller = DirectUploadSessionController::initWithDispatchQueue(queue.get());
        controller->setDelegate(owner.get());
        std::vector<Ref<DirectUploadRequest>> requests;
        for (size_t i = 0; i < kFiles; ++i) {
            Ref<DirectUploadRequest> r = DirectUploadRequest::init();
            r->databaseIdentifier = int64_t(i + 1);
            r->accountIdentifier = OBValue(int64_t(1));
            r->UTI = "public.jpeg";
            r->localAssetURL = OBURL::fileURLWithPath(f.folder + "/f" + std::to_string(i) + ".jpg");
            requests.push_back(r);
        }
        f.service.bytes = 0;
        obDispatchAsync(queue.get(), [&] { controller->addUploadTasksWithRequests(requests); });
        owner->waitFor(kFiles);
        obDispatchSync(queue.get(), [&] { controller->invalidURLSessions(); });
        if (owner->failed || f.service.bytes != kFiles * kFileSize) state.SkipWithError("an upload did not arrive whole");
    });
    state.SetBytesProcessed(int64_t(state.iterations() * kFiles * kFileSize));
}
BENCHMARK(SessionControllerUploads200Files)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void CurlUploads200Files(benchmark::State& state) {
    Fixture& f = fixture();
    std::string list;
    for (size_t i = 0; i < kFiles; ++i) list += (i ? "," : "") + std::string("f") + std::to_string(i) + ".jpg";
    std::string command = "curl -s -o /dev/null -T '" + f.folder + "/{" + list + "}' " + f.service.url("/upload/");
    vynTimed(state, "curl --upload-file", [&] {
        f.service.bytes = 0;
        if (std::system(command.c_str()) != 0 || f.service.bytes != kFiles * kFileSize) state.SkipWithError("curl did not send every file");
    });
    state.SetBytesProcessed(int64_t(state.iterations() * kFiles * kFileSize));
    VynRatioReport::shared().compare("upload session controller", "curl --upload-file");
}
BENCHMARK(CurlUploads200Files)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
