#pragma once
// The daemon's relay of system-wide notifications. Posting is here; the relay
// to clients (messages 42, 43 and 1009) comes with the event subsystem.

#include "platform/core/OBObject.h"

#include <string_view>

class OBRegistry;
class VSWyreServer;

class DistributedNotificationCenter : public OBObject {
public:
    static DistributedNotificationCenter* defaultCenter();
    // Posts the name system-wide, delivered at once.
    void postNotificationName(std::string_view name);
    // Claims no message yet: those numbers answer as unhandled until the relay is built.
    static void observeWyreServer(VSWyreServer* server);

    static void obRegister(OBRegistry&);

private:
    DistributedNotificationCenter() = default;
};
