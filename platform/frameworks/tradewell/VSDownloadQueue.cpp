/*
 * Wraps a download manager built from the caller's options and sends the daemon a request to
 * reload the queue.
 */
#include "platform/frameworks/tradewell/VSDownloadQueue.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

OB_REGISTERS(VSDownloadQueue);

Ref<VSDownloadQueue> VSDownloadQueue::initWithDownloadManagerOptions(VSDownloadManagerOptions* options) {
    return adopt(new VSDownloadQueue(VSDownloadManager::initWithManagerOptions(options)));
}

void VSDownloadQueue::reloadFromServerWithCompletionBlock(std::function<void(const Ref<OBError>& error)> completion) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSDownloadQueueReloadFromServerMessage));
    // The block copies the completion and does not capture this, so it does not depend on the
    // queue still existing when the reply comes. An error from the connection takes precedence;
    // otherwise the reply is examined for one. An empty completion is allowed.
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(
        request.get(), VSStoreDaemonDefaultTimeout, nullptr, [completion](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
            if (completion) completion(error ? error : VSStoreDaemonConnection::errorInReply(reply.get(), "2"));
        });
}

void VSDownloadQueue::obRegister(OBRegistry& r) {
    r.def<VSDownloadQueue, OBObject>("VSDownloadQueue").exposed("downloadManager", &VSDownloadQueue::downloadManager);
}
