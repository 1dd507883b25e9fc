#include "platform/frameworks/tradewell/testing/VSWyreTestRequest.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <memory>
#include <mutex>

std::optional<OBValue> VSWyreTestRequest(std::string_view service, int64_t number,
                                         const std::vector<std::pair<std::string, OBValue>>& values, double bound) {
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(std::string(service), nullptr);
    if (!channel) return std::nullopt;
    channel->resume();
    Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
    for (const auto& [key, value] : values)
        if (!value.isNull()) VSWyreDictionarySetObject(request.get(), key, value);
    auto reply = std::make_shared<std::optional<OBValue>>();
    auto guard = std::make_shared<std::mutex>();
    channel->sendMessageWithReply(request.get(), nullptr, [reply, guard](const Ref<VSWyreMessage>& answer, const Ref<OBError>&) {
        std::lock_guard hold(*guard);
        *reply = answer ? VSWyreCreateCFObjectFromWyreObject(answer->dictionary()) : OBValue();
    });
    OBTestPump::runUntil([&] {
        std::lock_guard hold(*guard);
        return reply->has_value();
    }, bound);
    channel->cancel();
    std::lock_guard hold(*guard);
    return *reply;
}
