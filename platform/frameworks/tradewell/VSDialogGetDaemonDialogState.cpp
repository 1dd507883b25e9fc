#include "platform/frameworks/tradewell/VSDialogGetDaemonDialogState.h"

#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

namespace {
constexpr int64_t kGetShowingDialogMessage = 134;
}  // namespace

void VSDialogGetDaemonDialogState(std::function<void(bool showing, const Ref<OBError>& error)> block) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(kGetShowingDialogMessage));
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(
        request.get(), VSStoreDaemonDefaultTimeout, nullptr, [block](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
            if (!block) return;
            if (error) return block(false, error);
            OBValue showing = reply->valueForKey("0");
            if (!showing.isBool()) return block(false, VSStoreDaemonConnection::malformedReplyError("the dialog state"));
            block(showing.boolValue(), nullptr);
        });
}
