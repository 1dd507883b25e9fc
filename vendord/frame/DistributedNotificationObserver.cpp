#include "vendord/frame/DistributedNotificationObserver.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "vendord/frame/DistributedNotificationCenter.h"

OB_REGISTERS(DistributedNotificationObserver);

Ref<DistributedNotificationObserver> DistributedNotificationObserver::initWithServiceName(std::string portName) {
    return adopt(new DistributedNotificationObserver(std::move(portName)));
}

DistributedNotificationObserver::DistributedNotificationObserver(std::string portName) : _portName(std::move(portName)) {}
DistributedNotificationObserver::~DistributedNotificationObserver() = default;

bool DistributedNotificationObserver::addObservedNotificationName(const std::string& name) {
    std::lock_guard lock(_lock);
    if (_notificationNames.size() >= DistributedNotificationCenterMaximumNamesPerPort && !_notificationNames.count(name))
        return false;
    _notificationNames.insert(name);
    return true;
}

void DistributedNotificationObserver::addObservedNotificationNames(const OBArray& names) {
    for (const auto& name : names)
        if (DistributedNotificationCenter::isAcceptableNotificationName(name)) addObservedNotificationName(name.string());
}

void DistributedNotificationObserver::removeObservedNotificationName(const std::string& name) {
    std::lock_guard lock(_lock);
    _notificationNames.erase(name);
}

OBArray DistributedNotificationObserver::observedNotificationNames() const {
    std::lock_guard lock(_lock);
    OBArray names;
    for (const auto& name : _notificationNames) names.push_back(OBValue(name));
    return names;
}

size_t DistributedNotificationObserver::observedNotificationCount() const {
    std::lock_guard lock(_lock);
    return _notificationNames.size();
}

void DistributedNotificationObserver::postNotificationName_message(const std::string& name, const OBValue& message) {
    std::lock_guard lock(_lock);
    if (!_notificationNames.count(name)) return;
    if (!_connection || !_connection->wyreConnection() || !_connection->wyreConnection()->isValid()) {
        // The port's process may not run: the registration stays, and the next post tries again.
        _connection = VSWyreConnection::makeWithWyreConnection(VSWyreChannel::connectToService(_portName, nullptr).get());
        if (!_connection) return;
    }
    if (!_connection->sendMessage(message)) _connection = nullptr;
}

void DistributedNotificationObserver::obRegister(OBRegistry& r) {
    r.def<DistributedNotificationObserver, OBObject>("DistributedNotificationObserver")
        .exposed("observedNotificationNames", &DistributedNotificationObserver::observedNotificationNames);
}
