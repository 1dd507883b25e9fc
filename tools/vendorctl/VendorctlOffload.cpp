// vendorctl offload BUNDLE
//     Offloads the installed application (message 168): prints "offloaded", or "refused CODE" and
//     status 1.
// vendorctl restore-offloaded [BUNDLE...]
//     Asks the daemon to bring the offloaded applications back (169; every one without bundle
//     identifiers): prints "queued" once the daemon took the request (it waits for a network),
//     or "refused" and status 1.
// vendorctl restore [--reason TEXT] ID...
//     Asks the download queue to restore the given restore rows (message 37 with their ids; privately
//     entitled): prints "sent" once the daemon has read the request.
#include "tools/vendorctl/VendorctlOffload.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>

namespace {

// The daemon's reply to the message, or none (with a line on standard error). A message sent first without a
// reply is read by the daemon before the request.
Ref<VSWyreMessage> ask(const std::string& service, VSWyreMessage* request, VSWyreMessage* before = nullptr) {
    Ref<OBError> error;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) {
        std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error ? error->localizedDescription().c_str() : "");
        return nullptr;
    }
    channel->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    channel->resume();
    if (before) channel->sendMessage(before);
    Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request, nullptr);
    channel->cancel();
    if (!reply) std::fprintf(stderr, "vendorctl: no reply\n");
    return reply;
}

}  // namespace

int vendorctlOffload(const std::string& service, double, ToolArguments& args) {
    std::string bundleID = args.takeWord("the bundle identifier");
    if (!args.atEnd()) args.failUnexpected();
    Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(168));
    request->setValue("1", OBValue(bundleID));
    Ref<VSWyreMessage> reply = ask(service, request.get());
    if (!reply) return 1;
    if (reply->valueForKey("1").boolValue()) {
        std::printf("offloaded\n");
        return 0;
    }
    Ref<OBError> error = VSWyreCreateCFObjectFromWyreObject(reply->valueForKey("2")).objectAs<OBError>();
    std::printf("refused %lld\n", error ? (long long)error->code() : 0LL);
    return 1;
}

int vendorctlRestoreOffloaded(const std::string& service, double, ToolArguments& args) {
    OBArray bundleIDs;
    while (!args.atEnd()) bundleIDs.push_back(OBValue(args.takeWord("a bundle identifier")));
    Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(169));
    request->setValue("1", OBValue(std::move(bundleIDs)));
    request->setValue("2", OBValue(OBDictionary{}));
    Ref<VSWyreMessage> reply = ask(service, request.get());
    if (!reply) return 1;
    bool queued = reply->valueForKey("1").boolValue();
    std::printf(queued ? "queued\n" : "refused\n");
    return queued ? 0 : 1;
}

int vendorctlRestore(const std::string& service, double, ToolArguments& args) {
    std::string reason = "other";
    OBArray ids;
    while (!args.atEnd()) {
        if (args.take("--reason")) reason = args.takeWord("--reason");
        else ids.push_back(OBValue(args.takeInteger("a download id")));
    }
    if (ids.empty()) ToolArguments::fail("restore takes at least one download id");
    Ref<VSWyreMessage> restore = VSWyreMessage::make(VSWyreCreateMessageDictionary(37));
    restore->setValue("1", OBValue(std::move(ids)));
    restore->setValue("2", OBValue(reason));
    // Any answered message behind it says the daemon has read the request (37 itself has no reply).
    if (!ask(service, VSWyreMessage::make(VSWyreCreateMessageDictionary(176)).get(), restore.get())) return 1;
    std::printf("sent\n");
    return 0;
}
