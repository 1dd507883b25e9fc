#pragma once
// The daemon's relay of system-wide notifications: a post goes out system-wide
// and, as message 1009, to every client port that registered an observer for
// its name with message 42 (until 43 removes it). Registrations are kept in the
// store's preference domain and survive restarts.
//
// Port names become socket names, so only plain names are taken (no "/", no
// ".."), and what a client can register is bounded: ports, names per port and
// the length of each name.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class DistributedNotificationObserver;
class OBDispatchQueue;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view DistributedNotificationObserversKey = "DistributedNotificationObservers";
inline constexpr std::string_view DistributedNotificationCenterAssertion = "com.orivane.vendord.DistributedNotificationCenter";
inline constexpr int64_t DistributedNotificationMessage = 1009;
inline constexpr size_t DistributedNotificationCenterMaximumPorts = 256;
inline constexpr size_t DistributedNotificationCenterMaximumNamesPerPort = 64;
inline constexpr size_t DistributedNotificationCenterMaximumNameLength = 255;

class DistributedNotificationCenter : public OBObject {
public:
    static DistributedNotificationCenter* defaultCenter();
    // A centre over the stored registrations (the default one is made once; tests make others).
    static Ref<DistributedNotificationCenter> make();

    // Relays the name to the ports that observe it, then posts it system-wide, delivered at once.
    void postNotificationName(std::string_view name);
    static void observeWyreServer(VSWyreServer* server);
    static void registerObserverWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 42
    static void unregisterObserverWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 43

    // What 42 (adding) and 43 do, on this centre.
    void handleObserverMessage_connection_adding(VSWyreMessage* message, VSWyreChannel* connection, bool adding);
    void _handleMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                              std::function<void(DistributedNotificationCenter&, const std::string& port,
                                                                 const std::string& name)> block);
    void _addObserverWithPortName_notificationName(const std::string& port, const std::string& name);
    void _removeObserverWithPortName_notificationName(const std::string& port, const std::string& name);
    void _saveRegisteredPortNames();

    // For tests: port → names, as stored.
    OBDictionary registrationsForTesting();

    static bool isAcceptablePortName(const OBValue& name);
    static bool isAcceptableNotificationName(const OBValue& name);

    static void obRegister(OBRegistry&);

private:
    DistributedNotificationCenter();
    void restoreRegistrations();

    Ref<OBDispatchQueue> _dispatchQueue;
    std::map<std::string, Ref<DistributedNotificationObserver>> _observers;
};
