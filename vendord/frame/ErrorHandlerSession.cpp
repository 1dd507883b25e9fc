#include "vendord/frame/ErrorHandlerSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"

OB_REGISTERS(ErrorHandlerSession);

Ref<ErrorHandlerSession> ErrorHandlerSession::make() {
    // The first eight bytes of a fresh UUID, read little-endian.
    OBUUID::Bytes bytes = OBUUID::UUID()->UUIDBytes();
    uint64_t identifier = 0;
    for (int i = 7; i >= 0; --i) identifier = (identifier << 8) | bytes[size_t(i)];
    return adopt(new ErrorHandlerSession(int64_t(identifier)));
}

OBDictionary ErrorHandlerSession::sessionProperties() const {
    std::lock_guard guard(_lock);
    return _sessionProperties;
}

void ErrorHandlerSession::setSessionProperties(OBDictionary properties) {
    std::lock_guard guard(_lock);
    _sessionProperties = std::move(properties);
}

OBValue ErrorHandlerSession::valueForSessionProperty(std::string_view key) const {
    std::lock_guard guard(_lock);
    return _sessionProperties[key];
}

void ErrorHandlerSession::setValue_forSessionProperty(const OBValue& value, std::string_view key) {
    std::lock_guard guard(_lock);
    if (value.isNull()) _sessionProperties.erase(key);
    else _sessionProperties.set(std::string(key), value);
}

bool ErrorHandlerSession::isEqual(const OBObject* other) const {
    auto* session = dynamic_cast<const ErrorHandlerSession*>(other);
    return session && typeid(*session) == typeid(*this) && session->_sessionID == _sessionID;
}

std::string ErrorHandlerSession::description() const {
    return "<ErrorHandlerSession: " + std::to_string(_sessionID) + ">";
}

void ErrorHandlerSession::obRegister(OBRegistry& r) {
    r.def<ErrorHandlerSession, OBObject>("ErrorHandlerSession")
        .exposed("sessionIdentifier", &ErrorHandlerSession::sessionIdentifier)
        .exposed("sessionProperties", &ErrorHandlerSession::sessionProperties);
}
