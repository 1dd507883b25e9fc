#include "platform/frameworks/tradewell/VSMetricsBaseEvent.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSMetricsBaseEvent);

std::string VSMetricsBaseEvent::topic() const {
    std::lock_guard guard(_lock);
    return _topic;
}

void VSMetricsBaseEvent::setTopic(std::string topic) {
    std::lock_guard guard(_lock);
    _topic = std::move(topic);
}

void VSMetricsBaseEvent::setProperty_forBodyKey(OBValue value, const std::string& key) {
    std::lock_guard guard(_lock);
    if (value.isNull())
        _body.erase(key);
    else
        _body.set(key, std::move(value));
}

OBValue VSMetricsBaseEvent::propertyForBodyKey(std::string_view key) const {
    std::lock_guard guard(_lock);
    return _body[key];
}

std::string VSMetricsBaseEvent::applicationIdentifier() const {
    std::lock_guard guard(_lock);
    return _applicationIdentifier;
}

void VSMetricsBaseEvent::setApplicationIdentifier(std::string identifier) {
    std::lock_guard guard(_lock);
    _applicationIdentifier = std::move(identifier);
}

OBDictionary VSMetricsBaseEvent::body() const {
    std::lock_guard guard(_lock);
    OBDictionary body = _body;
    if (!_applicationIdentifier.empty()) body.set(std::string(VSMetricsBodyKeyApplicationIdentifier), _applicationIdentifier);
    return body;
}

void VSMetricsBaseEvent::obRegister(OBRegistry& r) {
    r.def<VSMetricsBaseEvent, OBObject>("VSMetricsBaseEvent");
}
