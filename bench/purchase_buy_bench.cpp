// 200 buys end to end: a store client queues them with one message 101 (one
// batch of 200) and waits until its output connection has every purchase's
// response naming its download; the daemon buys each, one at a time, against
// `store-fixture` on the loopback interface and writes its download rows. Beside
// it, in the same run: `curl` posting the same 200 buy bodies to the same route,
// one request per process, one after the other. The bodies are the daemon's own,
// rebuilt from the parameters the fixture recorded in the turn before (their
// length checked against the recorded one). The ratio is what the queue, the
// buy operation, its bag and answer handling and the download rows cost over the
// bare requests.
#include "bench/VynBenchDaemon.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

namespace {

constexpr int kBuys = 200;
constexpr int kTurns = 3;
// Every purchase buys an item of its own: one of an item with an unfinished download is answered
// with that download and never bought.
constexpr int64_t kFirstItem = 1001;
constexpr const char* kBuyPath = "/store/buyProduct";

// Runs a program found on PATH with its output to /dev/null (or, given `out`, to that
// descriptor); its pid, or -1.
pid_t spawn(std::vector<std::string> words, int out = -1, char** env = environ) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool succeeded(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One request by `curl`, failing on an error status; its answer's body when `answer` is given.
bool curl(std::vector<std::string> words, std::string* answer = nullptr) {
    words.insert(words.begin(), {"curl", "-sf"});
    if (!answer) {
        words.insert(words.end(), {"-o", "/dev/null"});
        return succeeded(spawn(words));
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
    pid_t pid = spawn(words, pipe[1]);
    ::close(pipe[1]);
    char chunk[65536];
    for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) > 0;) answer->append(chunk, size_t(n));
    ::close(pipe[0]);
    return succeeded(pid);
}

// `store-fixture` on the device root, from before the daemon starts (its bag names the store) to
// after the daemon ends.
class StoreFixture {
public:
    bool start(const std::string& binDir) {
        std::string scenario = OBDeviceRoot::path() + "/scenario.json";
        OBArray items;
        for (int64_t item = kFirstItem; item < kFirstItem + kTurns * kBuys; ++item)
            items.push_back(OBDictionary{{"itemId", item}, {"title", "Book " + std::to_string(item)}, {"file", std::string("book.epub")}});
        OBDictionary accounts{{"dsid", int64_t(1234567890)}, {"orivaneId", std::string("reader@example.com")}, {"password", std::string("fixture-password")}};
        auto json = OBJSONSerialization::dataWithJSONObject_options_error(
            OBValue(OBDictionary{{"accounts", OBArray{OBValue(accounts)}}, {"items", items}, {"signInRequired", OBArray{}}}), 0, nullptr);
        if (!json) return false;
        std::ofstream(scenario) << json->toString();
        std::string rootVariable = "VYN_ROOT=" + OBDeviceRoot::path();
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(rootVariable.data());
        env.push_back(nullptr);
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
        _pid = spawn({binDir + "/store-fixture", "--set-bag-url", "--scenario", scenario}, pipe[1], env.data());
        ::close(pipe[1]);
        std::string line;
        for (char c; line.size() < 200 && ::read(pipe[0], &c, 1) == 1 && c != '\n';) line += c;
        ::close(pipe[0]);
        const std::string prefix = "store-fixture: ";
        if (line.rfind(prefix + "http://127.0.0.1:", 0) != 0) return false;
        base = line.substr(prefix.size());
        // A client neither privately entitled nor signed by the maker buys through the sandbox bag: the same store.
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
        defaults->synchronize();
        defaults->setObject(defaults->objectForKey("URLBagURL"), "URLBagURL-1");
        return defaults->synchronize();
    }
    ~StoreFixture() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
    OBValue get(const std::string& route) const {
        std::string body;
        if (!curl({base + route}, &body)) return OBValue();
        return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(body), 0, nullptr);
    }
    bool reset() const { return curl({"--data-binary", "", base + "/_fixture/reset"}); }

    std::string base;

private:
    pid_t _pid = -1;
};

// What the output connection brought: the purchases still unanswered, and whether each answer
// named a download and no error.
struct Answers {
    std::mutex lock;
    std::set<int64_t> waitingFor;
    bool allBought = true;
    Ref<OBDispatchSemaphore> allCame = OBDispatchSemaphore::make(0);

    void take(const OBValue& message) {
        OBValue decoded = VSWyreCreateCFObjectFromWyreObject(message);
        if (!decoded["0"].isArray()) return;  // the connection's acknowledgement
        std::lock_guard guard(lock);
        for (const auto& encoding : decoded["0"].array()) {
            Ref<VSPurchaseResponse> response = VSPurchaseResponse::initWithWyreEncoding(encoding);
            if (!response || !response->purchase() || !waitingFor.erase(response->purchase()->uniqueIdentifier())) continue;
            allBought = allBought && !response->error() && !response->downloadIdentifiers().empty();
            if (waitingFor.empty()) allCame->signal();
        }
    }
};

void registerSelf() {
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe").string(), "com.orivane.benchbuyer", "1.0",
                                 OBDictionary{{"com.orivane.vendord.purchase", true}}, nullptr);
    ::unsetenv("VYN_ENTITLEMENTS_DIR");  // the daemon reads the root's registry
}

// The store, the daemon, and this process as its client with an output connection.
struct Buyer {
    StoreFixture store;  // ends after the daemon
    bool storeStarted = false;
    VynBenchDaemon daemon{VYN_BIN_DIR_FOR_BENCH, [this] {
                              registerSelf();
                              storeStarted = store.start(VYN_BIN_DIR_FOR_BENCH);
                          }};
    Ref<VSWyreChannel> channel = daemon.connect<VSWyreChannel>();
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    Ref<VSWyreConnection> output = VSWyreConnection::make();

    Buyer() {
        if (!channel) return;
        output->setMessageBlock([answers = answers](const Ref<VSWyreMessage>& message) { answers->take(message->dictionary()); });
        auto registration = VSWyreMessage::make(VSWyreCreateMessageDictionary(107));
        registration->setValue("2", OBValue(output->createWyreEndpoint()));
        // One connection's messages are taken in order: the output connection is there before any purchase.
        channel->sendMessage(registration.get());
    }
    ~Buyer() { output->cancel(); }

    // One message 101 of the purchases; whether the daemon took them.
    bool queue(const OBArray& purchases) const {
        auto add = VSWyreMessage::make(VSWyreCreateMessageDictionary(101));
        VSWyreDictionarySetObject(add.get(), "2", OBValue(purchases));
        auto reply = channel->sendMessageWithReplySync(add.get(), nullptr);
        return reply && reply->valueForKey("0").boolValue();
    }
};

// The purchases of one turn, as vendorctl's buy makes them; their identifiers wait for answers.
OBArray makePurchases(Answers& answers, int turn) {
    OBArray encoded;
    std::lock_guard guard(answers.lock);
    for (int n = 0; n < kBuys; ++n) {
        const int64_t item = kFirstItem + int64_t(turn) * kBuys + n;
        Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters("salableAdamId=" + std::to_string(item));
        purchase->setValue_forDownloadProperty(OBValue(std::string(VSDownloadKindEBook)), VSDownloadPropertyKind);
        purchase->setValue_forDownloadProperty(OBValue(item), VSDownloadPropertyStoreItemIdentifier);
        answers.waitingFor.insert(purchase->uniqueIdentifier());
        encoded.push_back(purchase->copyWyreEncoding());
    }
    return encoded;
}

// The buy requests the store recorded, each rebuilt as the daemon's body (an XML property list of
// its parameters) in a file of `folder`; their addresses, or none when a body's length differs.
std::vector<std::string> recordedBuys(const StoreFixture& store, const std::string& folder, std::vector<std::string>& files) {
    std::vector<std::string> urls;
    files.clear();
    const OBValue requests = store.get("/_fixture/requests");
    for (const auto& request : requests.array()) {
        if (request["path"].stringValue() != kBuyPath) continue;
        auto body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(request["parameters"], OBPropertyListXMLFormat_v1_0, 0, nullptr);
        if (!body || body->length() != uint64_t(request["bodyLength"].longLongValue())) return {};
        files.push_back(folder + "/buy-" + std::to_string(files.size()) + ".plist");
        std::ofstream(files.back(), std::ios::binary).write(reinterpret_cast<const char*>(body->bytes()), std::streamsize(body->length()));
        const std::string query = request["query"].stringValue();
        urls.push_back(store.base + kBuyPath + (query.empty() ? "" : "?" + query));
    }
    return urls;
}

void BM_TwoHundredBuysEndToEnd(benchmark::State& state) {
    static Buyer buyer;  // ended at exit
    if (!buyer.storeStarted) return state.SkipWithError("store-fixture did not start");
    if (!buyer.channel) return state.SkipWithError("vendord did not start");
    const std::string folder = OBDeviceRoot::path() + "/bodies";  // removed with the root
    std::filesystem::create_directories(folder);
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    bool queued = true, answered = true, recorded = true, replayed = true;
    int turn = 0;
    for (auto _ : state) {
        buyer.store.reset();
        OBArray purchases = makePurchases(*buyer.answers, turn++ % kTurns);
        timer.ours([&] {
            queued = buyer.queue(purchases) && queued;
            answered = buyer.answers->allCame->wait(obDispatchTime(OBDispatchTimeNow, int64_t(300e9))) == 0 && answered;
        });
        std::vector<std::string> files;
        std::vector<std::string> urls = recordedBuys(buyer.store, folder, files);
        recorded = urls.size() == size_t(kBuys) && recorded;
        timer.peer([&] {
            for (size_t i = 0; i < urls.size(); ++i)
                replayed = curl({"-H", "Content-Type: application/x-orivane-plist", "--data-binary", "@" + files[i], urls[i]}) && replayed;
        });
    }
    std::lock_guard guard(buyer.answers->lock);
    if (!queued) return state.SkipWithError("the daemon refused the purchases");
    if (!answered) return state.SkipWithError("not every buy was answered in time");
    if (!buyer.answers->allBought) return state.SkipWithError("a buy failed or named no download");
    if (!recorded) return state.SkipWithError("the store did not record one buy body per purchase, as sent");
    if (!replayed) return state.SkipWithError("curl's post failed");
    timer.report(state, 1, 1e3);
    state.counters["buys"] = double(kBuys);
}
BENCHMARK(BM_TwoHundredBuysEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(kTurns);

}  // namespace
