#pragma once
// For the request-queue tests: the daemon's server in this test process, on a
// device root of its own, with the shared TradewellRequestQueue claiming its
// numbers. The test process is the client over real sockets: its executable
// is registered with the rights each test gives, and each request may carry an
// endpoint whose far end the test reads. The services not built here answer
// through scripted seams (results by operation class, operations held in
// their work until the test lets them go).

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/frame/FrameServiceSeams.h"
#include "vendord/frame/TradewellRequestQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// What the services not built here answer in a test.
class ScriptedFrameSeams : public FrameServiceSeams {
public:
    static Ref<ScriptedFrameSeams> make() { return adopt(new ScriptedFrameSeams()); }

    std::map<std::string, OBDictionary> outcomes;  // by operation class; others answer as the real seams do
    std::set<std::string> installedApplications;  // what the workspace says yes to
    OBValue activeAccount;

    // Operations of the class wait in their work until released.
    void hold(const std::string& className) {
        std::lock_guard guard(_holdLock);
        _held.insert(className);
    }
    void release(const std::string& className) {
        {
            std::lock_guard guard(_holdLock);
            _held.erase(className);
        }
        _released.notify_all();
    }
    std::vector<Ref<FrameServiceOperation>> operations() {
        std::lock_guard guard(_holdLock);
        return _operations;
    }

    Ref<FrameServiceOperation> makeOperation(std::string className, std::string_view initializer, OBArray arguments) override {
        auto operation = FrameServiceSeams::makeOperation(std::move(className), initializer, std::move(arguments));
        std::lock_guard guard(_holdLock);
        _operations.push_back(operation);
        return operation;
    }
    OBDictionary outcomeOfOperation(FrameServiceOperation* operation) override {
        OBDictionary unbuilt = FrameServiceSeams::outcomeOfOperation(operation);
        std::unique_lock guard(_holdLock);
        _released.wait(guard, [&] { return !_held.count(operation->serviceClassName()); });
        auto scripted = outcomes.find(operation->serviceClassName());
        return scripted == outcomes.end() ? unbuilt : scripted->second;
    }
    OBValue activeAccountIdentifier(std::string_view store) override {
        FrameServiceSeams::activeAccountIdentifier(store);
        return activeAccount;
    }
    bool workspaceAnswer(std::string_view selector, const std::string& bundleIdentifier) override {
        FrameServiceSeams::workspaceAnswer(selector, bundleIdentifier);
        return installedApplications.count(bundleIdentifier) > 0;
    }

private:
    ScriptedFrameSeams() = default;
    std::mutex _holdLock;
    std::condition_variable _released;
    std::set<std::string> _held;
    std::vector<Ref<FrameServiceOperation>> _operations;
};

// One request: its reply, and what came on the output connection it gave (until that closed).
struct RequestQueueExchange {
    std::mutex lock;
    std::optional<OBValue> reply;
    OBArray responses;
    bool closed = false;

    bool replied() {
        std::lock_guard guard(lock);
        return reply.has_value();
    }
    bool isClosed() {
        std::lock_guard guard(lock);
        return closed;
    }
    OBArray received() {
        std::lock_guard guard(lock);
        return responses;
    }
};

class RequestQueueTest : public ::testing::Test {
protected:
    static constexpr std::string_view Service = "com.orivane.vendord.requestqueue-test";

    void SetUp() override {
        openRegistry();
        FrameServiceSeams::setShared(seams);
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        TradewellRequestQueue::sharedInstance()->observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        for (auto& channel : channels) channel->cancel();
        server->stop();
        FrameServiceSeams::setShared(nullptr);
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        std::error_code ignored;
        if (!registryParent.empty()) std::filesystem::remove_all(registryParent, ignored);
    }

    // A new connection of this process, holding the entitlements (none: not registered at all).
    Ref<VSWyreChannel> connectWith(const std::optional<OBDictionary>& entitlements) {
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::error_code ignored;
        std::filesystem::remove_all(registryFolder(), ignored);
        ::mkdir(registryFolder().c_str(), 0700);
        if (entitlements) {
            EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.tester", "1.0", *entitlements, nullptr));
        }
        auto channel = VSWyreChannel::connectToService(Service, nullptr);
        EXPECT_TRUE(channel);
        channel->resume();
        channels.push_back(channel);
        return channel;
    }
    static OBDictionary entitled() { return {{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"ebook"}}}}}; }

    // Sends a request that wants a reply; with an endpoint, its far end is read into the exchange.
    std::shared_ptr<RequestQueueExchange> send(VSWyreChannel* channel, int64_t number, OBDictionary arguments,
                                               bool endpoint = true) {
        auto exchange = std::make_shared<RequestQueueExchange>();
        arguments.set("0", number);
        if (endpoint) arguments.set("2", OBValue(listenInto(exchange)));
        channel->sendMessageWithReply(VSWyreMessage::make(OBValue(arguments)).get(), nullptr,
                                      [exchange](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                          std::lock_guard guard(exchange->lock);
                                          exchange->reply = reply ? reply->dictionary() : OBValue();
                                      });
        return exchange;
    }
    // A message that wants no reply (64, 65), then a round trip, so it has been handled.
    void sendAndSettle(VSWyreChannel* channel, int64_t number) {
        channel->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(number)).get());
        settle(channel);
    }
    // The server handles one connection's messages in order: once 167 is answered, all before it were handled.
    void settle(VSWyreChannel* channel) {
        auto marker = send(channel, 167, {}, false);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return marker->replied(); }));
    }
    // Waits until the exchange is over: its reply when one is expected, its output connection closed.
    void finish(VSWyreChannel* channel, RequestQueueExchange& exchange, bool expectReply, bool endpoint = true) {
        if (endpoint) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return exchange.isClosed(); })) << "the output connection stayed open";
        }
        if (expectReply) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return exchange.replied(); })) << "no reply came";
        } else {
            settle(channel);
        }
    }
    static OBValue value(const OBValue& message, std::string_view key) {
        return VSWyreCreateCFObjectFromWyreObject(message[key]);
    }
    static int64_t errorCode(const OBValue& message, std::string_view key) {
        auto error = value(message, key).objectAs<OBError>();
        return error ? error->code() : 0;
    }

    OBTemporaryDeviceRoot root;
    Ref<ScriptedFrameSeams> seams = ScriptedFrameSeams::make();
    Ref<VSWyreServer> server;
    std::vector<Ref<VSWyreChannel>> channels;

private:
    Ref<VSWyreEndpoint> listenInto(const std::shared_ptr<RequestQueueExchange>& exchange) {
        Ref<VSWyreChannel> reading;
        auto endpoint = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([exchange](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(exchange->lock);
            exchange->responses.push_back(message->dictionary());
        });
        reading->setDisconnectHandler([exchange](VSWyreChannel*) {
            std::lock_guard guard(exchange->lock);
            exchange->closed = true;
        });
        reading->resume();
        channels.push_back(reading);
        return endpoint;
    }
protected:
    // The registry this case's clients are checked against; unset again at the end, so no later
    // case of the process, nor a program it starts, reads it.
    void openRegistry() {
        char pattern[] = "/tmp/vyn-requestqueue-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        registryParent = pattern;
        ::setenv("VYN_ENTITLEMENTS_DIR", registryFolder().c_str(), 1);
    }
    std::string registryFolder() const { return registryParent + "/registry"; }
    std::string registryParent;
};
