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
//   vendorctl add-download [--kind KIND] [--title TITLE] [--url URL] [--count N] [--before ID | --after ID]
//       Adds N downloads of the kind (message 15), each with the title (numbered when N > 1) and
//       one media asset at the URL, and prints the reply ("0": success, "1": error code).
//   vendorctl watch [--count N] KIND...
//       Registers as a download manager for the kinds (message 18) and prints each message the
//       daemon sends it, one line each, until N of them came after the first (or the time-out).
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"

#include <algorithm>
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
                 "       vendorctl register EXECUTABLE BUNDLE-IDENTIFIER [ENTITLEMENTS-JSON]\n"
                 "       vendorctl add-download [--kind KIND] [--title TITLE] [--url URL] [--count N] [--before ID | --after ID]\n"
                 "       vendorctl watch [--count N] KIND...\n");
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

Ref<VSWyreChannel> connect(const std::string& service) {
    Ref<OBError> error;
    auto channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error->localizedDescription().c_str());
    return channel;
}

int addDownload(const std::string& service, double timeout, const std::vector<std::string>& args) {
    std::string kind(VSDownloadKindEBook), title = "Download", url = "https://store.example/book.epub";
    int64_t count = 1, before = 0, after = 0;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--kind") kind = value;
        else if (option == "--title") title = value;
        else if (option == "--url") url = value;
        else if (option == "--count") count = std::strtoll(value.c_str(), nullptr, 10);
        else if (option == "--before") before = std::strtoll(value.c_str(), nullptr, 10);
        else if (option == "--after") after = std::strtoll(value.c_str(), nullptr, 10);
        else return usage();
    }
    if (args.size() % 2) return usage();
    OBArray downloads;
    for (int64_t n = 1; n <= count; ++n) {
        OBDictionary properties{{std::string(VSDownloadPropertyKind), kind},
                                {std::string(VSDownloadPropertyTitle), count > 1 ? title + " " + std::to_string(n) : title}};
        OBDictionary asset{{"1", OBDictionary{{std::string(VSDownloadAssetPropertyURL), url}}}};
        downloads.push_back(OBDictionary{{"0", int64_t(0)}, {"1", properties},
                                         {"2", OBDictionary{{std::string(VSDownloadAssetTypeMedia), OBArray{asset}}}}});
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(15));
    VSWyreDictionarySetObject(request.get(), "1", before);
    VSWyreDictionarySetObject(request.get(), "2", after);
    VSWyreDictionarySetObject(request.get(), "3", OBValue(downloads));
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    Waiter reply;
    channel->sendMessageWithReply(request.get(), nullptr, [&reply](const Ref<VSWyreMessage>& r, const Ref<OBError>& e) {
        reply.put(r ? r->dictionary() : OBValue(OBDictionary{{"error", e ? e->localizedDescription() : std::string()}}));
    });
    auto answer = reply.take(timeout);
    std::printf("reply: %s\n", answer ? show(*answer).c_str() : "none");
    return answer && (*answer)["0"].boolValue() ? 0 : 1;
}

int watch(const std::string& service, double timeout, const std::vector<std::string>& args) {
    int64_t count = 1;
    OBArray kinds;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--count" && i + 1 < args.size()) count = std::strtoll(args[++i].c_str(), nullptr, 10);
        else kinds.push_back(args[i]);
    }
    auto channel = connect(service);
    if (!channel) return 1;
    auto callback = VSWyreConnection::make();
    // Shared with the message block, which the daemon's messages may still run after we return.
    struct Heard {
        std::mutex lock;
        int64_t received = 0;
        Ref<OBDispatchSemaphore> messages = OBDispatchSemaphore::make(0);
    };
    auto heard = std::make_shared<Heard>();
    Weak<VSWyreConnection> weakCallback(callback.get());
    callback->setMessageBlock([heard, weakCallback](const Ref<VSWyreMessage>& message) {
        {
            std::lock_guard guard(heard->lock);
            // The first message says the registration is done; the daemon's news come after it.
            if (heard->received++ == 0) std::printf("registered\n");
            else {
                std::string text = show(message->dictionary());
                std::replace(text.begin(), text.end(), '\n', ' ');
                std::printf("message: %s\n", text.c_str());
            }
            std::fflush(stdout);
        }
        if (auto self = weakCallback.lock())
            if (auto reply = message->createReply()) self->wyreConnection()->sendMessage(reply.get());
        heard->messages->signal();
    });
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(18));
    VSWyreDictionarySetObject(request.get(), "1", OBValue(kinds));
    request->setValue("2", OBValue(callback->createWyreEndpoint()));
    VSWyreDictionarySetObject(request.get(), "3", OBValue(OBDictionary{}));
    channel->resume();
    channel->sendMessage(request.get());
    int status = 0;
    for (int64_t n = 0; n <= count && status == 0; ++n)
        if (heard->messages->wait(obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9))) != 0) status = 1;
    callback->cancel();
    return status;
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
    if (command == "add-download") return addDownload(service, timeout, rest);
    if (command == "watch") return watch(service, timeout, rest);
    return usage();
}
