#pragma once
// One observer port of the relay: the notification names it observes and the
// connection to the service of its name, opened when a notification it
// observes is first posted (and again after it went).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

class OBRegistry;
class VSWyreConnection;

class DistributedNotificationObserver : public OBObject {
public:
    static Ref<DistributedNotificationObserver> initWithServiceName(std::string portName);
    ~DistributedNotificationObserver() override;

    // False when the name would pass the bound of names per port.
    bool addObservedNotificationName(const std::string& name);
    void addObservedNotificationNames(const OBArray& names);
    void removeObservedNotificationName(const std::string& name);
    OBArray observedNotificationNames() const;
    size_t observedNotificationCount() const;
    // Sends the message on the port's connection when the name is observed.
    void postNotificationName_message(const std::string& name, const OBValue& message);

    const std::string& portName() const noexcept { return _portName; }

    static void obRegister(OBRegistry&);

private:
    explicit DistributedNotificationObserver(std::string portName);

    const std::string _portName;
    mutable std::mutex _lock;
    std::set<std::string> _notificationNames;
    Ref<VSWyreConnection> _connection;
};
