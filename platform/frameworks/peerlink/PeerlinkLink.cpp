#include "PeerlinkLink.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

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

Ref<VSWyreMessage> PeerlinkLink::request(const OBValue& dictionary, Ref<OBError>* outError) {
    Ref<VSWyreConnection> link = connection(outError);
    if (!link) return nullptr;
    Ref<VSWyreMessage> message = VSWyreMessage::make(dictionary);
    Ref<VSWyreMessage> answer = link->wyreConnection()->sendMessageWithReplySync(message.get(), nullptr);
    if (!answer) {
        if (outError) *outError = PeerlinkService::errorWithCode(PeerlinkErrorDeviceUnreachable);
        return nullptr;
    }
    if (Ref<OBError> error = VSWyreDictionaryCopyObjectWithClass(answer.get(), PeerlinkLinkErrorKey, "OBError").objectAs<OBError>()) {
        if (outError) *outError = error;
        return nullptr;
    }
    return answer;
}

void PeerlinkLink::obRegister(OBRegistry& r) {
    r.def<PeerlinkLink, OBObject>("PeerlinkLink");
}
