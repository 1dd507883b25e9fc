// vendorctl subscription status [--style N] [--deep-link] | enable | disable | entitlements [--ignore-caches] | match DSID
//     status (message 156) prints each status report the daemon sends, "status ACCOUNT-STATUS carrier
//     CARRIER-STATUS final 0|1 error DOMAIN CODE|none", until the final one; enable and disable (153,
//     152) print "success 0|1 error …"; entitlements (157) prints "entitlements JSON|none error …";
//     match (133) prints "match BITS error …". Status 1 when the daemon refused, failed or did not answer.
#include "tools/vendorctl/VendorctlSubscription.h"

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

// What arrives, in order, decoded; none when it did not come within the seconds.
struct Inbox : VendorctlInbox {
    std::optional<OBValue> take(double seconds) { return takeDecodedWithin(seconds); }
};

std::string errorText(const OBValue& value) { return vendorctlErrorText(value); }

struct Exchange {
    Ref<VSWyreChannel> channel;
    Ref<VSWyreConnection> callback;
    Inbox responses, replies;
};

// Sends the request (with a callback endpoint under "2" when asked), the reply and responses read into the exchange.
bool start(Exchange& exchange, const std::string& service, VSWyreMessage* request, bool endpoint) {
    if (endpoint) {
        exchange.callback = VSWyreConnection::make();
        request->setValue("2", OBValue(exchange.callback->createWyreEndpoint()));
        exchange.callback->setMessageBlock([&exchange](const Ref<VSWyreMessage>& message) { exchange.responses.put(message->dictionary()); });
    }
    exchange.channel = VSWyreChannel::connectToService(service, nullptr);
    if (!exchange.channel) {
        std::fprintf(stderr, "vendorctl: cannot connect to %s\n", service.c_str());
        return false;
    }
    exchange.channel->resume();
    exchange.channel->sendMessageWithReply(request, nullptr, [&exchange](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
        exchange.replies.put(reply ? reply->dictionary() : OBValue());
    });
    return true;
}

int status(const std::string& service, double timeout, ToolArguments& args) {
    OBDictionary request;
    while (!args.atEnd()) {
        if (args.take("--style")) request.set("carrierBundleProvisioningStyle", args.takeInteger("--style", 0, 2));
        else if (args.take("--deep-link")) request.set("reason", "VSVSubscriptionStatusRequestReasonDeepLink");
        else args.failUnexpected();
    }
    request.set("authenticatesIfNecessary", false);
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(156));
    VSWyreDictionarySetObject(message.get(), "1", OBValue(request));
    Exchange exchange;
    if (!start(exchange, service, message.get(), true)) return 1;
    while (std::optional<OBValue> report = exchange.responses.take(timeout)) {
        if (!(*report)["0"].isNull()) {  // the daemon's refusal, {"0": 1011, "2": error}
            std::printf("refused error %s\n", errorText((*report)["2"]).c_str());
            return 1;
        }
        const OBValue& status = (*report)["4"];
        const bool isFinal = (*report)["3"].boolValue();
        std::printf("status %s carrier %s final %d error %s\n", status.isNull() ? "none" : std::to_string(status["accountStatus"].longLongValue()).c_str(),
                    status.isNull() ? "none" : std::to_string(status["carrierBundlingStatus"].longLongValue()).c_str(), int(isFinal),
                    errorText((*report)["2"]).c_str());
        if (isFinal) return status.isNull() ? 1 : 0;
    }
    std::printf("response: none\n");
    return 1;
}

int change(const std::string& service, double timeout, int64_t number, ToolArguments& args) {
    if (!args.atEnd()) args.failUnexpected();
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
    VSWyreDictionarySetObject(message.get(), "1", OBValue(OBDictionary{}));
    Exchange exchange;
    if (!start(exchange, service, message.get(), true)) return 1;
    std::optional<OBValue> response = exchange.responses.take(timeout);
    if (!response) {
        std::printf("response: none\n");
        return 1;
    }
    const bool success = (*response)["1"].boolValue();
    std::printf("success %d error %s\n", int(success), errorText((*response)["2"]).c_str());
    return success ? 0 : 1;
}

int entitlements(const std::string& service, double timeout, ToolArguments& args) {
    bool ignoreCaches = false;
    while (!args.atEnd()) {
        if (args.take("--ignore-caches")) ignoreCaches = true;
        else args.failUnexpected();
    }
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(157));
    message->setValue("1", ignoreCaches);
    Exchange exchange;
    // A refusal comes on the output connection, so there is one.
    if (!start(exchange, service, message.get(), true)) return 1;
    // The reply, or the refusal that comes in its place: whichever arrives first.
    std::optional<OBValue> reply, refusal;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
         !reply && !refusal && std::chrono::steady_clock::now() < end;) {
        reply = exchange.replies.take(0.05);
        if (!reply) refusal = exchange.responses.take(0.05);
    }
    if (!reply || reply->isNull()) {
        if (!refusal) refusal = exchange.responses.take(0.5);
        std::printf("entitlements none error %s\n", refusal ? errorText((*refusal)["2"]).c_str() : "none");
        return 1;
    }
    const OBValue& found = (*reply)["3"];
    auto json = found.isDictionary() ? OBJSONSerialization::dataWithJSONObject_options_error(found, 0, nullptr) : std::nullopt;
    std::printf("entitlements %s error %s\n", json ? json->toString().c_str() : "none", errorText((*reply)["2"]).c_str());
    return found.isDictionary() && (*reply)["2"].isNull() ? 0 : 1;
}

int match(const std::string& service, double timeout, ToolArguments& args) {
    const int64_t dsid = args.takeInteger("a DSID", 1);
    if (!args.atEnd()) args.failUnexpected();
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(133));
    message->setValue("1", dsid);
    Exchange exchange;
    if (!start(exchange, service, message.get(), false)) return 1;
    std::optional<OBValue> reply = exchange.replies.take(timeout);
    if (!reply) {
        std::printf("reply: none\n");
        return 1;
    }
    std::printf("match %lld error %s\n", static_cast<long long>((*reply)["0"].longLongValue()),
                errorText((*reply)["1"].isNull() ? (*reply)["2"] : (*reply)["1"]).c_str());
    return (*reply)["1"].isNull() && (*reply)["2"].isNull() ? 0 : 1;
}

}  // namespace

int vendorctlSubscription(const std::string& service, double timeout, ToolArguments& args) {
    const std::string what = args.takeWord("status, enable, disable, entitlements or match");
    if (what == "status") return status(service, timeout, args);
    if (what == "enable") return change(service, timeout, 153, args);
    if (what == "disable") return change(service, timeout, 152, args);
    if (what == "entitlements") return entitlements(service, timeout, args);
    if (what == "match") return match(service, timeout, args);
    ToolArguments::fail("subscription takes status, enable, disable, entitlements or match, not '" + what + "'");
}
