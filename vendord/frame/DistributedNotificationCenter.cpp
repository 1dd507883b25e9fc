#include "vendord/frame/DistributedNotificationCenter.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DistributedNotificationObserver.h"

OB_REGISTERS(DistributedNotificationCenter);

namespace {

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }

bool isPlainText(const OBValue& value) {
    if (!value.isString()) return false;
    const std::string& s = value.string();
    return !s.empty() && s.size() <= DistributedNotificationCenterMaximumNameLength && s.find('\0') == std::string::npos;
}

}  // namespace

DistributedNotificationCenter::DistributedNotificationCenter()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.DistributedNotificationCenter")) {
    restoreRegistrations();
}

DistributedNotificationCenter* DistributedNotificationCenter::defaultCenter() {
    static DistributedNotificationCenter* center = make().leak();
    return center;
}

Ref<DistributedNotificationCenter> DistributedNotificationCenter::make() { return adopt(new DistributedNotificationCenter()); }

bool DistributedNotificationCenter::isAcceptablePortName(const OBValue& name) {
    return isPlainText(name) && name.string().find('/') == std::string::npos &&
           name.string().find("..") == std::string::npos;
}

bool DistributedNotificationCenter::isAcceptableNotificationName(const OBValue& name) { return isPlainText(name); }

void DistributedNotificationCenter::restoreRegistrations() {
    OBValue stored = storeDefaults()->objectForKey(DistributedNotificationObserversKey);
    if (!stored.isDictionary()) return;
    for (const auto& [port, names] : stored.dictionary()) {
        if (!isAcceptablePortName(OBValue(port)) || !names.isArray() || names.array().empty()) continue;
        if (_observers.size() >= DistributedNotificationCenterMaximumPorts) break;
        Ref<DistributedNotificationObserver> observer = DistributedNotificationObserver::initWithServiceName(port);
        observer->addObservedNotificationNames(names.array());
        if (observer->observedNotificationCount() > 0) _observers[port] = observer;
    }
}

void DistributedNotificationCenter::postNotificationName(std::string_view name) {
    std::string posted(name);
    obDispatchSync(_dispatchQueue.get(), [&] {
        if (_observers.empty()) return;
        OBValue message(OBDictionary{{"0", OBValue(static_cast<long long>(DistributedNotificationMessage))},
                                     {"1", OBValue(posted)}});
        for (const auto& [port, observer] : _observers) observer->postNotificationName_message(posted, message);
    });
    PSNotifyCenter::shared()->post(posted, true);
}

void DistributedNotificationCenter::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("DistributedNotificationCenter");
    server->addObserver_selector_forMessage(cls, obSel("registerObserverWithMessage:connection:"), 42);
    server->addObserver_selector_forMessage(cls, obSel("unregisterObserverWithMessage:connection:"), 43);
}

void DistributedNotificationCenter::registerObserverWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    defaultCenter()->handleObserverMessage_connection_adding(message, connection, true);
}

void DistributedNotificationCenter::unregisterObserverWithMessage_connection(VSWyreMessage* message,
                                                                              VSWyreChannel* connection) {
    defaultCenter()->handleObserverMessage_connection_adding(message, connection, false);
}

void DistributedNotificationCenter::handleObserverMessage_connection_adding(VSWyreMessage* message,
                                                                             VSWyreChannel* connection, bool adding) {
    _handleMessage_connection_usingBlock(
        message, connection, [adding](DistributedNotificationCenter& center, const std::string& port, const std::string& name) {
            VSDebugLog(2, adding ? "%@: Register observer: %@ / %@" : "%@: Unregister observer: %@ / %@",
                       std::string("DistributedNotificationCenter"), port, name);
            if (adding) center._addObserverWithPortName_notificationName(port, name);
            else center._removeObserverWithPortName_notificationName(port, name);
        });
}

void DistributedNotificationCenter::_handleMessage_connection_usingBlock(
    VSWyreMessage* message, VSWyreChannel*,
    std::function<void(DistributedNotificationCenter&, const std::string&, const std::string&)> block) {
    OBValue port = message->valueForKey("1"), name = message->valueForKey("2");
    Daemon* daemon = Daemon::daemon();
    daemon->takeKeepAliveAssertion(std::string(DistributedNotificationCenterAssertion));
    Ref<DistributedNotificationCenter> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, port, name, block] {
        if (isAcceptablePortName(port) && isAcceptableNotificationName(name)) block(*self, port.string(), name.string());
        else if (port.isString() || name.isString())
            VSDebugLog(0, "%@: Ignoring observer registration with an unusable port or name",
                       std::string("DistributedNotificationCenter"));
        Daemon::daemon()->releaseKeepAliveAssertion(std::string(DistributedNotificationCenterAssertion));
    });
}

void DistributedNotificationCenter::_addObserverWithPortName_notificationName(const std::string& port, const std::string& name) {
    auto found = _observers.find(port);
    if (found == _observers.end()) {
        if (_observers.size() >= DistributedNotificationCenterMaximumPorts) {
            VSDebugLog(0, "%@: Too many observer ports, not registering: %@", std::string("DistributedNotificationCenter"), port);
            return;
        }
        found = _observers.emplace(port, DistributedNotificationObserver::initWithServiceName(port)).first;
    }
    if (!found->second->addObservedNotificationName(name))
        VSDebugLog(0, "%@: Too many names for port %@, not registering: %@", std::string("DistributedNotificationCenter"),
                   port, name);
    _saveRegisteredPortNames();
}

void DistributedNotificationCenter::_removeObserverWithPortName_notificationName(const std::string& port,
                                                                                  const std::string& name) {
    auto found = _observers.find(port);
    if (found != _observers.end()) {
        found->second->removeObservedNotificationName(name);
        if (found->second->observedNotificationCount() == 0) _observers.erase(found);
    }
    _saveRegisteredPortNames();
}

void DistributedNotificationCenter::_saveRegisteredPortNames() {
    OBDictionary stored;
    for (const auto& [port, observer] : _observers) stored.set(port, OBValue(observer->observedNotificationNames()));
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setObject(OBValue(stored), DistributedNotificationObserversKey);
    defaults->synchronize();
}

OBDictionary DistributedNotificationCenter::registrationsForTesting() {
    OBDictionary out;
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const auto& [port, observer] : _observers) out.set(port, OBValue(observer->observedNotificationNames()));
    });
    return out;
}

void DistributedNotificationCenter::obRegister(OBRegistry& r) {
    r.def<DistributedNotificationCenter, OBObject>("DistributedNotificationCenter")
        .classMethod("defaultCenter", &DistributedNotificationCenter::defaultCenter)
        .classMethod("observeWyreServer:", &DistributedNotificationCenter::observeWyreServer)
        .classMethod("registerObserverWithMessage:connection:", &DistributedNotificationCenter::registerObserverWithMessage_connection)
        .classMethod("unregisterObserverWithMessage:connection:",
                     &DistributedNotificationCenter::unregisterObserverWithMessage_connection)
        .exposed("postNotificationName:", &DistributedNotificationCenter::postNotificationName)
        .exposed("_saveRegisteredPortNames", &DistributedNotificationCenter::_saveRegisteredPortNames);
}
