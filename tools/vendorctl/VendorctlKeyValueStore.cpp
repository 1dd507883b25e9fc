#include "tools/vendorctl/VendorctlKeyValueStore.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The request's decoded reply, none when it did not come in time.
std::optional<OBValue> exchange(const std::string& service, double timeout, VSWyreMessage* request) {
    Ref<OBError> error;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) {
        std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error ? error->localizedDescription().c_str() : "");
        return std::nullopt;
    }
    channel->resume();
    auto answers = obDispatchQueueCreate("com.orivane.vendorctl.kvs", OBDispatchQueueSerial);
    auto answered = OBDispatchSemaphore::make(0);
    auto reply = std::make_shared<Ref<VSWyreMessage>>();
    channel->sendMessageWithReply(request, answers.get(), [reply, answered](const Ref<VSWyreMessage>& message, const Ref<OBError>&) {
        *reply = message;
        answered->signal();
    });
    bool came = answered->wait(obDispatchTimeAfterSeconds(timeout)) == 0;
    channel->cancel();
    if (!came || !*reply) return std::nullopt;
    return VSWyreCreateCFObjectFromWyreObject((*reply)->dictionary());
}

int printSuccess(const std::optional<OBValue>& reply) {
    if (!reply) {
        std::printf("reply: none\n");
        return 1;
    }
    bool success = (*reply)["0"].boolValue();
    std::printf("success %d\n", int(success));
    return success ? 0 : 1;
}

}  // namespace

int vendorctlKeyValueStore(const std::string& service, double timeout, ToolArguments& args) {
    std::string what = args.takeWord("get, set or clear");
    std::string domain = args.takeWord("the domain");
    if (what == "get") {
        OBArray keys;
        std::vector<std::string> names;
        while (!args.atEnd()) names.push_back(args.takeWord("a key"));
        if (names.empty()) ToolArguments::fail("kvs get takes at least one key");
        for (const auto& name : names) keys.push_back(OBValue(name));
        Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(94));
        VSWyreDictionarySetObject(request.get(), "1", OBValue(domain));
        VSWyreDictionarySetObject(request.get(), "2", OBValue(keys));
        std::optional<OBValue> reply = exchange(service, timeout, request.get());
        if (!reply || !(*reply)["0"].isDictionary()) {
            std::printf("reply: none\n");
            return 1;
        }
        for (const auto& name : names) {
            const OBValue& value = (*reply)["0"][name];
            std::printf("%s %s\n", name.c_str(), value.isData() ? value.data().toString().c_str() : "none");
        }
        return 0;
    }
    if (what == "set") {
        std::string key = args.takeWord("the key");
        std::string text = args.takeWord("the text");
        if (!args.atEnd()) args.failUnexpected();
        Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(95));
        VSWyreDictionarySetObject(request.get(), "1", OBValue(domain));
        VSWyreDictionarySetObject(request.get(), "2", OBValue(OBDictionary{{key, OBValue(OBData::fromString(text))}}));
        return printSuccess(exchange(service, timeout, request.get()));
    }
    if (what == "clear") {
        if (!args.atEnd()) args.failUnexpected();
        Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(96));
        VSWyreDictionarySetObject(request.get(), "1", OBValue(domain));
        return printSuccess(exchange(service, timeout, request.get()));
    }
    ToolArguments::fail("unknown kvs command '" + what + "' (get, set or clear)");
}
