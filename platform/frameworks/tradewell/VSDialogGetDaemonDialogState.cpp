/*
 * Sends the daemon a bare message number with no arguments. The caller's block goes straight to
 * the shared connection, which reads the answer as a boolean and applies the default timeout.
 */
#include "platform/frameworks/tradewell/VSDialogGetDaemonDialogState.h"

#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

namespace {
constexpr int64_t kGetShowingDialogMessage = 134;
}  // namespace

void VSDialogGetDaemonDialogState(std::function<void(bool showing, const Ref<OBError>& error)> block) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(kGetShowingDialogMessage));
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_boolBlock(request.get(), VSStoreDaemonDefaultTimeout, "the dialog state",
                                                                          std::move(block));
}
