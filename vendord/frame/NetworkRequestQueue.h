#pragma once
// The request queue of the requests that talk to the store's servers, on an
// operation queue of its own (24 at once). Its handlers are class operations
// and set "0" themselves where they want it. The handlers here are the bag
// load (25), a client's sign-in (57) and a server's sign-in dialog (135), run
// by the accounts' operations found by name, a client's URL request (63) and its lookup (87,
// run by the purchases' lookup operation through the frame's stand-in). The media
// library (67) and the subscriptions (133, 152–154, 156, 157, 181) add their
// handlers to the class; each is claimed when it is part of the program.

#include "vendord/frame/RequestQueue.h"

class OBRegistry;

class NetworkRequestQueue : public RequestQueue {
public:
    static NetworkRequestQueue* sharedNetworkRequestQueue();
    static void observeWyreServer(VSWyreServer* server);

    static void loadURLBagWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 25
    static void authenticateWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 57
    static void requestURLWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 63
    static void serverAuthenticateWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 135
    static void lookupWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 87

    // An action URL of Tradewell's scheme: its first "action" item names what to queue ("redeem-codes":
    // one headless redemption of every "code" item; "download-manifest": one manifest load for each
    // "url" item on the web). Nothing is answered.
    static void _enqueueOperationsForTradewellURL(const std::string& url);
    static bool isTradewellActionURL(const std::string& url);

    static void obRegister(OBRegistry&);

private:
    NetworkRequestQueue() = default;
};
