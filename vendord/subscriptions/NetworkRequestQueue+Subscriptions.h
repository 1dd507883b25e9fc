#pragma once
// The network request queue's subscription messages: match status (133), the
// subscription's disable, enable and refresh (152–154), its status (156, one
// at a time in order of arrival, and 181 for media-library clients, at once)
// and its entitlements (157). Added to `NetworkRequestQueue`, which claims them
// when this library is part of the program.

#include <cstddef>

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;

struct NetworkRequestQueueSubscriptions {
    static void getMatchStatusWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);       // 133
    static void disableSubscriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 152
    static void enableSubscriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 153
    static void refreshSubscriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 154
    static void getSubscriptionStatusWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);      // 156
    static void getSubscriptionEntitlements_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 157
    static void sdk_getSubscriptionStatusWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 181
    // Status requests of 156 waiting behind the one that runs (tests).
    static size_t pendingSubscriptionStatusOperationCount();

    static void obRegister(OBRegistry&);
};
