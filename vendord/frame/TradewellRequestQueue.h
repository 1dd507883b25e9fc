#pragma once
// The request queue of the store-service messages. Its queued answers carry
// 1011 under "0"; its operations run on the store framework's main queue.
// Every handler tests the client's right first and refuses as its message
// expects (a reply or a response carrying 107, or only a log line). Work that
// belongs to a service not built yet goes through `FrameServiceSeams`.

#include "vendord/frame/RequestQueue.h"

#include <initializer_list>
#include <string_view>
#include <utility>

class FrameServiceOperation;
class OBRegistry;

class TradewellRequestQueue : public RequestQueue {
public:
    static TradewellRequestQueue* sharedInstance();
    static void setSharedInstance(TradewellRequestQueue* queue);

    void observeWyreServer(VSWyreServer* server);

    void _sendUnentitledReplyForMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    void invalidateURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);               // 49
    void personalizeOffersWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);              // 55
    void addDownloadsUsingManifestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);      // 56
    void getAccountPurchaseHistoryWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);      // 68
    void getAvailableItemKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 69
    void showServerPromptWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);               // 70
    void getSoftwareLibraryItemsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 91
    void softwareLibraryItemSetValuesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 92
    void redeemCodesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                    // 93
    void setStoreFrontWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                  // 97
    void pushNotificationRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 130
    void showDialogRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);              // 136
    void haveApplicationsOfTypeWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);         // 137
    void getApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                 // 138
    void getUserApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 139
    void sendAskToBuyWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                   // 142
    void getKinringWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                     // 143
    void addMediaSocialPostWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);             // 166
    void getMediaSocialShareExtensionVisibilityWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 167
    void demoteApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);              // 168
    void isInstalledAppWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                 // 174
    void isRemovedSystemAppWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);             // 175
    void hasDemotedApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);         // 176
    void restoreRemovedSystemAppWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 178
    void getRemovableSytemApplicationsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 179
    // The response form of 176, for clients with entitlements; no number reaches it.
    void hasDemotedApplicationsWithMessage2_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

protected:
    TradewellRequestQueue() = default;
    void impl_addOperation_forClient_withMessageBlock(OBOperation* operation, WyreClient* client, MessageBlock block);
    void impl_addOperation_forMessage_connection_replyBlock(OBOperation* operation, VSWyreMessage* message,
                                                            VSWyreChannel* connection, MessageBlock block);

private:
    enum class Right { Entitlements, Private, PrivateOrSoftwareLibrary, PrivateOrKeyValueStore, PrivateOrPushNotifications,
                       PrivateOrUploads };
    enum class Refusal { Reply, Response, LogOnly };
    // Answer keys and the operation's results they carry ("1" ← "purchasedItems").
    using ResultKeys = std::initializer_list<std::pair<const char*, const char*>>;

    // The right's test (the client may be none where the right is the connection's); on refusal logs
    // "<class>: <what> denied for unentitled client: <client>" and refuses.
    bool admits(Right right, Refusal refusal, std::string_view what, VSWyreMessage* message, VSWyreChannel* connection,
                WyreClient* client);
    // A stand-in's results as a queued response to the client, or a queued reply to the message.
    void respondWhenDone(FrameServiceOperation* operation, WyreClient* client, ResultKeys keys);
    void replyWhenDone(FrameServiceOperation* operation, VSWyreMessage* message, VSWyreChannel* connection, ResultKeys keys);
    // The software-library handlers' right and refusal, then their work on a global queue.
    void softwareLibraryRequest(VSWyreMessage* message, VSWyreChannel* connection, const char* what,
                                std::function<void(VSWyreMessage* reply)> fill);
    // 174, 175 and 178: the workspace asked about a bundle identifier, answered at once.
    void workspaceRequest(VSWyreMessage* message, VSWyreChannel* connection, const char* what, std::string_view selector);
    // 92 and 168 with a bundle identifier that cannot name an application: a direct reply with the error.
    void replyInvalidBundleIdentifier(VSWyreMessage* message, VSWyreChannel* connection);
};
