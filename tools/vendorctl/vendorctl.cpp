// vendorctl: talks to vendord as a store client does.
//
//   vendorctl [--service NAME] [--timeout SECONDS] send NUMBER [KEY=JSON ...] [--endpoint] [--then NUMBER]
//       Sends {"0": NUMBER, KEY: value, …} and prints the reply. --endpoint puts a callback
//       endpoint under "2" and also prints the first response that arrives on it. --then sends a
//       second message after the first on the same connection and prints both answers: the
//       first's is "none" when it had not come by the time the second was answered (the
//       daemon handles one connection's messages in order).
//   vendorctl register EXECUTABLE BUNDLE-IDENTIFIER [ENTITLEMENTS-JSON]
//       Adds the executable, as it is now, to the entitlement registry.
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vendorctl [--service NAME] [--timeout SECONDS] send NUMBER [KEY=JSON ...] [--endpoint] [--then NUMBER]\n"
                 "       vendorctl register EXECUTABLE BUNDLE-IDENTIFIER [ENTITLEMENTS-JSON]\n");
    return 2;
}

OBValue parseJSON(const std::string& text) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 4, nullptr);
}

std::string show(const OBValue& wyre) { return VSWyreCreateCFObjectFromWyreObject(wyre).description(); }

// Waits for a message on the real clock, at most the time-out.
struct Waiter {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    std::mutex lock;
    std::optional<OBValue> value;
    void put(OBValue v) {
        {
            std::lock_guard guard(lock);
            if (value) return;
            value = std::move(v);
        }
        done->signal();
    }
    std::optional<OBValue> take(double seconds) {
        done->wait(obDispatchTime(OBDispatchTimeNow, int64_t(seconds * 1e9)));
        std::lock_guard guard(lock);
        return value;
    }
    std::optional<OBValue> peek() {
        std::lock_guard guard(lock);
        return value;
    }
};

int send(const std::string& service, double timeout, const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(std::strtoll(args[0].c_str(), nullptr, 10)));
    bool endpoint = false;
    std::optional<int64_t> then;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--endpoint") endpoint = true;
        else if (args[i] == "--then" && i + 1 < args.size()) then = std::strtoll(args[++i].c_str(), nullptr, 10);
        else if (size_t eq = args[i].find('='); eq != std::string::npos) {
            OBValue value = parseJSON(args[i].substr(eq + 1));
            if (value.isNull()) value = args[i].substr(eq + 1);  // a bare word is a string
            VSWyreDictionarySetObject(request.get(), args[i].substr(0, eq), value);
        } else return usage();
    }
    Ref<OBError> error;
    auto channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) {
        std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error->localizedDescription().c_str());
        return 1;
    }
    Waiter response;
    Ref<VSWyreConnection> callback;
    if (endpoint) {
        callback = VSWyreConnection::make();
        request->setValue("2", OBValue(callback->createWyreEndpoint()));
        callback->setMessageBlock([&response](const Ref<VSWyreMessage>& message) { response.put(message->dictionary()); });
    }
    channel->resume();
    // Both answers are handled on one serial queue, in the order they arrived.
    auto answers = obDispatchQueueCreate("com.orivane.vendorctl.answers", OBDispatchQueueSerial);
    auto recorder = [](Waiter& into) {
        return [&into](const Ref<VSWyreMessage>& r, const Ref<OBError>& e) {
            into.put(r ? r->dictionary() : OBValue(OBDictionary{{"error", e ? e->localizedDescription() : std::string()}}));
        };
    };
    Waiter reply;
    channel->sendMessageWithReply(request.get(), answers.get(), recorder(reply));
    if (then) {
        Waiter second;
        channel->sendMessageWithReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(*then)).get(), answers.get(),
                                      recorder(second));
        auto secondAnswer = second.take(timeout);
        auto first = reply.peek();
        std::printf("reply: %s\n", first ? show(*first).c_str() : "none");
        std::printf("then: %s\n", secondAnswer ? show(*secondAnswer).c_str() : "none");
        return secondAnswer ? 0 : 1;
    }
    auto answer = reply.take(timeout);
    std::printf("reply: %s\n", answer ? show(*answer).c_str() : "none");
    if (endpoint) {
        auto callbackAnswer = response.take(timeout);
        std::printf("response: %s\n", callbackAnswer ? show(*callbackAnswer).c_str() : "none");
    }
    return answer ? 0 : 1;
}

int registerExecutable(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    OBValue entitlements = args.size() > 2 ? parseJSON(args[2]) : OBValue(OBDictionary{});
    Ref<OBError> error;
    if (!VSEntitlementRegistry::shared()->registerExecutable(args[0], args[1], "1.0", entitlements.dictionary(), &error)) {
        std::fprintf(stderr, "vendorctl: %s\n", error ? error->localizedDescription().c_str() : "cannot register");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    std::string service(VSWyreMainServiceName);
    double timeout = 30;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        std::string option = argv[i];
        if (option == "--service") service = argv[i + 1];
        else if (option == "--timeout") timeout = std::strtod(argv[i + 1], nullptr);
        else return usage();
    }
    if (i >= argc) return usage();
    std::string command = argv[i];
    std::vector<std::string> rest(argv + i + 1, argv + argc);
    if (command == "send") return send(service, timeout, rest);
    if (command == "register") return registerExecutable(rest);
    return usage();
}
