#pragma once
// The request queue of the store-service messages. Its queued answers carry
// 1011 under "0"; its operations run on the store framework's main queue. The
// handlers here are the ones whose work lies in this frame; the other numbers
// of this queue are claimed with their subsystems.

#include "vendord/frame/RequestQueue.h"

class OBRegistry;

inline constexpr int64_t RequestQueueResponseNumber = 1011;

class TradewellRequestQueue : public RequestQueue {
public:
    static TradewellRequestQueue* sharedInstance();
    static void setSharedInstance(TradewellRequestQueue* queue);

    void observeWyreServer(VSWyreServer* server);

    Ref<WyreClient> _newClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _sendMessageWithError_toClient(const Ref<OBError>& error, WyreClient* client);
    void _sendUnentitledMessageToClient(WyreClient* client);
    void _sendUnentitledReplyForMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    void invalidateURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);               // 49
    void getAvailableItemKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 69
    void setStoreFrontWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                  // 97
    void haveApplicationsOfTypeWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);         // 137
    void getApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                 // 138
    void getUserApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 139
    void getMediaSocialShareExtensionVisibilityWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 167

    static void obRegister(OBRegistry&);

protected:
    TradewellRequestQueue() = default;
    void impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client, MessageBlock block);
    void impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                            VSWyreChannel* connection, MessageBlock block);

private:
    // The software-library handlers' right and refusal, then their work on a global queue.
    void softwareLibraryRequest(VSWyreMessage* message, VSWyreChannel* connection, const char* what,
                                std::function<void(VSWyreMessage* reply)> fill);
};
