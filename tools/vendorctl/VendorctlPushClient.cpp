#include "tools/vendorctl/VendorctlPushClient.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSRemoteNotification.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>
#include <map>
#include <memory>

int vendorctlPushClient(const std::string& service, double timeout, ToolArguments& args) {
    static const std::map<std::string, int64_t> numbers{{"register", 82}, {"pop", 81}, {"unregister", 83}};
    std::string what = args.takeWord("register, pop or unregister");
    auto number = numbers.find(what);
    if (number == numbers.end()) ToolArguments::fail("unknown push-client command '" + what + "' (register, pop or unregister)");
    if (!args.atEnd()) args.failUnexpected();
    Ref<OBError> error;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) {
        std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error ? error->localizedDescription().c_str() : "");
        return 1;
    }
    channel->resume();
    auto answers = obDispatchQueueCreate("com.orivane.vendorctl.push-client", OBDispatchQueueSerial);
    auto answered = OBDispatchSemaphore::make(0);
    auto reply = std::make_shared<Ref<VSWyreMessage>>();
    channel->sendMessageWithReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(number->second)).get(), answers.get(),
                                  [reply, answered](const Ref<VSWyreMessage>& message, const Ref<OBError>&) {
                                      *reply = message;
                                      answered->signal();
                                  });
    bool came = answered->wait(obDispatchTimeAfterSeconds(timeout)) == 0;
    channel->cancel();
    if (!came || !*reply) {
        std::printf("reply: none\n");
        return 1;
    }
    if (number->second != 81) {
        std::printf("%s\n", number->second == 82 ? "registered" : "unregistered");
        return 0;
    }
    OBValue kept = VSWyreCreateCFObjectFromWyreObject((*reply)->dictionary()["0"]);
    for (const OBValue& encoding : kept.array()) {
        Ref<VSRemoteNotification> notification = VSRemoteNotification::initWithWyreEncoding(encoding);
        std::printf("notification %s\n", OBValue(notification ? notification->notificationUserInfo() : OBDictionary()).description().c_str());
    }
    std::printf("notifications %zu\n", kept.array().size());
    return 0;
}
