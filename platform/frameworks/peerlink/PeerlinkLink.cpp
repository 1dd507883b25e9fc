#include "PeerlinkLink.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

#include <memory>

OB_REGISTERS(PeerlinkLink);

PeerlinkLink* PeerlinkLink::shared() {
    static PeerlinkLink* const link = adopt(new PeerlinkLink()).leak();
    return link;
}

Ref<VSWyreConnection> PeerlinkLink::connection(Ref<OBError>* outError) {
    std::lock_guard guard(_lock);
    // A device root switched under the process (tests do) names another paired device.
    std::string path = VSWyreChannel::socketPathForService(PeerlinkLinkServiceName);
    if (_connection && _path == path && _connection->wyreConnection()->isValid()) return _connection;
    if (_connection) _connection->cancel();
    _connection = nullptr;
    _path = path;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(PeerlinkLinkServiceName, nullptr);
    if (!channel) {
        if (outError) *outError = PeerlinkService::errorWithCode(PeerlinkErrorDeviceUnreachable);
        return nullptr;
    }
    _connection = VSWyreConnection::makeWithWyreConnection(channel.get());
    return _connection;
}

void PeerlinkLink::letGo(VSWyreConnection* connection) {
    std::lock_guard guard(_lock);
    if (_connection.get() != connection) return;
    _connection->cancel();
    _connection = nullptr;
}

Ref<VSWyreMessage> PeerlinkLink::request(const OBValue& dictionary, Ref<OBError>* outError) {
    Ref<VSWyreConnection> link = connection(outError);
    if (!link) return nullptr;
    Ref<VSWyreMessage> message = VSWyreMessage::make(dictionary);
    // Fixed before the request leaves: however late the wait begins, the device has this long from the send.
    OBDispatchTime deadline = obDispatchTimeAfterSeconds(PeerlinkLinkReplyTimeout);
    struct Answer {
        std::mutex lock;
        Ref<VSWyreMessage> reply;
    };
    auto answer = std::make_shared<Answer>();
    Ref<OBDispatchSemaphore> answered = obDispatchSemaphoreCreate(0);
    link->wyreConnection()->sendMessageWithReply(message.get(), nullptr,
                                                 [answer, answered](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
                                                     {
                                                         std::lock_guard guard(answer->lock);
                                                         answer->reply = reply;
                                                     }
                                                     answered->signal();
                                                 });
    if (answered->wait(deadline) != 0) {
        // Its answer, should it ever come, would answer nothing: the next request connects afresh.
        letGo(link.get());
        if (outError) *outError = PeerlinkService::errorWithCode(PeerlinkErrorTimedOut);
        return nullptr;
    }
    Ref<VSWyreMessage> reply;
    {
        std::lock_guard guard(answer->lock);
        reply = answer->reply;
    }
    if (!reply) {
        if (outError) *outError = PeerlinkService::errorWithCode(PeerlinkErrorDeviceUnreachable);
        return nullptr;
    }
    if (Ref<OBError> error = VSWyreDictionaryCopyObjectWithClass(reply.get(), PeerlinkLinkErrorKey, "OBError").objectAs<OBError>()) {
        if (outError) *outError = error;
        return nullptr;
    }
    return reply;
}

void PeerlinkLink::obRegister(OBRegistry& r) {
    r.def<PeerlinkLink, OBObject>("PeerlinkLink");
}
