/*
 * Handles a client's taste update from arrival to reply. The handler makes a client object through
 * the shared queue, checks the connection's entitlement, decodes the request and hands it to the
 * shared taste controller with a completion block. Success, a controller error and an undecodable
 * request leave through that one block, so those replies share a single form, while a refused
 * client is answered by the queue itself.
 */
#include "vendord/taste/NetworkRequestQueue+MediaContentTaste.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/taste/MediaContentTasteUpdateController.h"

OB_REGISTERS(NetworkRequestQueueMediaContentTaste);

// The entitlement is checked before the payload is decoded, so a refused client's dictionary is
// never read here.
void NetworkRequestQueueMediaContentTaste::updateMediaContentTasteWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = NetworkRequestQueue::sharedNetworkRequestQueue();
    Ref<WyreClient> client = queue->_newClientWithMessage_connection(message, connection);
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) {
        VSDebugLog(1, "%@: Deny unentitled client: %@", std::string("NetworkRequestQueue"), client->description());
        return queue->_sendUnentitledMessageToClient(client.get());
    }
    Ref<VSVMediaContentTasteUpdateRequest> request =
        VSVMediaContentTasteUpdateRequest::initWithWyreDictionary(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    // The completion block may run after this method has returned, so it holds its own references
    // to the message and the channel instead of the raw pointers.
    Ref<VSWyreMessage> held(message);
    Ref<VSWyreChannel> channel(connection);
    auto answer = [held, channel](const Ref<VSVMediaContentTasteUpdateResponse>& response, const Ref<OBError>& error) {
        Ref<VSWyreMessage> reply = held->createReply();
        // A message that yields no reply object ends here, and the result is dropped.
        if (!reply) return;
        if (response) VSWyreDictionarySetObject(reply.get(), "1", OBValue(response->wyreDictionary()));
        if (error) VSWyreDictionarySetObject(reply.get(), "2", OBValue(error));
        channel->sendMessage(reply.get());
    };
    // An absent or unusable "1" gives no request; the client then gets an error under "2" and
    // nothing under "1", and the controller is not called.
    if (!request) return answer(nullptr, OBError::make(std::string(VSErrorDomain), 123, OBDictionary()));
    MediaContentTasteUpdateController::sharedController()->updateMediaContentTasteWithRequest_completionHandler(request.get(), answer);
}

// The handler is added to the class NetworkRequestQueue, not to this struct, so the selector is
// looked up there.
void NetworkRequestQueueMediaContentTaste::obRegister(OBRegistry& r) {
    r.extend<NetworkRequestQueue>().classMethod("updateMediaContentTasteWithMessage:connection:", &updateMediaContentTasteWithMessage_connection);
}
