#pragma once
// For the message tests: this test program as a client of a service of its own process, holding the
// entitlements given, and a message sent and its reply waited for.
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <filesystem>
#include <string_view>

namespace TestMessageClient {

// The entitlement (none when empty) registered for this program, then a resumed connection; null when none.
inline Ref<VSWyreChannel> connect(std::string_view service, std::string_view entitlement) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    OBDictionary rights;
    if (!entitlement.empty()) rights.set(std::string(entitlement), true);
    if (!VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.tester", "1.0", rights, nullptr)) return nullptr;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(service, nullptr);
    if (channel) channel->resume();
    return channel;
}

// Message `number` with the arguments; the reply's dictionary, null without one.
inline OBValue ask(VSWyreChannel* channel, int64_t number, OBDictionary arguments = {}) {
    arguments.set("0", number);
    Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(VSWyreMessage::make(OBValue(arguments)).get(), nullptr);
    return reply ? reply->dictionary() : OBValue();
}

}  // namespace TestMessageClient
