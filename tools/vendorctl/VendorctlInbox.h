#pragma once
// What the daemon sends one of vendorctl's connections, in order, taken on the real clock.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/vendorctl/VendorctlConnection.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

struct VendorctlInbox {
    std::mutex lock;
    std::deque<OBValue> messages;
    Ref<OBDispatchSemaphore> arrived = OBDispatchSemaphore::make(0);
    void put(OBValue v) {
        {
            std::lock_guard guard(lock);
            messages.push_back(std::move(v));
        }
        arrived->signal();
    }
    // The next message, none when it did not come by then.
    std::optional<OBValue> take(std::chrono::steady_clock::time_point until) {
        double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0 || arrived->wait(obDispatchTime(OBDispatchTimeNow, int64_t(left * 1e9))) != 0) return std::nullopt;
        std::lock_guard guard(lock);
        OBValue v = messages.front();
        messages.pop_front();
        return v;
    }
    // The next message within the seconds, decoded from its wire form.
    std::optional<OBValue> takeDecodedWithin(double seconds) {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        std::optional<OBValue> value = take(until);
        if (!value) return std::nullopt;
        return VSWyreCreateCFObjectFromWyreObject(*value);
    }
};

// The message's decoded reply on a connection of its own, within the seconds; none (said on standard error)
// when the daemon cannot be reached or did not answer.
inline std::optional<OBValue> vendorctlRequest(const std::string& service, VSWyreMessage* message, double timeout) {
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return std::nullopt;
    VendorctlInbox replies;
    channel->sendMessageWithReply(message, nullptr, [&replies](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
        replies.put(reply ? reply->dictionary() : OBValue());
    });
    std::optional<OBValue> reply = replies.takeDecodedWithin(timeout);
    channel->cancel();
    if (!reply) std::fprintf(stderr, "vendorctl: no answer from %s\n", service.c_str());
    return reply;
}

// An error of an answer as "DOMAIN CODE" (a bare number is a store error), "none" without one.
inline std::string vendorctlErrorText(const OBValue& value) {
    Ref<OBError> error = value.objectAs<OBError>();
    if (error) return error->domain() + " " + std::to_string(error->code());
    return value.isInteger() ? "VSErrorDomain " + std::to_string(value.longLongValue()) : "none";
}
