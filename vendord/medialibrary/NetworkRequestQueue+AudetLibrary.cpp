/*
 * Turns an import message into a media library track: it picks the store metadata out of the
 * request, wraps it in an item and queues an add operation whose completion sends the reply. A
 * client without entitlements and a request without metadata are turned away before an item is
 * made. The reply is sent after the handler has returned, so the completion block holds on to the
 * message and the connection. The client is attached to the operation while it is queued and
 * detached when it completes.
 */
#include "vendord/medialibrary/NetworkRequestQueue+AudetLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "vendord/frame/NetworkRequestQueue.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/medialibrary/AddItemToAudetLibraryOperation.h"
#include "vendord/medialibrary/AudetLibraryItem.h"

OB_REGISTERS(NetworkRequestQueueAudetLibrary);

namespace {

const std::string kClassName = "NetworkRequestQueue";

// Sends nothing when the message yields no reply object. The error is left out when there is none,
// so a failure can reach the client as "1" false without a "2".
void reply(VSWyreMessage* message, VSWyreChannel* connection, bool success, const Ref<OBError>& error) {
    if (Ref<VSWyreMessage> answer = message->createReply()) {
        answer->setValue("0", RequestQueueResponseNumber);
        answer->setValue("1", success);
        if (error) VSWyreDictionarySetObject(answer.get(), "2", OBValue(error));
        connection->sendMessage(answer.get());
    }
}

// A rental's artwork: only from a web address, at most the bound, within 30 seconds.
OBData rentalArtwork(const std::string& address) {
    Ref<OBURL> url = OBURL::URLWithString(address);
    // An address that does not parse and one without a scheme both become an empty string here and
    // are refused along with the other schemes.
    const std::string scheme = url ? url->scheme().value_or("") : "";
    if (scheme != "http" && scheme != "https") return {};
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    request->setTimeoutInterval(30);
    // Turns the asynchronous load into a blocking call. The handler writes to locals by reference,
    // which holds because this function does not return before the signal.
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    OBData artwork;
    OBURLSession::sharedSession()
        ->dataTaskWithRequest_completionHandler(request,
                                                [&](const OBData& data, OBURLResponse*, OBError* error) {
                                                    // An error or too much data leaves the artwork
                                                    // empty, and the import goes on without it. Exactly
                                                    // 16777216 bytes still passes.
                                                    if (!error && data.size() <= NetworkRequestQueueAudetLibrary::MaximumArtworkBytes) artwork = data;
                                                    done->signal();
                                                })
        ->resume();
    // Without a limit of its own: it ends because the handler signals after a failure as well as
    // after a success.
    done->wait(OBDispatchTimeForever);
    return artwork;
}

}  // namespace

// Metadata given directly wins over a purchase response. Otherwise the first item whose identifier
// equals that of the purchase is taken.
OBValue NetworkRequestQueueAudetLibrary::metadataOfRequest(const OBValue& request) {
    if (request["downloadMetadata"].isDictionary()) return request["downloadMetadata"];
    const OBValue& wanted = request["purchase"][VSDownloadPropertyStoreItemIdentifier];
    // Leaves before the search, so that an item without an identifier cannot match a purchase
    // without one.
    if (wanted.isNull()) return {};
    for (const OBValue& item : request["purchaseResponse"]["items"].array())
        if (item.isDictionary() && VSGetItemIdentifierFromValue(item[VSDownloadMetadataKeyItemIdentifier]) == VSGetItemIdentifierFromValue(wanted))
            return item;
    return {};
}

void NetworkRequestQueueAudetLibrary::importDownloadToAudetLibraryWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    NetworkRequestQueue* queue = NetworkRequestQueue::sharedNetworkRequestQueue();
    Ref<WyreClient> client = queue->_newClientWithMessage_connection(message, connection);
    if (!client->hasEntitlements()) {
        VSDebugLog(1, "%@: Import to the media library denied for client: %@", kClassName, client->description());
        return queue->_sendUnentitledMessageToClient(client.get());
    }
    OBValue metadata = metadataOfRequest(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    // Covers a missing request, one of another class and one that names no item; the client gets
    // false and no error.
    if (!metadata.isDictionary()) return reply(message, connection, false, nullptr);
    Ref<AudetLibraryItem> item = AudetLibraryItem::make();
    Ref<StoreDownload> download = StoreDownload::initWithDictionary(metadata.dictionary());
    item->setItemMetadata(download.get());
    if (download->valueForMetadataKey(VSDownloadMetadataKeyIsRental).boolValue()) {
        item->setUpdateType(AudetLibraryItemUpdateTypeArtworkOnly);
        // The artwork is fetched here, before the operation is queued, so for a rental this
        // handler returns after the load has ended.
        item->setItemArtworkData(rentalArtwork(download->fullSizeImageURL()));
    }
    Ref<AddItemToAudetLibraryOperation> operation = AddItemToAudetLibraryOperation::initWithAudetLibraryItem(item.get());
    // The operation owns its completion block, so a strong reference in the block would keep the
    // operation alive for good.
    Weak<AddItemToAudetLibraryOperation> weak(operation);
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    operation->setCompletionBlock([weak, request, channel] {
        auto done = weak.lock();
        if (!done) return;
        reply(request.get(), channel.get(), done->success(), done->error());
        RequestQueue::setClient_forOperation(nullptr, done.get());
    });
    // Has to come before addOperation: an operation that finished at once would clear the client
    // first, and this call would then attach it again.
    RequestQueue::setClient_forOperation(client.get(), operation.get());
    queue->addOperation(operation.get());
}

void NetworkRequestQueueAudetLibrary::obRegister(OBRegistry& r) {
    r.extend<NetworkRequestQueue>().classMethod("importDownloadToAudetLibraryWithMessage:connection:",
                                                &importDownloadToAudetLibraryWithMessage_connection);
}
