// 1,000 in-app payments added, bought and finished through the daemon (its payment queue, buys and finish
// requests against the store fixture, the stored records on the way) beside curl posting the same buy and
// finish requests to the same fixture: the daemon's cost of the road over the bare HTTP exchanges.
#include "bench/VynBenchDaemon.h"
#include "bench/VynPeerTimer.h"
#include "bench/VynQuietCommand.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKMutablePayment.h"
#include "platform/frameworks/tradewell/VKPayment.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/testing/OBTestProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Read once at start-up. The environment variable can shorten or lengthen a run; the count also
// sets how long waitFor() keeps trying.
const int kPayments = std::getenv("VYN_BENCH_PAYMENTS") ? std::atoi(std::getenv("VYN_BENCH_PAYMENTS")) : 1000;
const std::string kBin = VYN_BIN_DIR_FOR_BENCH;
constexpr const char* kBundle = "com.example.benchgame";

// The account here must match the sign-in in Road's constructor, and the application and offer
// must match kBundle and the product identifier in buyAndFinishAll(), or there is nothing to buy.
const char kScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"inApp": {"applications": {"com.example.benchgame": {"products": [{"offerName": "gems", "title": "Gems", "price": 0.99, "locale": "en_GB"}]}}}}})";

// This process and vendorctl may name the application and sign in.
void registerClients() {
    // The folder lies under the device root, so this runs from the daemon's set-up block, where
    // that root is in place.
    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    const OBDictionary entitlements{{"com.orivane.paywick.client-override", true}, {"com.orivane.vendord.private", true}};
    // The link is resolved to the real path of the running program, because registration goes by
    // executable path.
    registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe").string(), "com.example.benchtool", "1.0", entitlements, nullptr);
    registry->registerExecutable(kBin + "/vendorctl", "com.example.benchvendorctl", "1.0", entitlements, nullptr);
    ::unsetenv("VYN_ENTITLEMENTS_DIR");
}

// Members are destroyed in reverse order: the channel goes before the daemon it talks to, and the
// daemon before the store it buys from. Keep that in mind when moving a declaration.
struct Road {
    std::unique_ptr<OBTestProcess> store;
    std::string base;
    std::unique_ptr<VynBenchDaemon> daemon;
    Ref<VSWyreChannel> channel;
    Ref<VSWyreConnection> callback = VSWyreConnection::make();
    OBValue client;

    Road() {
        daemon = std::make_unique<VynBenchDaemon>(kBin, [this] {
            registerClients();
            ::setenv("VYN_ROOT", OBDeviceRoot::path().c_str(), 1);
            std::string scenario = OBDeviceRoot::path() + "/scenario.json";
            // The temporary stream closes at the end of this statement, so the scenario is
            // completely on disk before the fixture is started with its path.
            std::ofstream(scenario) << kScenario;
            store = std::make_unique<OBTestProcess>(std::vector<std::string>{kBin + "/store-fixture", "--set-bag-url", "--scenario", scenario});
            std::string line = store->readLine();
            base = line.substr(line.find("http://"));
        });
        channel = daemon->connect<VSWyreChannel>();
        // Signing in comes before any purchase. A failure is printed and the run goes on, so this
        // message is the first thing to look for when the buys do not complete.
        auto signedIn = OBTestProcess::run({kBin + "/vendorctl", "sign-in", "--user", "reader@example.com", "--password",
                                            "fixture-password", "--suppress-dialogs"});
        if (signedIn.status != 0) std::fprintf(stderr, "inapp_queue_bench: no sign-in: %s\n", signedIn.output.c_str());
        // Encoded once and attached to every later message, so that the daemon files the requests
        // under kBundle rather than under this tool.
        auto description = VKPaymentQueueClient::make();
        description->setBundleIdentifier(kBundle);
        description->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
        client = description->copyWyreEncoding();
        // Acknowledges messages arriving on the callback connection. createReply() yields nothing
        // for a message that wants no answer. The block is set before the endpoint is handed over
        // below, so no message can arrive without a handler.
        callback->setMessageBlock([callback = callback](const Ref<VSWyreMessage>& message) {
            if (Ref<VSWyreMessage> reply = message->createReply())
                if (VSWyreChannel* c = callback->wyreConnection()) c->sendMessage(reply.get());
        });
        ask(10005, {{"1", OBValue(callback->createWyreEndpoint())}});
    }
    // Sends and blocks for the answer; no reply gives an empty OBValue. Key "2" is written last
    // and belongs to the client, so an argument under that key would be replaced.
    OBValue ask(int64_t number, OBDictionary arguments) const {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
        for (auto& [key, value] : arguments) message->setValue(key, value);
        message->setValue("2", client);
        Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(message.get(), nullptr);
        return reply ? VSWyreCreateCFObjectFromWyreObject(reply->dictionary()) : OBValue();
    }
    // Sends without waiting for an outcome; callers learn it by polling open(). The key for the
    // client is a parameter because it differs by message: "3" for 10000 and "2" for 10001.
    void tell(int64_t number, OBDictionary arguments, const char* clientKey) const {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
        for (auto& [key, value] : arguments) message->setValue(key, value);
        message->setValue(clientKey, client);
        channel->sendMessage(message.get());
    }
    // The open transactions: (identifier, state).
    std::vector<std::pair<std::string, int64_t>> open() const {
        std::vector<std::pair<std::string, int64_t>> found;
        // An answer that is not an array counts as an empty list, and entries that do not decode
        // are left out.
        OBValue list = ask(10006, {{"1", OBValue(int64_t(0))}})["0"];
        for (const auto& encoded : list.isArray() ? list.array() : OBArray{})
            if (auto t = VKPaymentTransaction::initWithWyreEncoding(encoded)) found.emplace_back(t->matchingIdentifier().value_or(""), t->transactionState());
        return found;
    }
    // Tests the condition first and then every 20 ms, so a result may be noticed up to about 20 ms
    // late. The limit grows with the load: 1000 payments allow 1000 / 4 = 250 seconds. The steady
    // clock keeps it unaffected by changes to the system time.
    template <class Done>
    static bool waitFor(Done done) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kPayments / 4); std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(20)))
            if (done()) return true;
        return false;
    }
    // Sends all the buys at once, waits until every one is purchased, then finishes them by
    // identifier and waits for the queue to empty. That last wait matters to a following round,
    // which would otherwise count leftovers among its own purchases.
    bool buyAndFinishAll() const {
        auto payment = VKMutablePayment::make();
        payment->setProductIdentifier("gems");
        payment->setQuantity(1);
        // One encoding serves every buy; each message sent with it asks for a separate
        // transaction.
        const OBValue encoded = VKPaymentTransaction::initWithPayment(payment.get())->copyWyreEncoding();
        for (int i = 0; i < kPayments; ++i) tell(10000, {{"1", encoded}}, "3");
        std::vector<std::string> bought;
        if (!waitFor([&] {
                // Each poll returns the whole queue again, so the list starts afresh or
                // identifiers would be counted twice.
                bought.clear();
                for (const auto& [identifier, state] : open())
                    if (state == VKPaymentTransactionStatePurchased) bought.push_back(identifier);
                return bought.size() == size_t(kPayments);
            })) {
            // On a timeout, a fresh look at the queue is tallied by state, which shows where the
            // payments got stuck.
            std::map<int64_t, int> states;
            for (const auto& [identifier, state] : open()) ++states[state];
            std::fprintf(stderr, "inapp_queue_bench: %zu of %d payments bought;", bought.size(), kPayments);
            for (const auto& [state, count] : states) std::fprintf(stderr, " state %lld: %d", (long long)state, count);
            std::fprintf(stderr, "\n");
            return false;
        }
        for (const auto& identifier : bought) tell(10001, {{"1", OBValue(identifier)}}, "2");
        return waitFor([&] { return open().empty(); });
    }
    // The same exchanges straight to the store: one curl run posting every buy, then one every finish.
    bool curlAll(int round) const {
        const std::string config = OBDeviceRoot::path() + "/curl-" + std::to_string(round) + ".txt";
        std::ofstream out(config);
        // The first half of the entries are buys and the second half finishes. In round 0 with
        // 1000 payments, i runs from 1000 to 1999 for the finishes, giving 951000 to 951999; round
        // 1 starts at 952000, so no number is repeated between rounds.
        for (int i = 0; i < 2 * kPayments; ++i) {
            // Starts a new transfer with options of its own, which is why the output line is
            // written for each entry.
            if (i > 0) out << "next\n";
            if (i < kPayments)
                out << "url = \"" << base << "/store/p2-in-app-buy\"\ndata = \"bid=" << kBundle
                    << "&generateBuyParams=true&quantity=1&offerName=gems&originatingBundleID=" << kBundle << "\"\n";
            else
                out << "url = \"" << base << "/store/p2-in-app-transaction-done\"\ndata = \"transactionId=" << (950000 + round * kPayments + i)
                    << "\"\n";
            out << "output = /dev/null\n";
        }
        // Flushes the file before curl reads it; the stream would otherwise stay open until the
        // function returns.
        out.close();
        const bool ran = vynRunQuietly({"curl", "--silent", "--fail", "--config", config});
        std::filesystem::remove(config);
        return ran;
    }
};

void BM_ThousandInAppPaymentsBesideCurl(benchmark::State& state) {
    // Made once, outside the timers, so starting the daemon and fixture and signing in are not
    // measured.
    Road road;
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    int round = 0;
    for (auto _ : state) {
        bool ours = false, peer = false;
        timer.ours([&] { ours = road.buyAndFinishAll(); });
        timer.peer([&] { peer = road.curlAll(round++); });
        // Checked after both sides have run. If both failed, the message names the daemon's side.
        if (!ours || !peer) state.SkipWithError(ours ? "curl failed" : "the payments did not all end");
    }
    timer.report(state, kPayments, 1e3);
}

}  // namespace

// A single round is already 1000 buys and 1000 finishes on each side.
BENCHMARK(BM_ThousandInAppPaymentsBesideCurl)->Unit(benchmark::kMillisecond)->Iterations(1);
